// Quoted texts as the scenario runner writes and reads them.
//
// Output form: the bytes between double quotes; 0x20..0x7E stand as
// themselves except '"' (written \") and '\' (written \\); CR, LF and TAB are
// \r, \n and \t; every other byte is \x and two lower-case hex digits.
// Input accepts the same escapes, \x with upper- or lower-case hex digits,
// and any other byte stands for itself.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace mixora::testing {

// The quoted output form of `bytes`, quotes included.
std::string QuoteText(std::string_view bytes);

struct QuotedText {
  bool ok = false;
  std::string bytes;    // the text, escapes resolved (when ok)
  std::size_t end = 0;  // index just past the closing quote (when ok)
  std::string error;    // what is wrong (when not ok)
};

// Reads the quoted text that starts at `line[from]`, which must be '"'.
// Everything after the closing quote is left to the caller.
QuotedText ReadQuotedText(std::string_view line, std::size_t from);

// `quoted` as one whole quoted text and nothing else; nullopt when it is not.
std::optional<std::string> UnquoteText(std::string_view quoted);

}  // namespace mixora::testing
