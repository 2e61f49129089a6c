// The Mixora1 executable as a person starts it: a second copy, no display,
// a settings folder that cannot be made.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <fstream>

#include "GameFixture.h"
#include "platform/qt/SettingsLocation.h"
#include "platform/qt/SingleInstance.h"

namespace mixora::qt::testing {
namespace {

struct Outcome {
  bool finished;
  int code;
  QByteArray out, err;
};

Outcome RunProgram(const QProcessEnvironment& environment) {
  QProcess process;
  process.setProcessEnvironment(environment);
  process.start(QStringLiteral(MIXORA1_PATH), {});
  // A guard against a hang, not a speed check.
  const bool finished = process.waitForStarted(10000) && process.waitForFinished(30000);
  if (!finished) {
    process.kill();
    process.waitForFinished();
  }
  return {finished, process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

QProcessEnvironment Offscreen() {
  QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
  e.insert("QT_QPA_PLATFORM", "offscreen");
  return e;
}

TEST(ExecutableTest, ASecondCopyShowsNothingAndExitsAtOnce) {
  TestEnvironment env;
  SingleInstance running(LockFilePath());  // the first copy, here
  ASSERT_FALSE(running.OtherRunning());
  const Outcome second = RunProgram(Offscreen());
  ASSERT_TRUE(second.finished);
  EXPECT_EQ(second.code, 0);
  EXPECT_TRUE(second.out.isEmpty());
  EXPECT_TRUE(second.err.isEmpty()) << second.err.toStdString();
  // It did not get as far as the settings or the journal.
  EXPECT_FALSE(std::ifstream(env.root() + "/Mixora.prt").good());
}

// The sound system must not take SIGTERM over: a running game ends by it, as
// on logging out.
TEST(ExecutableTest, ARunningGameEndsOnSigterm) {
  TestEnvironment env;
  QProcessEnvironment e = Offscreen();
  e.insert("SDL_AUDIODRIVER", "dummy");
  QProcess process;
  process.setProcessEnvironment(e);
  process.start(QStringLiteral(MIXORA1_PATH), {});
  ASSERT_TRUE(process.waitForStarted(10000));
  // Long enough for its window and its sound device to be up.
  QTest::qWait(1500);
  ASSERT_EQ(process.state(), QProcess::Running);
  process.terminate();
  const bool ended = process.waitForFinished(10000);
  if (!ended) process.kill();
  EXPECT_TRUE(ended);
}

TEST(ExecutableTest, WithoutADisplayItSaysSoAndExitsWithOne) {
  TestEnvironment env;
  const struct {
    const char* what;
    const char* platform;  // null: not set
    const char* display;
  } cases[] = {
      {"nothing named", nullptr, nullptr},
      {"X chosen, no DISPLAY", "xcb", nullptr},
      {"a display that is not there", "xcb", ":4093"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) e.remove(name);
    if (c.platform != nullptr) e.insert("QT_QPA_PLATFORM", c.platform);
    if (c.display != nullptr) e.insert("DISPLAY", c.display);
    const Outcome run = RunProgram(e);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(run.err.contains("Mixora1: cannot open a window")) << run.err.toStdString();
  }
}

// The configuration home is a file: no folder can be made there, and the
// game plays with the defaults.
TEST_F(GameTest, ASettingsFolderThatCannotBeMadeLeavesTheDefaults) {
  std::ofstream(env_.root() + "/blocked") << "a file";
  setenv("XDG_CONFIG_HOME", (env_.root() + "/blocked/config").c_str(), 1);
  StartGame("");
  EXPECT_TRUE(Ticked("hwndSound"));
  EXPECT_TRUE(Ticked("hwndMath"));
  EXPECT_EQ(frame()->windowTitle(), "Kid's Mixoras - Easy Math Exercises");
  frame()->close();
  EXPECT_EQ(quitCode_, 0);
}

TEST(SettingsLocationTest, TheFileIsInTheProgramsFolderOfTheConfigurationHome) {
  TestEnvironment env;
  EXPECT_EQ(SettingsFilePath(), env.configHome() + "/mixora/Mixora.INI");
  setenv("XDG_CONFIG_HOME", "relative/path", 1);  // ignored, as relative
  EXPECT_EQ(SettingsFilePath(), env.root() + "/home/.config/mixora/Mixora.INI");
  unsetenv("XDG_CONFIG_HOME");
  setenv("HOME", (env.root() + "/new home").c_str(), 1);
  EXPECT_EQ(SettingsFilePath(), env.root() + "/new home/.config/mixora/Mixora.INI");
  struct stat st {};
  ASSERT_EQ(stat((env.root() + "/new home/.config/mixora").c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
}

}  // namespace
}  // namespace mixora::qt::testing
