// The puzzle engine's operations. Each takes the game it works on: its state,
// its random generator and the views it shows its puzzles in.
#pragma once

#include <cstdint>
#include <cstdio>

#include "engine/AnswerObserver.h"
#include "engine/GameState.h"
#include "engine/Random.h"
#include "engine/Views.h"

namespace mixora {

struct Game {
  explicit Game(Views& v) : views(v) {}
  GameState state;
  Random random;
  Views& views;
  // Told of every puzzle shown, answer judged and skip; none when null.
  AnswerObserver* observer = nullptr;
};

// File names, relative to the current directory.
inline constexpr const char* kWordFileName = "mixora.txt";
inline constexpr const char* kJournalFileName = "Mixora.prt";

// ---- Levels --------------------------------------------------------------

enum class Level : uint8_t { Beginner, Easy, Medium, Difficult };

// Command numbers of the level commands.
inline constexpr uint16_t IDM_BEGINNER = 136;
inline constexpr uint16_t IDM_EASY = 111;
inline constexpr uint16_t IDM_MEDIUM = 112;
inline constexpr uint16_t IDM_DIFFICULT = 110;

struct LevelRow {
  Level level;
  uint16_t command;
  PoolId pool;
  int16_t rangeMin;
  int16_t rangeMax;
  int16_t preset[4];  // +, -, *, division: 1 on, 0 off
  const char* wordTitle;
  const char* mathTitle;
};

const LevelRow& LevelInfo(Level level);
// The row whose level command is `command`, or null.
const LevelRow* LevelForCommand(uint16_t command);

// The level command rule: selects the command's level unless currentCount
// equals that level's own pool count. Returns true when it selected.
bool ApplyLevelCommand(Game& game, uint16_t command);

// Recognises the selected level: the first level of `order` whose pool count
// equals currentCount, else `fallback`.
Level RecogniseLevel(const GameState& state, const Level* order, int orderLength, Level fallback);
// Toggle Math's order (Beginner, Easy, Difficult, else Medium), as a command.
uint16_t LevelCommandForToggleMath(const GameState& state);
// The saving order (Medium, Difficult, Beginner, else Easy), as a command.
uint16_t LevelCommandForSaving(const GameState& state);

void SelectLevel(Game& game, const LevelRow& level);
void NewPuzzle(Game& game);

// ---- Word pools and word puzzles -----------------------------------------

// Reads "mixora.txt" (its first kReadBound bytes) into the four pools.
// Returns false when the file could not be opened (the pools are then left
// as they were).
bool LoadWordPools(GameState& state);

void NewWordPuzzle(Game& game);

// ---- Math exercises --------------------------------------------------------

void NewMathExercise(Game& game);
void SetOperationPreset(Game& game, int16_t add, int16_t sub, int16_t mul, int16_t div);
void ShowMathControls(Game& game);
// The toggle of an operation byte ('+', '-', '*', 0xF7).
Toggle OperationToggle(char op);

// ---- Judging and scoring ---------------------------------------------------

void CheckAnswer(Game& game);
void SkipPuzzle(Game& game);
void RecordRight(Game& game);
void RecordWrong(Game& game);
// The status line for the current tallies.
void FormatStatusLine(const GameState& state, char* buffer, int size);
void UpdateStars(Game& game);

// ---- History panes and journal ---------------------------------------------

// Empties the journal file (making it when it is missing) and the buffer.
// When something is there under the journal's name that cannot be emptied,
// the run has no journal of its own (state.journalOurs is false) until a
// flush can make or empty one, and the report prints none of it.
void ResetJournal(GameState& state);
void AppendJournal(GameState& state, const char* line);
// Writes the buffered lines to the journal file. Lines the file did not take
// (it cannot be opened, or the disk is full) stay in the buffer for the next
// flush, and the result is false; true when the buffer is empty afterwards.
bool FlushJournal(GameState& state);
// The journal opened for the report (mode "rb"), or null when the file under
// its name cannot be read or is not this run's. When the file is shorter
// than what this run wrote to it, state.journalLinesLost is set.
std::FILE* OpenJournalForReport(GameState& state);
void AppendHistory(Game& game, Control pane, const char* entry);

}  // namespace mixora
