// The answer's tune on the speaker: one short tone per character, and the
// millisecond wait that times the tones.
#pragma once

#include <cstdint>

#include "voice/Ports.h"

namespace mixora {

// Every sounding tone lasts at least this long.
inline constexpr int16_t kShortestToneMs = 75;
// The duration PlayAnswerTones asks for each character (raised to the floor).
inline constexpr int16_t kAnswerToneMs = 10;

// Waits until the clock has reached now + ms (formed in 32 bits, wrapping).
// The wait ends as soon as the clock is no longer below the target in a signed
// comparison, so a zero or negative ms returns at once, and so does a target
// that wrapped past the largest value.
void DelayMs(int32_t ms, Clock& clock);

// A tone of `frequency` Hz for `duration` ms, returning when it has ended.
// Frequency 0 is a silent wait of exactly `duration` ms. Any other frequency,
// negative ones too, sounds for at least kShortestToneMs with the divisor
// kTimerInputHz / frequency (truncated toward zero, low 16 bits). The speaker
// is silent again when it returns.
void SpeakerTone(int16_t frequency, int16_t duration, Speaker& speaker, Clock& clock);

// Plays `answerText` as a tune when `soundChecked`: for each character c,
// taken as a signed 8-bit code, a tone of (c - 30) * 10 Hz asked for
// kAnswerToneMs. Nothing when not checked or for a null text.
void PlayAnswerTones(const char* answerText, bool soundChecked, Speaker& speaker, Clock& clock);

// The tone PlayAnswerTones plays for one character.
int16_t AnswerToneFrequency(char c);
// The low 16 bits of the interval timer divisor for a non-zero frequency.
uint16_t ToneDivisor(int16_t frequency);

}  // namespace mixora
