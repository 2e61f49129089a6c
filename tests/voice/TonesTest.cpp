/*
 * Checks the pitch, the timer divisor and the length of speaker tones on a virtual clock, so no
 * real time passes. PlayAnswerTones makes a tone or a pause from each character, SpeakerTone makes
 * a single one, and DelayMs is the wait itself. The speaker notes each tone or pause as an event,
 * timed by the same clock that the code under test waits on. The last tests put the clock close to
 * the 32-bit limit, where a target time wraps.
 */
#include "voice/Tones.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "voice/testing/MemoryVoice.h"

namespace mixora {
namespace {

using testing::MemorySpeaker;
using testing::VirtualClock;

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

class TonesTest : public ::testing::Test {
 protected:
  void ExpectQuiet() const {
    EXPECT_FALSE(speaker.sounding());
    EXPECT_EQ(speaker.misuses(), 0);
  }

  // The clock must stay declared before the speaker, which takes it at construction: members are
  // built in this order.
  VirtualClock clock;
  MemorySpeaker speaker{clock};
};

TEST_F(TonesTest, AnswerFortyTwoPlaysTwoTonesBackToBack) {
  // Code 52 for '4' gives (52 - 30) * 10 = 220, and code 50 for '2' gives 200. The second tone
  // starts as the first ends.
  PlayAnswerTones("42", true, speaker, clock);
  const auto& ev = speaker.events();
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_FALSE(ev[0].pause);
  EXPECT_EQ(ev[0].startMs, 0);
  EXPECT_EQ(ev[0].frequency, 220);
  EXPECT_EQ(ev[0].durationMs, 75);
  EXPECT_EQ(ev[0].elapsedMs, 75);
  EXPECT_EQ(ev[1].startMs, 75);
  EXPECT_EQ(ev[1].frequency, 200);
  EXPECT_EQ(ev[1].elapsedMs, 75);
  EXPECT_EQ(clock.NowMs(), 150);
  ExpectQuiet();
}

TEST_F(TonesTest, NothingWhenSoundIsOffOrTheTextIsEmpty) {
  PlayAnswerTones("42", false, speaker, clock);
  PlayAnswerTones("", true, speaker, clock);
  PlayAnswerTones(nullptr, true, speaker, clock);
  EXPECT_TRUE(speaker.events().empty());
  EXPECT_EQ(clock.NowMs(), 0);
}

TEST_F(TonesTest, CharacterPitches) {
  // The pitches follow (code - 30) * 10 with a signed code: 'A' is 65 and gives 350, while 0x80 is
  // -128 and gives -1580.
  const struct {
    char c;
    int16_t frequency;
  } cases[] = {
      {'0', 180}, {'9', 270}, {'A', 350}, {'Z', 600}, {'a', 670}, {'z', 920},
      {'-', 150}, {' ', 20},  {'\x7f', 970},
      // From 0x80 up the code counts as negative.
      {'\x80', -1580}, {'\xf7', -390}, {'\xff', -310},
  };
  for (const auto& c : cases) {
    speaker.ClearRecord();
    const std::string text(1, c.c);
    PlayAnswerTones(text.c_str(), true, speaker, clock);
    ASSERT_EQ(speaker.events().size(), 1u) << int(c.c);
    EXPECT_EQ(speaker.events()[0].frequency, c.frequency) << int(c.c);
    EXPECT_EQ(speaker.events()[0].elapsedMs, 75) << int(c.c);
    ExpectQuiet();
  }
}

TEST_F(TonesTest, CodeThirtyIsASilentTenMilliseconds) {
  // Code 30 gives pitch 0, which is a pause. The literal is in two parts because a hex escape
  // would otherwise take the 4 as another digit.
  PlayAnswerTones("\x1e" "4", true, speaker, clock);
  const auto& ev = speaker.events();
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_TRUE(ev[0].pause);
  EXPECT_EQ(ev[0].durationMs, 10);
  EXPECT_EQ(ev[1].startMs, 10);
  EXPECT_EQ(ev[1].frequency, 220);
  EXPECT_EQ(clock.NowMs(), 85);
}

TEST_F(TonesTest, Divisors) {
  // The divisor is 1193180 / frequency cut to 16 bits. For 18 the quotient 66287 keeps 66287 -
  // 65536 = 751; for -1580 the quotient -755 becomes 65536 - 755 = 64781.
  const struct {
    int16_t frequency;
    uint16_t divisor;
  } cases[] = {
      {150, 7954}, {180, 6628}, {670, 1780}, {920, 1296}, {220, 5423}, {200, 5965},
      {32767, 36},
      // 1193180 does not fit in 16 bits: only the low ones are kept.
      {1, 13532}, {18, 751},
      // Negative: the quotient truncates toward zero, then its low 16 bits.
      {-1580, 64781}, {-310, 61688}, {-1, 52004}, {-32768, 65500},
  };
  for (const auto& c : cases) {
    speaker.ClearRecord();
    SpeakerTone(c.frequency, 10, speaker, clock);
    ASSERT_EQ(speaker.events().size(), 1u) << c.frequency;
    EXPECT_EQ(speaker.events()[0].frequency, c.frequency);
    EXPECT_EQ(speaker.events()[0].divisor, c.divisor) << c.frequency;
    ExpectQuiet();
  }
}

TEST_F(TonesTest, SoundingTonesLastAtLeast75Ms) {
  const struct {
    int16_t duration;
    int32_t lasts;
  } cases[] = {{10, 75}, {74, 75}, {75, 75}, {76, 76}, {200, 200}, {0, 75}, {-1, 75},
               {-32768, 75}, {32767, 32767}};
  for (const auto& c : cases) {
    speaker.ClearRecord();
    const int32_t start = clock.NowMs();
    SpeakerTone(500, c.duration, speaker, clock);
    ASSERT_EQ(speaker.events().size(), 1u);
    const auto& tone = speaker.events()[0];
    EXPECT_EQ(tone.startMs, start);
    // The event holds the raised length, not the requested one: a request for 10 is noted as 75.
    EXPECT_EQ(tone.durationMs, c.lasts) << c.duration;
    EXPECT_EQ(tone.elapsedMs, c.lasts) << c.duration;
    EXPECT_EQ(clock.NowMs() - start, c.lasts);
    ExpectQuiet();
  }
}

TEST_F(TonesTest, FrequencyZeroIsAPauseWithoutTheFloor) {
  const struct {
    int16_t duration;
    int32_t waits;
  } cases[] = {{10, 10}, {200, 200}, {0, 0}, {-5, 0}};
  for (const auto& c : cases) {
    speaker.ClearRecord();
    const int32_t start = clock.NowMs();
    SpeakerTone(0, c.duration, speaker, clock);
    ASSERT_EQ(speaker.events().size(), 1u);
    EXPECT_TRUE(speaker.events()[0].pause);
    // A pause is noted with the duration as given, so -5 stays -5 although the clock does not
    // move.
    EXPECT_EQ(speaker.events()[0].durationMs, c.duration);
    EXPECT_EQ(clock.NowMs() - start, c.waits) << c.duration;
    ExpectQuiet();
  }
}

// A clock that, like a real one, may wake early or late: each wait moves it by
// a fixed step whatever the target.
class SteppingClock final : public Clock {
 public:
  explicit SteppingClock(int32_t start, int32_t step) : now_(start), step_(step) {}
  int32_t NowMs() override { return now_; }
  void WaitUntil(int32_t) override {
    ++waits;
    // The sum is made in 64 bits and capped, since a step past the top would overflow a signed
    // 32-bit value.
    now_ = static_cast<int32_t>(std::min<int64_t>(int64_t{now_} + step_, kMax));
  }
  int waits = 0;

