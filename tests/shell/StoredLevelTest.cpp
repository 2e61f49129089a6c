// The stored level at start-up: one of the four level commands selects its
// level; any other number in the file starts at Easy, exactly as a file
// without the key does, and is never carried out as a command.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestDir.h"
#include "help/testing/ModelProgman.h"
#include "platform/memory/MemoryWindowSystem.h"
#include "print/testing/MemoryPrinter.h"
#include "resources/Menu.h"
#include "shell/Program.h"
#include "voice/testing/MemoryVoice.h"

namespace mixora {
namespace {

class FixedTime : public SystemTime {
 public:
  int64_t SecondsSinceEpoch() override { return 914232600; }
  SystemDate Today() override { return {12, 21, 1998}; }
};

// One run of the program on the in-memory platform up to just after its
// first prompt, and what it showed on the way.
struct StartUp {
  std::vector<std::string> events;  // message boxes, printing, DDE, quit
  std::string title;
  int16_t currentCount = 0;
  bool quit = false;
  std::string settingsAfter;
};

// Pools of distinct sizes, so that the level is known from currentCount:
// Beginner 4, Easy 5, Medium 3, Difficult 6 words.
constexpr const char* kWords =
    "cat dog pig frog apple grape lemon mango orange carrot bananas elephant kangaroo giraffes dinosaur "
    "alligator\n";

StartUp StartWith(const std::string& settings) {
  testing::TempCurrentDir dir;
  dir.Write("mixora.txt", kWords);
  dir.Write(kSettingsFileName, settings);

  StartUp run;
  MemoryWindowSystem window;
  mixora::testing::MemorySoundBank sounds;
  sounds.AddStandardSet();
  mixora::testing::MemorySpeaker speaker(window);
  mixora::testing::MemoryPrinter printer;
  mixora::testing::ModelProgman dde;
  FixedTime time;
  auto record = [&run](const std::string& line) {
    if (line.rfind("windowpos", 0) != 0 && line.rfind("drawtext", 0) != 0) run.events.push_back(line);
  };
  window.emit = record;
  printer.emit = record;
  dde.emit = record;
  Platform platform{window, sounds, sounds, speaker, window, printer, dde, time, kSettingsFileName};
  Program program(platform);
  int code = 0;
  EXPECT_TRUE(program.Start(SW_SHOWNORMAL, &code));
  run.quit = !window.Pump(&code) || !window.Wait(400, &code);
  if (!run.quit) {
    run.title = window.Find(program.handles().hwndMain)->text.text();
    run.currentCount = program.game().state.currentCount;
  }
  run.settingsAfter = dir.Read(kSettingsFileName);
  return run;
}

TEST(StoredLevelTest, TheFourLevelCommandsSelectTheirLevel) {
  const StartUp none = StartWith("[Mixora]\r\nMath=0\r\n");
  ASSERT_FALSE(none.quit);
  EXPECT_EQ(none.currentCount, 5);  // Easy
  const struct {
    const char* level;
    int16_t count;
  } cases[] = {{"136", 4}, {"111", 5}, {"112", 3}, {"110", 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    const StartUp run = StartWith(std::string("[Mixora]\r\nMath=0\r\nLevel=") + c.level + "\r\n");
    ASSERT_FALSE(run.quit);
    EXPECT_EQ(run.currentCount, c.count);
    EXPECT_EQ(run.events, none.events);
  }
}

TEST(StoredLevelTest, AnyOtherNumberStartsAtEasyAsAMissingKeyDoes) {
  for (const char* math : {"0", "1"}) {
    const std::string head = std::string("[Mixora]\r\nMath=") + math + "\r\n";
    const StartUp none = StartWith(head);
    ASSERT_FALSE(none.quit);
    // Every other command number, and values that only read as one: 0 and
    // text (no number), Exit, Print, Print Exercises, About, the help
    // topics, Toggle Math, Add Icon, the operations, the options, Skip,
    // Enter, and numbers past them and past 16 bits.
    const char* values[] = {"0",   "yes", "1",   "101", "102", "103", "104", "105", "109", "113",
                            "114", "115", "116", "117", "118", "119", "120", "121", "135", "137",
                            "65535", "65537", "-111"};
    for (const char* value : values) {
      SCOPED_TRACE(std::string("Math=") + math + " Level=" + value);
      const std::string settings = head + "Level=" + value + "\r\n";
      const StartUp run = StartWith(settings);
      ASSERT_FALSE(run.quit);
      EXPECT_EQ(run.events, none.events);
      EXPECT_EQ(run.title, none.title);
      EXPECT_EQ(run.currentCount, 5);
      EXPECT_EQ(run.settingsAfter, settings);
    }
  }
}

}  // namespace
}  // namespace mixora
