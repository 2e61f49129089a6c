// Draws a word from the selected pool and scrambles its letters.
#include <cstdlib>
#include <cstring>

#include "engine/Game.h"

namespace mixora {

namespace {

void ShowWord(Game& game) {
  game.views.Show(Control::WordView, true);
  game.views.Show(Control::MathView, false);
  game.views.SetText(Control::WordView, game.state.displayText);
  if (game.observer != nullptr) game.observer->PuzzleShown(game.state);
}

// The empty puzzle: no texts, an empty word view. No draw is taken and
// lastPickPos keeps its value.
void EmptyPuzzle(Game& game) {
  GameState& s = game.state;
  s.answerText[0] = '\0';
  s.questionText[0] = '\0';
  s.speechText[0] = '\0';
  s.displayText[0] = '\0';
  ShowWord(game);
}

}  // namespace

void NewWordPuzzle(Game& game) {
  GameState& s = game.state;
  const WordPool pool = Pool(s, s.currentPool);
  if (pool.text == nullptr || pool.text[0] == '\0') {
    EmptyPuzzle(game);
    return;
  }
  const char* p = pool.text;
  const int32_t length = static_cast<int32_t>(strnlen(p, pool.capacity));

  // Position: about uniform over the text, a word's chance about its length plus one.
  int16_t b = static_cast<int16_t>((length - 1) * static_cast<int32_t>(game.random.Next()) / 32767);

  // Anti-repeat: move a position that lies close to the previous one.
  const int16_t distance = static_cast<int16_t>(std::abs(b - s.lastPickPos));
  if (b > 100 && distance < 25) {
    b = static_cast<int16_t>(b / 2);
  } else if (distance < 25 && s.currentCount > 50) {
    b = static_cast<int16_t>(2 * b + 40);
  }
  s.lastPickPos = b;

  // The word covering b: back to its blank, then on to the next blank or the
  // end of the text. Past the text's end the NULs lead back to the last word.
  int32_t start = b;
  while (start > 0 && p[start] != ' ') --start;
  int32_t end = start + 1;
  while (end < length && p[end] != ' ') ++end;
  const int32_t letters = end - start - 1;

  const int32_t n = letters < kAnswerSize - 1 ? letters : kAnswerSize - 1;
  std::memcpy(s.answerText, p + start + 1, static_cast<size_t>(n));
  s.answerText[n] = '\0';

  // Scramble: take the remaining letters out one at a time in random order.
  std::memset(s.questionText, 0, sizeof s.questionText);
  char scratch[kAnswerSize];
  std::memcpy(scratch, s.answerText, static_cast<size_t>(n) + 1);
  int16_t left = static_cast<int16_t>(n);
  for (int j = 0; left > 0; ++j) {
    const int16_t i = PickAmong(game.random.Next(), left);
    s.questionText[j] = scratch[i];
    std::memmove(scratch + i, scratch + i + 1, static_cast<size_t>(left - i));
    --left;
  }

  if (n > 0 && std::strcmp(s.questionText, s.answerText) == 0) {
    const char first = s.questionText[0];
    s.questionText[0] = s.questionText[n - 1];
    s.questionText[n - 1] = first;
  }

  // The prompt spells the scramble: a blank before every letter.
  std::memset(s.speechText, 0, sizeof s.speechText);
  for (int32_t k = 0; k < n; ++k) {
    s.speechText[2 * k] = ' ';
    s.speechText[2 * k + 1] = s.questionText[k];
  }

  std::memcpy(s.displayText, s.questionText, sizeof s.questionText);
  ShowWord(game);
}

}  // namespace mixora
