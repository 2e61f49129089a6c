// The real program's sound device: opened for a prompt, closed when idle,
// opened again by a sound that comes while it is closed; from the sound
// module, and silent without it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "platform/qt/game/DesktopProgram.h"
#include "tests/sdl/WaveBuilder.h"

namespace mixora::qt::testing {
namespace {

using namespace std::chrono_literals;

bool Within(std::chrono::milliseconds limit, const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

TEST(DeferredAudioTest, OpensForAPromptClosesWhenIdleAndReopensForASound) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  DeferredAudio audio(300ms, MIXORA_SOUND_MODULE_PATH);
  EXPECT_FALSE(audio.deviceOpen());

  audio.Open();  // as a prompt is asked for
  ASSERT_TRUE(Within(5s, [&] { return audio.deviceOpen(); }));
  // Nothing sounds: closed after the idle time.
  ASSERT_TRUE(Within(5s, [&] { return !audio.deviceOpen(); }));

  // A tone while closed opens the device; it stays open while the tone is on.
  audio.Sound(440, 2711, 75);
  EXPECT_TRUE(audio.deviceOpen());
  std::this_thread::sleep_for(400ms);  // longer than the idle time
  EXPECT_TRUE(audio.deviceOpen());
  audio.Silence();
  ASSERT_TRUE(Within(5s, [&] { return !audio.deviceOpen(); }));
}

// A recording takes its time on the module's device (the dummy driver plays
// in real time); without the module it takes none, nothing fails, and that
// is said once, in one line.
TEST(DeferredAudioTest, ARecordingTakesItsTimeWithTheSoundModuleAndNoneWithout) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const mixora::testing::Bytes wave = mixora::testing::MonoWave8(mixora::testing::Bytes(11025 * 6 / 10, 128));
  const struct {
    const char* what;
    const char* module;
    bool heard;
  } cases[] = {
      {"the sound module", MIXORA_SOUND_MODULE_PATH, true},
      {"no such file", "/nonexistent/mixora_sound_sdl.so", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ::testing::internal::CaptureStderr();
    {
      DeferredAudio audio(300ms, c.module);
      for (int round = 0; round < 2; ++round) {  // opened, closed when idle, opened again
        const auto start = std::chrono::steady_clock::now();
        audio.PlaySync(wave.data(), static_cast<uint32_t>(wave.size()), kSoundMemory | kSoundNoDefault);
        const auto took = std::chrono::steady_clock::now() - start;
        if (c.heard) {
          EXPECT_GE(took, 500ms);
        } else {
          EXPECT_LT(took, 300ms);
        }
        audio.Sound(440, 2711, 75);
        audio.Silence();
        ASSERT_TRUE(Within(5s, [&] { return !audio.deviceOpen(); }));
      }
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    if (c.heard) {
      EXPECT_EQ(said.find("no sound"), std::string::npos) << said;
    } else {
      EXPECT_NE(said.find("no sound, playing silently"), std::string::npos) << said;
      EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
    }
  }
}

}  // namespace
}  // namespace mixora::qt::testing
