#include "platform/qtprint/QtPrinter.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRect>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <limits>

namespace mixora {

namespace {

// The device units: dots per inch.
constexpr int kResolution = 300;

// Code page 1252 from 0x80 to 0x9F; the five bytes the code page leaves
// unassigned keep their own value, as the usual conversion does.
constexpr char16_t kHigh1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

QString From1252(const char* bytes, int length) {
  QString text;
  if (bytes == nullptr || length <= 0) return text;
  text.reserve(length);
  for (int i = 0; i < length; ++i) text.append(QChar(CodePage1252ToUnicode(static_cast<unsigned char>(bytes[i]))));
  return text;
}

int16_t Clamp16(int value) {
  return static_cast<int16_t>(std::clamp<int>(value, std::numeric_limits<int16_t>::min(),
                                               std::numeric_limits<int16_t>::max()));
}

// The dialog's options for the flags. The commands ask for the printer-setup
// form (printer, paper, orientation), and they always print every page of
// what they make, so that form offers no page range, selection or current
// page; the flags' own exclusions hold in any case.
QAbstractPrintDialog::PrintDialogOptions DialogOptions(uint32_t flags) {
  QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintShowPageSize;
  const bool setup = (flags & PD_PRINTSETUP) != 0;
  if (!setup && (flags & PD_NOSELECTION) == 0) options |= QAbstractPrintDialog::PrintSelection;
  if (!setup && (flags & PD_NOPAGENUMS) == 0) options |= QAbstractPrintDialog::PrintPageRange;
  if ((flags & PD_HIDEPRINTTOFILE) == 0) options |= QAbstractPrintDialog::PrintToFile;
  return options;
}

std::unique_ptr<QPrinter> NewPrinter() {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setResolution(kResolution);
  return printer;
}

}  // namespace

char16_t CodePage1252ToUnicode(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kHigh1252[byte - 0x80];
  return byte;  // ASCII, and 0xA0 to 0xFF as in Latin-1
}

// One print job on a QPrinter. Pages: the port's NEWFRAME ends a page, but a
// QPainter always has a page open, so the next page is begun only when
// something is drawn on it or it is ended itself; ENDDOC right after the last
// NEWFRAME leaves no empty page behind. A painter that would not begin makes
// every later call do nothing.
class QtPrinter::Device final : public PrinterDevice {
 public:
  explicit Device(std::unique_ptr<QPrinter> printer) : printer_(std::move(printer)) {}

  ~Device() override {
    if (painter_.isActive()) painter_.end();
  }

  PrinterTextMetrics GetTextMetrics() override {
    const QFontMetrics metrics = painter_.isActive() ? painter_.fontMetrics() : QFontMetrics(QFont(), printer_.get());
    return PrinterTextMetrics{Clamp16(metrics.height()), Clamp16(metrics.averageCharWidth())};
  }

  void StartDoc(const char* documentName) override {
    if (started_) return;
    started_ = true;
    if (documentName != nullptr) {
      printer_->setDocName(From1252(documentName, static_cast<int>(strnlen(documentName, 256))));
    }
    if (!painter_.begin(printer_.get())) return;
    // Each byte prints as its own character, as on the screen: no
    // ligatures (an "fl" in a scrambled word stays two letters) and no
    // kerning.
    QFont font = painter_.font();
    font.setStyleStrategy(QFont::PreferNoShaping);
    painter_.setFont(font);
    ascent_ = painter_.fontMetrics().ascent();
  }

  void NewFrame() override {
    if (!painter_.isActive()) return;
    // A page ended before and nothing drawn since: that page is an empty one.
    if (pageEnded_) printer_->newPage();
    pageEnded_ = true;
  }

  void EndDoc() override {
    if (painter_.isActive()) painter_.end();
  }

  void TextOut(int16_t x, int16_t y, const char* text, int length) override {
    if (!BeginDrawing()) return;
    // The text's top stands at y; the painter places its baseline.
    painter_.drawText(QPoint(x, y + ascent_), From1252(text, length));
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
  QPainter painter_;
  bool started_ = false;
  bool pageEnded_ = false;
  int ascent_ = 0;
};

QtPrinter::Options QtPrinter::ToPdf(const QString& path) {
  Options options;
  options.answer = Answer::Skip;
  options.pdfPath = path;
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

  std::unique_ptr<QPrinter> printer = NewPrinter();
  if (options_.answer == Answer::Skip) {
    if (options_.pdfPath.isEmpty()) return nullptr;
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(options_.pdfPath);
  } else {
    const QAbstractPrintDialog::PrintDialogOptions offered = DialogOptions(flags);
    if (!options_.pdfPath.isEmpty() && offered.testFlag(QAbstractPrintDialog::PrintToFile)) {
      printer->setOutputFormat(QPrinter::PdfFormat);
      printer->setOutputFileName(options_.pdfPath);
    }
    QPrintDialog dialog(printer.get(), options_.owner != nullptr ? options_.owner : QApplication::activeWindow());
    dialog.setOptions(offered);
    if (options_.whileShown) {
      QTimer::singleShot(0, &dialog, [this, &dialog] { options_.whileShown(dialog); });
    }
    if (options_.answer != Answer::User) {
      const bool accept = options_.answer == Answer::Accept;
      QTimer::singleShot(std::max(0, options_.answerDelayMs), &dialog, [&dialog, accept] {
        if (accept) {
          dialog.accept();
        } else {
          dialog.reject();
        }
      });
    }
    if (dialog.exec() != QDialog::Accepted) return nullptr;
    // Choosing another printer may bring that printer's own resolution.
    printer->setResolution(kResolution);
    // Confirmed with nothing to print on: no printer is installed and the
    // dialog offered no file.
    if (printer->outputFormat() == QPrinter::PdfFormat && printer->outputFileName().isEmpty()) return nullptr;
  }
  device_ = std::make_unique<Device>(std::move(printer));
  return device_.get();
}

void QtPrinter::DeleteDC(PrinterDevice* device) {
  if (device != nullptr && device == device_.get()) device_.reset();
}

}  // namespace mixora
