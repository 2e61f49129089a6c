#include "platform/qt/MainFrame.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace mixora::qt {
namespace {

// Window managers that place a new window themselves may do so after the
// program has moved it: the program's place is put back this many times
// while the window comes up.
constexpr int kRecentres = 4;
constexpr int kRecentreMs = 3000;  // and only while it comes up, not when the user moves it
constexpr qreal kSmallestZoom = 0.5;
constexpr qreal kLargestZoom = 8;

}  // namespace

MainFrame::MainFrame() {
  // Made here, after every member is set: a new child already sends events.
  client_ = new QWidget(this);
  client_->setObjectName(QStringLiteral("client"));
  // The class's background: the window colour.
  client_->setBackgroundRole(QPalette::Window);
  client_->setAutoFillBackground(true);
  setCentralWidget(client_);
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
}

void MainFrame::closeEvent(QCloseEvent* event) {
  // The program decides; DefWindowProc's answer hides the window itself.
  event->ignore();
  if (onCloseRequest) onCloseRequest();
}

QRect MainFrame::OuterGeometry() const { return frameGeometry(); }

void MainFrame::SetOuterGeometry(const QRect& outer) {
  outerSize_ = outer.size();
  wantedPos_ = outer.topLeft();
  recentres_ = kRecentres;
  placed_.start();
  if (isMaximized() || isFullScreen()) showNormal();
  move(outer.topLeft());  // a window's position is its frame's
  FitOuterSize();
  // A window manager may add its frame only once the window is mapped.
  fitPending_ = true;
  placing_.start();
}

void MainFrame::FitOuterSize() {
  const QMargins frame = windowHandle() != nullptr ? windowHandle()->frameMargins() : QMargins();
  const QSize inner(outerSize_.width() - frame.left() - frame.right(),
                    outerSize_.height() - frame.top() - frame.bottom());
  designInner_ = inner.expandedTo(QSize(1, 1));
  resize(designInner_);
  Zoom();
}

QSize MainFrame::designClientSize() const {
  if (!designInner_.isValid()) return {};
  const int bar = menuBar() != nullptr ? menuBar()->height() : 0;
  return {designInner_.width(), std::max(designInner_.height() - bar, 1)};
}

void MainFrame::Zoom() {
  if (!designInner_.isValid()) return;
  const QSize design = designClientSize();
  const int bar = menuBar() != nullptr ? menuBar()->height() : 0;
  const qreal zx = static_cast<qreal>(width()) / design.width();
  const qreal zy = static_cast<qreal>(height() - bar) / design.height();
  qreal zoom = std::clamp(std::min(zx, zy), kSmallestZoom, kLargestZoom);
  if (std::abs(zoom - 1) < 0.01) zoom = 1;
  if (zoom == zoom_) return;
  zoom_ = zoom;
  if (onZoom) onZoom(zoom);
}

void MainFrame::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  Zoom();
}

void MainFrame::Recentre() {
  if (recentres_ <= 0 || !isVisible() || isMaximized() || isFullScreen()) return;
  if (placed_.elapsed() > kRecentreMs) {
    recentres_ = 0;
    return;
  }
  // The size, too, once the frame is known: a window manager placing the
  // window late may have given it the one it had first.
  const bool framed = windowHandle() != nullptr && !windowHandle()->frameMargins().isNull();
  const bool sized = fitPending_ || !framed || frameGeometry().size() == outerSize_;
  if (frameGeometry().topLeft() == wantedPos_ && sized) return;
  --recentres_;
  if (!sized) FitOuterSize();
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

bool MainFrame::eventFilter(QObject* watched, QEvent* event) {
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
    const QMargins frame = windowHandle() != nullptr ? windowHandle()->frameMargins() : QMargins();
    if (!frame.isNull()) {
      fitPending_ = false;
      if (frameGeometry().size() != outerSize_) FitOuterSize();
    }
  }
  if (type == QEvent::Move || type == QEvent::Show || type == QEvent::WindowActivate) Recentre();
  if (type == QEvent::MouseButtonPress || type == QEvent::NonClientAreaMouseButtonPress) recentres_ = 0;
  return handled;
}

}  // namespace mixora::qt
