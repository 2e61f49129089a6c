// The main window's frame: a menu bar over a client area that holds the
// controls at the positions the program gives. Closing it from its title
// bar asks the program (WM_CLOSE) instead of closing on its own.
#pragma once

#include <QMainWindow>
#include <functional>

namespace mixora::qt {

class MainFrame : public QMainWindow {
 public:
  MainFrame();
  QWidget* client() const { return client_; }
  std::function<void()> onCloseRequest;
  // Moves and sizes the window by its outer rectangle (frame included).
  void SetOuterGeometry(const QRect& outer);
  QRect OuterGeometry() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void FitOuterSize();

  QWidget* client_ = nullptr;
  QSize outerSize_;
  bool fitPending_ = false;
};

}  // namespace mixora::qt
