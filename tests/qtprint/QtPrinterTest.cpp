// The printing commands through the Qt printer: the PDF files they make are
// read back with pdftotext and pdftoppm and compared with what the commands
// asked of the device.
#include <gtest/gtest.h>

#include <QAbstractPrintDialog>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageSize>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "MissingTool.h"
#include "PdfPages.h"
#include "WithoutRootRights.h"
#include "platform/qtprint/QtPrinter.h"
#include "print/Printing.h"

namespace mixora::testing {
namespace {

// About one point: less than a tenth of a line.
constexpr double kTolerance = 4.0;
// Half a point, in device units.
constexpr double kHalfPoint = 0.5 * kDotsPerInch / 72.0;

// Forwards to a real printer and keeps what the commands asked of its
// device, each drawing with the page it went to.
class RecordingPrinter final : public Printer, private PrinterDevice {
 public:
  struct Text {
    int page;
    int x, y;
    std::string bytes;
  };
  struct Box {
    int page;
    int left, top, right, bottom;
  };

  explicit RecordingPrinter(Printer& inner) : inner_(inner) {}

  std::vector<Text> texts;
  std::vector<Box> boxes;
  std::string documentName;
  int frames = 0;
  PrinterTextMetrics metrics{0, 0};

  PrinterDevice* PrintDlg(uint32_t flags) override {
    device_ = inner_.PrintDlg(flags);
    return device_ != nullptr ? this : nullptr;
  }
  void DeleteDC(PrinterDevice* device) override {
    EXPECT_EQ(device, static_cast<PrinterDevice*>(this));
    inner_.DeleteDC(device_);
    device_ = nullptr;
  }

 private:
  PrinterTextMetrics GetTextMetrics() override { return metrics = device_->GetTextMetrics(); }
  void StartDoc(const char* name) override {
    documentName = name;
    device_->StartDoc(name);
  }
  void NewFrame() override {
    ++frames;
    device_->NewFrame();
  }
  void EndDoc() override { device_->EndDoc(); }
  void TextOut(int16_t x, int16_t y, const char* text, int length) override {
    texts.push_back(Text{frames + 1, x, y, std::string(text, static_cast<size_t>(length))});
    device_->TextOut(x, y, text, length);
  }
  void Rectangle(int16_t left, int16_t top, int16_t right, int16_t bottom) override {
    boxes.push_back(Box{frames + 1, left, top, right, bottom});
    device_->Rectangle(left, top, right, bottom);
  }

