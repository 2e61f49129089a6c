// What the start-up benchmark's probes share: the report at the moment a
// window is on screen with its contents in, then the end of the process:
//   shown_ns <CLOCK_REALTIME in ns> maxrss_kb <kB> libs <shared objects mapped>
//   size <W>x<H> resize_us <median resize and repaint, or 0>
//   drag_us <median step of a drag with its repaint, or 0>
#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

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

// One timed step: the resize with its repaint (kept out of line, so that a
// profiler can be told to look at these alone).
[[gnu::noinline]] inline void ResizeStep(QWidget* window, QSize wanted) {
  window->resize(wanted);
  window->repaint();
}
[[gnu::noinline]] inline void DragStep(QWidget* window, QSize wanted) {
  window->resize(wanted);
  window->repaint();
}

// Steps the window through `sizes(i)` for i below MIXORA_BENCH_RESIZES,
// each step timed by `step` with its repaint and then answered by the window
// system before the next, as between two steps of a drag: the median step in
// microseconds (0: none asked for).
template <typename Sizes>
double MedianStepMicroseconds(QWidget* window, void (*step)(QWidget*, QSize), Sizes sizes) {
  const char* asked = std::getenv("MIXORA_BENCH_RESIZES");
  const int times = asked != nullptr ? std::atoi(asked) : 0;
  if (times <= 0) return 0;
  std::vector<double> took;
  for (int i = 0; i < times; ++i) {
    const QSize wanted = sizes(i, times);
    QElapsedTimer timer;
    timer.start();
    step(window, wanted);
    took.push_back(static_cast<double>(timer.nsecsElapsed()) / 1000);
    QElapsedTimer answer;
    answer.start();
    do {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    } while (answer.elapsed() < 20 || (window->size() != wanted && answer.elapsed() < 2000));
  }
  std::sort(took.begin(), took.end());
  return took[took.size() / 2];
}

// By turns a tenth smaller and back.
inline double MedianResizeMicroseconds(QWidget* window) {
  const QSize large = window->size(), small = large * 0.9;
  return MedianStepMicroseconds(window, ResizeStep, [&](int i, int) { return i % 2 == 0 ? small : large; });
}

// Dragged larger by about one hundredth of its size at a time, then back:
// unlike the resizes above, each step meets sizes not met before.
inline double MedianDragMicroseconds(QWidget* window) {
  const QSize start = window->size(), step(std::max(start.width() / 100, 1), std::max(start.height() / 100, 1));
  return MedianStepMicroseconds(window, DragStep, [&](int i, int times) {
    return start + step * (i < (times + 1) / 2 ? i + 1 : times - i - 1);
  });
}

inline void Report(QWidget* window) {
  // Once: the resizes below let further exposures in.
  static bool reporting = false;
  if (std::exchange(reporting, true)) return;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const int libraries = MappedLibraries();
  const QSize size = window->size();  // as it came up
  const double resize = MedianResizeMicroseconds(window);
  const double drag = MedianDragMicroseconds(window);
  std::printf("shown_ns %lld maxrss_kb %ld libs %d size %dx%d resize_us %.0f drag_us %.0f\n",
              static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec, usage.ru_maxrss, libraries,
              size.width(), size.height(), resize, drag);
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
    Report(window_);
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
