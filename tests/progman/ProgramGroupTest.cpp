/*
 * Covers the path from a current directory to the commands that put the program's icon into its
 * group. First the pure parts are tested: building the AddItem text, parsing command strings and
 * comparing names. Then AddProgramIcon runs against the model Program Manager, with readers that
 * supply a chosen directory, and the tests look at the calls made, the results emitted and the
 * items left over. A last test uses the real current directory of the process.
 */
#include "help/ProgramGroup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "TestDir.h"
#include "help/testing/ModelProgman.h"

namespace mixora {
namespace {

using testing::ModelProgman;
using Lines = std::vector<std::string>;

// A reader that gives `directory` as getcwd would: null when it does not fit.
CurrentDirectoryReader Gives(std::string directory) {
  return [directory](char* buffer, std::size_t size) -> char* {
    if (directory.size() + 1 > size) return nullptr;
    std::memcpy(buffer, directory.c_str(), directory.size() + 1);
    return buffer;
  };
}

std::string Built(const std::string& directory, bool* ok) {
  char command[kAddItemCommandCapacity];
  // Filled with a byte other than zero, so a builder that forgot to end its text, or to empty it
  // on refusal, would be noticed.
  std::memset(command, 'x', sizeof command);
  *ok = BuildAddItemCommand(directory.c_str(), command);
  return command;
}

TEST(BuildAddItemCommand, OrdinaryDirectoriesGoInAsTheyAre) {
  struct Case {
    std::string directory;
    std::string command;
  };
  // The separator is added without a look at how the directory ends, so the root gives a slash
  // followed by a backslash.
  const Case cases[] = {
      {"/home/kid/games", "[AddItem(/home/kid/games\\Mixora1.exe,Kid's Mixora)]"},
      {"/", "[AddItem(/\\Mixora1.exe,Kid's Mixora)]"},
      // Blanks, apostrophes, backslashes, '$' and bytes past 0x7F are no part
      // of the command syntax.
      {"/home/kid/my games/Kid's $x\\y\xe9", "[AddItem(/home/kid/my games/Kid's $x\\y\xe9\\Mixora1.exe,Kid's Mixora)]"},
  };
  for (const Case& c : cases) {
    bool ok = false;
    EXPECT_EQ(Built(c.directory, &ok), c.command) << c.directory;
    EXPECT_TRUE(ok) << c.directory;
  }
}

TEST(BuildAddItemCommand, DirectoriesWithSyntaxBytesAreQuoted) {
  // The last entry would close the command early and bring in a DeleteGroup of its own if it were
  // put in without quotes.
  const char* const directories[] = {
      "/a,b", "/a(b", "/a)b", "/a[b", "/a]b", "/x)][DeleteGroup(Mixora)][AddItem(y",
  };
  for (const std::string directory : directories) {
    bool ok = false;
    const std::string command = Built(directory, &ok);
    ASSERT_TRUE(ok) << directory;
    EXPECT_EQ(command, "[AddItem(\"" + directory + "\\Mixora1.exe\",Kid's Mixora)]");
    // Read back, it is one AddItem of the item's two arguments.
    std::vector<ProgmanCommand> commands;
    ASSERT_TRUE(ParseProgmanCommands(command, &commands)) << command;
    ASSERT_EQ(commands.size(), 1u) << command;
    EXPECT_EQ(commands[0].name, "AddItem");
    EXPECT_EQ(commands[0].args, (Lines{directory + "\\Mixora1.exe", "Kid's Mixora"}));
  }
}

TEST(BuildAddItemCommand, DirectoriesThatCannotBeQuotedAreRefused) {
  // With the added b this makes 256 characters, one more than the longest directory that is
  // accepted.
  const std::string at255(255, 'a');
  // The literal with \x7f is split because the b after it would otherwise be read as another hex
  // digit.
  const std::string directories[] = {
      "/a\"b", "/a,\"b", "/a\nb", "/a\rb", "/a\tb", "/a\x7f" "b", "/a\x01", "", at255 + "b",
  };
  for (const std::string& directory : directories) {
    // Starts as true, so the refusal has to be reported and cannot be left over from the initial
    // value.
    bool ok = true;
    EXPECT_EQ(Built(directory, &ok), "") << directory;
    EXPECT_FALSE(ok) << directory;
  }
  // The longest directory the buffer holds, quoted, still fits.
  bool ok = false;
  // These are 1 + 253 + 1 = 255 characters, and the comma forces the quotes. The command is then
  // 10 + 255 + 12 + 16 = 293 characters, or 294 bytes with the zero, which the buffer must hold.
  const std::string longest = "/" + std::string(253, 'a') + ",";
  EXPECT_EQ(Built(longest, &ok), "[AddItem(\"" + longest + "\\Mixora1.exe\",Kid's Mixora)]");
  EXPECT_TRUE(ok);
}

TEST(ParseProgmanCommands, ReadsCommandsAndArguments) {
  std::vector<ProgmanCommand> commands;
  // A name without parentheses has no arguments, while empty parentheses give one empty argument.
  // Likewise the comma at the end of x y, adds an empty third one.
  ASSERT_TRUE(ParseProgmanCommands("[CreateGroup(Mixora)][Reload][AddItem(\"a,(b)\",x y,)][X()]", &commands));
  ASSERT_EQ(commands.size(), 4u);
  EXPECT_EQ(commands[0].name, "CreateGroup");
  EXPECT_EQ(commands[0].args, Lines{"Mixora"});
  EXPECT_EQ(commands[1].name, "Reload");
  EXPECT_EQ(commands[1].args, Lines{});
  EXPECT_EQ(commands[2].args, (Lines{"a,(b)", "x y", ""}));
  EXPECT_EQ(commands[3].args, Lines{""});
}

TEST(ParseProgmanCommands, RejectsMalformedStrings) {
  // Nothing may stand outside the brackets, not even a blank, and a quoted part must make up the
  // whole argument: "a"b and a"b both fail.
  const char* const texts[] = {
      "",           "CreateGroup(Mixora)", "[CreateGroup(Mixora)",  "[CreateGroup(Mixora]",
      "[]",         "[(a)]",               "[A(a)] ",               " [A(a)]",
      "[A(a)]x",    "[A(\"a)]",            "[A(\"a\"b)]",           "[A(a\"b)]",
      "[A(a(b)]",   "[A(a[b)]",            "[A(a]b)]",              "[A(a)b]",
      "[A\"(a)]",   "[A(a,b",
  };
  for (const char* text : texts) {
    std::vector<ProgmanCommand> commands;
    EXPECT_FALSE(ParseProgmanCommands(text, &commands)) << text;
  }
}

TEST(ProgmanNamesEqual, IgnoresCaseOfLettersOnly) {
  EXPECT_TRUE(ProgmanNamesEqual("Kid's Mixora", "KID'S mixora"));
  EXPECT_FALSE(ProgmanNamesEqual("Mixora", "Mixora "));
  // These two bytes differ by 0x20 just as ASCII letter pairs do, but they lie outside ASCII and
  // so stay different.
  EXPECT_FALSE(ProgmanNamesEqual("a\xe9", "A\xc9"));
  EXPECT_FALSE(ProgmanNamesEqual("[", "{"));  // 0x5B and 0x7B are not a case pair
}

// ---- The command against the port ----------------------------------------------------------

class AddProgramIconTest : public ::testing::Test {
 protected:
  AddProgramIconTest() {
    progman.emit = [this](const std::string& line) { events.push_back(line); };
  }

