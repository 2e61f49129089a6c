// The program put together on the Qt window system and the other ports.
// Needs a QApplication.
#pragma once

#include <string>

#include "platform/qt/desktop/LocalSystemTime.h"
#include "platform/qt/window/QtWindowSystem.h"
#include "platform/qt/game/SilentPorts.h"
#include "shell/Program.h"

namespace mixora::qt {

struct QtProgram {
  explicit QtProgram(std::string settingsPath);
  QtProgram(const QtProgram&) = delete;
  QtProgram& operator=(const QtProgram&) = delete;

  QtWindowSystem window;
  NoSounds sounds;
  SilentPlayer player;
  SilentSpeaker speaker;
  SteadyClock clock;
  CancelledPrinter printer;
  NoDdeServer dde;
  LocalSystemTime time;
  Platform platform;
  Program program;
};

}  // namespace mixora::qt
