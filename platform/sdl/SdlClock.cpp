#include "platform/sdl/SdlClock.h"

#include <thread>

namespace mixora {

int64_t SdlClock::ElapsedMs() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - epoch_)
      .count();
}

int32_t SdlClock::NowMs() {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(ElapsedMs())));
}

void SdlClock::WaitUntil(int32_t targetMs) {
  const int64_t now = ElapsedMs();
  // How far ahead the target is, in the clock's own 32-bit (wrapping) terms.
  const int32_t ahead = static_cast<int32_t>(static_cast<uint32_t>(targetMs) -
                                             static_cast<uint32_t>(static_cast<uint64_t>(now)));
  if (ahead <= 0) return;
  std::this_thread::sleep_until(epoch_ + std::chrono::milliseconds(now + ahead));
}

}  // namespace mixora
