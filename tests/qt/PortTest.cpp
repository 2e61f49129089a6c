// The window-system port on its own, with a small window procedure of the
// test's: messages, timers, closing, panes, check boxes, one running copy.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <chrono>
#include <string>
#include <vector>

#include "TestDir.h"
#include "platform/qt/window/Controls.h"
#include "platform/qt/window/MainFrame.h"
#include "platform/qt/window/QtWindowSystem.h"
#include "platform/qt/desktop/SingleInstance.h"
#include "resources/Menu.h"

namespace mixora::qt {
namespace {

class PortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ws.onQuit = [this](int code) { quit = code; };
    ASSERT_TRUE(ws.RegisterClass({0, [this](Hwnd w, uint16_t m, WPARAM wp, LPARAM lp) { return Proc(w, m, wp, lp); },
                                  "IDI_ICON1", IDC_ARROW, 6, kMenuResource, "TestClass"}));
    main = ws.CreateMainWindow("TestClass", "title", WS_OVERLAPPEDWINDOW, 10, 10, 300, 200);
    ASSERT_NE(main, 0);
  }
  LRESULT Proc(Hwnd w, uint16_t m, WPARAM wp, LPARAM lp) {
    switch (m) {
      case WM_CREATE:
        seen.push_back("create");
        ws.PostMessage(w, WM_USER, 7, 0);  // queued: arrives after creation
        return 0;
      case WM_TIMER:
        fired.push_back({wp, clock.elapsed()});
        return 0;
      case WM_USER:
      case WM_COMMAND:
        seen.push_back((m == WM_USER ? "user " : "command ") + std::to_string(wp) + " " + std::to_string(lp));
        return 42;
      case WM_DESTROY:
        seen.push_back("destroy");
        ws.PostQuitMessage(5);
        return 0;
      default:
        return ws.DefWindowProc(w, m, wp, lp);
    }
  }
  void Drain() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }

  testing::TempCurrentDir dir;
  QtWindowSystem ws;
  Hwnd main = 0;
  std::vector<std::string> seen;
  std::vector<std::pair<WPARAM, qint64>> fired;
  QElapsedTimer clock;
  int quit = -1;
};

TEST_F(PortTest, PostedMessagesArriveLaterAndInOrderSentOnesAtOnce) {
  EXPECT_EQ(seen, std::vector<std::string>{"create"});
  ws.PostMessage(main, WM_USER, 1, 0);
  ws.PostMessage(main, WM_COMMAND, 2, 3);
  EXPECT_EQ(ws.SendMessage(main, WM_USER, 9, 0), 42);
  EXPECT_EQ(seen, (std::vector<std::string>{"create", "user 9 0"}));
  Drain();
  EXPECT_EQ(seen, (std::vector<std::string>{"create", "user 9 0", "user 7 0", "user 1 0", "command 2 3"}));
}

TEST_F(PortTest, SettingARunningTimerStartsItsPeriodAfresh) {
  clock.start();
  ASSERT_EQ(ws.SetTimer(main, 1, 300), 1);
  QTest::qWait(150);
  ASSERT_TRUE(fired.empty());
  const qint64 restarted = clock.elapsed();
  ASSERT_EQ(ws.SetTimer(main, 1, 300), 1);
  ASSERT_TRUE(QTest::qWaitFor([this] { return !fired.empty(); }, 5000));
  ws.KillTimer(main, 1);
  // A timer never fires early: the first firing is a full period after the restart.
  EXPECT_GE(fired[0].second, restarted + 300);
  EXPECT_EQ(fired[0].first, 1);
  // Killed, it stays quiet; the id 0 and other windows start nothing.
  const size_t count = fired.size();
  QTest::qWait(400);
  EXPECT_EQ(fired.size(), count);
  EXPECT_EQ(ws.SetTimer(main, 0, 100), 0);
  EXPECT_EQ(ws.SetTimer(static_cast<Hwnd>(main + 50), 3, 100), 0);
}

TEST_F(PortTest, TimersArePeriodicUntilKilled) {
  clock.start();
  ws.SetTimer(main, 2, 40);
  ASSERT_TRUE(QTest::qWaitFor([this] { return fired.size() >= 3; }, 5000));
  ws.KillTimer(main, 2);
  EXPECT_FALSE(ws.timerActive(2));
  for (const auto& [id, at] : fired) EXPECT_EQ(id, 2);
}

