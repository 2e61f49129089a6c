// The window's size on the screen it starts on: at the first start three
// quarters of the free area's width (the content zoomed to fill it) where
// the screen has the room, the player's own size or state at the next start,
// and full screen on F11. Run on Xvfb under a window manager at 1920x1080 and
// 1280x800, and offscreen; the kept state is read and written as a file.
#include <sys/stat.h>

#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "GameFixture.h"
#include "platform/qt/window/AcceleratorFilter.h"
#include "platform/qt/desktop/WindowState.h"

namespace mixora::qt::testing {
namespace {

const char kSettings[] = "[Mixora]\nSound=0\nVerbal=0\nMath=0\n";
// How long a window manager and the program may take, on a busy machine, to
// do what is waited for; a wait ends as soon as it is done.
constexpr int kLong = 60000;

class WindowSizeTest : public GameTest {
 protected:
  std::string StateFile() const { return env_.root() + "/home/.local/state/mixora/window"; }
  void WriteState(const std::string& text) const {
    std::filesystem::create_directories(env_.root() + "/home/.local/state/mixora");
    std::ofstream(StateFile(), std::ios::binary) << text;
  }
  std::string ReadState() const {
    std::ifstream in(StateFile(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  QRect Free() { return frame()->screen()->availableGeometry(); }
  QMargins Margins() { return frame()->windowHandle()->frameMargins(); }
  // Waits until the window manager and the program are done placing the
  // window: its frame known (under a window manager) and its place and
  // size unchanged for a while.
  void WaitPlaced(int line = __builtin_LINE()) {
    SCOPED_TRACE("placed, from line " + std::to_string(line));
    const bool managed = QGuiApplication::platformName() == "xcb";
    QRect last;
    int still = 0;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          const QRect now = frame()->frameGeometry();
          still = now == last ? still + 1 : 0;
          last = now;
          return still >= 4 && (!managed || frame()->isFullScreen() || !Margins().isNull());
        },
        kLong));
  }
  // The zoom a client area gives the layout.
  qreal ZoomFor(const QSize& client) {
    const QSize design = frame()->designClientSize();
    return std::min(static_cast<qreal>(client.width()) / design.width(),
                    static_cast<qreal>(client.height()) / design.height());
  }
  void ExpectCentred(const char* what) {
    const QRect outer = frame()->frameGeometry(), screen = frame()->screen()->geometry();
    EXPECT_NEAR(outer.center().x(), screen.center().x(), 2) << what;
    EXPECT_NEAR(outer.center().y(), screen.center().y(), 2) << what;
  }
  void ExpectContentInside() {
    const QRect room = frame()->client()->rect();
    for (QWidget* w : frame()->client()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      if (w->objectName().startsWith("hwnd")) {
        EXPECT_TRUE(room.contains(w->geometry())) << w->objectName().toStdString();
      }
    }
  }
  // The height of the ink of the scrambled word, in pixels.
  int InkHeightOfTheWord() {
    ws().SetText(H("hwndWordView"), "oceans");
    QCoreApplication::processEvents();
    const QImage shot = W("hwndWordView")->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int top = shot.height(), bottom = -1;
    for (int y = 0; y < shot.height(); ++y) {
      for (int x = 0; x < shot.width(); ++x) {
        if (qGray(shot.pixel(x, y)) < 128) {
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
      }
    }
    return bottom - top + 1;
  }
  void Restart() {
    game_.reset();
    StartGame(kSettings);
    WaitPlaced();
  }
};

// Three quarters of the free width, within its height, centred; the content
// zoomed to fill it: the puzzle's letters as much larger as the window is.
TEST_F(WindowSizeTest, TheFirstStartTakesThreeQuartersOfTheFreeWidthWithTheContentZoomed) {
  StartGame(kSettings);
  WaitPlaced();
  const QRect free = Free(), outer = frame()->frameGeometry();
  const QSize design = frame()->designClientSize();
  const QMargins m = Margins();
  const int bar = frame()->menuBar()->height();
  const qreal across = (0.75 * free.width() - m.left() - m.right()) / design.width();
  const qreal down = static_cast<qreal>(free.height() - m.top() - m.bottom() - bar) / design.height();
  const qreal expected = std::min(across, down);
  SCOPED_TRACE("screen " + std::to_string(free.width()) + "x" + std::to_string(free.height()) + ", frame " +
               std::to_string(outer.width()) + "x" + std::to_string(outer.height()));
  if (expected <= 1) {
    // No more room than the layout needs: the program's own size, 82 W + 2
    // by 19 H + 36, the content zoomed to the client area the frame leaves
    // (made smaller where the frame takes more than the layout foresaw).
    EXPECT_EQ(outer.size(), QSize(design.width() + 2, design.height() + 36));
    const qreal fits = ZoomFor(frame()->client()->size());
    EXPECT_NEAR(ws().zoom(), std::min(fits, 1.0), 0.01);
    std::printf("the program's size: client area %dx%d for a layout of %dx%d, zoom %.2f\n", frame()->client()->width(),
                frame()->client()->height(), design.width(), design.height(), ws().zoom());
  } else {
    EXPECT_NEAR(ws().zoom(), expected, 0.01);
    if (across <= down) {
      EXPECT_NEAR(outer.width(), 0.75 * free.width(), 3);
    }
    EXPECT_TRUE(free.contains(outer));
    // The proportions of the layout.
    EXPECT_NEAR(ZoomFor(frame()->client()->size()), ws().zoom(), 0.01);
  }
  ExpectCentred("at the first start");
  ExpectContentInside();
  // The word's letters against the window at the layout's own size.
  const int zoomed = InkHeightOfTheWord();
  const qreal zoom = ws().zoom();
  // Once the window has come up, it keeps the size it is given.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !frame()->ComingUp(); }, kLong));
  frame()->resize(design.width(), design.height() + bar);
  ASSERT_TRUE(QTest::qWaitFor([&] { return ws().zoom() == 1.0; }, kLong));
  const int plain = InkHeightOfTheWord();
  std::printf("first start: zoom %.2f, the word's letters %d px high (%d px at zoom 1)\n", zoom, zoomed, plain);
  EXPECT_NEAR(zoomed, plain * zoom, plain * zoom * 0.15 + 1);
}

// What the player chose comes back at the next start: a size of their own
// (centred), the window maximised, full screen. Unmaximised or out of full
// screen, the window has its size from before.
TEST_F(WindowSizeTest, ThePlayersSizeAndStateComeBack) {
  StartGame(kSettings);
  WaitPlaced();
  const QSize start = frame()->size();
  ASSERT_FALSE(std::filesystem::exists(StateFile())) << "nothing chosen, nothing written";
  // The player's size: smaller than at the start, in other proportions.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !frame()->ComingUp(); }, kLong));  // the window has come up
  const QSize own(start.width() * 4 / 5, start.height() * 9 / 10);
  frame()->resize(own);
  ASSERT_TRUE(QTest::qWaitFor([&] { return ReadState().find("size") != std::string::npos; }, kLong)) << ReadState();
  Restart();
  EXPECT_EQ(frame()->size(), own);
  ExpectCentred("at its own size");
  ExpectContentInside();
  EXPECT_NEAR(ws().zoom(), ZoomFor(frame()->client()->size()), 0.01);

  // Maximised, then closed while maximised.
  frame()->showMaximized();
  ASSERT_TRUE(QTest::qWaitFor([&] { return ReadState().find("maximized") != std::string::npos; }, kLong)) << ReadState();
  Restart();
  EXPECT_TRUE(QTest::qWaitFor([&] { return frame()->isMaximized(); }, kLong));
  EXPECT_TRUE(QTest::qWaitFor([&] { return frame()->size().width() >= Free().width() - Margins().left() - Margins().right(); }, kLong));
  ExpectContentInside();
  frame()->showNormal();
  EXPECT_TRUE(QTest::qWaitFor([&] { return frame()->size() == own; }, kLong));
  ASSERT_TRUE(QTest::qWaitFor([&] { return ReadState().find("shown normal") != std::string::npos; }, kLong)) << ReadState();

  // Full screen by F11, then closed.
  QTest::keyClick(W("hwndAnswer"), Qt::Key_F11);
  ASSERT_TRUE(QTest::qWaitFor([&] { return frame()->isFullScreen(); }, kLong));
  ASSERT_TRUE(QTest::qWaitFor([&] { return ReadState().find("fullscreen") != std::string::npos; }, kLong)) << ReadState();
  Restart();
  EXPECT_TRUE(QTest::qWaitFor([&] { return frame()->isFullScreen(); }, kLong));
  QTest::keyClick(W("hwndAnswer"), Qt::Key_F11);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !frame()->isFullScreen() && frame()->size() == own; }, kLong));
}

