// The progress window's start-up probe: opens the window on the user's
// history as MixoraProgress does and, at the moment it is on screen with the
// history's figures in, reports as StartupWatch.h says and ends at once.
//
// With --switch it reports instead how long the window takes, once shown, to
// show each range and kind in turn (the parent's choices), in milliseconds:
//   switch_ms <all> <eight weeks> <last week> <words alone> <sums alone>
#include <QElapsedTimer>
#include <QTest>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "bench/StartupWatch.h"
#include "platform/qt/desktop/Display.h"
#include "platform/qt/game/DeferredPrinter.h"
#include "platform/qt/progress/DesktopPorts.h"

int main(int argc, char** argv) {
  using namespace mixora;
  std::string reason;
  if (!qt::DisplayNamed(&reason)) {
    std::fprintf(stderr, "progress_probe: %s\n", reason.c_str());
    return 1;
  }
  const bool switching = argc > 1 && std::strcmp(argv[1], "--switch") == 0;
  // As MixoraProgress starts.
  qt::DeferredPrinter printer(MIXORA_PRINT_MODULE_PATH);
  qt::ProgressWindow::Ports ports = qt::DesktopPorts(printer);
  qt::ProgressWindow::StartFirstLook(ports);
  QApplication app(argc, argv);
  qt::ProgressWindow window(std::move(ports));
  if (switching) {
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return 1;
    const auto time = [&](auto change) {
      QElapsedTimer timer;
      timer.start();
      change();
      window.repaint();
      return timer.nsecsElapsed() / 1e6;
    };
    const double all = time([&] { window.SetSpan(history::Span::All); });
    const double eight = time([&] { window.SetSpan(history::Span::EightWeeks); });
    const double week = time([&] { window.SetSpan(history::Span::LastWeek); });
    window.SetSpan(history::Span::All);
    const double words = time([&] { window.SetKinds(1); });
    const double sums = time([&] { window.SetKinds(2); });
    std::printf("switch_ms %.1f %.1f %.1f %.1f %.1f\n", all, eight, week, words, sums);
    return 0;
  }
  startup::ShownWatch watch(&window, [] { return true; });
  window.show();
  return QApplication::exec();
}
