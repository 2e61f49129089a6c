// The SDL sound ports, heard through SDL's disk audio driver: the samples the
// device was given are read back from the file it writes.
#include "platform/sdl/SdlAudio.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "WaveBuilder.h"
#include "platform/sdl/SdlClock.h"
#include "resources/Recordings.h"
#include "voice/Speech.h"
#include "voice/Tones.h"

namespace mixora {
namespace {

using testing::Bytes;
using namespace std::chrono_literals;

// Sets an environment variable for the life of the object.
class EnvOverride {
 public:
  EnvOverride(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~EnvOverride() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// The disk driver's file. The tests are run with SDL_AUDIODRIVER=disk and
// SDL_DISKAUDIOFILE set (see CMakeLists.txt); run by hand, they set them.
class DiskAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    const char* file = std::getenv("SDL_DISKAUDIOFILE");
    if (driver == nullptr || std::strcmp(driver, "disk") != 0 || file == nullptr || *file == '\0') {
      path_ = ::testing::TempDir() + "mixora-sdl-disk-audio.raw";
      driverEnv_.emplace("SDL_AUDIODRIVER", "disk");
      fileEnv_.emplace("SDL_DISKAUDIOFILE", path_);
    } else {
      path_ = file;
    }
    std::remove(path_.c_str());
  }

  // Every sample the device was given since it was opened last (read after it
  // has been closed).
  std::vector<int16_t> Captured() const {
    std::ifstream in(path_, std::ios::binary);
    const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i) {
      samples[i] = static_cast<int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    }
    return samples;
  }

 private:
  std::string path_;
  std::optional<EnvOverride> driverEnv_;
  std::optional<EnvOverride> fileEnv_;
};

// A sounding stretch of a square wave.
struct Tone {
  double startMs;
  double lengthMs;
  double hz;
};

// The tones in `s`: stretches of non-zero samples (a square wave has none),
// split where the wave's half-period changes.
std::vector<Tone> FindTones(const std::vector<int16_t>& s, int rate) {
  struct Run {
    size_t start, length;
  };
  auto sign = [](int16_t v) { return (v > 0) - (v < 0); };
  auto near = [](size_t a, size_t b) { return (a > b ? a - b : b - a) <= 2; };
  std::vector<Tone> tones;
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] == 0) {
      ++i;
      continue;
    }
    std::vector<Run> runs;  // of equal sign
    while (i < s.size() && s[i] != 0) {
      size_t j = i;
      while (j < s.size() && sign(s[j]) == sign(s[i])) ++j;
      runs.push_back({i, j - i});
      i = j;
    }
    // A tone starts with a whole half-period; its last one may be cut.
    size_t start = runs[0].start;
    size_t ref = runs[0].length;
    size_t whole = 1, wholeSamples = ref;
    auto close = [&](size_t end) {
      tones.push_back({start * 1000.0 / rate, (end - start) * 1000.0 / rate,
                       whole > 0 ? rate / (2.0 * wholeSamples / whole) : 0.0});
    };
    for (size_t k = 1; k < runs.size(); ++k) {
      const Run& r = runs[k];
      if (near(r.length, ref)) {
        ++whole;
        wholeSamples += r.length;
        continue;
      }
      if (k + 1 == runs.size() || near(runs[k + 1].length, ref)) continue;  // a cut half-period
      // The pitch changes here. This run is the new tone's first, or the old
      // one's cut last, or both run together (same sign).
      const size_t next = runs[k + 1].length;
      size_t boundary;
      if (near(r.length, next)) {
        boundary = r.start;
      } else if (r.length > next) {
        boundary = r.start + r.length - next;
      } else {
        boundary = r.start + r.length;
      }
      close(boundary);
      start = boundary;
      ref = next;
      whole = boundary < r.start + r.length ? 1 : 0;
      wholeSamples = whole * next;
    }
    close(runs.back().start + runs.back().length);
  }
  return tones;
}

