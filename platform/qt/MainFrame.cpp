#include "platform/qt/MainFrame.h"

#include <QCloseEvent>
#include <QWindow>

namespace mixora::qt {

MainFrame::MainFrame() {
  // Made here, after every member is set: a new child already sends events.
  client_ = new QWidget(this);
  client_->setObjectName(QStringLiteral("client"));
  // The class's background: the window colour.
  client_->setBackgroundRole(QPalette::Window);
  client_->setAutoFillBackground(true);
  setCentralWidget(client_);
}

void MainFrame::closeEvent(QCloseEvent* event) {
  // The program decides; DefWindowProc's answer hides the window itself.
  event->ignore();
  if (onCloseRequest) onCloseRequest();
}

QRect MainFrame::OuterGeometry() const { return frameGeometry(); }

void MainFrame::SetOuterGeometry(const QRect& outer) {
  outerSize_ = outer.size();
  move(outer.topLeft());  // a window's position is its frame's
  FitOuterSize();
  // A window manager may add its frame only once the window is mapped.
  fitPending_ = true;
}

void MainFrame::FitOuterSize() {
  const QMargins frame = windowHandle() != nullptr ? windowHandle()->frameMargins() : QMargins();
  const QSize inner(outerSize_.width() - frame.left() - frame.right(),
                    outerSize_.height() - frame.top() - frame.bottom());
  resize(inner.expandedTo(QSize(1, 1)));
}

bool MainFrame::event(QEvent* event) {
  const bool handled = QMainWindow::event(event);
  if (fitPending_ && (event->type() == QEvent::Move || event->type() == QEvent::Show)) {
    const QMargins frame = windowHandle() != nullptr ? windowHandle()->frameMargins() : QMargins();
    if (!frame.isNull()) {
      fitPending_ = false;
      if (frameGeometry().size() != outerSize_) FitOuterSize();
    }
  }
  return handled;
}

}  // namespace mixora::qt
