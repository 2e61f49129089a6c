// The views and toggles through which the engine shows its puzzles and reads
// its options. The window shell realises them as controls and menu items;
// tests use an in-memory stand-in.
#pragma once

#include <cstdint>

namespace mixora {

enum class Control : uint8_t {
  Answer,    // the answer entry
  WordView,
  MathView,
  RightLog,  // right-answers pane
  WrongLog,  // wrong-answers pane
  Status,
  Star1,
  Star2,
  Star3,
  Star4,
};

enum class Toggle : uint8_t { Sound, Verbal, Math, Add, Subtract, Multiply, Divide };

class Views {
 public:
  virtual ~Views() = default;

  // Copies at most maxCount - 1 characters of the control's text and a NUL.
  virtual void GetText(Control control, char* buffer, int maxCount) = 0;
  // Replaces the text; the control then shows its first line. A control may
  // keep fewer characters than given.
  virtual void SetText(Control control, const char* text) = 0;
  virtual int LineCount(Control control) = 0;
  virtual void ScrollDown(Control control, int lines) = 0;
  virtual void Show(Control control, bool shown) = 0;
  virtual void Focus(Control control) = 0;
  virtual void SetTitle(const char* text) = 0;

  // A toggle's check box: its stored state (any value but 0 counts as
  // ticked), and whether it is shown.
  virtual uint16_t GetCheck(Toggle toggle) = 0;
  virtual void SetCheck(Toggle toggle, uint16_t state) = 0;
  virtual void ShowBox(Toggle toggle, bool shown) = 0;
  // A toggle's menu item (Math has none that the engine uses).
  virtual bool IsMenuChecked(Toggle toggle) = 0;
  virtual void CheckMenu(Toggle toggle, bool checked) = 0;
  virtual void EnableMenu(Toggle toggle, bool enabled) = 0;

  // Asks for the current puzzle to be presented: the entry cleared, the
  // puzzle spoken and its answer played, a little later. Returns at once.
  virtual void RequestPrompt() = 0;
};

}  // namespace mixora
