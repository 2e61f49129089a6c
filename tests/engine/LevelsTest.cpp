/*
 * Checks how a level is selected, recognised again and turned into a puzzle. ApplyLevelCommand
 * looks up the level for a menu command, refuses it if its pool's word count equals currentCount,
 * and otherwise sets the ranges, title and pool and draws a puzzle. The count thus doubles as the
 * mark of the selected level, which is why tests write -1 to it before selecting the same level
 * again. LevelCommandForSaving and LevelCommandForToggleMath go the other way, from count to
 * command, each with its own search order and fallback.
 */
#include <string>

#include "EngineFixture.h"

namespace mixora::testing {
namespace {

class LevelsTest : public EngineTest {
 protected:
  // The pools hold 2, 3, 4 and 5 words. The counts must differ, because a level is recognised by
  // its count alone.
  void SetUp() override {
    SetPool(PoolId::Beginner, {"cat", "dog"});
    SetPool(PoolId::Easy, {"tree", "stone", "bread"});
    SetPool(PoolId::Medium, {"bridge", "garden", "pencil", "monkey"});
    SetPool(PoolId::Difficult, {"elephant", "dinosaur", "umbrella", "computer", "treasure"});
  }
};

// The expected numbers are the well-known start of the Microsoft C runtime's rand sequence for
// seed 1. A change to the generator would change which puzzles a given seed produces.
TEST_F(LevelsTest, TheGeneratorIsTheClassicLinearCongruence) {
  Random r;
  r.SetState(1);
  EXPECT_EQ(r.Next(), 41);
  EXPECT_EQ(r.Next(), 18467);
  EXPECT_EQ(r.Next(), 6334);
  EXPECT_EQ(r.Next(), 26500);
  // Seeding keeps only the low 16 bits of the time.
  r.Seed(914232600);
  // 914232600 is 13950 * 65536 + 5400, so the state becomes 5400.
  EXPECT_EQ(r.State(), 914232600u & 0xFFFFu);
}

TEST_F(LevelsTest, SelectingAWordLevelSetsRangesTitleAndAWord) {
  ASSERT_TRUE(ApplyLevelCommand(game, IDM_DIFFICULT));
  EXPECT_EQ(s.rangeMin, 10);
  EXPECT_EQ(s.rangeMax, 10000);
  EXPECT_EQ(s.currentCount, 5);
  EXPECT_EQ(s.currentPool, PoolId::Difficult);
  EXPECT_EQ(views.title(), "Kid's Mixoras - Difficult Word Mixoras");
  // All five Difficult words have 8 letters, so the length shows that the word came from this
  // pool, whichever one was drawn.
  EXPECT_EQ(std::string(s.answerText).size(), 8u);
  EXPECT_TRUE(views.answerFocused());
  EXPECT_EQ(views.promptRequests(), 0);  // a level from the menu shows its puzzle unspoken
}

TEST_F(LevelsTest, EveryLevelCommandSelectsItsRow) {
  struct Case {
    uint16_t command;
    int16_t count, rangeMin, rangeMax;
    const char* wordTitle;
    const char* mathTitle;
  };
  const Case cases[] = {
      {136, 2, 0, 10, "Kid's Mixoras - Beginner Word Mixoras", "Kid's Mixoras - Beginner Math Exercises"},
      {111, 3, 10, 99, "Kid's Mixoras - Easy Word Mixoras", "Kid's Mixoras - Easy Math Exercises"},
      {112, 4, 100, 999, "Kid's Mixoras - Medium Word Mixoras", "Kid's Mixoras - Medium Math Exercises"},
      {110, 5, 10, 10000, "Kid's Mixoras - Difficult Word Mixoras", "Kid's Mixoras - Difficult Math Exercises"},
  };
  for (const Case& c : cases) {
    for (bool math : {false, true}) {
      SetMath(math);
      // No pool has -1 words, so the command is accepted. Without this the math pass would be
      // refused, as the word pass has just selected the same level.
      s.currentCount = -1;
      ASSERT_TRUE(ApplyLevelCommand(game, c.command));
      EXPECT_EQ(s.currentCount, c.count);
      EXPECT_EQ(s.rangeMin, c.rangeMin);
      EXPECT_EQ(s.rangeMax, c.rangeMax);
      EXPECT_EQ(views.title(), math ? c.mathTitle : c.wordTitle);
    }
  }
  // 113 belongs to none of the four levels, so nothing is selected.
  EXPECT_FALSE(ApplyLevelCommand(game, 113));
}

TEST_F(LevelsTest, ChoosingTheSelectedLevelDoesNothing) {
  ASSERT_TRUE(ApplyLevelCommand(game, IDM_EASY));
  const std::string answer = s.answerText, question = s.questionText;
  views.SetTitle("unchanged");
  // An unchanged generator state shows that no puzzle was drawn, which comparing the texts alone
  // could miss if the same one came up again.
  const uint32_t state = game.random.State();
  EXPECT_FALSE(ApplyLevelCommand(game, IDM_EASY));
  EXPECT_EQ(s.answerText, answer);
  EXPECT_EQ(s.questionText, question);
  EXPECT_EQ(views.title(), "unchanged");
  EXPECT_EQ(game.random.State(), state);
}

TEST_F(LevelsTest, EqualCountsCannotBeToldApart) {
  SetPool(PoolId::Beginner, {"cat", "dog", "sun"});  // as many as Easy
  ASSERT_TRUE(ApplyLevelCommand(game, IDM_EASY));
  // Easy has set currentCount to 3, and Beginner now has 3 words too, so it passes for the level
  // already selected and is refused.
  EXPECT_FALSE(ApplyLevelCommand(game, IDM_BEGINNER));
  EXPECT_EQ(s.currentPool, PoolId::Easy);
  // Saving tests Medium, Difficult, Beginner: Beginner is stored.
  EXPECT_EQ(LevelCommandForSaving(s), IDM_BEGINNER);
  // Toggle Math tests Beginner first as well.
  EXPECT_EQ(LevelCommandForToggleMath(s), IDM_BEGINNER);
}

// Counts of 2 to 5 match one pool each. With -1 or 9 none matches, and the two lookups part ways:
// Toggle Math falls back to Medium, saving to Easy.
TEST_F(LevelsTest, RecognitionOrdersAndFallbacks) {
  struct Case {
    int16_t currentCount;
    uint16_t toggleMath;
    uint16_t saving;
  };
  const Case cases[] = {
      {2, IDM_BEGINNER, IDM_BEGINNER}, {3, IDM_EASY, IDM_EASY},  {4, IDM_MEDIUM, IDM_MEDIUM},
      {5, IDM_DIFFICULT, IDM_DIFFICULT}, {-1, IDM_MEDIUM, IDM_EASY}, {9, IDM_MEDIUM, IDM_EASY},
  };
  for (const Case& c : cases) {
    s.currentCount = c.currentCount;
    EXPECT_EQ(LevelCommandForToggleMath(s), c.toggleMath) << c.currentCount;
    EXPECT_EQ(LevelCommandForSaving(s), c.saving) << c.currentCount;
  }
}

TEST_F(LevelsTest, WithoutAWordFileNoLevelCanBeSelected) {
  GameState fresh;
  // s refers to game.state, so this resets the running game in place. currentCount and the pool
  // counts are then equal, and all four commands are refused.
  s = fresh;  // all pools empty, as with the word file missing
  for (uint16_t command : {IDM_BEGINNER, IDM_EASY, IDM_MEDIUM, IDM_DIFFICULT}) {
    EXPECT_FALSE(ApplyLevelCommand(game, command));
  }
  EXPECT_EQ(s.currentPool, PoolId::None);
  EXPECT_EQ(views.title(), "Kid's Word Mixora");
  EXPECT_EQ(views.text(Control::WordView), "mixora word");  // the view lower-cases
  // With equal counts the first level tested wins, and saving tests Medium first.
  EXPECT_EQ(LevelCommandForSaving(s), IDM_MEDIUM);
  // Toggle Math recognises Beginner and forces its re-selection.
  EXPECT_EQ(LevelCommandForToggleMath(s), IDM_BEGINNER);
  SetMath(true);
  // Beginner's count is 0, the same as currentCount, so only a forced mismatch lets the command
  // through. Math needs no words, which is why an exercise appears all the same.
  s.currentCount = -1;
  ASSERT_TRUE(ApplyLevelCommand(game, IDM_BEGINNER));
  EXPECT_EQ(s.currentCount, 0);
  EXPECT_NE(s.questionText[0], '\0');  // a Beginner math exercise
  EXPECT_EQ(views.title(), "Kid's Mixoras - Beginner Math Exercises");
  // And back to words: the empty puzzle, still at Beginner.
  SetMath(false);
  s.currentCount = -1;
  ASSERT_TRUE(ApplyLevelCommand(game, IDM_BEGINNER));
  EXPECT_STREQ(s.questionText, "");
  EXPECT_EQ(views.text(Control::WordView), "");
}

TEST_F(LevelsTest, MathModeAppliesThePresetWordModeKeepsTheTicks) {
  SetMath(true);
  s.currentCount = -1;
  ASSERT_TRUE(ApplyLevelCommand(game, IDM_DIFFICULT));
  for (Toggle t : {Toggle::Add, Toggle::Subtract, Toggle::Multiply, Toggle::Divide}) {
    EXPECT_EQ(views.GetCheck(t), 1);
    EXPECT_TRUE(views.IsMenuChecked(t));
  }
  SetMath(false);
  // No reset is needed here: currentCount is 5 from Difficult and Beginner has 2 words. The ticks
  // checked next are still those of Difficult.
  ASSERT_TRUE(ApplyLevelCommand(game, IDM_BEGINNER));
  for (Toggle t : {Toggle::Add, Toggle::Subtract, Toggle::Multiply, Toggle::Divide}) {
    EXPECT_EQ(views.GetCheck(t), 1);
  }
  // Math on again: Beginner's preset, + only.
  SetMath(true);
  s.currentCount = -1;
  ASSERT_TRUE(ApplyLevelCommand(game, IDM_BEGINNER));
  EXPECT_EQ(views.GetCheck(Toggle::Add), 1);
  EXPECT_EQ(views.GetCheck(Toggle::Subtract), 0);
  EXPECT_EQ(views.GetCheck(Toggle::Multiply), 0);
  EXPECT_EQ(views.GetCheck(Toggle::Divide), 0);
  // With + as the single ticked operation, the exercise drawn can use no other.
  EXPECT_EQ(s.currentOp, '+');
}

// The mode is read at each draw, so ticking the math box changes the next puzzle without a new
// level selection. Add is ticked by hand because Easy was selected in word mode, which applies no
// preset.
TEST_F(LevelsTest, NewPuzzleDrawsTheKindTheMathBoxNames) {
  ASSERT_TRUE(ApplyLevelCommand(game, IDM_EASY));
  NewPuzzle(game);
  EXPECT_EQ(std::string(s.questionText).find('='), std::string::npos);
  SetMath(true);
  Tick(Toggle::Add, true);
  NewPuzzle(game);
  EXPECT_NE(std::string(s.questionText).find(" + "), std::string::npos);
}

}  // namespace
}  // namespace mixora::testing
