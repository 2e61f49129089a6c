// The game's whole state: one record for the run, zero-filled at process start.
#pragma once

#include <cstdint>

namespace mixora {

// Capacities of the fixed buffers. A buffer of N bytes holds at most N - 1
// characters and a terminator.
inline constexpr int kBeginnerCapacity = 2900;
inline constexpr int kEasyCapacity = 5500;
inline constexpr int kMediumCapacity = 9500;
inline constexpr int kDifficultCapacity = 17000;
inline constexpr int kAnswerSize = 20;
inline constexpr int kQuestionSize = 20;
inline constexpr int kDisplaySize = 30;
// Room for the prompt of the longest scramble (19 letters, each with its
// blank) and a terminator; math prompts need at most 28 characters.
inline constexpr int kSpeechSize = 40;
inline constexpr int kJournalBufferSize = 200;

// The operation bytes. The division sign is the code page 1252 byte 0xF7.
inline constexpr char kOpAdd = '+';
inline constexpr char kOpSubtract = '-';
inline constexpr char kOpMultiply = '*';
inline constexpr char kOpDivide = static_cast<char>(0xF7);
inline constexpr char kOpNone = ' ';

enum class PoolId : int8_t { None = -1, Beginner = 0, Easy = 1, Medium = 2, Difficult = 3 };

struct GameState {
  int16_t rightCount = 0;
  int16_t wrongCount = 0;
  int16_t skipCount = 0;
  int16_t score = 0;
  int16_t wordSheetColumn = 0;

  // The selected level is known only by its pool's word count.
  int16_t currentCount = 0;
  PoolId currentPool = PoolId::None;
  int16_t rangeMin = 0;
  int16_t rangeMax = 0;

  // Each pool: its words in file order, each preceded by one blank, then NULs.
  char beginnerWords[kBeginnerCapacity] = {};
  char easyWords[kEasyCapacity] = {};
  char mediumWords[kMediumCapacity] = {};
  char difficultWords[kDifficultCapacity] = {};
  int16_t beginnerCount = 0;
  int16_t easyCount = 0;
  int16_t mediumCount = 0;
  int16_t difficultCount = 0;

  int16_t lastPickPos = 0;

  char answerText[kAnswerSize] = {};
  char questionText[kQuestionSize] = {};
  char displayText[kDisplaySize] = {};
  char speechText[kSpeechSize] = {};

  char currentOp = 0;
  char avoidOp = 0;

  char journalBuffer[kJournalBufferSize] = {};
  // Set when some of this run's result lines are in neither journalBuffer
  // nor the journal file: dropped from the buffer because the file took none
  // of them (a full disk), or gone from the file after they were written (it
  // was deleted, cut or replaced while the game ran); cleared at start-up.
  bool journalLinesLost = false;
  // The journal file that is this run's: the one start-up emptied, or one a
  // flush made or emptied since. Until there is one (something under the
  // journal's name could not be emptied) journalOurs is false, and nothing
  // under that name is printed: it may hold another run's lines.
  bool journalOurs = false;
  uint64_t journalDevice = 0;
  uint64_t journalInode = 0;
  // How many bytes this run has written to that file.
  int64_t journalBytes = 0;
};

// A view of one pool's text, count and capacity.
struct WordPool {
  char* text;
  int16_t* count;
  uint16_t capacity;
};

WordPool Pool(GameState& state, PoolId id);
const char* PoolText(const GameState& state, PoolId id);
int16_t PoolCount(const GameState& state, PoolId id);

}  // namespace mixora
