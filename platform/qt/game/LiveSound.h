// The program's sounds are synchronous: a spoken prompt returns when its
// last recording has been heard, and the tune's tones are timed by waiting
// on the clock. Here they stay synchronous for the program, but the window
// lives on meanwhile: a recording plays on a thread of its own and every
// wait keeps the window drawn and answering the window manager (see
// QtWindowSystem::KeepAlive), with no input, timer or posted message
// reaching the program until the sound is over. When the user closes the
// window during a sound, it stops at once and the waits that remain end.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/qt/window/QtWindowSystem.h"
#include "voice/Ports.h"

namespace mixora::qt {

class LiveSound : public SoundPlayer, public Speaker, public Clock {
 public:
  // `threadEnds` runs on the playing thread just before it ends.
  LiveSound(QtWindowSystem& window, SoundPlayer& player, Speaker& speaker, Clock& clock,
            std::function<void()> threadEnds = {});
  ~LiveSound() override;
  LiveSound(const LiveSound&) = delete;
  LiveSound& operator=(const LiveSound&) = delete;

  void PlaySync(const void* image, uint32_t size, uint16_t flags) override;
  void Sound(int16_t frequency, uint16_t divisor, int32_t durationMs) override;
  void Silence() override;
  void Pause(int32_t ms) override;
  int32_t NowMs() override;
  void WaitUntil(int32_t targetMs) override;

  // The user is leaving: what sounds stops now, and nothing sounds again.
  void Stop();
  // A recording is still being played (one cut short by Stop): the process
  // that ends now need not wait for it.
  bool busy();

 private:
  void Play();

  QtWindowSystem& window_;
  SoundPlayer& player_;
  Speaker& speaker_;
  Clock& clock_;
  std::function<void()> threadEnds_;
  bool sounding_ = false;
  bool stopped_ = false;
  int32_t skippedMs_ = 0;  // waits cut short by Stop, so that the clock still reaches their ends

  std::mutex mu_;
  std::condition_variable wake_;
  struct Job {
    const void* image;
    uint32_t size;
    uint16_t flags;
  };
  Job job_{};
  uint64_t asked_ = 0;
  uint64_t done_ = 0;
  bool ending_ = false;
  std::thread thread_;
};

}  // namespace mixora::qt
