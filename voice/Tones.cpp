/*
 * Turns an answer into one tone per character, holding the caller until the last has ended.
 * PlayAnswerTones picks the pitch, and SpeakerTone starts the speaker, waits in DelayMs and
 * silences it.
 */
#include "voice/Tones.h"

namespace mixora {

void DelayMs(int32_t ms, Clock& clock) {
  const int32_t target =
      static_cast<int32_t>(static_cast<uint32_t>(clock.NowMs()) + static_cast<uint32_t>(ms));
  while (clock.NowMs() < target) clock.WaitUntil(target);
}

uint16_t ToneDivisor(int16_t frequency) {
  const int32_t quotient = kTimerInputHz / static_cast<int32_t>(frequency);
  return static_cast<uint16_t>(static_cast<uint32_t>(quotient) & 0xFFFFu);
}

void SpeakerTone(int16_t frequency, int16_t duration, Speaker& speaker, Clock& clock) {
  // Handling zero first also keeps it out of the division in ToneDivisor.
  if (frequency == 0) {
    speaker.Pause(duration);
    DelayMs(duration, clock);
    return;
  }
  if (duration < kShortestToneMs) duration = kShortestToneMs;
  speaker.Sound(frequency, ToneDivisor(frequency), duration);
  DelayMs(duration, clock);
  speaker.Silence();
}

int16_t AnswerToneFrequency(char c) {
  const int16_t code = static_cast<int8_t>(c);
  // 'A' is 65 and gives 350; code 30 gives 0, which SpeakerTone treats as a pause.
  return static_cast<int16_t>((code - 30) * 10);
}

void PlayAnswerTones(const char* answerText, bool soundChecked, Speaker& speaker, Clock& clock) {
  if (!soundChecked || answerText == nullptr) return;
  for (const char* p = answerText; *p != '\0'; ++p) {
    SpeakerTone(AnswerToneFrequency(*p), kAnswerToneMs, speaker, clock);
  }
}

}  // namespace mixora
