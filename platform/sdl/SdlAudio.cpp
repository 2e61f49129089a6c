#include "platform/sdl/SdlAudio.h"

#include <SDL.h>
#include <dlfcn.h>
#include <errno.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <numbers>
#include <thread>

#include "platform/sdl/WaveImage.h"

namespace mixora {
namespace {

using SteadyClock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A device that has taken no samples for this long is taken as lost.
constexpr auto kStallTime = 500ms;
// How much of a recording is kept queued ahead of the device.
constexpr int kLookaheadMs = 150;
// How much of a recording is converted at a time.
constexpr int kChunkMs = 50;
// Extra time a recording may take beyond its length before it is given up.
constexpr auto kPlayGrace = 2s;

// ALSA's library reports on standard error every step of a search for a
// sound card that fails, eight lines each time the device is opened on a
// machine without one. Its reports are passed to this instead, which drops
// them: a missing device is told once, below.
extern "C" void DropAlsaReport(const char*, int, const char*, int, const char*, ...) {}

// Hands ALSA's reports to DropAlsaReport, once per run. The library is the
// one SDL loads for its ALSA driver (a library is loaded once however often
// it is opened); it stays loaded for the run, so that the handler stays set.
// Without the library there is nothing to quiet.
void QuietAlsa() {
  static std::once_flag once;
  std::call_once(once, [] {
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (alsa == nullptr) return;
    using Report = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetReport = int (*)(Report);
    if (void* set = dlsym(alsa, "snd_lib_error_set_handler")) {
      reinterpret_cast<SetReport>(set)(&DropAlsaReport);
    }
  });
}

// Says once per run that no sound device was found.
void TellNoDevice() {
  static std::once_flag once;
  std::call_once(once, [] {
    std::fprintf(stderr, "%s: no sound device, playing silently\n", program_invocation_short_name);
  });
}

}  // namespace

// ---- The device --------------------------------------------------------------

void SdlThreadEnds() { SDL_TLSCleanup(); }

SdlAudio::SdlAudio(int samplesPerSecond) : rate_(std::clamp(samplesPerSecond, 1000, 192000)) {
  // A period of about 10 ms or a little less: short enough for a prompt
  // latency well below 30 ms.
  period_ = 64;
  while (period_ * 2 <= rate_ / 100) period_ *= 2;

  // A raised cosine from near 0 to near 1, sampled at the middle of each
  // sample's interval.
  const int rampSamples = std::max(1, rate_ * SdlSpeaker::kRampMs / 1000);
  ramp_.resize(static_cast<size_t>(rampSamples));
  for (int k = 0; k < rampSamples; ++k) {
    const double s = std::sin(std::numbers::pi / 2 * (k + 0.5) / rampSamples);
    ramp_[static_cast<size_t>(k)] = static_cast<float>(s * s);
  }

  auto openDevice = [this] {
    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = rate_;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = static_cast<Uint16>(period_);
    want.callback = &SdlAudio::Callback;
    want.userdata = this;
    SDL_AudioSpec have;
    SDL_zero(have);
    // Always a desired format: SDL does not survive a null one.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) return;
    if (have.samples != 0) period_ = have.samples;
    const char* name = SDL_GetCurrentAudioDriver();
    driver_ = name != nullptr ? name : "";
  };

  // Audio brings up SDL's event subsystem, which would otherwise take over
  // SIGINT and SIGTERM and turn them into events nobody reads: the program
  // could then no longer be stopped by them.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  QuietAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    subsystem_ = true;
    openDevice();
  }
  if (device_ == 0) {
    // No device to be had (SDL's audio may start without one): the dummy
    // driver takes the samples at the device's pace, so every sound still
    // lasts as long as it would be heard.
    TellNoDevice();
    SDL_AudioQuit();
    if (SDL_AudioInit("dummy") == 0) {
      ownDriver_ = !subsystem_;
      openDevice();
    }
  }
  if (device_ != 0) {
    lastTake_ = SteadyClock::now();
    SDL_PauseAudioDevice(device_, 0);
  }
}

SdlAudio::~SdlAudio() {
  if (device_ != 0) {
    WaitUntilQuiet(1000);
    SDL_CloseAudioDevice(device_);
  }
  if (subsystem_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  } else if (ownDriver_) {
    SDL_AudioQuit();
  }
}

void SdlAudio::Callback(void* self, uint8_t* stream, int bytes) {
  static_cast<SdlAudio*>(self)->Fill(reinterpret_cast<int16_t*>(stream),
                                     bytes / static_cast<int>(sizeof(int16_t)));
}

