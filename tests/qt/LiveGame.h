// The game in-process on the real window and the live sound's hold, with a
// player whose recordings take a long time (nothing is heard), for tests on
// a real X server.
#pragma once

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>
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

// A print dialog that is always cancelled, counting how often it was asked
// for. With `showBox`, a modal box stands for the dialog until it is closed:
// a field with the focus and a check box with a letter of its own (Alt+S,
// the letter of the menu bar's Skip), keeping what the keys did to them. It
// closes by itself after 30 s.
class CountingPrinter : public CancelledPrinter {
 public:
  PrinterDevice* PrintDlg(uint32_t flags) override {
    ++asked;
    if (showBox) {
      QDialog box(QApplication::activeWindow());
      box.setWindowTitle(QStringLiteral("Print"));
      auto* field = new QLineEdit(&box);
      auto* staple = new QCheckBox(QStringLiteral("&Staple"), &box);
      auto* layout = new QVBoxLayout(&box);
      layout->addWidget(field);
      layout->addWidget(staple);
      field->setFocus();
      // Keys that never reach it fail the test instead of keeping it open.
      QTimer::singleShot(30000, &box, [&box] { box.reject(); });
      box.exec();
      boxField = field->text().toStdString();
      boxTicked = staple->isChecked();
    }
    return CancelledPrinter::PrintDlg(flags);
  }
  int asked = 0;
  bool showBox = false;
  std::string boxField;
  bool boxTicked = false;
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
