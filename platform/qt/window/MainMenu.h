// Menu 122 on a Qt menu bar: the pop-ups and the commands on the bar itself,
// with their mnemonics and shortcut texts (shown only; the accelerator table
// owns the keys, and the bar's letters with Alt are the program's too, see
// ChooseByLetter). The check marks and greying are the program's: an item
// never changes its own mark.
#pragma once

#include <QAction>
#include <QKeyCombination>
#include <QMenuBar>
#include <cstdint>
#include <functional>
#include <map>

namespace mixora::qt {

class MainMenu {
 public:
  // Fills `bar`; `onCommand` gets the command of each item chosen.
  MainMenu(QMenuBar* bar, std::function<void(uint16_t)> onCommand);

  bool Has(uint16_t command) const { return items_.count(command) != 0; }
  bool Checked(uint16_t command) const;
  bool Enabled(uint16_t command) const;
  void SetChecked(uint16_t command, bool checked);
  void SetEnabled(uint16_t command, bool enabled);
  // The item's action, or null.
  QAction* Action(uint16_t command) const;

  // The item on the bar whose underlined letter `key` is (Alt with the
  // letter), or null.
  QAction* BarItemFor(QKeyCombination key) const;
  // Alt with a bar item's letter: opens its pop-up with the first item
  // marked, or chooses the command on the bar. A greyed item does nothing.
  void ChooseByLetter(QAction* barItem);

 private:
  struct Item {
    QAction* action;
    bool checked;
    bool enabled;
  };
  QAction* AddItem(QWidget* container, const char* text, uint16_t command, bool checked);

  QMenuBar* bar_;
  std::function<void(uint16_t)> onCommand_;
  std::map<uint16_t, Item> items_;
};

}  // namespace mixora::qt