// F11, typed in the answer entry, fills the screen with the window and the
// content zooms to it, centred; F11 again brings the window back as it was.
// The key is no accelerator, and types nothing.
TEST_F(WindowSizeTest, F11TogglesFullScreenWithTheContentZoomedAndCentred) {
  EXPECT_EQ(CommandForKey(QKeyCombination(Qt::Key_F11)), 0);
  StartGame(kSettings);
  WaitPlaced();
  const QRect before = frame()->frameGeometry();
  auto* entry = qobject_cast<QLineEdit*>(W("hwndAnswer"));
  QTest::keyClicks(entry, "ab");
  QTest::keyClick(entry, Qt::Key_F11);
  ASSERT_TRUE(QTest::qWaitFor([&] { return frame()->isFullScreen() && frame()->geometry() == frame()->screen()->geometry(); }, kLong));
  EXPECT_EQ(entry->text(), "ab");
  EXPECT_TRUE(entry->hasFocus());
  const QSize client = frame()->client()->size();
  EXPECT_NEAR(ws().zoom(), ZoomFor(client), 0.01);
  ExpectContentInside();
  // Centred both ways: the answer entry, at (1, 4 H) in the layout, stands
  // there from the centred content's corner.
  const qreal z = ws().zoom();
  const QSize design = frame()->designClientSize();
  const QPoint offset = frame()->ContentOffset(z);
  EXPECT_NEAR(offset.x(), (client.width() - design.width() * z) / 2, 1);
  EXPECT_NEAR(offset.y(), (client.height() - design.height() * z) / 2, 1);
  EXPECT_GT(offset.y() + offset.x(), 0);
  const int H = QFontMetrics(frame()->font()).height();
  EXPECT_EQ(entry->geometry().topLeft(), offset + QPoint(qRound(1 * z), qRound(4 * H * z)));
  QTest::keyClick(entry, Qt::Key_F11);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !frame()->isFullScreen() && frame()->frameGeometry() == before; }, kLong));
}

