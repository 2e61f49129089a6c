// A small history of answers for the progress window's and pages' tests.
#pragma once

#include <string>
#include <vector>

#include "history/Answer.h"

namespace mixora::testing {

// 2026-12-31 12:00 UTC, a Thursday; its week began on Monday 12-28.
inline constexpr int64_t kNow = 1798718400;
inline constexpr int64_t kDay = 86400;

inline history::AnswerRecord Word(int64_t when, int level, const std::string& answer, const std::string& typed,
                                  int millis = 2000) {
  history::AnswerRecord r;
  r.when = when;
  r.kind = history::Kind::Word;
  r.level = level;
  r.puzzle = std::string(answer.rbegin(), answer.rend());
  r.answer = answer;
  r.typed = typed;
  r.outcome = typed == answer ? history::Outcome::Right : history::Outcome::Wrong;
  r.millis = millis;
  return r;
}

inline history::AnswerRecord Sum(int64_t when, int level, const std::string& puzzle, char op, const std::string& answer,
                                 const std::string& typed, int millis = 4000) {
  history::AnswerRecord r;
  r.when = when;
  r.kind = history::Kind::Sum;
  r.level = level;
  r.operation = op;
  r.puzzle = puzzle;
  r.answer = answer;
  r.typed = typed;
  r.outcome = typed == answer ? history::Outcome::Right : history::Outcome::Wrong;
  r.millis = millis;
  return r;
}

// This week: 3 words at Easy (2 right: "house" missed as "hoose"), 4 sums at
// Medium (1 right: "7 * 8 =" missed twice, last as "54"); three weeks ago: 2
// words at Beginner, both right; ten weeks ago (outside eight weeks): one
// sum at Easy, wrong.
inline std::vector<history::AnswerRecord> SomeAnswers() {
  return {
      Word(kNow - 10 * 7 * kDay, 1, "cat", "cat"),
      Sum(kNow - 10 * 7 * kDay, 1, "3 + 4 =", kOpAdd, "7", "8"),
      Word(kNow - 3 * 7 * kDay, 0, "dog", "dog", 1000),
      Word(kNow - 3 * 7 * kDay + 60, 0, "sun", "sun", 3000),
      Word(kNow - 2 * kDay, 1, "house", "hoose", 5000),
      Word(kNow - 2 * kDay + 60, 1, "tree", "tree", 2000),
      Word(kNow - kDay, 1, "bird", "bird", 2000),
      Sum(kNow - kDay, 2, "7 * 8 =", kOpMultiply, "56", "58"),
      Sum(kNow - kDay + 30, 2, "7 * 8 =", kOpMultiply, "56", "54"),
      Sum(kNow - kDay + 60, 2, "9 - 4 =", kOpSubtract, "5", "5"),
      Sum(kNow - kDay + 90, 2, "56 \xC3\xB7 8 =", kOpDivide, "7", "6"),
  };
}

}  // namespace mixora::testing
