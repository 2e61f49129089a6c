/*
 * Keeps answer records in a vector behind one mutex, numbering them as they are appended and
 * giving out copies, chosen by a query or all at once.
 */
#include "history/testing/MemoryHistoryStore.h"

#include <algorithm>

namespace mixora::history::testing {

bool MemoryHistoryStore::Append(const std::vector<AnswerRecord>& answers) {
  std::lock_guard<std::mutex> lock(mu_);
  if (full_) return false;
  for (AnswerRecord r : answers) {
    r.id = nextId_++;
    answers_.push_back(std::move(r));
  }
  return true;
}

bool MemoryHistoryStore::Scan(const HistoryQuery& query, const std::function<void(const AnswerRecord&)>& visit) {
  // Matches are copied under the lock and visited after its release, so a visitor may call the
  // store again without deadlock.
  std::vector<AnswerRecord> chosen;
  {
    std::lock_guard<std::mutex> lock(mu_);
    for (const AnswerRecord& r : answers_) {
      if (query.Matches(r)) chosen.push_back(r);
    }
  }
  std::stable_sort(chosen.begin(), chosen.end(),
                   [](const AnswerRecord& a, const AnswerRecord& b) { return a.when != b.when ? a.when < b.when : a.id < b.id; });
  for (const AnswerRecord& r : chosen) visit(r);
  return true;
}

bool MemoryHistoryStore::Forget() {
  std::lock_guard<std::mutex> lock(mu_);
  // nextId_ is not reset, so later answers do not reuse the ids of forgotten ones.
  answers_.clear();
  return true;
}

std::vector<AnswerRecord> MemoryHistoryStore::All() {
  std::lock_guard<std::mutex> lock(mu_);
  return answers_;
}

void MemoryHistoryStore::SetFull(bool full) {
  std::lock_guard<std::mutex> lock(mu_);
  full_ = full;
}

}  // namespace mixora::history::testing
