// A fresh game in a real window for each test: its own home, configuration
// and runtime folders, a current folder with a small word file, and settings
// written beforehand when a test wants them.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QWidget>
#include <memory>
#include <string>

#include "TestDir.h"
#include "platform/qt/window/MainFrame.h"
#include "platform/qt/game/QtProgram.h"

namespace mixora::qt::testing {

// Temporary HOME, XDG_CONFIG_HOME and XDG_RUNTIME_DIR and a current folder
// holding "mixora.txt".
class TestEnvironment {
 public:
  TestEnvironment();
  ~TestEnvironment();
  const std::string& root() const { return cwd_.path(); }
  std::string configHome() const { return root() + "/home/.config"; }
  std::string runtimeDir() const { return root() + "/run"; }
  std::string settingsFile() const { return configHome() + "/mixora/Mixora.INI"; }
  void WriteSettings(const std::string& lines) const;
  std::string ReadSettings() const;
  // A file in the current folder ("readme.txt").
  void WriteFile(const std::string& name, const std::string& bytes) const { cwd_.Write(name, bytes); }

 private:
  mixora::testing::TempCurrentDir cwd_;
};

class GameTest : public ::testing::Test {
 protected:
  // Starts the game with these settings lines (none: the defaults) and
  // waits until its window is built, active and the first prompt is over.
  void StartGame(const std::string& settings = "[Mixora]\nSound=0\nVerbal=0\nMath=0\n");
  void TearDown() override;

  QtWindowSystem& ws() { return game_->window; }
  Program& program() { return game_->program; }
  GameState& state() { return game_->program.game().state; }
  MainFrame* frame() { return game_->window.mainFrame(); }
  Hwnd H(const char* name) { return program().ControlByName(name); }
  QWidget* W(const char* name) { return ws().widget(H(name)); }
  template <typename T>
  T* As(const char* name) {
    return qobject_cast<T*>(W(name));
  }
  bool Ticked(const char* box) { return ws().SendMessage(H(box), BM_GETCHECK, 0, 0) != 0; }
  bool Marked(uint16_t command) { return (ws().GetMenuState(command, MF_BYCOMMAND) & MF_CHECKED) != 0; }
  std::string Text(const char* name);
  // Waits until no prompt timer runs.
  void Settle();
  // Clicks a command on the menu bar itself.
  void ClickBarItem(uint16_t command);

  TestEnvironment env_;
  std::unique_ptr<QtProgram> game_;
  int quitCode_ = -1;
};

}  // namespace mixora::qt::testing
