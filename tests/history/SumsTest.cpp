/*
 * Checks how a sum's text is parsed and written, which similar sums are offered beside it, and how
 * missed answers become a practice list. The tables hold the game's own text form, and ParseSum is
 * the gate: what Neighbours proposes must pass it again. The last test runs the whole path, from
 * answers added to a summary, through its most missed puzzles, to the sums chosen with their
 * levels.
 */
#include <gtest/gtest.h>

#include "Answers.h"
#include "history/Practice.h"
#include "history/Sums.h"

namespace mixora::history {
namespace {

// Joins the sums with bars, so one comparison covers their number, order and text.
std::string Texts(const std::vector<Sum>& sums) {
  std::string out;
  for (const Sum& s : sums) out += (out.empty() ? "" : " | ") + s.Text();
  return out;
}

TEST(SumsTest, ReadsBackTheGamesTextsAndNothingElse) {
  struct Case {
    const char* text;
    bool sum;
    int first = 0;
    char operation = 0;
    int second = 0;
  };
  // The numbers stay at their defaults in refused cases, where they are never compared.
  const Case cases[] = {
      {"7 * 8 =", true, 7, kOpMultiply, 8},
      {"56 \xC3\xB7 8 =", true, 56, kOpDivide, 8},
      {"105 - 12 =", true, 105, kOpSubtract, 12},
      {"0 + 0 =", true, 0, kOpAdd, 0},
      {"7 * 8", false},             // no sign of equality
      {"7 x 8 =", false},           // not an operation of the game
      {"7  * 8 =", false},
      {"-7 * 8 =", false},
      {"3 - 5 =", false},           // the game never sets a negative answer
      {"7 \xC3\xB7 0 =", false},
      {"7 \xC3\xB7 2 =", false},    // nor a quotient that is not whole
      {"99999999999 + 1 =", false},
      {"hello", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<Sum> s = ParseSum(c.text);
    ASSERT_EQ(s.has_value(), c.sum);
    // There is no value to look into after a refusal.
    if (!c.sum) continue;
    EXPECT_EQ(*s, (Sum{c.first, c.operation, c.second}));
    // The text must come back byte for byte, since it also identifies the puzzle in the history.
    EXPECT_EQ(s->Text(), c.text);
  }
}

TEST(SumsTest, NeighboursStepTowardTheSquareAndStaySumsTheGameSets) {
  // Where a step down would leave the game's range, a second step up replaces it: 8 - 8 gives 9 -
  // 8 and 10 - 8, as 7 - 8 would be negative.
  const struct {
    const char* sum;
    const char* neighbours;
  } cases[] = {
      {"7 * 8 =", "7 * 7 = | 8 * 8 ="},
      {"8 * 7 =", "7 * 7 = | 8 * 8 ="},
      {"6 * 6 =", "5 * 6 = | 6 * 7 ="},
      {"0 * 0 =", "0 * 1 = | 1 * 1 ="},
      {"0 * 5 =", "0 * 4 = | 1 * 5 ="},
      {"3 + 9 =", "3 + 8 = | 4 + 9 ="},
      {"15 - 8 =", "14 - 8 = | 16 - 8 ="},
      {"8 - 8 =", "9 - 8 = | 10 - 8 ="},
      {"56 \xC3\xB7 8 =", "48 \xC3\xB7 8 = | 64 \xC3\xB7 8 ="},
      {"8 \xC3\xB7 8 =", "16 \xC3\xB7 8 = | 24 \xC3\xB7 8 ="},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sum);
    const std::vector<Sum> n = Neighbours(*ParseSum(c.sum));
    EXPECT_EQ(Texts(n), c.neighbours);
    for (const Sum& s : n) EXPECT_TRUE(ParseSum(s.Text()).has_value()) << s.Text();
  }
}

TEST(SumsTest, PracticeTakesEachMissedSumWithItsNeighboursOnceAtTheLevelMissed) {
  using testing::Noon;
  ProgressSummary summary;
  const int64_t t = Noon(2026, 12, 1);
  summary.Add(testing::SumAnswer(t, "7 * 8 =", "56", Outcome::Wrong, "54", 2));
  summary.Add(testing::SumAnswer(t, "7 * 8 =", "56", Outcome::Wrong, "58", 2));
  summary.Add(testing::SumAnswer(t + 1, "7 * 7 =", "49", Outcome::Skipped, "", 1));
  // Missed once like 7 * 7 but a second later, and expected before it in the list.
  summary.Add(testing::SumAnswer(t + 2, "8 * 9 =", "72", Outcome::Wrong, "81", 3));
  summary.Add(testing::Word(t, "tiger", Outcome::Wrong, "tigre", 0));
  summary.Add(testing::Word(t, "apple", Outcome::Right));

  const PracticeChoice choice = ChoosePractice(summary.MostMissed(Kind::Word), summary.MostMissed(Kind::Sum));
  ASSERT_EQ(choice.words.size(), 1u);
  EXPECT_EQ(choice.words[0].word, "tiger");
  EXPECT_EQ(choice.words[0].level, 0);

  std::string sums;
  for (const PracticeSum& p : choice.sums) {
    // Marks with (n) a sum that was added as a neighbour and not missed itself; it takes the level
    // of the sum that brought it.
    sums += p.sum.Text() + (p.missed ? "" : " (n)") + " @" + std::to_string(p.level) + "; ";
  }
  // 7 * 7 is missed itself: it keeps its own place and level; 8 * 8 comes
  // once, after the first sum that brings it.
  EXPECT_EQ(sums, "7 * 8 = @2; 8 * 8 = (n) @2; 8 * 9 = @3; 9 * 9 = (n) @3; 7 * 7 = @1; 6 * 7 = (n) @1; ");
}

}  // namespace
}  // namespace mixora::history
