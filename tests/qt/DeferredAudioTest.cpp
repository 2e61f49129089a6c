// The real program's sound device: opened for a prompt, closed when idle,
// opened again by a sound that comes while it is closed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "platform/qt/DesktopProgram.h"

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
  DeferredAudio audio(300ms);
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

}  // namespace
}  // namespace mixora::qt::testing
