// The in-memory window system's loop: posted messages, periodic timers on
// the virtual clock, and what it reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/memory/MemoryWindowSystem.h"
#include "resources/Menu.h"

namespace mixora {
namespace {

// Gives each test a fresh window system with one main window, and keeps a log of the timers and
// user messages its procedure receives.
class MemoryWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ws.emit = [this](const std::string& line) { events.push_back(line); };
    // The class has to be registered before CreateMainWindow can name it. The procedure captures
    // the fixture, so messages end up in Proc below.
    ws.RegisterClass({0, [this](Hwnd w, uint16_t m, WPARAM wp, LPARAM lp) { return Proc(w, m, wp, lp); },
                      "IDI_ICON1", IDC_ARROW, 6, kMenuResource, "C"});
    main = ws.CreateMainWindow("C", "title", WS_OVERLAPPEDWINDOW, 512, 384, 100, 100);
  }
  LRESULT Proc(Hwnd w, uint16_t m, WPARAM wp, LPARAM lp) {
    if (m == WM_TIMER) {
      // Logged as "id@time" before onTimer runs, so the time is that of the handler's start even
      // if the handler then moves the clock.
      fired.push_back(std::to_string(wp) + "@" + std::to_string(ws.now()));
      if (onTimer) onTimer(wp);
      return 0;
    }
    if (m == WM_DESTROY) {
      // An arbitrary exit code, which must come back through the quit argument of Pump.
      ws.PostQuitMessage(3);
      return 0;
    }
    if (m == WM_USER) {
      fired.push_back("user@" + std::to_string(ws.now()));
      return 0;
    }
    if (m == WM_CREATE) return 0;
    return ws.DefWindowProc(w, m, wp, lp);
  }

  MemoryWindowSystem ws;
  Hwnd main = 0;
  std::vector<std::string> events;
  std::vector<std::string> fired;
  std::function<void(WPARAM)> onTimer;
  int quit = -1;
};

TEST_F(MemoryWindowTest, PeriodicTimersFireInOrderOfDueTimeUntilKilled) {
  ws.SetTimer(main, 1, 300);
  ws.SetTimer(main, 2, 170);
  // Timer 2 is due at multiples of 170 and timer 1 at multiples of 300. The clock still runs on to
  // 700 after the last of them, at 680.
  ASSERT_TRUE(ws.Wait(700, &quit));
  EXPECT_EQ(fired, (std::vector<std::string>{"2@170", "1@300", "2@340", "2@510", "1@600", "2@680"}));
  EXPECT_EQ(ws.now(), 700);
  ws.KillTimer(main, 2);
  fired.clear();
  ASSERT_TRUE(ws.Wait(200, &quit));  // 1 is due at 900, exactly at the end: it fires
  EXPECT_EQ(fired, (std::vector<std::string>{"1@900"}));
}

TEST_F(MemoryWindowTest, SettingARunningTimerRestartsIt) {
  ws.SetTimer(main, 1, 300);
  ASSERT_TRUE(ws.Wait(100, &quit));
  ws.SetTimer(main, 1, 300);
  // Set again at 100, the timer is due at 400 and not at 300; the wait ends at 450, before the
  // next one at 700.
  ASSERT_TRUE(ws.Wait(350, &quit));
  EXPECT_EQ(fired, (std::vector<std::string>{"1@400"}));
}

TEST_F(MemoryWindowTest, DelaysInAHandlerCarryTheClockAndLateTimersFireAtOnce) {
  ws.SetTimer(main, 1, 300);
  ws.SetTimer(main, 2, 350);
  onTimer = [this](WPARAM id) {
    if (id == 1) {
      ws.KillTimer(main, 1);
      ws.WaitUntil(ws.NowMs() + 200);  // busy until 500
    } else {
      ws.KillTimer(main, 2);
    }
  };
  // Timer 2 is due at 350, after the end of this wait, but the handler has taken the clock to 500
  // by then, so it fires late within the same wait.
  ASSERT_TRUE(ws.Wait(320, &quit));
  EXPECT_EQ(fired, (std::vector<std::string>{"1@300", "2@500"}));
  EXPECT_EQ(ws.now(), 500);  // the wait ended later than its 320
}

TEST_F(MemoryWindowTest, PostedMessagesComeBeforeTimersAndQuitComesLast) {
  ws.SetTimer(main, 1, 10);
  ws.PostMessage(main, WM_USER, 0, 0);
  ASSERT_TRUE(ws.Wait(10, &quit));
  EXPECT_EQ(fired, (std::vector<std::string>{"user@0", "1@10"}));
  ws.PostMessage(main, WM_CLOSE, 0, 0);
  ws.PostMessage(main, WM_USER, 0, 0);
  // WM_CLOSE goes to DefWindowProc and leads to WM_DESTROY, which asks to quit. The WM_USER posted
  // behind it is still delivered before Pump reports the end.
  EXPECT_FALSE(ws.Pump(&quit));
  EXPECT_EQ(quit, 3);
  EXPECT_EQ(fired.back(), "user@10");
}

TEST_F(MemoryWindowTest, ControlsKeepTheirLimitLowerCaseAndLines) {
  // The limit is set for handle 2 before that control exists and must apply to its initial text:
  // "HELLO World" is cut to 5 characters and lowered.
  ws.SetLimit(2, 5);  // the first control to be made
  const Hwnd edit = ws.CreateChild("EDIT", "HELLO World", WS_CHILD | ES_LOWERCASE, 0, 0, 10, 10, main);
  ASSERT_EQ(edit, 2);
  char text[20];
  ws.GetText(edit, text, sizeof text);
  EXPECT_STREQ(text, "hello");
  const Hwnd pane = ws.CreateChild("EDIT", "", WS_CHILD | ES_MULTILINE, 0, 0, 10, 10, main);
  // Three line breaks make four lines, the first of them empty. Scrolling down by 9 therefore
  // stops at index 3, the last line.
  ws.SetText(pane, "\r\na\r\nb\r\nc");
  EXPECT_EQ(ws.SendMessage(pane, EM_GETLINECOUNT, 0, 0), 4);
  ws.SendMessage(pane, EM_LINESCROLL, 0, 9);
  EXPECT_EQ(ws.Find(pane)->text.TopLine(), 3);
  const Hwnd box = ws.CreateChild("BUTTON", "Sound", WS_CHILD | BS_CHECKBOX, 0, 0, 10, 10, main);
  // The check value is kept as given, not reduced to 0 or 1.
  ws.SendMessage(box, BM_SETCHECK, 7, 0);
  EXPECT_EQ(ws.SendMessage(box, BM_GETCHECK, 0, 0), 7);
}

TEST_F(MemoryWindowTest, MenuMarksStartAsTheMenuGivesThem) {
  EXPECT_EQ(ws.GetMenuState(IDM_SOUND, MF_BYCOMMAND), MF_CHECKED);
  EXPECT_EQ(ws.GetMenuState(IDM_SKIP, MF_BYCOMMAND), 0);
  ws.EnableMenuItem(IDM_ADD, MF_GRAYED);
  // Clearing the check mark must leave the grayed state alone.
  ws.CheckMenuItem(IDM_ADD, MF_UNCHECKED);
  EXPECT_EQ(ws.GetMenuState(IDM_ADD, MF_BYCOMMAND), MF_GRAYED);
}

}  // namespace
}  // namespace mixora
