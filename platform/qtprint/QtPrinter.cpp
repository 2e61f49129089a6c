#include "platform/qtprint/QtPrinter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QMarginsF>
#include <QMessageBox>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRect>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>

#include "platform/CodePage1252Table.h"
#include "platform/qtprint/WholePdf.h"
#include "print/Printing.h"
#include "print/ProgressPages.h"

namespace mixora {

namespace {

// The device units: dots per inch.
constexpr int kResolution = 300;
// The least margin on every side of the paper.
constexpr double kMinMarginMm = 10.0;
// The font sizes tried, in device units (2 to 96 points at 300 dpi).
constexpr int kSmallestPixelSize = 8;
constexpr int kLargestPixelSize = 400;

int16_t Clamp16(int value) {
  return static_cast<int16_t>(std::clamp<int>(value, std::numeric_limits<int16_t>::min(),
                                               std::numeric_limits<int16_t>::max()));
}

// ---- What the game prints ----------------------------------------------------

// The room a document takes on the page, in device units, for a font of
// height H and cell width W: the layouts place text at fixed offsets and by
// counting H and W.
struct Room {
  int width, height;
};

// Both documents begin with a header at 200 - 2H, on the page while H is at
// most 100.
constexpr int kLargestHeight = 100;

// The results report: a header of up to 92 characters, under it two columns
// of 35 rows at a pitch of 6/5 H, the second column at 50 W with lines of up
// to 42 characters.
Room ReportRoom(int W, int H) { return Room{92 * W, 200 + (34 * H * 6) / 5 + H}; }

// The exercise sheet: math, 10 rows of 4 H under the 200 units of the
// header, in 5 columns of 10 W + 2; words, 25 rows of 3/2 H in two columns,
// the second at 45 W with words of up to 19 letters; the header is shorter
// than that (63 characters at most).
Room SheetRoom(int W, int H) { return Room{std::max(50 * W + 10, 64 * W), 200 + 40 * H}; }

// The progress report: a header of up to 92 characters, a chart 14 H high
// with two rows of labels under it, a table of up to 13 rows at 6/5 H in
// columns up to 90 W, then two lists of 11 rows side by side, the second at
// 50 W with lines of up to 42 characters.
Room ProgressRoom(int W, int H) { return Room{92 * W, 200 + 48 * H}; }

// The practice sheet: five rows of words at 3/2 H in two columns, the second
// at 45 W, then six rows of column sums 4 H apart in five columns of 10 W + 2.
Room PracticeRoom(int W, int H) { return Room{64 * W, 200 + 33 * H}; }

struct Document {
  uint32_t flags;        // the dialog flags the command shows the dialog with
  const char* pdfName;   // the start of the file names the dialog offers
  Room (*room)(int W, int H);
};

constexpr Document kDocuments[] = {
    {kResultsDialogFlags, "Mixora Responses", ReportRoom},
    {kExercisesDialogFlags, "Mixora Exercises", SheetRoom},
    {kProgressReportDialogFlags, "Mixora Progress", ProgressRoom},
    {kPracticeSheetDialogFlags, "Mixora Practice", PracticeRoom},
};

// Another document must fit both layouts.
Room AnyRoom(int W, int H) {
  const Room a = ReportRoom(W, H), b = SheetRoom(W, H);
  return Room{std::max(a.width, b.width), std::max(a.height, b.height)};
}

const Document* DocumentFor(uint32_t flags) {
  for (const Document& d : kDocuments) {
    if (d.flags == flags) return &d;
  }
  return nullptr;
}

// ---- The printer's font --------------------------------------------------------

QFont FixedPitchFont(int pixelSize) {
  QFont font(QStringList{"DejaVu Sans Mono", "Liberation Mono", "Noto Mono", "monospace"});
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  font.setWeight(QFont::Normal);
  font.setStyle(QFont::StyleNormal);
  font.setStretch(QFont::Unstretched);
  font.setPixelSize(pixelSize);
  return font;
}

PrinterFont Measure(const QPrinter& printer, int pixelSize) {
  const QFont font = FixedPitchFont(pixelSize);
  const QFontMetrics metrics(font, &printer);
  const double advance = QFontMetricsF(font, &printer).horizontalAdvance(QLatin1Char('0'));
  const int width = std::max(1, static_cast<int>(std::lround(advance)));
  return PrinterFont{pixelSize, Clamp16(metrics.height()), Clamp16(width), metrics.ascent()};
}

// Margins of at least 10 mm on every side, more where the printer or the
// user asks for more.
void KeepMargins(QPrinter& printer) {
  const QMarginsF now = printer.pageLayout().margins(QPageLayout::Millimeter);
  const QMarginsF wanted(std::max(now.left(), kMinMarginMm), std::max(now.top(), kMinMarginMm),
                         std::max(now.right(), kMinMarginMm), std::max(now.bottom(), kMinMarginMm));
  if (wanted != now) printer.setPageMargins(wanted, QPageLayout::Millimeter);
}

std::unique_ptr<QPrinter> NewPrinter(const QPageSize& pageSize) {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setResolution(kResolution);
  if (pageSize.isValid()) printer->setPageSize(pageSize);
  return printer;
}

// ---- The dialog ------------------------------------------------------------------

// The dialog's options for the flags. The commands ask for the printer-setup
// form (printer, paper, orientation), and they always print every page of
// what they make, so that form offers no page range, selection or current
// page; the flags' own exclusions hold in any case. The PDF writer is offered
// whatever the flags: here it is a printer like any other, the one every
// machine has. What PD_HIDEPRINTTOFILE hides, a file of the printer's own
// language, this dialog never offers.
QAbstractPrintDialog::PrintDialogOptions DialogOptions(uint32_t flags) {
  QAbstractPrintDialog::PrintDialogOptions options =
      QAbstractPrintDialog::PrintShowPageSize | QAbstractPrintDialog::PrintToFile;
  const bool setup = (flags & PD_PRINTSETUP) != 0;
  if (!setup && (flags & PD_NOSELECTION) == 0) options |= QAbstractPrintDialog::PrintSelection;
  if (!setup && (flags & PD_NOPAGENUMS) == 0) options |= QAbstractPrintDialog::PrintPageRange;
  return options;
}

// The dialog belongs to the owner's window, else to the active window, else
// to the one visible main window, so that the desktop keeps it above that
// window (a transient child) and modal to it.
QWidget* DialogParent(QWidget* owner) {
  if (owner != nullptr) return owner->window();
  if (QWidget* active = QApplication::activeWindow()) return active;
  QWidget* found = nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (!widget->isVisible() || widget->windowType() != Qt::Window) continue;
    if (found != nullptr) return nullptr;  // more than one: none is the main window for sure
    found = widget;
  }
  return found;
}

// Presses the dialog's Print button, so the dialog makes its own checks
// (a file that cannot be written, one that would be replaced) as for a
// person; a dialog without one is accepted.
void PressPrint(QPrintDialog& dialog) {
  for (QDialogButtonBox* box : dialog.findChildren<QDialogButtonBox*>()) {
    for (QAbstractButton* button : box->buttons()) {
      if (box->buttonRole(button) == QDialogButtonBox::AcceptRole && button->isEnabled()) {
        button->click();
        return;
      }
    }
  }
  dialog.accept();
}

bool Hidden(const QString& path) {
  for (const QString& part : QDir::cleanPath(path).split('/', Qt::SkipEmptyParts)) {
    if (part.startsWith('.')) return true;
  }
  return false;
}

}  // namespace

