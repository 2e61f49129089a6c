// The main window's frame: a menu bar over a client area that holds the
// controls at the positions the program gives. Closing it from its title
// bar asks the program (WM_CLOSE) instead of closing on its own.
#pragma once

#include <QElapsedTimer>
#include <QIcon>
#include <QMainWindow>
#include <QPointer>
#include <QWindow>
#include <QResizeEvent>
#include <QTimer>
#include <functional>

namespace mixora::qt {

class MainFrame : public QMainWindow {
 public:
  MainFrame();
  QWidget* client() const { return client_; }
  std::function<void()> onCloseRequest;
  // The content's enlargement when the window is resized or maximised: the
  // client area against the one the program laid out, keeping proportions.
  std::function<void(qreal)> onZoom;
  // The client area's size as the program laid it out (invalid before it
  // sized the window).
  QSize designClientSize() const;
  // Moves and sizes the window by its outer rectangle (frame included).
  void SetOuterGeometry(const QRect& outer);
  QRect OuterGeometry() const;
  // The window's icon, given to the window system once the window is first
  // on the screen: drawing it at every size the desktop may want takes
  // longer than drawing the window itself.
  void SetIconOnceShown(const QIcon& icon);

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void FitOuterSize();
  void Zoom();
  void Recentre();

  QWidget* client_ = nullptr;
  QSize outerSize_;
  bool fitPending_ = false;
  QSize designInner_;
  QPoint wantedPos_;
  int recentres_ = 0;
  QElapsedTimer placed_;
  QTimer placing_;  // looks again while the window comes up
  qreal zoom_ = 1;
  QIcon pendingIcon_;
  QPointer<QWindow> watchedWindow_;
};

}  // namespace mixora::qt
