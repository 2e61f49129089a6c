#include <algorithm>
#include <string>

#include "EngineFixture.h"

namespace mixora::testing {
namespace {

class WordPuzzleTest : public EngineTest {
 protected:
  void SetUp() override { s.currentPool = PoolId::Easy; }

  // A draw r for which the position (L - 1) * r / 32767 is b.
  static int16_t DrawFor(int b, int length) {
    for (int r = 0; r <= 32767; ++r) {
      if ((length - 1) * r / 32767 == b) return static_cast<int16_t>(r);
    }
    ADD_FAILURE() << "no draw gives " << b;
    return 0;
  }

  // Pool of `count` words, each four letters, made from the word index.
  void FillEasy(int count) {
    std::vector<std::string> words;
    for (int i = 0; i < count; ++i) {
      words.push_back(std::string{char('a' + i % 26), char('a' + (i / 26) % 26), 'x', 'y'});
    }
    SetPool(PoolId::Easy, words);
    s.currentCount = static_cast<int16_t>(count);
  }
};

TEST_F(WordPuzzleTest, APoolOfOneWordAlwaysYieldsIt) {
  SetPool(PoolId::Easy, {"stone"});
  s.currentCount = 1;
  game.random.SetState(7);
  for (int i = 0; i < 50; ++i) {
    NewWordPuzzle(game);
    ASSERT_STREQ(s.answerText, "stone");
    std::string q = s.questionText;
    std::sort(q.begin(), q.end());
    ASSERT_EQ(q, "enost");
    ASSERT_STRNE(s.questionText, "stone");
  }
}

TEST_F(WordPuzzleTest, FillsEveryTextAndShowsTheWordView) {
  SetPool(PoolId::Easy, {"cat"});
  s.currentCount = 1;
  views.Show(Control::MathView, true);
  // Position draw, then one draw per letter: pick the last of 3 (t), then the
  // first of 2 (c), then a.
  game.random.Force({0, 32767, 0, 0});
  NewWordPuzzle(game);
  EXPECT_STREQ(s.answerText, "cat");
  EXPECT_STREQ(s.questionText, "tca");
  EXPECT_STREQ(s.speechText, " t c a");
  EXPECT_STREQ(s.displayText, "tca");
  EXPECT_TRUE(views.shown(Control::WordView));
  EXPECT_FALSE(views.shown(Control::MathView));
  EXPECT_EQ(views.text(Control::WordView), "tca");
  EXPECT_EQ(game.random.ForcedLeft(), 0);
}

TEST_F(WordPuzzleTest, AScrambleEqualToTheWordSwapsItsEnds) {
  struct Case {
    const char* word;
    const char* shown;
  };
  for (Case c : {Case{"tea", "aet"}, Case{"noon", "noon"}, Case{"a", "a"}}) {
    SetPool(PoolId::Easy, {c.word});
    s.currentCount = 1;
    // Draws of 0 always take the first letter left: the scramble is the word.
    game.random.Force({0, 0, 0, 0, 0});
    NewWordPuzzle(game);
    EXPECT_STREQ(s.answerText, c.word);
    EXPECT_STREQ(s.questionText, c.shown);
  }
}

TEST_F(WordPuzzleTest, PositionSelectsTheWordThatCoversIt) {
  SetPool(PoolId::Easy, {"ant", "bee", "cow"});  // " ant bee cow", L = 12
  s.currentCount = 3;
  struct Case {
    int16_t r;
    const char* word;
  };
  // r = 0: position 0, a blank: the word after it. Position 4 is the blank
  // before bee; 5 is inside bee; 32767 gives L - 1, the last letter.
  for (Case c : {Case{0, "ant"}, Case{DrawFor(4, 12), "bee"}, Case{DrawFor(5, 12), "bee"},
                 Case{DrawFor(3, 12), "ant"}, Case{32767, "cow"}}) {
    s.lastPickPos = 0;
    game.random.Force({c.r, 0, 0, 0});
    NewWordPuzzle(game);
    EXPECT_STREQ(s.answerText, c.word) << c.r;
  }
}

TEST_F(WordPuzzleTest, AntiRepeatMovesPositionsNearThePreviousOne) {
  FillEasy(600);  // L = 3000, more than 50 words
  const int L = 3000;
  struct Case {
    int16_t last;
    int b;
    int16_t adjusted;
  };
  const Case cases[] = {
      {120, 130, 65},    // above 100 and within 25: halved
      {120, 144, 72},    // 24 away: halved
      {120, 145, 145},   // 25 away: kept
      {0, 10, 60},       // first draw after start-up: 2 * 10 + 40
      {0, 24, 88},
      {0, 25, 25},
      {90, 100, 240},    // at most 100, within 25, more than 50 words
  };
  for (const Case& c : cases) {
    s.lastPickPos = c.last;
    game.random.Force({DrawFor(c.b, L), 0, 0, 0, 0});
    NewWordPuzzle(game);
    EXPECT_EQ(s.lastPickPos, c.adjusted) << c.last << " " << c.b;
  }
}

TEST_F(WordPuzzleTest, SmallPoolsKeepLowPositionsSoAWordCanRepeat) {
  SetPool(PoolId::Easy, {"ant", "bee", "cow"});
  s.currentCount = 3;  // at most 50 words: positions of 100 or less stay
  s.lastPickPos = 5;
  game.random.Force({DrawFor(5, 12), 0, 0, 0});
  NewWordPuzzle(game);
  EXPECT_EQ(s.lastPickPos, 5);
  EXPECT_STREQ(s.answerText, "bee");
}

TEST_F(WordPuzzleTest, APositionPastTheTextReachesTheLastWord) {
  // 60 words counted, but a short text: 2 * 0 + 40 lies past its end.
  SetPool(PoolId::Easy, {"ant", "bee", "cow"});
  s.currentCount = 60;
  s.lastPickPos = 0;
  game.random.Force({0, 0, 0, 0});
  NewWordPuzzle(game);
  EXPECT_EQ(s.lastPickPos, 40);
  EXPECT_STREQ(s.answerText, "cow");
}

TEST_F(WordPuzzleTest, LongWordsAreCutTo19Letters) {
  const std::string word = "abcdefghijklmnopqrstuv";  // 22 letters
  SetPool(PoolId::Difficult, {word});
  s.currentPool = PoolId::Difficult;
  s.currentCount = 1;
  game.random.SetState(99);
  NewWordPuzzle(game);
  EXPECT_STREQ(s.answerText, word.substr(0, 19).c_str());
  std::string q = s.questionText;
  std::sort(q.begin(), q.end());
  EXPECT_EQ(q, word.substr(0, 19));
  // The whole scramble is spoken: a blank before each of the 19 letters.
  ASSERT_EQ(std::string(s.speechText).size(), 38u);
  for (int k = 0; k < 19; ++k) {
    EXPECT_EQ(s.speechText[2 * k], ' ');
    EXPECT_EQ(s.speechText[2 * k + 1], s.questionText[k]);
  }
}

TEST_F(WordPuzzleTest, ScrambleKeepsEveryLetterAsOftenAsTheWord) {
  SetPool(PoolId::Medium, {"balloon", "bubbles", "coffee", "letters"});
  s.currentPool = PoolId::Medium;
  s.currentCount = 4;
  game.random.SetState(12345);
  for (int i = 0; i < 200; ++i) {
    NewWordPuzzle(game);
    std::string a = s.answerText, q = s.questionText;
    ASSERT_STREQ(s.displayText, s.questionText);
    std::sort(a.begin(), a.end());
    std::sort(q.begin(), q.end());
    ASSERT_EQ(a, q);
  }
}

TEST_F(WordPuzzleTest, EmptyPoolGivesTheEmptyPuzzleWithoutADraw) {
  for (PoolId pool : {PoolId::Difficult, PoolId::None}) {
    SetQuestion("olleh", "hello");
    s.currentPool = pool;
    s.lastPickPos = 77;
    views.Show(Control::WordView, false);
    game.random.SetState(5);
    NewWordPuzzle(game);
    EXPECT_STREQ(s.answerText, "");
    EXPECT_STREQ(s.questionText, "");
    EXPECT_STREQ(s.speechText, "");
    EXPECT_STREQ(s.displayText, "");
    EXPECT_EQ(s.lastPickPos, 77);
    EXPECT_EQ(game.random.State(), 5u);
    EXPECT_TRUE(views.shown(Control::WordView));
    EXPECT_FALSE(views.shown(Control::MathView));
    EXPECT_EQ(views.text(Control::WordView), "");
  }
}

}  // namespace
}  // namespace mixora::testing
