// The progress report and the practice sheet through the Qt printer, on the
// PDF files they make: one page each, every word on the page where the
// pages put it, on A4 and on Letter. The files and their pictures stay in
// the build folder for a look.
#include <gtest/gtest.h>

#include <QDir>
#include <QPageSize>
#include <algorithm>
#include <random>

#include "Answers.h"
#include "MissingTool.h"
#include "PdfPages.h"
#include "history/testing/MemoryHistoryStore.h"
#include "platform/qtprint/QtPrinter.h"
#include "print/ProgressPages.h"

namespace mixora::testing {
namespace {

constexpr SystemDate kDate{12, 31, 2026};

// The sample answers of both kinds over 56 days, today and the 55 days before it, with day limits
// in UTC.
ProgressFigures Figures() {
  history::testing::MemoryHistoryStore store;
  store.Append(SomeAnswers());
  const history::ProgressSummary summary =
      history::Summarise(store, history::QueryFor(history::Span::EightWeeks, std::nullopt, kNow, 0));
  const int64_t today = history::LocalDay(kNow, 0);
  return FiguresOf(summary, today - 55, today, true, true, "Last 8 weeks");
}

// Puts a row's words back together with single blanks, so a label can be searched for in the row
// as a whole.
std::string Joined(const std::vector<PdfWord>& row) {
  std::string text;
  for (const PdfWord& w : row) text += (text.empty() ? "" : " ") + w.text;
  return text;
}

TEST(ProgressPdfTest, EachPageIsOnePageWithEveryWordOnIt) {
  MIXORA_NEEDS_TOOL(HaveTool("pdftotext") && HaveTool("pdftoppm"), "pdftotext or pdftoppm (poppler-utils)");
  const QString out = QStringLiteral(MIXORA_PROGRESS_OUTPUT_DIR);
  QDir().mkpath(out);
  const ProgressFigures figures = Figures();
  const history::PracticeChoice practice = history::ChoosePractice(figures.missedWords, figures.missedSums);
  for (const auto& [paper, name] : {std::pair{QPageSize::A4, "a4"}, std::pair{QPageSize::Letter, "letter"}}) {
    SCOPED_TRACE(name);
    const QString report = out + "/progress-report-" + name + ".pdf";
    const QString sheet = out + "/practice-sheet-" + name + ".pdf";
    {
      // The printer lives in its own block so that it is destroyed, and done with the file, before
      // PdfPages opens it.
      QtPrinter printer(QtPrinter::ToPdf(report, QPageSize(paper)));
      PrintProgressReport(figures, printer, kDate);
    }
    {
      QtPrinter printer(QtPrinter::ToPdf(sheet, QPageSize(paper)));
      // The seed is the same for both papers, so the two sheets hold the same scrambles.
      std::mt19937 random(3);
      PrintPracticeSheet(practice, printer, kDate, random);
    }
    const PdfPages r(report);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.pages(), 1);
    EXPECT_EQ(r.title(), "Mixora Progress");
    const PageSize size = r.Size(1);
    const Origin origin = PrintableOrigin();
    // Word positions count from the printable origin, so the paper's left edge lies at -origin.x.
    // Adding the origin gives the distance from the paper's edge, which must leave a margin of the
    // same size at the right and at the bottom; the 1 allows for rounding.
    for (const PdfWord& w : r.words()) {
      EXPECT_GE(w.x, -origin.x) << w.text;
      EXPECT_LE(w.right + origin.x, size.width - origin.x + 1) << w.text;
      EXPECT_LE(w.bottom + origin.y, size.height - origin.y + 1) << w.text;
    }
    // Compares whole words, so a longer word that merely contains the text does not count.
    const auto has = [&](const PdfPages& pages, const std::string& text) {
      return std::any_of(pages.words().begin(), pages.words().end(), [&](const PdfWord& w) { return w.text == text; });
    };
    EXPECT_TRUE(has(r, "Progress"));
    EXPECT_TRUE(has(r, "house"));
    EXPECT_TRUE(has(r, "hoose"));
    EXPECT_TRUE(has(r, "\xC3\xB7"));  // the division sign
    // The table's header and the chart's week labels share the weeks.
    const auto header = std::find_if(r.words().begin(), r.words().end(), [](const PdfWord& w) { return w.text == "Week"; });
    ASSERT_NE(header, r.words().end());
    // The row at the height of the word "Week" must also hold the label of the latest week, 12-28.
    EXPECT_NE(Joined(r.Row(1, header->y, 4)).find("12-28"), std::string::npos) << Joined(r.Row(1, header->y, 4));

    const PdfPages s(sheet);
    ASSERT_TRUE(s.ok());
    EXPECT_EQ(s.pages(), 1);
    EXPECT_EQ(s.title(), "Mixora Practice");
    // The missed word may appear on the sheet as a scramble, not as itself.
    EXPECT_FALSE(has(s, "house"));
    EXPECT_TRUE(has(s, "Practice"));
    // The picture of each, to look at.
    EXPECT_TRUE(PdfRaster(report, 1, out + "/progress-report-" + name).ok());
    EXPECT_TRUE(PdfRaster(sheet, 1, out + "/practice-sheet-" + name).ok());
  }
}

TEST(ProgressPdfTest, TheDialogOffersItsOwnFileInTheDocumentsFolder) {
  const SystemDate day{12, 31, 2026};
  // Only the end of the path is compared, since the folder before it depends on the machine. The
  // date is written year first here, unlike the 12-31-2026 in the report's header.
  EXPECT_TRUE(DefaultPdfPath(kProgressReportDialogFlags, day).endsWith("/Mixora Progress 2026-12-31.pdf"));
  EXPECT_TRUE(DefaultPdfPath(kPracticeSheetDialogFlags, day).endsWith("/Mixora Practice 2026-12-31.pdf"));
}

}  // namespace
}  // namespace mixora::testing
