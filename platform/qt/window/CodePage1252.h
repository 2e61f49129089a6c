// Texts cross between the program (8-bit code page 1252 bytes, lines ending
// in CR LF) and the toolkit (Unicode) here and nowhere else.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace mixora::qt {

// Every byte has a character: the five bytes the code page leaves undefined
// map to the control characters of the same number, so any byte string
// survives a round trip.
QString FromCodePage(std::string_view bytes);
// Characters outside the code page become '?'.
std::string ToCodePage(const QString& text);

// For display in a widget: CR LF becomes a line feed.
QString FromCodePageLines(std::string_view bytes);
// Back from a widget: every line feed becomes CR LF.
std::string ToCodePageLines(const QString& text);

}  // namespace mixora::qt
