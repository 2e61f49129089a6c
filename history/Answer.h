// One answer of the child's, as the history keeps it across sittings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Game.h"

namespace mixora::history {

enum class Kind : uint8_t { Word = 0, Sum = 1 };
enum class Outcome : uint8_t { Right = 0, Wrong = 1, Skipped = 2 };

// A level's number in the history: the engine's Level, or kNoLevel when the
// game had none selected.
inline constexpr int kNoLevel = -1;

struct AnswerRecord {
  int64_t id = 0;          // the store's number, rising in the order recorded; 0 until stored
  int64_t when = 0;        // the moment of Enter or Skip, seconds since 1970-01-01 UTC
  int32_t utcOffset = 0;   // local time's offset from UTC at that moment, in seconds
  Kind kind = Kind::Word;
  int level = kNoLevel;    // static_cast<int>(Level), or kNoLevel
  char operation = kOpNone;  // for a sum the engine's byte: kOpAdd, kOpSubtract, kOpMultiply, kOpDivide
  std::string puzzle;      // UTF-8: the scramble shown, or the sum as "7 * 8 =" (division "56 ÷ 8 =")
  std::string answer;      // UTF-8: the right answer
  std::string typed;       // UTF-8: what the child typed; empty for a skip
  Outcome outcome = Outcome::Right;
  int32_t millis = 0;      // from the puzzle shown (or the previous answer to it) to Enter or Skip

  bool operator==(const AnswerRecord&) const = default;
};

// The level's name as the game's menus and sheets have it ("Beginner").
const char* LevelName(int level);
// "+", "-", "*", "÷" (UTF-8), or "" for none.
const char* OperationSymbol(char operation);
// The operation of a symbol as OperationSymbol gives it, or kOpNone.
char OperationOfSymbol(std::string_view symbol);

}  // namespace mixora::history