  Printer& inner_;
  PrinterDevice* device_ = nullptr;
};

// The UTF-8 of the game's texts as printed: ASCII and the division sign.
std::string Utf8(const std::string& bytes) {
  std::string out;
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b == 0xF7) {
      out += "\xC3\xB7";
    } else {
      out += b < 0x80 ? c : '?';
    }
  }
  return out;
}

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text + ' ') {
    if (c != ' ') {
      word += c;
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  return words;
}

// Every text drawn stands in the PDF where it was drawn: its words, left to
// right, on the page it went to, in a row whose top is at its y, the first
// word at its x after the text's leading blanks, each character W wide.
void ExpectTextsWhereDrawn(const PdfPages& pdf, const RecordingPrinter& printer) {
  const int W = printer.metrics.tmAveCharWidth;
  for (const RecordingPrinter::Text& t : printer.texts) {
    const std::string text = Utf8(t.bytes);
    const std::vector<std::string> words = Words(text);
    if (words.empty()) continue;
    SCOPED_TRACE("\"" + text + "\" at " + std::to_string(t.x) + "," + std::to_string(t.y) + " on page " +
                 std::to_string(t.page));
    const double x = t.x + W * static_cast<double>(t.bytes.find_first_not_of(' '));
    const std::vector<PdfWord> row = pdf.Row(t.page, t.y, kTolerance);
    size_t first = 0;
    while (first < row.size() && std::fabs(row[first].x - x) > kTolerance) ++first;
    ASSERT_LT(first, row.size()) << "no word starts there";
    ASSERT_LE(first + words.size(), row.size());
    for (size_t k = 0; k < words.size(); ++k) EXPECT_EQ(row[first + k].text, words[k]);
  }
}

class QtPrintTest : public EngineTest {
 protected:
  struct Boxes : MessageBoxSink {
    std::vector<std::string> shown;
    void ShowMessageBox(const char* text, const char*) override { shown.push_back(text); }
  };

  Boxes messages;
  SystemDate date{12, 21, 1998};

  QtPrintTest() {
    s.wordSheetColumn = 25;  // as the main window sets it
    ResetJournal(s);
    SetPool(PoolId::Beginner, {"cat", "dog", "sun", "bird", "fish", "frog"});
    SetPool(PoolId::Easy, {"apple", "bread", "chair", "house", "tiger"});
    SetPool(PoolId::Medium, {"pencil", "rabbit", "garden", "chicken"});
    SetPool(PoolId::Difficult, {"elephant", "dinosaur", "butterfly"});
  }

  // A file in the build folder, kept for a look after the run.
  static QString Output(const char* name) {
    QDir().mkpath(MIXORA_QTPRINT_OUTPUT_DIR);
    const QString path = QString(MIXORA_QTPRINT_OUTPUT_DIR) + "/" + name;
    QFile::remove(path);
    return path;
  }

  static bool HavePoppler() { return HaveTool("pdftotext") && HaveTool("pdftoppm"); }

  // n journal lines, the third a wrong division.
  static std::string Journal(int n) {
    std::string bytes;
    for (int i = 1; i <= n; ++i) {
      bytes += i == 3 ? std::string("X  144 \xF7 12 = 11\r\n")
                      : "   " + std::to_string(i) + " + 1 = " + std::to_string(i + 1) + "\r\n";
    }
    return bytes;
  }

  std::string Question() const { return s.questionText; }
};

#define SKIP_WITHOUT_POPPLER() MIXORA_NEEDS_TOOL(HavePoppler(), "pdftotext and pdftoppm (poppler-utils)")

TEST_F(QtPrintTest, TheResultsReportStandsWhereTheCommandPutItOnTwoPages) {
  SKIP_WITHOUT_POPPLER();
  dir.Write(kJournalFileName, Journal(71));
  s.rightCount = 9;
  s.wrongCount = 1;
  s.skipCount = 2;
  const QString path = Output("results.pdf");
  QtPrinter qt(QtPrinter::ToPdf(path));
  RecordingPrinter printer(qt);
  PrintResults(game, printer, date, messages);

  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(printer.documentName, "Mixora1");

  const PdfPages pdf(path);
  ASSERT_TRUE(pdf.ok());
  EXPECT_EQ(pdf.title(), "Mixora1");
  EXPECT_EQ(pdf.pages(), 2);
  ASSERT_EQ(printer.texts.size(), 73u);  // two headers, 71 lines
  ExpectTextsWhereDrawn(pdf, printer);

  // Spot checks in the device's own terms: line 36 heads the second column
  // at 50 W, line 71 the first column of page 2, below its header.
  const int H = printer.metrics.tmHeight, W = printer.metrics.tmAveCharWidth;
  const std::vector<PdfWord> top = pdf.Row(1, 200, kTolerance);
  ASSERT_EQ(top.size(), 10u);
  EXPECT_EQ(top[5].text, "36");
  EXPECT_NEAR(top[5].x, 50 * W + 3 * W, kTolerance);
  const std::vector<PdfWord> header2 = pdf.Row(2, 200 - 2 * H, kTolerance);
  ASSERT_FALSE(header2.empty());
  EXPECT_EQ(header2.front().text, "Right:");
  EXPECT_NEAR(header2.front().x, 0, kTolerance);
  EXPECT_EQ(header2.back().text, "2");
  const std::vector<PdfWord> header1 = pdf.Row(1, 200 - 2 * H, kTolerance);
  ASSERT_GE(header1.size(), 10u);
  EXPECT_EQ(header1[8].text, "90%");

  // The wrong division prints its sign as U+00F7.
  const std::vector<PdfWord> third = pdf.Row(1, 200 + (2 * H * 6) / 5, kTolerance);
  std::vector<std::string> words;
  for (const PdfWord& w : third) words.push_back(w.text);
  EXPECT_EQ(words, (std::vector<std::string>{"X", "144", "\xC3\xB7", "12", "=", "11", "38", "+", "1", "=", "39"}));
}

TEST_F(QtPrintTest, EveryEndedPageIsOnePageAndNoEmptyOneFollows) {
  SKIP_WITHOUT_POPPLER();
  struct Case {
    int lines;
    int pages;
  };
  for (const Case c : {Case{0, 1}, Case{70, 1}, Case{71, 2}, Case{141, 3}}) {
    SCOPED_TRACE(std::to_string(c.lines) + " lines");
    dir.Write(kJournalFileName, Journal(c.lines));
    const QString path = Output("pages.pdf");
    QtPrinter printer(QtPrinter::ToPdf(path));
    PrintResults(game, printer, date, messages);
    const PdfPages pdf(path);
    ASSERT_TRUE(pdf.ok());
    EXPECT_EQ(pdf.pages(), c.pages);
  }
}

// Calls straight on the device: the port's NEWFRAME ends a page, so only
// pages ended or drawn on exist.
TEST_F(QtPrintTest, PagesAreTheOnesEndedOrDrawnOn) {
  SKIP_WITHOUT_POPPLER();
  struct Case {
    const char* script;  // T: a text, N: NEWFRAME
    int pages;
  };
  for (const Case c : {Case{"", 1}, Case{"N", 1}, Case{"T", 1}, Case{"TN", 1}, Case{"TNT", 2}, Case{"TNNTN", 3},
                       Case{"NNT", 3}}) {
    SCOPED_TRACE(c.script);
    const QString path = Output("script.pdf");
    QtPrinter printer(QtPrinter::ToPdf(path));
    PrinterDevice* device = printer.PrintDlg(kResultsDialogFlags);
    ASSERT_NE(device, nullptr);
    device->StartDoc("Script");
    int page = 1;
    std::vector<int> pageOfText;
    for (const char* op = c.script; *op != '\0'; ++op) {
      if (*op == 'N') {
        device->NewFrame();
        ++page;
      } else {
        const std::string text = "page" + std::to_string(page);
        device->TextOut(100, 100, text.data(), static_cast<int>(text.size()));
        pageOfText.push_back(page);
      }
    }
    device->EndDoc();
    printer.DeleteDC(device);

    const PdfPages pdf(path);
    ASSERT_TRUE(pdf.ok());
    EXPECT_EQ(pdf.pages(), c.pages);
    ASSERT_EQ(pdf.words().size(), pageOfText.size());
    for (size_t i = 0; i < pageOfText.size(); ++i) {
      EXPECT_EQ(pdf.words()[i].page, pageOfText[i]);
      EXPECT_EQ(pdf.words()[i].text, "page" + std::to_string(pageOfText[i]));
    }
  }
}

TEST_F(QtPrintTest, ExerciseSheetsStandWhereTheCommandPutThem) {
  SKIP_WITHOUT_POPPLER();
  struct Case {
    const char* file;
    bool math;
    Level level;
  };
  for (const Case c : {Case{"math-sheet.pdf", true, Level::Medium}, Case{"word-sheet.pdf", false, Level::Difficult}}) {
    SCOPED_TRACE(c.file);
    SetMath(c.math);
    Select(c.level);
    for (Toggle op : {Toggle::Add, Toggle::Subtract, Toggle::Multiply, Toggle::Divide}) Tick(op, true);
    const QString path = Output(c.file);
    QtPrinter qt(QtPrinter::ToPdf(path));
    RecordingPrinter printer(qt);
    PrintExercises(game, printer, date);

    EXPECT_EQ(printer.documentName, "Test-Doc");
    const PdfPages pdf(path);
    ASSERT_TRUE(pdf.ok());
    EXPECT_EQ(pdf.title(), "Test-Doc");
    EXPECT_EQ(pdf.pages(), 1);
    ASSERT_EQ(printer.texts.size(), c.math ? 101u : 51u);
    EXPECT_EQ(printer.texts[0].bytes, c.math ? "12-21-1998                   Intermediate Math Exercises"
                                             : "12-21-1998                   Advanced Word Mixora Exercises");
    ExpectTextsWhereDrawn(pdf, printer);
    // Nothing else is printed.
    size_t drawnWords = 0;
    for (const RecordingPrinter::Text& t : printer.texts) drawnWords += Words(Utf8(t.bytes)).size();
    EXPECT_EQ(pdf.words().size(), drawnWords);

    if (c.math) {
      // The division cells print the sign as U+00F7.
      int divisions = 0, signs = 0;
      for (const RecordingPrinter::Text& t : printer.texts) divisions += t.bytes[0] == '\xF7';
      for (const PdfWord& w : pdf.words()) signs += w.text == "\xC3\xB7";
      EXPECT_GT(divisions, 0);
      EXPECT_EQ(signs, divisions);
    }
  }
}

// A rule is a black bar from its left up to, not including, its right
// edge, and from its top for two units; nothing lies just beside or below.
TEST_F(QtPrintTest, TheRulesAreBlackBarsTwoUnitsHigh) {
  SKIP_WITHOUT_POPPLER();
  SetMath(true);
  Select(Level::Easy);
  const QString path = Output("rules.pdf");
  QtPrinter qt(QtPrinter::ToPdf(path));
  RecordingPrinter printer(qt);
  PrintExercises(game, printer, date);
  ASSERT_EQ(printer.boxes.size(), 50u);

  const PdfRaster page(path, 1, Output("rules"));
  ASSERT_TRUE(page.ok());
  constexpr int kDark = 96, kLight = 160;
  for (const RecordingPrinter::Box& b : printer.boxes) {
    SCOPED_TRACE(std::to_string(b.left) + " " + std::to_string(b.top) + " " + std::to_string(b.right) + " " +
                 std::to_string(b.bottom));
    ASSERT_EQ(b.bottom - b.top, 2);
    for (int x = b.left; x < b.right; ++x) {
      EXPECT_LT(page.At(x, b.top), kDark) << x;
      EXPECT_LT(page.At(x, b.top + 1), kDark) << x;
      EXPECT_GT(page.At(x, b.bottom), kLight) << x;
    }
    for (int y = b.top; y < b.bottom; ++y) {
      EXPECT_GT(page.At(b.left - 1, y), kLight);
      EXPECT_GT(page.At(b.right, y), kLight);
    }
  }
}

TEST_F(QtPrintTest, TextsAreCodePage1252) {
  struct Case {
    unsigned char byte;
    char16_t unicode;
  };
  for (const Case c : {Case{0x41, u'A'}, Case{0x20, u' '}, Case{0x7F, 0x7F}, Case{0x80, 0x20AC}, Case{0x81, 0x81},
                       Case{0x85, 0x2026}, Case{0x8A, 0x0160}, Case{0x92, 0x2019}, Case{0x96, 0x2013},
                       Case{0x9F, 0x0178}, Case{0xA0, 0xA0}, Case{0xE9, 0xE9}, Case{0xF7, 0xF7}, Case{0xFF, 0xFF}}) {
    EXPECT_EQ(static_cast<int>(CodePage1252ToUnicode(c.byte)), static_cast<int>(c.unicode)) << int(c.byte);
  }

  SKIP_WITHOUT_POPPLER();
  const QString path = Output("codepage.pdf");
  QtPrinter printer(QtPrinter::ToPdf(path));
  PrinterDevice* device = printer.PrintDlg(kExercisesDialogFlags);
  ASSERT_NE(device, nullptr);
  device->StartDoc("Test-Doc");
  const char text[] = "\x80 \xE9t\xE9 \xF7 \x93q\x94 \x85";
  device->TextOut(0, 0, text, static_cast<int>(std::strlen(text)));
  // Bad lengths draw nothing.
  device->TextOut(0, 300, text, -5);
  device->TextOut(0, 300, nullptr, 4);
  device->NewFrame();
  device->EndDoc();
  printer.DeleteDC(device);

  const PdfPages pdf(path);
  ASSERT_TRUE(pdf.ok());
  std::vector<std::string> words;
  for (const PdfWord& w : pdf.words()) words.push_back(w.text);
  EXPECT_EQ(words, (std::vector<std::string>{"\u20AC", "\u00E9t\u00E9", "\u00F7", "\u201Cq\u201D", "\u2026"}));
}

// A printer that will not start its job: nothing is reported, the commands
// run to their end, and the next job prints again.
TEST_F(QtPrintTest, APrinterThatFailsAfterTheDialogPrintsNothingAndTheProgramGoesOn) {
  dir.Write(kJournalFileName, Journal(3));
  const QString missing = QDir(QString::fromStdString(dir.path())).filePath("no-such-folder/out.pdf");
  QtPrinter broken(QtPrinter::ToPdf(missing));
  RecordingPrinter printer(broken);
  PrintResults(game, printer, date, messages);
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(printer.texts.size(), 4u);
  EXPECT_GT(printer.metrics.tmHeight, 0);  // the layout still has its font

  SetMath(true);
  Select(Level::Easy);
  const std::string before = Question();
  PrintExercises(game, printer, date);
  EXPECT_EQ(printer.texts.size(), 4u + 101u);
  EXPECT_NE(Question(), before);  // the sheet's exercises were drawn all the same
  EXPECT_FALSE(QFile::exists(missing));
}

bool NoPrinterInstalled() { return QPrinterInfo::availablePrinterNames().isEmpty(); }

TEST_F(QtPrintTest, TheDialogAcceptedByItselfPrintsToTheFileItStartedOn) {
  SKIP_WITHOUT_POPPLER();
  dir.Write(kJournalFileName, Journal(5));
  const QString path = Output("dialog-results.pdf");
  QtPrinter::Options options = QtPrinter::AutoAnswer(true, 50, path);
  bool shown = false;
  options.whileShown = [&](QPrintDialog& dialog) {
    shown = dialog.isVisible();
    // The setup form: printer, paper and a file, but no page range.
    EXPECT_TRUE(dialog.testOption(QAbstractPrintDialog::PrintToFile));
    EXPECT_FALSE(dialog.testOption(QAbstractPrintDialog::PrintPageRange));
    EXPECT_FALSE(dialog.testOption(QAbstractPrintDialog::PrintSelection));
  };
  QtPrinter qt(options);
  RecordingPrinter printer(qt);
  PrintResults(game, printer, date, messages);
  EXPECT_TRUE(shown);

  const PdfPages pdf(path);
  ASSERT_TRUE(pdf.ok());
  EXPECT_EQ(pdf.title(), "Mixora1");
  EXPECT_EQ(pdf.pages(), 1);
  ASSERT_EQ(printer.texts.size(), 6u);
  ExpectTextsWhereDrawn(pdf, printer);
}

TEST_F(QtPrintTest, TheDialogCancelledByItselfPrintsNothing) {
  dir.Write(kJournalFileName, Journal(5));
  SetMath(true);
  Select(Level::Easy);
  const std::string before = Question();
  const QString path = Output("dialog-cancelled.pdf");
  QtPrinter printer(QtPrinter::AutoAnswer(false, 50, path));
  PrintResults(game, printer, date, messages);
  PrintExercises(game, printer, date);
  EXPECT_FALSE(QFile::exists(path));
  EXPECT_EQ(Question(), before);
  EXPECT_TRUE(messages.shown.empty());
}

// ---- The printer's fixed-pitch font, sized from the paper --------------------

const char* PaperName(QPageSize::PageSizeId paper) { return paper == QPageSize::A4 ? "A4" : "Letter"; }

// The printable area of a page: inside margins of 10 mm.
PageSize Printable(const PdfPages& pdf, int page) {
  const PageSize size = pdf.Size(page);
  const Origin origin = PrintableOrigin();
  return PageSize{size.width - 2 * origin.x, size.height - 2 * origin.y};
}

// The words of the PDF that stand in the cells of the text drawn at `t`.
std::vector<PdfWord> WordsOf(const PdfPages& pdf, const RecordingPrinter::Text& t, int W) {
  std::vector<PdfWord> found;
  for (const PdfWord& w : pdf.Row(t.page, t.y, kTolerance)) {
    if (w.x > t.x - kTolerance && w.x < t.x + W * static_cast<double>(t.bytes.size())) found.push_back(w);
  }
  return found;
}

// Every word of the PDF lies inside the printable area of its page.
void ExpectAllOnThePage(const PdfPages& pdf) {
  for (const PdfWord& w : pdf.words()) {
    const PageSize area = Printable(pdf, w.page);
    EXPECT_TRUE(w.x >= -kHalfPoint && w.y >= -kHalfPoint && w.right <= area.width + kHalfPoint &&
                w.bottom <= area.height + kHalfPoint)
        << "\"" << w.text << "\" at " << w.x << "," << w.y << " to " << w.right << "," << w.bottom << " on a "
        << area.width << " by " << area.height << " area";
  }
}

// In every cell of the sheet the units digits of the two numbers stand one
// above the other, and the rule spans both numbers.
TEST_F(QtPrintTest, TheColumnSumsLineUpUnderTheirRules) {
  SKIP_WITHOUT_POPPLER();
  for (QPageSize::PageSizeId paper : {QPageSize::A4, QPageSize::Letter}) {
    for (Level level : {Level::Beginner, Level::Easy, Level::Medium, Level::Difficult}) {
      SCOPED_TRACE(std::string(PaperName(paper)) + " level " + std::to_string(static_cast<int>(level)));
      SetMath(true);
      Select(level);
      for (Toggle op : {Toggle::Add, Toggle::Subtract, Toggle::Multiply, Toggle::Divide}) Tick(op, true);
      const QString path = Output("columns.pdf");
      QtPrinter qt(QtPrinter::ToPdf(path, QPageSize(paper)));
      RecordingPrinter printer(qt);
      PrintExercises(game, printer, date);
      const PdfPages pdf(path);
      ASSERT_TRUE(pdf.ok());
      ASSERT_EQ(printer.texts.size(), 101u);
      ASSERT_EQ(printer.boxes.size(), 50u);
      const int W = printer.metrics.tmAveCharWidth;
      double worst = 0;
      for (size_t k = 0; k < 50; ++k) {
        const RecordingPrinter::Text& first = printer.texts[1 + 2 * k];
        const RecordingPrinter::Text& second = printer.texts[2 + 2 * k];
        const RecordingPrinter::Box& rule = printer.boxes[k];
        SCOPED_TRACE("cell " + std::to_string(k) + ": " + Utf8(first.bytes) + " / " + Utf8(second.bytes));
        const std::vector<PdfWord> top = WordsOf(pdf, first, W), bottom = WordsOf(pdf, second, W);
        ASSERT_EQ(top.size(), 1u);     // the first number
        ASSERT_EQ(bottom.size(), 2u);  // the sign, the second number
        EXPECT_EQ(top[0].text, Utf8(first.bytes));
        const double shift = std::fabs(top[0].right - bottom[1].right);
        worst = std::max(worst, shift);
        EXPECT_LE(shift, kHalfPoint);
        EXPECT_LE(rule.left, std::min(top[0].x, bottom[1].x) + kHalfPoint);
        EXPECT_GE(rule.right, std::max(top[0].right, bottom[1].right) - kHalfPoint);
      }
      std::printf("[ measured ] %s level %d: W %d, units digits at most %.3f pt apart\n", PaperName(paper),
                  static_cast<int>(level), W, worst * 72.0 / kDotsPerInch);
    }
  }
}

// Sets the desktop's font for one scope.
class DesktopFont {
 public:
  explicit DesktopFont(int points) : old_(QApplication::font()) {
    QFont font = old_;
    font.setPointSize(points);
    QApplication::setFont(font);
  }
  ~DesktopFont() { QApplication::setFont(old_); }

 private:
  QFont old_;
};

// The printer's font is the largest that the paper holds, whatever the
// desktop's: the report's 70 lines and its header within the margins and
// filling the page's width or height, the sheet's grid across three
// quarters of the width or more.
TEST_F(QtPrintTest, TheFontIsTheLargestThePaperHoldsWhateverTheDesktopsFont) {
  SKIP_WITHOUT_POPPLER();
  dir.Write(kJournalFileName, Journal(70));
  // The widest tallies make the widest header.
  s.rightCount = -32768;
  s.wrongCount = -32768;
  s.skipCount = -32768;
  for (Toggle op : {Toggle::Add, Toggle::Subtract, Toggle::Multiply, Toggle::Divide}) Tick(op, true);
  for (QPageSize::PageSizeId paper : {QPageSize::A4, QPageSize::Letter}) {
    std::optional<PrinterTextMetrics> reportFont, sheetFont;
    for (int points : {6, 28}) {
      const std::string name = std::string(PaperName(paper)) + "-" + std::to_string(points) + "pt";
      SCOPED_TRACE(name);
      DesktopFont desktop(points);
      {
        const QString path = Output(("report-" + name + ".pdf").c_str());
        QtPrinter qt(QtPrinter::ToPdf(path, QPageSize(paper)));
        RecordingPrinter printer(qt);
        PrintResults(game, printer, date, messages);
        const PdfPages pdf(path);
        ASSERT_TRUE(pdf.ok());
        EXPECT_EQ(pdf.pages(), 1);
        ASSERT_EQ(printer.texts.size(), 71u);
        ExpectTextsWhereDrawn(pdf, printer);
        ExpectAllOnThePage(pdf);
        const int H = printer.metrics.tmHeight;
        const std::vector<PdfWord> header = pdf.Row(1, 200 - 2 * H, kTolerance);
        ASSERT_FALSE(header.empty());
        EXPECT_EQ(header.back().text, "1");  // the page number, on the page
        double right = 0, bottom = 0;
        for (const PdfWord& w : pdf.words()) {
          right = std::max(right, w.right);
          bottom = std::max(bottom, w.bottom);
        }
        // The room the report keeps for its widest lines (92 characters:
        // the longest header, or a line of 42 characters in the second
        // column) or for its 35 rows takes nine tenths of the area or more:
        // a larger font would not fit.
        const PageSize area = Printable(pdf, 1);
        const int W = printer.metrics.tmAveCharWidth;
        EXPECT_GE(std::max(92 * W / area.width, (200 + (34 * H * 6) / 5 + H) / area.height), 0.9);
        if (reportFont) {
          EXPECT_EQ(printer.metrics.tmHeight, reportFont->tmHeight);
          EXPECT_EQ(printer.metrics.tmAveCharWidth, reportFont->tmAveCharWidth);
        }
        reportFont = printer.metrics;
        std::printf("[ measured ] report %s: H %d W %d, text to %.0f%% of the width, %.0f%% of the height\n",
                    name.c_str(), H, W, 100 * right / area.width,
                    100 * bottom / area.height);
      }
      for (bool math : {true, false}) {
        SetMath(math);
        Select(Level::Difficult);
        const QString path = Output(((math ? "math-" : "words-") + name + ".pdf").c_str());
        QtPrinter qt(QtPrinter::ToPdf(path, QPageSize(paper)));
        RecordingPrinter printer(qt);
        PrintExercises(game, printer, date);
        const PdfPages pdf(path);
        ASSERT_TRUE(pdf.ok());
        EXPECT_EQ(pdf.pages(), 1);
        ExpectTextsWhereDrawn(pdf, printer);
        ExpectAllOnThePage(pdf);
        if (sheetFont) {
          EXPECT_EQ(printer.metrics.tmHeight, sheetFont->tmHeight);
          EXPECT_EQ(printer.metrics.tmAveCharWidth, sheetFont->tmAveCharWidth);
        }
        sheetFont = printer.metrics;
        if (math) {
          ASSERT_EQ(printer.boxes.size(), 50u);
          int gridRight = 0;
          for (const RecordingPrinter::Box& b : printer.boxes) gridRight = std::max<int>(gridRight, b.right);
          const PageSize area = Printable(pdf, 1);
          EXPECT_GE(gridRight, 0.75 * area.width);
          EXPECT_LE(200 + 40 * printer.metrics.tmHeight, area.height);
          std::printf("[ measured ] sheet %s: H %d W %d, grid %.0f%% of the width\n", name.c_str(),
                      printer.metrics.tmHeight, printer.metrics.tmAveCharWidth, 100 * gridRight / area.width);
        }
      }
    }
  }
}

// ---- The dialog -----------------------------------------------------------------


// Sets (or, with nullopt, unsets) an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::optional<QString>& value) : name_(name) {
    if (qEnvironmentVariableIsSet(name)) old_ = qEnvironmentVariable(name);
    Set(value);
  }
  ~ScopedEnv() { Set(old_); }
  void Set(const std::optional<QString>& value) const {
    if (value) {
      qputenv(name_, value->toUtf8());
    } else {
      qunsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<QString> old_;
};

TEST_F(QtPrintTest, ThePdfGoesToTheDocumentsFolderElseHome) {
  const QString home = QString::fromStdString(dir.path()) + "/home";
  for (const char* folder : {"Docs", "Papers", ".hidden/Docs", ".config"}) QDir().mkpath(home + "/" + folder);
  struct Case {
    std::optional<QString> documents;  // XDG_DOCUMENTS_DIR
    const char* userDirs;              // the user's folder settings, or none
    QString want;
  };
  const Case cases[] = {
      {home + "/Docs", nullptr, home + "/Docs"},
      {home + "/Docs/", nullptr, home + "/Docs"},
      {home + "/.hidden/Docs", nullptr, home},
      {home + "/missing", nullptr, home},
      {"Docs", nullptr, home},
      {std::nullopt, "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n", home + "/Papers"},
      {std::nullopt, "XDG_DOCUMENTS_DIR=\"$HOME/.hidden/Docs\"\n", home},
      {std::nullopt, nullptr, home},
  };
  ScopedEnv homeEnv("HOME", home);
  ScopedEnv configEnv("XDG_CONFIG_HOME", home + "/.config");
  for (const Case& c : cases) {
    SCOPED_TRACE((c.documents.value_or("-") + " " + (c.userDirs != nullptr ? c.userDirs : "-")).toStdString());
    ScopedEnv documents("XDG_DOCUMENTS_DIR", c.documents);
    QFile::remove(home + "/.config/user-dirs.dirs");
    if (c.userDirs != nullptr) {
      QFile file(home + "/.config/user-dirs.dirs");
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(c.userDirs);
    }
    EXPECT_EQ(DefaultPdfFolder(), c.want);
    EXPECT_EQ(DefaultPdfPath(kResultsDialogFlags, date), c.want + "/Mixora Responses 1998-12-21.pdf");
    EXPECT_EQ(DefaultPdfPath(kExercisesDialogFlags, date), c.want + "/Mixora Exercises 1998-12-21.pdf");
  }
}

// With no print queue, both commands print a PDF through the dialog: it
// offers the PDF writer, starts on it with the whole file name in the
// documents folder, and stands above the game's window as its child.
TEST_F(QtPrintTest, WithNoPrinterBothCommandsPrintAPdfThroughTheDialog) {
  SKIP_WITHOUT_POPPLER();
  if (!NoPrinterInstalled()) GTEST_SKIP() << "a print queue is installed: the dialog starts on it";
  const QString home = QString::fromStdString(dir.path()) + "/home", documents = home + "/Documents";
  QDir().mkpath(documents);
  ScopedEnv homeEnv("HOME", home);
  ScopedEnv documentsEnv("XDG_DOCUMENTS_DIR", documents);
  dir.Write(kJournalFileName, Journal(5));
  SetMath(true);
  Select(Level::Easy);

  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* inside = new QPushButton("a control of the window", &window);
  layout->addWidget(inside);
  window.show();
  struct Case {
    bool report;
    const char* file;
    const char* document;
  };
  for (const Case c : {Case{true, "Mixora Responses 1998-12-21.pdf", "Mixora1"},
                       Case{false, "Mixora Exercises 1998-12-21.pdf", "Test-Doc"}}) {
    SCOPED_TRACE(c.file);
    const QString want = documents + "/" + c.file;
    QFile::remove(want);
    QtPrinter::Options options = QtPrinter::AutoAnswer(true, 100);
    options.today = [this] { return date; };
    options.owner = inside;  // a control: the dialog belongs to its window
    QString field = "not looked at", choice;
    QStringList choices;
    QWindow* transientParent = nullptr;
    bool modal = false;
    options.whileShown = [&](QPrintDialog& dialog) {
      if (const auto* f = dialog.findChild<QLineEdit*>("filename")) field = f->text();
      if (const auto* printers = dialog.findChild<QComboBox*>("printers")) {
        choice = printers->currentText();
        for (int i = 0; i < printers->count(); ++i) choices << printers->itemText(i);
      }
      if (dialog.windowHandle() != nullptr) transientParent = dialog.windowHandle()->transientParent();
      modal = dialog.isModal();
    };
    QtPrinter qt(options);
    RecordingPrinter printer(qt);
    if (c.report) {
      PrintResults(game, printer, date, messages);
    } else {
      PrintExercises(game, printer, date);
    }
    EXPECT_TRUE(choices.contains("Print to File (PDF)")) << choices.join(", ").toStdString();
    EXPECT_EQ(choice, "Print to File (PDF)");
    EXPECT_EQ(field, want);
    EXPECT_EQ(transientParent, window.windowHandle());
    EXPECT_TRUE(modal);
    const PdfPages pdf(want);
    ASSERT_TRUE(pdf.ok());
    EXPECT_EQ(pdf.title(), c.document);
    EXPECT_EQ(pdf.pages(), 1);
    ExpectTextsWhereDrawn(pdf, printer);
  }
  EXPECT_TRUE(messages.shown.empty());
}

// A file that cannot be written: the dialog says so itself and stays up;
// cancelled then, the command prints nothing and says nothing.
TEST_F(QtPrintTest, APdfFileThatCannotBeWrittenGetsTheDialogsOwnMessageAndNothingElse) {
  if (!NoPrinterInstalled()) GTEST_SKIP() << "a print queue is installed: the dialog starts on it";
  dir.Write("plain", "a file, so nothing can be made inside it");
  dir.Write(kJournalFileName, Journal(3));
  SetMath(true);
  Select(Level::Easy);
  const std::string before = Question();
  const QString base = QString::fromStdString(dir.path());
  for (const QString& path : {base + "/plain/report.pdf", base}) {
    SCOPED_TRACE(path.toStdString());
    for (bool report : {true, false}) {
      QStringList said;
      QtPrinter::Options options = QtPrinter::AutoAnswer(true, 50, path);
      options.whileShown = [&](QPrintDialog& dialog) {
        auto* poll = new QTimer(&dialog);
        QObject::connect(poll, &QTimer::timeout, &dialog, [&said, &dialog] {
          for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (box != nullptr && box->isVisible()) {
              said << box->text();
              box->done(QMessageBox::Ok);
              return;
            }
          }
          if (!said.isEmpty()) dialog.reject();
        });
        poll->start(20);
      };
      QtPrinter printer(options);
      if (report) {
        PrintResults(game, printer, date, messages);
      } else {
        PrintExercises(game, printer, date);
      }
      ASSERT_EQ(said.size(), 1) << said.join(" | ").toStdString();
      EXPECT_TRUE(said[0].contains(path)) << said[0].toStdString();
    }
  }
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(Question(), before);
  EXPECT_FALSE(QFile::exists(base + "/plain/report.pdf"));
}

