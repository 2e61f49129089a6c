// The level table, the level command rule and the recognition of the selected
// level by its pool's word count.
#include "engine/Game.h"

namespace mixora {

namespace {

// The rows stand in the order of the Level enumerators, because LevelInfo uses the enumerator's
// value as the index. A level added or moved in one place must be added or moved in the other.
const LevelRow kLevels[] = {
    {Level::Beginner, IDM_BEGINNER, PoolId::Beginner, 0, 10, {1, 0, 0, 0},
     "Kid's Mixoras - Beginner Word Mixoras", "Kid's Mixoras - Beginner Math Exercises"},
    {Level::Easy, IDM_EASY, PoolId::Easy, 10, 99, {1, 1, 0, 0},
     "Kid's Mixoras - Easy Word Mixoras", "Kid's Mixoras - Easy Math Exercises"},
    {Level::Medium, IDM_MEDIUM, PoolId::Medium, 100, 999, {1, 1, 1, 0},
     "Kid's Mixoras - Medium Word Mixoras", "Kid's Mixoras - Medium Math Exercises"},
    {Level::Difficult, IDM_DIFFICULT, PoolId::Difficult, 10, 10000, {1, 1, 1, 1},
     "Kid's Mixoras - Difficult Word Mixoras", "Kid's Mixoras - Difficult Math Exercises"},
};

int16_t CountOf(const GameState& state, Level level) {
  return PoolCount(state, LevelInfo(level).pool);
}

}  // namespace

const LevelRow& LevelInfo(Level level) { return kLevels[static_cast<int>(level)]; }

const LevelRow* LevelForCommand(uint16_t command) {
  for (const LevelRow& row : kLevels) {
    if (row.command == command) return &row;
  }
  return nullptr;
}

bool ApplyLevelCommand(Game& game, uint16_t command) {
  const LevelRow* row = LevelForCommand(command);
  if (row == nullptr) return false;
  // The comparison is by word count, not by pool id, so a level whose pool has as many words as
  // the current one counts as already selected. With all counts at 0 no level command selects
  // anything.
  if (game.state.currentCount == PoolCount(game.state, row->pool)) return false;
  SelectLevel(game, *row);
  return true;
}

// The order settles ties between pools of equal size. If Easy and Difficult both hold 40 words and
// the other two do not, a currentCount of 40 is Easy for Toggle Math but Difficult for saving.
Level RecogniseLevel(const GameState& state, const Level* order, int orderLength, Level fallback) {
  for (int i = 0; i < orderLength; ++i) {
    if (state.currentCount == CountOf(state, order[i])) return order[i];
  }
  return fallback;
}

uint16_t LevelCommandForToggleMath(const GameState& state) {
  static const Level kOrder[] = {Level::Beginner, Level::Easy, Level::Difficult};
  return LevelInfo(RecogniseLevel(state, kOrder, 3, Level::Medium)).command;
}

uint16_t LevelCommandForSaving(const GameState& state) {
  static const Level kOrder[] = {Level::Medium, Level::Difficult, Level::Beginner};
  return LevelInfo(RecogniseLevel(state, kOrder, 3, Level::Easy)).command;
}

// Range, count and pool are stored before anything is drawn, since the draw reads them: the count
// decides which rules a math exercise follows, and the range bounds its numbers.
void SelectLevel(Game& game, const LevelRow& level) {
  GameState& s = game.state;
  s.rangeMax = level.rangeMax;
  s.rangeMin = level.rangeMin;
  s.currentCount = PoolCount(s, level.pool);
  s.currentPool = level.pool;
  if (game.views.GetCheck(Toggle::Math) != 0) {
    // The preset goes first because NewMathExercise picks among the operations ticked at that
    // moment.
    SetOperationPreset(game, level.preset[0], level.preset[1], level.preset[2], level.preset[3]);
    NewMathExercise(game);
    game.views.SetTitle(level.mathTitle);
  } else {
    NewWordPuzzle(game);
    game.views.SetTitle(level.wordTitle);
  }
  game.views.Focus(Control::Answer);
}

// Draws within the level already selected: range, pool and ticked operations stay as they are, and
// the Math toggle alone decides the kind of puzzle.
void NewPuzzle(Game& game) {
  if (game.views.GetCheck(Toggle::Math) != 0) {
    NewMathExercise(game);
  } else {
    NewWordPuzzle(game);
  }
}

}  // namespace mixora
