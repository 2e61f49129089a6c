// The window system as the program uses it: one main window with child
// controls, its menu and accelerators, posted and sent messages, timers,
// cursors, message boxes and the screen. A real adapter sits on a desktop
// toolkit; the in-memory one serves tests and the scenario runner.
#pragma once

#include <cstdint>
#include <functional>

namespace mixora {

using Hwnd = uint16_t;  // 0: no window
using WPARAM = uint16_t;
using LPARAM = int32_t;
using LRESULT = int32_t;

// Messages.
inline constexpr uint16_t WM_CREATE = 0x0001;
inline constexpr uint16_t WM_DESTROY = 0x0002;
inline constexpr uint16_t WM_SETTEXT = 0x000C;
inline constexpr uint16_t WM_GETTEXT = 0x000D;
inline constexpr uint16_t WM_CLOSE = 0x0010;
inline constexpr uint16_t WM_QUIT = 0x0012;
inline constexpr uint16_t WM_INITDIALOG = 0x0110;
inline constexpr uint16_t WM_COMMAND = 0x0111;
inline constexpr uint16_t WM_TIMER = 0x0113;
inline constexpr uint16_t WM_USER = 0x0400;
// Check box and edit control messages.
inline constexpr uint16_t BM_GETCHECK = 0x0400;
inline constexpr uint16_t BM_SETCHECK = 0x0401;
inline constexpr uint16_t EM_LINESCROLL = 0x0406;
inline constexpr uint16_t EM_GETLINECOUNT = 0x040A;

// Window styles.
inline constexpr uint32_t WS_OVERLAPPEDWINDOW = 0x00CF0000;
inline constexpr uint32_t WS_CHILD = 0x40000000;
inline constexpr uint32_t WS_VISIBLE = 0x10000000;
inline constexpr uint32_t WS_BORDER = 0x00800000;
inline constexpr uint32_t WS_VSCROLL = 0x00200000;
inline constexpr uint32_t SS_ICON = 0x0003;
inline constexpr uint32_t SS_SIMPLE = 0x000B;
inline constexpr uint32_t ES_CENTER = 0x0001;
inline constexpr uint32_t ES_RIGHT = 0x0002;
inline constexpr uint32_t ES_MULTILINE = 0x0004;
inline constexpr uint32_t ES_LOWERCASE = 0x0010;
inline constexpr uint32_t ES_AUTOVSCROLL = 0x0040;
inline constexpr uint32_t ES_READONLY = 0x0800;
inline constexpr uint32_t ES_WANTRETURN = 0x1000;
inline constexpr uint32_t BS_CHECKBOX = 0x0002;

// ShowWindow commands, SetWindowPos flags, menu flags, cursors, message box.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOW = 5;
inline constexpr uint16_t SWP_SHOWWINDOW = 0x0040;
inline constexpr uint16_t MF_BYCOMMAND = 0x0000;
inline constexpr uint16_t MF_ENABLED = 0x0000;
inline constexpr uint16_t MF_GRAYED = 0x0001;
inline constexpr uint16_t MF_UNCHECKED = 0x0000;
inline constexpr uint16_t MF_CHECKED = 0x0008;
inline constexpr uint16_t IDC_ARROW = 0x7F00;
inline constexpr uint16_t IDC_WAIT = 0x7F02;
inline constexpr uint16_t MB_OK = 0x0000;

struct Rect {
  int16_t left, top, right, bottom;
};

struct TextMetrics {
  int16_t tmHeight;
  int16_t tmAveCharWidth;
};

using WindowProcedure = std::function<LRESULT(Hwnd, uint16_t, WPARAM, LPARAM)>;

struct WindowClass {
  uint16_t style;
  WindowProcedure procedure;
  const char* icon;        // icon resource name
  uint16_t cursor;         // IDC_ARROW
  int background;          // system colour index + 1
  uint16_t menu;           // menu resource number
  const char* className;
};

using Cursor = uint16_t;  // a cursor resource id; 0 for none

class WindowSystem {
 public:
  virtual ~WindowSystem() = default;