SdlAudio::TimePoint SdlAudio::SampleTime(TimePoint at, int index) const {
  return at + std::chrono::microseconds(static_cast<int64_t>(index) * 1000000 / rate_);
}

void SdlAudio::Fill(int16_t* out, int count) {
  std::lock_guard<std::mutex> lock(mu_);
  const TimePoint now = SteadyClock::now();
  lastTake_ = now;
  int i = 0;
  while (i < count && !queue_.empty()) {
    Segment& s = queue_.front();
    if (s.first) {
      started_ = {s.sound, SampleTime(now, i)};
      s.first = false;
    }
    bool done;
    if (s.wave) {
      const int n = static_cast<int>(std::min<uint64_t>(s.waveLeft, static_cast<uint64_t>(count - i)));
      for (int k = 0; k < n; ++k) {
        int level = s.amplitude;
        // Samples from the nearer end of the tone; near either end it is
        // faded, never to 0, so that it still sounds from end to end.
        const uint64_t edge = std::min(s.waveMade, s.waveLeft - 1);
        if (level != 0 && edge < ramp_.size()) {
          level = std::max(1, static_cast<int>(std::lround(level * ramp_[edge])));
        }
        out[i++] = static_cast<int16_t>(s.phase < 0x80000000u ? level : -level);
        s.phase += s.step;
        ++s.waveMade;
        --s.waveLeft;
      }
      done = s.waveLeft == 0;
    } else {
      const size_t n = std::min(s.samples.size() - s.next, static_cast<size_t>(count - i));
      if (n > 0) std::memcpy(out + i, s.samples.data() + s.next, n * sizeof(int16_t));
      s.next += n;
      i += static_cast<int>(n);
      done = s.next == s.samples.size();
    }
    if (!done) break;
    if (s.last) {
      ended_ = {s.sound, SampleTime(now, i)};
    }
    queue_.pop_front();
  }
  if (i < count) std::memset(out + i, 0, static_cast<size_t>(count - i) * sizeof(int16_t));
  taken_.notify_all();
}

uint64_t SdlAudio::NewSound() { return ++sounds_; }

void SdlAudio::Append(Segment segment) { queue_.push_back(std::move(segment)); }

uint64_t SdlAudio::QueuedSamples() const {
  uint64_t total = 0;
  for (const Segment& s : queue_) total += s.wave ? s.waveLeft : s.samples.size() - s.next;
  return total;
}

void SdlAudio::Drop(uint64_t sound) {
  // The device may be inside a piece of it: that one ends where it is.
  for (auto it = queue_.begin(); it != queue_.end();) {
    if (it->sound != sound) {
      ++it;
    } else if (it == queue_.begin()) {
      it->waveLeft = 0;
      it->samples.resize(it->next);
      it->last = false;
      ++it;
    } else {
      it = queue_.erase(it);
    }
  }
}

template <typename Done>
bool SdlAudio::WaitFor(std::unique_lock<std::mutex>& lock, Done done, TimePoint deadline) {
  while (!done()) {
    const TimePoint now = SteadyClock::now();
    if (now >= deadline || now - lastTake_ > kStallTime) return false;
    taken_.wait_until(lock, std::min(deadline, now + 50ms));
  }
  return true;
}

void SdlAudio::WaitUntilQuiet(int maxMs) {
  if (device_ == 0) return;
  const TimePoint deadline = SteadyClock::now() + std::chrono::milliseconds(std::max(maxMs, 0));
  std::unique_lock<std::mutex> lock(mu_);
  if (!WaitFor(lock, [this] { return queue_.empty(); }, deadline)) return;
  const TimePoint end = std::min(ended_.at, deadline);
  lock.unlock();
  std::this_thread::sleep_until(end);
}

SdlAudio::Mark SdlAudio::LastStarted() const {
  std::lock_guard<std::mutex> lock(mu_);
  return started_;
}

SdlAudio::Mark SdlAudio::LastEnded() const {
  std::lock_guard<std::mutex> lock(mu_);
  return ended_;
}

// ---- Recordings --------------------------------------------------------------

