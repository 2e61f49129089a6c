/*
 * Checks the quoted form of byte strings in both directions: exact output for chosen bytes, a
 * round trip over all 256 byte values, and the inputs the reader takes or refuses. The writer has
 * one form for each byte, while the reader is looser and also takes bare control bytes and
 * upper-case hex digits. UnquoteText wants the whole string to be one quoted text; ReadQuotedText
 * starts at an offset and reports where it stopped.
 */
#include "engine/testing/QuotedText.h"

#include <gtest/gtest.h>

#include <string>

namespace mixora::testing {
namespace {

using namespace std::string_literals;

struct QuoteCase {
  std::string bytes;
  std::string quoted;
};

TEST(QuoteText, WritesEachByteClassInItsOneForm) {
  // Texts with a NUL carry the s suffix, since a plain literal would end there. A hex escape has
  // exactly two digits, so byte F7 followed by "3" is written \xf73 and stays unambiguous.
  const QuoteCase cases[] = {
      {"", R"("")"},
      {" az~AZ09!", R"(" az~AZ09!")"},
      {"say \"hi\"", R"("say \"hi\"")"},
      {"a\\b", R"("a\\b")"},
      {"\r\n\t", R"("\r\n\t")"},
      {"\0"s, R"("\x00")"},
      {"\x01\x0b\x0c\x1f", R"("\x01\x0b\x0c\x1f")"},
      {"\x7f", R"("\x7f")"},
      {"12\xf7" "3", R"("12\xf73")"},
      {"\x80\xab\xff", R"("\x80\xab\xff")"},
  };
  for (const QuoteCase& c : cases) {
    EXPECT_EQ(QuoteText(c.bytes), c.quoted) << c.quoted;
  }
}

TEST(QuoteText, AllBytesRoundTripAndOnlyPrintableAsciiIsLeftBare) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::string quoted = QuoteText(all);
  for (char c : quoted) {
    const unsigned char b = static_cast<unsigned char>(c);
    EXPECT_TRUE(b >= 0x20 && b <= 0x7E) << int(b);
  }
  EXPECT_EQ(UnquoteText(quoted), all);
  // Each byte alone as well, so that a failure names the byte.
  for (int b = 0; b < 256; ++b) {
    const std::string one(1, static_cast<char>(b));
    EXPECT_EQ(UnquoteText(QuoteText(one)), one) << b;
  }
}

struct ReadCase {
  std::string quoted;
  std::string bytes;
};

TEST(ReadQuotedText, AcceptsTheEscapesAndBareBytes) {
  const ReadCase cases[] = {
      {R"("")", ""},
      {R"("\"\\\r\n\t")", "\"\\\r\n\t"},
      {R"("\xf7\xF7\xAb\x00")", "\xf7\xf7\xab\0"s},
      {"\"tab\there\"", "tab\there"},
      {"\"raw \xf7 \x01 \r bytes\"", "raw \xf7 \x01 \r bytes"},
      {"\"nul\0inside\""s, "nul\0inside"s},
      {R"("x\x41y")", "xAy"},
      {R"("#not a comment")", "#not a comment"},
  };
  for (const ReadCase& c : cases) {
    EXPECT_EQ(UnquoteText(c.quoted), c.bytes) << c.quoted;
  }
}

TEST(ReadQuotedText, RejectsBadEscapesAndUnclosedTexts) {
  // In "\" the backslash takes the closing quote, which leaves the text unclosed. A backslash
  // before a real line feed is no escape either.
  const std::string bad[] = {
      R"("\q")",  R"("\a")", R"("\0")", R"("\X41")", R"("\x4")", R"("\x4g")",
      R"("\xg4")", R"("\x")", R"("\")", R"("abc)", R"(")", R"(abc")", "",
      "\"\\\n\"",
  };
  for (const std::string& quoted : bad) {
    const QuotedText read = ReadQuotedText(quoted, 0);
    EXPECT_FALSE(read.ok) << quoted;
    EXPECT_FALSE(read.error.empty()) << quoted;
  }
}

TEST(ReadQuotedText, StopsAtTheClosingQuoteInsideALine) {
  const std::string line = R"(write f "a \"b\" c" rest)";
  // Offset 8 is the opening quote, after the eight characters of "write f ". The end is just past
  // the closing quote, so the rest keeps its blank.
  const QuotedText read = ReadQuotedText(line, 8);
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_EQ(read.bytes, "a \"b\" c");
  EXPECT_EQ(line.substr(read.end), " rest");
  EXPECT_FALSE(ReadQuotedText(line, 0).ok);  // no quote where it starts
  EXPECT_FALSE(UnquoteText(R"("a" )").has_value());  // trailing byte
}

}  // namespace
}  // namespace mixora::drive
