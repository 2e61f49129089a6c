// The main window's frame: a menu bar over a client area that holds the
// controls at the positions the program gives, zoomed to the room the window
// has. Closing it from its title bar asks the program (WM_CLOSE) instead of
// closing on its own. F11 puts it in full screen and back. The size and
// state the player gives it are kept for the next start.
#pragma once

#include <QElapsedTimer>
#include <QFont>
#include <QIcon>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QWindow>
#include <QResizeEvent>
#include <QTimer>
#include <functional>
#include <optional>
#include <vector>
#include <string>

#include "platform/qt/desktop/WindowState.h"

namespace mixora::qt {

class ZoomedMenuBar;

class MainFrame : public QMainWindow {
 public:
  MainFrame();
  ~MainFrame() override;
  QWidget* client() const { return client_; }
  std::function<void()> onCloseRequest;
  // The content's enlargement (or reduction) whenever the window's size
  // changes: the client area against the one the program laid out for,
  // keeping proportions.
  std::function<void(qreal)> onZoom;
  // The client area the program's layout was made for: its window's outer
  // size less the frame it was laid out in (a pixel on each side, and 36
  // down for the caption, the menu bar and the borders). Invalid before the
  // program sized the window.
  QSize designClientSize() const;
  // Where the zoomed content's top left stands in the client area: the
  // layout's own place at zoom 1, else centred.
  QPoint ContentOffset(qreal zoom) const;
  // Moves and sizes the window by its outer rectangle (frame included),
  // exactly: the bare window before the program laid it out.
  void SetOuterGeometry(const QRect& outer);
  // The program sizes and centres its laid-out window (its own units, as it
  // computes them). The first time, the window comes up at the size and
  // state the player left it in, else at its start size: three quarters of
  // the free area's width, as far as its height allows, where that is
  // larger than the program's size; later (the program centring it again),
  // at the size it has. Either way it is centred where the program centres
  // it, and kept within the free area when it fits there.
  void PlaceLayout(const QRect& program);
  QRect OuterGeometry() const;
  // Whether the window is still coming up: its size and place are put back
  // where a window manager changes them meanwhile.
  bool comingUp() const { return fitPending_ || placing_.isActive(); }
  // The window's icon, given to the window system once the window is first
  // on the screen: drawing it at every size the desktop may want takes
  // longer than drawing the window itself.
  void SetIconOnceShown(const QIcon& icon);
  // Where the player's size and state are kept: read now, for the first
  // placement of the layout, and written whenever the player changes them.
  void KeepStateIn(std::string path);
  // The menu bar's font at the layout's own size (the desktop's): the bar
  // and its menus grow with the content when the window is larger than the
  // layout, and keep this font when it is not.
  void SetBarFont(const QFont& font);
  // Into full screen, or back to the state before.
  void ToggleFullScreen();
  // While the window comes up (its first seconds on the screen), the
  // program puts its place and size back when a window manager changes
  // them; after, a new size is the player's.
  bool ComingUp() const;
  // A key that acts on the window alone, never on the game (F11): it acts
  // at once, also while the game is busy and other keys wait their turn.
  static bool IsWindowKey(const QKeyEvent& key);
  // The start size's share of the free area's width.
  static constexpr qreal kStartWidthShare = 0.75;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void Fit();
  void Zoom();
  // The bar's zoom, font and margins for the window's size: whether its zoom
  // changed.
  bool ZoomBar();
  // A menu of the bar takes the bar's font and zoom as it opens (a closed
  // one is not laid out again at every step of a resize).
  void FollowBar(QMenu* menu);
  void Recentre();
  QMargins Frame() const;
  int BarHeight() const;
  QRect FreeArea() const;
  // The inner size and outer position the window is to have now.
  QSize WantedInner() const;
  QPoint WantedPos() const;
  QSize StartInner() const;
  WindowState StateNow();
  void ShowKeptState();
  void SaveState();

  QWidget* client_ = nullptr;
  ZoomedMenuBar* bar_ = nullptr;
  // What the window is to be: the outer size exactly (the bare window, or
  // the layout at the program's size), or an inner size; centred on a point.
  bool byOuter_ = true;
  QSize outerSize_;
  QSize innerSize_;
  QPointF centre_;
  bool keepInside_ = false;
  bool fitPending_ = false;
  QSize designClient_;
  QPoint wantedPos_;
  int recentres_ = 0;
  QElapsedTimer placed_;
  QTimer placing_;  // looks again while the window comes up
  QElapsedTimer otherSize_;  // since the window manager gave it another size
  qreal zoom_ = 1;
  QFont barFont_;      // the menu bar's at zoom 1
  int barBase_ = 0;    // its height then
  qreal barZoom_ = 1;
  bool barRezoomed_ = false;  // by the bar itself, as the layout gave it the window's new width
  std::vector<QPointer<QMenu>> following_;  // menus that take the bar's font as they open
  QIcon pendingIcon_;
  QPointer<QWindow> watchedWindow_;
  // The frame the window manager said it will put around the window, asked
  // before the window is first shown.
  std::optional<QMargins> foreseenFrame_;
  bool startWithoutFrame_ = false;  // the start size worked out before the frame was known
  // The kept state.
  std::string statePath_;
  std::optional<WindowState> kept_;  // as read at start
  WindowState written_;              // as the file holds it now
  QSize ourInner_;                   // the inner size the window was last given
  QSize playerSize_;                 // the inner size the player chose
  QTimer saving_;
  Qt::WindowState pendingShown_ = Qt::WindowNoState;  // the kept state, until it can be shown
};

}  // namespace mixora::qt
