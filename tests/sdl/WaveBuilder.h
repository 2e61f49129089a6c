// Builds RIFF WAVE images chunk by chunk, for tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace mixora::testing {

using Bytes = std::vector<uint8_t>;

inline void Put16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
inline void Put32(Bytes& b, uint32_t v) {
  Put16(b, v & 0xFFFFu);
  Put16(b, v >> 16);
}

// A chunk: its tag, its size (the body's unless given), the body, and a pad
// byte after an odd body.
inline Bytes Chunk(const std::string& tag, const Bytes& body, int64_t size = -1) {
  Bytes b(tag.begin(), tag.end());
  Put32(b, size >= 0 ? static_cast<uint32_t>(size) : static_cast<uint32_t>(body.size()));
  b.insert(b.end(), body.begin(), body.end());
  if (body.size() % 2 == 1) b.push_back(0);
  return b;
}

// The body of a "fmt " chunk; block alignment and byte rate follow from the
// others unless given.
inline Bytes FmtBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits,
                     int32_t blockAlign = -1, int64_t byteRate = -1) {
  const uint32_t align = blockAlign >= 0 ? static_cast<uint32_t>(blockAlign) : channels * (bits / 8u);
  Bytes b;
  Put16(b, tag);
  Put16(b, channels);
  Put32(b, rate);
  Put32(b, byteRate >= 0 ? static_cast<uint32_t>(byteRate) : rate * align);
  Put16(b, align);
  Put16(b, bits);
  return b;
}

// "RIFF", the length of what follows (unless given), "WAVE" and the chunks.
inline Bytes Riff(std::initializer_list<Bytes> chunks, int64_t length = -1) {
  Bytes body{'W', 'A', 'V', 'E'};
  for (const Bytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
  Bytes b{'R', 'I', 'F', 'F'};
  Put32(b, length >= 0 ? static_cast<uint32_t>(length) : static_cast<uint32_t>(body.size()));
  b.insert(b.end(), body.begin(), body.end());
  return b;
}

// The plain image of 8-bit mono samples at `rate`.
inline Bytes MonoWave8(const Bytes& samples, uint32_t rate = 11025) {
  return Riff({Chunk("fmt ", FmtBody(1, 1, rate, 8)), Chunk("data", samples)});
}

}  // namespace mixora::testing