// ---- New names, and files saved whole or not at all ------------------------------

// Each print is offered a name of its own: the day, then a number when a
// file (or a link, even a dangling one) has the name already; an earlier
// file is never the one offered.
TEST_F(QtPrintTest, TheOfferedNamesKeepEveryEarlierFile) {
  const QString docs = QString::fromStdString(dir.path()) + "/docs";
  ScopedEnv documents("XDG_DOCUMENTS_DIR", docs);
  struct Case {
    SystemDate day;
    QStringList there;  // files in the folder first; "@name": a dangling link
    uint32_t flags;
    QString want;
  };
  const QString r = "Mixora Responses 2026-12-31", e = "Mixora Exercises 2027-01-05";
  const Case cases[] = {
      {{12, 31, 2026}, {}, kResultsDialogFlags, r + ".pdf"},
      {{12, 31, 2026}, {r + ".pdf"}, kResultsDialogFlags, r + " (2).pdf"},
      {{12, 31, 2026}, {r + ".pdf", r + " (2).pdf"}, kResultsDialogFlags, r + " (3).pdf"},
      {{12, 31, 2026}, {"@" + r + ".pdf"}, kResultsDialogFlags, r + " (2).pdf"},
      {{12, 31, 2026}, {r + " (2).pdf"}, kResultsDialogFlags, r + ".pdf"},
      // Another day's or the other document's files take nothing from it.
      {{12, 31, 2026}, {"Mixora Responses 2026-12-30.pdf", "Mixora Exercises 2026-12-31.pdf"}, kResultsDialogFlags,
       r + ".pdf"},
      {{1, 5, 2027}, {e + ".pdf", r + ".pdf"}, kExercisesDialogFlags, e + " (2).pdf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.there.join(", ") + " -> " + c.want).toStdString());
    QDir(docs).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(docs));
    for (const QString& name : c.there) {
      if (name.startsWith('@')) {
        ASSERT_TRUE(QFile::link(docs + "/gone", docs + "/" + name.mid(1)));
      } else {
        QFile file(docs + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      }
    }
    EXPECT_EQ(DefaultPdfPath(c.flags, c.day), docs + "/" + c.want);
  }
}

// Every visible message box while a print runs: the print dialog's own
// question whether to replace a file is answered yes; any other box is
// kept (its title and text, and a picture of it for a look) and closed.
class MessageBoxWatch {
 public:
  struct Box {
    QString title, text;
    QPixmap picture;
  };
  MessageBoxWatch() {
    QObject::connect(&poll_, &QTimer::timeout, [this] {
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box == nullptr || !box->isVisible()) continue;
        if (box->text().contains("already exists")) {
          box->done(QMessageBox::Yes);
          continue;
        }
        seen.push_back(Box{box->windowTitle(), box->text(), box->grab()});
        box->done(QMessageBox::Ok);
        // A box while the print dialog is up is the dialog's own: the print
        // is given up rather than left waiting.
        for (QWidget* other : QApplication::topLevelWidgets()) {
          if (auto* dialog = qobject_cast<QPrintDialog*>(other); dialog != nullptr && dialog->isVisible()) {
            dialog->reject();
          }
        }
      }
    });
    poll_.start(20);
  }
  std::vector<Box> seen;

 private:
  QTimer poll_;
};

