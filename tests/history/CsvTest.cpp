/*
 * Checks the CSV export from the single field up to the whole stream. Field cases go straight to
 * CsvField, while the other tests fill a memory store, run WriteCsv over it and join or count the
 * chunks its callback receives. The callback's return value matters: true asks for more, false
 * ends the export as a failure.
 */
#include <gtest/gtest.h>

#include "Answers.h"
#include "history/Csv.h"
#include "history/testing/MemoryHistoryStore.h"

namespace mixora::history {
namespace {

// Bytes that are not valid UTF-8 become one replacement character each, so the three-byte
// surrogate gives three. The formula guard comes before the quoting: =a,b first gains its
// apostrophe and is then quoted for the comma. A plain number such as -5 keeps its sign unguarded,
// but a sign followed by a blank does not count as a number.
TEST(CsvTest, FieldsAreQuotedAsTheyMustBeAndStayUtf8) {
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"tiger", "tiger"},
      {"", ""},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"\"", "\"\"\"\""},
      {"two\r\nlines", "\"two\r\nlines\""},
      {"line\nfeed", "\"line\nfeed\""},
      {"56 \xC3\xB7 8 =", "56 \xC3\xB7 8 ="},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
      {"bad\xE9" "byte", "bad\xEF\xBF\xBD" "byte"},            // Latin-1, not UTF-8
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
      {"\xC3", "\xEF\xBF\xBD"},                               // cut short
      {std::string("nul\0in", 6), std::string("nul\0in", 6)},
      // What a spreadsheet would run as a formula is kept as text.
      {"=1+1", "'=1+1"},
      {"@sum", "'@sum"},
      {"+a", "'+a"},
      {"-x", "'-x"},
      {"=a,b", "\"'=a,b\""},
      {"-5", "-5"},
      {"+3.5", "+3.5"},
      {"- ", "'- "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(CsvField(c.in), c.out);
  }
}

TEST(CsvTest, AHeaderRowThenOneRowAnAnswerInLocalTime) {
  testing::MemoryHistoryStore store;
  // The offset is applied to each record alone: 16:05:09 UTC reads 17:05:09 at one hour east, and
  // a minute later reads 12:36:09 at three and a half hours west.
  const int64_t t = testing::Noon(2026, 12, 31) + 4 * 3600 + 5 * 60 + 9;  // 16:05:09 UTC
  AnswerRecord word = testing::Word(t, "tiger", Outcome::Wrong, "ti,\"ger\"", 0, 3250);
  word.utcOffset = 3600;
  word.puzzle = "rgite";
  AnswerRecord sum = testing::SumAnswer(t + 60, "56 \xC3\xB7 8 =", "7", Outcome::Skipped, "", 3, 12);
  sum.operation = kOpDivide;
  sum.utcOffset = -(3 * 3600 + 1800);
  AnswerRecord none = testing::Word(t + 120, "cat", Outcome::Right, "", kNoLevel, 0);
  ASSERT_TRUE(store.Append({word, sum, none}));

  std::string csv;
  int calls = 0;
  ASSERT_TRUE(WriteCsv(store, HistoryQuery{}, [&](std::string_view chunk) {
    ++calls;
    csv += chunk;
    return true;
  }));
  EXPECT_EQ(csv,
            "when,kind,level,operation,puzzle,answer,typed,outcome,seconds\r\n"
            "2026-12-31T17:05:09+01:00,word,Beginner,,rgite,tiger,\"ti,\"\"ger\"\"\",wrong,3.250\r\n"
            "2026-12-31T12:36:09-03:30,sum,Difficult,\xC3\xB7,56 \xC3\xB7 8 =,7,,skipped,0.012\r\n"
            "2026-12-31T16:07:09+00:00,word,,,tac,cat,cat,right,0.000\r\n");
  EXPECT_GE(calls, 1);
  EXPECT_EQ(LocalTimeText(INT64_MIN, INT32_MIN).size(), 25u) << "a damaged moment still reads as one";

  // A write that fails stops the export and says so.
  calls = 0;
  // Just the first call is refused and later ones would succeed, so the export cannot pass by
  // reporting its last write.
  EXPECT_FALSE(WriteCsv(store, HistoryQuery{}, [&](std::string_view) { return ++calls > 1; }));
}

TEST(CsvTest, ALongHistoryComesInChunksAndWholeRows) {
  testing::MemoryHistoryStore store;
  std::vector<AnswerRecord> many;
  for (int i = 0; i < 5000; ++i) many.push_back(testing::Word(testing::Noon(2026, 1, 1) + i, "word", Outcome::Right));
  ASSERT_TRUE(store.Append(many));
  size_t chunks = 0, rows = 0;
  ASSERT_TRUE(WriteCsv(store, HistoryQuery{}, [&](std::string_view chunk) {
    ++chunks;
    EXPECT_EQ(chunk.substr(chunk.size() - 2), "\r\n");
    // No field here holds a line feed, so counting them counts rows: 5000 answers and the header.
    for (char c : chunk) rows += c == '\n';
    return true;
  }));
  EXPECT_GT(chunks, 1u);
  EXPECT_EQ(rows, 5001u);
}

}  // namespace
}  // namespace mixora::history
