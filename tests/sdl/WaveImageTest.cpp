// Reading RIFF WAVE images: what is taken, and what is refused.
#include "platform/sdl/WaveImage.h"

#include <gtest/gtest.h>

#include "WaveBuilder.h"

namespace mixora {
namespace {

using testing::Bytes;
using testing::Chunk;
using testing::FmtBody;
using testing::MonoWave8;
using testing::Riff;

// Gives 1, 8, 15 and so on. The step of 7 shares no factor with 256, so the pattern repeats only
// after 256 bytes.
Bytes Ramp(size_t n) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 7 + 1);
  return b;
}

// A good image is read in place: the result points into the image's own bytes, so the image has to
// outlive the WaveImage filled from it.
TEST(ReadWaveImage, TakesWellFormedPcmImages) {
  // An odd count, so Chunk adds a pad byte; it is also no whole number of 4-byte frames, which the
  // stereo case needs.
  const Bytes samples = Ramp(101);
  // Five body bytes, so the chunk takes 8 + 5 + 1 = 14 bytes. A reader that forgot the pad would
  // look for the next header one byte early.
  const Bytes list = Chunk("LIST", Bytes{'I', 'N', 'F', 'O', 'x'});
  const Bytes fmt8 = Chunk("fmt ", FmtBody(1, 1, 11025, 8));
  struct Case {
    const char* what;
    Bytes image;
    uint16_t channels, bits;
    uint32_t rate;
    uint32_t dataAt, dataBytes;
  };
  Bytes withTrailer = MonoWave8(samples);
  withTrailer.insert(withTrailer.end(), {1, 2, 3});
  Bytes unpaddedEnd = Riff({fmt8, Chunk("data", samples)});
  unpaddedEnd.pop_back();  // the pad byte of the last chunk left out...
  // Byte 4 is the low byte of the RIFF length, here 4 + 24 + 8 + 101 + 1 = 138, so taking one off
  // needs no borrow from byte 5.
  unpaddedEnd[4] -= 1;     // ...and not counted
  // Samples start at 44 in a plain image: 12 bytes of RIFF header, 24 of fmt chunk and 8 of data
  // header. With data first, only 12 + 8 = 20 bytes precede them. In the stereo case 101 bytes
  // hold 25 whole frames of 4, hence 100.
  const Case kCases[] = {
      {"plain 8-bit mono", MonoWave8(samples), 1, 8, 11025, 44, 101},
      {"16-bit stereo, partial frame left out",
       Riff({Chunk("fmt ", FmtBody(1, 2, 22050, 16)), Chunk("data", samples)}), 2, 16, 22050, 44, 100},
      {"32-bit mono", Riff({Chunk("fmt ", FmtBody(1, 1, 8000, 32)), Chunk("data", Ramp(12))}), 1, 32,
       8000, 44, 12},
      {"other chunks around", Riff({list, fmt8, list, Chunk("data", samples), list}), 1, 8, 11025,
       44 + 14 + 14, 101},
      {"data before fmt", Riff({Chunk("data", samples), fmt8}), 1, 8, 11025, 20, 101},
      {"bytes after the RIFF length", withTrailer, 1, 8, 11025, 44, 101},
      {"last pad byte missing", unpaddedEnd, 1, 8, 11025, 44, 101},
      {"no samples", MonoWave8({}), 1, 8, 11025, 44, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    WaveImage w;
    ASSERT_TRUE(ReadWaveImage(c.image.data(), static_cast<uint32_t>(c.image.size()), w));
    EXPECT_EQ(w.channels, c.channels);
    EXPECT_EQ(w.bitsPerSample, c.bits);
    EXPECT_EQ(w.samplesPerSecond, c.rate);
    EXPECT_EQ(w.blockAlign, c.channels * c.bits / 8);
    EXPECT_EQ(w.samples, c.image.data() + c.dataAt);
    EXPECT_EQ(w.sampleBytes, c.dataBytes);
  }
}

TEST(ReadWaveImage, RefusesEveryCutOfAGoodImage) {
  const Bytes good = MonoWave8(Ramp(40));
  WaveImage w;
  // The image has 84 bytes and declares 76 after its first 8, so no shorter size can hold what it
  // promises.
  for (size_t size = 0; size < good.size(); ++size) {
    // A copy of just that length, so that reading past it is caught by the
    // address sanitizer.
    const Bytes cut(good.begin(), good.begin() + static_cast<long>(size));
    EXPECT_FALSE(ReadWaveImage(cut.empty() ? nullptr : cut.data(), static_cast<uint32_t>(size), w))
        << size;
  }
  EXPECT_FALSE(ReadWaveImage(nullptr, static_cast<uint32_t>(good.size()), w));
  // The same WaveImage is used after all the refusals, so a failed read must not spoil a later
  // one.
  EXPECT_TRUE(ReadWaveImage(good.data(), static_cast<uint32_t>(good.size()), w));
}

TEST(ReadWaveImage, RefusesMalformedImages) {
  const Bytes samples = Ramp(20);
  const Bytes fmt8 = Chunk("fmt ", FmtBody(1, 1, 11025, 8));
  const Bytes data = Chunk("data", samples);
  const Bytes good = Riff({fmt8, data});
  // Overwrites one byte in a copy: 3 is the last letter of "RIFF", 11 the last of "WAVE".
  auto with = [&](size_t at, uint8_t value) {
    Bytes b = good;
    b[at] = value;
    return b;
  };
  Bytes headerCut = Riff({fmt8, data, Bytes{'L', 'I', 'S', 'T'}});  // 4 bytes of a chunk header
  struct Case {
    const char* what;
    Bytes image;
  };
  // The good image has 64 bytes and a RIFF length of 56, so size - 7 is one too many and size - 12
  // cuts off the last four samples. The huge sizes would wrap a 32-bit sum: 8 + 0xFFFFFFFF gives
  // 7, which seems to fit. Block alignment is passed explicitly where the derived one would be
  // unsuitable, as for 12 bits, where 12 / 8 rounds down to 1.
  const Case kCases[] = {
      {"not RIFF", with(3, 'X')},
      {"not WAVE", with(11, 'X')},
      {"RIFF length past the end", Riff({fmt8, data}, static_cast<int64_t>(good.size() - 7))},
      {"RIFF length huge", Riff({fmt8, data}, 0xFFFFFFFF)},
      {"RIFF length below WAVE", Riff({fmt8, data}, 3)},
      {"RIFF length ending inside a chunk", Riff({fmt8, data}, static_cast<int64_t>(good.size() - 8 - 4))},
      {"data size past the end", Riff({fmt8, Chunk("data", samples, 21)})},
      {"data size huge", Riff({fmt8, Chunk("data", samples, 0xFFFFFFF0)})},
      {"fmt size past the end", Riff({Chunk("fmt ", FmtBody(1, 1, 11025, 8), 0x7FFFFFFF), data})},
      {"fmt of 18 bytes", Riff({Chunk("fmt ", [] { Bytes b = FmtBody(1, 1, 11025, 8); b.resize(18); return b; }()), data})},
      {"fmt of 14 bytes", Riff({Chunk("fmt ", [] { Bytes b = FmtBody(1, 1, 11025, 8); b.resize(14); return b; }()), data})},
      {"a chunk header cut short", headerCut},
      {"float samples", Riff({Chunk("fmt ", FmtBody(3, 1, 11025, 32)), data})},
      {"extensible format", Riff({Chunk("fmt ", FmtBody(0xFFFE, 1, 11025, 8)), data})},
      {"no channels", Riff({Chunk("fmt ", FmtBody(1, 0, 11025, 8, 1)), data})},
      {"nine channels", Riff({Chunk("fmt ", FmtBody(1, 9, 11025, 8)), data})},
      {"12 bits", Riff({Chunk("fmt ", FmtBody(1, 1, 11025, 12, 2)), data})},
      {"24 bits", Riff({Chunk("fmt ", FmtBody(1, 1, 11025, 24)), data})},
      {"rate 0", Riff({Chunk("fmt ", FmtBody(1, 1, 0, 8)), data})},
      {"wrong block alignment", Riff({Chunk("fmt ", FmtBody(1, 1, 11025, 8, 2)), data})},
      {"wrong byte rate", Riff({Chunk("fmt ", FmtBody(1, 1, 11025, 8, -1, 22050)), data})},
      {"no data", Riff({fmt8})},
      {"no fmt", Riff({data})},
      {"two fmt", Riff({fmt8, fmt8, data})},
      {"two data", Riff({fmt8, data, data})},
  };
  for (const Case& c : kCases) {
    WaveImage w;
    EXPECT_FALSE(ReadWaveImage(c.image.data(), static_cast<uint32_t>(c.image.size()), w)) << c.what;
  }
}

}  // namespace
}  // namespace mixora