TEST_F(PortTest, CloseGoesToTheProcedureWhoseDefaultDestroysTheWindow) {
  ws.ShowWindow(main, SW_SHOWNORMAL);
  ws.SetTimer(main, 1, 50);
  ws.mainFrame()->close();
  EXPECT_EQ(seen.back(), "destroy");
  EXPECT_EQ(quit, 5);
  EXPECT_TRUE(ws.destroyed());
  EXPECT_FALSE(ws.mainFrame()->isVisible());
  EXPECT_FALSE(ws.timerActive(1));
  // Nothing more reaches a destroyed window.
  ws.PostMessage(main, WM_USER, 1, 0);
  Drain();
  EXPECT_EQ(seen.back(), "destroy");
}

TEST_F(PortTest, ACheckBoxShowsOnlyWhatItIsSetToAndReportsClicks) {
  const Hwnd box = ws.CreateChild("BUTTON", "Sound", WS_CHILD | WS_VISIBLE | BS_CHECKBOX, 10, 10, 120, 20, main);
  auto* widget = qobject_cast<QCheckBox*>(ws.widget(box));
  ASSERT_NE(widget, nullptr);
  ws.ShowWindow(main, SW_SHOWNORMAL);
  widget->click();
  EXPECT_EQ(seen.back(), "command 0 " + std::to_string(box));
  EXPECT_FALSE(widget->isChecked());
  EXPECT_EQ(ws.SendMessage(box, BM_GETCHECK, 0, 0), 0);
  ws.SendMessage(box, BM_SETCHECK, 1, 0);
  EXPECT_TRUE(widget->isChecked());
  widget->click();
  EXPECT_TRUE(widget->isChecked());
  // A stored state other than 0 and 1 is kept as it is and shows ticked.
  ws.SendMessage(box, BM_SETCHECK, 2, 0);
  EXPECT_EQ(ws.SendMessage(box, BM_GETCHECK, 0, 0), 2);
  EXPECT_TRUE(widget->isChecked());
}

TEST_F(PortTest, PanesCountTheirLinesAndScrollFromTheFirstVisibleLine) {
  const Hwnd pane = ws.CreateChild("EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | ES_MULTILINE |
                                                   ES_AUTOVSCROLL | ES_READONLY | ES_WANTRETURN,
                                   0, 0, 200, 60, main);
  ws.ShowWindow(main, SW_SHOWNORMAL);
  auto* widget = static_cast<TextPane*>(ws.widget(pane));
  EXPECT_EQ(ws.SendMessage(pane, EM_GETLINECOUNT, 0, 0), 1);
  std::string text;
  for (int i = 0; i < 30; ++i) text += "\r\nline \xF7 " + std::to_string(i);
  ws.SetText(pane, text.c_str());
  EXPECT_EQ(ws.SendMessage(pane, EM_GETLINECOUNT, 0, 0), 31);
  EXPECT_EQ(widget->blockCount(), 31);
  EXPECT_EQ(widget->toPlainText().split('\n').at(1), QString("line %1 0").arg(QChar(0xF7)));
  char back[1024];
  EXPECT_EQ(ws.GetText(pane, back, sizeof back), static_cast<int>(text.size()));
  EXPECT_EQ(std::string(back), text);
  EXPECT_EQ(ws.GetText(pane, back, 5), 4);  // at most count - 1 and a NUL
  EXPECT_EQ(std::string(back), "\r\nli");
  // Setting text shows the first line; scrolling goes on from where it is.
  EXPECT_EQ(widget->FirstVisibleLine(), 0);
  ws.SendMessage(pane, EM_LINESCROLL, 0, 5);
  EXPECT_EQ(widget->FirstVisibleLine(), 5);
  ws.SendMessage(pane, EM_LINESCROLL, 0, 3);
  EXPECT_EQ(widget->FirstVisibleLine(), 8);
  ws.SendMessage(pane, EM_LINESCROLL, 0, 1000);
  EXPECT_GT(widget->FirstVisibleLine(), 8);
  EXPECT_LE(widget->FirstVisibleLine(), 30);
  ws.SetText(pane, text.c_str());
  EXPECT_EQ(widget->FirstVisibleLine(), 0);
}