  // Besides wrong use of handles this finds leaks: each instance, string and conversation that was
  // opened must have been closed again.
  void ExpectBalanced() const {
    EXPECT_EQ(progman.misuses(), 0);
    EXPECT_EQ(progman.OpenInstances(), 0u);
    EXPECT_EQ(progman.OpenStrings(), 0u);
    EXPECT_EQ(progman.OpenConversations(), 0u);
  }

  Lines Titles(const char* group) const {
    Lines titles;
    // A group that does not exist gives an empty list, the same as a group without items.
    if (const ModelProgman::Group* g = progman.FindGroup(group)) {
      for (const auto& item : g->items) titles.push_back(item.title + " = " + item.commandLine);
    }
    return titles;
  }

  ModelProgman progman;
  Lines events;
};

// Handles come from one counter, so the numbers show which call uses what. The lengths count the
// zero byte: [CreateGroup(Mixora)] has 21 characters and is sent as 22. ReplaceItem's result of 0
// does not keep AddItem from being sent.
TEST_F(AddProgramIconTest, CallsThePortInOrder) {
  AddProgramIcon(progman, Gives("/home/kid/games"));
  // One instance; for each command a string handle used as service and
  // topic, its own conversation, an execute of the text and its zero byte.
  EXPECT_EQ(progman.calls(), (Lines{
                                 "initialize 0x10 -> 1",
                                 "string 1 \"PROGMAN\" 1004 -> 2",
                                 "connect 1 2 2 -> 3",
                                 "execute 3 22 1 0x4050 1000 \"[CreateGroup(Mixora)]\" -> 1",
                                 "disconnect 3",
                                 "free 1 2",
                                 "string 1 \"PROGMAN\" 1004 -> 4",
                                 "connect 1 4 4 -> 5",
                                 "execute 5 28 1 0x4050 1000 \"[ReplaceItem(Kid's Mixora)]\" -> 0",
                                 "disconnect 5",
                                 "free 1 4",
                                 "string 1 \"PROGMAN\" 1004 -> 6",
                                 "connect 1 6 6 -> 7",
                                 "execute 7 52 1 0x4050 1000 "
                                 "\"[AddItem(/home/kid/games\\\\Mixora1.exe,Kid's Mixora)]\" -> 1",
                                 "disconnect 7",
                                 "free 1 6",
                                 "uninitialize 1",
                             }));
  ExpectBalanced();
}

TEST_F(AddProgramIconTest, TwiceInARowLeavesOneItem) {
  AddProgramIcon(progman, Gives("/home/kid/games"));
  AddProgramIcon(progman, Gives("/srv/Kids"));
  EXPECT_EQ(events, (Lines{
                        "dde \"[CreateGroup(Mixora)]\" 1",
                        "dde \"[ReplaceItem(Kid's Mixora)]\" 0",
                        "dde \"[AddItem(/home/kid/games\\\\Mixora1.exe,Kid's Mixora)]\" 1",
                        "dde \"[CreateGroup(Mixora)]\" 1",
                        "dde \"[ReplaceItem(Kid's Mixora)]\" 1",
                        "dde \"[AddItem(/srv/Kids\\\\Mixora1.exe,Kid's Mixora)]\" 1",
                    }));
  ASSERT_EQ(progman.groups().size(), 1u);
  // The item left is the one from the second run, so its directory has replaced the first.
  EXPECT_EQ(Titles("Mixora"), Lines{"Kid's Mixora = /srv/Kids\\Mixora1.exe"});
  ExpectBalanced();
}

TEST_F(AddProgramIconTest, WithoutProgramManagerThreeConnectsFailQuietly) {
  progman.present = false;
  AddProgramIcon(progman, Gives("/home/kid/games"));
  // Three equal lines, one for each command: a failed connect does not stop the commands after it
  // from being tried.
  EXPECT_EQ(events, Lines(3, "dde-connect-failed"));
  EXPECT_TRUE(progman.groups().empty());
  ExpectBalanced();
}

TEST_F(AddProgramIconTest, AFailedInitialisationFailsEveryCall) {
  progman.failInitialize = true;
  AddProgramIcon(progman, Gives("/home/kid/games"));
  EXPECT_EQ(events, Lines(3, "dde-connect-failed"));
  // Uninitialize is called even though no instance was obtained, with the handle still 0, and the
  // model does not count that as misuse.
  EXPECT_EQ(progman.calls().back(), "uninitialize 0");
  EXPECT_TRUE(progman.groups().empty());
  ExpectBalanced();
}

TEST_F(AddProgramIconTest, AHostileDirectoryIsQuotedAndMakesOneItem) {
  // Without quotes this would read as an AddItem, a CreateGroup(Other) and a second AddItem. One
  // group with one item shows that it stayed a single argument.
  const std::string directory = "/k)][CreateGroup(Other)][AddItem(x,Kid's Mixora";
  AddProgramIcon(progman, Gives(directory));
  ASSERT_EQ(progman.groups().size(), 1u);
  EXPECT_EQ(Titles("Mixora"), Lines{"Kid's Mixora = " + directory + "\\Mixora1.exe"});
  ExpectBalanced();
}

// Without an AddItem command the item a previous run made must stay: only
// CreateGroup is sent.
TEST_F(AddProgramIconTest, NoAddItemCommandKeepsThePreviousItem) {
  AddProgramIcon(progman, Gives("/home/kid/games"));
  const CurrentDirectoryReader failing = [](char*, std::size_t) -> char* { return nullptr; };
  // Succeeds but leaves no zero byte in the buffer, so treating the result as a string without
  // checking would read past its end.
  const CurrentDirectoryReader unterminated = [](char* buffer, std::size_t size) -> char* {
    std::memset(buffer, 'a', size);
    return buffer;
  };
  // Ways to end up without a usable directory: a failing reader, a missing zero byte, a name too
  // long by one, bytes that cannot be quoted, an empty name and no reader at all.
  const CurrentDirectoryReader readers[] = {
      failing, unterminated, Gives(std::string(256, 'a')), Gives("/a\"b"), Gives("/a\nb"), Gives(""), nullptr,
  };
  for (const CurrentDirectoryReader& reader : readers) {
    events.clear();
    AddProgramIcon(progman, reader);
    EXPECT_EQ(events, Lines{"dde \"[CreateGroup(Mixora)]\" 1"});
    // Had ReplaceItem been sent without an AddItem to follow, the item from the first run would be
    // gone.
    EXPECT_EQ(Titles("Mixora"), Lines{"Kid's Mixora = /home/kid/games\\Mixora1.exe"});
  }
  ExpectBalanced();
}

TEST_F(AddProgramIconTest, ReadsTheProcessCurrentDirectory) {
  mixora::testing::TempCurrentDir dir;
  char cwd[4096];
  // The expected path is taken from getcwd itself, so symbolic links in the temporary folder's
  // name make no difference.
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_LT(std::strlen(cwd), 200u) << "temporary directory too long for this test";
  AddProgramIcon(progman);
  EXPECT_EQ(Titles("Mixora"), Lines{"Kid's Mixora = " + std::string(cwd) + "\\Mixora1.exe"});

  // A current directory of more than 255 characters cannot be read.
  std::string deep = cwd;
  // Each step adds 61 characters, so the path ends up between 301 and 361: well over the limit of
  // 255, while each single folder name stays short enough to create.
  while (deep.size() <= 300) {
    deep += "/" + std::string(60, 'd');
    ASSERT_EQ(::mkdir(deep.c_str(), 0700), 0);
  }
  ASSERT_EQ(::chdir(deep.c_str()), 0);
  events.clear();
  AddProgramIcon(progman);
  EXPECT_EQ(events, Lines{"dde \"[CreateGroup(Mixora)]\" 1"});
  // The item made from the short directory is still there, as the unreadable one led to nothing
  // but CreateGroup.
  EXPECT_EQ(Titles("Mixora"), Lines{"Kid's Mixora = " + std::string(cwd) + "\\Mixora1.exe"});
}

}  // namespace
}  // namespace mixora
