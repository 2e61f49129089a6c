/*
 * Prints exercise sheets through an in-memory printer and compares the result with the expected
 * page, down to single coordinates. The fixture loads the word pools, a test then picks a mode and
 * level and prints one sheet, and the checks read the ordered event log, the recorded drawing
 * calls and the game state left behind. The log shows order and exact text, while the recorded
 * calls give positions to calculate with. Some tests go on to answer the exercise left on screen,
 * which ties the sheet to the running game.
 */
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "PrintFixture.h"

namespace mixora::testing {
namespace {

using Call = MemoryPrinter::Call;
using Kind = MemoryPrinter::Kind;

// The four sizes differ (6, 5, 4 and 3) because the heading is chosen by pool count. With equal
// sizes a sheet could carry another level's name.
const std::vector<std::string> kBeginner = {"cat", "dog", "sun", "bird", "fish", "frog"};
const std::vector<std::string> kEasy = {"apple", "bread", "chair", "house", "tiger"};
const std::vector<std::string> kMedium = {"pencil", "rabbit", "garden", "chicken"};
const std::vector<std::string> kDifficult = {"elephant", "dinosaur", "butterfly"};

class SheetTest : public PrintTest {
 protected:
  SheetTest() {
    SetPool(PoolId::Beginner, kBeginner);
    SetPool(PoolId::Easy, kEasy);
    SetPool(PoolId::Medium, kMedium);
    SetPool(PoolId::Difficult, kDifficult);
  }

  // The calls drawn after the header, up to the end of the page.
  std::vector<Call> Cells() const {
    std::vector<Call> out;
    bool header = false;
    for (const Call& c : printer.calls()) {
      // The record also holds calls such as the new frame, which must not be taken for the header
      // or a cell.
      if (c.kind != Kind::TextOut && c.kind != Kind::Rectangle) continue;
      // Only the first drawn item is skipped, so the record must hold a single sheet; a second
      // sheet's header would come back as a cell.
      if (!header) {
        header = true;
        continue;
      }
      out.push_back(c);
    }
    return out;
  }

  static bool AllDigits(const std::string& t) {
    // The empty check is needed because all_of is true for an empty range.
    return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
  }
};

TEST_F(SheetTest, MathCellsStandRightAlignedInTenRowsOfFiveWithARuleUnderEach) {
  SetMath(true);
  Select(Level::Easy);  // ticks + and -
  Exercises();

  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log[0], "printdialog 0x10014c ok");
  EXPECT_EQ(log[1], "startdoc \"Test-Doc\"");
  EXPECT_EQ(log[2], TextOut(0, 100, "12-21-1998                   Easy Math Exercises"));
  EXPECT_EQ(log[log.size() - 2], "newframe");
  EXPECT_EQ(log.back(), "enddoc");

  const std::vector<Call> cells = Cells();
  ASSERT_EQ(cells.size(), 150u);
  // Each cell takes three calls: first number, sign with second number, rule. Cell 7 is row 1,
  // column 2: calls 21 to 23, right edge 756, texts at 400 and 450, rule from 500 to 502.
  for (int k = 0; k < 50; ++k) {
    SCOPED_TRACE("cell " + std::to_string(k));
    const int r = k / 5;
    const int X = 252 * (k % 5 + 1);  // columns end at 252, 504, 756, 1008, 1260
    const Call& first = cells[3 * k];
    const Call& second = cells[3 * k + 1];
    const Call& rule = cells[3 * k + 2];
    ASSERT_EQ(first.kind, Kind::TextOut);
    ASSERT_EQ(second.kind, Kind::TextOut);
    ASSERT_EQ(rule.kind, Kind::Rectangle);
    EXPECT_TRUE(AllDigits(first.text)) << first.text;
    // Sign, blank and at least one digit; this also guards the indexing below.
    ASSERT_GE(second.text.size(), 3u);
    EXPECT_TRUE(second.text[0] == '+' || second.text[0] == '-') << second.text;
    EXPECT_EQ(second.text[1], ' ');
    EXPECT_TRUE(AllDigits(second.text.substr(2))) << second.text;
    EXPECT_EQ(first.x + 25 * static_cast<int>(first.text.size()), X);
    EXPECT_EQ(first.y, 200 + 200 * r);
    EXPECT_EQ(second.x + 25 * static_cast<int>(second.text.size()), X);
    EXPECT_EQ(second.y, 250 + 200 * r);
    // The rule is as wide as the second text, even where the first number is wider.
    EXPECT_EQ(rule.x, second.x);
    EXPECT_EQ(rule.y, 300 + 200 * r);
    EXPECT_EQ(rule.right, X);
    EXPECT_EQ(rule.bottom, 302 + 200 * r);
  }

