// The program put together on the desktop's real services: the Qt window,
// the built-in recordings played through SDL2, the speaker's tune on SDL2
// (both from the sound module, loaded when the device is first opened),
// the Qt printer (from the print module, loaded when the player first
// prints) and the desktop's applications menu in place of the program group
// server. Needs a QApplication.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "history/Recorder.h"
#include "platform/history/SqliteHistory.h"
#include "platform/launcher/DesktopLauncher.h"
#include "platform/qt/game/DeferredPrinter.h"
#include "platform/qt/game/LiveSound.h"
#include "platform/qt/desktop/LocalSystemTime.h"
#include "platform/qt/window/QtWindowSystem.h"
#include "platform/sdl/SdlClock.h"
#include "platform/sdl/SoundModule.h"
#include "resources/Recordings.h"
#include "shell/Program.h"

namespace mixora::qt {

// The sound device, open only while it is wanted. An open device keeps the
// sound system's thread feeding it silence, so it is closed once nothing has
// sounded for a few seconds, and opened again when a prompt is asked for:
// the prompt sounds 300 ms later, by when the device is ready (opening can
// take a good part of that while the sound system looks for a device, so it
// starts after a short pause that leaves the window to draw itself first). A
// sound that comes while the device is closed opens it and waits. Opening and
// closing happen on a thread of their own.
//
// The device comes from the sound module, loaded on that thread the first
// time the device is opened. When it cannot be loaded, that is said once in
// one line on standard error and the game plays silently: sounds take no
// time.
class DeferredAudio : public SoundPlayer, public Speaker {
 public:
  // `modulePath` is the sound module's file; by default the one installed
  // with the running program (SoundModulePath()).
  explicit DeferredAudio(std::chrono::milliseconds idleClose = std::chrono::seconds(5),
                         std::string modulePath = SoundModulePath());
  ~DeferredAudio() override;
  DeferredAudio(const DeferredAudio&) = delete;
  DeferredAudio& operator=(const DeferredAudio&) = delete;

  // Starts opening the device unless it is open or opening; returns at once.
  void Open();
  bool deviceOpen();
  // Releases what the sound module keeps for the calling thread, when that
  // thread may have used the device (see SdlThreadEnds).
  void ThreadEnds();

  // The sound module beside the running executable, or else in the library
  // folder it is installed to.
  static std::string SoundModulePath();

  void PlaySync(const void* image, uint32_t size, uint16_t flags) override;
  void Sound(int16_t frequency, uint16_t divisor, int32_t durationMs) override;
  void Silence() override;
  void Pause(int32_t ms) override;

 private:
  enum class State { Closed, Opening, Open, Closing };

  // Waits until the device is open (opening it if need be) and marks it in use.
  void Acquire();
  void Release();
  void Keep();
  // Loads the module the first time; null when it cannot be loaded.
  const SoundModule* Module();

  std::mutex mu_;
  std::condition_variable changed_;
  State state_ = State::Closed;
  int users_ = 0;
  bool sounding_ = false;
  bool stopping_ = false;
  std::chrono::steady_clock::time_point lastUse_{};
  std::chrono::steady_clock::time_point openAt_{};
  std::unique_ptr<SoundDevice> device_;  // null while closed, or without the module
  const std::chrono::milliseconds idleClose_;
  const std::string modulePath_;
  bool moduleTried_ = false;  // only on the keeper thread
  std::atomic<const SoundModule*> module_{nullptr};
  std::thread keeper_;
};

struct DesktopProgram {
  // `soundModule`: the sound module's file (see DeferredAudio);
  // `printModule`: the print module's file (see DeferredPrinter);
  // `historyPath`: the answer history's file (see SqliteHistory), none kept
  // when empty.
  explicit DesktopProgram(std::string settingsPath, std::string soundModule = DeferredAudio::SoundModulePath(),
                          std::string printModule = DeferredPrinter::PrintModulePath(),
                          std::string historyPath = std::string());
  DesktopProgram(const DesktopProgram&) = delete;
  DesktopProgram& operator=(const DesktopProgram&) = delete;

  // Called after each posted message; opens the sound device for a prompt.
  void AfterPosted(uint16_t message);

  QtWindowSystem window;
  BuiltInRecordings sounds;
  DeferredAudio audio;
  SdlClock clock;
  // The sounds as the program has them: synchronous, with the window alive.
  LiveSound live;
  DeferredPrinter printer;
  DesktopLauncher launcher;
  LocalSystemTime time;
  // Every answer into the history, on the writer's thread; null when no
  // history is kept. They outlive the program that tells them.
  history::SystemHistoryClock historyClock;
  std::unique_ptr<history::HistoryWriter> historyWriter;
  std::unique_ptr<history::Recorder> recorder;
  Platform platform;
  Program program;
};

}  // namespace mixora::qt
