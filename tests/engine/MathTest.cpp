/*
 * Checks how arithmetic exercises are generated and shown, by feeding the random source chosen
 * draws and comparing the resulting texts exactly. A test sets a level and the ticked operations,
 * queues draws, calls NewMathExercise and reads the question, answer, speech and display out of
 * the shared game state. Level and draws must be in place before that call, and so must the
 * previous answer where the repeat rule matters, because generation compares against it. The last
 * tests cover operation presets and control visibility, which need no draws.
 */
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "EngineFixture.h"

namespace mixora::testing {
namespace {

class MathTest : public EngineTest {
 protected:
  void SetUp() override {
    SetMath(true);
    // Distinct pool counts, so that each level is told apart.
    s.beginnerCount = 1;
    s.easyCount = 2;
    s.mediumCount = 3;
    s.difficultCount = 4;
  }
  // Copies the level's number range and its pool count into the state, as choosing that level
  // would leave them. The count matters as much as the range: generation recognises the level by
  // comparing currentCount with the four pool counts, so those must be set and distinct first.
  void AtLevel(Level level) {
    const LevelRow& row = LevelInfo(level);
    s.rangeMin = row.rangeMin;
    s.rangeMax = row.rangeMax;
    s.currentCount = PoolCount(s, row.pool);
  }
  // Sets all four boxes on each call, so no operation stays ticked from an earlier setup.
  void OnlyOps(bool add, bool sub, bool mul, bool div) {
    Tick(Toggle::Add, add);
    Tick(Toggle::Subtract, sub);
    Tick(Toggle::Multiply, mul);
    Tick(Toggle::Divide, div);
  }
  // A draw r with draw(n) = (r * n) / 32767 == v.
  static int16_t DrawFor(int v, int n) {
    // Finds the smallest such r. For n up to 32767 the quotient grows by at most one per step, so
    // each v from 0 to n is reached; v == n needs r = 32767. For example, v = 2 and n = 8 give
    // 8192, as 8192 * 8 = 65536 is the first product to reach 2 * 32767.
    for (int r = 0; r <= 32767; ++r) {
      if (r * n / 32767 == v) return static_cast<int16_t>(r);
    }
    ADD_FAILURE() << "no draw gives " << v << " of " << n;
    return 0;
  }
};

TEST_F(MathTest, ThePickSplitsTheDrawsEvenlyAmongCandidates) {
  AtLevel(Level::Difficult);
  OnlyOps(true, true, true, true);
  struct Case {
    int16_t r;
    char op;
  };
  // The pairs straddle the borders between quarters: 8191 * 4 / 32767 is 0 and 8192 * 4 / 32767 is
  // 1. The top draw 32767 would give 4, one past the last index, and must still select division.
  const Case cases[] = {{0, '+'},     {8191, '+'},  {8192, '-'},  {16383, '-'},
                        {16384, '*'}, {24575, '*'}, {24576, kOpDivide}, {32767, kOpDivide}};
  for (Case c : cases) {
    // Five draws cover any operation: the pick, two for the addition and subtraction operands, and
    // two more for multiplication and division.
    game.random.Force({c.r, 0, 0, 0, 0});
    NewMathExercise(game);
    EXPECT_EQ(s.currentOp, c.op) << c.r;
  }
  // One candidate is taken whatever the draw, and the draw is still made.
  OnlyOps(false, false, true, false);
  game.random.Force({32767, 0, 0, 0, 0});
  NewMathExercise(game);
  EXPECT_EQ(s.currentOp, '*');
  EXPECT_EQ(game.random.ForcedLeft(), 0);
}

TEST_F(MathTest, EasySubtractionWorkedExample) {
  AtLevel(Level::Easy);
  OnlyOps(false, true, false, false);
  // a = 10 + draw(78) = 57, b = 1 + draw(8) = 3.
  game.random.Force({0, DrawFor(47, 78), DrawFor(2, 8)});
  NewMathExercise(game);
  EXPECT_EQ(s.currentOp, '-');
  // The subtraction is built backwards from its answer: the first number is a + b = 60, so the
  // result is a and can't be negative.
  EXPECT_STREQ(s.questionText, "60 - 3 =");
  EXPECT_STREQ(s.answerText, "57");
  EXPECT_STREQ(s.speechText, "6 0 minus  3 ");
  EXPECT_STREQ(s.displayText, "    60\r\n-    3\r\n--------");
  EXPECT_TRUE(views.shown(Control::MathView));
  EXPECT_FALSE(views.shown(Control::WordView));
  EXPECT_EQ(views.text(Control::MathView), s.displayText);
  // The excluded operation is back to blank after an exercise, so an exclusion lasts for one
  // exercise only.
  EXPECT_EQ(s.avoidOp, ' ');
}

TEST_F(MathTest, OperandsFollowTheLevelRules) {
  struct Case {
    Level level;
    char op;
    std::vector<int16_t> draws;
    const char* question;
    const char* answer;
  };
  // Addition and subtraction use three draws: pick, a, b. Multiplication and division use five and
  // take their operands from the last two. In the Difficult subtraction, a = 10 + 9979 = 9989,
  // which leaves draw(2) = 2 for b = 12, and the question starts with 9989 + 12 = 10001.
  const std::vector<Case> cases = {
      // Beginner addition of 0 and 0.
      {Level::Beginner, '+', {0, 0, 0}, "0 + 0 =", "0"},
      // Beginner: a = draw(9) = 9 only for 32767; b = draw(11 - a).
      {Level::Beginner, '+', {0, 32767, 32767}, "9 + 2 =", "11"},
      // Difficult: a = 10 + draw(9979); b = 10 + draw(10000 - 10 - a + 1).
      {Level::Difficult, '-', {0, 32767, 32767}, "10001 - 12 =", "9989"},
      // Medium: a = 100 + draw(999 - 200 - 1), b = 10 + draw(89).
      {Level::Medium, '+', {0, 32767, 32767}, "898 + 99 =", "997"},
      // Medium multiplication: x = 10 + draw(89), y = 1 + ((r / 10) * 89) / 32767.
      {Level::Medium, '*', {0, 0, 0, 32767, 32767}, "99 * 9 =", "891"},
      // Easy multiplication: x = isqrt(draw(88)), y = isqrt(draw(98)).
      {Level::Easy, '*', {0, 0, 0, 32767, 32767}, "9 * 9 =", "81"},
      // Beginner division: q = isqrt(draw(9)) + 1, v = isqrt(draw(9)) + 2.
      {Level::Beginner, kOpDivide, {0, 0, 0, 32767, 32767}, "20 \xF7 5 =", "4"},
      // Difficult division: 100 and 101 give the widest dividend.
      {Level::Difficult, kOpDivide, {0, 0, 0, 32767, 32767}, "10100 \xF7 101 =", "100"},
      // Medium division: v = ((isqrt + 2) * 10) / 35.
      {Level::Medium, kOpDivide, {0, 0, 0, 32767, 32767}, "288 \xF7 9 =", "32"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.question);
    AtLevel(c.level);
    OnlyOps(c.op == '+', c.op == '-', c.op == '*', c.op == kOpDivide);
    // Text that isn't a number counts as a previous answer of 0, so no case is compared with the
    // result of the one before it.
    std::snprintf(s.answerText, sizeof s.answerText, "word");
    game.random.Force(c.draws.data(), c.draws.size());
    NewMathExercise(game);
    EXPECT_STREQ(s.questionText, c.question);
    EXPECT_STREQ(s.answerText, c.answer);
    EXPECT_EQ(game.random.ForcedLeft(), 0);
  }
}

TEST_F(MathTest, TheWidestTextsFitTheirFields) {
  AtLevel(Level::Difficult);
  OnlyOps(false, false, false, true);
  game.random.Force({0, 0, 0, 32767, 32767});
  NewMathExercise(game);
  EXPECT_STREQ(s.speechText, "1 0 1 0 0 divided by  1 0 1 ");
  // Each digit is followed by a blank: 10 characters for the dividend, 12 for the phrase with its
  // two blanks, 6 for the divisor.
  EXPECT_EQ(std::string(s.speechText).size(), 28u);
  EXPECT_STREQ(s.displayText, "  10100\r\n\xF7  101\r\n--------");
}

TEST_F(MathTest, MultiplicationRepeatRuleHalvesTheSecondFactor) {
  AtLevel(Level::Easy);
  OnlyOps(false, false, true, false);
  struct Case {
    const char* previous;
    // Factors lie in 0 to 9, as isqrt(88) and isqrt(98) are both 9. Passing their squares to
    // DrawFor makes the roots exact.
    int x, y;
    const char* question;
    const char* answer;
  };
  // When the product equals the previous answer, y is halved with integer division: 3 * 4 repeats
  // 12, so y becomes 2, and a y of 1 becomes 0. The new product isn't required to differ from the
  // old answer, as the 0 * 3 case shows.
  const Case cases[] = {
      {"12", 3, 4, "3 * 2 =", "6"},
      {"3", 3, 1, "3 * 0 =", "0"},
      {"cat", 0, 7, "0 * 3 =", "0"},   // a word reads as 0; the product 0 halves y
      {"cat", 2, 7, "2 * 7 =", "14"},
      {"12", 4, 4, "4 * 4 =", "16"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.question);
    std::snprintf(s.answerText, sizeof s.answerText, "%s", c.previous);
    // x = isqrt(draw(88)), y = isqrt(draw(98)).
    game.random.Force({0, 0, 0, DrawFor(c.x * c.x, 88), DrawFor(c.y * c.y, 98)});
    NewMathExercise(game);
    EXPECT_STREQ(s.questionText, c.question);
    EXPECT_STREQ(s.answerText, c.answer);
  }
}

TEST_F(MathTest, DivisionRepeatRuleHalvesTheDivisor) {
  AtLevel(Level::Beginner);
  OnlyOps(false, false, false, true);
  // q = isqrt(draw(9)) + 1 = 3 (draw 4), v = isqrt(draw(9)) + 2 = 4 (draw 4).
  std::snprintf(s.answerText, sizeof s.answerText, "3");
  game.random.Force({0, 0, 0, DrawFor(4, 9), DrawFor(4, 9)});
  NewMathExercise(game);
  // 12 / 4 would repeat the answer 3. Halving the divisor to 2 rebuilds the dividend as 3 * 2 = 6,
  // so the question changes but the answer doesn't.
  EXPECT_STREQ(s.questionText, "6 \xF7 2 =");
  EXPECT_STREQ(s.answerText, "3");
}

TEST_F(MathTest, MediumDivisorIsNeverZero) {
  AtLevel(Level::Medium);
  OnlyOps(false, false, false, true);
  // isqrt term 0: v = (2 * 10) / 35 = 0, which becomes 1.
  std::snprintf(s.answerText, sizeof s.answerText, "0");
  game.random.Force({0, 0, 0, DrawFor(9, 998), 0});
  NewMathExercise(game);
  EXPECT_STREQ(s.questionText, "4 \xF7 1 =");
  EXPECT_STREQ(s.answerText, "4");
  // A divisor of 1 halved by the repeat rule also stays 1.
  std::snprintf(s.answerText, sizeof s.answerText, "4");
  game.random.Force({0, 0, 0, DrawFor(9, 998), DrawFor(9, 998)});  // v = (5 * 10) / 35 = 1
  NewMathExercise(game);
  EXPECT_STREQ(s.questionText, "4 \xF7 1 =");
  // Over many draws, every Medium exercise is solvable.
  game.random.SetState(4242);
  for (int i = 0; i < 5000; ++i) {
    NewMathExercise(game);
    int dividend = 0, divisor = 0;
    // The result 2 means both numbers were read; it doesn't prove that the closing equals sign
    // matched.
    ASSERT_EQ(std::sscanf(s.questionText, "%d \xF7 %d =", &dividend, &divisor), 2);
    ASSERT_GE(divisor, 1);
    ASSERT_LE(divisor, 9);
    // Multiplying back also catches a remainder, which an integer division would hide.
    ASSERT_EQ(dividend, divisor * std::atoi(s.answerText));
  }
}

TEST_F(MathTest, NoCandidateChangesOnlyTheOperationBytes) {
  AtLevel(Level::Easy);
  OnlyOps(true, false, false, false);
  game.random.Force({0, 0, 0});
  NewMathExercise(game);
  const std::string question = s.questionText, answer = s.answerText;
  // A marker text that any redraw of the view would overwrite.
  views.SetText(Control::MathView, "kept");
  // The only ticked operation is excluded.
  s.avoidOp = '+';
  game.random.SetState(1);
  NewMathExercise(game);
  EXPECT_EQ(s.currentOp, ' ');
  EXPECT_EQ(s.avoidOp, ' ');
  EXPECT_EQ(s.questionText, question);
  EXPECT_EQ(s.answerText, answer);
  EXPECT_EQ(views.text(Control::MathView), "kept");
  EXPECT_EQ(game.random.State(), 1u);  // no draw
}

TEST_F(MathTest, LevelTestsAreCountComparisons) {
  // With all counts equal (no word file), every level takes the Easy/Medium
  // second number and the Medium multiplication.
  s.beginnerCount = s.easyCount = s.mediumCount = s.difficultCount = 0;
  s.currentCount = 0;
  s.rangeMin = 0;
  s.rangeMax = 10;  // Beginner's range
  OnlyOps(false, false, true, false);
  game.random.Force({0, 0, 0, 32767, 32767});
  NewMathExercise(game);
  // 99 comes from 10 + draw(89), far beyond the range of 0 to 10 set above, so the counts and not
  // the range choose the rule.
  EXPECT_STREQ(s.questionText, "99 * 9 =");
}

TEST_F(MathTest, PresetSetsBoxesAndMarksAndNegativeLeavesThem) {
  OnlyOps(false, true, true, true);
  views.CheckMenu(Toggle::Add, false);
  // Arguments run add, subtract, multiply, divide: 1 ticks, 0 clears, a negative value keeps the
  // current setting. The boxes for add, subtract and divide start opposite to the request, so a
  // call that did nothing would fail.
  SetOperationPreset(game, 1, 0, -1, 0);
  EXPECT_EQ(views.GetCheck(Toggle::Add), 1);
  EXPECT_TRUE(views.IsMenuChecked(Toggle::Add));
  EXPECT_EQ(views.GetCheck(Toggle::Subtract), 0);
  EXPECT_FALSE(views.IsMenuChecked(Toggle::Subtract));
  EXPECT_EQ(views.GetCheck(Toggle::Multiply), 1);        // left alone
  EXPECT_TRUE(views.IsMenuChecked(Toggle::Multiply));
  EXPECT_EQ(views.GetCheck(Toggle::Divide), 0);
  EXPECT_FALSE(views.IsMenuChecked(Toggle::Divide));
}

TEST_F(MathTest, ShowMathControlsFollowsTheMathBox) {
  for (bool math : {false, true}) {
    SetMath(math);
    SetQuestion("q", "a");
    ShowMathControls(game);
    for (Toggle t : {Toggle::Add, Toggle::Subtract, Toggle::Multiply, Toggle::Divide}) {
      EXPECT_EQ(views.boxShown(t), math);
      EXPECT_EQ(views.menuEnabled(t), math);
    }
    EXPECT_EQ(views.shown(Control::WordView), !math);
    EXPECT_EQ(views.shown(Control::MathView), math);
    EXPECT_STREQ(s.questionText, "q");  // draws nothing
  }
}

}  // namespace
}  // namespace mixora::testing
