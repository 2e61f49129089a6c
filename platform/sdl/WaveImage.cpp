/*
 * Walks the chunks of a RIFF WAVE image once, checking each length before the bytes it covers are
 * read, and describes the sound found. Nothing is copied: the samples pointer leads into the
 * image, which must outlive its use. The format and data chunks may come in either order, so what
 * needs both waits until the walk is over.
 */
#include "platform/sdl/WaveImage.h"

#include <cstring>

namespace mixora {
namespace {

constexpr uint16_t kPcmTag = 1;
constexpr uint32_t kFmtSize = 16;

uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Read32(const uint8_t* p) {
  // Widened before the shift, since a top byte of 128 or more would reach the sign bit of an int.
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
bool IsTag(const uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

}  // namespace

bool ReadWaveImage(const void* image, uint32_t size, WaveImage& out) {
  // Fewer than 12 bytes cannot hold the RIFF header, and below 8 the size - 8 further down would
  // wrap.
  if (image == nullptr || size < 12) return false;
  const uint8_t* bytes = static_cast<const uint8_t*>(image);
  if (!IsTag(bytes, "RIFF") || !IsTag(bytes + 8, "WAVE")) return false;
  const uint32_t riffLength = Read32(bytes + 4);
  // The RIFF length counts "WAVE" and the chunks; it must fit in the image.
  if (riffLength < 4 || riffLength > size - 8) return false;
  // Offsets are 64-bit so that adding a chunk size near 2^32 cannot wrap and send the walk
  // backwards.
  const uint64_t end = 8 + static_cast<uint64_t>(riffLength);

  bool haveFmt = false;
  bool haveData = false;
  uint64_t at = 12;
  while (at < end) {
    if (end - at < 8) return false;  // a chunk header cut short
    const uint8_t* chunk = bytes + at;
    const uint32_t chunkSize = Read32(chunk + 4);
    const uint64_t body = at + 8;
    if (chunkSize > end - body) return false;  // a chunk reaching past the end
    if (IsTag(chunk, "fmt ")) {
      if (haveFmt || chunkSize != kFmtSize) return false;
      const uint8_t* f = chunk + 8;
      if (Read16(f) != kPcmTag) return false;
      out.channels = Read16(f + 2);
      out.samplesPerSecond = Read32(f + 4);
      const uint32_t bytesPerSecond = Read32(f + 8);
      out.blockAlign = Read16(f + 12);
      out.bitsPerSample = Read16(f + 14);
      if (out.channels < 1 || out.channels > 8) return false;
      if (out.bitsPerSample != 8 && out.bitsPerSample != 16 && out.bitsPerSample != 32) return false;
      if (out.samplesPerSecond == 0) return false;
      if (out.blockAlign != out.channels * (out.bitsPerSample / 8)) return false;
      // Multiplied in 64 bits, so that a product past 32 bits is refused instead of matching by
      // its low half.
      if (bytesPerSecond != static_cast<uint64_t>(out.samplesPerSecond) * out.blockAlign) return false;
      haveFmt = true;
    } else if (IsTag(chunk, "data")) {
      if (haveData) return false;
      out.samples = bytes + body;
      out.sampleBytes = chunkSize;
      haveData = true;
    }
    // Chunks are padded to an even length; the pad of the last one may be missing.
    at = body + chunkSize + (chunkSize & 1u);
  }
  if (!haveFmt || !haveData) return false;
  // With 4-byte frames, 10 data bytes become 8. The format checks have made blockAlign at least 1,
  // so the remainder is defined.
  out.sampleBytes -= out.sampleBytes % out.blockAlign;
  return true;
}

}  // namespace mixora
