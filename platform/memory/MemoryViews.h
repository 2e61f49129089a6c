// The engine's views held in memory, as the main window has them right after
// its controls are made: initial texts, hidden views and stars, unticked
// boxes, and the menu's marks as the menu resource gives them.
#pragma once

#include <array>
#include <string>

#include "engine/Views.h"
#include "platform/memory/EditModel.h"

namespace mixora {

class MemoryViews : public Views {
 public:
  MemoryViews();

  void GetText(Control control, char* buffer, int maxCount) override;
  void SetText(Control control, const char* text) override;
  int LineCount(Control control) override;
  void ScrollDown(Control control, int lines) override;
  void Show(Control control, bool shown) override;
  void Focus(Control control) override;
  void SetTitle(const char* text) override;
  uint16_t GetCheck(Toggle toggle) override;
  void SetCheck(Toggle toggle, uint16_t state) override;
  void ShowBox(Toggle toggle, bool shown) override;
  bool IsMenuChecked(Toggle toggle) override;
  void CheckMenu(Toggle toggle, bool checked) override;
  void EnableMenu(Toggle toggle, bool enabled) override;
  void RequestPrompt() override;

  // Inspection and set-up for tests.
  EditModel& edit(Control control) { return controls_[Index(control)].edit; }
  const std::string& text(Control control) { return edit(control).text(); }
  bool shown(Control control) const { return controls_[Index(control)].shown; }
  bool boxShown(Toggle toggle) const { return toggles_[Index(toggle)].shown; }
  bool menuEnabled(Toggle toggle) const { return toggles_[Index(toggle)].enabled; }
  const std::string& title() const { return title_; }
  bool answerFocused() const { return focused_; }
  void clearFocus() { focused_ = false; }
  int promptRequests() const { return promptRequests_; }
  // Ticks or clears a box and its menu mark together, as start-up does.
  void SetOption(Toggle toggle, bool on);

 private:
  template <class E>
  static size_t Index(E e) { return static_cast<size_t>(e); }

  struct ControlState {
    EditModel edit;
    bool shown = false;
  };
  struct ToggleState {
    uint16_t check = 0;
    bool shown = true;
    bool menuChecked = false;
    bool enabled = true;
  };

  std::array<ControlState, 10> controls_;
  std::array<ToggleState, 7> toggles_;
  std::string title_ = "Kid's Word Mixora";
  bool focused_ = false;
  int promptRequests_ = 0;
};

}  // namespace mixora