char16_t CodePage1252ToUnicode(unsigned char byte) { return UnicodeOf1252(byte); }

QString DefaultPdfFolder() {
  const QString candidates[] = {qEnvironmentVariable("XDG_DOCUMENTS_DIR"),
                                QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)};
  for (const QString& folder : candidates) {
    if (!folder.isEmpty() && QDir::isAbsolutePath(folder) && QFileInfo(folder).isDir() && !Hidden(folder)) {
      return QDir::cleanPath(folder);
    }
  }
  return QDir::homePath();
}

QString DefaultPdfPath(uint32_t flags, const SystemDate& date) {
  const Document* document = DocumentFor(flags);
  const QString stem = QStringLiteral("%1 %2-%3-%4")
                           .arg(QLatin1String(document != nullptr ? document->pdfName : "Mixora"))
                           .arg(date.year, 4, 10, QLatin1Char('0'))
                           .arg(date.month, 2, 10, QLatin1Char('0'))
                           .arg(date.day, 2, 10, QLatin1Char('0'));
  const QDir folder(DefaultPdfFolder());
  // The first name that no file (nor link) has; after that many, the last,
  // which the dialog asks about before replacing it.
  QString path;
  for (int number = 1; number <= kMaxPdfNumber; ++number) {
    path = folder.filePath(number == 1 ? stem + ".pdf" : QStringLiteral("%1 (%2).pdf").arg(stem).arg(number));
    if (!QFileInfo(path).exists() && !QFileInfo(path).isSymLink()) break;
  }
  return path;
}

