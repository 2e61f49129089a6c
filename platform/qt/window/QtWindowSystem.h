// The window-system port on Qt 6 Widgets: the main window with its menu and
// child controls, the accelerator table, posted and sent messages, timers,
// the cursor, message boxes and the screen. Needs a QApplication.
// What arrives for the program, and its hold while a sound plays, is the
// queue's (Arrivals.cpp); the controls are made and spoken to in
// ChildControls.cpp, and fitted and zoomed in FitAndZoom.cpp.
#pragma once

#include <QFont>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QRectF>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/qt/window/Arrivals.h"
#include "platform/qt/window/PixelBuffer.h"
#include "platform/qt/desktop/SingleInstance.h"
#include "shell/WindowSystem.h"

class QAction;
class QLabel;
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
  // Asked when the program draws text on its window before the window is on
  // the screen: true when what it does next may take longer than a frame,
  // so that the window comes up at once with that text rather than only
  // once the work is done.
  std::function<bool()> longWorkAhead;

  // ---- While a sound plays synchronously ----
  // See Arrivals::KeepAlive: the window stays drawn and answering, and what
  // comes meanwhile reaches the program afterwards in order.
  using TimePoint = Arrivals::TimePoint;
  void KeepAlive(const std::function<bool()>& done, std::optional<TimePoint> until = std::nullopt) {
    arrivals_.KeepAlive(done, until);
  }
  static void WakeUp() { Arrivals::WakeUp(); }
  // The user asked to close while a sound played: sounds end at once.
  bool leaving() const { return arrivals_.leaving(); }
  bool holding() const { return arrivals_.holding(); }
  bool waiting() const { return arrivals_.waiting(); }
  // A request to close the game from outside its window (a signal), taken
  // as the window manager's close request is: also while a sound plays.
  void RequestClose() { arrivals_.CloseRequest(); }

  // ---- Assistive technology ----
  // The puzzle is being asked (its prompt): a screen reader is told it, as
  // the child is to hear it, unless it was told since the player's last
  // command (a new puzzle is told as it is shown, once for each command
  // that shows one, prompt or not).
  void PuzzleAsked();

  // ---- Inspection ----
  MainFrame* mainFrame() const;
  QWidget* widget(Hwnd window) const;
  QAction* menuAction(uint16_t command) const;
  Hwnd mainWindow() const { return main_; }
  bool destroyed() const { return destroyed_; }
  Cursor cursor() const { return cursor_; }
  bool timerActive(uint16_t id) const { return arrivals_.timerActive(id); }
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
  static constexpr int kIconSize = 32;  // icon statics take their icon's size
  enum class Kind { Static, Icon, LineEdit, Pane, CheckBox, Button };
  struct Child {
    Kind kind{};
    uint32_t style = 0;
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
  LRESULT Deliver(uint16_t message, WPARAM wParam, LPARAM lParam);
  // The font of a control: its own, zoomed, made to fit its texts.
  void Fit(Child& child);
  void ShowChild(Child& child, bool show);
  // The main window is put on the screen once the program has made what it
  // shows first: the show it asked for waits for the loop to run again.
  void ShowMainLater(int command);
  void ShowMainNow();
  void ShowMain(int command);
  QPixmap IconPixmap(const char* name, qreal ratio, qreal zoom = 1);
  // At its place in the zoomed layout; `offset` is the content's (the same
  // for every control, and worked out from the menu bar's height).
  void PlaceChild(Child& child);
  void PlaceChild(Child& child, QPoint offset);
  void ApplyZoom(qreal zoom);
  void ReduceFontToFitScreen();
  void Command(uint16_t command, LPARAM lParam);
  void Accelerator(uint16_t command);
  void NameControls();
  void TellPuzzle();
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
  int pendingShow_ = -1;  // the show command waiting for the loop, or -1
  bool showQueued_ = false;
  std::string title_;
  std::map<Hwnd, Child> children_;
  std::map<std::pair<std::string, int>, QPixmap> icons_;  // drawn icons, by name and pixels
  Cursor cursor_ = IDC_ARROW;
  bool cursorOverridden_ = false;
  qreal zoom_ = 1;
  int procedures_ = 0;  // window procedure calls under way
  bool puzzleShown_ = false;  // a puzzle was shown and is still to be told
  bool puzzleTold_ = false;   // the puzzle was told since the last command
  Arrivals arrivals_;
  PixelBufferPrefault firstPaint_;  // the main window's buffer, made ready before it is shown
};

}  // namespace mixora::qt