TEST_F(PortTest, TheLowerCaseEntryFoldsCapitalsOnly) {
  const Hwnd entry = ws.CreateChild("EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_LOWERCASE, 0, 0, 200, 24, main);
  auto* widget = qobject_cast<QLineEdit*>(ws.widget(entry));
  ws.ShowWindow(main, SW_SHOWNORMAL);
  QTest::keyClicks(widget, QString("AbZ1") + QChar(0xC9));  // the accented capital stays
  char typed[32];
  ws.GetText(entry, typed, sizeof typed);
  EXPECT_EQ(std::string(typed), "abz1\xC9");
  ws.SetText(entry, "Mixora Word");
  EXPECT_EQ(widget->text(), "mixora word");
}

TEST_F(PortTest, TheMenuMarksChangeOnlyWhenTheProgramSetsThem) {
  QAction* sound = ws.menuAction(IDM_SOUND);
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(ws.GetMenuState(IDM_SOUND, MF_BYCOMMAND), MF_CHECKED);  // as the resource has it
  EXPECT_EQ(ws.GetMenuState(IDM_SKIP, MF_BYCOMMAND), 0);
  EXPECT_EQ(ws.GetMenuState(999, MF_BYCOMMAND), 0xFFFF);
  sound->trigger();
  EXPECT_TRUE(sound->isChecked());
  Drain();
  EXPECT_EQ(seen.back(), "command 118 0");
  ws.CheckMenuItem(IDM_SOUND, MF_UNCHECKED);
  EXPECT_FALSE(sound->isChecked());
  ws.EnableMenuItem(IDM_SOUND, MF_GRAYED);
  EXPECT_EQ(ws.GetMenuState(IDM_SOUND, MF_BYCOMMAND), MF_GRAYED);
  EXPECT_FALSE(sound->isEnabled());
  // Texts keep their mnemonic; the shortcut is the item's key binding (for
  // assistive technology), never bound: the accelerator table owns the keys.
  EXPECT_EQ(sound->text(), "&Sound");
  EXPECT_EQ(sound->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
  EXPECT_EQ(sound->shortcutContext(), Qt::WidgetShortcut);
}

TEST_F(PortTest, TheDrawnTextIsGoneOnceTheLoopRunsAgain) {
  ws.ShowWindow(main, SW_SHOWNORMAL);
  Drain();  // the window comes up once the loop runs
  ws.TextOut(main, 0, 64, "Please wait while loading", 25);
  auto* label = ws.mainFrame()->client()->findChild<QWidget*>("drawnText");
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(label->isVisible());
  EXPECT_EQ(label->pos(), QPoint(0, 64));
  Drain();
  EXPECT_FALSE(label->isVisible());
}

// The hourglass is up while the window's loop runs with it set, and gone
// when the arrow is back; set and taken back within one piece of work, it is
// never put up.
TEST_F(PortTest, TheWaitCursorComesAndGoes) {
  EXPECT_EQ(ws.SetCursor(IDC_WAIT), IDC_ARROW);
  Drain();
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  EXPECT_EQ(ws.SetCursor(IDC_WAIT), IDC_WAIT);
  Drain();
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  EXPECT_EQ(ws.SetCursor(IDC_ARROW), IDC_WAIT);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  EXPECT_EQ(ws.SetCursor(IDC_WAIT), IDC_ARROW);
  EXPECT_EQ(ws.SetCursor(IDC_ARROW), IDC_WAIT);
  Drain();
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  // Set around a wait on a sound, it is up during the wait.
  ws.SetCursor(IDC_WAIT);
  bool waiting = false;
  ws.KeepAlive(
      [&] {
        waiting = QApplication::overrideCursor() != nullptr && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        return waiting;
      },
      std::chrono::steady_clock::now() + std::chrono::seconds(2));
  EXPECT_TRUE(waiting);
  ws.SetCursor(IDC_ARROW);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(SingleInstanceTest, ASecondHolderSeesTheFirst) {
  testing::TempCurrentDir dir;
  const std::string path = dir.path() + "/lock";
  SingleInstance first(path), second(path);
  EXPECT_FALSE(first.OtherRunning());
  EXPECT_FALSE(first.OtherRunning());  // its own lock does not count
  EXPECT_TRUE(second.OtherRunning());
  {
    SingleInstance gone(dir.path() + "/other");
    EXPECT_FALSE(gone.OtherRunning());
  }
  SingleInstance after(dir.path() + "/other");
  EXPECT_FALSE(after.OtherRunning());  // released with its holder
  // No lock file to be had: the program runs.
  SingleInstance nowhere(dir.path() + "/missing/lock");
  EXPECT_FALSE(nowhere.OtherRunning());
}

}  // namespace
}  // namespace mixora::qt
