#include "platform/qt/game/QtProgram.h"

namespace mixora::qt {

QtProgram::QtProgram(std::string settingsPath)
    : platform{window, sounds, player, speaker, clock, printer, dde, time, std::move(settingsPath)},
      program(platform) {
  window.controlName = [this](Hwnd h) { return program.NameOfControl(h); };
  // A prompt is told to a screen reader.
  window.afterPosted = [this](uint16_t message) {
    if (message == WM_USER) window.PuzzleAsked();
  };
}

}  // namespace mixora::qt
