#include "platform/qt/window/MainFrame.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "platform/qt/desktop/FrameExtents.h"
#include "platform/qt/window/Accessibility.h"
#include "platform/qt/window/Look.h"
#include "platform/qt/window/TextFit.h"

namespace mixora::qt {
namespace {

// Window managers that place a new window themselves may do so after the
// program has moved it: the program's place is put back this many times
// while the window comes up.
constexpr int kRecentres = 4;
constexpr int kRecentreMs = 3000;  // and only while it comes up, not when the user moves it
// Another size from the window manager may be the player's maximize, whose
// state some window managers set only after the size: it is put back once
// it has stood this long without.
constexpr int kOtherSizeMs = 250;
// The window is never made so small that the content would be smaller than this.
constexpr qreal kSmallestZoom = 0.5;
constexpr qreal kLargestZoom = 8;
// The frame the program's window size was computed for.
constexpr int kDesignFrameWidth = 2;
constexpr int kDesignFrameHeight = 36;
// A change of size or state is written once the player has let go.
constexpr int kSaveDelayMs = 500;

}  // namespace

// The window's menu bar. The toolkit's bar lays its items out again at every
// new size, its height included, and the window's layout gives it the
// window's new width before the bar's zoom for that width is known: a step
// of a resize laid the items out three times, the first in the old font at
// the new width. Each time the new font's items stood in a bar still as low
// as for the old one, where they are taken for items that overflow it: the
// bar showed its overflow button, only to hide it again (and each showing
// asks the X server where the pointer is). Here the bar takes its zoom as it
// takes its new width, and lays its items out once.
class ZoomedMenuBar final : public QMenuBar {
 public:
  using QMenuBar::QMenuBar;
  // Told as the bar takes a new size, to give it the zoom for it
  // (`TakeZoom`).
  std::function<void()> onResize;

  // The font and margins of a new zoom, the items laid out in them once
  // where either changes: in a bar as tall as the new font's items may be,
  // which the window's layout then gives its own height.
  void TakeZoom(const QFont& font, bool marginsChanged) {
    const bool refont = font != this->font();
    if (!refont && !marginsChanged) return;
    const bool was = std::exchange(resizing_, true);
    resize(width(), std::max(2 * height(), 4 * QFontMetrics(font).height()));
    if (refont) {
      setFont(font);
    } else {
      QEvent changed(QEvent::StyleChange);
      QCoreApplication::sendEvent(this, &changed);
    }
    laidOut_ = true;
    resizing_ = was;
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    if (onResize && !std::exchange(resizing_, true)) {
      laidOut_ = false;
      onResize();
      resizing_ = false;
      if (laidOut_) {
        QWidget::resizeEvent(event);
        return;
      }
    }
    // The items' places follow from the bar's width alone. Its height moves
    // the overflow button and the corner widgets only, and tells which items
    // overflow, which none does in a bar as tall as they need.
    if (event->oldSize().width() == event->size().width() && cornerWidget(Qt::TopLeftCorner) == nullptr &&
        cornerWidget(Qt::TopRightCorner) == nullptr) {
      const int needs = heightForWidth(width());  // and lays out items that are due for it
      if (!Overflows() && height() >= needs) {
        QWidget::resizeEvent(event);
        return;
      }
    }
    QMenuBar::resizeEvent(event);
  }

