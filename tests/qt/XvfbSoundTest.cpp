// The window while a sound plays to its end, on a real X server: it repaints
// after being covered, answers the window manager's ping, keeps what is
// typed until the sound is over and then hands it on in order, and a close
// request stops the sound and ends the game at once.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "GameFixture.h"
#include "LiveGame.h"
#include "RunTool.h"
#include "platform/qt/desktop/SettingsLocation.h"
#include "resources/Menu.h"

namespace mixora::qt::testing {
namespace {

using namespace std::chrono_literals;

Outcome Command(const QString& program, const QStringList& arguments) { return RunTool(program, arguments, 20000); }

TEST(XvfbSoundTest, DuringASpokenPromptTheWindowLivesAndKeysWaitTheirTurn) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  TestEnvironment env;
  env.WriteSettings("[Mixora]\nSound=0\nVerbal=0\nMath=0\nLevel=110\n");
  LiveGame game(SettingsFilePath());
  int code = 0;
  ASSERT_TRUE(game.program.Start(SW_SHOWNORMAL, &code));
  QtWindowSystem& ws = game.window;
  ASSERT_TRUE(QTest::qWaitFor([&] { return game.program.ControlByName("hwndStatus") != 0; }, 10000));
  MainFrame* frame = ws.mainFrame();
  ASSERT_TRUE(QTest::qWaitFor([&] { return frame->windowHandle() != nullptr && frame->windowHandle()->isExposed(); }, 10000));
  const QString window = QString::number(frame->winId());
  ASSERT_TRUE(Command("xdotool", {"windowfocus", "--sync", window}).ok);
  auto* entry = qobject_cast<QLineEdit*>(ws.widget(game.program.ControlByName("hwndAnswer")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return frame->isActiveWindow() && entry->hasFocus(); }, 10000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !ws.timerActive(PROMPT_TIMER) && !ws.timerActive(CLEAR_TIMER); }, 5000));
  const Hwnd main = ws.mainWindow();
  ws.SendMessage(main, WM_COMMAND, IDM_VERBAL, 0);  // the next prompt is spoken

  struct Seen {
    uint16_t message;
    WPARAM wParam;
    bool held;
  };
  std::vector<Seen> seen;
  ws.onDeliver = [&](uint16_t m, WPARAM w) { seen.push_back({m, w, ws.holding()}); };

  // Another program acts while the prompt is spoken (it starts 300 ms after
  // the request and takes 600 ms a letter): the window manager's ping, a
  // window over the game and away again, and a wrong answer typed.
  QProcess helper;
  helper.start("sh", {"-c", QStringLiteral("sleep 1; %1 ping %2; echo ping=$?; %1 cover %2; echo cover=$?; "
                                           "xdotool type --delay 40 xyz; xdotool key Return; "
                                           "echo at=$(date +%s%N)")
                              .arg(QStringLiteral(MIXORA_XPROBE_PATH), window)});
  ASSERT_TRUE(helper.waitForStarted(10000));
  ws.SendMessage(main, WM_COMMAND, IDM_SKIP, 0);
  const std::string word = game.program.game().state.answerText;
  ASSERT_GE(word.size(), 6u);  // long enough to be spoken for 3.6 s or more
  ASSERT_TRUE(QTest::qWaitFor([&] { return helper.state() == QProcess::NotRunning; }, 30000));
  const QString out = QString::fromLocal8Bit(helper.readAll());
  SCOPED_TRACE(out.toStdString());
  ASSERT_TRUE(QTest::qWaitFor([&] { return game.program.game().state.wrongCount == 1; }, 10000))
      << "entry: " << entry->text().toStdString();

  // The ping was answered (within 1 s) and the covered window repainted.
  EXPECT_TRUE(out.contains("ping=0")) << out.toStdString();
  EXPECT_TRUE(out.contains("cover=0")) << out.toStdString();
  // All of that happened while the word was still being spoken.
  const int64_t helperDone = out.section("at=", 1).trimmed().toLongLong();
  EXPECT_GT(game.slow.played.load(), 1);
  EXPECT_LT(helperDone, game.slow.lastEnd.load()) << "the helper finished after the prompt: the test proves nothing";
  // The typed answer arrived whole, in order, after the prompt.
  auto* wrong = qobject_cast<QPlainTextEdit*>(ws.widget(game.program.ControlByName("hwndWrongLog")));
  EXPECT_TRUE(wrong->toPlainText().endsWith(" xyz")) << wrong->toPlainText().toStdString();

  // Nothing reached the program while it was speaking; what it received
  // came in the order the scenario runner gives for the same script
  // ("command 121", "wait 300", "type \"xyz\"", "key Enter").
  ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() >= 6; }, 30000)) << seen.size() << " messages";
  std::vector<std::pair<uint16_t, WPARAM>> order;
  for (const Seen& s : seen) {
    EXPECT_FALSE(s.held) << "message " << s.message << " while held";
    order.emplace_back(s.message, s.wParam);
  }
  const std::vector<std::pair<uint16_t, WPARAM>> expected = {
      {WM_COMMAND, IDM_SKIP}, {WM_USER, 0}, {WM_TIMER, CLEAR_TIMER}, {WM_TIMER, PROMPT_TIMER},
      {WM_COMMAND, IDM_ENTER}, {WM_USER, 0}};
  ASSERT_GE(order.size(), expected.size());
  EXPECT_EQ(std::vector(order.begin(), order.begin() + static_cast<long>(expected.size())), expected);
  ws.onDeliver = nullptr;
  frame->close();
}

