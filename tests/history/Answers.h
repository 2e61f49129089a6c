// Answer records for the history's tests, made by a few words.
#pragma once

#include <string>

#include "history/Answer.h"
#include "history/Progress.h"

namespace mixora::history::testing {

// Noon UTC of a date.
inline int64_t Noon(int year, int month, int day) { return DayOfDate({year, month, day}) * 86400 + 12 * 3600; }

// A right answer is stored as typing the word itself, so whatever is passed as typed is dropped.
// The puzzle is the word reversed, as cat gives tac, which keeps the expected texts predictable.
inline AnswerRecord Word(int64_t when, const std::string& word, Outcome outcome, const std::string& typed = "",
                         int level = 1, int32_t millis = 1000) {
  AnswerRecord r;
  r.when = when;
  r.kind = Kind::Word;
  r.level = level;
  r.puzzle = std::string(word.rbegin(), word.rend());
  r.answer = word;
  r.typed = outcome == Outcome::Right ? word : typed;
  r.outcome = outcome;
  r.millis = millis;
  return r;
}

// Builds on Word and then replaces what differs for a sum. The operation is set to multiply
// whatever the puzzle text says, so a test that looks at the operation must set it afterwards.
inline AnswerRecord SumAnswer(int64_t when, const std::string& puzzle, const std::string& answer, Outcome outcome,
                              const std::string& typed = "", int level = 1, int32_t millis = 1000) {
  AnswerRecord r = Word(when, answer, outcome, typed, level, millis);
  r.kind = Kind::Sum;
  r.puzzle = puzzle;
  r.operation = kOpMultiply;
  r.typed = outcome == Outcome::Right ? answer : typed;
  return r;
}

}  // namespace mixora::history::testing
