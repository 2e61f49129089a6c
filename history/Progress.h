// What a parent reads from the history: the answers of each week by kind and
// level, the time per answer over the weeks, and the words and sums most
// often missed. A ProgressSummary takes the answers one at a time, as a
// store's Scan hands them, so a long history is never held whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "history/Answer.h"
#include "history/HistoryStore.h"

namespace mixora::history {

// ---- Local days and weeks ----------------------------------------------------

// A moment in local time: seconds since 1970-01-01 00:00 there.
int64_t LocalMoment(int64_t when, int32_t utcOffset);
// The local calendar day of a moment, as days since 1970-01-01 (negative before).
int64_t LocalDay(int64_t when, int32_t utcOffset);
// The Monday that starts the week of a local day.
int64_t WeekStart(int64_t localDay);
struct CivilDate {
  int year;
  int month;  // 1-12
  int day;    // 1-31
  bool operator==(const CivilDate&) const = default;
};
CivilDate DateOfDay(int64_t localDay);
int64_t DayOfDate(CivilDate date);
// "2026-12-28"
std::string IsoDate(int64_t localDay);

// ---- The range a parent chooses ------------------------------------------------

enum class Span : uint8_t {
  LastWeek,    // today and the six days before
  EightWeeks,  // today and the 55 days before
  All,
};

// The answers of the span ending with the local day of `now` (utcOffset is
// local time's offset now), of one kind or both.
HistoryQuery QueryFor(Span span, std::optional<Kind> kind, int64_t now, int32_t utcOffset);

// ---- The summary -----------------------------------------------------------------

struct WeekRow {
  int64_t week = 0;  // the local day of its Monday
  Kind kind = Kind::Word;
  int level = kNoLevel;
  int64_t right = 0;
  int64_t wrong = 0;
  int64_t skipped = 0;
  int64_t millis = 0;  // the time of its right and wrong answers together

  int64_t answers() const { return right + wrong; }
  // Of the answers and skips, the part that was right (0 when none).
  double shareRight() const;
};

struct WeekTime {
  int64_t week = 0;
  Kind kind = Kind::Word;
  int64_t answers = 0;         // right and wrong
  double meanSeconds = 0;
  double medianSeconds = 0;    // half the answers took no longer
};

struct Missed {
  Kind kind = Kind::Word;
  std::string puzzle;     // a word: the word itself; a sum: "7 * 8 ="
  std::string answer;     // the right answer
  int64_t misses = 0;     // wrong answers and skips
  std::string lastWrong;  // the latest wrong answer typed; empty when it was only skipped
  int64_t lastMissed = 0; // when it was last missed
  int level = kNoLevel;   // the level it was last missed at
  unsigned levels = 0;    // every level it was missed at: bit static_cast<int>(Level)
};

class ProgressSummary {
 public:
  void Add(const AnswerRecord& answer);

  // By week, then kind, then level.
  std::vector<WeekRow> Weeks() const;
  // By week, then kind.
  std::vector<WeekTime> TimePerAnswer() const;
  // The `count` most missed of a kind: most misses first, then the latest
  // missed, then by puzzle.
  std::vector<Missed> MostMissed(Kind kind, size_t count = 10) const;
  int64_t answers() const { return total_; }

 private:
  using WeekKey = std::tuple<int64_t, Kind, int>;
  using TimeKey = std::tuple<int64_t, Kind>;
  std::map<WeekKey, WeekRow> weeks_;
  std::map<TimeKey, std::vector<int32_t>> times_;
  struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
  };
  // Words and sums missed, by their text.
  std::unordered_map<std::string, Missed, TextHash, std::equal_to<>> missed_[2];
  int64_t total_ = 0;
};

// Reads the query's answers into a summary. Nothing when `ok` is given and
// the store could not be read (then *ok is false).
ProgressSummary Summarise(HistoryStore& store, const HistoryQuery& query, bool* ok = nullptr);

}  // namespace mixora::history
