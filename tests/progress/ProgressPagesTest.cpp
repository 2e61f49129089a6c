// The progress report and the practice sheet as drawn on the printer port.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "Answers.h"
#include "history/Progress.h"
#include "history/testing/MemoryHistoryStore.h"
#include "print/ProgressPages.h"
#include "print/testing/MemoryPrinter.h"

namespace mixora {
namespace {

using testing::kDay;
using testing::kNow;
using testing::MemoryPrinter;

constexpr SystemDate kDate{12, 31, 2026};

// Summarises the sample answers for the report. With both flags true, kind stays empty and the
// query covers both kinds; turning one off restricts it to the other.
ProgressFigures EightWeeks(bool words = true, bool sums = true) {
  history::testing::MemoryHistoryStore store;
  store.Append(testing::SomeAnswers());
  std::optional<history::Kind> kind;
  if (!words) kind = history::Kind::Sum;
  if (!sums) kind = history::Kind::Word;
  const history::ProgressSummary summary =
      history::Summarise(store, history::QueryFor(history::Span::EightWeeks, kind, kNow, 0));
  const int64_t today = history::LocalDay(kNow, 0);
  // Both ends count: 55 days back plus today makes 56 days, or eight weeks.
  return FiguresOf(summary, today - 55, today, words, sums, "Last 8 weeks");
}

// The texts keep the order they were drawn in, so the tests can take the first one as the page's
// header.
std::vector<std::string> Texts(const MemoryPrinter& printer) {
  std::vector<std::string> texts;
  for (const auto& call : printer.calls()) {
    if (call.kind == MemoryPrinter::Kind::TextOut) texts.push_back(call.text);
  }
  return texts;
}

// Looks inside single texts; a phrase drawn in two calls is not found.
bool AnyContains(const std::vector<std::string>& texts, const std::string& part) {
  return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.find(part) != std::string::npos; });
}

TEST(ProgressFiguresTest, EveryWeekOfTheRangeWithItsAnswersByKindAndLevel) {
  const ProgressFigures f = EightWeeks();
  // 56 days ending on Thursday 12-31: from Friday 11-6, in the weeks of
  // Monday 11-2 to Monday 12-28.
  ASSERT_EQ(f.weeks.size(), 9u);
  EXPECT_EQ(f.weeks.front().label, "11-2");
  EXPECT_EQ(f.weeks.back().label, "12-28");
  const ProgressWeek& now = f.weeks.back();
  // The first index is the kind, 0 for words and 1 for sums; the second is the level, here 1 for
  // Easy and 2 for Medium.
  EXPECT_EQ(now.cells[0][1].answers, 3);
  EXPECT_EQ(now.cells[0][1].right, 2);
  EXPECT_EQ(now.cells[1][2].answers, 4);
  EXPECT_EQ(now.cells[1][2].right, 1);
  // The three words of this week took 5000, 2000 and 2000 ms.
  EXPECT_DOUBLE_EQ(now.Kind(0).seconds, 9.0);
  // The fourth week from the end, index 5 of 9, is five weeks after 11-2.
  const ProgressWeek& three = f.weeks[f.weeks.size() - 4];
  EXPECT_EQ(three.label, "12-7");
  EXPECT_EQ(three.cells[0][0].answers, 2);
  EXPECT_EQ(three.Total().answers, 2);
  // Ten weeks ago is outside the range.
  int64_t all = 0;
  for (const ProgressWeek& w : f.weeks) all += w.Total().answers;
  // Three words and four sums this week plus two words three weeks ago.
  EXPECT_EQ(all, 9);
  ASSERT_FALSE(f.missedSums.empty());
  EXPECT_EQ(f.missedSums.front().puzzle, "7 * 8 =");
  EXPECT_EQ(f.missedSums.front().misses, 2);
  EXPECT_EQ(f.missedSums.front().lastWrong, "54");
}

