// Menu 122 and accelerator table 123 as data.
#pragma once

#include <cstdint>

namespace mixora {

inline constexpr uint16_t kMenuResource = 122;
inline constexpr uint16_t kAcceleratorResource = 123;

// Command numbers.
inline constexpr uint16_t IDM_EXIT = 101;
inline constexpr uint16_t IDM_PRINT = 102;
inline constexpr uint16_t IDM_PRINTEXERCISES = 103;
inline constexpr uint16_t IDM_ABOUT = 104;
inline constexpr uint16_t IDM_DESCRIPTION = 105;
inline constexpr uint16_t IDM_HOTKEYS = 106;
inline constexpr uint16_t IDM_INSTALLATION = 107;
inline constexpr uint16_t IDM_OPTIONS = 108;
inline constexpr uint16_t IDM_REQUIREMENTS = 109;
// The level commands 110, 111, 112 and 136 are in engine/Game.h.
inline constexpr uint16_t IDM_TOGGLEMATH = 113;
inline constexpr uint16_t IDM_ADDICON = 114;
inline constexpr uint16_t IDM_DIVIDE = 115;
inline constexpr uint16_t IDM_SUBTRACT = 116;
inline constexpr uint16_t IDM_ADD = 117;
inline constexpr uint16_t IDM_SOUND = 118;
inline constexpr uint16_t IDM_VERBAL = 119;
inline constexpr uint16_t IDM_MULTIPLY = 120;
inline constexpr uint16_t IDM_SKIP = 121;
inline constexpr uint16_t IDM_ENTER = 135;

// One entry of the menu: a pop-up's start, an item, a separator, or the
// end of a pop-up. Items on the bar itself have `inPopup` false.
struct MenuEntry {
  enum Kind : uint8_t { PopupStart, Item, Separator, PopupEnd } kind;
  const char* text;   // '&' marks the mnemonic, '\t' starts the shortcut text
  uint16_t command;   // items only
  bool checked;       // the item's mark as the resource gives it
};

// The menu bar, left to right; pop-ups bracketed by PopupStart/PopupEnd.
extern const MenuEntry kMenu[];
extern const int kMenuLength;

// Virtual keys of the accelerator table.
inline constexpr uint16_t VK_RETURN = 0x0D;
inline constexpr uint16_t VK_MULTIPLY = 0x6A;
inline constexpr uint16_t VK_ADD = 0x6B;
inline constexpr uint16_t VK_SUBTRACT = 0x6D;
inline constexpr uint16_t VK_DIVIDE = 0x6F;
inline constexpr uint16_t VK_F1 = 0x70;

struct Accelerator {
  uint16_t virtualKey;  // 'A' to 'Z' for letters
  bool control;
  uint16_t command;
  const char* name;     // as a person names the key: "Ctrl+A", "Ctrl+Add", "F1", "Enter"
};

extern const Accelerator kAccelerators[];
extern const int kAcceleratorCount;

// The accelerator for a key, or null.
const Accelerator* FindAccelerator(uint16_t virtualKey, bool control);
const Accelerator* FindAcceleratorByName(const char* name);

}  // namespace mixora
