#include "platform/qt/window/MainMenu.h"

#include <QEvent>
#include <algorithm>
#include <QKeySequence>
#include <QMenu>
#include <QSignalBlocker>
#include <QStyleOptionMenuItem>

#include "platform/qt/window/AcceleratorFilter.h"
#include "platform/qt/window/CodePage1252.h"
#include "resources/Menu.h"

namespace mixora::qt {
namespace {

constexpr const char* kShortcutText = "mixoraShortcutText";

// A pop-up that draws each item's shortcut text as the menu resource gives
// it (the item's own text holds no tab, so that its name is only its name).
class Popup : public QMenu {
 public:
  using QMenu::QMenu;

 protected:
  void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override {
    QMenu::initStyleOption(option, action);
    const QString shortcut = action->property(kShortcutText).toString();
    if (shortcut.isEmpty()) return;
    const qsizetype tab = option->text.indexOf(QLatin1Char('\t'));
    option->text = (tab < 0 ? option->text : option->text.left(tab)) + QLatin1Char('\t') + shortcut;
    // Room for the shortcut column, as Qt keeps for a bound shortcut.
    option->reservedShortcutWidth = std::max(option->reservedShortcutWidth, fontMetrics().horizontalAdvance(shortcut));
  }
};

// The key an item's shortcut names: the accelerator table's own key for
// its command, else the text (Alt+F4 is the window system's).
QKeySequence KeyOf(uint16_t command, const QString& text) {
  for (int i = 0; i < kAcceleratorCount; ++i) {
    if (kAccelerators[i].command != command) continue;
    const std::vector<QKeyCombination> keys = KeysOf(kAccelerators[i].virtualKey, kAccelerators[i].control);
    if (!keys.empty()) return QKeySequence(keys.front());
  }
  return QKeySequence::fromString(text, QKeySequence::PortableText);
}

// The item's shortcut is there to be reported, not to act: the accelerator
// table owns the keys.
class SwallowShortcut : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Shortcut) return true;
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

MainMenu::MainMenu(QMenuBar* bar, std::function<void(uint16_t)> onCommand)
    : bar_(bar), onCommand_(std::move(onCommand)) {
  QMenu* popup = nullptr;
  for (int i = 0; i < kMenuLength; ++i) {
    const MenuEntry& e = kMenu[i];
    switch (e.kind) {
      case MenuEntry::PopupStart:
        popup = new Popup(FromCodePage(e.text), bar);
        bar->addMenu(popup);
        break;
      case MenuEntry::PopupEnd:
        popup = nullptr;
        break;
      case MenuEntry::Separator:
        if (popup != nullptr) popup->addSeparator();
        break;
      case MenuEntry::Item:
        AddItem(popup != nullptr ? static_cast<QWidget*>(popup) : bar, e.text, e.command, e.checked);
        break;
    }
  }
}

QAction* MainMenu::AddItem(QWidget* container, const char* text, uint16_t command, bool checked) {
  // The text after the tab is drawn as the item's shortcut text, and its key
  // is the item's key binding for assistive technology; the key itself is
  // the accelerator table's, never the action's.
  const QString full = FromCodePage(text);
  const qsizetype tab = full.indexOf(QLatin1Char('\t'));
  auto* action = new QAction(tab < 0 ? full : full.left(tab), container);
  if (tab >= 0) {
    const QString shortcut = full.mid(tab + 1);
    action->setProperty(kShortcutText, shortcut);
    action->setShortcutContext(Qt::WidgetShortcut);
    action->setShortcut(KeyOf(command, shortcut));
    action->installEventFilter(new SwallowShortcut(action));
  }
  action->setCheckable(checked);
  action->setChecked(checked);
  action->setObjectName(QStringLiteral("menu%1").arg(command));
  container->addAction(action);
  items_[command] = {action, checked, true};
  QObject::connect(action, &QAction::triggered, action, [this, command, action] {
    // A checkable action has flipped itself by now: put the program's mark back.
    {
      const QSignalBlocker blocker(action);
      action->setChecked(Checked(command));
    }
    onCommand_(command);
  });
  return action;
}

bool MainMenu::Checked(uint16_t command) const {
  auto it = items_.find(command);
  return it != items_.end() && it->second.checked;
}

bool MainMenu::Enabled(uint16_t command) const {
  auto it = items_.find(command);
  return it != items_.end() && it->second.enabled;
}

void MainMenu::SetChecked(uint16_t command, bool checked) {
  auto it = items_.find(command);
  if (it == items_.end()) return;
  it->second.checked = checked;
  const QSignalBlocker blocker(it->second.action);
  if (checked) it->second.action->setCheckable(true);
  it->second.action->setChecked(checked);
}

void MainMenu::SetEnabled(uint16_t command, bool enabled) {
  auto it = items_.find(command);
  if (it == items_.end()) return;
  it->second.enabled = enabled;
  it->second.action->setEnabled(enabled);
}

QAction* MainMenu::Action(uint16_t command) const {
  auto it = items_.find(command);
  return it == items_.end() ? nullptr : it->second.action;
}

QAction* MainMenu::BarItemFor(QKeyCombination key) const {
  // Alt and the letter only; the keypad's flag is no modifier of its own.
  const Qt::KeyboardModifiers mods = key.keyboardModifiers() & ~Qt::KeypadModifier;
  if (mods != Qt::AltModifier) return nullptr;
  const QKeyCombination pressed(mods, key.key());
  for (QAction* item : bar_->actions()) {
    if (!item->isVisible() || item->isSeparator()) continue;
    const QKeySequence letter = QKeySequence::mnemonic(item->text());
    if (!letter.isEmpty() && letter[0] == pressed) return item;
  }
  return nullptr;
}

void MainMenu::ChooseByLetter(QAction* barItem) {
  if (barItem == nullptr || !barItem->isEnabled()) return;
  QMenu* popup = barItem->menu();
  if (popup == nullptr) {
    barItem->trigger();
    return;
  }
  bar_->setActiveAction(barItem);
  // As opened from the keyboard: the first item that can be chosen is marked,
  // so that Enter and the arrows start there.
  for (QAction* item : popup->actions()) {
    if (item->isVisible() && item->isEnabled() && !item->isSeparator()) {
      popup->setActiveAction(item);
      break;
    }
  }
}

}  // namespace mixora::qt