// Where `part` occurs whole in `s` at or after `from`, or npos. Samples match
// when they differ by less than one step of an 8-bit sample (the device's
// conversion to 16 bits need not be a plain shift), and zero only matches
// zero.
size_t Find(const std::vector<int16_t>& s, const std::vector<int16_t>& part, size_t from) {
  if (part.empty() || s.size() < part.size()) return std::string::npos;
  auto same = [](int16_t a, int16_t b) { return (a == 0) == (b == 0) && std::abs(a - b) < 256; };
  for (size_t at = from; at + part.size() <= s.size(); ++at) {
    if (std::equal(part.begin(), part.end(), s.begin() + static_cast<long>(at), same)) return at;
  }
  return std::string::npos;
}

// A recording's image as built into the program.
Bytes Recording(const char* name) {
  BuiltInRecordings recordings;
  const LoadedResource loaded = recordings.Load(recordings.Find(name, "WAVE"));
  const LockedData locked = recordings.Lock(loaded);
  const auto* p = static_cast<const uint8_t*>(locked.data);
  return p != nullptr ? Bytes(p, p + locked.size) : Bytes{};
}

// The samples of an 8-bit recording as signed 16-bit ones, as the device takes
// them at the recording's own rate.
std::vector<int16_t> AsDeviceSamples(const Bytes& image) {
  std::vector<int16_t> out;
  for (size_t i = 44; i < image.size(); ++i) out.push_back(static_cast<int16_t>((image[i] - 128) * 256));
  return out;
}

size_t Sounding(const std::vector<int16_t>& s) {
  return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](int16_t v) { return v != 0; }));
}

TEST_F(DiskAudioTest, AnswerTuneFortyTwoIs220HzThen200HzFor75msEach) {
  {
    SdlAudio audio;
    ASSERT_EQ(audio.driver(), "disk");
    SdlSpeaker speaker(audio);
    SdlClock clock;
    PlayAnswerTones("42", true, speaker, clock);
    audio.WaitUntilQuiet(1000);
  }
  const std::vector<Tone> tones = FindTones(Captured(), SdlAudio::kDefaultRate);
  ASSERT_EQ(tones.size(), 2u);
  EXPECT_NEAR(tones[0].hz, 1193180.0 / 5423, 0.5);  // '4': 220 Hz, divisor 5423
  EXPECT_NEAR(tones[1].hz, 1193180.0 / 5965, 0.5);  // '2': 200 Hz, divisor 5965
  EXPECT_NEAR(tones[0].lengthMs, 75, 1);
  EXPECT_NEAR(tones[1].lengthMs, 75, 1);
  // One right after the other.
  EXPECT_NEAR(tones[1].startMs, tones[0].startMs + tones[0].lengthMs, 0.1);
}

TEST_F(DiskAudioTest, SpeakerToneSoundsThePitchOfTheDivisorForItsDuration) {
  struct Case {
    int16_t frequency, duration;
    double hz, lengthMs;  // hz 0: nothing sounds
  };
  const Case kCases[] = {
      {500, 10, 1193180.0 / 2386, 75},     // raised to the shortest tone
      {500, 200, 1193180.0 / 2386, 200},
      {-1580, 500, 1193180.0 / 64781, 500},  // divisor -755, low 16 bits 64781
      {0, 10, 0, 0},                         // a silent wait
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.frequency);
    SCOPED_TRACE(c.duration);
    {
      SdlAudio audio;
      SdlSpeaker speaker(audio);
      SdlClock clock;
      SpeakerTone(c.frequency, c.duration, speaker, clock);
      audio.WaitUntilQuiet(1000);
    }
    const std::vector<Tone> tones = FindTones(Captured(), SdlAudio::kDefaultRate);
    if (c.hz == 0) {
      EXPECT_TRUE(tones.empty());
      continue;
    }
    ASSERT_EQ(tones.size(), 1u);
    EXPECT_NEAR(tones[0].hz, c.hz, c.hz / 500);
    EXPECT_NEAR(tones[0].lengthMs, c.lengthMs, 1);
  }
}

