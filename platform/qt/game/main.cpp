// Mixora1: the game in a window of its own.
#include <QApplication>
#include <QTimer>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/qt/desktop/CloseSignals.h"
#include "platform/qt/desktop/Display.h"
#include "platform/qt/desktop/FontConfiguration.h"
#include "platform/qt/game/DesktopProgram.h"
#include "platform/qt/window/MainFrame.h"
#include "platform/qt/desktop/SettingsLocation.h"

namespace {
// How long the game has to end after SIGTERM or SIGHUP.
constexpr unsigned kSignalCloseSeconds = 10;
}  // namespace

int main(int argc, char** argv) {
  using namespace mixora;
  std::string reason;
  if (!qt::DisplayNamed(&reason)) {
    std::fprintf(stderr, "Mixora1: cannot open a window: %s\n", reason.c_str());
    return 1;
  }
  // Read while the application object is made.
  qt::FontConfigurationAhead fonts;
  std::unique_ptr<QApplication> app;
  {
    const qt::StartupGuard guard("Mixora1");
    app = std::make_unique<QApplication>(argc, argv);
  }
  fonts.Wait();
  QApplication::setApplicationName(QStringLiteral("Mixora1"));
  QGuiApplication::setDesktopFileName(QStringLiteral("mixora1"));
  QApplication::setQuitOnLastWindowClosed(false);

  qt::DesktopProgram game(qt::SettingsFilePath(), qt::DeferredAudio::SoundModulePath(),
                          qt::DeferredPrinter::PrintModulePath(), history::HistoryFilePath());
  // Logging out or a closed terminal closes the game as its window's close
  // button does. Taken from before the window shows; one that comes while
  // the game starts is handled once it has started. Should the orderly
  // close not end the process in time (a sound device that does not let
  // go), SIGALRM's own action ends it: a logout never waits on the game.
  bool started = false, signalled = false;
  const auto closeBySignal = [&game] {
    game.window.RequestClose();
    alarm(kSignalCloseSeconds);
  };
  const qt::CloseSignals closeSignals([&] {
    if (started) {
      closeBySignal();
    } else {
      signalled = true;
    }
  });
  int code = 0;
  if (!game.program.Start(SW_SHOWNORMAL, &code)) return code;
  started = true;
  game.printer.SetOwner(game.window.mainFrame());
  if (signalled) QTimer::singleShot(0, closeBySignal);
  code = QApplication::exec();
  // Closed in the middle of a recording: the settings are written and the
  // window is gone; the process ends now rather than after the recording
  // (ending it closes the sound device, which silences it).
  if (game.live.busy()) {
    if (game.historyWriter) game.historyWriter->Flush();
    std::fflush(nullptr);
    _exit(code);
  }
  return code;
}