  // The last cell printed is the exercise shown, and its answer counts.
  EXPECT_EQ(cells[147].text + " " + cells[148].text + " =", std::string(s.questionText));
  EXPECT_EQ(views.text(Control::MathView), std::string(s.displayText));
  const int16_t right = s.rightCount;
  // Typing the stored answer must score one point, which shows that question and answer still
  // belong together after printing.
  views.SetText(Control::Answer, s.answerText);
  CheckAnswer(game);
  EXPECT_EQ(s.rightCount, right + 1);
}

TEST_F(SheetTest, WithNoOperationTickedEveryCellShowsTheExerciseOnScreen) {
  SetMath(true);
  SetQuestion("12 + 5 =", "17");
  Exercises();
  const std::vector<Call> cells = Cells();
  ASSERT_EQ(cells.size(), 150u);
  // Drops dialog, document start and header in front, and frame and document end behind, so
  // indexes match those of cells.
  const std::vector<std::string> cellLines(log.begin() + 3, log.end() - 2);
  // Column 1, W = 25: 12 at 252 - 50, "+ 5" at 252 - 75, the rule under it.
  EXPECT_EQ(cellLines[0], TextOut(202, 200, "12"));
  EXPECT_EQ(cellLines[1], TextOut(177, 250, "+ 5"));
  EXPECT_EQ(cellLines[2], "rect 177 300 252 302");
  // Row 10, column 5: the last rule ends at 2102.
  EXPECT_EQ(cellLines[147], TextOut(1210, 2000, "12"));
  EXPECT_EQ(cellLines[148], TextOut(1185, 2050, "+ 5"));
  EXPECT_EQ(cellLines[149], "rect 1185 2100 1260 2102");
  for (size_t i = 0; i < cells.size(); i += 3) ASSERT_EQ(cells[i].text, "12");
  EXPECT_STREQ(s.questionText, "12 + 5 =");
}

TEST_F(SheetTest, ADivisionCellPrintsTheDividendThenTheSignWithTheDivisor) {
  SetMath(true);
  // The blank after \xF7 ends the hex escape; a digit directly behind it would be read as part of
  // it.
  SetQuestion("144 \xF7 12 =", "12");
  Exercises();
  ASSERT_GE(log.size(), 6u);
  EXPECT_EQ(log[3], TextOut(177, 200, "144"));
  // The log spells the division byte as an escape, so the TextOut helper for plain text does not
  // fit. Four characters of 25 put the text at 252 - 100 = 152.
  EXPECT_EQ(log[4], "textout 152 250 \"\\xf7 12\"");
  EXPECT_EQ(log[5], "rect 152 300 252 302");
}

TEST_F(SheetTest, WithoutAnExerciseTheCellsStayEmpty) {
  SetMath(true);
  for (const char* question : {"", "olhel"}) {
    SCOPED_TRACE(question);
    // Each round compares the whole log, so the previous sheet's lines must go.
    log.clear();
    SetQuestion(question, "");
    Exercises();
    const std::vector<std::string> expected = {
        "printdialog 0x10014c ok", "startdoc \"Test-Doc\"",
        TextOut(0, 100, "12-21-1998                   Intermediate Math Exercises"), "newframe", "enddoc"};
    EXPECT_EQ(log, expected);
  }
}

TEST_F(SheetTest, WordsStandInTwentyFiveRowsOfTwo) {
  Select(Level::Easy);
  s.rightCount = 3;
  s.skipCount = 2;
  AppendJournal(s, "   olhel hello\r\n");
  Exercises();

  EXPECT_EQ(log[2], TextOut(0, 100, "12-21-1998                   Easy Word Mixora Exercises"));
  const std::vector<Call> cells = Cells();
  ASSERT_EQ(cells.size(), 50u);
  for (int k = 0; k < 50; ++k) {
    SCOPED_TRACE("word " + std::to_string(k));
    const Call& c = cells[k];
    ASSERT_EQ(c.kind, Kind::TextOut);
    EXPECT_EQ(c.x, k % 2 == 0 ? 0 : 1125);  // 25 * 25 * 9 / 5
    EXPECT_EQ(c.y, 200 + 75 * (k / 2));     // down to 2000
    // Words are printed scrambled, so sorted letters are compared: "pplea" and "apple" both give
    // "aelpp".
    std::string letters = c.text;
    std::sort(letters.begin(), letters.end());
    const bool fromPool = std::any_of(kEasy.begin(), kEasy.end(), [&](std::string w) {
      std::sort(w.begin(), w.end());
      return w == letters;
    });
    EXPECT_TRUE(fromPool) << c.text;
  }
  EXPECT_EQ(cells.back().y, 2000);

  EXPECT_EQ(cells.back().text, std::string(s.questionText));
  EXPECT_EQ(views.text(Control::WordView), std::string(s.questionText));
  // Tallies and journal are left alone.
  EXPECT_EQ(s.rightCount, 3);
  EXPECT_EQ(s.skipCount, 2);
  EXPECT_STREQ(s.journalBuffer, "   olhel hello\r\n");

  views.SetText(Control::Answer, s.answerText);
  CheckAnswer(game);
  EXPECT_EQ(s.rightCount, 4);
}

TEST_F(SheetTest, CancelDrawsNothing) {
  Select(Level::Easy);
  // Copied before printing, since a pointer to the buffer would only be compared with itself.
  const std::string question = s.questionText;
  const uint32_t random = game.random.State();
  printer.Cancel();
  Exercises();
  EXPECT_EQ(log, (std::vector<std::string>{"printdialog 0x10014c cancel"}));
  EXPECT_EQ(std::string(s.questionText), question);
  // An unchanged generator state shows that no exercise was drawn before the dialog was cancelled.
  EXPECT_EQ(game.random.State(), random);
}

struct LevelCase {
  const char* name;
  Level selected;
  int16_t counts[4];  // beginner, easy, medium, difficult
  bool math;
  const char* heading;  // after the date and 19 blanks
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LevelCase.
void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.name; }

class SheetHeadingTest : public SheetTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(SheetHeadingTest, NamesTheLevelByItsPoolCount) {
  const LevelCase& c = GetParam();
  SetMath(c.math);
  const PoolId pools[4] = {PoolId::Beginner, PoolId::Easy, PoolId::Medium, PoolId::Difficult};
  const std::vector<std::string>* words[4] = {&kBeginner, &kEasy, &kMedium, &kDifficult};
  for (int i = 0; i < 4; ++i) {
    std::vector<std::string> list;
    // A count above the list's length would repeat words; no case below needs that.
    for (int j = 0; j < c.counts[i]; ++j) list.push_back((*words[i])[j % words[i]->size()]);
    SetPool(pools[i], list);
  }
  Select(c.selected);
  Exercises();
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log[2], TextOut(0, 100, std::string("12-21-1998                   ") + c.heading));
}

