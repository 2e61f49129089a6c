/*
 * Converts character by character, with a shared table for the range 0x80 to 0x9F, where bytes and
 * Unicode numbers differ. The two line versions build on the same mapping and also change the line
 * endings.
 */
#include "platform/qt/window/CodePage1252.h"

#include <iterator>

#include "platform/CodePage1252Table.h"

namespace mixora::qt {
namespace {

char16_t CharOf(unsigned char b) { return UnicodeOf1252(b); }

// ASCII and 0xA0 to 0xFF keep their number. The rest are searched for in the table, where index i
// stands for byte 0x80 + i: the euro sign, at index 0, becomes 0x80.
char ByteOf(char16_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
  for (size_t i = 0; i < std::size(kCodePage1252High); ++i) {
    if (kCodePage1252High[i] == c) return static_cast<char>(0x80 + i);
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
    // Skipping the low half makes a surrogate pair one '?' instead of two.
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ++i;  // one character
    bytes.push_back(c.isSurrogate() ? '?' : ByteOf(c.unicode()));
  }
  return bytes;
}

QString FromCodePageLines(std::string_view bytes) {
  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size()));
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Only the pair is folded; a lone CR or LF passes through as it is.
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
    if (b == '\n') bytes.push_back('\r');
    bytes.push_back(b);
  }
  return bytes;
}

}  // namespace mixora::qt
