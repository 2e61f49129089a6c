/*
 * Pins down how ReadHelpTopic picks a topic's text out of the help file and how it copes with
 * files that are odd, huge, missing or unreadable. Each reading test first makes a TempCurrentDir
 * and puts a file there under kHelpFileName, since the reader is given only a topic name. Reads go
 * through HelpText, which also checks the length and the terminator, except where a null name is
 * passed. The table cases cover the matching rules, and the tests after them cover the
 * 1800-character cap, the read bound, long names and open descriptors. The last test checks the
 * table that maps menu commands to topic names.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "HelpTestUtil.h"
#include "HostileFiles.h"
#include "SparseFile.h"
#include "TestDir.h"
#include "engine/RegularFile.h"
#include "help/HelpTopic.h"

namespace mixora {
namespace {

using testing::HelpText;
using testing::TempCurrentDir;
using testing::kTwoGigabytes;
using testing::MakeSparseFile;

// The file and the expected text are std::string so that they can hold NUL bytes; the label also
// becomes part of the test's name.
struct TopicCase {
  const char* label;
  std::string file;
  const char* topic;
  std::string expected;
};

// A literal's bytes, NUL bytes included.
template <std::size_t N>
std::string Bytes(const char (&literal)[N]) {
  // N counts the literal's terminator, so that one is dropped. Building the string from the
  // pointer alone would stop at the first NUL and lose the rest of the case.
  return std::string(literal, N - 1);
}

// A help file of two topics with CR LF line ends.
const std::string kExample =
    "Description:\r\nType the word you see.\r\n\r\nHot Keys:\r\nEnter checks the answer.\r\n";

// Must stay below kExample, which it copies while static objects are initialized in order of
// definition. The expected texts follow one rule: text starts after the first "name:" and is cut
// back to the start of the line holding the next colon. In "Options:\nx\ry z:w" the colon before w
// is on the line begun by the line feed, as a lone CR starts none, so only "\n" is left.
const std::vector<TopicCase> kTopicCases = {
    {"ExampleFirstTopicStopsBeforeNextHeadingLine", kExample, "Description",
     "\r\nType the word you see.\r\n\r\n"},
    {"ExampleLastTopicRunsToEndOfFile", kExample, "Hot Keys", "\r\nEnter checks the answer.\r\n"},
    {"ExampleTopicNotInFile", kExample, "Options", ""},
    {"HeadingEndsTheFile", "Intro:\r\nabc\r\nOptions:", "Options", ""},
    {"FileIsOnlyTheHeading", "Options:", "Options", ""},
    {"LastTopicKeepsFinalLineBreak", "A:\r\nx\r\nB:\r\ny\r\nz\r\n", "B", "\r\ny\r\nz\r\n"},
    {"LastTopicWithoutFinalLineBreak", "A:\r\nx\r\nB:\r\ny", "B", "\r\ny"},
    {"NameFollowedByColonInsideAnotherTopicIsFoundThere",
     "Description:\r\nSee the menu Options:\r\nmore\r\nOptions:\r\nreal\r\n", "Options", "\r\nmore\r\n"},
    {"OtherTopicEndsBeforeTheLineHoldingThatColon",
     "Description:\r\nplay\r\nSee the menu Options:\r\nmore\r\nOptions:\r\nreal\r\n", "Description",
     "\r\nplay\r\n"},
    {"FirstOccurrenceWins", "Options:\r\nfirst\r\nOptions:\r\nsecond\r\n", "Options", "\r\nfirst\r\n"},
    {"NextColonOnHeadingLineGivesEmptyText", "Hot Keys: Enter: check\r\nmore\r\n", "Hot Keys", ""},
    {"TextStartsRightAfterTheColon", "Options: on the menu\r\nnext\r\n", "Options",
     " on the menu\r\nnext\r\n"},
    {"LowerCaseHeadingNotFound", "description:\r\ntext\r\n", "Description", ""},
    {"LowerCaseNameFindsLowerCaseHeading", "description:\r\ntext\r\n", "description", "\r\ntext\r\n"},
    {"NameWithoutColonNotFound", "Options\r\ntext\r\n", "Options", ""},
    {"BlankBeforeColonNotFound", "Options :\r\ntext\r\n", "Options", ""},
    {"HeadingAfterRepeatedFirstLetter", "OOptions:\r\nx\r\n", "Options", "\r\nx\r\n"},
    {"HeadingAfterRepeatedFirstWord", "Hot Hot Keys:\r\nx", "Hot Keys", "\r\nx"},
    {"FileShorterThanPattern", "Opt", "Options", ""},
    {"EmptyFile", "", "Options", ""},
    {"EmptyNameFindsTheFirstColon", "Title:\r\nabc\r\n", "", "\r\nabc\r\n"},
    {"OnlyLineFeedStartsALine", "Options:\nx\ry z:w", "Options", "\n"},
    {"EveryByteValueKept", Bytes("Options:\r\na\0b\xff\x1a\r\nc"), "Options",
     Bytes("\r\na\0b\xff\x1a\r\nc")},
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const TopicCase& c, std::ostream* os) { *os << c.label; }

class ReadHelpTopicCases : public ::testing::TestWithParam<TopicCase> {};

TEST_P(ReadHelpTopicCases, GivesTheTopicText) {
  TempCurrentDir dir;
  dir.Write(kHelpFileName, GetParam().file);
  EXPECT_EQ(HelpText(GetParam().topic), GetParam().expected);
}

// GoogleTest takes only letters, digits and underscores in these names and needs each to be
// unique, so a new label must keep to that.
INSTANTIATE_TEST_SUITE_P(Files, ReadHelpTopicCases, ::testing::ValuesIn(kTopicCases),
                         [](const ::testing::TestParamInfo<TopicCase>& info) {
                           return std::string(info.param.label);
                         });

// 2000 characters with a line feed after every 49: the text is the first
// 1800 of them, not cut back to a line start.
std::string LongBody() {
  // The size is the index of the next character, so line feeds fall at 49, 99 and so on up to
  // 1999. The rest are letters a to z; with no colon in the body, only the cap can end the text
  // within it.
  std::string body;
  while (body.size() < 2000) {
    body += body.size() % 50 == 49 ? '\n' : static_cast<char>('a' + body.size() % 26);
  }
  return body;
}

TEST(ReadHelpTopicCap, MoreThanTheCapGivesExactlyTheFirst1800) {
  TempCurrentDir dir;
  const std::string body = LongBody();
  dir.Write(kHelpFileName, "Options:" + body + "\r\nRequirements:\r\nnone\r\n");
  const std::string text = HelpText("Options");
  ASSERT_EQ(text.size(), 1800u);
  EXPECT_EQ(text, body.substr(0, 1800));
}

TEST(ReadHelpTopicCap, ColonAsThe1800thCharacterStillCutsItsLine) {
  TempCurrentDir dir;
  // The colon lands at index 1799, the last place within the cap. Its line starts at index 1000,
  // after the line feed at 999, so 1000 characters remain.
  std::string body(1799, 'x');
  body[999] = '\n';
  dir.Write(kHelpFileName, "Options:" + body + ":more");
  EXPECT_EQ(HelpText("Options"), body.substr(0, 1000));
}

TEST(ReadHelpTopicCap, ColonAfterTheCapIsNotSeen) {
  TempCurrentDir dir;
  // One character more than in the test above moves the colon to index 1800, just past the cap, so
  // nothing is cut back.
  std::string body(1800, 'x');
  body[999] = '\n';
  dir.Write(kHelpFileName, "Options:" + body + ":more");
  EXPECT_EQ(HelpText("Options"), body);
}

// A help file of 2 GB is read up to the bound: a topic near its start is
// found, a topic's text ends at the bound as at the file's end, and a
// heading past the bound is never found.
TEST(ReadHelpTopicCap, AHugeFileIsReadUpToTheBoundAndNoFurther) {
  TempCurrentDir dir;
  // "Options:ab" is 10 bytes and so ends exactly at the bound; a reader going further would return
  // "abcd" and more. "Next:" closes the first topic before the long gap that follows it.
  ASSERT_TRUE(MakeSparseFile(kHelpFileName, kTwoGigabytes,
                             {{0, "Description:\r\nA game.\r\nNext:"},
                              {kReadBound - 10, "Options:ab"},
                              {kReadBound, "cd\r\nRequirements:"},
                              {kReadBound + 100, "Installation:\r\nnone\r\n"},
                              {kTwoGigabytes - 10, "Hot Keys:x"}}));
  EXPECT_EQ(HelpText("Description"), "\r\nA game.\r\n");
  EXPECT_EQ(HelpText("Options"), "ab");
  EXPECT_EQ(HelpText("Installation"), "");
  EXPECT_EQ(HelpText("Requirements"), "");
  EXPECT_EQ(HelpText("Hot Keys"), "");
}

// The search window holds at most 1800 characters: a name of 1799 and its
// colon fill it exactly, a longer name can never match. Neither may write
// outside a buffer.
TEST(ReadHelpTopicNames, NameThatFillsTheWindowIsFound) {
  TempCurrentDir dir;
  // With its colon the name is 1800 characters, and the x in front makes the match start at offset
  // 1 instead of at the file's first byte.
  const std::string name(1799, 'N');
  dir.Write(kHelpFileName, "x" + name + ":\r\nbody\r\n");
  EXPECT_EQ(HelpText(name.c_str()), "\r\nbody\r\n");
}

TEST(ReadHelpTopicNames, NameLongerThanTheWindowIsNeverFound) {
  TempCurrentDir dir;
  // 1800 is the first length that fails, as the colon makes it 1801. The file does hold each name
  // as a heading, so only its length keeps it from being found.
  for (std::size_t length : {1800u, 1801u, 100000u}) {
    const std::string name(length, 'N');
    dir.Write(kHelpFileName, name + ":\r\nbody\r\n");
    EXPECT_EQ(HelpText(name.c_str()), "") << length;
  }
}

TEST(ReadHelpTopicNames, NullNameGivesEmptyText) {
  TempCurrentDir dir;
  dir.Write(kHelpFileName, kExample);
  // Filled beforehand so that an empty result shows the call itself wrote the terminator.
  char text[kHelpTextCapacity] = "stale";
  EXPECT_EQ(ReadHelpTopic(nullptr, text), 0);
  EXPECT_EQ(text[0], '\0');
}

TEST(ReadHelpTopicFile, MissingFileGivesEmptyText) {
  TempCurrentDir dir;
  EXPECT_EQ(HelpText("Description"), "");
}

TEST(ReadHelpTopicFile, FileThatCannotBeReadGivesEmptyTextAndReturns) {
  TempCurrentDir dir;
  // Opening a directory for reading succeeds here, but every read fails.
  ASSERT_EQ(mkdir((dir.path() + "/" + kHelpFileName).c_str(), 0755), 0);
  EXPECT_EQ(HelpText("Description"), "");
}

TEST(ReadHelpTopicFile, AThingThatIsNotAFileGivesEmptyTextAndNothingWaits) {
  for (testing::Hostile kind : testing::kHostileKinds) {
    SCOPED_TRACE(testing::HostileName(kind));
    // A fresh directory for each kind, so that the name is free again. The guard is made last and
    // so spans only the read, and it goes before the directory does.
    TempCurrentDir dir;
    testing::MakeHostile(kind, kHelpFileName);
    testing::HangGuard guard;
    EXPECT_EQ(HelpText("Description"), "");
  }
}

TEST(ReadHelpTopicFile, AHelpFileReachedThroughALinkIsRead) {
  TempCurrentDir dir;
  dir.Write("shipped.txt", kExample);
  // The link's target is relative and is resolved from the link's own folder, where shipped.txt
  // was just written.
  ASSERT_EQ(symlink("shipped.txt", kHelpFileName), 0);
  EXPECT_EQ(HelpText("Hot Keys"), "\r\nEnter checks the answer.\r\n");
}

TEST(ReadHelpTopicFile, ReadsTheFileAfreshOnEveryCall) {
  TempCurrentDir dir;
  dir.Write(kHelpFileName, kExample);
  EXPECT_EQ(HelpText("Hot Keys"), "\r\nEnter checks the answer.\r\n");
  // A text remembered from the first call would show up here, or after the removal below.
  dir.Write(kHelpFileName, "Hot Keys:\r\nF1 shows About.\r\n");
  EXPECT_EQ(HelpText("Hot Keys"), "\r\nF1 shows About.\r\n");
  std::filesystem::remove(dir.path() + "/" + kHelpFileName);
  EXPECT_EQ(HelpText("Hot Keys"), "");
}

// Linux lists one entry here for each open descriptor. The listing's own descriptor is counted
// too, but equally in both calls, so comparing two counts still works.
std::size_t OpenFileCount() {
  const std::filesystem::directory_iterator fds("/proc/self/fd");
  return static_cast<std::size_t>(std::distance(begin(fds), end(fds)));
}

TEST(ReadHelpTopicFile, LeavesNoFileOpen) {
  TempCurrentDir dir;
  dir.Write(kHelpFileName, kExample + LongBody());
  const std::size_t before = OpenFileCount();
  // Three different ends: Description stops at the next heading, Hot Keys runs into the cap
  // because of the long body, and Options is not in the file at all.
  for (const char* topic : {"Description", "Hot Keys", "Options"}) HelpText(topic);
  EXPECT_EQ(OpenFileCount(), before);
}

TEST(HelpTopicTable, CommandsNameTheFiveTopics) {
  const std::pair<uint16_t, const char*> expected[] = {
      {105, "Description"}, {106, "Hot Keys"}, {107, "Installation"},
      {108, "Options"},     {109, "Requirements"},
  };
  for (const auto& [command, name] : expected) {
    const HelpTopicRow* row = HelpTopicForCommand(command);
    ASSERT_NE(row, nullptr) << command;
    EXPECT_STREQ(row->name, name);
  }
  // The commands just below and just above the range 105 to 109 must give null, so callers have to
  // check the row before using it.
  EXPECT_EQ(HelpTopicForCommand(104), nullptr);
  EXPECT_EQ(HelpTopicForCommand(110), nullptr);
}

}  // namespace
}  // namespace mixora
