/*
 * Converts between code page 1252 bytes and Qt strings, one byte to one UTF-16 unit. Both
 * directions share the kHigh table, and the two Lines functions also turn CR LF into Qt's single
 * LF and back.
 */
#include "platform/qt/CodePage1252.h"

#include <array>

namespace mixora::qt {
namespace {

// The characters of bytes 0x80 to 0x9F; the rest of the code page is the
// same as the first 256 Unicode characters.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

char16_t CharOf(unsigned char b) { return (b >= 0x80 && b <= 0x9F) ? kHigh[b - 0x80] : char16_t{b}; }

// The table is searched backwards here: U+20AC is entry 0 and gives byte 0x80. U+0080 is in
// neither the direct ranges nor the table, so it becomes '?'.
char ByteOf(char16_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
  for (size_t i = 0; i < kHigh.size(); ++i) {
    if (kHigh[i] == c) return static_cast<char>(0x80 + i);
  }
  return '?';
}

}  // namespace

QString FromCodePage(std::string_view bytes) {
  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size()));
  for (char b : bytes) text.append(QChar(CharOf(static_cast<unsigned char>(b))));
  return text;
}

std::string ToCodePage(const QString& text) {
  std::string bytes;
  bytes.reserve(static_cast<size_t>(text.size()));
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    // Skipping the second half makes a surrogate pair one '?' instead of two; a lone half also
    // gives one.
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ++i;  // one character
    bytes.push_back(c.isSurrogate() ? '?' : ByteOf(c.unicode()));
  }
  return bytes;
}

QString FromCodePageLines(std::string_view bytes) {
  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size()));
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Only the pair is folded; a CR without an LF after it stays in the text.
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      text.append(QChar(u'\n'));
      ++i;
    } else {
      text.append(QChar(CharOf(static_cast<unsigned char>(bytes[i]))));
    }
  }
  return text;
}

std::string ToCodePageLines(const QString& text) {
  std::string bytes;
  for (char b : ToCodePage(text)) {
    // Expects lines ending in a bare LF; a CR already there would be doubled.
    if (b == '\n') bytes.push_back('\r');
    bytes.push_back(b);
  }
  return bytes;
}

}  // namespace mixora::qt
