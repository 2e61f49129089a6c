// The history as CSV for a teacher's spreadsheet: UTF-8, one answer a row
// after a header row, fields quoted as RFC 4180 has them, lines ending in
// CR LF. The columns:
//   when      local time of Enter or Skip, "2026-12-31T16:05:09+01:00"
//   kind      word, sum
//   level     Beginner, Easy, Medium, Difficult (empty when none)
//   operation +, -, *, ÷ (empty for a word)
//   puzzle    the scramble shown, or the sum "7 * 8 ="
//   answer    the right answer
//   typed     what the child typed (empty for a skip)
//   outcome   right, wrong, skipped
//   seconds   from the puzzle shown to Enter or Skip, "3.250"
// A field a spreadsheet would take for a formula (one starting with =, +,
// -, @, a tab or a CR that is not a number) is written with a ' before it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "history/HistoryStore.h"

namespace mixora::history {

// One field, quoted when it must be; bytes that are not UTF-8 become U+FFFD.
std::string CsvField(std::string_view text);
std::string CsvHeader();        // with its CR LF
std::string CsvRow(const AnswerRecord& answer);  // with its CR LF
// "2026-12-31T16:05:09+01:00"
std::string LocalTimeText(int64_t when, int32_t utcOffset);

// Hands the header and then each answer's row to `write`, in chunks; stops
// when write returns false. False when the store could not be read or a
// write failed.
bool WriteCsv(HistoryStore& store, const HistoryQuery& query, const std::function<bool(std::string_view)>& write);

}  // namespace mixora::history
