/*
 * Builds the menu bar from the kMenu table and keeps, for each command number, the action with its
 * check mark and enabled state. Choosing an item only reports its command through the callback;
 * marks and greying change when the program calls the setters, and the stored flags, not Qt's own,
 * answer queries.
 */
#include "platform/qt/MainMenu.h"

#include <QMenu>
#include <QSignalBlocker>

#include "platform/qt/CodePage1252.h"
#include "resources/Menu.h"

namespace mixora::qt {

MainMenu::MainMenu(QMenuBar* bar, std::function<void(uint16_t)> onCommand) : onCommand_(std::move(onCommand)) {
  QMenu* popup = nullptr;
  for (int i = 0; i < kMenuLength; ++i) {
    const MenuEntry& e = kMenu[i];
    switch (e.kind) {
      case MenuEntry::PopupStart:
        popup = bar->addMenu(FromCodePage(e.text));
        break;
      case MenuEntry::PopupEnd:
        popup = nullptr;
        break;
      case MenuEntry::Separator:
        if (popup != nullptr) popup->addSeparator();
        break;
      case MenuEntry::Item:
        // An item outside a popup goes straight on the bar.
        AddItem(popup != nullptr ? static_cast<QWidget*>(popup) : bar, e.text, e.command, e.checked);
        break;
    }
  }
}

QAction* MainMenu::AddItem(QWidget* container, const char* text, uint16_t command, bool checked) {
  // The text after the tab is drawn as the item's shortcut text; no shortcut
  // is bound to the action.
  auto* action = new QAction(FromCodePage(text), container);
  // Items that start unmarked stay uncheckable, so a click cannot flip them.
  action->setCheckable(checked);
  action->setChecked(checked);
  action->setObjectName(QStringLiteral("menu%1").arg(command));
  container->addAction(action);
  items_[command] = {action, checked, true};
  QObject::connect(action, &QAction::triggered, action, [this, command, action] {
    // A checkable action has flipped itself by now: put the program's mark back.
    {
      const QSignalBlocker blocker(action);
      // For example, clicking a marked item makes Qt clear it; the stored true marks it again
      // until SetChecked stores false.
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

// False for an unknown command too, so callers that must tell greyed from absent ask Has first.
bool MainMenu::Enabled(uint16_t command) const {
  auto it = items_.find(command);
  return it != items_.end() && it->second.enabled;
}

void MainMenu::SetChecked(uint16_t command, bool checked) {
  auto it = items_.find(command);
  if (it == items_.end()) return;
  it->second.checked = checked;
  const QSignalBlocker blocker(it->second.action);
  // An uncheckable action shows no mark, so the first marking makes it checkable; it stays so
  // afterwards.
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

}  // namespace mixora::qt
