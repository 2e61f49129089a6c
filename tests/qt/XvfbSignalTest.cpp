// The game itself ended by a signal, as a desktop's logout (SIGTERM, then
// SIGHUP) or a closed terminal (SIGHUP) ends it: it closes as when its
// window is closed, writing its settings, also in the middle of a spoken
// prompt and with a message box up, and exits normally.
#include <signal.h>

#include <QFile>
#include <QProcess>
#include <QTest>
#include <vector>

#include "GameFixture.h"
#include "RealGame.h"
#include "RunTool.h"

namespace mixora::qt::testing {
namespace {

// Whether the sound written so far (SDL's disk driver) holds more than
// silence: a recording is being played.
bool Sounding(const QString& raw) {
  QFile file(raw);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = file.readAll();
  return bytes.count('\0') != bytes.size();
}

// The first shown window of process `pid` whose title matches `title`,
// once there is one (a guard against a hang, not a speed check).
Outcome ShownWindow(qint64 pid, const char* title) {
  const Outcome found = RunTool("xdotool", {"search", "--sync", "--onlyvisible", "--pid", QString::number(pid), "--name",
                                            title});
  return {found.ok, found.code, found.out.section('\n', 0, 0)};
}

TEST(XvfbSignalTest, ASignalClosesTheGameAsItsWindowsCloseButtonDoes) {
  enum class While { Playing, Speaking, ShowingAbout };
  struct Case {
    const char* what;
    std::vector<int> sent;
    While during;
  };
  const Case cases[] = {
      {"SIGTERM during play", {SIGTERM}, While::Playing},
      {"SIGHUP during a spoken prompt", {SIGHUP}, While::Speaking},
      {"SIGTERM then SIGHUP during a spoken prompt", {SIGTERM, SIGHUP}, While::Speaking},
      {"SIGTERM with the About box up", {SIGTERM}, While::ShowingAbout},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestEnvironment env;
    const bool spoken = c.during == While::Speaking;
    // As the game writes them.
    const std::string settings = std::string("[Mixora]\r\nSound=") + (spoken ? "1" : "0") +
                                 "\r\nVerbal=" + (spoken ? "1" : "0") + "\r\nMath=1\r\nLevel=111\r\n";
    env.WriteSettings(settings);
    const QString raw = QString::fromStdString(env.root()) + "/sound.raw";
    RealGame real(raw);
    ASSERT_TRUE(real.Start());
    QProcess& game = real.process();
    // Its own window (other windows of that title may be on this display).
    const Outcome found = ShownWindow(game.processId(), "^Kid's Mixoras");
    ASSERT_TRUE(found.ok && found.code == 0) << found.out.toStdString();
    // The settings were read at start; what is there at the end, the game wrote.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(env.settingsFile())));

    if (c.during == While::Speaking) {
      // A guard against a hang, not a speed check.
      ASSERT_TRUE(QTest::qWaitFor([&] { return Sounding(raw); }, 20000)) << "the prompt was never heard";
    } else if (c.during == While::ShowingAbout) {
      ASSERT_TRUE(RunTool("xdotool", {"windowfocus", "--sync", found.out, "key", "F1"}).ok);
      const Outcome about = ShownWindow(game.processId(), "^About Kid's Mixora$");
      ASSERT_TRUE(about.ok && about.code == 0) << "no About box: " << about.out.toStdString();
    }
    ASSERT_EQ(game.state(), QProcess::Running);
    for (int number : c.sent) ASSERT_EQ(kill(static_cast<pid_t>(game.processId()), number), 0);
    ASSERT_TRUE(game.waitForFinished(20000));
    EXPECT_EQ(game.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(game.exitCode(), 0);
    EXPECT_EQ(env.ReadSettings(), settings);
  }
}

}  // namespace
}  // namespace mixora::qt::testing