TEST_F(DiskAudioTest, SilenceBeforeTheAnnouncedEndCutsTheTone) {
  // The tone lasts as long as it was let sound: at least from the end of the
  // call that started it to the start of the one that silenced it, at most
  // from the start of the one to the end of the other (a busy machine may
  // let the sleep last longer than asked).
  using Clock = std::chrono::steady_clock;
  Clock::duration least{}, most{};
  {
    SdlAudio audio;
    SdlSpeaker speaker(audio);
    const Clock::time_point before = Clock::now();
    speaker.Sound(500, 2386, 10000);
    const Clock::time_point started = Clock::now();
    std::this_thread::sleep_for(100ms);
    const Clock::time_point silencing = Clock::now();
    speaker.Silence();
    most = Clock::now() - before;
    least = silencing - started;
    audio.WaitUntilQuiet(1000);
  }
  ASSERT_LT(most, 9000ms) << "the tone was let sound nearly as long as announced: nothing was cut";
  const std::vector<Tone> tones = FindTones(Captured(), SdlAudio::kDefaultRate);
  ASSERT_EQ(tones.size(), 1u);
  const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
  EXPECT_GE(tones[0].lengthMs, ms(least) - 1);
  EXPECT_LE(tones[0].lengthMs, ms(most) + 1);
}

TEST_F(DiskAudioTest, ARecordingIsPlayedWhole) {
  const Bytes divided = Recording("IDW_DIVIDED");
  ASSERT_FALSE(divided.empty());
  {
    // At the recordings' own rate the device gets their samples unchanged.
    SdlAudio audio(11025);
    SdlSoundPlayer player(audio);
    player.PlaySync(divided.data(), static_cast<uint32_t>(divided.size()), kSoundMemory | kSoundNoDefault);
  }
  const std::vector<int16_t> captured = Captured();
  const std::vector<int16_t> expected = AsDeviceSamples(divided);
  EXPECT_NE(Find(captured, expected, 0), std::string::npos);
  EXPECT_EQ(Sounding(captured), Sounding(expected));
}

// Converted to the device's rate, a recording is heard to its last sample,
// however its length falls on the pieces it is converted in.
TEST_F(DiskAudioTest, ARecordingIsHeardToItsEndAtTheDevicesRate) {
  const size_t kLengths[] = {5482, 5568, 6612, 7154, 7680, 3001};
  for (const size_t length : kLengths) {
    SCOPED_TRACE(length);
    // A 500 Hz tone at a quarter of full scale to the very last sample.
    Bytes samples(length);
    for (size_t i = 0; i < length; ++i) {
      samples[i] = static_cast<uint8_t>(128 + std::lround(32 * std::sin(2 * 3.14159265358979 * 500 * i / 11025.0)));
    }
    const Bytes image = testing::MonoWave8(samples);
    {
      SdlAudio audio;
      SdlSoundPlayer player(audio);
      player.PlaySync(image.data(), static_cast<uint32_t>(image.size()), kSoundMemory | kSoundNoDefault);
    }
    const std::vector<int16_t> captured = Captured();
    const auto loud = [](int16_t v) { return std::abs(v) > 1024; };
    const auto first = std::find_if(captured.begin(), captured.end(), loud);
    const auto last = std::find_if(captured.rbegin(), captured.rend(), loud).base();
    ASSERT_LT(first, last);
    const double heardMs = static_cast<double>(last - first) * 1000 / SdlAudio::kDefaultRate;
    EXPECT_NEAR(heardMs, length * 1000.0 / 11025, 1.0);
    // And without a break: the device never ran out of samples meanwhile.
    const auto dropout = std::adjacent_find(first, last, [](int16_t a, int16_t b) { return a == 0 && b == 0; });
    EXPECT_EQ(dropout, last) << "silent at " << (dropout - first) * 1000.0 / SdlAudio::kDefaultRate << " ms";
  }
}

TEST_F(DiskAudioTest, SpokenPromptPlaysItsRecordingsInOrder) {
  {
    SdlAudio audio(11025);
    SdlSoundPlayer player(audio);
    BuiltInRecordings recordings;
    SpeakText("6 divided by  3 ", recordings, player);
  }
  const std::vector<int16_t> captured = Captured();
  size_t at = 0, sounding = 0;
  for (const char* name : {"IDW_6", "IDW_DIVIDED", "IDW_3"}) {
    const std::vector<int16_t> expected = AsDeviceSamples(Recording(name));
    at = Find(captured, expected, at);
    ASSERT_NE(at, std::string::npos) << name;
    at += expected.size();
    sounding += Sounding(expected);
  }
  EXPECT_EQ(Sounding(captured), sounding) << "nothing else is heard";
}