// The game itself: closed by the window manager in the middle of a long
// spoken prompt, it stops speaking, writes its settings and is gone at once.
TEST(XvfbSoundTest, AClosedGameStopsSpeakingAndEndsAtOnce) {
  TestEnvironment env;
  env.WriteSettings("[Mixora]\nSound=1\nVerbal=1\nMath=0\nLevel=110\n");
  QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
  e.insert("SDL_AUDIODRIVER", "dummy");
  e.insert("QT_QPA_PLATFORM", "xcb");
  QProcess game;
  game.setProcessEnvironment(e);
  game.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  game.start(QStringLiteral(MIXORA1_PATH), {});
  ASSERT_TRUE(game.waitForStarted(10000));
  const Outcome found = Command(QStringLiteral(MIXORA_XPROBE_PATH), {"find", "Kid's Mixoras"});
  ASSERT_TRUE(found.ok && found.code == 0) << found.out.toStdString();
  // The prompt is being spoken: 300 ms after start, 8 letters of about 0.4 s.
  QTest::qWait(1200);
  ASSERT_EQ(game.state(), QProcess::Running);
  const Outcome ping = Command(QStringLiteral(MIXORA_XPROBE_PATH), {"ping", found.out});
  EXPECT_TRUE(ping.ok && ping.code == 0) << "ping: " << ping.out.toStdString();
  // One request, as one click on the close button.
  QElapsedTimer sinceClose;
  sinceClose.start();
  ASSERT_TRUE(Command(QStringLiteral(MIXORA_XPROBE_PATH), {"close", found.out}).ok);
  const bool ended = game.state() == QProcess::NotRunning || game.waitForFinished(10000);
  const qint64 ms = sinceClose.elapsed();
  if (!ended) game.kill();
  ASSERT_TRUE(ended);
  std::printf("closed during the prompt: the game ended %lld ms after the request\n", static_cast<long long>(ms));
  // The aim is 200 ms; the bound leaves room for a loaded machine, and is
  // well under the second or more of the prompt still to come.
  EXPECT_LT(ms, 600);
  EXPECT_EQ(game.exitCode(), 0);
  EXPECT_EQ(env.ReadSettings(), "[Mixora]\nSound=1\nVerbal=1\nMath=0\nLevel=110\n");
}

}  // namespace
}  // namespace mixora::qt::testing
