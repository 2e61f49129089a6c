// The history kept in a list, for tests of the rules and of the recorder.
#pragma once

#include <mutex>
#include <vector>

#include "history/HistoryStore.h"

namespace mixora::history::testing {

class MemoryHistoryStore : public HistoryStore {
 public:
  bool Append(const std::vector<AnswerRecord>& answers) override;
  bool Scan(const HistoryQuery& query, const std::function<void(const AnswerRecord&)>& visit) override;
  bool Forget() override;

  std::vector<AnswerRecord> All();
  // While set, Append keeps nothing and fails, as a full disk would.
  void SetFull(bool full);

 private:
  std::mutex mu_;
  std::vector<AnswerRecord> answers_;
  int64_t nextId_ = 1;
  bool full_ = false;
};

}  // namespace mixora::history::testing
