/*
 * Checks the date arithmetic under the progress report and then the report itself. Records made by
 * the helpers go into a ProgressSummary, one Add at a time or through Summarise over a store, and
 * are read back as weekly rows, times per answer and most missed puzzles. Days are counted from
 * 1970-01-01, and weeks are named by the day number of their Monday. Skips are the case to watch,
 * since some figures count them and others leave them out.
 */
#include <gtest/gtest.h>

#include "Answers.h"
#include "history/Progress.h"
#include "history/testing/MemoryHistoryStore.h"

namespace mixora::history {
namespace {

using testing::Noon;
using testing::SumAnswer;
using testing::Word;

// Days before 1970 are negative, so the week start must round down and not towards zero: day 0 is
// a Thursday and its Monday is day -3. The 2000 and 2100 rows cover both century rules, a leap
// year and a common one.
TEST(ProgressTest, DaysDatesAndWeeksInLocalTime) {
  const struct {
    CivilDate date;
    int64_t day;
    CivilDate monday;
  } cases[] = {
      {{1970, 1, 1}, 0, {1969, 12, 29}},
      {{2000, 2, 29}, 11016, {2000, 2, 28}},
      {{2026, 12, 31}, 20818, {2026, 12, 28}},
      {{2027, 1, 4}, 20822, {2027, 1, 4}},  // a Monday starts its own week
      {{1969, 12, 31}, -1, {1969, 12, 29}},
      {{2100, 3, 1}, 47541, {2100, 3, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(IsoDate(c.day));
    EXPECT_EQ(DayOfDate(c.date), c.day);
    EXPECT_EQ(DateOfDay(c.day), c.date);
    EXPECT_EQ(DateOfDay(WeekStart(c.day)), c.monday);
  }
  // 23:30 UTC on a Sunday is already Monday an hour east of it, and still
  // Sunday an hour west.
  const int64_t sundayLate = DayOfDate({2027, 1, 3}) * 86400 + 23 * 3600 + 1800;
  EXPECT_EQ(IsoDate(LocalDay(sundayLate, 3600)), "2027-01-04");
  EXPECT_EQ(IsoDate(WeekStart(LocalDay(sundayLate, 3600))), "2027-01-04");
  EXPECT_EQ(IsoDate(WeekStart(LocalDay(sundayLate, -3600))), "2026-12-28");
  EXPECT_EQ(IsoDate(LocalDay(INT64_MAX, INT32_MAX)).size(), 10u) << "a moment far off does not overflow";
}

// A span holds whole local days with today as the last: 25 to 31 December is seven days, 6
// November to 31 December is 56. The end is the midnight after today and is itself outside the
// span.
TEST(ProgressTest, SpansEndWithTodayAndStartAtALocalMidnight) {
  const int32_t offset = 2 * 3600;
  const int64_t now = DayOfDate({2026, 12, 31}) * 86400 + 8 * 3600;  // 10:00 local
  const HistoryQuery week = QueryFor(Span::LastWeek, Kind::Sum, now, offset);
  // Local midnight is the day's UTC midnight less the offset, here 22:00 UTC on the day before.
  EXPECT_EQ(week.from, DayOfDate({2026, 12, 25}) * 86400 - offset);
  EXPECT_EQ(week.to, DayOfDate({2027, 1, 1}) * 86400 - offset);
  EXPECT_EQ(week.kind, Kind::Sum);
  const HistoryQuery eight = QueryFor(Span::EightWeeks, std::nullopt, now, offset);
  EXPECT_EQ(eight.from, DayOfDate({2026, 11, 6}) * 86400 - offset);
  EXPECT_FALSE(eight.kind.has_value());
  const HistoryQuery all = QueryFor(Span::All, Kind::Word, now, offset);
  // The full span must have no lower bound, or a record with the smallest possible time would be
  // lost. The kind still filters.
  EXPECT_TRUE(all.Matches(Word(INT64_MIN, "old", Outcome::Right)));
  EXPECT_FALSE(all.Matches(SumAnswer(now, "1 + 1 =", "2", Outcome::Right)));
}

// Rows are ordered by week, then words before sums, then level. Monday the 21st and Sunday the
// 27th share a row, and the 28th opens a new week.
TEST(ProgressTest, WeeklySumsByKindAndLevel) {
  ProgressSummary summary;
  const int64_t mon = Noon(2026, 12, 21), sun = Noon(2026, 12, 27), next = Noon(2026, 12, 28);
  summary.Add(Word(mon, "cat", Outcome::Right, "", 0, 2000));
  summary.Add(Word(sun, "dog", Outcome::Wrong, "gdo", 0, 4000));
  summary.Add(Word(sun, "dog", Outcome::Skipped, "", 0, 9000));
  summary.Add(Word(sun, "house", Outcome::Right, "", 2, 3000));
  summary.Add(SumAnswer(sun, "2 * 3 =", "6", Outcome::Right, "", 0, 1000));
  summary.Add(SumAnswer(next, "2 * 3 =", "6", Outcome::Right, "", 0, 1000));
  // An unknown level is counted under -1 instead of being dropped, and so sorts ahead of level 0.
  AnswerRecord odd = Word(next, "cat", Outcome::Right, "", 7);  // no level the game has
  summary.Add(odd);

  std::string rows;
  for (const WeekRow& r : summary.Weeks()) {
    rows += IsoDate(r.week) + (r.kind == Kind::Word ? " word " : " sum ") + std::to_string(r.level) + " " +
            std::to_string(r.right) + "/" + std::to_string(r.wrong) + "/" + std::to_string(r.skipped) + " " +
            std::to_string(r.millis) + "\n";
  }
  // The first row's time is 2000 + 4000 = 6000, because the 9000 of the skipped puzzle is left
  // out.
  EXPECT_EQ(rows,
            "2026-12-21 word 0 1/1/1 6000\n"
            "2026-12-21 word 2 1/0/0 3000\n"
            "2026-12-21 sum 0 1/0/0 1000\n"
            "2026-12-28 word -1 1/0/0 1000\n"
            "2026-12-28 sum 0 1/0/0 1000\n");
  // The share divides by skips as well, one right out of three, while the row's answers() leaves
  // the skip out and gives 2. The summary's own answers() counts all seven records.
  EXPECT_DOUBLE_EQ(summary.Weeks()[0].shareRight(), 1.0 / 3.0);
  EXPECT_EQ(summary.Weeks()[0].answers(), 2);
  EXPECT_EQ(summary.answers(), 7);
}

TEST(ProgressTest, TimePerAnswerIsTheMeanAndMedianOfAnswersWithoutSkips) {
  ProgressSummary summary;
  const int64_t t = Noon(2026, 12, 22);
  // The mean is 606000 / 4 = 151.5 seconds. With an even count the median is the middle of the two
  // central times, 2000 and 3000. The skip added next would shift both figures if it were counted.
  for (int32_t millis : {1000, 2000, 3000, 600000}) summary.Add(Word(t, "cat", Outcome::Right, "", 1, millis));
  summary.Add(Word(t, "cat", Outcome::Skipped, "", 1, 900000));
  summary.Add(SumAnswer(t + 7 * 86400, "1 + 1 =", "2", Outcome::Wrong, "3", 1, 1500));
  const std::vector<WeekTime> times = summary.TimePerAnswer();
  ASSERT_EQ(times.size(), 2u);
  EXPECT_EQ(times[0].kind, Kind::Word);
  EXPECT_EQ(times[0].answers, 4);
  EXPECT_DOUBLE_EQ(times[0].meanSeconds, 151.5);
  EXPECT_DOUBLE_EQ(times[0].medianSeconds, 2.5);  // the child who walked away moves the mean only
  EXPECT_EQ(times[1].week - times[0].week, 7);
  EXPECT_DOUBLE_EQ(times[1].medianSeconds, 1.5);
}

// Words are grouped by their answer and sums by their puzzle text. The order is by number of
// misses, then by the latest miss, and the limit is applied after sorting.
TEST(ProgressTest, MostMissedCountsWrongAnswersAndSkipsWithTheLastWrongTyped) {
  ProgressSummary summary;
  const int64_t t = Noon(2026, 12, 1);
  // One word under three scrambles is one word.
  AnswerRecord first = Word(t, "tiger", Outcome::Wrong, "tigre", 0);
  // Differs from the reversed spelling the helper gives the other records, so grouping words by
  // puzzle would split this one.
  first.puzzle = "rgite";
  summary.Add(first);
  summary.Add(Word(t + 10, "tiger", Outcome::Wrong, "tiegr", 1));
  summary.Add(Word(t + 20, "tiger", Outcome::Skipped, "", 2));
  summary.Add(Word(t + 30, "tiger", Outcome::Right));
  summary.Add(Word(t + 5, "plum", Outcome::Wrong, "plumb", 0));
  summary.Add(Word(t + 40, "pear", Outcome::Skipped, "", 3));
  summary.Add(Word(t + 1, "kiwi", Outcome::Wrong, "kiiw", 0));
  summary.Add(Word(t + 50, "apple", Outcome::Right));
  summary.Add(SumAnswer(t, "7 * 8 =", "56", Outcome::Wrong, "54"));
  summary.Add(SumAnswer(t, "8 * 7 =", "56", Outcome::Wrong, "57"));

  const std::vector<Missed> words = summary.MostMissed(Kind::Word, 3);
  ASSERT_EQ(words.size(), 3u);
  EXPECT_EQ(words[0].puzzle, "tiger");
  EXPECT_EQ(words[0].misses, 3);
  EXPECT_EQ(words[0].lastWrong, "tiegr") << "a later skip keeps the last wrong answer typed";
  // The level is that of the latest miss, the skip at level 2; the right answer after it, at level
  // 1, does not change it. The mask has one bit for each level, so levels 0, 1 and 2 give 0b111.
  EXPECT_EQ(words[0].level, 2);
  EXPECT_EQ(words[0].levels, 0b111u);
  // Pear, plum and kiwi have one miss each, at 40, 5 and 1 seconds, so the limit of three cuts
  // kiwi.
  EXPECT_EQ(words[1].puzzle, "pear") << "ties: the latest missed first";
  EXPECT_EQ(words[1].lastWrong, "");
  EXPECT_EQ(words[2].puzzle, "plum");
  EXPECT_EQ(summary.MostMissed(Kind::Word).size(), 4u) << "apple was never missed";

  const std::vector<Missed> sums = summary.MostMissed(Kind::Sum);
  ASSERT_EQ(sums.size(), 2u) << "7 * 8 and 8 * 7 are sums of their own";
  EXPECT_EQ(sums[0].puzzle, "7 * 8 =");
  EXPECT_EQ(sums[0].answer, "56");
  EXPECT_EQ(sums[0].lastWrong, "54");
}

TEST(ProgressTest, SummaryOfAStoreReadsOnlyTheQuery) {
  testing::MemoryHistoryStore store;
  const int64_t t = Noon(2026, 12, 1);
  ASSERT_TRUE(store.Append({Word(t + 5, "b", Outcome::Wrong, "x"), Word(t, "a", Outcome::Wrong, "y"),
                            SumAnswer(t, "1 + 1 =", "2", Outcome::Wrong, "3"), Word(t + 86400, "c", Outcome::Wrong, "z")}));
  HistoryQuery q;
  q.from = t;
  // The end of a query is exclusive: the record exactly one day after the start stays out.
  q.to = t + 86400;
  q.kind = Kind::Word;
  std::string order;
  ASSERT_TRUE(store.Scan(q, [&](const AnswerRecord& r) { order += r.answer; }));
  // The later record was appended first, so this order shows that a scan goes by time and not by
  // insertion.
  EXPECT_EQ(order, "ab");
  bool ok = false;
  EXPECT_EQ(Summarise(store, q, &ok).answers(), 2);
  EXPECT_TRUE(ok);
  ASSERT_TRUE(store.Forget());
  EXPECT_EQ(Summarise(store, HistoryQuery{}).answers(), 0);
}

}  // namespace
}  // namespace mixora::history
