/*
 * Turns recorded answers into weekly counts, answer times and lists of misses, on top of its own
 * calendar arithmetic. Summarise feeds each scanned record to ProgressSummary::Add, which files it
 * in up to three collections; Weeks, TimePerAnswer and MostMissed then read these without changing
 * them. Weeks follow the local time stored with each answer, as day numbers from 1970-01-01.
 */
#include "history/Progress.h"

#include <algorithm>
#include <cstdio>

namespace mixora::history {

namespace {

constexpr int64_t kDay = 86400;

// C++ division rounds towards zero; this rounds down, so second -1 falls on day -1 and not on day
// 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

}  // namespace

int64_t LocalMoment(int64_t when, int32_t utcOffset) {
  // From 0000-01-01 to 9999-12-31, offsets within a day: a damaged record
  // cannot overflow the arithmetic or a date's four digits.
  constexpr int64_t kFirst = -62167219200, kLast = 253402300799;
  // The day kept free at both ends leaves room for the offset, so the sum stays between kFirst and
  // kLast.
  return std::clamp<int64_t>(when, kFirst + kDay, kLast - kDay) + std::clamp<int32_t>(utcOffset, -86399, 86399);
}

int64_t LocalDay(int64_t when, int32_t utcOffset) { return FloorDiv(LocalMoment(when, utcOffset), kDay); }

int64_t WeekStart(int64_t localDay) {
  // 1970-01-01 was a Thursday: Monday is three days before it.
  return localDay - (((localDay + 3) % 7) + 7) % 7;
}

// Days and dates in the proleptic Gregorian calendar, counted in eras of
// 400 years (146097 days) from 0000-03-01.
int64_t DayOfDate(CivilDate d) {
  // January and February count to the year before, which puts the leap day last in its year.
  const int64_t y = d.year - (d.month <= 2 ? 1 : 0);
  const int64_t era = FloorDiv(y, 400);
  const int64_t yearOfEra = y - era * 400;
  const int64_t shiftedMonth = (d.month + 9) % 12;  // March is 0
  // The first term is the number of days before the month, counted from March: 0, 31, 61 and so on
  // to 306 for January.
  const int64_t dayOfYear = (153 * shiftedMonth + 2) / 5 + d.day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

CivilDate DateOfDay(int64_t day) {
  const int64_t z = day + 719468;
  const int64_t era = FloorDiv(z, 146097);
  const int64_t dayOfEra = z - era * 146097;
  // Takes out the leap days before dividing by 365. For 1970-01-01, day 135080 of its era, this is
  // (135080 - 92 + 3 - 0) / 365 = 369.
  const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
  const int dayOfMonth = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
  const int month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
  const int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  return {static_cast<int>(year), month, dayOfMonth};
}

std::string IsoDate(int64_t localDay) {
  const CivilDate d = DateOfDay(localDay);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
  return text;
}

HistoryQuery QueryFor(Span span, std::optional<Kind> kind, int64_t now, int32_t utcOffset) {
  HistoryQuery q;
  q.kind = kind;
  if (span == Span::All) return q;
  // Both spans include today: if today is day 100, LastWeek runs from day 94 up to the start of
  // day 101.
  const int64_t days = span == Span::LastWeek ? 7 : 56;
  const int64_t today = LocalDay(now, utcOffset);
  // From the local midnight that starts the first day, to the end of today.
  q.from = (today - days + 1) * kDay - utcOffset;
  q.to = (today + 1) * kDay - utcOffset;
  return q;
}

double WeekRow::shareRight() const {
  const int64_t all = right + wrong + skipped;
  return all == 0 ? 0.0 : static_cast<double>(right) / static_cast<double>(all);
}

void ProgressSummary::Add(const AnswerRecord& a) {
  ++total_;
  const int64_t week = WeekStart(LocalDay(a.when, a.utcOffset));
  const int level = a.level >= 0 && a.level < 4 ? a.level : kNoLevel;
  WeekRow& row = weeks_[{week, a.kind, level}];
  row.week = week;
  row.kind = a.kind;
  row.level = level;
  const int32_t millis = std::max<int32_t>(a.millis, 0);
  switch (a.outcome) {
    case Outcome::Right: ++row.right; break;
    case Outcome::Wrong: ++row.wrong; break;
    case Outcome::Skipped: ++row.skipped; break;
  }
  // A skip adds no time but goes on to the misses; a right answer ends here.
  if (a.outcome != Outcome::Skipped) {
    row.millis += millis;
    times_[{week, a.kind}].push_back(millis);
    if (a.outcome == Outcome::Right) return;
  }
  // A miss: a wrong answer or a skip. A word is the same word whatever its
  // scramble; a sum is the same sum when it reads the same.
  const std::string& key = a.kind == Kind::Word ? a.answer : a.puzzle;
  auto& missed = missed_[a.kind == Kind::Word ? 0 : 1];
  auto found = missed.find(std::string_view(key));
  if (found == missed.end()) {
    found = missed.emplace(key, Missed{}).first;
    found->second.kind = a.kind;
    found->second.puzzle = key;
  }
  Missed& m = found->second;
  ++m.misses;
  if (m.answer != a.answer) m.answer = a.answer;
  // Level and lastWrong follow the latest miss by time, whatever order the answers are added in.
  // The first miss is taken whatever its time, and a skip leaves lastWrong as it was.
  if (a.when >= m.lastMissed || m.misses == 1) {
    m.lastMissed = a.when;
    m.level = level;
    if (a.outcome == Outcome::Wrong) m.lastWrong = a.typed;
  }
  if (level != kNoLevel) m.levels |= 1u << level;
}

std::vector<WeekRow> ProgressSummary::Weeks() const {
  std::vector<WeekRow> out;
  out.reserve(weeks_.size());
  for (const auto& [key, row] : weeks_) out.push_back(row);
  return out;
}

std::vector<WeekTime> ProgressSummary::TimePerAnswer() const {
  std::vector<WeekTime> out;
  // Add creates a list together with its first time, so none is empty and the mean never divides
  // by zero.
  for (const auto& [key, millis] : times_) {
    WeekTime t;
    t.week = std::get<0>(key);
    t.kind = std::get<1>(key);
    t.answers = static_cast<int64_t>(millis.size());
    int64_t sum = 0;
    for (int32_t m : millis) sum += m;
    t.meanSeconds = static_cast<double>(sum) / 1000.0 / static_cast<double>(millis.size());
    std::vector<int32_t> sorted = millis;
    const size_t middle = sorted.size() / 2;
    // Places the middle value with nothing larger before it. For an even count the other middle
    // value is thus the largest of the lower part: 1000, 2000, 4000 and 9000 give (4000 + 2000) /
    // 2, or 3 seconds.
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<ptrdiff_t>(middle), sorted.end());
    double median = sorted[middle];
    if (sorted.size() % 2 == 0) {
      const int32_t below = *std::max_element(sorted.begin(), sorted.begin() + static_cast<ptrdiff_t>(middle));
      median = (median + below) / 2.0;
    }
    t.medianSeconds = median / 1000.0;
    out.push_back(t);
  }
  return out;
}

std::vector<Missed> ProgressSummary::MostMissed(Kind kind, size_t count) const {
  std::vector<Missed> out;
  for (const auto& [key, m] : missed_[kind == Kind::Word ? 0 : 1]) out.push_back(m);
  const auto before = [](const Missed& a, const Missed& b) {
    if (a.misses != b.misses) return a.misses > b.misses;
    if (a.lastMissed != b.lastMissed) return a.lastMissed > b.lastMissed;
    return a.puzzle < b.puzzle;
  };
  const size_t n = std::min(count, out.size());
  // Only the first n are put in order; ties go to the later miss, then to the puzzle's text.
  std::partial_sort(out.begin(), out.begin() + static_cast<ptrdiff_t>(n), out.end(), before);
  out.resize(n);
  return out;
}

// After a failed scan the summary still holds the answers handed over before the failure, so only
// ok tells a partial result from a whole one.
ProgressSummary Summarise(HistoryStore& store, const HistoryQuery& query, bool* ok) {
  ProgressSummary summary;
  const bool read = store.Scan(query, [&](const AnswerRecord& a) { summary.Add(a); });
  if (ok != nullptr) *ok = read;
  return summary;
}

}  // namespace mixora::history
