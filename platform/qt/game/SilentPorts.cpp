/*
 * Supplies a 32-bit millisecond clock and a wait that sleeps the calling thread until a time on
 * it.
 */
#include "platform/qt/game/SilentPorts.h"

#include <chrono>
#include <thread>

namespace mixora::qt {

int32_t SteadyClock::NowMs() {
  using namespace std::chrono;
  // Wraps after 24 days; the waits compare in 32-bit arithmetic.
  return static_cast<int32_t>(static_cast<uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count()));
}

void SteadyClock::WaitUntil(int32_t targetMs) {
  // The wrapped difference keeps its sign across the wrap; a target already reached returns at
  // once.
  const int32_t ahead = static_cast<int32_t>(static_cast<uint32_t>(targetMs) - static_cast<uint32_t>(NowMs()));
  if (ahead > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ahead));
}

}  // namespace mixora::qt
