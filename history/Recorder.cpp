/*
 * Times each answer or skip the engine reports, turns it into a record with UTF-8 texts and passes
 * that to a callback; separately, queues records and appends them to a store in batches on a
 * background thread. The recorder's timing rests on one moment, set at construction, by a new
 * puzzle and by each record kept. The queue, its two counters and the stop flag are shared between
 * callers and the thread under one mutex, and one condition variable signals their changes.
 */
#include "history/Recorder.h"

#include <climits>
#include <cstring>
#include <vector>

namespace mixora::history {

namespace {

// Bytes 0x80-0x9F of code page 1252; the rest are the first 256 Unicode characters.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Entries are judged on at most 149 characters; none is kept longer.
constexpr size_t kLongestText = 149;

Kind KindOf(const GameState& s) {
  // A sum always has its blanks ("7 * 8 ="); a word, read between blanks, never.
  return std::strchr(s.questionText, ' ') != nullptr ? Kind::Sum : Kind::Word;
}

}  // namespace

std::string Utf8Of1252(const char* text) {
  std::string out;
  for (size_t i = 0; text[i] != '\0' && i < kLongestText; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const char16_t c = byte >= 0x80 && byte <= 0x9F ? kHigh[byte - 0x80] : char16_t{byte};
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      // Byte 0xF7 (÷) takes this path: 0xC0 | 3 and 0x80 | 0x37 give 0xC3 0xB7.
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// ---- Recorder ----------------------------------------------------------------

Recorder::Recorder(HistoryClock& clock, std::function<void(AnswerRecord)> keep)
    : clock_(clock), keep_(std::move(keep)), shownAt_(clock.SteadyMillis()) {}

void Recorder::PuzzleShown(const GameState&) { shownAt_ = clock_.SteadyMillis(); }

void Recorder::Answered(const GameState& state, const char* typed, bool right) {
  Keep(state, typed, right ? Outcome::Right : Outcome::Wrong);
}

void Recorder::Skipped(const GameState& state) { Keep(state, "", Outcome::Skipped); }

void Recorder::Keep(const GameState& s, const char* typed, Outcome outcome) {
  // The empty puzzle (no words at the level) has nothing to answer or skip.
  if (s.questionText[0] == '\0') return;
  // One reading both ends this answer's time and starts the next, so no time falls between two
  // tries.
  const int64_t steady = clock_.SteadyMillis();
  AnswerRecord r;
  r.when = clock_.Now();
  r.utcOffset = clock_.UtcOffset(r.when);
  r.kind = KindOf(s);
  r.level = s.currentPool == PoolId::None ? kNoLevel : static_cast<int>(s.currentPool);
  r.operation = r.kind == Kind::Sum ? s.currentOp : kOpNone;
  r.puzzle = Utf8Of1252(s.questionText);
  r.answer = Utf8Of1252(s.answerText);
  r.typed = Utf8Of1252(typed);
  r.outcome = outcome;
  const int64_t taken = steady - shownAt_;
  // Clamped before the cast, since 32 bits of milliseconds hold only about 24.8 days.
  r.millis = taken < 0 ? 0 : taken > INT32_MAX ? INT32_MAX : static_cast<int32_t>(taken);
  // A second try at the same puzzle is timed from the answer before it.
  shownAt_ = steady;
  keep_(std::move(r));
}

// ---- HistoryWriter --------------------------------------------------------------

HistoryWriter::HistoryWriter(Opener open) : open_(std::move(open)), thread_([this] { Run(); }) {}

HistoryWriter::~HistoryWriter() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    stopping_ = true;
  }
  // The thread empties the queue before it heeds the flag, so the join can last as long as the
  // final Append.
  changed_.notify_all();
  thread_.join();
}

void HistoryWriter::Write(AnswerRecord answer) {
  {
    std::lock_guard<std::mutex> lock(mu_);
    queue_.push_back(std::move(answer));
    ++written_;
  }
  changed_.notify_all();
}

void HistoryWriter::Flush() {
  std::unique_lock<std::mutex> lock(mu_);
  // The target is fixed here, so answers written during the wait do not prolong it: with 5 written
  // and 3 done, it ends once done_ reaches 5.
  const uint64_t target = written_;
  changed_.wait(lock, [&] { return done_ >= target; });
}

void HistoryWriter::Run() {
  std::unique_ptr<HistoryStore> store;
  bool opened = false;
  std::unique_lock<std::mutex> lock(mu_);
  for (;;) {
    changed_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping, and all kept
    std::vector<AnswerRecord> batch(std::make_move_iterator(queue_.begin()), std::make_move_iterator(queue_.end()));
    queue_.clear();
    // Opening and appending run unlocked, so a slow disk does not hold up Write.
    lock.unlock();
    if (!opened) {
      store = open_();
      // Set even when open_ gives null, so a failed opening is not tried again for each batch.
      opened = true;
    }
    if (store) store->Append(batch);
    lock.lock();
    // Counted whether or not the store kept the batch; otherwise Flush would wait forever after a
    // failure.
    done_ += batch.size();
    changed_.notify_all();
  }
}

}  // namespace mixora::history