TEST_F(QtPrintTest, ASecondPrintThroughTheDialogGoesToANewFileAndTheFirstStays) {
  SKIP_WITHOUT_POPPLER();
  if (!NoPrinterInstalled()) GTEST_SKIP() << "a print queue is installed: the dialog starts on it";
  const QString docs = QString::fromStdString(dir.path()) + "/docs";
  ASSERT_TRUE(QDir().mkpath(docs));
  ScopedEnv documents("XDG_DOCUMENTS_DIR", docs);
  dir.Write(kJournalFileName, Journal(5));
  QStringList offered;
  QtPrinter::Options options = QtPrinter::AutoAnswer(true, 50);
  options.today = [this] { return date; };
  options.whileShown = [&](QPrintDialog& dialog) {
    if (const auto* f = dialog.findChild<QLineEdit*>("filename")) offered << f->text();
  };
  QtPrinter printer(options);
  MessageBoxWatch boxes;
  PrintResults(game, printer, date, messages);
  const QString first = docs + "/Mixora Responses 1998-12-21.pdf";
  QFile firstFile(first);
  ASSERT_TRUE(firstFile.open(QIODevice::ReadOnly));
  const QByteArray firstBytes = firstFile.readAll();
  firstFile.close();
  dir.Write(kJournalFileName, Journal(9));  // another report
  PrintResults(game, printer, date, messages);
  PrintExercises(game, printer, date);

  const QString second = docs + "/Mixora Responses 1998-12-21 (2).pdf";
  EXPECT_EQ(offered, (QStringList{first, second, docs + "/Mixora Exercises 1998-12-21.pdf"}));
  ASSERT_TRUE(firstFile.open(QIODevice::ReadOnly));
  EXPECT_EQ(firstFile.readAll(), firstBytes);
  // The second report is the second journal's (its ninth line: 9 + 1 = 10).
  const PdfPages pdf(second);
  ASSERT_TRUE(pdf.ok());
  EXPECT_TRUE(std::any_of(pdf.words().begin(), pdf.words().end(), [](const PdfWord& w) { return w.text == "10"; }));
  // Only the three PDF files: nothing of the writing is left beside them.
  EXPECT_EQ(QDir(docs).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            (QStringList{"Mixora Exercises 1998-12-21.pdf", "Mixora Responses 1998-12-21 (2).pdf",
                         "Mixora Responses 1998-12-21.pdf"}));
  EXPECT_TRUE(boxes.seen.empty());
}

