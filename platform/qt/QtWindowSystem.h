// The window-system port on Qt 6 Widgets: the main window with its menu and
// child controls, the accelerator table, posted and sent messages, timers,
// the cursor, message boxes and the screen. Needs a QApplication.
#pragma once

#include <QPointer>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/qt/SingleInstance.h"
#include "shell/WindowSystem.h"

class QAction;
class QObject;
class QLabel;
class QTimer;
class QWidget;

namespace mixora::qt {

class AcceleratorFilter;
class MainFrame;
class MainMenu;

class QtWindowSystem : public WindowSystem {
 public:
  QtWindowSystem();
  ~QtWindowSystem() override;
  QtWindowSystem(const QtWindowSystem&) = delete;
  QtWindowSystem& operator=(const QtWindowSystem&) = delete;

  // ---- Hooks ----
  // The handle name of a control ("hwndAnswer"), or null: given to the
  // widgets as their accessible and object names once the program knows them.
  std::function<const char*(Hwnd)> controlName;
  // Called by PostQuitMessage. By default the application's loop ends with the
  // code (also when it is asked before the loop has started).
  std::function<void(int)> onQuit;
  // Called after each posted message has been handled.
  std::function<void(uint16_t message)> afterPosted;

  // ---- Inspection ----
  MainFrame* mainFrame() const;
  QWidget* widget(Hwnd window) const;
  QAction* menuAction(uint16_t command) const;
  Hwnd mainWindow() const { return main_; }
  bool destroyed() const { return destroyed_; }
  Cursor cursor() const { return cursor_; }
  bool timerActive(uint16_t id) const;

  // ---- WindowSystem ----
  bool PreviousInstance() override;
  bool RegisterClass(const WindowClass& windowClass) override;
  bool LoadAccelerators(uint16_t id) override;
  Hwnd CreateMainWindow(const char* className, const char* title, uint32_t style, int16_t x, int16_t y,
                        int16_t width, int16_t height) override;
  Hwnd CreateChild(const char* className, const char* text, uint32_t style, int16_t x, int16_t y, int16_t width,
                   int16_t height, Hwnd parent) override;
  void ShowWindow(Hwnd window, int command) override;
  void UpdateWindow(Hwnd window) override;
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
  void SetFocus(Hwnd window) override;
  int MessageBox(Hwnd owner, const char* text, const char* caption, uint16_t flags) override;
  TextMetrics GetTextMetrics(Hwnd window) override;
  Rect GetScreenRect() override;
  Rect GetWindowRect(Hwnd window) override;
  void SetWindowPos(Hwnd window, int16_t x, int16_t y, int16_t width, int16_t height, uint16_t flags) override;
  void TextOut(Hwnd window, int16_t x, int16_t y, const char* text, int length) override;

 private:
  enum class Kind { Static, Icon, LineEdit, Pane, CheckBox, Button };
  struct Child {
    Kind kind;
    uint32_t style;
    QPointer<QWidget> widget;
    std::string text;  // what the program last set (code page 1252)
    uint16_t check = 0;
    bool named = false;
  };

  LRESULT Deliver(uint16_t message, WPARAM wParam, LPARAM lParam);
  void Command(uint16_t command, LPARAM lParam);
  void Accelerator(uint16_t command);
  void CloseRequest();
  void NameControls();
  Child* Find(Hwnd window);
  QWidget* MakeWidget(const char* className, const char* text, uint32_t style, Kind* kind);
  std::string TextOf(Hwnd window, const Child& child) const;

  SingleInstance instance_;
  WindowClass class_{};
  bool classRegistered_ = false;
  bool accelerators_ = false;
  std::unique_ptr<MainFrame> frame_;
  std::unique_ptr<MainMenu> menu_;
  AcceleratorFilter* filter_ = nullptr;
  QLabel* drawnText_ = nullptr;
  Hwnd main_ = 0;
  Hwnd nextHandle_ = 1;
  bool destroyed_ = false;
  std::string title_;
  std::map<Hwnd, Child> children_;
  std::map<uint16_t, QTimer*> timers_;
  Cursor cursor_ = IDC_ARROW;
  bool cursorOverridden_ = false;
  // The receiver of queued calls: they die with the port.
  std::unique_ptr<QObject> queue_;
};

}  // namespace mixora::qt
