// Reading the header of a RIFF WAVE image held in memory.
#pragma once

#include <cstdint>

namespace mixora {

// What a well-formed PCM RIFF WAVE image holds.
struct WaveImage {
  uint16_t channels = 0;
  uint32_t samplesPerSecond = 0;
  uint16_t bitsPerSample = 0;   // 8 (unsigned samples), 16 or 32 (signed)
  uint16_t blockAlign = 0;      // bytes of one frame: channels * bitsPerSample / 8
  const uint8_t* samples = nullptr;  // the data chunk's bytes, inside the image
  uint32_t sampleBytes = 0;          // whole frames only
};

// Checks `image` (of `size` bytes) and fills `out` when it is a RIFF WAVE image
// whose every chunk lies within the image and within the RIFF length, with one
// "fmt " chunk of exactly 16 bytes describing PCM (format tag 1) of 1 to 8
// channels, 8, 16 or 32 bits a sample, a non-zero rate and consistent block
// alignment and byte rate, and one "data" chunk. Other chunks are skipped. A
// trailing partial frame of the data is left out. Returns false, leaving
// `out` in no particular state, for anything else, a null image included.
bool ReadWaveImage(const void* image, uint32_t size, WaveImage& out);

}  // namespace mixora
