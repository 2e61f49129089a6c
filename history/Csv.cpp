/*
 * Formats recorded answers as CSV text. WriteCsv drives a scan of the store, turns each record
 * into a row through CsvRow and passes the gathered text on in chunks. The puzzle, answer and
 * typed texts go through CsvField, while names, times and numbers are joined as they are.
 */
#include "history/Csv.h"

#include <cstdio>
#include <cstdlib>

#include "history/Progress.h"

namespace mixora::history {

namespace {

// The length of the UTF-8 sequence at text[i], or 0 when none starts there.
size_t SequenceLength(std::string_view text, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const auto follows = [&](size_t k) { return k < text.size() && (byte(k) & 0xC0) == 0x80; };
  const unsigned char b = byte(i);
  if (b < 0x80) return 1;
  // 0xC0 and 0xC1 could only begin overlong forms, so two-byte sequences start at 0xC2.
  if (b >= 0xC2 && b <= 0xDF) return follows(i + 1) ? 2 : 0;
  if (b >= 0xE0 && b <= 0xEF) {
    if (!follows(i + 1) || !follows(i + 2)) return 0;
    const unsigned char c = byte(i + 1);
    if ((b == 0xE0 && c < 0xA0) || (b == 0xED && c >= 0xA0)) return 0;  // overlong, surrogate
    return 3;
  }
  if (b >= 0xF0 && b <= 0xF4) {
    if (!follows(i + 1) || !follows(i + 2) || !follows(i + 3)) return 0;
    const unsigned char c = byte(i + 1);
    // After 0xF0 a byte below 0x90 is overlong; after 0xF4 one from 0x90 up lies beyond U+10FFFF.
    if ((b == 0xF0 && c < 0x90) || (b == 0xF4 && c >= 0x90)) return 0;
    return 4;
  }
  return 0;
}

// The text must not be empty, since text[0] is read at once. "-5" passes; "-", "+." and "-5+2" do
// not.
bool IsNumber(std::string_view text) {
  size_t i = text[0] == '-' || text[0] == '+' ? 1 : 0;
  if (i == text.size()) return false;
  bool digits = false;
  for (; i < text.size(); ++i) {
    if (text[i] >= '0' && text[i] <= '9') {
      digits = true;
    } else if (text[i] != '.') {
      return false;
    }
  }
  return digits;
}

const char* KindName(Kind kind) { return kind == Kind::Word ? "word" : "sum"; }

const char* OutcomeName(Outcome outcome) {
  switch (outcome) {
    case Outcome::Right: return "right";
    case Outcome::Wrong: return "wrong";
    default: return "skipped";
  }
}

}  // namespace

std::string CsvField(std::string_view text) {
  std::string clean;
  clean.reserve(text.size() + 1);
  if (!text.empty()) {
    const char c = text[0];
    if ((c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r') && !IsNumber(text)) clean += '\'';
  }
  bool quote = false;
  for (size_t i = 0; i < text.size();) {
    const size_t n = SequenceLength(text, i);
    if (n == 0) {
      // Only one byte is given up, so the scan can pick up a valid sequence right after it.
      clean += "\xEF\xBF\xBD";
      ++i;
      continue;
    }
    const char c = text[i];
    if (c == '"' || c == ',' || c == '\r' || c == '\n') quote = true;
    clean.append(text.substr(i, n));
    i += n;
  }
  if (!quote) return clean;
  std::string out = "\"";
  // Quotes inside are doubled: a,"b" becomes "a,""b""".
  for (char c : clean) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::string LocalTimeText(int64_t when, int32_t utcOffset) {
  const int64_t day = LocalDay(when, utcOffset);
  const int64_t second = LocalMoment(when, utcOffset) - day * 86400;
  // Takes the offset LocalMoment really applied after clamping, so the zone printed agrees with
  // the clock time printed.
  utcOffset = static_cast<int32_t>(LocalMoment(when, utcOffset) - LocalMoment(when, 0));
  const CivilDate d = DateOfDay(day);
  const int32_t offset = utcOffset < 0 ? -utcOffset : utcOffset;
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", d.year, d.month, d.day,
                static_cast<int>(second / 3600), static_cast<int>(second / 60 % 60), static_cast<int>(second % 60),
                utcOffset < 0 ? '-' : '+', offset / 3600, offset / 60 % 60);
  return text;
}

std::string CsvHeader() { return "when,kind,level,operation,puzzle,answer,typed,outcome,seconds\r\n"; }

std::string CsvRow(const AnswerRecord& a) {
  char seconds[32];
  // A negative duration is written as 0.000; 3250 gives 3.250.
  const int64_t millis = a.millis < 0 ? 0 : a.millis;
  std::snprintf(seconds, sizeof seconds, "%lld.%03lld", static_cast<long long>(millis / 1000),
                static_cast<long long>(millis % 1000));
  const std::string fields[] = {LocalTimeText(a.when, a.utcOffset), KindName(a.kind), LevelName(a.level),
                                OperationSymbol(a.operation), CsvField(a.puzzle), CsvField(a.answer),
                                CsvField(a.typed), OutcomeName(a.outcome), seconds};
  std::string row;
  for (const std::string& field : fields) {
    if (!row.empty()) row += ',';
    row += field;
  }
  row += "\r\n";
  return row;
}

bool WriteCsv(HistoryStore& store, const HistoryQuery& query, const std::function<bool(std::string_view)>& write) {
  constexpr size_t kChunk = 64 * 1024;
  std::string chunk = CsvHeader();
  bool written = true;
  const bool read = store.Scan(query, [&](const AnswerRecord& a) {
    // The visitor cannot stop the scan, so after a failed write the remaining answers are passed
    // over.
    if (!written) return;
    chunk += CsvRow(a);
    if (chunk.size() >= kChunk) {
      written = write(chunk);
      chunk.clear();
    }
  });
  // Sends the rest below a full chunk; with no answers that is the header alone.
  if (written && !chunk.empty()) written = write(chunk);
  return read && written;
}

}  // namespace mixora::history