TEST(ProgressFiguresTest, SharesAreRoundedAndNeverPastAHundred) {
  struct Case {
    int64_t answers, right;
    int share;
  } cases[] = {{0, 0, 0}, {3, 2, 67}, {3, 1, 33}, {8, 1, 13}, {2, 5, 100}, {1, -1, 0}};
  // 2 of 3 is 66.7 and rounds to 67; 1 of 8 is 12.5 and rounds up to 13. No answers give 0 instead
  // of a division by zero, and counts out of range are held to 0 and 100.
  for (const Case& c : cases) {
    ProgressCell cell;
    cell.answers = c.answers;
    cell.right = c.right;
    EXPECT_EQ(SharePercent(cell), c.share) << c.answers << " " << c.right;
  }
}

TEST(ProgressReportTest, OnePageWithTheChartTheTableAndTheMostMissed) {
  MemoryPrinter printer;
  // The bounds below use these two numbers as the width and height of a character: 92 columns of
  // 20 and 48 lines of 40.
  printer.Accept(20, 40);
  PrintProgressReport(EightWeeks(), printer, kDate);
  EXPECT_EQ(printer.misuses(), 0);
  int frames = 0, bars = 0;
  for (const auto& call : printer.calls()) {
    if (call.kind == MemoryPrinter::Kind::NewFrame) ++frames;
    if (call.kind == MemoryPrinter::Kind::Dialog) {
      EXPECT_EQ(call.flags, kProgressReportDialogFlags);
    }
    // Rectangles no more than 3 units high are left out of the count.
    if (call.kind == MemoryPrinter::Kind::Rectangle && call.bottom - call.y > 3) ++bars;
    // Everything within the room the printer's font is chosen for.
    if (call.kind == MemoryPrinter::Kind::TextOut) {
      EXPECT_GE(call.x, 0);
      EXPECT_LE(call.x + 20 * static_cast<int>(call.text.size()), 92 * 20) << call.text;
      EXPECT_LE(call.y, 200 + 48 * 40) << call.text;
    }
  }
  EXPECT_EQ(frames, 1);
  // The axis, and a bar for each kind in each of the two weeks with answers.
  EXPECT_GE(bars, 1 + 3);
  const std::vector<std::string> texts = Texts(printer);
  ASSERT_FALSE(texts.empty());
  EXPECT_NE(texts.front().find("Mixora Progress"), std::string::npos);
  EXPECT_NE(texts.front().find("Answers:    9"), std::string::npos) << texts.front();
  EXPECT_NE(texts.front().find("12-31-2026"), std::string::npos);
  // The table's rows as the chart's bars: this week's Easy words and
  // Medium sums, and the words' seconds per answer (9 s over 3).
  EXPECT_TRUE(AnyContains(texts, "Words Easy")) ;
  // Two of three words right give 67%, one of four sums 25%.
  EXPECT_TRUE(AnyContains(texts, "3 67%"));
  EXPECT_TRUE(AnyContains(texts, "4 25%"));
  EXPECT_TRUE(AnyContains(texts, "3.0 s"));
  EXPECT_TRUE(AnyContains(texts, "67%"));
  // The most missed, with the last wrong answer; the division sign in code
  // page 1252.
  EXPECT_TRUE(AnyContains(texts, "7 * 8 =")) ;
  EXPECT_TRUE(AnyContains(texts, "54"));
  EXPECT_TRUE(AnyContains(texts, "56 \xF7 8 ="));
  EXPECT_TRUE(AnyContains(texts, "house"));
  EXPECT_TRUE(AnyContains(texts, "hoose"));
}

TEST(ProgressReportTest, OneKindLeavesTheOtherOut) {
  MemoryPrinter printer;
  printer.Accept(20, 40);
  PrintProgressReport(EightWeeks(true, false), printer, kDate);
  const std::vector<std::string> texts = Texts(printer);
  EXPECT_TRUE(AnyContains(texts, "house"));
  // Not even the row label of the other kind may appear.
  EXPECT_FALSE(AnyContains(texts, "Sums"));
  EXPECT_FALSE(AnyContains(texts, "7 * 8"));
}

TEST(ProgressReportTest, ACancelledDialogDrawsNothing) {
  MemoryPrinter printer;
  printer.Cancel();
  PrintProgressReport(EightWeeks(), printer, kDate);
  // The one call is the dialog itself: no frame is opened and no text drawn after a cancel.
  ASSERT_EQ(printer.calls().size(), 1u);
  EXPECT_EQ(printer.calls()[0].kind, MemoryPrinter::Kind::Dialog);
  mixora::history::PracticeChoice none;
  std::mt19937 random(1);
  PrintPracticeSheet(none, printer, kDate, random);
  // One more dialog and nothing else, even for a choice without any words or sums.
  EXPECT_EQ(printer.calls().size(), 2u);
}

