// The millisecond clock of the tones: the steady clock, with waits that sleep.
#pragma once

#include <chrono>

#include "voice/Ports.h"

namespace mixora {

class SdlClock final : public Clock {
 public:
  SdlClock() : epoch_(std::chrono::steady_clock::now()) {}

  // Milliseconds since the clock was made (wrapping after about 24 days).
  int32_t NowMs() override;
  // Sleeps until the clock reads `targetMs`; returns at once when it has.
  void WaitUntil(int32_t targetMs) override;

 private:
  int64_t ElapsedMs() const;

  std::chrono::steady_clock::time_point epoch_;
};

}  // namespace mixora
