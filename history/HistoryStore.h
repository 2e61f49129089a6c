// The port through which the history is kept: an SQLite file on the desktop
// (platform/sqlite), a list in memory for tests (history/testing).
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include "history/Answer.h"

namespace mixora::history {

// Which answers to read: those with from <= when < to, of one kind or both.
struct HistoryQuery {
  int64_t from = std::numeric_limits<int64_t>::min();
  int64_t to = std::numeric_limits<int64_t>::max();
  std::optional<Kind> kind;

  bool Matches(const AnswerRecord& r) const { return r.when >= from && r.when < to && (!kind || r.kind == *kind); }
};

class HistoryStore {
 public:
  virtual ~HistoryStore() = default;
  // Keeps the answers, all or none (their id is the store's to give).
  // False when they could not be kept.
  virtual bool Append(const std::vector<AnswerRecord>& answers) = 0;
  // Hands each answer of the query to `visit`, oldest first (by when, then
  // id). False when the history could not be read (what was handed stays
  // handed).
  virtual bool Scan(const HistoryQuery& query, const std::function<void(const AnswerRecord&)>& visit) = 0;
  // Removes every answer. False when it could not.
  virtual bool Forget() = 0;
};

}  // namespace mixora::history
