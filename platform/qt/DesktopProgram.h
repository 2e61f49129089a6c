// The program put together on the desktop's real services: the Qt window,
// the built-in recordings played through SDL2, the speaker's tune on SDL2,
// the Qt printer and the desktop's applications menu in place of the
// program group server. Needs a QApplication.
#pragma once

#include <memory>
#include <string>
#include <thread>

#include "platform/launcher/DesktopLauncher.h"
#include "platform/qt/LocalSystemTime.h"
#include "platform/qt/QtWindowSystem.h"
#include "platform/qtprint/QtPrinter.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlClock.h"
#include "resources/Recordings.h"
#include "shell/Program.h"

namespace mixora::qt {

// The sound device, opened only once the program knows it will run (a second
// copy opens nothing). Opening can take a good part of a second while the
// sound system looks for a device, so it happens on a thread of its own while
// the window comes up; the first sound waits for it.
class DeferredAudio : public SoundPlayer, public Speaker {
 public:
  ~DeferredAudio();
  void Open();
  void PlaySync(const void* image, uint32_t size, uint16_t flags) override;
  void Sound(int16_t frequency, uint16_t divisor, int32_t durationMs) override;
  void Silence() override;
  void Pause(int32_t ms) override;

 private:
  // Waits for the opening to end; false when it was never started.
  bool Ready();

  std::thread opening_;
  std::unique_ptr<SdlAudio> audio_;
  std::unique_ptr<SdlSoundPlayer> player_;
  std::unique_ptr<SdlSpeaker> speaker_;
};

struct DesktopProgram {
  explicit DesktopProgram(std::string settingsPath);
  DesktopProgram(const DesktopProgram&) = delete;
  DesktopProgram& operator=(const DesktopProgram&) = delete;

  QtWindowSystem window;
  BuiltInRecordings sounds;
  DeferredAudio audio;
  SdlClock clock;
  QtPrinter printer;
  DesktopLauncher launcher;
  LocalSystemTime time;
  Platform platform;
  Program program;
};

}  // namespace mixora::qt
