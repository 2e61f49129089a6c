// Judging the typed answer, skipping, and the tallies, stars and status line.
#include <cstdio>
#include <cstring>

#include "engine/Game.h"

namespace mixora {

namespace {

// Turns a typed entry or a skip into new tallies, log lines and, unless the answer was wrong, the
// next puzzle. CheckAnswer compares the entry with the stored answer and hands over to RecordRight
// or RecordWrong, then refreshes stars, status line and entry. SkipPuzzle takes a shorter path
// that leaves score and stars alone. They share game.state, whose question and answer texts must
// be logged or shown before NewPuzzle runs.
constexpr int kJudgeRead = 150;   // the entry is judged on at most 149 characters
constexpr int kRecordRead = 20;   // and recorded with at most 19
constexpr int kLineBuffer = 150;

void RecordLines(Game& game, const char* journalFormat, Control pane, bool showAnswer) {
  GameState& s = game.state;
  char typed[kRecordRead];
  game.views.GetText(Control::Answer, typed, kRecordRead);
  char line[kLineBuffer];
  std::snprintf(line, sizeof line, journalFormat, s.questionText, typed);
  AppendJournal(s, line);
  std::snprintf(line, sizeof line, "\r\n%s %s", s.questionText, showAnswer ? s.answerText : typed);
  AppendHistory(game, pane, line);
}

}  // namespace

void FormatStatusLine(const GameState& s, char* buffer, int size) {
  std::snprintf(buffer, static_cast<size_t>(size), "Right %i  Wrong %i  Skip %i  Score %i",
                s.rightCount, s.wrongCount, s.skipCount, s.score);
}

void UpdateStars(Game& game) {
  struct Threshold {
    int16_t show;
    Control star;
  };
  static const Threshold kStars[] = {
      {100, Control::Star4}, {75, Control::Star3}, {50, Control::Star2}, {25, Control::Star1}};
  // Testing for equality is enough because an answer moves the score by exactly one. Reaching 25
  // shows Star1, falling back to 24 hides it, and 26 changes nothing. A bigger step could jump
  // over a threshold.
  const int16_t score = game.state.score;
  for (const Threshold& t : kStars) {
    if (score == t.show) {
      game.views.Show(t.star, true);
    } else if (score == t.show - 1) {
      game.views.Show(t.star, false);
    }
  }
}

void RecordRight(Game& game) {
  GameState& s = game.state;
  ++s.rightCount;
  ++s.score;
  RecordLines(game, "   %s %s\r\n", Control::RightLog, true);
  NewPuzzle(game);
}

// The puzzle stays, so the same question can be tried again, at one point per wrong try.
void RecordWrong(Game& game) {
  GameState& s = game.state;
  ++s.wrongCount;
  --s.score;
  RecordLines(game, "X  %s %s\r\n", Control::WrongLog, false);
}

void CheckAnswer(Game& game) {
  GameState& s = game.state;
  if (s.questionText[0] == '\0') return;
  char entry[kJudgeRead];
  game.views.GetText(Control::Answer, entry, kJudgeRead);
  // An empty entry counts as neither right nor wrong and only asks for the prompt again.
  if (entry[0] != '\0') {
    const bool right = std::strcmp(entry, s.answerText) == 0;
    // Called before the tallies change and before a right answer brings in the next puzzle.
    if (game.observer != nullptr) game.observer->Answered(s, entry, right);
    if (right) {
      RecordRight(game);
    } else {
      RecordWrong(game);
    }
    UpdateStars(game);
    char status[64];
    FormatStatusLine(s, status, sizeof status);
    game.views.SetText(Control::Status, status);
    game.views.SetText(Control::Answer, "");
  }
  game.views.RequestPrompt();
}

void SkipPuzzle(Game& game) {
  GameState& s = game.state;
  if (game.observer != nullptr) game.observer->Skipped(s);
  game.views.SetText(Control::Answer, s.answerText);
  NewPuzzle(game);
  ++s.skipCount;
  char status[64];
  FormatStatusLine(s, status, sizeof status);
  game.views.SetText(Control::Status, status);
  game.views.RequestPrompt();
}

}  // namespace mixora