 private:
  bool Overflows() const {
    const auto* more = findChild<QWidget*>(QStringLiteral("qt_menubar_ext_button"), Qt::FindDirectChildrenOnly);
    return more != nullptr && !more->isHidden();
  }
  bool resizing_ = false;
  bool laidOut_ = false;  // by `TakeZoom`, at the size being taken
};

MainFrame::MainFrame() {
  // The menus are the window's own: on its menu bar, zoomed with it and
  // opened by their letters as the game has them, also on a desktop whose
  // panel shows the programs' menus (a global menu), which would take the bar
  // out of the window. Not asking the desktop for one also spares the start a
  // call to the session bus.
  QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
  bar_ = new ZoomedMenuBar(this);
  bar_->onResize = [this] {
    if (ZoomBar()) barRezoomed_ = true;
  };
  setMenuBar(bar_);
  // Made here, after every member is set: a new child already sends events.
  client_ = new QWidget(this);
  client_->setObjectName(QStringLiteral("client"));
  // The class's background: the window colour.
  client_->setBackgroundRole(QPalette::Window);
  client_->setAutoFillBackground(true);
  setCentralWidget(client_);
  ListShownChildrenOnly(client_);
  // A window manager that places the window late may do so without an event
  // reaching it afterwards: it is looked at again while it comes up.
  placing_.setInterval(100);
  connect(&placing_, &QTimer::timeout, this, [this] {
    if (recentres_ <= 0 || placed_.elapsed() > kRecentreMs) {
      placing_.stop();
      return;
    }
    Recentre();
  });
  saving_.setSingleShot(true);
  saving_.setInterval(kSaveDelayMs);
  connect(&saving_, &QTimer::timeout, this, [this] { SaveState(); });
}

MainFrame::~MainFrame() {
  if (saving_.isActive()) SaveState();
}

void MainFrame::closeEvent(QCloseEvent* event) {
  // The program decides; DefWindowProc's answer hides the window itself.
  event->ignore();
  if (onCloseRequest) onCloseRequest();
}

QRect MainFrame::OuterGeometry() const { return frameGeometry(); }

QMargins MainFrame::Frame() const {
  const QMargins known = windowHandle() != nullptr ? windowHandle()->frameMargins() : QMargins();
  // Until the frame is there, the one the window manager said it would be.
  return known.isNull() && foreseenFrame_ ? *foreseenFrame_ : known;
}

int MainFrame::BarHeight() const {
  const QMenuBar* bar = menuBar();
  if (bar == nullptr || bar->isHidden()) return 0;
  const int forWidth = bar->heightForWidth(std::max(width(), bar->minimumWidth()));
  return forWidth >= 0 ? forWidth : bar->sizeHint().height();
}

QRect MainFrame::FreeArea() const {
  QScreen* s = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
  return s != nullptr ? s->availableGeometry() : QRect(0, 0, 640, 480);
}

QSize MainFrame::designClientSize() const { return designClient_; }

QPoint MainFrame::ContentOffset(qreal zoom) const {
  if (zoom == 1 || !designClient_.isValid()) return {};
  const int room = height() - BarHeight();
  return {std::max(0, (width() - qRound(designClient_.width() * zoom)) / 2),
          std::max(0, (room - qRound(designClient_.height() * zoom)) / 2)};
}

QSize MainFrame::StartInner() const {
  const QRect free = FreeArea();
  const QMargins m = Frame();
  // The menu bar grows with the content: the two are zoomed together.
  const int bar = barBase_ > 0 ? barBase_ : BarHeight();
  const qreal across = (kStartWidthShare * free.width() - m.left() - m.right()) / designClient_.width();
  const qreal down = static_cast<qreal>(free.height() - m.top() - m.bottom()) / (designClient_.height() + bar);
  const qreal zoom = std::min(across, down);
  // A screen with no more room than the layout needs: the program's own size.
  if (zoom <= 1) return {};
  return {qRound(designClient_.width() * zoom), qRound((designClient_.height() + bar) * zoom)};
}

QSize MainFrame::WantedInner() const {
  const QMargins m = Frame();
  QSize inner = byOuter_ ? QSize(outerSize_.width() - m.left() - m.right(), outerSize_.height() - m.top() - m.bottom())
                         : innerSize_;
  if (!byOuter_ && keepInside_) {
    // A size for a larger screen, or a frame larger than foreseen: within
    // the free area, in the same proportions.
    const QRect free = FreeArea();
    const QSize room(free.width() - m.left() - m.right(), free.height() - m.top() - m.bottom());
    if (room.isValid() && (inner.width() > room.width() || inner.height() > room.height())) {
      inner = inner.scaled(room, Qt::KeepAspectRatio);
    }
  }
  return inner.expandedTo(minimumSize()).expandedTo(QSize(1, 1));
}

QPoint MainFrame::WantedPos() const {
  const QMargins m = Frame();
  const QSize inner = WantedInner();
  const QSize outer(inner.width() + m.left() + m.right(), inner.height() + m.top() + m.bottom());
  int x = static_cast<int>(std::floor(centre_.x() - outer.width() / 2.0));
  int y = static_cast<int>(std::floor(centre_.y() - outer.height() / 2.0));
  if (keepInside_) {
    const QRect free = FreeArea();
    if (outer.width() <= free.width()) x = std::clamp(x, free.left(), free.left() + free.width() - outer.width());
    if (outer.height() <= free.height()) y = std::clamp(y, free.top(), free.top() + free.height() - outer.height());
  }
  return {x, y};
}

void MainFrame::SetOuterGeometry(const QRect& outer) {
  byOuter_ = true;
  outerSize_ = outer.size();
  centre_ = QRectF(outer).center();
  keepInside_ = false;
  recentres_ = kRecentres;
  placed_.start();
  if (isMaximized() || isFullScreen()) showNormal();
  wantedPos_ = WantedPos();
  move(wantedPos_);  // a window's position is its frame's
  Fit();
  // A window manager may add its frame only once the window is mapped.
  fitPending_ = true;
  placing_.start();
}

void MainFrame::PlaceLayout(const QRect& program) {
  const bool first = !designClient_.isValid();
  designClient_ = QSize(std::max(program.width() - kDesignFrameWidth, 1), std::max(program.height() - kDesignFrameHeight, 1));
  setMinimumSize(static_cast<int>(std::ceil(designClient_.width() * kSmallestZoom)),
                 static_cast<int>(std::ceil(designClient_.height() * kSmallestZoom)) + BarHeight());
  centre_ = QRectF(program).center();
  keepInside_ = true;
  if (first && !isVisible() && QGuiApplication::platformName() == QLatin1String("xcb")) {
    winId();  // the window the window manager is asked about
    foreseenFrame_ = AskFrameExtents(windowHandle());
  }
  if (first) {
    const QSize start = StartInner();
    if (kept_ && kept_->size.isValid()) {
      byOuter_ = false;
      innerSize_ = kept_->size;
      playerSize_ = kept_->size;
    } else if (start.isValid()) {
      byOuter_ = false;
      innerSize_ = start;
      // Worked out without the frame where none was foreseen: again once it is there.
      startWithoutFrame_ = Frame().isNull();
    } else {
      byOuter_ = true;
      outerSize_ = program.size();
    }
  } else if (isMaximized() || isFullScreen()) {
    // It fills the screen already; its own size stays for when it comes back.
    Zoom();
    return;
  } else {
    // Centred again at the size it has.
    byOuter_ = false;
    innerSize_ = size();
  }
  recentres_ = kRecentres;
  placed_.start();
  wantedPos_ = WantedPos();
  move(wantedPos_);
  Fit();
  fitPending_ = true;
  placing_.start();
  if (first && kept_ && kept_->shown != WindowState::Shown::Normal) {
    pendingShown_ = kept_->shown == WindowState::Shown::Maximized ? Qt::WindowMaximized : Qt::WindowFullScreen;
    // Not yet on the screen: it comes up in that state. Else a window
    // manager takes a state asked for only once it has the window: once the
    // window is on the screen.
    QWindow* handle = windowHandle();
    if (!isVisible()) {
      ShowKeptState();
    } else if (handle != nullptr && handle->isExposed()) {
      ShowKeptState();
    } else if (handle != nullptr) {
      handle->installEventFilter(this);
    }
  }
}

void MainFrame::ShowKeptState() {
  if (pendingShown_ == Qt::WindowNoState) return;
  setWindowState(windowState() | pendingShown_);
  pendingShown_ = Qt::WindowNoState;
}

void MainFrame::Fit() {
  ourInner_ = WantedInner();
  resize(ourInner_);
  Zoom();
}

void MainFrame::SetBarFont(const QFont& font) {
  barFont_ = font;
  barZoom_ = 1;
  menuBar()->setFont(font);
  for (QMenu* menu : menuBar()->findChildren<QMenu*>()) {
    menu->setFont(font);
    SetZoomOfArea(menu, 1);
  }
  SetZoomOfArea(menuBar(), 1);
  barBase_ = BarHeight();
  Zoom();
}

void MainFrame::FollowBar(QMenu* menu) {
  std::erase_if(following_, [](const QPointer<QMenu>& m) { return m.isNull(); });
  if (std::find(following_.begin(), following_.end(), menu) != following_.end()) return;
  following_.emplace_back(menu);
  connect(menu, &QMenu::aboutToShow, this, [this, menu] {
    if (menu->font() != menuBar()->font()) menu->setFont(menuBar()->font());
    SetZoomOfArea(menu, barZoom_);
  });
}

bool MainFrame::ZoomBar() {
  // The zoom of the bar and the layout under it together, from the bar's
  // height at the layout's size, never from its height now (which follows
  // from it): the bar's font never feeds back into its own zoom.
  if (barBase_ <= 0) return false;
  const qreal across = static_cast<qreal>(width()) / designClient_.width();
  const qreal down = static_cast<qreal>(height()) / (designClient_.height() + barBase_);
  qreal zoom = std::clamp(std::min(across, down), 1.0, kLargestZoom);
  if (zoom < 1.01) zoom = 1;
  if (zoom == barZoom_) return false;
  barZoom_ = zoom;
  QFont font = barFont_;
  if (font.pointSizeF() > 0) {
    font.setPointSizeF(ZoomedPoints(barFont_.pointSizeF(), zoom));
  } else if (font.pixelSize() > 0) {
    font.setPixelSize(qRound(barFont_.pixelSize() * zoom));
  }
  // The bar's margins first, so that the new font lays its items out with
  // them; where the font is as it was, the margins alone.
  bar_->TakeZoom(font, SetZoomOfArea(bar_, zoom));
  // Its menus, which are windows of their own, too, and the room around
  // their items: an open one now, the others as they open.
  for (QMenu* menu : menuBar()->findChildren<QMenu*>()) {
    FollowBar(menu);
    if (menu->isVisible()) {
      menu->setFont(font);
      SetZoomOfArea(menu, zoom);
    }
  }
  return true;
}

void MainFrame::Zoom() {
  if (!designClient_.isValid()) return;
  // The client area under the bar takes the room the bar leaves now, not
  // once the layout's request comes round.
  const bool rezoomed = std::exchange(barRezoomed_, false);
  if ((ZoomBar() || rezoomed) && layout() != nullptr) layout()->activate();
  const qreal zx = static_cast<qreal>(width()) / designClient_.width();
  const qreal zy = static_cast<qreal>(height() - BarHeight()) / designClient_.height();
  qreal zoom = std::clamp(std::min(zx, zy), kSmallestZoom, kLargestZoom);
  if (std::abs(zoom - 1) < 0.01) zoom = 1;
  if (zoom == zoom_) return;
  zoom_ = zoom;
  if (onZoom) onZoom(zoom);
}

void MainFrame::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  Zoom();
  if (!statePath_.empty() && designClient_.isValid()) saving_.start();
}