// A small file system of its own (tmpfs), mounted for the test.
class SmallDisk {
 public:
  SmallDisk(const std::string& path, const char* size) : path_(path) {
    std::string options = std::string("size=") + size + ",mode=0777";
    mkdir(path.c_str(), 0777);
    mounted_ = mount("tmpfs", path.c_str(), "tmpfs", 0, options.c_str()) == 0;
    error_ = errno;
  }
  ~SmallDisk() {
    if (mounted_) umount2(path_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  int error() const { return error_; }
  // Fills what room is left with a file of its own.
  bool Fill() const {
    const int fd = open((path_ + "/.filler").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const std::string block(4096, 'x');
    for (size_t size = block.size(); size > 0;) {
      if (write(fd, block.data(), size) < 0) {
        if (errno != ENOSPC) break;
        size /= 2;
      }
    }
    return close(fd) == 0;
  }

 private:
  std::string path_;
  bool mounted_ = false;
  int error_ = 0;
};

// Whether every folder on the way to `path` lets other users through.
bool OthersCanReach(const std::string& path) {
  for (std::string at = path; !at.empty() && at != "/";) {
    at = at.substr(0, at.find_last_of('/'));
    struct stat info {};
    if (stat(at.empty() ? "/" : at.c_str(), &info) != 0 || (info.st_mode & S_IXOTH) == 0) return false;
  }
  return true;
}

#define SKIP_WITHOUT_MOUNT(disk)                                                              \
  MIXORA_NEEDS_TOOL((disk).mounted(), std::string("mounting a small file system (") +        \
                                          std::strerror((disk).error()) + ")")

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// A PDF that cannot be saved (the disk full, the folder not writable) is
// not written at all: an earlier file of that name keeps its bytes, nothing
// of the new one is left, and a message box over the game says so. The
// print dialog lets all of these through: the file can be opened, only not
// written whole.
TEST_F(QtPrintTest, APdfThatCannotBeSavedLeavesTheEarlierFileAndSaysSo) {
  if (!NoPrinterInstalled()) GTEST_SKIP() << "a print queue is installed: the dialog starts on it";
  const std::string mount = dir.path() + "/disk";
  SmallDisk disk(mount, "256k");
  SKIP_WITHOUT_MOUNT(disk);
  // Reachable by the user "nobody", for the folder it may not write.
  ASSERT_EQ(chmod(dir.path().c_str(), 0711), 0);
  // Where a folder above is closed to other users (a system root made in a
  // private folder), "nobody" cannot reach it: the full disk is then tried
  // as this user, and the closed folder, which this user may write, is not.
  const bool asNobody = geteuid() == 0 && OthersCanReach(dir.path());
  dir.Write(kJournalFileName, Journal(40));
  const QString docs = QString::fromStdString(mount) + "/docs", closed = QString::fromStdString(mount) + "/closed";
  const QByteArray earlier = "%PDF-1.4 an earlier report, kept\n";
  struct Case {
    const char* what;
    QString folder;
    bool report;
    bool replace;      // to the earlier file's name (the dialog asks first)
    const char* why;
  };
  const Case cases[] = {
      {"a new report on a full disk", docs, true, false, "The disk is full."},
      {"a sheet over the earlier one on a full disk", docs, false, true, "The disk is full."},
      {"a report over the earlier one in a folder that cannot be written", closed, true, true,
       "The folder cannot be written to."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.folder == closed && geteuid() == 0 && !asNobody) {
      std::printf("not tried, no other user can reach %s: %s\n", dir.path().c_str(), c.what);
      continue;
    }
    for (const QString& folder : {docs, closed}) {
      QDir(folder).removeRecursively();
      ASSERT_TRUE(QDir().mkpath(folder));
      QFile file(folder + "/kept.pdf");
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(earlier);
      file.close();
      ASSERT_EQ(chmod(QFile::encodeName(folder + "/kept.pdf").constData(), 0666), 0);
    }
    ASSERT_EQ(chmod(QFile::encodeName(docs).constData(), 0777), 0);
    ASSERT_EQ(chmod(QFile::encodeName(closed).constData(), 0555), 0);
    QFile::remove(QString::fromStdString(mount) + "/.filler");
    if (c.folder == docs) {
      ASSERT_TRUE(disk.Fill());
    }
    const QString target = c.folder + (c.replace ? "/kept.pdf" : "/new.pdf");

    QtPrinter::Options options = QtPrinter::AutoAnswer(true, 50, target);
    QtPrinter printer(options);
    MessageBoxWatch boxes;
    {
      std::optional<WithoutRootRights> user;
      if (asNobody) {
        user.emplace();
        ASSERT_TRUE(user->ok());
      }
      if (c.report) {
        PrintResults(game, printer, date, messages);
      } else {
        PrintExercises(game, printer, date);
      }
    }
    ASSERT_EQ(boxes.seen.size(), 1u);
    boxes.seen[0].picture.save(Output(c.folder == docs ? "not-saved-full.png" : "not-saved-closed.png"));
    EXPECT_EQ(boxes.seen[0].title, "Kid's Mixora");
    const QString said = boxes.seen[0].text;
    EXPECT_EQ(said, "The PDF could not be saved:\n" + target + "\n\n" + c.why +
                        (c.replace ? " The earlier file of that name is as it was." : ""));
    EXPECT_EQ(ReadAll(c.folder + "/kept.pdf"), earlier);
    EXPECT_EQ(QDir(c.folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"kept.pdf"});
  }
  EXPECT_TRUE(messages.shown.empty());
  // With room again, the same print is saved whole.
  QFile::remove(QString::fromStdString(mount) + "/.filler");
  QtPrinter printer(QtPrinter::AutoAnswer(true, 50, docs + "/kept.pdf"));
  MessageBoxWatch boxes;
  PrintResults(game, printer, date, messages);
  EXPECT_TRUE(boxes.seen.empty());
  EXPECT_TRUE(ReadAll(docs + "/kept.pdf").endsWith("%%EOF\n"));
}

// Without a dialog (checks without a person) a file that cannot be saved is
// said on standard error; the earlier file of that name stays as it was.
TEST_F(QtPrintTest, WithoutADialogAFullDiskLeavesTheEarlierFile) {
  const std::string mount = dir.path() + "/disk";
  SmallDisk disk(mount, "128k");
  SKIP_WITHOUT_MOUNT(disk);
  dir.Write(kJournalFileName, Journal(40));
  const QString target = QString::fromStdString(mount) + "/report.pdf";
  QFile file(target);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("earlier");
  file.close();
  ASSERT_TRUE(disk.Fill());
  QtPrinter printer(QtPrinter::ToPdf(target));
  ::testing::internal::CaptureStderr();
  PrintResults(game, printer, date, messages);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("The PDF could not be saved: " + target.toStdString() + " The disk is full."), std::string::npos)
      << said;
  EXPECT_EQ(ReadAll(target), "earlier");
  EXPECT_EQ(QDir(QString::fromStdString(mount)).entryList(QDir::Files | QDir::Hidden), (QStringList{".filler", "report.pdf"}));
}

}  // namespace
}  // namespace mixora::testing