TEST_F(DiskAudioTest, MalformedImagesAreRefusedSilently) {
  const Bytes good = Recording("IDW_A");
  ASSERT_GT(good.size(), 100u);
  std::vector<Bytes> images;
  for (size_t size : {size_t{0}, size_t{11}, size_t{12}, size_t{43}, size_t{44}, good.size() / 2, good.size() - 1}) {
    images.emplace_back(good.begin(), good.begin() + static_cast<long>(size));  // cut short
  }
  auto with32 = [&good](size_t at, uint32_t value) {
    Bytes b = good;
    if (b.size() >= at + 4) {
      for (size_t i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(value >> (8 * i));
    }
    return b;
  };
  const auto size = static_cast<uint32_t>(good.size());
  const Bytes bigData = with32(40, size - 44 + 2);  // data beyond the end
  const Bytes bigFmt = with32(16, 0x7FFFFFF0);      // fmt beyond the end
  const Bytes smallRiff = with32(4, 22);            // the RIFF ends inside "fmt "
  // Rates far beyond any sound card's, consistent with their byte rates.
  for (uint32_t rate : {0x7FFFFFFFu, 0x80000001u, 0xFFFFFFFFu}) {
    images.push_back(testing::Riff({testing::Chunk("fmt ", testing::FmtBody(1, 1, rate, 8)),
                                    testing::Chunk("data", Bytes(4000, 200))}));
  }
  images.push_back(bigData);
  images.push_back(bigFmt);
  images.push_back(smallRiff);
  {
    SdlAudio audio(11025);
    SdlSoundPlayer player(audio);
    for (const Bytes& image : images) {
      // Each a copy of just its size, so that a read past it is caught by the
      // address sanitizer.
      const Bytes copy = image;
      player.PlaySync(copy.empty() ? nullptr : copy.data(), static_cast<uint32_t>(copy.size()),
                      kSoundMemory | kSoundNoDefault);
    }
    player.PlaySync(nullptr, static_cast<uint32_t>(good.size()), kSoundMemory | kSoundNoDefault);
    // Not an image in memory: nothing is played from it.
    player.PlaySync(good.data(), static_cast<uint32_t>(good.size()), kSoundNoDefault);
    // Last, the good image: it alone is heard.
    player.PlaySync(good.data(), static_cast<uint32_t>(good.size()), kSoundMemory | kSoundNoDefault);
  }
  const std::vector<int16_t> captured = Captured();
  const std::vector<int16_t> expected = AsDeviceSamples(good);
  EXPECT_NE(Find(captured, expected, 0), std::string::npos);
  EXPECT_EQ(Sounding(captured), Sounding(expected));
}

// ---- How a prompt and its tune sound ------------------------------------------

// A stretch of sound, in samples [start, end).
struct Burst {
  size_t start, end;
};

// Stretches louder than one step of an 8-bit sample (256), apart where at
// least `gapMs` lie between them with nothing louder.
std::vector<Burst> FindBursts(const std::vector<int16_t>& s, int rate, int gapMs) {
  const size_t gap = static_cast<size_t>(rate) * static_cast<size_t>(gapMs) / 1000;
  std::vector<Burst> bursts;
  for (size_t i = 0; i < s.size(); ++i) {
    if (std::abs(s[i]) <= 256) continue;
    if (!bursts.empty() && i - bursts.back().end < gap) {
      bursts.back().end = i + 1;
    } else {
      bursts.push_back({i, i + 1});
    }
  }
  return bursts;
}

// The largest step from one sample to the next among samples [from, to).
int LargestStep(const std::vector<int16_t>& s, size_t from, size_t to) {
  int largest = 0;
  for (size_t i = std::max<size_t>(from, 1); i < std::min(to, s.size()); ++i) {
    largest = std::max(largest, std::abs(s[i] - s[i - 1]));
  }
  return largest;
}

double RmsDb(const std::vector<int16_t>& s, size_t from, size_t to) {
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
  const double mean = sum / static_cast<double>(std::max<size_t>(to - from, 1));
  return 10 * std::log10(mean / (32768.0 * 32768.0) + 1e-12);
}

// A word puzzle's prompt of three letters, then its answer's tune, as the
// prompt timer plays them, on a device at the program's rate.
class PromptCaptureTest : public DiskAudioTest {
 protected:
  static constexpr int kRate = SdlAudio::kDefaultRate;

  void SetUp() override {
    DiskAudioTest::SetUp();
    {
      SdlAudio audio;
      ASSERT_EQ(audio.driver(), "disk");
      SdlSoundPlayer player(audio);
      SdlSpeaker speaker(audio);
      SdlClock clock;
      BuiltInRecordings recordings;
      SpeakText(" e w b", recordings, player);
      PlayAnswerTones("ewb", true, speaker, clock);
      audio.WaitUntilQuiet(1000);
    }
    s_ = Captured();
    bursts_ = FindBursts(s_, kRate, 40);
    // Three letters, then the tune.
    ASSERT_EQ(bursts_.size(), 4u);
  }

  std::vector<int16_t> s_;
  std::vector<Burst> bursts_;
};

TEST_F(PromptCaptureTest, LettersAreHeardOneByOneWithSilencesOfTheirTails) {
  // Each recording ends in 100 ms of silence; the device adds a period or so
  // between one recording and the next (more on a busy machine).
  for (size_t k = 1; k < 3; ++k) {
    SCOPED_TRACE(k);
    const double gapMs = (bursts_[k].start - bursts_[k - 1].end) * 1000.0 / kRate;
    EXPECT_GE(gapMs, 99);
    EXPECT_LE(gapMs, 140);
  }
  // The silences are silent: nothing in them louder than two 8-bit steps.
  for (size_t k = 1; k < bursts_.size(); ++k) {
    for (size_t i = bursts_[k - 1].end; i < bursts_[k].start; ++i) {
      ASSERT_LE(std::abs(s_[i]), 512) << "at " << i * 1000.0 / kRate << " ms";
    }
  }
}

TEST_F(PromptCaptureTest, NoClickWhereARecordingOrAToneStartsOrEnds) {
  const size_t ms = kRate / 1000;
  // The largest step inside the recordings, away from their edges.
  int inside = 0;
  for (size_t k = 0; k < 3; ++k) {
    inside = std::max(inside, LargestStep(s_, bursts_[k].start + ms, bursts_[k].end - ms));
  }
  ASSERT_GT(inside, 256);

  // Where a recording starts and ends, its silent tail included (the
  // stream's end lies after the tail): 1 ms into the sound and all the
  // silence around it, up to a quarter of a millisecond into what follows.
  const size_t quarter = ms / 4;
  std::vector<std::pair<size_t, size_t>> edges;
  for (size_t k = 0; k < 3; ++k) {
    edges.push_back({k == 0 ? 0 : bursts_[k - 1].end, bursts_[k].start + ms});
    edges.push_back({bursts_[k].end - ms, bursts_[k + 1].start + quarter});
  }
  for (const auto& [from, to] : edges) {
    EXPECT_LE(LargestStep(s_, from, to), inside)
        << "from " << from * 1000.0 / kRate << " to " << to * 1000.0 / kRate << " ms";
  }

  // The tones, found in the tune with a little of the silence around it.
  const Burst tune = bursts_[3];
  const std::vector<int16_t> tuneSamples(s_.begin() + static_cast<long>(tune.start - ms),
                                         s_.begin() + static_cast<long>(tune.end + ms));
  const std::vector<Tone> tones = FindTones(tuneSamples, kRate);
  ASSERT_EQ(tones.size(), 3u);
  // Where a tone starts and ends (one giving way to the next, the last to
  // silence): a quarter of a millisecond on either side, less than half a
  // period of the highest tone, so that the square wave's own steps are left
  // out; and the silence after the tune.
  edges.clear();
  size_t last = 0;
  for (const Tone& t : tones) {
    const size_t start = tune.start - ms + static_cast<size_t>(t.startMs * kRate / 1000 + 0.5);
    const size_t end = start + static_cast<size_t>(t.lengthMs * kRate / 1000 + 0.5);
    edges.push_back({start - quarter, start + quarter});
    edges.push_back({end - quarter, end + quarter});
    // Each tone rises from silence and falls back to it.
    EXPECT_LE(std::abs(s_[start]), SdlSpeaker::kAmplitude / 20) << "tone at " << t.startMs << " ms";
    EXPECT_LE(std::abs(s_[end - 1]), SdlSpeaker::kAmplitude / 20) << "tone at " << t.startMs << " ms";
    last = end;
  }
  edges.push_back({last, s_.size()});
  for (const auto& [from, to] : edges) {
    EXPECT_LE(LargestStep(s_, from, to), inside)
        << "from " << from * 1000.0 / kRate << " to " << to * 1000.0 / kRate << " ms";
  }
}

TEST_F(PromptCaptureTest, TheTuneIsALittleUnderTheVoiceAndNothingPeaksAboveMinus1dB) {
  double voice = 0;
  for (size_t k = 0; k < 3; ++k) voice += RmsDb(s_, bursts_[k].start, bursts_[k].end) / 3;
  const double tune = RmsDb(s_, bursts_[3].start, bursts_[3].end);
  EXPECT_GT(voice, tune) << "a square wave sounds louder than its RMS says";
  EXPECT_LE(voice - tune, 1.0) << "voice " << voice << " dB, tune " << tune << " dB";
  int peak = 0;
  for (int16_t v : s_) peak = std::max(peak, std::abs(v));
  EXPECT_LT(20 * std::log10(peak / 32768.0), -1.0);
}

// Without a usable device the dummy driver stands in: nothing is heard, and a
// recording still takes its time.
TEST(SdlAudioWithoutDevice, FallsBackToTheDummyDriverAndKeepsTheTiming) {
  struct Case {
    const char* what;
    const char* driver;
    const char* file;
  };
  const Case kCases[] = {
      {"no such driver", "no-such-driver", ""},
      {"a device that fails to open", "disk", "/nonexistent-folder/for/mixora/audio.raw"},
  };
  const Bytes seven = Recording("IDW_7");
  ASSERT_FALSE(seven.empty());
  const auto length = std::chrono::microseconds((seven.size() - 44) * 1000000 / 11025);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EnvOverride driver("SDL_AUDIODRIVER", c.driver);
    EnvOverride file("SDL_DISKAUDIOFILE", c.file);
    SdlAudio audio;
    ASSERT_TRUE(audio.open());
    EXPECT_EQ(audio.driver(), "dummy");
    SdlSoundPlayer player(audio);
    const auto start = std::chrono::steady_clock::now();
    player.PlaySync(seven.data(), static_cast<uint32_t>(seven.size()), kSoundMemory | kSoundNoDefault);
    EXPECT_GE(std::chrono::steady_clock::now() - start, length - 1ms);
  }
}

