#include "platform/qt/window/QtWindowSystem.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <utility>

#include "platform/qt/window/AcceleratorFilter.h"
#include "platform/qt/window/Accessibility.h"
#include "platform/qt/window/CodePage1252.h"
#include "platform/qt/window/Icons.h"
#include "platform/qt/window/Look.h"
#include "platform/qt/window/MainFrame.h"
#include "platform/qt/window/MainMenu.h"
#include "platform/qt/window/MessageDialog.h"
#include "platform/qt/desktop/WindowState.h"
#include "resources/Menu.h"

namespace mixora::qt {
namespace {

constexpr int IDOK = 1;

int16_t Clamp16(int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

}  // namespace

QtWindowSystem::QtWindowSystem() : arrivals_([this](uint16_t message, WPARAM wParam, LPARAM lParam) {
      return Deliver(message, wParam, lParam);
    }) {
  arrivals_.afterPosted = [this](uint16_t message) {
    if (afterPosted) afterPosted(message);
  };
  arrivals_.onLeaving = [this] {
    if (onLeaving) onLeaving();
  };
  arrivals_.actsAtOnce = [](const QKeyEvent& key) { return MainFrame::IsWindowKey(key); };
  onQuit = [](int code) {
    // Queued, so that a quit asked before the loop runs still ends it.
    QMetaObject::invokeMethod(qApp, [code] { QCoreApplication::exit(code); }, Qt::QueuedConnection);
  };
}

QtWindowSystem::~QtWindowSystem() {
  if (cursorOverridden_) QApplication::restoreOverrideCursor();
  if (filter_ != nullptr) qApp->removeEventFilter(filter_);
  menu_.reset();
  frame_.reset();
}

MainFrame* QtWindowSystem::mainFrame() const { return frame_.get(); }

QWidget* QtWindowSystem::widget(Hwnd window) const {
  if (window != 0 && window == main_) return frame_.get();
  auto it = children_.find(window);
  return it == children_.end() ? nullptr : it->second.widget.data();
}

QAction* QtWindowSystem::menuAction(uint16_t command) const { return menu_ ? menu_->Action(command) : nullptr; }

QtWindowSystem::Child* QtWindowSystem::Find(Hwnd window) {
  auto it = children_.find(window);
  return it == children_.end() || it->second.widget.isNull() ? nullptr : &it->second;
}

// ---- Start ----------------------------------------------------------------------

bool QtWindowSystem::PreviousInstance() { return instance_.OtherRunning(); }

bool QtWindowSystem::RegisterClass(const WindowClass& windowClass) {
  if (classRegistered_ || windowClass.className == nullptr || !windowClass.procedure) return false;
  class_ = windowClass;
  classRegistered_ = true;
  return true;
}

bool QtWindowSystem::LoadAccelerators(uint16_t id) {
  accelerators_ = id == kAcceleratorResource;
  return accelerators_;
}

Hwnd QtWindowSystem::CreateMainWindow(const char* className, const char* title, uint32_t, int16_t x, int16_t y,
                                      int16_t width, int16_t height) {
  if (!classRegistered_ || main_ != 0 || className == nullptr || std::strcmp(className, class_.className) != 0) {
    return 0;
  }
  UseGameStyle();
  frame_ = std::make_unique<MainFrame>();
  frame_->setAttribute(Qt::WA_QuitOnClose, false);
  frame_->onCloseRequest = [this] { arrivals_.CloseRequest(); };
  frame_->onZoom = [this](qreal zoom) { ApplyZoom(zoom); };
  frame_->KeepStateIn(WindowStatePath());
  StyleMainWindow(frame_.get(), frame_->client());
  if (IsIconName(class_.icon)) frame_->SetIconOnceShown(IconOf(class_.icon));
  if (class_.menu == kMenuResource) {
    menu_ = std::make_unique<MainMenu>(frame_->menuBar(), [this](uint16_t command) {
      // As a menu's choice does, the command arrives once the menu has closed.
      arrivals_.Later([this, command] { Command(command, 0); });
    });
  }
  frame_->SetBarFont(QApplication::font());
  if (accelerators_ || menu_) {
    filter_ = new AcceleratorFilter(
        frame_.get(), menu_.get(), accelerators_, [this](uint16_t command) { Accelerator(command); },
        [this] { frame_->close(); });
    qApp->installEventFilter(filter_);
  }
  // After the accelerators, so that the hold sees input first.
  arrivals_.Watch([this] { return frame_ ? static_cast<uintptr_t>(frame_->winId()) : uintptr_t{0}; });
  main_ = nextHandle_++;
  title_ = title != nullptr ? title : "";
  frame_->setWindowTitle(FromCodePage(title_));
  frame_->SetOuterGeometry(QRect(x, y, width, height));
  if (Deliver(WM_CREATE, 0, 0) == -1) {
    qApp->removeEventFilter(filter_);
    filter_ = nullptr;
    menu_.reset();
    frame_.reset();
    main_ = 0;
    return 0;
  }
  return main_;
}

void QtWindowSystem::ShowWindow(Hwnd window, int command) {
  if (window == main_ && frame_) {
    if (destroyed_) return;
    if (command == SW_HIDE) {
      pendingShow_ = -1;
      frame_->hide();
    } else if (!frame_->isVisible()) {
      ShowMainLater(command);
    } else {
      ShowMain(command);
    }
    return;
  }
  if (Child* c = Find(window)) ShowChild(*c, command != SW_HIDE);
}

void QtWindowSystem::ShowMain(int command) {
  switch (command) {
    case 2: case 6: case 7: frame_->showMinimized(); break;
    case 3: frame_->showMaximized(); break;
    case SW_SHOWNORMAL:
      // The first time, in the state it was left in; later, back from any.
      if (frame_->isVisible()) {
        frame_->showNormal();
      } else {
        frame_->show();
      }
      break;
    default: frame_->show(); break;
  }
}

void QtWindowSystem::ShowMainLater(int command) {
  // Shown at the program's size and place with what it made meanwhile (the
  // posted start-up runs before this), so that the window is mapped once
  // and its first paint is the finished window.
  pendingShow_ = command;
  if (showQueued_) return;
  showQueued_ = true;
  arrivals_.Later([this] {
    showQueued_ = false;
    ShowMainNow();
  });
}

void QtWindowSystem::ShowMainNow() {
  if (pendingShow_ < 0 || destroyed_ || !frame_) return;
  const int command = std::exchange(pendingShow_, -1);
  // Text drawn meanwhile would be gone at the next repaint: it is not shown.
  if (drawnText_ != nullptr) drawnText_->hide();
  ShowMain(command);
  // Showing asks each widget to be painted later: asked now, before the
  // window's first exposure paints them all, so that it is not followed by
  // a second paint of the same.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
}

void QtWindowSystem::UpdateWindow(Hwnd window) {
  // Paints what is pending now, once the window is on the screen (before
  // that, its first exposure paints it anyway).
  QWidget* w = widget(window);
  if (w == nullptr || !w->isVisible()) return;
  const QWindow* handle = w->window()->windowHandle();
  if (handle != nullptr && handle->isExposed()) w->repaint();
}

// ---- Messages -------------------------------------------------------------------

LRESULT QtWindowSystem::Deliver(uint16_t message, WPARAM wParam, LPARAM lParam) {
  if (main_ == 0 || !class_.procedure) return 0;
  if (onDeliver) onDeliver(message, wParam);
  // A command of the player's: what it shows or asks is told anew.
  if (message == WM_COMMAND && procedures_ == 0) puzzleTold_ = false;
  ++procedures_;
  const LRESULT result = class_.procedure(main_, message, wParam, lParam);
  --procedures_;
  NameControls();
  // The puzzle it showed, once, however many times it was drawn.
  if (procedures_ == 0 && puzzleShown_) TellPuzzle();
  return result;
}

void QtWindowSystem::Command(uint16_t command, LPARAM lParam) {
  if (destroyed_) return;
  arrivals_.Arrive(WM_COMMAND, command, lParam, false);
}

void QtWindowSystem::Accelerator(uint16_t command) {
  // A key whose menu item is greyed is taken and does nothing.
  if (menu_ && menu_->Has(command) && !menu_->Enabled(command)) return;
  Command(command, 1L << 16);
}

void QtWindowSystem::PostMessage(Hwnd window, uint16_t message, WPARAM wParam, LPARAM lParam) {
  arrivals_.Later([this, window, message, wParam, lParam] {
    if (window != main_ || destroyed_) return;
    arrivals_.Arrive(message, wParam, lParam, true);
  });
}

void QtWindowSystem::PostQuitMessage(int code) {
  if (onQuit) onQuit(code);
}

LRESULT QtWindowSystem::DefWindowProc(Hwnd window, uint16_t message, WPARAM, LPARAM) {
  if (message == WM_CLOSE && window == main_ && !destroyed_) {
    // Closing destroys the window, which tells its procedure.
    Deliver(WM_DESTROY, 0, 0);
    destroyed_ = true;
    arrivals_.Close();
    frame_->hide();
  }
  return 0;
}

// ---- Menu -------------------------------------------------------------------------

uint16_t QtWindowSystem::GetMenuState(uint16_t command, uint16_t) {
  if (!menu_ || !menu_->Has(command)) return 0xFFFF;
  return static_cast<uint16_t>((menu_->Checked(command) ? MF_CHECKED : 0) | (menu_->Enabled(command) ? 0 : MF_GRAYED));
}

void QtWindowSystem::CheckMenuItem(uint16_t command, uint16_t flags) {
  if (menu_) menu_->SetChecked(command, (flags & MF_CHECKED) != 0);
}

void QtWindowSystem::EnableMenuItem(uint16_t command, uint16_t flags) {
  if (menu_) menu_->SetEnabled(command, (flags & MF_GRAYED) == 0);
}

// ---- Timers -----------------------------------------------------------------------

uint16_t QtWindowSystem::SetTimer(Hwnd window, uint16_t id, uint16_t milliseconds) {
  if (window == 0 || window != main_ || destroyed_) return 0;
  return arrivals_.SetTimer(id, milliseconds);
}

void QtWindowSystem::KillTimer(Hwnd, uint16_t id) {
  arrivals_.KillTimer(id);
}

// ---- Cursor, focus, boxes -------------------------------------------------------------

Cursor QtWindowSystem::SetCursor(Cursor cursor) {
  const Cursor previous = cursor_;
  cursor_ = cursor;
  const bool wait = cursor == IDC_WAIT;
  const bool blank = cursor == 0;
  if (cursorOverridden_) {
    QApplication::restoreOverrideCursor();
    cursorOverridden_ = false;
  }
  if (wait || blank) {
    QApplication::setOverrideCursor(wait ? Qt::WaitCursor : Qt::BlankCursor);
    cursorOverridden_ = true;
  }
  return previous;
}

void QtWindowSystem::SetFocus(Hwnd window) {
  QWidget* w = widget(window);
  if (w == nullptr) return;
  w->setFocus(Qt::OtherFocusReason);
  TellFocus(w);
}

void QtWindowSystem::PuzzleAsked() {
  if (puzzleShown_ || !puzzleTold_) TellPuzzle();
}

void QtWindowSystem::TellPuzzle() {
  puzzleShown_ = false;
  QWidget* entry = nullptr;
  QWidget* shown = nullptr;
  for (const auto& [handle, child] : children_) {
    QWidget* w = child.widget;
    if (w == nullptr || !child.named) continue;
    const QString name = w->objectName();
    if (name == QLatin1String("hwndAnswer")) entry = w;
    if ((name == QLatin1String("hwndMathView") || name == QLatin1String("hwndWordView")) && !w->isHidden()) shown = w;
  }
  if (entry == nullptr || destroyed_) return;
  puzzleTold_ = true;
  QString text;
  if (auto* edit = qobject_cast<QLineEdit*>(shown)) text = edit->text();
  if (auto* pane = qobject_cast<QPlainTextEdit*>(shown)) text = pane->toPlainText();
  AnnouncePuzzle(entry, SpokenPuzzle(text, shown != nullptr && shown->objectName() == QLatin1String("hwndWordView")));
}

int QtWindowSystem::MessageBox(Hwnd owner, const char* text, const char* caption, uint16_t) {
  // Always over the game: a child of its window, so that a compositor puts it there.
  QWidget* parent = frame_.get();
  Q_UNUSED(owner);
  MessageDialog box(FromCodePage(caption != nullptr ? caption : ""), FromCodePageLines(text != nullptr ? text : ""),
                    parent);
  box.setWindowModality(Qt::ApplicationModal);
  // The hourglass belongs to the work around the box, not to the box.
  const bool overridden = cursorOverridden_;
  if (overridden) QApplication::setOverrideCursor(Qt::ArrowCursor);
  box.exec();
  if (overridden) QApplication::restoreOverrideCursor();
  return IDOK;
}

// ---- Metrics, geometry, drawing --------------------------------------------------------

TextMetrics QtWindowSystem::GetTextMetrics(Hwnd window) {
  QWidget* w = widget(window);
  if (w != nullptr && w == frame_.get() && children_.empty()) ReduceFontToFitScreen();
  const QFontMetrics metrics(w != nullptr ? w->font() : QApplication::font());
  return {Clamp16(std::max(metrics.height(), 1)), Clamp16(std::max(metrics.averageCharWidth(), 1))};
}

Rect QtWindowSystem::GetScreenRect() {
  QScreen* screen = frame_ && frame_->screen() != nullptr ? frame_->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return {0, 0, 640, 480};
  const QRect g = screen->geometry();
  return {Clamp16(g.left()), Clamp16(g.top()), Clamp16(g.left() + g.width()), Clamp16(g.top() + g.height())};
}

Rect QtWindowSystem::GetWindowRect(Hwnd window) {
  QRect r;
  if (window != 0 && window == main_) {
    r = frame_->OuterGeometry();
  } else if (Child* c = Find(window)) {
    r = QRect(c->widget->mapToGlobal(QPoint(0, 0)), c->widget->size());
  }
  return {Clamp16(r.left()), Clamp16(r.top()), Clamp16(r.left() + r.width()), Clamp16(r.top() + r.height())};
}

void QtWindowSystem::SetWindowPos(Hwnd window, int16_t x, int16_t y, int16_t width, int16_t height, uint16_t flags) {
  if (window != 0 && window == main_) {
    if (destroyed_) return;
    // The program's size and place, which the frame maps to the screen.
    frame_->PlaceLayout(QRect(x, y, std::max<int>(width, 1), std::max<int>(height, 1)));
    // Placed before it is shown: its size is known, and its contents are
    // made next.
    if (!frame_->isVisible()) firstPaint_.Start(frame_.get());
    if (flags & SWP_SHOWWINDOW) {
      if (frame_->isVisible()) {
        frame_->show();
      } else if (pendingShow_ < 0) {
        ShowMainLater(SW_SHOW);
      }
    }
    return;
  }
  if (Child* c = Find(window)) {
    c->design = QRect(x, y, std::max<int>(width, 0), std::max<int>(height, 0));
    PlaceChild(*c);
    Fit(*c);
    if (flags & SWP_SHOWWINDOW) ShowChild(*c, true);
  }
}

void QtWindowSystem::TextOut(Hwnd window, int16_t x, int16_t y, const char* text, int length) {
  if (window == 0 || window != main_ || destroyed_ || text == nullptr || length <= 0) return;
  // Drawn over the controls, and gone at the next repaint: here, as soon as
  // the loop runs again.
  if (drawnText_ == nullptr) {
    drawnText_ = new QLabel(frame_->client());
    drawnText_->setObjectName(QStringLiteral("drawnText"));
    drawnText_->setTextFormat(Qt::PlainText);
    drawnText_->setAutoFillBackground(true);
  }
  drawnText_->setText(FromCodePage(std::string_view(text, static_cast<size_t>(length))));
  drawnText_->adjustSize();
  drawnText_->move(qRound(x * zoom_), qRound(y * zoom_));
  drawnText_->show();
  drawnText_->raise();
  if (!frame_->isVisible() && pendingShow_ >= 0 && longWorkAhead && longWorkAhead()) {
    // Long work ahead before the window would come up: it comes up now, at
    // its size, with this text, and is painted before the work starts.
    ShowMainNow();
    drawnText_->show();
    QWindow* handle = frame_->windowHandle();
    const auto exposed = [handle] { return handle == nullptr || handle->isExposed(); };
    if (!exposed()) arrivals_.KeepAlive(exposed, std::chrono::steady_clock::now() + std::chrono::seconds(1));
    frame_->repaint();
  } else if (frame_->isVisible()) {
    drawnText_->repaint();
  }
  QMetaObject::invokeMethod(drawnText_, [label = drawnText_] { label->hide(); }, Qt::QueuedConnection);
}

}  // namespace mixora::qt
