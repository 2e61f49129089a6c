// The start-up benchmark's probe: starts the game and, at the moment the
// first puzzle is on screen, reports as StartupWatch.h says and ends at once.
// The floor it is compared with is startup_empty.
#include <cstdio>
#include <memory>
#include <string>

#include "bench/StartupWatch.h"
#include "platform/qt/desktop/Display.h"
#include "platform/qt/desktop/FontConfiguration.h"
#include "platform/qt/window/MainFrame.h"
#include "platform/qt/game/DesktopProgram.h"
#include "platform/qt/desktop/SettingsLocation.h"

int main(int argc, char** argv) {
  using namespace mixora;
  using startup::ShownWatch;
  std::string reason;
  if (!qt::DisplayNamed(&reason)) {
    std::fprintf(stderr, "startup_probe: %s\n", reason.c_str());
    return 1;
  }
  // As the game starts.
  qt::FontConfigurationAhead fonts;
  QApplication app(argc, argv);
  fonts.Wait();
  QApplication::setQuitOnLastWindowClosed(false);

  // The game's own sound and print modules, wherever this probe is built.
  qt::DesktopProgram game(qt::SettingsFilePath(), MIXORA_SOUND_MODULE_PATH, MIXORA_PRINT_MODULE_PATH);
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