TEST(PracticeSheetTest, MissedWordsScrambledAfreshAndMissedSumsWithTheirNeighbours) {
  const ProgressFigures f = EightWeeks();
  const history::PracticeChoice choice = history::ChoosePractice(f.missedWords, f.missedSums);
  std::set<std::string> sheets;
  // Every check must hold for each seed, as the scrambles depend on it.
  for (unsigned seed = 1; seed <= 5; ++seed) {
    MemoryPrinter printer;
    printer.Accept(20, 40);
    std::mt19937 random(seed);
    PrintPracticeSheet(choice, printer, kDate, random);
    EXPECT_EQ(printer.misuses(), 0);
    const std::vector<std::string> texts = Texts(printer);
    ASSERT_FALSE(texts.empty());
    // The levels the mistakes were made at, in the header.
    EXPECT_NE(texts.front().find("Easy, Medium Practice from Mistakes"), std::string::npos) << texts.front();
    // The header names the levels, so its length varies with the choice and is held to 64
    // characters.
    EXPECT_LE(texts.front().size(), 64u);
    // "house" as a scramble of its letters, never as itself.
    EXPECT_FALSE(AnyContains(texts, "house"));
    // A text counts as the scramble if its sorted letters equal those of "house"; the check above
    // has already ruled out the word itself.
    std::string scramble;
    for (const std::string& t : texts) {
      std::string a = t, b = "house";
      std::sort(a.begin(), a.end());
      std::sort(b.begin(), b.end());
      if (a == b) scramble = t;
    }
    EXPECT_FALSE(scramble.empty()) << "no scramble of house";
    sheets.insert(scramble);
    // 7 * 8 as a column sum, with 7 * 7 and 8 * 8: first lines "7" and "8",
    // second lines "* 8" and "* 7".
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "* 8"), 2) << "7 * 8 and 8 * 8";
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "* 7"), 1) << "7 * 7";
    EXPECT_TRUE(AnyContains(texts, "\xF7 8"));
  }
  // Afresh: not the same scramble every time.
  EXPECT_GT(sheets.size(), 1u);
}

TEST(PracticeSheetTest, ScramblesNeverGiveTheWordBack) {
  std::mt19937 random(7);
  // Repeated letters make it likely that a plain shuffle gives the word back: 2 of the 6 orders of
  // "aab" spell "aab". Hence the 50 tries for each word.
  for (const std::string word : {"ab", "aab", "eye", "noon", "letter", "zz", "", "a"}) {
    for (int i = 0; i < 50; ++i) {
      const std::string s = ScrambleWord(word, random);
      // Such words have no other order of their letters, so the result is empty, and one try
      // settles it.
      if (word.size() < 2 || std::all_of(word.begin(), word.end(), [&](char c) { return c == word[0]; })) {
        EXPECT_EQ(s, "") << word;
        break;
      }
      EXPECT_NE(s, word);
      std::string a = s, b = word;
      std::sort(a.begin(), a.end());
      std::sort(b.begin(), b.end());
      EXPECT_EQ(a, b);
    }
  }
}

TEST(PracticeSheetTest, TextsAreCodePage1252) {
  EXPECT_EQ(ToCodePage1252("56 \xC3\xB7 8 ="), "56 \xF7 8 =");
  EXPECT_EQ(ToCodePage1252("caf\xC3\xA9"), "caf\xE9");
  // A whole character that cannot be written gives one '?', however many bytes it takes; in the
  // line for FF 80 each stray byte gives its own.
  EXPECT_EQ(ToCodePage1252("\xE2\x82\xAC"), "?");  // not in the Latin-1 part
  EXPECT_EQ(ToCodePage1252("a\xC3"), "a?");         // cut short
  EXPECT_EQ(ToCodePage1252("\xFF\x80"), "??");
  // A line break becomes a blank, so a text stays on one line.
  EXPECT_EQ(ToCodePage1252("a\nb"), "a b");
}

}  // namespace
}  // namespace mixora