// Medium is the fallback: 4 words match none of 6, 5 and 3, giving "Intermediate". Cut to 3 it
// matches Difficult and becomes "Advanced". The names become test name suffixes, so they must be
// unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(
    Levels, SheetHeadingTest,
    ::testing::Values(
        LevelCase{"Beginner", Level::Beginner, {6, 5, 4, 3}, false, "Beginner Word Mixora Exercises"},
        LevelCase{"Easy", Level::Easy, {6, 5, 4, 3}, true, "Easy Math Exercises"},
        LevelCase{"Medium", Level::Medium, {6, 5, 4, 3}, true, "Intermediate Math Exercises"},
        LevelCase{"Difficult", Level::Difficult, {6, 5, 4, 3}, false, "Advanced Word Mixora Exercises"},
        // Equal counts: the first of Beginner, Easy, Difficult that matches.
        LevelCase{"EasyCountedAsBeginner", Level::Easy, {5, 5, 4, 3}, false, "Beginner Word Mixora Exercises"},
        LevelCase{"DifficultCountedAsEasy", Level::Difficult, {6, 3, 4, 3}, true, "Easy Math Exercises"},
        LevelCase{"MediumCountedAsDifficult", Level::Medium, {6, 5, 3, 3}, false, "Advanced Word Mixora Exercises"}),
    [](const ::testing::TestParamInfo<LevelCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mixora::testing
