// The printer port on Qt: Qt's print dialog as the printer-setup form, and a
// QPrinter at 300 dots per inch as the device, drawn with a QPainter in the
// printer's device units.
//
// The device's default font is a fixed-pitch one, as a printer's own is, and
// every character stands in a cell W units wide, so text laid out by
// counting W per character lines up. Its size comes from the page, not
// from the desktop: the largest at which the document fits the printable
// area of the paper in use, with margins of at least 10 mm.
//
// The PDF writer is the one printer every machine has: both dialogs offer
// "Print to File (PDF)", with a new file in the user's documents folder
// named after what is printed and the day, so that earlier files stay. A
// PDF file is written whole or not at all (WholePdf); when it cannot be
// saved, a message box over the game says so.
//
// A QApplication must exist while the dialog is shown; a printer that skips
// the dialog (ToPdf) needs a QGuiApplication for its fonts.
#pragma once

#include <QPageSize>
#include <QString>
#include <functional>
#include <memory>

#include "print/PrinterPort.h"

class QPrintDialog;
class QPrinter;
class QWidget;

namespace mixora {

class WholePdf;

class QtPrinter final : public Printer {
 public:
  // How the dialog is answered.
  enum class Answer {
    User,    // the dialog waits for the user
    Accept,  // the dialog is shown and its Print button pressed (tests, checks without a person)
    Reject,  // the dialog is shown and cancels itself
    Skip,    // no dialog: every PrintDlg confirms with a PDF file (`pdfPath`)
  };

  struct Options {
    QWidget* owner = nullptr;  // the dialog's parent window; null: the active window
    Answer answer = Answer::User;
    int answerDelayMs = 0;  // Accept / Reject: how long the dialog stays up first
    // Skip: the PDF file written. Otherwise, when not empty, the PDF file the
    // dialog offers instead of the one in the documents folder.
    QString pdfPath;
    // The paper the printer starts with; invalid: the printer's default.
    QPageSize pageSize;
    // Called while the dialog is up, before it answers itself (checks of
    // what the dialog offers).
    std::function<void(QPrintDialog& dialog)> whileShown;
    // Today's date, for the file names the dialog offers; null: the local
    // date.
    std::function<SystemDate()> today;
  };

  // Every confirmed PrintDlg writes the PDF file `path`, without a dialog.
  static Options ToPdf(const QString& path, const QPageSize& pageSize = QPageSize());
  // The dialog is shown and answers itself after `delayMs`.
  static Options AutoAnswer(bool accept, int delayMs = 0, const QString& startPdfPath = QString());

  QtPrinter();
  explicit QtPrinter(const Options& options);
  ~QtPrinter() override;
  QtPrinter(const QtPrinter&) = delete;
  QtPrinter& operator=(const QtPrinter&) = delete;

  // The window the dialog is modal to; the main window is made after the
  // printer port.
  void SetOwner(QWidget* owner);

  PrinterDevice* PrintDlg(uint32_t flags) override;
  void DeleteDC(PrinterDevice* device) override;

 private:
  class Device;

  // Says that a PDF file could not be saved: a message box over the owner's
  // window, or without a dialog (Skip) a line on standard error.
  void TellNotSaved(const WholePdf& save);

  Options options_;
  std::unique_ptr<Device> device_;
};

// The folder a printed PDF goes to by default: the documents folder
// ($XDG_DOCUMENTS_DIR, or as the user's folder settings name it) when it
// exists and is not hidden, else the home folder.
QString DefaultPdfFolder();

// The PDF file the dialog of a command with these flags offers on `date`:
// "Mixora Responses 2026-12-31.pdf" for the report, "Mixora Exercises
// 2026-12-31.pdf" for the sheet, "Mixora Progress 2026-12-31.pdf" and
// "Mixora Practice 2026-12-31.pdf" for the progress window's two pages, in
// the default folder; when a file of that name is there, the same with
// " (2)", " (3)" and so on before ".pdf", the first that no file has (up to
// kMaxPdfNumber).
inline constexpr int kMaxPdfNumber = 999;
QString DefaultPdfPath(uint32_t flags, const SystemDate& date);

// Today's local date.
SystemDate LocalDate();

// The printer's default font for the document the dialog with `flags` was
// shown for, on that printer's paper as it is now: its pixel size, and its
// metrics in device units.
struct PrinterFont {
  int pixelSize;
  int16_t height;  // tmHeight
  int16_t width;   // tmAveCharWidth: the width of every character's cell
  int ascent;
};
PrinterFont ChoosePrinterFont(const QPrinter& printer, uint32_t flags);

// The Unicode character of a code page 1252 byte.
char16_t CodePage1252ToUnicode(unsigned char byte);

}  // namespace mixora
