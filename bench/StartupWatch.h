// What the start-up benchmark's probes share: the report at the moment a
// window is on screen with its contents in, then the end of the process:
//   shown_ns <CLOCK_REALTIME in ns> maxrss_kb <kB> libs <shared objects mapped>
#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <set>
#include <string>

namespace startup {

// The shared objects the process has mapped, each counted once.
inline int MappedLibraries() {
  std::ifstream maps("/proc/self/maps");
  std::set<std::string> files;
  std::string line;
  while (std::getline(maps, line)) {
    const size_t path = line.find('/');
    if (path == std::string::npos) continue;
    const std::string file = line.substr(path);
    if (file.find(".so") != std::string::npos) files.insert(file);
  }
  return static_cast<int>(files.size());
}

[[noreturn]] inline void Report() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("shown_ns %lld maxrss_kb %ld libs %d\n",
              static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec, usage.ru_maxrss, MappedLibraries());
  std::fflush(stdout);
  _exit(0);
}

// Reports once the window is on screen and `ready` says its contents are in.
class ShownWatch : public QObject {
 public:
  ShownWatch(QWidget* window, std::function<bool()> ready) : window_(window), ready_(std::move(ready)) {
    qApp->installEventFilter(this);
  }
  void Check() {
    QWindow* handle = window_->windowHandle();
    if (handle == nullptr || !handle->isExposed() || !ready_()) return;
    // An exposure paints the whole window and sends it to the screen as it
    // is handled: when the contents were in by then, they are on screen.
    // Otherwise what is to be seen is painted and sent now.
    if (!paintedReady_) window_->repaint();
    Report();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Expose && watched == window_->windowHandle()) {
      // Seen before the window handles it.
      if (ready_()) paintedReady_ = true;
      QMetaObject::invokeMethod(this, [this] { Check(); }, Qt::QueuedConnection);
    }
    return false;
  }

 private:
  QWidget* window_;
  std::function<bool()> ready_;
  bool paintedReady_ = false;
};

}  // namespace startup
