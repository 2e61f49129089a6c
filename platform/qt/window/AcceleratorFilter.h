// Accelerator table 123, owned by the application rather than by Qt's
// shortcut system: the keys work whichever control has the focus and come
// before the control's own handling (Ctrl+V gives Verbal Prompt, not a
// paste), and Ctrl with the keypad's + - * / is told apart from Ctrl with the
// main keyboard's signs. The menu bar's letters with Alt are taken here too,
// so that a key acts the same whether typed now or handed back after a
// sound (Arrivals.cpp). Keys count only while the main window is active and
// no pop-up menu or modal box is open.
#pragma once

#include <QKeyCombination>
#include <QObject>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

namespace mixora::qt {

// The key combinations of one accelerator entry (Enter has two: the main
// key and the keypad's).
std::vector<QKeyCombination> KeysOf(uint16_t virtualKey, bool control);
// The command of the accelerator for a key, or 0.
uint16_t CommandForKey(QKeyCombination key);

class MainMenu;

class AcceleratorFilter : public QObject {
 public:
  // `onCommand` carries an accelerator's command out (it decides whether a
  // greyed item stops it); `onClose` closes the window (Alt+F4). `menu`
  // (may be null) has the bar whose letters are taken; `accelerators`: the
  // table's keys are taken.
  AcceleratorFilter(QWidget* mainWindow, MainMenu* menu, bool accelerators, std::function<void(uint16_t)> onCommand,
                    std::function<void()> onClose);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool Listening() const;

  QWidget* main_;
  MainMenu* menu_;
  bool accelerators_;
  std::function<void(uint16_t)> onCommand_;
  std::function<void()> onClose_;
};

}  // namespace mixora::qt