// What the process writes to its standard error while it lives.
class StderrCapture {
 public:
  // A file of its own: suites running side by side on one machine each
  // capture into theirs.
  StderrCapture() : path_(::testing::TempDir() + "mixora-sdl-stderr.XXXXXX") {
    std::fflush(stderr);
    saved_ = dup(2);
    const int fd = mkstemp(path_.data());
    dup2(fd, 2);
    close(fd);
  }
  // Restores standard error and gives what was written to it.
  std::string Finish() {
    std::fflush(stderr);
    dup2(saved_, 2);
    close(saved_);
    std::ifstream in(path_);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(path_.c_str());
    return text;
  }

 private:
  std::string path_;
  int saved_;
};

// On a machine without a sound card, ALSA's library would report its failed
// search on standard error every time the device is opened (as the program
// does for each prompt after an idle spell). At most the one line saying so
// is printed in a run.
TEST(SdlAudioWithoutDevice, OpeningAlsaWithoutACardPrintsNoAlsaLines) {
  EnvOverride driver("SDL_AUDIODRIVER", "alsa");
  StderrCapture capture;
  std::string driverUsed;
  for (int opening = 0; opening < 3; ++opening) {
    SdlAudio audio;
    SdlSpeaker speaker(audio);
    speaker.Sound(500, 2386, 20);
    speaker.Silence();
    driverUsed = audio.driver();
  }
  const std::string printed = capture.Finish();
  EXPECT_EQ(printed.find("ALSA"), std::string::npos) << printed;
  const auto lines = std::count(printed.begin(), printed.end(), '\n');
  if (driverUsed == "dummy") {
    // No card: said once, in one short line.
    EXPECT_EQ(lines, 1) << printed;
    EXPECT_NE(printed.find("no sound device"), std::string::npos) << printed;
  } else {
    EXPECT_EQ(lines, 0) << printed;
  }
}

}  // namespace
}  // namespace mixora