// A missing, unreadable or foreign file is nothing kept; the file is read
// whole only when it is small and is the game's.
TEST(WindowStateFileTest, ReadsOnlyTheGamesOwnFile) {
  mixora::testing::TempCurrentDir dir;
  const std::string path = dir.path() + "/window";
  const struct {
    const char* what;
    std::string text;
    std::optional<WindowState> read;
  } cases[] = {
      {"its own", "Kid's Mixora window state 1\nshown maximized\nsize 1200x640\n",
       WindowState{WindowState::Shown::Maximized, QSize(1200, 640)}},
      {"no size", "Kid's Mixora window state 1\nshown fullscreen\n", WindowState{WindowState::Shown::FullScreen, {}}},
      {"no final line feed", "Kid's Mixora window state 1\nsize 800x400", WindowState{WindowState::Shown::Normal, QSize(800, 400)}},
      {"bad numbers", "Kid's Mixora window state 1\nsize -5x400\nshown sideways\n", WindowState{}},
      {"too large", "Kid's Mixora window state 1\nsize 99999x400\n", WindowState{}},
      {"trailing junk", "Kid's Mixora window state 1\nsize 800x400px\n", WindowState{}},
      {"foreign", "[Window]\nsize=800x400\n", std::nullopt},
      {"empty", "", std::nullopt},
      {"huge", "Kid's Mixora window state 1\n" + std::string(100000, 'x'), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.text;
    EXPECT_EQ(ReadWindowState(path), c.read);
  }
  EXPECT_EQ(ReadWindowState(dir.path() + "/missing"), std::nullopt);
  EXPECT_EQ(ReadWindowState(dir.path()), std::nullopt);  // a folder in its place
  // Written and read back, in a folder made for it.
  const WindowState state{WindowState::Shown::FullScreen, QSize(1000, 500)};
  const std::string deep = dir.path() + "/state/mixora/window";
  ASSERT_TRUE(WriteWindowState(deep, state));
  EXPECT_EQ(ReadWindowState(deep), state);
  EXPECT_FALSE(std::filesystem::exists(deep + ".new"));
  EXPECT_FALSE(WriteWindowState(path + "/under-a-file", state));
}

// A foreign file in the state file's place is not read: the window comes up
// at its start size, and the game's own state takes the file's place; the settings file keeps its four keys only.
TEST_F(WindowSizeTest, AForeignStateFileIsIgnored) {
  WriteState("[Window]\nsize=300x200\n");
  StartGame(kSettings);
  WaitPlaced();
  EXPECT_NE(frame()->size(), QSize(300, 200));
  ExpectCentred("with a foreign state file");
  frame()->showMaximized();
  ASSERT_TRUE(QTest::qWaitFor([&] { return frame()->isMaximized(); }, kLong));
  frame()->close();
  game_.reset();
  EXPECT_EQ(ReadState().rfind("Kid's Mixora window state 1\n", 0), 0u) << ReadState();
  EXPECT_EQ(env_.ReadSettings(), "[Mixora]\nSound=0\nVerbal=0\nMath=0\nLevel=111\r\n");
}

}  // namespace
}  // namespace mixora::qt::testing