 private:
  int32_t now_;
  int32_t step_;
};

TEST(DelayMsTest, WaitsUntilTheClockReachesTheTarget) {
  // Steps of 3 from 1000 reach 1099 after 33 waits, still short of 1100, so a 34th is needed and
  // ends at 1102. One wait is not enough when the clock wakes early.
  SteppingClock early(1000, 3);
  DelayMs(100, early);
  EXPECT_GE(early.NowMs(), 1100);
  EXPECT_LT(early.NowMs(), 1103);

  SteppingClock late(0, 500);
  DelayMs(100, late);
  EXPECT_EQ(late.NowMs(), 500);
  EXPECT_EQ(late.waits, 1);

  SteppingClock any(7, 1);
  // With a delay of zero or less the target is not ahead of the clock, so it is not asked to wait
  // at all.
  DelayMs(0, any);
  DelayMs(-20, any);
  EXPECT_EQ(any.waits, 0);
}

TEST(DelayMsTest, ReturnsNearThe32BitWrap) {
  VirtualClock clock(kMax - 5);
  DelayMs(5, clock);
  EXPECT_EQ(clock.NowMs(), kMax);

  // The target wraps below the clock: the signed comparison ends the wait at once.
  VirtualClock wrapping(kMax - 5);
  DelayMs(10, wrapping);
  EXPECT_EQ(wrapping.NowMs(), kMax - 5);

  // 1 plus the largest value wraps to the smallest one, which the clock has already passed.
  VirtualClock huge(1);
  DelayMs(kMax, huge);
  EXPECT_EQ(huge.NowMs(), 1);

  // A stepping clock saturating at the top does not hang either.
  SteppingClock top(kMax - 50, 7);
  DelayMs(60, top);
  EXPECT_EQ(top.NowMs(), kMax - 50);
}

TEST_F(TonesTest, ToneAtTheWrapStillEndsInSilence) {
  // The end time wraps here, so the wait is cut short. The tone must still be switched off, or it
  // would sound on.
  VirtualClock nearTop(kMax - 10);
  MemorySpeaker s(nearTop);
  SpeakerTone(500, 200, s, nearTop);
  ASSERT_EQ(s.events().size(), 1u);
  EXPECT_EQ(s.events()[0].durationMs, 200);
  EXPECT_FALSE(s.sounding());
  EXPECT_EQ(s.misuses(), 0);
}

}  // namespace
}  // namespace mixora
