/*
 * Turns byte strings into quoted printable ASCII and back, so that whatever QuoteText writes
 * ReadQuotedText restores byte for byte. The reader goes through the line once, up to the first
 * unescaped quote, and reports malformed input through a result with ok false and a message.
 * UnquoteText builds on it and also refuses trailing bytes.
 */
#include "engine/testing/QuotedText.h"

#include <utility>

namespace mixora::testing {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// The value of a hex digit of either case, or -1.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

QuotedText Failure(std::string message) {
  QuotedText result;
  result.error = std::move(message);
  return result;
}

}  // namespace

std::string QuoteText(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + 2);
  out += '"';
  for (char c : bytes) {
    // Unsigned, so that a byte from 0x80 up stays a valid index after the shift: 0xE9 gives digits
    // 14 and 9, written \xe9.
    const unsigned char b = static_cast<unsigned char>(c);
    switch (b) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      default:
        if (b >= 0x20 && b <= 0x7E) {
          out += c;
        } else {
          // The fixed two digits keep a following digit apart: byte 0x01 before '2' becomes \x012
          // and reads back as two bytes.
          out += "\\x";
          out += kHexDigits[b >> 4];
          out += kHexDigits[b & 0x0F];
        }
    }
  }
  out += '"';
  return out;
}

QuotedText ReadQuotedText(std::string_view line, std::size_t from) {
  if (from >= line.size() || line[from] != '"') return Failure("a quoted text was expected");
  std::string bytes;
  std::size_t i = from + 1;
  while (i < line.size()) {
    const char c = line[i];
    if (c == '"') {
      QuotedText result;
      result.ok = true;
      result.bytes = std::move(bytes);
      result.end = i + 1;
      return result;
    }
    if (c != '\\') {
      bytes += c;
      ++i;
      continue;
    }
    if (i + 1 >= line.size()) return Failure("the text ends inside an escape");
    const char e = line[i + 1];
    switch (e) {
      case '"': bytes += '"'; i += 2; break;
      case '\\': bytes += '\\'; i += 2; break;
      case 'r': bytes += '\r'; i += 2; break;
      case 'n': bytes += '\n'; i += 2; break;
      case 't': bytes += '\t'; i += 2; break;
      case 'x': {
        // A digit beyond the line's end counts as -1, so a cut-off escape fails like a bad digit.
        const int high = i + 2 < line.size() ? HexValue(line[i + 2]) : -1;
        const int low = i + 3 < line.size() ? HexValue(line[i + 3]) : -1;
        if (high < 0 || low < 0) return Failure("\\x needs two hex digits");
        bytes += static_cast<char>(high * 16 + low);
        i += 4;
        break;
      }
      default:
        return Failure("unknown escape " + QuoteText(line.substr(i, 2)));
    }
  }
  return Failure("the text has no closing quote");
}

std::optional<std::string> UnquoteText(std::string_view quoted) {
  QuotedText text = ReadQuotedText(quoted, 0);
  // For "a"b the end is 3 but the size 4, hence nullopt.
  if (!text.ok || text.end != quoted.size()) return std::nullopt;
  return std::move(text.bytes);
}

}  // namespace mixora::testing
