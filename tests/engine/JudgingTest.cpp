/*
 * Checks how a submitted entry is judged and how a skip is handled, reading the outcome back from
 * the counters, score, journal buffer, history panes, status line and stars. SetUp leaves a live
 * puzzle, which most tests replace through SetQuestion so that question and answer are known.
 * Answer then fills the entry box and runs CheckAnswer, while the skip tests call SkipPuzzle
 * directly. A right answer moves on to another puzzle, so a test that needs a fixed one must set
 * it again; a wrong answer leaves it in place.
 */
#include <string>

#include "EngineFixture.h"

namespace mixora::testing {
namespace {

class JudgingTest : public EngineTest {
 protected:
  // The pool holds one word, so a puzzle drawn after a right answer or a skip has just "hello" to
  // draw from.
  void SetUp() override {
    SetPool(PoolId::Easy, {"hello"});
    s.currentPool = PoolId::Easy;
    s.currentCount = 1;
    NewWordPuzzle(game);
  }
  void Answer(const std::string& typed) {
    views.SetText(Control::Answer, typed.c_str());
    CheckAnswer(game);
  }
  std::string Status() { return views.text(Control::Status); }
  // One character per star, Star1 first: "**.." means that the first two are shown.
  std::string Stars() {
    std::string out;
    for (Control c : {Control::Star1, Control::Star2, Control::Star3, Control::Star4}) {
      out += views.shown(c) ? '*' : '.';
    }
    return out;
  }
};

// An empty question means that no puzzle is live. The entry then stays in the box and no prompt is
// requested, whereas an empty entry with a live puzzle does request one.
TEST_F(JudgingTest, WithoutAPuzzleEnterDoesNothing) {
  s.questionText[0] = '\0';
  Answer("hello");
  EXPECT_EQ(s.rightCount + s.wrongCount, 0);
  EXPECT_EQ(views.text(Control::Answer), "hello");
  EXPECT_EQ(views.promptRequests(), 0);
}

TEST_F(JudgingTest, AnEmptyEntryOnlyRequestsThePromptAgain) {
  const std::string question = s.questionText;
  Answer("");
  EXPECT_EQ(s.rightCount + s.wrongCount + s.score, 0);
  EXPECT_EQ(Status(), "Right 0  Wrong 0  Skip 0  Score  0");
  EXPECT_EQ(s.questionText, question);
  EXPECT_EQ(views.promptRequests(), 1);
  EXPECT_EQ(views.text(Control::RightLog), "");
}

// Entries are compared as text, not as numbers: "012" is wrong for "12", and a blank before or
// after the word fails too.
TEST_F(JudgingTest, TheEntryMustEqualTheAnswerExactly) {
  struct Case {
    const char* answer;
    const char* typed;
    bool right;
  };
  const Case cases[] = {
      {"hello", "hello", true}, {"hello", "hello ", false}, {"hello", "helo", false},
      {"hello", " hello", false}, {"12", "012", false}, {"12", "12", true},
  };
  for (const Case& c : cases) {
    SetQuestion("question", c.answer);
    // The counters run on through the table, so a case is measured by the difference its own entry
    // makes.
    const int16_t right = s.rightCount, wrong = s.wrongCount;
    Answer(c.typed);
    EXPECT_EQ(s.rightCount - right, c.right ? 1 : 0) << c.typed;
    EXPECT_EQ(s.wrongCount - wrong, c.right ? 0 : 1) << c.typed;
  }
}

TEST_F(JudgingTest, ARightAnswerBooksItAndDrawsTheNextPuzzle) {
  SetQuestion("olhel", "hello");
  Answer("hello");
  EXPECT_EQ(s.rightCount, 1);
  EXPECT_EQ(s.score, 1);
  EXPECT_STREQ(s.journalBuffer, "   olhel hello\r\n");
  EXPECT_EQ(views.text(Control::RightLog), "\r\nolhel hello");
  EXPECT_NE(std::string(s.questionText), "olhel");  // replaced by the next puzzle
  // One blank before the score now, where the text from creation had two.
  EXPECT_EQ(Status(), "Right 1  Wrong 0  Skip 0  Score 1");
  EXPECT_EQ(views.text(Control::Answer), "");
  EXPECT_EQ(views.promptRequests(), 1);
}

TEST_F(JudgingTest, AWrongAnswerKeepsThePuzzleAndShowsWhatWasTyped) {
  SetQuestion("olhel", "hello");
  Answer("holle");
  EXPECT_EQ(s.wrongCount, 1);
  EXPECT_EQ(s.score, -1);
  EXPECT_STREQ(s.questionText, "olhel");
  EXPECT_STREQ(s.answerText, "hello");
  EXPECT_STREQ(s.journalBuffer, "X  olhel holle\r\n");
  EXPECT_EQ(views.text(Control::WrongLog), "\r\nolhel holle");
  // The puzzle is still live, so these two are judged against "hello" as well: three wrong entries
  // take the score from 0 to -3.
  Answer("x");
  Answer("y");
  EXPECT_EQ(Status(), "Right 0  Wrong 3  Skip 0  Score -3");
  EXPECT_EQ(Stars(), "....");
}

TEST_F(JudgingTest, ALongAnswerIsJudgedWholeAndRecordedCut) {
  const std::string typed(30, 'q');
  SetQuestion("olhel", "hello");
  Answer(typed);
  EXPECT_EQ(s.wrongCount, 1);
  EXPECT_EQ(views.text(Control::WrongLog), "\r\nolhel " + typed.substr(0, 19));
  EXPECT_EQ(std::string(s.journalBuffer), "X  olhel " + typed.substr(0, 19) + "\r\n");
  // An entry that matches in its first 19 characters only is still wrong.
  SetQuestion("q", typed.substr(0, 19).c_str());
  // Cut to 19 characters this entry would equal the answer; at its full 30 it does not, so judging
  // must use the uncut text.
  Answer(typed);
  EXPECT_EQ(s.wrongCount, 2);
}

// The rows build on each other, since the stars carry over. A right answer that lands on 25, 50,
// 75 or 100 shows a star, and a wrong one that lands just below hides it again: 49 to 50 gives
// "**..", back to 49 gives "*...". Falling from 101 to 100 keeps all four.
TEST_F(JudgingTest, StarsWalkUpAndDownWithTheScore) {
  constexpr int16_t kKeep = -999;
  struct Step {
    int16_t jumpTo;  // the score set before the answer, or kKeep
    bool right;
    int16_t scoreAfter;
    const char* stars;
  };
  const Step walk[] = {
      {23, true, 24, "...."},    {kKeep, true, 25, "*..."},  {kKeep, false, 24, "...."},
      {kKeep, true, 25, "*..."}, {49, true, 50, "**.."},     {kKeep, false, 49, "*..."},
      {kKeep, true, 50, "**.."}, {74, true, 75, "***."},     {99, true, 100, "****"},
      {kKeep, true, 101, "****"}, {kKeep, false, 100, "****"}, {kKeep, false, 99, "***."},
      {30, false, 29, "***."},   // no threshold: nothing changes
  };
  for (const Step& st : walk) {
    if (st.jumpTo != kKeep) s.score = st.jumpTo;
    SetQuestion("olhel", "hello");
    Answer(st.right ? "hello" : "nope");
    ASSERT_EQ(s.score, st.scoreAfter);
    EXPECT_EQ(Stars(), st.stars) << "at score " << st.scoreAfter;
  }
}

TEST_F(JudgingTest, SkipShowsTheAnswerAndCountsOnlyTheSkip) {
  s.score = 30;
  // Setting the score by hand lights nothing, so the star that belongs to 30 is shown by hand too.
  views.Show(Control::Star1, true);
  SetQuestion("olhel", "hello");
  SkipPuzzle(game);
  EXPECT_EQ(views.text(Control::Answer), "hello");
  EXPECT_EQ(s.skipCount, 1);
  EXPECT_EQ(s.score, 30);
  EXPECT_EQ(Stars(), "*...");
  EXPECT_STREQ(s.journalBuffer, "");
  EXPECT_EQ(views.text(Control::RightLog), "");
  EXPECT_EQ(views.text(Control::WrongLog), "");
  EXPECT_EQ(Status(), "Right 0  Wrong 0  Skip 1  Score 30");
  EXPECT_EQ(views.promptRequests(), 1);
  EXPECT_NE(std::string(s.questionText), "olhel");
}

TEST_F(JudgingTest, SkipWithNoOperationTickedKeepsTheExercise) {
  SetMath(true);
  s.rangeMin = 10;
  s.rangeMax = 99;
  Tick(Toggle::Add, true);
  NewPuzzle(game);
  const std::string question = s.questionText, answer = s.answerText, speech = s.speechText;
  // With the last operation unticked no new exercise can be made; the old question, answer and
  // speech must survive together, and currentOp becomes a blank.
  Tick(Toggle::Add, false);
  SkipPuzzle(game);
  EXPECT_EQ(s.questionText, question);
  EXPECT_EQ(s.answerText, answer);
  EXPECT_EQ(s.speechText, speech);
  EXPECT_EQ(s.currentOp, ' ');
}

}  // namespace
}  // namespace mixora::testing
