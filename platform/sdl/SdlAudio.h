// Sound through SDL2's audio: one output device shared by the recordings'
// player and the speaker's tones, fed from a queue of sounds.
//
// Without a usable sound device the dummy driver is used, so that every sound
// still takes its time while nothing is heard (said once a run, in one line
// on standard error; ALSA's own reports of the search are kept off it); when
// not even that opens, sounds are silent and take no time. Nothing here ever
// waits without bound.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "voice/Ports.h"

namespace mixora {

// Releases what SDL keeps for the calling thread (its error text, for one).
// A thread not made by SDL that opened or closed an SdlAudio calls it before
// it ends; SDL frees it by itself only for its own threads.
void SdlThreadEnds();

class SdlAudio {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  static constexpr int kDefaultRate = 32000;

  // Starts SDL's audio and opens the output device: mono, signed 16-bit
  // samples at `samplesPerSecond` (kept within 1000 to 192000; SDL converts
  // for the hardware when needed). One SdlAudio at a time: falling back to
  // the dummy driver restarts SDL's audio.
  explicit SdlAudio(int samplesPerSecond = kDefaultRate);
  // Lets what is still queued be heard (at most one second), then closes the
  // device and stops SDL's audio.
  ~SdlAudio();
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // Whether a device is open (perhaps the dummy one).
  bool open() const { return device_ != 0; }
  // The name of SDL's audio driver in use ("" when none is open).
  const std::string& driver() const { return driver_; }
  int rate() const { return rate_; }
  // Samples of one device period.
  int periodSamples() const { return period_; }

  // Waits until everything queued has been heard, at most `maxMs`.
  void WaitUntilQuiet(int maxMs);

  // A moment in the life of a sound (numbered from 1 in the order queued).
  struct Mark {
    uint64_t sound = 0;
    TimePoint at{};
  };
  // The most recent sound whose first sample the device has taken, and when
  // that sample is heard.
  Mark LastStarted() const;
  // The most recent sound heard to its end, and when its last sample is heard.
  Mark LastEnded() const;

 private:
  friend class SdlSoundPlayer;
  friend class SdlSpeaker;

  // A piece of one sound: recorded samples, or a square wave (or silence)
  // made while the device takes it.
  struct Segment {
    uint64_t sound = 0;
    bool first = false;  // the sound's first piece: its start is noted
    bool last = false;   // the sound's last piece: its end is noted
    std::vector<int16_t> samples;
    size_t next = 0;
    bool wave = false;
    uint64_t waveLeft = 0;  // samples still to make
    uint64_t waveMade = 0;  // samples made so far
    uint32_t phase = 0;
    uint32_t step = 0;      // phase advance a sample; 2^32 is one cycle
    int16_t amplitude = 0;  // 0: silence
  };

  static void Callback(void* self, uint8_t* stream, int bytes);
  void Fill(int16_t* out, int count);
  // The time at which the sample `index` of a buffer taken at `at` is heard.
  TimePoint SampleTime(TimePoint at, int index) const;

  // Queueing, under mu_. A new sound number is handed out by NewSound().
  uint64_t NewSound();
  void Append(Segment segment);
  uint64_t QueuedSamples() const;
  // Drops what is left of `sound` from the queue.
  void Drop(uint64_t sound);
  // Waits until `done()` holds; false when `deadline` passed first or the
  // device stopped taking samples for a while.
  template <typename Done>
  bool WaitFor(std::unique_lock<std::mutex>& lock, Done done, TimePoint deadline);

  int rate_;
  int period_ = 0;
  // The gain of a tone's first samples, and in reverse of its last: a tone
  // rises from silence and falls back to it over kToneRampMs.
  std::vector<float> ramp_;
  uint32_t device_ = 0;
  bool subsystem_ = false;   // SDL_InitSubSystem succeeded
  bool ownDriver_ = false;   // the dummy driver was started here without it
  std::string driver_;

  mutable std::mutex mu_;
  std::condition_variable taken_;  // the device took a buffer
  std::deque<Segment> queue_;
  uint64_t sounds_ = 0;
  TimePoint lastTake_{};
  Mark started_;
  Mark ended_;
};

// Plays RIFF WAVE images from memory and returns when they have been heard to
// their end. Images must be PCM (see ReadWaveImage) that SDL can convert;
// anything else, a null image, or flags without kSoundMemory, plays nothing
// and returns at once. kSoundAsync is not honoured: every play is
// synchronous.
class SdlSoundPlayer final : public SoundPlayer {
 public:
  explicit SdlSoundPlayer(SdlAudio& audio) : audio_(audio) {}
  void PlaySync(const void* image, uint32_t size, uint16_t flags) override;

 private:
  SdlAudio& audio_;
};

// The PC speaker as a square wave of kTimerInputHz / divisor Hz (a divisor of
// 0 counts as 65536, as on the interval timer). The tone is queued for the
// announced duration when Sound() is called, so that tones asked for one
// after the other follow each other without a gap; a Silence() that comes
// earlier than announced cuts the tone there, and one that comes later finds
// it ended at the announced length. A tune that starts from silence is heard
// kLeadInMs later than asked (rounded up to whole device periods), the room
// a late-woken caller has to ask for the next tone before the device gets
// there. A pitch above what the device's rate can carry is silent. Pause()
// makes no sound.
class SdlSpeaker final : public Speaker {
 public:
  explicit SdlSpeaker(SdlAudio& audio) : audio_(audio) {}
  ~SdlSpeaker() override;

  void Sound(int16_t frequency, uint16_t divisor, int32_t durationMs) override;
  void Silence() override;
  void Pause(int32_t ms) override;

  // Level of the square wave, of full scale 32767: -19.0 dB of full scale,
  // -19.2 dB RMS over a 75 ms tone with its ramps. That is 0.7 dB under the
  // recordings' loudness (-18.5 dB RMS), as a square wave sounds louder than
  // speech of the same RMS.
  static constexpr int16_t kAmplitude = 3685;
  // A tone rises from silence over its first and falls back to it over its
  // last milliseconds, so that it starts and stops without a click. The tone
  // lasts as long as asked all the same.
  static constexpr int kRampMs = 3;
  // How much later than asked a tune from silence is heard.
  static constexpr uint64_t kLeadInMs = 50;

 private:
  SdlAudio& audio_;
  bool sounding_ = false;
  uint64_t sound_ = 0;
  std::chrono::steady_clock::time_point soundAt_{};
  int32_t announcedMs_ = 0;
};

}  // namespace mixora
