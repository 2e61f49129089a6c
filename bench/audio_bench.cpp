// The sound ports on SDL: how soon a tone or a spoken prompt reaches the
// device after it is asked for (target: under 30 ms), and the processor time a
// ten-character tune costs (target: under 10 % of its length).
//
// The device is SDL's choice (SDL_AUDIODRIVER may name one); without a sound
// device the dummy driver takes the samples at the device's pace. The time
// column of the two latency benchmarks is the latency itself.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlClock.h"
#include "resources/Recordings.h"
#include "voice/Speech.h"
#include "voice/Tones.h"

namespace {

using namespace mixora;
using Steady = std::chrono::steady_clock;

// One device for the whole run, as in the program.
SdlAudio& Audio() {
  static SdlAudio audio;
  return audio;
}

double Seconds(Steady::duration d) { return std::chrono::duration<double>(d).count(); }

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Requests land at every moment of the device's period in turn.
void Stagger(int iteration, const SdlAudio& audio) {
  const int periodUs = audio.periodSamples() * 1000000 / audio.rate();
  std::this_thread::sleep_for(std::chrono::microseconds(iteration * 1237 % std::max(periodUs, 1)));
}

// From asking for a tone (the answer tune's first) to the device taking its
// first sample.
void BM_ToneRequestToDevice(benchmark::State& state) {
  SdlAudio& audio = Audio();
  SdlSpeaker speaker(audio);
  SdlClock clock;
  double worst = 0;
  int iteration = 0;
  for (auto _ : state) {
    audio.WaitUntilQuiet(1000);
    Stagger(iteration++, audio);
    const SdlAudio::Mark before = audio.LastStarted();
    const Steady::time_point asked = Steady::now();
    SpeakerTone(AnswerToneFrequency('4'), kAnswerToneMs, speaker, clock);
    const SdlAudio::Mark started = audio.LastStarted();
    if (started.sound == before.sound) {
      state.SkipWithError("the tone never reached the device");
      break;
    }
    const double latency = Seconds(started.at - asked);
    worst = std::max(worst, latency);
    state.SetIterationTime(latency);
  }
  state.counters["worst_ms"] = worst * 1000;
  state.SetLabel(audio.driver());
}
BENCHMARK(BM_ToneRequestToDevice)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

// From the prompt timer's firing (speaking one token) to the device taking the
// recording's first sample; and how long after the recording's end the
// synchronous play returns.
void BM_PromptToDevice(benchmark::State& state) {
  SdlAudio& audio = Audio();
  SdlSoundPlayer player(audio);
  BuiltInRecordings recordings;
  double worst = 0, worstLate = 0;
  int iteration = 0;
  for (auto _ : state) {
    audio.WaitUntilQuiet(1000);
    Stagger(iteration++, audio);
    const Steady::time_point fired = Steady::now();
    SpeakText("7", recordings, player);
    const Steady::time_point returned = Steady::now();
    const SdlAudio::Mark started = audio.LastStarted();
    const double latency = Seconds(started.at - fired);
    worst = std::max(worst, latency);
    worstLate = std::max(worstLate, Seconds(returned - audio.LastEnded().at));
    state.SetIterationTime(latency);
  }
  state.counters["worst_ms"] = worst * 1000;
  state.counters["worst_return_after_end_ms"] = worstLate * 1000;
  state.SetLabel(audio.driver());
}
BENCHMARK(BM_PromptToDevice)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// The processor time of the whole process (the audio thread included) while a
// ten-character answer is played, as a share of the tune's wall time.
void BM_TenCharacterTuneCpu(benchmark::State& state) {
  SdlAudio& audio = Audio();
  SdlSpeaker speaker(audio);
  SdlClock clock;
  double worst = 0;
  for (auto _ : state) {
    audio.WaitUntilQuiet(1000);
    const double cpu0 = CpuSeconds();
    const Steady::time_point wall0 = Steady::now();
    PlayAnswerTones("1234567890", true, speaker, clock);
    audio.WaitUntilQuiet(1000);
    const double share = (CpuSeconds() - cpu0) / Seconds(Steady::now() - wall0);
    worst = std::max(worst, share);
  }
  state.counters["worst_cpu_percent"] = worst * 100;
  state.SetLabel(audio.driver());
}
BENCHMARK(BM_TenCharacterTuneCpu)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
