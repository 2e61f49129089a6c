// The window system held in memory, on a virtual clock: windows and controls,
// the menu's marks, a queue of posted messages, periodic timers, the focus
// and the cursor. What a person would see happen (message boxes, text drawn
// on the window, the window moved) goes to `emit` as one line each.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/memory/EditModel.h"
#include "shell/WindowSystem.h"
#include "voice/Ports.h"

namespace mixora {

class MemoryWindowSystem : public WindowSystem, public Clock {
 public:
  struct Window {
    std::string className;
    uint32_t style = 0;
    EditModel text;
    uint16_t check = 0;
    bool visible = false;
    Rect rect{};
  };

  // Set-up before the program starts.
  Rect screen{0, 0, 1024, 768};
  TextMetrics font{16, 8};
  bool otherCopyRunning = false;
  // Characters kept by the window of each handle, from its creation or from
  // now on.
  void SetLimit(Hwnd window, size_t limit);

  std::function<void(const std::string&)> emit;

  // ---- The loop, driven from outside ----
  // Delivers posted messages until none is left. Returns false once the quit
  // message has been taken (*quitCode set).
  bool Pump(int* quitCode);
  // Lets `ms` of virtual time pass, firing due timers in order of due time
  // (posted messages first). Returns false once the quit message was taken.
  bool Wait(int64_t ms, int* quitCode);
  int64_t now() const { return now_; }

  // ---- Inspection ----
  Window* Find(Hwnd window);
  Hwnd mainWindow() const { return main_; }
  Hwnd focus() const { return focus_; }
  Cursor cursor() const { return cursor_; }
  bool MenuItem(uint16_t command, bool* checked, bool* enabled) const;
  // The procedure of the main window's class (to deliver input).
  LRESULT Deliver(uint16_t message, WPARAM wParam, LPARAM lParam);

  // ---- WindowSystem ----
  bool PreviousInstance() override { return otherCopyRunning; }
  bool RegisterClass(const WindowClass& windowClass) override;
  bool LoadAccelerators(uint16_t id) override;
  Hwnd CreateMainWindow(const char* className, const char* title, uint32_t style, int16_t x, int16_t y,
                        int16_t width, int16_t height) override;
  Hwnd CreateChild(const char* className, const char* text, uint32_t style, int16_t x, int16_t y,
                   int16_t width, int16_t height, Hwnd parent) override;
  void ShowWindow(Hwnd window, int command) override;
  void UpdateWindow(Hwnd) override {}
  void PostMessage(Hwnd window, uint16_t message, WPARAM wParam, LPARAM lParam) override;
  void PostQuitMessage(int code) override;
  LRESULT SendMessage(Hwnd window, uint16_t message, WPARAM wParam, LPARAM lParam) override;
  LRESULT DefWindowProc(Hwnd window, uint16_t message, WPARAM wParam, LPARAM lParam) override;
  int GetText(Hwnd window, char* buffer, int maxCount) override;
  void SetText(Hwnd window, const char* text) override;
  uint16_t GetMenuState(uint16_t command, uint16_t flags) override;
  void CheckMenuItem(uint16_t command, uint16_t flags) override;
  void EnableMenuItem(uint16_t command, uint16_t flags) override;
  uint16_t SetTimer(Hwnd window, uint16_t id, uint16_t milliseconds) override;
  void KillTimer(Hwnd window, uint16_t id) override;
  Cursor SetCursor(Cursor cursor) override;
  void SetFocus(Hwnd window) override { focus_ = window; }
  int MessageBox(Hwnd owner, const char* text, const char* caption, uint16_t flags) override;
  TextMetrics GetTextMetrics(Hwnd) override { return font; }
  Rect GetScreenRect() override { return screen; }
  Rect GetWindowRect(Hwnd window) override;
  void SetWindowPos(Hwnd window, int16_t x, int16_t y, int16_t width, int16_t height, uint16_t flags) override;
  void TextOut(Hwnd window, int16_t x, int16_t y, const char* text, int length) override;

  // ---- Clock (the same virtual time) ----
  int32_t NowMs() override { return static_cast<int32_t>(now_); }
  void WaitUntil(int32_t targetMs) override;

 private:
  struct Message {
    Hwnd window;
    uint16_t message;
    WPARAM wParam;
    LPARAM lParam;
  };
  struct Timer {
    int64_t due;
    uint16_t period;
  };
  struct MenuState {
    bool checked;
    bool enabled;
  };

  void Emit(const std::string& line) {
    if (emit) emit(line);
  }
  Hwnd NewWindow(Window window);

  WindowClass class_{};
  bool classRegistered_ = false;
  std::map<Hwnd, Window> windows_;
  std::map<Hwnd, size_t> limits_;
  Hwnd nextHandle_ = 1;
  Hwnd main_ = 0;
  Hwnd focus_ = 0;
  Cursor cursor_ = IDC_ARROW;
  std::map<uint16_t, MenuState> menu_;
  std::deque<Message> posted_;
  std::optional<int> quit_;
  std::map<uint16_t, Timer> timers_;
  int64_t now_ = 0;
};

}  // namespace mixora
