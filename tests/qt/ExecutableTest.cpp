// The Mixora1 executable as a person starts it: a second copy, no display,
// a settings folder that cannot be made, what it loads for its sound.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "GameFixture.h"
#include "platform/qt/desktop/SettingsLocation.h"
#include "platform/qt/desktop/SingleInstance.h"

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

// Starts the game to keep running, offscreen, on SDL's dummy sound driver.
bool StartOffscreen(QProcess& process) {
  QProcessEnvironment e = Offscreen();
  e.insert("SDL_AUDIODRIVER", "dummy");
  process.setProcessEnvironment(e);
  process.start(QStringLiteral(MIXORA1_PATH), {});
  return process.waitForStarted(10000);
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

// A second copy of the same user started without a runtime directory (su,
// sudo -u, ssh -X) while the first, started with one, plays: it must not run,
// and above all not empty the first one's journal.
TEST(ExecutableTest, ACopyWithoutTheRuntimeDirectoryLeavesTheRunningCopysJournalAlone) {
  TestEnvironment env;
  const std::string journal = env.root() + "/Mixora.prt";
  std::ofstream(journal) << "left by an earlier run\r\n";
  QProcess first;
  ASSERT_TRUE(StartOffscreen(first));
  const auto size = [&] {
    struct stat st {};
    return stat(journal.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1LL;
  };
  ASSERT_TRUE(QTest::qWaitFor([&] { return size() == 0; }, 20000)) << "the first copy did not empty its journal";
  const std::string lines = "   entos stone\r\nX  forg qqq\r\n";
  std::ofstream(journal, std::ios::binary) << lines;  // as its flushes would

  QProcessEnvironment without = Offscreen();
  without.remove("XDG_RUNTIME_DIR");
  const Outcome second = RunProgram(without);
  EXPECT_TRUE(second.finished) << "the second copy ran";
  EXPECT_EQ(second.code, 0);
  std::ifstream in(journal, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), lines);
  EXPECT_EQ(first.state(), QProcess::Running);
  first.kill();
  first.waitForFinished();
}

// The sound system must not take SIGTERM over: a running game ends by it, as
// on logging out.
TEST(ExecutableTest, ARunningGameEndsOnSigterm) {
  TestEnvironment env;
  QProcess process;
  ASSERT_TRUE(StartOffscreen(process));
  // Long enough for its window and its sound device to be up.
  QTest::qWait(1500);
  ASSERT_EQ(process.state(), QProcess::Running);
  process.terminate();
  const bool ended = process.waitForFinished(10000);
  if (!ended) process.kill();
  EXPECT_TRUE(ended);
}

std::string MapsOf(qint64 pid) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::stringstream text;
  text << maps.rdbuf();
  return text.str();
}

// SDL2 and the sound system's libraries come with the sound module, loaded
// when a prompt is to be heard: not at start when neither the word nor the
// answer's tones are to be heard.
TEST(ExecutableTest, SdlIsLoadedOnlyForAPromptThatSounds) {
  const struct {
    const char* settings;
    bool sounds;
  } cases[] = {
      {"[Mixora]\nVerbal=0\nSound=0\n", false},
      {"[Mixora]\nVerbal=1\nSound=0\n", true},
      {"[Mixora]\nVerbal=0\nSound=1\n", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.settings);
    TestEnvironment env;
    env.WriteSettings(c.settings);
    QProcess process;
    ASSERT_TRUE(StartOffscreen(process));
    const auto loaded = [&] {
      const std::string maps = MapsOf(process.processId());
      return maps.find("/mixora_sound_sdl.so") != std::string::npos && maps.find("/libSDL2") != std::string::npos;
    };
    if (c.sounds) {
      // A guard against a hang, not a speed check.
      bool seen = false;
      for (int i = 0; i < 200 && !seen && process.state() == QProcess::Running; ++i) {
        QTest::qWait(50);
        seen = loaded();
      }
      EXPECT_TRUE(seen);
    } else {
      // Well past the first prompt, whose device would be open by then.
      QTest::qWait(1500);
      ASSERT_EQ(process.state(), QProcess::Running);
      const std::string maps = MapsOf(process.processId());
      EXPECT_NE(maps.find("/libQt6Widgets"), std::string::npos);
      EXPECT_EQ(maps.find("/libSDL2"), std::string::npos);
      EXPECT_EQ(maps.find("/mixora_sound_sdl.so"), std::string::npos);
    }
    process.terminate();
    if (!process.waitForFinished(10000)) process.kill();
    process.waitForFinished();
  }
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
