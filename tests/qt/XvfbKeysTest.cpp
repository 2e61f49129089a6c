// Keys as the X server delivers them (Qt Test's synthetic keys do not show
// how the keypad's modifier travels): Ctrl with the keypad's minus toggles
// Subtract, Ctrl with the main keyboard's minus does not, and neither types.
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QTest>

#include "GameFixture.h"
#include "resources/Menu.h"

namespace mixora::qt::testing {
namespace {

// Runs xdotool while the window keeps handling its events.
bool XdoTool(const QStringList& arguments) {
  QProcess tool;
  tool.start(QStringLiteral("xdotool"), arguments);
  if (!tool.waitForStarted(10000)) return false;
  const bool done = QTest::qWaitFor([&] { return tool.state() == QProcess::NotRunning; }, 20000);
  if (!done) tool.kill();
  return done && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

TEST_F(GameTest, CtrlKeypadMinusFromTheXServerTogglesSubtract) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  StartGame("[Mixora]\nSound=0\nVerbal=0\nMath=1\n");  // Easy: + and - on
  auto* entry = As<QLineEdit>("hwndAnswer");
  const QString window = QString::number(frame()->winId());
  // No window manager: focus the window ourselves.
  ASSERT_TRUE(XdoTool({"windowfocus", "--sync", window}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return frame()->isActiveWindow() && entry->hasFocus(); }, 10000));

  ASSERT_TRUE(Ticked("hwndOpSub"));
  ASSERT_TRUE(XdoTool({"key", "--clearmodifiers", "ctrl+KP_Subtract"}));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !Ticked("hwndOpSub"); }, 10000));
  EXPECT_FALSE(Marked(IDM_SUBTRACT));
  Settle();

  ASSERT_TRUE(XdoTool({"key", "--clearmodifiers", "ctrl+minus"}));
  ASSERT_TRUE(XdoTool({"type", "7"}));  // a key that does type, to know the others have arrived
  EXPECT_TRUE(QTest::qWaitFor([&] { return entry->text().contains('7'); }, 10000));
  EXPECT_FALSE(Ticked("hwndOpSub"));
  EXPECT_FALSE(entry->text().contains('-')) << entry->text().toStdString();

  ASSERT_TRUE(XdoTool({"key", "--clearmodifiers", "ctrl+KP_Subtract"}));
  EXPECT_TRUE(QTest::qWaitFor([&] { return Ticked("hwndOpSub"); }, 10000));
  EXPECT_TRUE(Marked(IDM_SUBTRACT));
  EXPECT_FALSE(entry->text().contains('-')) << entry->text().toStdString();
}

// The menu bar's letters with Alt, typed with the game idle: a pop-up opens
// with its first item marked; Escape closes it and leaves the bar in
// keyboard mode, a second Escape gives the answer entry the keys again; a
// command on the bar acts at once.
TEST_F(GameTest, AltWithAMenuLetterFromTheXServerOpensItsMenuOrChoosesItsCommand) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  StartGame("[Mixora]\nSound=0\nVerbal=0\nMath=0\n");
  auto* entry = As<QLineEdit>("hwndAnswer");
  const QString window = QString::number(frame()->winId());
  ASSERT_TRUE(XdoTool({"windowfocus", "--sync", window}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return frame()->isActiveWindow() && entry->hasFocus(); }, 10000));

  const auto openMenu = [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); };
  for (const char* letter : {"alt+f", "alt+o", "alt+h"}) {
    SCOPED_TRACE(letter);
    ASSERT_TRUE(XdoTool({"key", "--clearmodifiers", letter}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return openMenu() != nullptr; }, 10000));
    QMenu* menu = openMenu();
    EXPECT_EQ(menu->title().remove('&').at(0).toLower(), QLatin1Char(letter[4]));
    ASSERT_NE(menu->activeAction(), nullptr);
    EXPECT_EQ(menu->activeAction(), menu->actions().front());
    ASSERT_TRUE(XdoTool({"key", "Escape"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return openMenu() == nullptr; }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame()->menuBar()->hasFocus(); }, 10000));
    ASSERT_TRUE(XdoTool({"key", "Escape"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return entry->hasFocus(); }, 10000));
  }
  ASSERT_TRUE(XdoTool({"type", "k"}));
  EXPECT_TRUE(QTest::qWaitFor([&] { return entry->text() == "k"; }, 10000)) << entry->text().toStdString();

  ASSERT_TRUE(XdoTool({"key", "--clearmodifiers", "alt+s"}));
  EXPECT_TRUE(QTest::qWaitFor([&] { return state().skipCount == 1; }, 10000));
  ASSERT_TRUE(XdoTool({"key", "--clearmodifiers", "alt+b"}));
  EXPECT_TRUE(QTest::qWaitFor([&] { return frame()->windowTitle().contains("Beginner"); }, 10000))
      << frame()->windowTitle().toStdString();
  EXPECT_EQ(openMenu(), nullptr);
}

// A real click at the far right of a check box's rectangle, well away from
// its box and label, acts as a click on the box.
TEST_F(GameTest, AClickAnywhereInACheckBoxsRectangleTogglesIt) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  StartGame("[Mixora]\nSound=0\nVerbal=0\nMath=1\n");
  const QString window = QString::number(frame()->winId());
  ASSERT_TRUE(XdoTool({"windowfocus", "--sync", window}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return frame()->isActiveWindow(); }, 10000));
  // Math last: turning it off hides the operations.
  for (const char* name : {"hwndSound", "hwndVerbal", "hwndOpAdd", "hwndOpSub", "hwndOpMul", "hwndOpDiv", "hwndMath"}) {
    SCOPED_TRACE(name);
    Settle();
    QWidget* box = W(name);
    ASSERT_TRUE(box->isVisible());
    const bool before = Ticked(name);
    const QPoint at = box->mapToGlobal(QPoint(box->width() - 2, box->height() / 2));
    ASSERT_TRUE(XdoTool({"mousemove", "--sync", QString::number(at.x()), QString::number(at.y())}));
    ASSERT_TRUE(XdoTool({"click", "1"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Ticked(name) != before; }, 5000));
  }
}

}  // namespace
}  // namespace mixora::qt::testing
