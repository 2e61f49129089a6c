// Turns what the engine tells of the child's answers into answer records,
// and hands them to a writer that keeps them without making the game wait.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/AnswerObserver.h"
#include "history/Answer.h"
#include "history/HistoryStore.h"

namespace mixora::history {

class HistoryClock {
 public:
  virtual ~HistoryClock() = default;
  // Seconds since 1970-01-01 UTC.
  virtual int64_t Now() = 0;
  // Local time's offset from UTC at a moment, in seconds.
  virtual int32_t UtcOffset(int64_t when) = 0;
  // A clock that only goes forward, in milliseconds, for the time taken.
  virtual int64_t SteadyMillis() = 0;
};

// Keeps answers in a store on a thread of its own: Write returns at once.
// The store is opened on that thread when the first answer comes, so the
// game's start does not wait for it either; when it cannot be opened
// (nothing made), answers are dropped. What the store could not keep is
// dropped: the store says why.
class HistoryWriter {
 public:
  using Opener = std::function<std::unique_ptr<HistoryStore>()>;
  explicit HistoryWriter(Opener open);
  // Keeps what is queued, then ends the thread.
  ~HistoryWriter();
  HistoryWriter(const HistoryWriter&) = delete;
  HistoryWriter& operator=(const HistoryWriter&) = delete;

  void Write(AnswerRecord answer);
  // Waits until everything written so far has been handed to the store.
  void Flush();

 private:
  void Run();

  Opener open_;
  std::mutex mu_;
  std::condition_variable changed_;
  std::deque<AnswerRecord> queue_;
  uint64_t written_ = 0;  // handed to Write
  uint64_t done_ = 0;     // handed to the store
  bool stopping_ = false;
  std::thread thread_;
};

class Recorder : public AnswerObserver {
 public:
  // `keep` takes each record; a HistoryWriter's Write, say.
  Recorder(HistoryClock& clock, std::function<void(AnswerRecord)> keep);

  void PuzzleShown(const GameState& state) override;
  void Answered(const GameState& state, const char* typed, bool right) override;
  void Skipped(const GameState& state) override;

 private:
  void Keep(const GameState& state, const char* typed, Outcome outcome);

  HistoryClock& clock_;
  std::function<void(AnswerRecord)> keep_;
  int64_t shownAt_ = 0;  // SteadyMillis of the puzzle shown or last answered
};

// Code page 1252 bytes, as the engine keeps its texts, in UTF-8.
std::string Utf8Of1252(const char* text);

}  // namespace mixora::history
