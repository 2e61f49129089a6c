// What the engine tells an onlooker about the child's answers: a puzzle put
// on the screen, an answer judged, a puzzle skipped. The engine calls these
// when Game::observer is set; they are told, never asked, so whatever an
// observer does cannot change what the game shows, speaks or journals.
#pragma once

#include "engine/GameState.h"

namespace mixora {

class AnswerObserver {
 public:
  virtual ~AnswerObserver() = default;
  // A new puzzle (or the empty one) is in the state and on its view.
  virtual void PuzzleShown(const GameState& state) = 0;
  // The entry `typed` was judged against the current puzzle; called before
  // the tallies change and before a right answer brings the next puzzle.
  virtual void Answered(const GameState& state, const char* typed, bool right) = 0;
  // The current puzzle is being skipped; called before the next is drawn.
  virtual void Skipped(const GameState& state) = 0;
};

}  // namespace mixora
