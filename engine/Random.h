// The program's one random generator: a linear congruential generator whose
// draws are bits 16 to 30 of the new state (0 to 32767).
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace mixora {

class Random {
 public:
  // Seeds from the current time in seconds: the state becomes its low 16 bits.
  void Seed(int64_t secondsSinceEpoch) {
    state_ = static_cast<uint32_t>(secondsSinceEpoch) & 0xFFFFu;
  }
  void SetState(uint32_t state) { state_ = state; }
  uint32_t State() const { return state_; }

  int16_t Next() {
    if (forcedNext_ < forcedCount_) return forced_[forcedNext_++];
    state_ = state_ * 214013u + 2531011u;
    return static_cast<int16_t>((state_ >> 16) & 0x7FFF);
  }

  // Makes the next draws return these values (0 to 32767) before the
  // generator goes on; lets a test pin a whole puzzle's draws.
  void Force(const int16_t* draws, size_t count) {
    forcedCount_ = 0;
    forcedNext_ = 0;
    for (size_t i = 0; i < count && forcedCount_ < kMaxForced; ++i) forced_[forcedCount_++] = draws[i];
  }
  void Force(std::initializer_list<int16_t> draws) { Force(draws.begin(), draws.size()); }
  int ForcedLeft() const { return forcedCount_ - forcedNext_; }

 private:
  static constexpr int kMaxForced = 128;
  uint32_t state_ = 0;
  int16_t forced_[kMaxForced] = {};
  int forcedCount_ = 0;
  int forcedNext_ = 0;
};

// (r * n) / 32767 in 32-bit signed arithmetic, truncated toward zero.
inline int16_t ScaledDraw(int16_t r, int16_t n) {
  return static_cast<int16_t>((static_cast<int32_t>(r) * n) / 32767);
}

// r / (32767 / d + 1): a pick among d choices, 0 to d - 1.
inline int16_t PickAmong(int16_t r, int16_t d) {
  return static_cast<int16_t>(static_cast<int32_t>(r) / (32767 / static_cast<int32_t>(d) + 1));
}

}  // namespace mixora
