/*
 * Holds what the engine writes to its views in two arrays indexed by enum value, and gives it back
 * when the engine or a test asks. Text, line counts and scrolling are passed on to each control's
 * EditModel. A toggle's box and its menu mark are separate fields that the engine's calls change
 * one at a time; SetOption sets both.
 */
#include "platform/memory/MemoryViews.h"

namespace mixora {

MemoryViews::MemoryViews() {
  controls_[Index(Control::Answer)] = {EditModel(true), true};
  // This replaces the whole control state, so it has to come before the text is set. The model
  // folds case, so the text below is held as "mixora word".
  controls_[Index(Control::WordView)] = {EditModel(true), false};
  controls_[Index(Control::WordView)].edit.SetText("Mixora Word");
  // Two CR LF pairs, so LineCount starts at 3 for this view.
  controls_[Index(Control::MathView)].edit.SetText("1234\r\n+ 12\r\n -------");
  controls_[Index(Control::RightLog)].shown = true;
  controls_[Index(Control::WrongLog)].shown = true;
  controls_[Index(Control::Status)].shown = true;
  controls_[Index(Control::Status)].edit.SetText("Right 0  Wrong 0  Skip 0  Score  0");
  // Only the menu marks are set; the boxes' check values stay 0 until SetCheck or SetOption.
  for (Toggle t : {Toggle::Sound, Toggle::Verbal, Toggle::Add, Toggle::Subtract, Toggle::Multiply,
                   Toggle::Divide}) {
    toggles_[Index(t)].menuChecked = true;
  }
}

void MemoryViews::GetText(Control control, char* buffer, int maxCount) {
  edit(control).GetText(buffer, maxCount);
}
void MemoryViews::SetText(Control control, const char* text) { edit(control).SetText(text); }
int MemoryViews::LineCount(Control control) { return edit(control).LineCount(); }
void MemoryViews::ScrollDown(Control control, int lines) { edit(control).ScrollDown(lines); }
void MemoryViews::Show(Control control, bool shown) { controls_[Index(control)].shown = shown; }
// Focus on any other control clears the flag.
void MemoryViews::Focus(Control control) { focused_ = control == Control::Answer; }
// Needs a non-null text, unlike SetText, which takes null as empty.
void MemoryViews::SetTitle(const char* text) { title_ = text; }
uint16_t MemoryViews::GetCheck(Toggle toggle) { return toggles_[Index(toggle)].check; }
void MemoryViews::SetCheck(Toggle toggle, uint16_t state) { toggles_[Index(toggle)].check = state; }
void MemoryViews::ShowBox(Toggle toggle, bool shown) { toggles_[Index(toggle)].shown = shown; }
bool MemoryViews::IsMenuChecked(Toggle toggle) { return toggles_[Index(toggle)].menuChecked; }
void MemoryViews::CheckMenu(Toggle toggle, bool checked) { toggles_[Index(toggle)].menuChecked = checked; }
void MemoryViews::EnableMenu(Toggle toggle, bool enabled) { toggles_[Index(toggle)].enabled = enabled; }
void MemoryViews::RequestPrompt() { ++promptRequests_; }

void MemoryViews::SetOption(Toggle toggle, bool on) {
  toggles_[Index(toggle)].check = on ? 1 : 0;
  toggles_[Index(toggle)].menuChecked = on;
}

}  // namespace mixora
