#include "GameFixture.h"

#include <sys/stat.h>

#include <QGuiApplication>
#include <QMenuBar>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/qt/desktop/SettingsLocation.h"

#ifdef MIXORA_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace mixora::qt::testing {
namespace {

// Three to eight letters: every level has words.
constexpr const char* kWords =
    "cat\ndog\nsun\nhat\nfish\nfrog\nbird\nbear\ngoat\nplane\ntiger\nhorse\nrabbit\nturtle\nmonkey\n"
    "giraffe\npenguin\nelephant\ndinosaur\n";

}  // namespace

TestEnvironment::TestEnvironment() {
  std::filesystem::create_directories(root() + "/home/.config");
  mkdir(runtimeDir().c_str(), 0700);
  setenv("HOME", (root() + "/home").c_str(), 1);
  setenv("XDG_CONFIG_HOME", configHome().c_str(), 1);
  setenv("XDG_STATE_HOME", (root() + "/home/.local/state").c_str(), 1);
  setenv("XDG_DATA_HOME", (root() + "/home/.local/share").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", runtimeDir().c_str(), 1);
  cwd_.Write("mixora.txt", kWords);
}

TestEnvironment::~TestEnvironment() = default;

void TestEnvironment::WriteSettings(const std::string& lines) const {
  // An ofstream makes the file but not its folder.
  std::filesystem::create_directories(configHome() + "/mixora");
  std::ofstream(settingsFile(), std::ios::binary) << lines;
}

std::string TestEnvironment::ReadSettings() const {
  // A file that is not there reads as an empty string.
  std::ifstream in(settingsFile(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void GameTest::StartGame(const std::string& settings) {
  if (!settings.empty()) env_.WriteSettings(settings);
  game_ = std::make_unique<QtProgram>(SettingsFilePath());
  game_->window.onQuit = [this](int code) { quitCode_ = code; };
  int code = -1;
  ASSERT_TRUE(program().Start(SW_SHOWNORMAL, &code));
  ASSERT_TRUE(QTest::qWaitFor([this] { return H("hwndStatus") != 0; }, 30000));
  // On the screen: mapped and exposed, however long a busy machine takes.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame(), 60000));
  frame()->activateWindow();
#ifdef MIXORA_HAVE_XCB
  // A window manager takes the activation request in its own time, or not at
  // all: on an X server the focus is given to the window directly as well.
  auto* x11 = QGuiApplication::platformName() == QLatin1String("xcb")
                  ? qApp->nativeInterface<QNativeInterface::QX11Application>()
                  : nullptr;
  if (xcb_connection_t* c = x11 != nullptr ? x11->connection() : nullptr) {
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, static_cast<xcb_window_t>(frame()->winId()),
                        XCB_CURRENT_TIME);
    xcb_flush(c);
  }
#endif
  ASSERT_TRUE(QTest::qWaitFor([this] { return frame()->isActiveWindow(); }, 60000));
  Settle();
}

// The game ends while its folders still stand, as env_ lives until the fixture is destroyed.
void GameTest::TearDown() { game_.reset(); }

std::string GameTest::Text(const char* name) {
  char buffer[2048];
  ws().GetText(H(name), buffer, sizeof buffer);
  return buffer;
}

void GameTest::Settle() {
  // A prompt request still queued starts the timers first.
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  ASSERT_TRUE(QTest::qWaitFor(
      [this] { return !ws().timerActive(PROMPT_TIMER) && !ws().timerActive(CLEAR_TIMER); }, 30000));
}

void GameTest::ClickBarItem(uint16_t command) {
  QMenuBar* bar = frame()->menuBar();
  QAction* action = ws().menuAction(command);
  ASSERT_NE(action, nullptr);
  // An action that is not on the bar itself, such as one inside a drop-down menu, has no valid
  // rectangle here.
  const QRect r = bar->actionGeometry(action);
  ASSERT_TRUE(r.isValid());
  QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, r.center());
  // The command arrives, queued, once the menu has let go of the click.
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

}  // namespace mixora::qt::testing
