// The start-up benchmark's probe: starts the game (or, with --empty, a bare
// Qt Widgets window built the same way), and at the moment the first puzzle
// is on screen prints the wall-clock time and the peak resident memory so
// far, then ends at once:
//   shown_ns <CLOCK_REALTIME in ns> maxrss_kb <kB>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QWindow>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

#include "platform/qt/Display.h"
#include "platform/qt/MainFrame.h"
#include "platform/qt/DesktopProgram.h"
#include "platform/qt/SettingsLocation.h"

namespace {

[[noreturn]] void Report() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("shown_ns %lld maxrss_kb %ld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
              usage.ru_maxrss);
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
    window_->repaint();  // what is to be seen, painted and sent to the screen now
    Report();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Expose && watched == window_->windowHandle()) {
      QMetaObject::invokeMethod(this, [this] { Check(); }, Qt::QueuedConnection);
    }
    return false;
  }

 private:
  QWidget* window_;
  std::function<bool()> ready_;
};

}  // namespace

int main(int argc, char** argv) {
  using namespace mixora;
  const bool empty = argc > 1 && std::strcmp(argv[1], "--empty") == 0;
  std::string reason;
  if (!qt::DisplayNamed(&reason)) {
    std::fprintf(stderr, "startup_probe: %s\n", reason.c_str());
    return 1;
  }
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);

  if (empty) {
    QMainWindow window;
    window.setCentralWidget(new QLabel(QStringLiteral("An empty window")));
    window.resize(658, 340);
    window.show();
    ShownWatch watch(&window, [] { return true; });
    return QApplication::exec();
  }

  qt::DesktopProgram game(qt::SettingsFilePath());
  bool built = false;
  std::unique_ptr<ShownWatch> watch;
  game.window.afterPosted = [&](uint16_t message) {
    game.AfterPosted(message);
    // The first puzzle is drawn while the posted WM_INITDIALOG is handled.
    if (message != WM_INITDIALOG) return;
    built = true;
    watch->Check();
  };
  int code = 0;
  if (!game.program.Start(SW_SHOWNORMAL, &code)) return code;
  game.printer.SetOwner(game.window.mainFrame());
  watch = std::make_unique<ShownWatch>(game.window.mainFrame(), [&] { return built; });
  return QApplication::exec();
}