void MainFrame::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // A new level's title: a reader hears the window's new name.
  if (event->type() == QEvent::WindowTitleChange && isVisible()) AnnounceName(this);
  if (event->type() == QEvent::WindowStateChange && !statePath_.empty() && designClient_.isValid()) saving_.start();
}

void MainFrame::hideEvent(QHideEvent* event) {
  QMainWindow::hideEvent(event);
  // Closed: what the player chose is written now.
  if (saving_.isActive()) SaveState();
}

void MainFrame::keyPressEvent(QKeyEvent* event) {
  // F11, as in the desktop's own programs; it reaches the window when the
  // control with the focus has no use for it.
  if (IsWindowKey(*event)) {
    if (!event->isAutoRepeat()) ToggleFullScreen();
    event->accept();
    return;
  }
  QMainWindow::keyPressEvent(event);
}

bool MainFrame::IsWindowKey(const QKeyEvent& key) {
  return key.key() == Qt::Key_F11 && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

void MainFrame::ToggleFullScreen() {
  recentres_ = 0;
  setWindowState(windowState() ^ Qt::WindowFullScreen);
}

bool MainFrame::ComingUp() const {
  return recentres_ > 0 && placed_.isValid() && placed_.elapsed() <= kRecentreMs;
}

void MainFrame::Recentre() {
  if (recentres_ <= 0 || !isVisible() || isMaximized() || isFullScreen()) {
    otherSize_.invalidate();
    return;
  }
  if (placed_.elapsed() > kRecentreMs) {
    recentres_ = 0;
    return;
  }
  // The size, too, once the frame is known: a window manager placing the
  // window late may have given it the one it had first.
  const bool framed = !Frame().isNull();
  const bool sized = fitPending_ || !framed || size() == WantedInner();
  wantedPos_ = WantedPos();
  if (sized) otherSize_.invalidate();
  if (frameGeometry().topLeft() == wantedPos_ && sized) return;
  if (!sized) {
    // Left as it is until the maximized state could have come (the timer
    // looks again meanwhile).
    if (!otherSize_.isValid()) otherSize_.start();
    if (otherSize_.elapsed() < kOtherSizeMs) return;
    otherSize_.invalidate();
  }
  --recentres_;
  if (!sized) Fit();
  move(wantedPos_);
}

void MainFrame::SetIconOnceShown(const QIcon& icon) {
  const QWindow* handle = windowHandle();
  if (handle != nullptr && handle->isExposed()) {
    setWindowIcon(icon);
    return;
  }
  pendingIcon_ = icon;
}

void MainFrame::KeepStateIn(std::string path) {
  statePath_ = std::move(path);
  kept_ = ReadWindowState(statePath_);
  written_ = kept_.value_or(WindowState{});
}

WindowState MainFrame::StateNow() {
  WindowState state;
  if (isFullScreen()) {
    state.shown = WindowState::Shown::FullScreen;
  } else if (isMaximized()) {
    state.shown = WindowState::Shown::Maximized;
  }
  // The size it comes back to: the player's where it is not the one given.
  const QSize normal = state.shown == WindowState::Shown::Normal ? size() : normalGeometry().size();
  if (normal.isValid() && normal != ourInner_ && !ComingUp()) playerSize_ = normal;
  state.size = playerSize_;
  return state;
}

void MainFrame::SaveState() {
  saving_.stop();
  if (statePath_.empty() || !designClient_.isValid()) return;
  const WindowState state = StateNow();
  if (state == written_) return;
  if (WriteWindowState(statePath_, state)) written_ = state;
}

bool MainFrame::eventFilter(QObject* watched, QEvent* event) {
  if (pendingShown_ != Qt::WindowNoState && watched == windowHandle() && event->type() == QEvent::Expose &&
      windowHandle()->isExposed()) {
    QMetaObject::invokeMethod(this, [this] { ShowKeptState(); }, Qt::QueuedConnection);
  }
  if (watchedWindow_ != nullptr && watched == watchedWindow_ && event->type() == QEvent::Expose &&
      watchedWindow_->isExposed()) {
    // After this exposure has been painted.
    watchedWindow_->removeEventFilter(this);
    watchedWindow_ = nullptr;
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (pendingIcon_.isNull()) return;
          setWindowIcon(pendingIcon_);
          pendingIcon_ = QIcon();
        },
        Qt::QueuedConnection);
  }
  return QMainWindow::eventFilter(watched, event);
}

bool MainFrame::event(QEvent* event) {
  const bool handled = QMainWindow::event(event);
  const QEvent::Type type = event->type();
  if (type == QEvent::Show && !pendingIcon_.isNull() && watchedWindow_ == nullptr && windowHandle() != nullptr) {
    watchedWindow_ = windowHandle();
    watchedWindow_->installEventFilter(this);
  }
  if (fitPending_ && (type == QEvent::Move || type == QEvent::Show)) {
    if (!Frame().isNull()) {
      fitPending_ = false;
      if (std::exchange(startWithoutFrame_, false)) {
        const QSize start = StartInner();
        if (start.isValid()) innerSize_ = start;
      }
      // Refitted at once where the frame changes the size wanted; another
      // size the window manager gave meanwhile may be the player's maximize,
      // which the start-up placement below leaves a moment to be told.
      if (!isMaximized() && !isFullScreen() && WantedInner() != ourInner_) Fit();
    }
  }
  if (type == QEvent::Move || type == QEvent::Show || type == QEvent::WindowActivate) Recentre();
  if (type == QEvent::MouseButtonPress || type == QEvent::NonClientAreaMouseButtonPress) recentres_ = 0;
  return handled;
}

}  // namespace mixora::qt
