// The WAVE image check on any bytes: an image it accepts describes samples
// that lie inside the image, in whole frames of a format the player can play.
#include <cstdint>

#include "FuzzSupport.h"
#include "platform/sdl/WaveImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > UINT32_MAX) return 0;
  mixora::WaveImage wave;
  if (!mixora::ReadWaveImage(data, static_cast<uint32_t>(size), wave)) return 0;
  FUZZ_CHECK(wave.channels >= 1 && wave.channels <= 8);
  FUZZ_CHECK(wave.bitsPerSample == 8 || wave.bitsPerSample == 16 || wave.bitsPerSample == 32);
  FUZZ_CHECK(wave.samplesPerSecond > 0);
  FUZZ_CHECK(wave.blockAlign == wave.channels * wave.bitsPerSample / 8);
  FUZZ_CHECK(wave.sampleBytes % wave.blockAlign == 0);
  FUZZ_CHECK(wave.samples != nullptr || wave.sampleBytes == 0);
  if (wave.samples != nullptr) {
    FUZZ_CHECK(wave.samples >= data + 12 && wave.samples <= data + size);
    FUZZ_CHECK(wave.sampleBytes <= static_cast<size_t>(data + size - wave.samples));
    // Every sample byte can be read.
    volatile uint8_t sum = 0;
    for (uint32_t i = 0; i < wave.sampleBytes; ++i) sum = static_cast<uint8_t>(sum + wave.samples[i]);
  }
  return 0;
}
