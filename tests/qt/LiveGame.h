// The game in-process on the real window and the live sound's hold, with a
// player whose recordings take a long time (nothing is heard), for tests on
// a real X server.
#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "platform/qt/game/LiveSound.h"
#include "platform/qt/desktop/LocalSystemTime.h"
#include "platform/qt/window/QtWindowSystem.h"
#include "platform/qt/game/SilentPorts.h"
#include "resources/Recordings.h"
#include "shell/Program.h"

namespace mixora::qt::testing {

// Each recording takes `delayMs` (600 ms: a slow spoken letter).
class SlowPlayer : public SoundPlayer {
 public:
  void PlaySync(const void*, uint32_t, uint16_t) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs.load()));
    lastEnd = std::chrono::system_clock::now().time_since_epoch().count();
    ++played;
  }
  std::atomic<int> delayMs{600};
  std::atomic<int64_t> lastEnd{0};
  std::atomic<int> played{0};
};

// A print dialog that is always cancelled, counting how often it was asked for.
class CountingPrinter : public CancelledPrinter {
 public:
  PrinterDevice* PrintDlg(uint32_t flags) override {
    ++asked;
    return CancelledPrinter::PrintDlg(flags);
  }
  int asked = 0;
};

struct LiveGame {
  explicit LiveGame(std::string settings)
      : platform{window, sounds, live, live, live, printer, dde, time, std::move(settings)}, program(platform) {
    window.controlName = [this](Hwnd h) { return program.NameOfControl(h); };
    window.onLeaving = [this] { live.Stop(); };
    window.onQuit = [this](int) { quit = true; };
  }
  QtWindowSystem window;
  BuiltInRecordings sounds;
  SlowPlayer slow;
  SilentSpeaker speaker;
  SteadyClock clock;
  LiveSound live{window, slow, speaker, clock};
  CountingPrinter printer;
  NoDdeServer dde;
  LocalSystemTime time;
  Platform platform;
  Program program;
  bool quit = false;
};

}  // namespace mixora::qt::testing
