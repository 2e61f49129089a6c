// The recordings built into the program: their names, their bytes and their
// format.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "resources/Recordings.h"
#include "voice/Speech.h"

namespace mixora {
namespace {

// Checks the built-in recordings by taking their bytes out through find, load, lock, unlock and
// free, then comparing them with the source files and with fixed limits on format, silence and
// loudness. The name list pairs each name with its file, and BuiltIn runs the whole sequence for
// one name and returns a copy. A name that can't be found or loaded comes back as empty bytes, so
// equality alone doesn't prove that a recording exists. The last test swaps the real player for a
// log, to see which recordings a text leads to.
struct Named {
  std::string name;
  std::string file;  // resources/recordings/<file>.wav
};

// Every name the program has a recording for: "IDW_" and a letter, a digit or
// a word, and the five sign names, which use their word's file.
const std::vector<Named>& AllNames() {
  // Built once, on the first call, so the returned reference stays valid for the whole run.
  static const std::vector<Named> names = [] {
    std::vector<Named> v;
    for (const char* token :
         {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N",
          "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "0", "1",
          "2", "3", "4", "5", "6", "7", "8", "9", "PLUS", "MINUS", "TIMES", "DIVIDED", "EQUALS"}) {
      // The token doubles as the file's stem: "PLUS" gives the name IDW_PLUS and the file
      // PLUS.wav.
      v.push_back({std::string("IDW_") + token, token});
    }
    v.push_back({"IDW_+", "PLUS"});
    v.push_back({"IDW_-", "MINUS"});
    v.push_back({"IDW_*", "TIMES"});
    v.push_back({"IDW_/", "DIVIDED"});
    v.push_back({"IDW_=", "EQUALS"});
    return v;
  }();
  return names;
}

// Copies the locked bytes, so the result can still be used after the recording is unlocked and
// freed. Null data gives an empty vector.
std::vector<uint8_t> Bytes(const LockedData& locked) {
  const auto* p = static_cast<const uint8_t*>(locked.data);
  return locked.data != nullptr ? std::vector<uint8_t>(p, p + locked.size) : std::vector<uint8_t>{};
}

// The bytes built in under `name` (empty when it is not found or not loaded).
std::vector<uint8_t> BuiltIn(BuiltInRecordings& recordings, const char* name) {
  const ResourceHandle found = recordings.Find(name, "WAVE");
  if (found == kNoResource) return {};
  const LoadedResource loaded = recordings.Load(found);
  if (loaded == kNotLoaded) return {};
  // The copy has to be taken before Unlock and Free, while the locked pointer is still held.
  std::vector<uint8_t> bytes = Bytes(recordings.Lock(loaded));
  recordings.Unlock(loaded);
  recordings.Free(loaded);
  return bytes;
}

// A file that can't be opened reads as empty rather than failing here, so the caller has to check
// for that.
std::vector<uint8_t> SourceFile(const std::string& file) {
  std::ifstream in(std::string(MIXORA_RECORDINGS_DIR) + "/" + file + ".wav", std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads four bytes, lowest first: 11 2B 00 00 in hex is 17 + 43 * 256 = 11025. The caller must
// make sure that at + 3 lies inside `b`. The top byte is made unsigned before its shift, since 128
// or more shifted by 24 doesn't fit a signed int.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint16_t U16(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}
std::string Tag(const std::vector<uint8_t>& b, size_t at) {
  return std::string(reinterpret_cast<const char*>(b.data() + at), 4);
}

TEST(BuiltInRecordings, EveryNameHoldsTheBytesOfItsRecordingFile) {
  BuiltInRecordings recordings;
  for (const Named& n : AllNames()) {
    SCOPED_TRACE(n.name);
    const std::vector<uint8_t> file = SourceFile(n.file);
    // Without this stop, a missing file and a missing recording would both be empty and compare as
    // equal.
    ASSERT_FALSE(file.empty()) << n.file << ".wav is missing";
    EXPECT_EQ(BuiltIn(recordings, n.name.c_str()), file);
  }
}

TEST(BuiltInRecordings, EveryRecordingIsMono11025Hz8BitPcmWithOnlyFmtAndData) {
  BuiltInRecordings recordings;
  for (const Named& n : AllNames()) {
    SCOPED_TRACE(n.name);
    const std::vector<uint8_t> b = BuiltIn(recordings, n.name.c_str());
    // The header takes 12 + 8 + 16 + 8 = 44 bytes. Stopping here on anything shorter keeps the
    // fixed offsets below within the vector.
    ASSERT_GE(b.size(), 44u);
    EXPECT_EQ(Tag(b, 0), "RIFF");
    // The RIFF size leaves out the tag and the size field itself, 8 bytes together.
    EXPECT_EQ(U32(b, 4), b.size() - 8);
    EXPECT_EQ(Tag(b, 8), "WAVE");
    // First chunk: "fmt " of 16 bytes.
    EXPECT_EQ(Tag(b, 12), "fmt ");
    EXPECT_EQ(U32(b, 16), 16u);
    EXPECT_EQ(U16(b, 20), 1) << "PCM";
    EXPECT_EQ(U16(b, 22), 1) << "channels";
    EXPECT_EQ(U32(b, 24), 11025u) << "samples a second";
    EXPECT_EQ(U32(b, 28), 11025u) << "bytes a second";
    EXPECT_EQ(U16(b, 32), 1) << "block alignment";
    EXPECT_EQ(U16(b, 34), 8) << "bits a sample";
    // Second and last chunk: "data", reaching the end exactly, an even count.
    EXPECT_EQ(Tag(b, 36), "data");
    const uint32_t samples = U32(b, 40);
    EXPECT_EQ(samples, b.size() - 44);
    // RIFF chunks are padded to an even length, so an even count needs no pad byte after the
    // samples.
    EXPECT_EQ(samples % 2, 0u);

    // A spoken word: a fraction of a second, loud enough, with the silence
    // before it trimmed (no more than 10 ms of near-silence) and a silent
    // tail of 80 to 120 ms after it, so that letters spelled one after the
    // other are heard apart.
    EXPECT_GE(samples, 11025u / 5);
    // From 2205 to 13230 samples, which is 0.2 to 1.2 seconds with the silent tail counted in.
    EXPECT_LE(samples, 11025u * 6 / 5);
    int peak = 0;
    for (size_t i = 44; i < b.size(); ++i) peak = std::max(peak, std::abs(b[i] - 128));
    // Unsigned 8-bit samples rest at 128, so a peak of 32 is a quarter of full scale.
    EXPECT_GE(peak, 32);
    auto quiet = [&](size_t i) { return std::abs(b[i] - 128) <= 1; };
    size_t lead = 0;
    while (44 + lead < b.size() && quiet(44 + lead)) ++lead;
    EXPECT_LE(lead, 110u);
    // The tail counts only samples of exactly 128, which is stricter than `quiet`, where 127 and
    // 129 pass too.
    size_t silent = 0;
    while (silent < samples && b[b.size() - 1 - silent] == 128) ++silent;
    // 80 ms is 882 samples and 120 ms is 1323.
    EXPECT_GE(silent, 11025u * 80 / 1000);
    EXPECT_LE(silent, 11025u * 120 / 1000);
    // Counting goes on backwards from where the exact silence stopped, so a long fade within one
    // step of 128 can't pass as part of the word.
    size_t faint = 0;  // near-silence just before the silent tail
    while (silent + faint < samples && quiet(b.size() - 1 - silent - faint)) ++faint;
    EXPECT_LE(faint, 110u);
  }
}

// The level of an 8-bit recording's spoken part (before its silent tail), in
// dB of full scale.
struct Level {
  double rms = 0;
  double peak = 0;
};
// Skips the 44 header bytes and leaves out the tail, so that its length doesn't lower the level.
// Samples all 32 away from 128 have a mean square of 1024, a sixteenth of 128 * 128, which gives
// about -12 dB for both rms and peak.
Level SpokenLevel(const std::vector<uint8_t>& b) {
  size_t end = b.size();
  while (end > 44 && b[end - 1] == 128) --end;
  double sum = 0;
  int peak = 0;
  for (size_t i = 44; i < end; ++i) {
    const int v = b[i] - 128;
    sum += v * v;
    peak = std::max(peak, std::abs(v));
  }
  // At least 1, so that a recording with nothing but silence after its header doesn't divide by
  // zero.
  const double n = static_cast<double>(std::max<size_t>(end - 44, 1));
  // The small addend and the least peak of 1 keep the logarithms finite: pure silence gives -120
  // dB rms and about -42 dB peak.
  return {10 * std::log10(sum / n / (128.0 * 128.0) + 1e-12), 20 * std::log10(std::max(peak, 1) / 128.0)};
}

TEST(BuiltInRecordings, AllAreSpokenAtOneLoudnessWithPeaksBelowMinus1dB) {
  BuiltInRecordings recordings;
  std::vector<double> loudness;
  for (const Named& n : AllNames()) {
    SCOPED_TRACE(n.name);
    const Level level = SpokenLevel(BuiltIn(recordings, n.name.c_str()));
    // The highest peak that passes is 114 of 128, about -1.006 dB; 115 would give about -0.93.
    EXPECT_LT(level.peak, -1.0);
    EXPECT_GT(level.rms, -24.0) << "loud enough to be heard beside the tune";
    loudness.push_back(level.rms);
  }
  const auto [quietest, loudest] = std::minmax_element(loudness.begin(), loudness.end());
  EXPECT_LE(*loudest - *quietest, 0.25) << "from " << *quietest << " to " << *loudest << " dB";
}

TEST(BuiltInRecordings, SignNamesShareTheirWordsBytesAndAllOthersDiffer) {
  BuiltInRecordings recordings;
  const std::pair<const char*, const char*> kTwins[] = {
      {"IDW_+", "IDW_PLUS"}, {"IDW_-", "IDW_MINUS"}, {"IDW_*", "IDW_TIMES"},
      {"IDW_/", "IDW_DIVIDED"}, {"IDW_=", "IDW_EQUALS"}};
  for (const auto& [sign, word] : kTwins) {
    SCOPED_TRACE(sign);
    const std::vector<uint8_t> bytes = BuiltIn(recordings, sign);
    // Two names that are both missing would also match each other, so the sign's bytes must first
    // be shown to exist.
    EXPECT_FALSE(bytes.empty());
    EXPECT_EQ(bytes, BuiltIn(recordings, word));
  }
  // 46 names, 41 different recordings.
  std::set<std::vector<uint8_t>> distinct;
  // The set compares whole images, so each sign name falls together with its word: 46 - 5 = 41.
  for (const Named& n : AllNames()) distinct.insert(BuiltIn(recordings, n.name.c_str()));
  EXPECT_EQ(AllNames().size(), 46u);
  EXPECT_EQ(distinct.size(), 41u);
}

TEST(BuiltInRecordings, OnlyExactNamesOfTheWaveTypeAreFound) {
  BuiltInRecordings recordings;
  // Near misses in case, blanks, length and prefix: a lookup that ignored case, trimmed blanks or
  // matched only a beginning would find some of them.
  const char* const kNotNames[] = {
      "IDW_BY", "IDW_", "IDW_a", "idw_A", "IDW_A ", " IDW_A", "IDW_AB", "IDW_10", "IDW_PLU",
      "IDW_PLUSS", "IDW_plus", "IDW_MULTIPLI", "IDW_\xF7", "IDW_,", "A", "PLUS", "", "IDW"};
  for (const char* name : kNotNames) {
    EXPECT_EQ(recordings.Find(name, "WAVE"), kNoResource) << '"' << name << '"';
  }
  EXPECT_EQ(recordings.Find(nullptr, "WAVE"), kNoResource);
  for (const char* type : {"wave", "WAV", "WAVE ", "", "RIFF"}) {
    // The name is a valid one, so only the type can be the reason for the refusal.
    EXPECT_EQ(recordings.Find("IDW_A", type), kNoResource) << '"' << type << '"';
  }
  EXPECT_EQ(recordings.Find("IDW_A", nullptr), kNoResource);
}

TEST(BuiltInRecordings, HandlesItNeverGaveAreRefused) {
  BuiltInRecordings recordings;
  EXPECT_EQ(recordings.Load(kNoResource), kNotLoaded);
  // Nothing has been found or loaded through this object yet, so 1000 can't be a handle it gave.
  EXPECT_EQ(recordings.Load(ResourceHandle{1000}), kNotLoaded);
  EXPECT_EQ(recordings.Lock(kNotLoaded).data, nullptr);
  EXPECT_EQ(recordings.Lock(LoadedResource{1000}).data, nullptr);
  // These two return nothing to compare; the test asks only that they come back and that loading
  // still works afterwards.
  recordings.Unlock(LoadedResource{1000});
  recordings.Free(LoadedResource{1000});
  // A recording can be loaded again after being freed.
  EXPECT_FALSE(BuiltIn(recordings, "IDW_Q").empty());
  EXPECT_EQ(BuiltIn(recordings, "IDW_Q"), BuiltIn(recordings, "IDW_Q"));
}

// Records which images it was given to play.
class ImageLog final : public SoundPlayer {
 public:
  // Copies each image, so it can be compared once SpeakText has returned. Every call adds one
  // entry to both vectors, even for a null image, so the same index means the same call.
  void PlaySync(const void* image, uint32_t size, uint16_t flags) override {
    const auto* p = static_cast<const uint8_t*>(image);
    played.push_back(p != nullptr ? std::vector<uint8_t>(p, p + size) : std::vector<uint8_t>{});
    this->flags.push_back(flags);
  }
  std::vector<std::vector<uint8_t>> played;
  std::vector<uint16_t> flags;
};

TEST(BuiltInRecordings, SpeakTextPlaysTheRecordingOfEachTokenThatHasOne) {
  BuiltInRecordings recordings;
  struct Case {
    const char* text;
    std::vector<const char*> heard;
  };
  // Tokens without a recording are passed over and the rest still play: "by" is skipped, and so is
  // "56", which isn't split into 5 and 6.
  const Case kCases[] = {
      {" g o d", {"IDW_G", "IDW_O", "IDW_D"}},
      {"1 2 plus  4 ", {"IDW_1", "IDW_2", "IDW_PLUS", "IDW_4"}},
      {"6 divided by  3 ", {"IDW_6", "IDW_DIVIDED", "IDW_3"}},
      {"7 * 8 = 56", {"IDW_7", "IDW_TIMES", "IDW_8", "IDW_EQUALS"}},
      {"don't multiplied \xF7", {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    // A new log for each case, so that the count below covers this text alone.
    ImageLog log;
    SpeakText(c.text, recordings, log);
    // Stops on a wrong count, because the loop below indexes both lists by the expected length.
    ASSERT_EQ(log.played.size(), c.heard.size());
    for (size_t i = 0; i < c.heard.size(); ++i) {
      EXPECT_EQ(log.played[i], BuiltIn(recordings, c.heard[i])) << c.heard[i];
      EXPECT_EQ(log.flags[i], kSoundMemory | kSoundNoDefault);
    }
  }
}

}  // namespace
}  // namespace mixora
