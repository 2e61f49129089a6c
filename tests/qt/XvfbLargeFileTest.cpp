// The game itself on a real X server with huge files in its folder: it keeps
// answering the window manager's ping while it reads a 2 GB help file for a
// help box, and while it reads a 2 GB word file at start-up.
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <cstdio>
#include <string>

#include "GameFixture.h"
#include "RealGame.h"
#include "RunTool.h"
#include "SparseFile.h"

namespace mixora::qt::testing {
namespace {

using mixora::testing::kTwoGigabytes;
using mixora::testing::MakeSparseFile;

Outcome Probe(const QString& command, const QString& what) {
  return RunTool(QStringLiteral(MIXORA_XPROBE_PATH), {command, what});
}

// A ping answered within the probe's second; the delay goes to the log.
void ExpectPingAnswered(const QString& window, const char* when) {
  const Outcome ping = Probe("ping", window);
  std::printf("ping %s: %s\n", when, ping.out.toLocal8Bit().constData());
  EXPECT_TRUE(ping.ok && ping.code == 0) << "ping " << when << ": " << ping.out.toStdString();
}

TEST(XvfbLargeFileTest, ThePingIsAnsweredWhileAHugeHelpFileIsRead) {
  TestEnvironment env;
  env.WriteSettings("[Mixora]\nSound=0\nVerbal=0\nMath=0\nLevel=110\n");
  // No topic anywhere: the whole readable part is searched.
  const std::string help = env.root() + "/readme.txt";
  ASSERT_TRUE(MakeSparseFile(help, kTwoGigabytes));
  RealGame game;
  ASSERT_TRUE(game.Start());
  const Outcome found = Probe("find", "Kid's Mixoras");
  ASSERT_TRUE(found.ok && found.code == 0) << found.out.toStdString();
  const QString window = found.out;
  QTest::qWait(800);  // the first prompt is over
  ASSERT_TRUE(RunTool("xdotool", {"windowfocus", "--sync", window}).ok);

  QElapsedTimer sinceKey;
  sinceKey.start();
  ASSERT_TRUE(RunTool("xdotool", {"key", "ctrl+d"}).ok);  // Help > Description
  QTest::qWait(100);
  ExpectPingAnswered(window, "while the help file is read");
  // The topic's box comes (empty: no topic in what is read), and goes.
  const Outcome box = Probe("find", "Description");
  ASSERT_TRUE(box.ok && box.code == 0) << "no help box";
  std::printf("help box up %lld ms after the key\n", static_cast<long long>(sinceKey.elapsed()));
  ASSERT_TRUE(RunTool("xdotool", {"key", "--window", box.out, "Return"}).ok);
  QTest::qWait(300);
  ExpectPingAnswered(window, "after the help box");

  EXPECT_TRUE(game.Close(window));
  EXPECT_EQ(game.process().exitCode(), 0);
  std::remove(help.c_str());
}

TEST(XvfbLargeFileTest, ThePingIsAnsweredWhileAHugeWordFileIsReadAtStartUp) {
  TestEnvironment env;
  env.WriteSettings("[Mixora]\nSound=0\nVerbal=0\nMath=0\nLevel=110\n");
  // A few words at its start, then nothing that ever fills the pools.
  const std::string words = env.root() + "/mixora.txt";
  ASSERT_TRUE(MakeSparseFile(words, kTwoGigabytes, {{0, "frog tree stone bridge planet garden\n"}}));
  RealGame game;
  QElapsedTimer sinceStart;
  sinceStart.start();
  ASSERT_TRUE(game.Start());
  const Outcome found = Probe("find", "Kid's");
  ASSERT_TRUE(found.ok && found.code == 0) << found.out.toStdString();
  std::printf("window found %lld ms after the start\n", static_cast<long long>(sinceStart.elapsed()));
  ExpectPingAnswered(found.out, "during start-up");
  EXPECT_TRUE(game.Close(found.out));
  EXPECT_EQ(game.process().exitCode(), 0);
  std::remove(words.c_str());
}

}  // namespace
}  // namespace mixora::qt::testing