  // ---- Start ----
  // Another copy of the program is running (for this user).
  virtual bool PreviousInstance() = 0;
  virtual bool RegisterClass(const WindowClass& windowClass) = 0;
  // Loads accelerator table `id`; false if there is none.
  virtual bool LoadAccelerators(uint16_t id) = 0;
  // Creates the top-level window of a registered class, with the class's
  // menu. The class's procedure receives WM_CREATE before this returns.
  virtual Hwnd CreateMainWindow(const char* className, const char* title, uint32_t style, int16_t x,
                                int16_t y, int16_t width, int16_t height) = 0;
  // Creates a child control of class "STATIC", "EDIT" or "BUTTON" with
  // control number 0. For SS_ICON statics `text` names an icon resource.
  virtual Hwnd CreateChild(const char* className, const char* text, uint32_t style, int16_t x, int16_t y,
                           int16_t width, int16_t height, Hwnd parent) = 0;
  virtual void ShowWindow(Hwnd window, int command) = 0;
  virtual void UpdateWindow(Hwnd window) = 0;

  // ---- Messages ----
  // Queued for the loop; delivered in order.
  virtual void PostMessage(Hwnd window, uint16_t message, WPARAM wParam, LPARAM lParam) = 0;
  virtual void PostQuitMessage(int code) = 0;
  // To the main window: runs its procedure now and returns its result. To a
  // control: BM_GETCHECK, BM_SETCHECK (state in wParam), EM_GETLINECOUNT,
  // EM_LINESCROLL (lines in the low word of lParam).
  virtual LRESULT SendMessage(Hwnd window, uint16_t message, WPARAM wParam, LPARAM lParam) = 0;
  // The default handling of a message the main window's procedure does not
  // handle (WM_CLOSE destroys the window, which sends WM_DESTROY).
  virtual LRESULT DefWindowProc(Hwnd window, uint16_t message, WPARAM wParam, LPARAM lParam) = 0;
  // WM_GETTEXT: at most maxCount - 1 characters and a NUL; the length.
  virtual int GetText(Hwnd window, char* buffer, int maxCount) = 0;
  // WM_SETTEXT, and SetWindowText for the main window's title. An edit
  // control shows its first line afterwards and may keep fewer characters.
  virtual void SetText(Hwnd window, const char* text) = 0;

  // ---- Menu of the main window (by command) ----
  virtual uint16_t GetMenuState(uint16_t command, uint16_t flags) = 0;
  virtual void CheckMenuItem(uint16_t command, uint16_t flags) = 0;
  virtual void EnableMenuItem(uint16_t command, uint16_t flags) = 0;

  // ---- Timers: periodic until killed; setting a running id restarts it ----
  // Returns the id, or 0 when no timer could be started.
  virtual uint16_t SetTimer(Hwnd window, uint16_t id, uint16_t milliseconds) = 0;
  virtual void KillTimer(Hwnd window, uint16_t id) = 0;

  // ---- Cursor, focus, boxes ----
  // Shows the cursor and returns the one shown before.
  virtual Cursor SetCursor(Cursor cursor) = 0;
  virtual void SetFocus(Hwnd window) = 0;
  // Modal; returns when closed.
  virtual int MessageBox(Hwnd owner, const char* text, const char* caption, uint16_t flags) = 0;

  // ---- Metrics, geometry and drawing ----
  // Of the main window's font.
  virtual TextMetrics GetTextMetrics(Hwnd window) = 0;
  // The desktop window's rectangle.
  virtual Rect GetScreenRect() = 0;
  virtual Rect GetWindowRect(Hwnd window) = 0;
  virtual void SetWindowPos(Hwnd window, int16_t x, int16_t y, int16_t width, int16_t height, uint16_t flags) = 0;
  // Draws text on the window's own surface (left until repainted).
  virtual void TextOut(Hwnd window, int16_t x, int16_t y, const char* text, int length) = 0;
};

}  // namespace mixora
