// The window-system port on Qt 6 Widgets: the main window with its menu and
// child controls, the accelerator table, posted and sent messages, timers,
// the cursor, message boxes and the screen. Needs a QApplication.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QEvent>
#include <QFont>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QRectF>
#include <QStringList>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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
  // Called at once when the user closes the window while a sound plays:
  // the sound is to stop now.
  std::function<void()> onLeaving;
  // Called with every message handed to the program (for tests).
  std::function<void(uint16_t message, WPARAM wParam)> onDeliver;

  // ---- While a sound plays synchronously ----
  // Keeps the window drawn and answering the window manager, but hands the
  // program nothing (no input, no timer, no posted message) until `done()`
  // holds, `until` has passed, or the user asks to close the window. What
  // came meanwhile reaches the program afterwards in order: posted messages
  // and commands as they came, then each timer that fell due, then input.
  // `done` is looked at whenever the loop wakes: call WakeUp() after
  // changing what it reads from another thread.
  using TimePoint = std::chrono::steady_clock::time_point;
  void KeepAlive(const std::function<bool()>& done, std::optional<TimePoint> until = std::nullopt);
  static void WakeUp();
  // The user asked to close while a sound played: sounds end at once.
  bool leaving() const { return leaving_; }
  bool holding() const { return holding_ > 0; }

  // ---- Inspection ----
  MainFrame* mainFrame() const;
  QWidget* widget(Hwnd window) const;
  QAction* menuAction(uint16_t command) const;
  Hwnd mainWindow() const { return main_; }
  bool destroyed() const { return destroyed_; }
  Cursor cursor() const { return cursor_; }
  bool timerActive(uint16_t id) const;
  // How much the content is enlarged to fill the window (1: as laid out).
  qreal zoom() const { return zoom_; }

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
    bool fitPending = false;  // to be fitted once named, or once shown
    QRect design;       // where the program put it, before zooming
    QFont designFont;   // its font before zooming (once named)
    QStringList widest; // texts it must always have room for
    QFont widestBase, widestFont;  // the font they fit, from which font
    QRectF widestRoom;             // and for which room
  };
  struct Held {
    uint16_t message;
    WPARAM wParam;
    LPARAM lParam;
    bool posted;
  };

  LRESULT Deliver(uint16_t message, WPARAM wParam, LPARAM lParam);
  // A message from the loop: delivered now, or held while a sound plays.
  void Arrive(uint16_t message, WPARAM wParam, LPARAM lParam, bool posted);
  void TimerFired(uint16_t id);
  void ReplayHeld();
  void ReplayMessages();
  void QueueReplay();
  bool InputHeld() const;
  // Input to a window while held: kept (a copy) for later; true when kept.
  bool HoldInput(QObject* target, QEvent* event);
  // The font of a control: its own, zoomed, made to fit its texts.
  void Fit(Child& child);
  void ShowChild(Child& child, bool show);
  QPixmap IconPixmap(const char* name, qreal ratio, qreal zoom = 1);
  void PlaceChild(Child& child);
  void ApplyZoom(qreal zoom);
  void ReduceFontToFitScreen();
  void Command(uint16_t command, LPARAM lParam);
  void Accelerator(uint16_t command);
  void CloseRequest();
  void NameControls();
  Child* Find(Hwnd window);
  QWidget* MakeWidget(const char* className, uint32_t style, Kind* kind);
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
  std::map<std::pair<std::string, int>, QPixmap> icons_;  // drawn icons, by name and pixels
  std::map<uint16_t, QTimer*> timers_;
  Cursor cursor_ = IDC_ARROW;
  bool cursorOverridden_ = false;
  qreal zoom_ = 1;
  int procedures_ = 0;  // window procedure calls under way
  int holding_ = 0;
  bool leaving_ = false;
  bool replayQueued_ = false;
  std::deque<Held> held_;
  std::vector<uint16_t> heldTimers_;
  std::map<uint16_t, int> periods_;
  struct HeldInput {
    QPointer<QObject> target;
    std::unique_ptr<QEvent> event;
  };
  std::deque<HeldInput> heldInput_;
  bool replayingInput_ = false;
  // Sees input before any window does.
  class InputHold : public QObject {
   public:
    explicit InputHold(std::function<bool(QObject*, QEvent*)> hold) : hold_(std::move(hold)) {}

   protected:
    bool eventFilter(QObject* watched, QEvent* event) override { return hold_(watched, event); }

   private:
    std::function<bool(QObject*, QEvent*)> hold_;
  };
  std::unique_ptr<InputHold> inputHold_;
  class CloseWatch : public QAbstractNativeEventFilter {
   public:
    explicit CloseWatch(std::function<bool(const QByteArray&, void*)> watch) : watch_(std::move(watch)) {}
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override { return watch_(type, message); }

   private:
    std::function<bool(const QByteArray&, void*)> watch_;
  };
  std::unique_ptr<CloseWatch> closeWatch_;
  uint32_t protocolsAtom_ = 0;
  uint32_t deleteAtom_ = 0;
  bool CloseMessage(const QByteArray& type, void* message);
  // The receiver of queued calls: they die with the port.
  std::unique_ptr<QObject> queue_;
};

}  // namespace mixora::qt
