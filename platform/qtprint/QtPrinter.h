// The printer port on Qt: Qt's print dialog as the printer-setup form, and a
// QPrinter at 300 dots per inch as the device, drawn with a QPainter in the
// printer's device units with the painter's default font.
//
// A QApplication must exist while the dialog is shown; a printer that skips
// the dialog (ToPdf) needs a QGuiApplication for its fonts.
#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "print/PrinterPort.h"

class QPrintDialog;
class QWidget;

namespace mixora {

class QtPrinter final : public Printer {
 public:
  // How the dialog is answered.
  enum class Answer {
    User,    // the dialog waits for the user
    Accept,  // the dialog is shown and accepts itself (tests, checks without a person)
    Reject,  // the dialog is shown and cancels itself
    Skip,    // no dialog: every PrintDlg confirms with a PDF file (`pdfPath`)
  };

  struct Options {
    QWidget* owner = nullptr;  // the dialog's parent window; null: the active window
    Answer answer = Answer::User;
    int answerDelayMs = 0;  // Accept / Reject: how long the dialog stays up first
    // Skip: the PDF file written. Otherwise, when not empty, the dialog
    // starts on printing to this PDF file (where the flags allow a file).
    QString pdfPath;
    // Called while the dialog is up, before it answers itself (checks of
    // what the dialog offers).
    std::function<void(QPrintDialog& dialog)> whileShown;
  };

  // Every confirmed PrintDlg writes the PDF file `path`, without a dialog.
  static Options ToPdf(const QString& path);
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

  Options options_;
  std::unique_ptr<Device> device_;
};

// The Unicode character of a code page 1252 byte.
char16_t CodePage1252ToUnicode(unsigned char byte);

}  // namespace mixora
