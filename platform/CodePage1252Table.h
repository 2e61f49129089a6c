// The characters of code page 1252, for the adapters that hand the
// program's 8-bit texts to Unicode: the window, the printer and the menu
// entries. Only bytes 0x80 to 0x9F differ from the first 256 Unicode
// characters; the five of them the code page leaves unassigned (81, 8D, 8F,
// 90, 9D) stand for the control characters of the same number, so that any
// byte string survives a round trip.
#pragma once

namespace mixora {

inline constexpr char16_t kCodePage1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

constexpr char16_t UnicodeOf1252(unsigned char byte) {
  return byte >= 0x80 && byte <= 0x9F ? kCodePage1252High[byte - 0x80] : char16_t{byte};
}

// One of the five bytes without a character of their own.
constexpr bool Unassigned1252(unsigned char byte) { return byte >= 0x80 && byte <= 0x9F && UnicodeOf1252(byte) == byte; }

}  // namespace mixora