void SdlSoundPlayer::PlaySync(const void* image, uint32_t size, uint16_t flags) {
  if ((flags & kSoundMemory) == 0) return;  // only images in memory are played
  WaveImage wave;
  if (!ReadWaveImage(image, size, wave) || wave.sampleBytes == 0) return;
  if (!audio_.open() || wave.samplesPerSecond > static_cast<uint32_t>(INT32_MAX)) return;

  // Unsigned 8-bit samples are widened to signed 16 bits before SDL sees
  // them: a stream that is flushed pads its input with zero bytes, which in
  // unsigned 8 bits is not silence but the lowest level, heard as a click at
  // the end of every recording. In 16 (or 32) bits a zero is silence.
  const bool widen = wave.bitsPerSample == 8;
  SDL_AudioFormat format;
  switch (wave.bitsPerSample) {
    case 8: format = AUDIO_S16SYS; break;
    case 16: format = AUDIO_S16LSB; break;
    default: format = AUDIO_S32LSB; break;
  }
  SDL_AudioStream* stream =
      SDL_NewAudioStream(format, static_cast<Uint8>(wave.channels), static_cast<int>(wave.samplesPerSecond),
                         AUDIO_S16SYS, 1, audio_.rate());
  if (stream == nullptr) return;  // a format or rate SDL cannot convert

  const uint64_t frames = wave.sampleBytes / wave.blockAlign;
  const auto length = std::chrono::microseconds(frames * 1000000 / wave.samplesPerSecond);
  const SdlAudio::TimePoint deadline = SteadyClock::now() + length + kPlayGrace;
  const uint64_t lookahead = static_cast<uint64_t>(audio_.rate()) * kLookaheadMs / 1000;
  const uint32_t chunkBytes = static_cast<uint32_t>(
      std::max<uint64_t>(1, uint64_t{wave.samplesPerSecond} * kChunkMs / 1000) * wave.blockAlign);

  // What the device is to hear: the image's length at the device's rate.
  // SDL's stream may lose up to some hundreds of frames' worth of the end of
  // its input when it is flushed (seen: 46 ms of a recording at 11025 Hz
  // going to 32000 Hz, depending on how the input was cut into pieces), so
  // silence is put after the image and what comes out is cut to this length.
  const uint64_t heard = (frames * static_cast<uint64_t>(audio_.rate()) + wave.samplesPerSecond - 1) /
                         wave.samplesPerSecond;
  const uint32_t inFrameBytes = widen ? wave.channels * static_cast<uint32_t>(sizeof(int16_t)) : wave.blockAlign;
  const std::vector<uint8_t> padding(std::max<uint32_t>(1024, wave.samplesPerSecond / 8) * inFrameBytes, 0);
  uint64_t made = 0;

  uint64_t sound;
  {
    std::lock_guard<std::mutex> lock(audio_.mu_);
    sound = audio_.NewSound();
  }
  std::vector<int16_t> widened;
  std::vector<int16_t> converted;
  // What has been converted and not yet queued.
  SdlAudio::Segment segment;
  segment.sound = sound;
  segment.first = true;
  const size_t leastFirst = static_cast<size_t>(audio_.periodSamples()) * 2;
  bool ok = true;
  uint32_t offset = 0;
  while (ok && offset < wave.sampleBytes) {
    {
      std::unique_lock<std::mutex> lock(audio_.mu_);
      ok = audio_.WaitFor(lock, [this, lookahead] { return audio_.QueuedSamples() < lookahead; }, deadline);
      if (!ok) break;
    }
    const uint32_t n = std::min(chunkBytes, wave.sampleBytes - offset);
    const void* piece = wave.samples + offset;
    int pieceBytes = static_cast<int>(n);
    if (widen) {
      widened.resize(n);
      for (uint32_t k = 0; k < n; ++k) {
        widened[k] = static_cast<int16_t>((wave.samples[offset + k] - 128) * 256);
      }
      piece = widened.data();
      pieceBytes = static_cast<int>(n * sizeof(int16_t));
    }
    if (SDL_AudioStreamPut(stream, piece, pieceBytes) != 0) ok = false;
    offset += n;
    const bool last = !ok || offset == wave.sampleBytes;
    if (last) {
      if (ok) SDL_AudioStreamPut(stream, padding.data(), static_cast<int>(padding.size()));
      SDL_AudioStreamFlush(stream);
    }
    const int available = SDL_AudioStreamAvailable(stream);
    if (available > 0) {
      converted.resize(static_cast<size_t>(available) / sizeof(int16_t));
      const int got = SDL_AudioStreamGet(stream, converted.data(),
                                         static_cast<int>(converted.size() * sizeof(int16_t)));
      // Nothing of the padding beyond the image's length.
      const size_t keep = std::min<uint64_t>(got > 0 ? static_cast<size_t>(got) / sizeof(int16_t) : 0, heard - made);
      segment.samples.insert(segment.samples.end(), converted.begin(), converted.begin() + static_cast<long>(keep));
      made += keep;
    }
    // The stream keeps back part of what it is given, so the first piece can
    // come out shorter than the device takes at a time; queued alone, it
    // would leave the device without samples a moment after the sound began.
    if (!last && segment.first && segment.samples.size() < leastFirst) continue;
    segment.last = last;
    {
      std::lock_guard<std::mutex> lock(audio_.mu_);
      audio_.Append(std::move(segment));
    }
    segment = SdlAudio::Segment{};
    segment.sound = sound;
  }
  SDL_FreeAudioStream(stream);

  std::unique_lock<std::mutex> lock(audio_.mu_);
  if (ok) ok = audio_.WaitFor(lock, [this, sound] { return audio_.ended_.sound >= sound; }, deadline);
  if (!ok) {
    audio_.Drop(sound);
    return;
  }
  // The last samples are with the device: wait for them, and no longer.
  const SdlAudio::TimePoint end = std::min(audio_.ended_.at, deadline);
  lock.unlock();
  std::this_thread::sleep_until(end);
}

