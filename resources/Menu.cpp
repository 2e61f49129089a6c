/*
 * Holds the menu bar and the keyboard shortcuts as constant tables and searches the shortcuts by
 * key or by name. The two tables meet only in their command numbers: the Print item and Ctrl+P
 * both carry IDM_PRINT. Found entries are pointers into the static table, so they stay valid and
 * are not to be freed.
 */
#include "resources/Menu.h"

#include <cstring>

#include "engine/Game.h"

namespace mixora {

// The order of the rows is the structure. Rows between a PopupStart and its PopupEnd belong to
// that pop-up, while Skip to Toggle Math stand outside any pair and so sit on the bar. A row moved
// across a bracket changes its menu.
const MenuEntry kMenu[] = {
    {MenuEntry::PopupStart, "&File", 0, false},
    {MenuEntry::Item, "&Print...\tCtrl+P", IDM_PRINT, false},
    {MenuEntry::Item, "Print &Exercises...\tCtrl+E", IDM_PRINTEXERCISES, false},
    {MenuEntry::Item, "E&xit\tAlt+F4", IDM_EXIT, false},
    {MenuEntry::PopupEnd, nullptr, 0, false},
    {MenuEntry::PopupStart, "&Options", 0, false},
    {MenuEntry::Item, "&Sound\tCtrl+S", IDM_SOUND, true},
    {MenuEntry::Item, "&Verbal Prompt\tCtrl+V", IDM_VERBAL, true},
    {MenuEntry::Separator, nullptr, 0, false},
    {MenuEntry::Item, "&+ Add\tCtrl++", IDM_ADD, true},
    {MenuEntry::Item, "&- Subtract\tCtrl+-", IDM_SUBTRACT, true},
    {MenuEntry::Item, "&* Multiply\tCtrl+*", IDM_MULTIPLY, true},
    {MenuEntry::Item, "&/ Divide\tCtrl+/", IDM_DIVIDE, true},
    {MenuEntry::Separator, nullptr, 0, false},
    {MenuEntry::Item, "&Add Icon/Start Menu\tCtrl+A", IDM_ADDICON, false},
    {MenuEntry::PopupEnd, nullptr, 0, false},
    {MenuEntry::Item, "&Skip", IDM_SKIP, false},
    {MenuEntry::Item, "&Beginner", IDM_BEGINNER, false},
    {MenuEntry::Item, "&Easy", IDM_EASY, false},
    {MenuEntry::Item, "&Medium", IDM_MEDIUM, false},
    {MenuEntry::Item, "&Difficult", IDM_DIFFICULT, false},
    {MenuEntry::Item, "&Toggle Math", IDM_TOGGLEMATH, false},
    {MenuEntry::PopupStart, "&Help", 0, false},
    {MenuEntry::Item, "&Description\tCtrl+D", IDM_DESCRIPTION, false},
    {MenuEntry::Item, "&Options\tCtrl+O", IDM_OPTIONS, false},
    {MenuEntry::Item, "&Hot Keys\tCtrl+H", IDM_HOTKEYS, false},
    {MenuEntry::Item, "&Requirements\tCtrl+R", IDM_REQUIREMENTS, false},
    {MenuEntry::Item, "&Installation\tCtrl+I", IDM_INSTALLATION, false},
    {MenuEntry::Separator, nullptr, 0, false},
    {MenuEntry::Item, "&About\tCTRL+F1", IDM_ABOUT, false},
    {MenuEntry::PopupEnd, nullptr, 0, false},
};
// Counts rows, not commands: separators and pop-up brackets are included, which makes 31.
const int kMenuLength = sizeof kMenu / sizeof kMenu[0];

// Each pair of key and Ctrl state occurs once, as does each name, so the first match in a search
// is the only one. Enter's command has no menu row.
const Accelerator kAccelerators[] = {
    {'A', true, IDM_ADDICON, "Ctrl+A"},
    {'D', true, IDM_DESCRIPTION, "Ctrl+D"},
    {'E', true, IDM_PRINTEXERCISES, "Ctrl+E"},
    {'H', true, IDM_HOTKEYS, "Ctrl+H"},
    {'I', true, IDM_INSTALLATION, "Ctrl+I"},
    {'O', true, IDM_OPTIONS, "Ctrl+O"},
    {'P', true, IDM_PRINT, "Ctrl+P"},
    {'R', true, IDM_REQUIREMENTS, "Ctrl+R"},
    {'S', true, IDM_SOUND, "Ctrl+S"},
    {'V', true, IDM_VERBAL, "Ctrl+V"},
    {VK_ADD, true, IDM_ADD, "Ctrl+Add"},
    {VK_DIVIDE, true, IDM_DIVIDE, "Ctrl+Divide"},
    {VK_F1, false, IDM_ABOUT, "F1"},
    {VK_MULTIPLY, true, IDM_MULTIPLY, "Ctrl+Multiply"},
    {VK_RETURN, false, IDM_ENTER, "Enter"},
    {VK_SUBTRACT, true, IDM_SUBTRACT, "Ctrl+Subtract"},
};
const int kAcceleratorCount = sizeof kAccelerators / sizeof kAccelerators[0];

// Expects virtual keys, not characters: a lower-case 'p' is 0x70, the value of VK_F1, so without
// Ctrl it would find About. The Ctrl state must match too, so a plain 'P' gives null.
const Accelerator* FindAccelerator(uint16_t virtualKey, bool control) {
  for (const Accelerator& a : kAccelerators) {
    if (a.virtualKey == virtualKey && a.control == control) return &a;
  }
  return nullptr;
}

// Matches the table's names exactly, including case, and not the menu's shortcut text: "Ctrl+Add"
// is found, "Ctrl++" is not. The name must not be null, since strcmp reads it.
const Accelerator* FindAcceleratorByName(const char* name) {
  for (const Accelerator& a : kAccelerators) {
    if (std::strcmp(a.name, name) == 0) return &a;
  }
  return nullptr;
}

}  // namespace mixora