SystemDate LocalDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return {1, 1, 1970};
  return {local.tm_mon + 1, local.tm_mday, local.tm_year + 1900};
}

// The largest size at which the document fits the printable area; the
// smallest tried when none does. The room grows with the size, so the sizes
// that fit are all those below some size.
PrinterFont ChoosePrinterFont(const QPrinter& printer, uint32_t flags) {
  const Document* document = DocumentFor(flags);
  Room (*room)(int, int) = document != nullptr ? document->room : AnyRoom;
  const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
  const auto fits = [&](const PrinterFont& font) {
    const Room need = room(font.width, font.height);
    return font.height <= kLargestHeight && need.width <= area.width() && need.height <= area.height();
  };
  PrinterFont best = Measure(printer, kSmallestPixelSize);
  int low = kSmallestPixelSize + 1, high = kLargestPixelSize;
  while (low <= high) {
    const int middle = low + (high - low) / 2;
    const PrinterFont font = Measure(printer, middle);
    if (fits(font)) {
      best = font;
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  return best;
}

// One print job on a QPrinter. Pages: the port's NEWFRAME ends a page, but a
// QPainter always has a page open, so the next page is begun only when
// something is drawn on it or it is ended itself; ENDDOC right after the last
// NEWFRAME leaves no empty page behind. A painter that would not begin makes
// every later call do nothing.
class QtPrinter::Device final : public PrinterDevice {
 public:
  // `save`: the PDF file the printer writes, when it writes one; `notSaved`
  // is told when that file could not be saved.
  Device(std::unique_ptr<QPrinter> printer, uint32_t flags, std::unique_ptr<WholePdf> save,
         std::function<void(const WholePdf&)> notSaved)
      : printer_(std::move(printer)), metrics_(ChoosePrinterFont(*printer_, flags)),
        font_(FixedPitchFont(metrics_.pixelSize)), save_(std::move(save)), notSaved_(std::move(notSaved)) {}

  ~Device() override {
    if (painter_.isActive()) painter_.end();
  }

  PrinterTextMetrics GetTextMetrics() override { return PrinterTextMetrics{metrics_.height, metrics_.width}; }

  void StartDoc(const char* documentName) override {
    if (started_) return;
    started_ = true;
    if (documentName != nullptr) {
      const auto length = static_cast<int>(strnlen(documentName, 256));
      QString name;
      for (int i = 0; i < length; ++i) name.append(QChar(CodePage1252ToUnicode(static_cast<unsigned char>(documentName[i]))));
      printer_->setDocName(name);
    }
    if (save_) {
      // Written beside the file chosen, which keeps what it has until the
      // new one is whole.
      const QString partial = save_->Begin();
      if (partial.isEmpty()) return;
      printer_->setOutputFileName(partial);
    }
    if (!painter_.begin(printer_.get())) return;
    painter_.setFont(font_);
  }

  void NewFrame() override {
    if (!painter_.isActive()) return;
    // A page ended before and nothing drawn since: that page is an empty one.
    if (pageEnded_) printer_->newPage();
    pageEnded_ = true;
  }

  void EndDoc() override {
    if (painter_.isActive()) painter_.end();
    if (save_ && started_ && !ended_) {
      ended_ = true;
      if (!save_->Finish() && notSaved_) notSaved_(*save_);
    }
  }

  // The text's top stands at y; each character in its own cell of W units,
  // so that a text laid out by counting W per character lines up exactly
  // (the font's own advance is a fraction of a unit off W).
  void TextOut(int16_t x, int16_t y, const char* text, int length) override {
    if (text == nullptr || length <= 0 || !BeginDrawing()) return;
    const int baseline = y + metrics_.ascent;
    for (int i = 0; i < length; ++i) {
      const auto byte = static_cast<unsigned char>(text[i]);
      if (byte == ' ') continue;
      painter_.drawText(QPoint(x + i * metrics_.width, baseline), QString(QChar(CodePage1252ToUnicode(byte))));
    }
  }

  // The default pen is black and one unit wide, the default brush solid
  // white; the right and bottom edges lie outside the rectangle.
  void Rectangle(int16_t left, int16_t top, int16_t right, int16_t bottom) override {
    if (!BeginDrawing()) return;
    const int l = std::min<int>(left, right), r = std::max<int>(left, right);
    const int t = std::min<int>(top, bottom), b = std::max<int>(top, bottom);
    if (r - l < 1 || b - t < 1) return;
    painter_.fillRect(QRect(l, t, r - l, b - t), Qt::black);
    if (r - l > 2 && b - t > 2) painter_.fillRect(QRect(l + 1, t + 1, r - l - 2, b - t - 2), Qt::white);
  }

 private:
  bool BeginDrawing() {
    if (!painter_.isActive()) return false;
    if (pageEnded_) {
      printer_->newPage();
      pageEnded_ = false;
    }
    return true;
  }

  std::unique_ptr<QPrinter> printer_;
  const PrinterFont metrics_;
  const QFont font_;
  QPainter painter_;
  // An unfinished file is removed with the device (after the painter has
  // let go of it).
  std::unique_ptr<WholePdf> save_;
  std::function<void(const WholePdf&)> notSaved_;
  bool started_ = false;
  bool ended_ = false;
  bool pageEnded_ = false;
};

QtPrinter::Options QtPrinter::ToPdf(const QString& path, const QPageSize& pageSize) {
  Options options;
  options.answer = Answer::Skip;
  options.pdfPath = path;
  options.pageSize = pageSize;
  return options;
}

QtPrinter::Options QtPrinter::AutoAnswer(bool accept, int delayMs, const QString& startPdfPath) {
  Options options;
  options.answer = accept ? Answer::Accept : Answer::Reject;
  options.answerDelayMs = delayMs;
  options.pdfPath = startPdfPath;
  return options;
}

QtPrinter::QtPrinter() = default;

QtPrinter::QtPrinter(const Options& options) : options_(options) {}

QtPrinter::~QtPrinter() = default;

void QtPrinter::SetOwner(QWidget* owner) { options_.owner = owner; }

PrinterDevice* QtPrinter::PrintDlg(uint32_t flags) {
  device_.reset();  // a device never deleted ends with the next dialog

  std::unique_ptr<QPrinter> printer = NewPrinter(options_.pageSize);
  const SystemDate today = options_.today ? options_.today() : LocalDate();
  if (options_.answer == Answer::Skip) {
    if (options_.pdfPath.isEmpty()) return nullptr;
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(options_.pdfPath);
  } else {
    const QString pdf = options_.pdfPath.isEmpty() ? DefaultPdfPath(flags, today) : options_.pdfPath;
    // With no print queue the PDF writer is the printer: the dialog starts on it.
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
      printer->setOutputFormat(QPrinter::PdfFormat);
      printer->setOutputFileName(pdf);
    }
    QPrintDialog dialog(printer.get(), DialogParent(options_.owner));
    dialog.setOptions(DialogOptions(flags));
    // The file field holds the whole file name before the dialog opens (Qt
    // itself fills in a file name on some platforms only, elsewhere just a
    // folder, which cannot be printed to).
    if (auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("filename"))) field->setText(pdf);
    if (options_.whileShown) {
      QTimer::singleShot(0, &dialog, [this, &dialog] { options_.whileShown(dialog); });
    }
    if (options_.answer != Answer::User) {
      const bool accept = options_.answer == Answer::Accept;
      QTimer::singleShot(std::max(0, options_.answerDelayMs), &dialog, [&dialog, accept] {
        if (accept) {
          PressPrint(dialog);
        } else {
          dialog.reject();
        }
      });
    }
    if (dialog.exec() != QDialog::Accepted) return nullptr;
    // Choosing another printer may bring that printer's own resolution.
    printer->setResolution(kResolution);
    // Confirmed with nothing to print on.
    if (printer->outputFormat() == QPrinter::PdfFormat && printer->outputFileName().isEmpty()) return nullptr;
  }
  KeepMargins(*printer);
  std::unique_ptr<WholePdf> save;
  if (printer->outputFormat() == QPrinter::PdfFormat) save = std::make_unique<WholePdf>(printer->outputFileName());
  device_ = std::make_unique<Device>(std::move(printer), flags, std::move(save),
                                     [this](const WholePdf& notSaved) { TellNotSaved(notSaved); });
  return device_.get();
}

void QtPrinter::TellNotSaved(const WholePdf& save) {
  QString text = QStringLiteral("The PDF could not be saved:\n%1\n\n%2").arg(save.target(), save.problem());
  if (save.replacesEarlier()) text += QStringLiteral(" The earlier file of that name is as it was.");
  if (options_.answer == Answer::Skip) {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, text.replace(QStringLiteral("\n\n"), QStringLiteral(" ")).replace('\n', ' ').toLocal8Bit().constData());
    return;
  }
  // As the game's other messages: its name above, the text, one OK button.
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Kid's Mixora"), text, QMessageBox::Ok,
                  DialogParent(options_.owner));
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

void QtPrinter::DeleteDC(PrinterDevice* device) {
  if (device != nullptr && device == device_.get()) device_.reset();
}

}  // namespace mixora
