#include "platform/qt/window/AcceleratorFilter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>

#include "platform/qt/window/MainMenu.h"
#include "resources/Menu.h"

namespace mixora::qt {

std::vector<QKeyCombination> KeysOf(uint16_t virtualKey, bool control) {
  const Qt::KeyboardModifiers ctrl = control ? Qt::ControlModifier : Qt::NoModifier;
  const Qt::KeyboardModifiers keypad = ctrl | Qt::KeypadModifier;
  if (virtualKey >= 'A' && virtualKey <= 'Z') {
    return {QKeyCombination(ctrl, static_cast<Qt::Key>(Qt::Key_A + (virtualKey - 'A')))};
  }
  switch (virtualKey) {
    case VK_RETURN:
      return {QKeyCombination(ctrl, Qt::Key_Return), QKeyCombination(keypad, Qt::Key_Enter)};
    case VK_ADD:
      return {QKeyCombination(keypad, Qt::Key_Plus)};
    case VK_SUBTRACT:
      return {QKeyCombination(keypad, Qt::Key_Minus)};
    case VK_MULTIPLY:
      return {QKeyCombination(keypad, Qt::Key_Asterisk)};
    case VK_DIVIDE:
      return {QKeyCombination(keypad, Qt::Key_Slash)};
    case VK_F1:
      return {QKeyCombination(ctrl, Qt::Key_F1)};
    default:
      return {};
  }
}

uint16_t CommandForKey(QKeyCombination key) {
  // Only Ctrl, Shift, Alt and the keypad take part, as in the table: a key
  // without Shift in the table does not match with Shift held.
  const Qt::KeyboardModifiers relevant =
      Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::KeypadModifier;
  const QKeyCombination pressed(key.keyboardModifiers() & relevant, key.key());
  for (int i = 0; i < kAcceleratorCount; ++i) {
    for (const QKeyCombination& k : KeysOf(kAccelerators[i].virtualKey, kAccelerators[i].control)) {
      if (k == pressed) return kAccelerators[i].command;
    }
  }
  return 0;
}

AcceleratorFilter::AcceleratorFilter(QWidget* mainWindow, MainMenu* menu, bool accelerators,
                                     std::function<void(uint16_t)> onCommand, std::function<void()> onClose)
    : QObject(mainWindow),
      main_(mainWindow),
      menu_(menu),
      accelerators_(accelerators),
      onCommand_(std::move(onCommand)),
      onClose_(std::move(onClose)) {}

bool AcceleratorFilter::Listening() const {
  if (!main_->isVisible() || !main_->isActiveWindow()) return false;
  if (QApplication::activePopupWidget() != nullptr || QApplication::activeModalWidget() != nullptr) return false;
  // The menu bar in keyboard mode (after Alt) keeps its own keys.
  return qobject_cast<QMenuBar*>(QApplication::focusWidget()) == nullptr;
}

bool AcceleratorFilter::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress) return QObject::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  const bool closeKey = accelerators_ && key->keyCombination() == QKeyCombination(Qt::AltModifier, Qt::Key_F4);
  const uint16_t command = accelerators_ ? CommandForKey(key->keyCombination()) : 0;
  QAction* barItem = command == 0 && !closeKey && menu_ != nullptr ? menu_->BarItemFor(key->keyCombination()) : nullptr;
  if ((command == 0 && !closeKey && barItem == nullptr) || !Listening()) return QObject::eventFilter(watched, event);
  if (type == QEvent::ShortcutOverride) {
    // Ours: keep it from Qt's shortcuts; it comes back as a key press.
    event->accept();
    return true;
  }
  // The first object to see the press (the window, or the widget a test
  // sends it to) takes it; the control never sees it.
  if (closeKey) {
    onClose_();
  } else if (barItem != nullptr) {
    menu_->ChooseByLetter(barItem);
  } else {
    onCommand_(command);
  }
  return true;
}

}  // namespace mixora::qt