// ---- The speaker ---------------------------------------------------------------

SdlSpeaker::~SdlSpeaker() {
  if (sounding_) Silence();
}

void SdlSpeaker::Sound(int16_t, uint16_t divisor, int32_t durationMs) {
  if (sounding_) Silence();
  sounding_ = true;
  sound_ = 0;
  soundAt_ = SteadyClock::now();
  announcedMs_ = durationMs;
  if (!audio_.open() || durationMs <= 0) return;

  const uint64_t rate = static_cast<uint64_t>(audio_.rate());
  const uint64_t cycles = divisor == 0 ? 65536u : divisor;  // the counter's reload of 0 is 65536
  // Phase advance a sample for kTimerInputHz / cycles Hz, one cycle being 2^32.
  const uint64_t step = (static_cast<uint64_t>(kTimerInputHz) << 32) / (cycles * rate);
  const bool audible = step < 0x80000000u;  // below half the sample rate

  SdlAudio::Segment tone;
  tone.first = true;
  tone.last = true;
  tone.wave = true;
  tone.waveLeft = static_cast<uint64_t>(durationMs) * rate / 1000;
  tone.step = audible ? static_cast<uint32_t>(step) : 0;
  tone.amplitude = audible ? kAmplitude : 0;

  std::lock_guard<std::mutex> lock(audio_.mu_);
  sound_ = tone.sound = audio_.NewSound();
  if (audio_.queue_.empty()) {
    // A tune starting from silence begins kLeadInMs late (in whole device
    // periods), so that the device does not run ahead of a tone asked for
    // right after this one ends, even when the thread asking for it is woken
    // late, as on a busy machine.
    const uint64_t period = static_cast<uint64_t>(audio_.periodSamples());
    const uint64_t wanted = rate * kLeadInMs / 1000;
    SdlAudio::Segment leadIn;
    leadIn.sound = sound_;
    leadIn.wave = true;
    leadIn.waveLeft = std::max<uint64_t>(1, (wanted + period - 1) / period) * period;
    audio_.Append(std::move(leadIn));
  }
  audio_.Append(std::move(tone));
}

void SdlSpeaker::Silence() {
  if (!sounding_) return;
  sounding_ = false;
  if (sound_ == 0) return;
  const auto now = SteadyClock::now();
  // Silenced when announced (within the clock's millisecond): the queued tone
  // ends by itself, exactly as long as asked.
  if (now - soundAt_ + 1ms >= std::chrono::milliseconds(announcedMs_)) return;

  // Cut it so that it lasts as long as it was let sound.
  const auto let = std::chrono::duration_cast<std::chrono::microseconds>(now - soundAt_).count();
  const uint64_t rate = static_cast<uint64_t>(audio_.rate());
  const uint64_t keep = static_cast<uint64_t>(std::max<int64_t>(let, 0)) * rate / 1000000;
  const uint64_t total = static_cast<uint64_t>(announcedMs_) * rate / 1000;
  std::lock_guard<std::mutex> lock(audio_.mu_);
  for (SdlAudio::Segment& s : audio_.queue_) {
    if (s.sound != sound_ || !s.last) continue;  // the tone itself, not its lead-in
    // What the device has already made stays; at least a ramp's worth is
    // left so that the tone falls silent without a click.
    const uint64_t made = total - s.waveLeft;
    const uint64_t left = std::max<uint64_t>(keep > made ? keep - made : 0, audio_.ramp_.size());
    s.waveLeft = std::min(s.waveLeft, left);
  }
}

void SdlSpeaker::Pause(int32_t) {}

}  // namespace mixora
