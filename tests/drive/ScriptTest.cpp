/*
 * Feeds scripts to the parser as strings, as a file and as a stream, and compares the commands or
 * the error that come back. A good script gives its commands in order, each with its line number
 * counted from 1; a bad one gives the first line that fails and no commands, not even those read
 * before it. The expected commands come from small helpers that start with a default Command and
 * set the fields a verb fills in. Failure messages quote scripts and texts, so that control bytes
 * can be seen.
 */
#include "mixora-drive/Script.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "TestDir.h"
#include "engine/testing/QuotedText.h"

namespace mixora::drive {

using testing::QuoteText;

// GoogleTest finds this by argument-dependent lookup when it prints a Command in a failed
// comparison, so it has to stay outside the unnamed namespace below.
void PrintTo(const Command& c, std::ostream* os) {
  *os << "{line " << c.line << ", verb " << static_cast<int>(c.verb) << ", number " << c.number
      << ", first " << c.first << ", second " << c.second << ", key " << KeyName(c.key)
      << ", control " << ControlName(c.control) << ", name " << QuoteText(c.name) << ", text "
      << QuoteText(c.text) << "}";
}

namespace {

using namespace std::string_literals;

// One script line without a line end, and the single command it must give.
struct GoodLine {
  std::string line;
  Command parsed;
};

// The command a one-line script gives, with the arguments a verb fills in.
Command Plain(Verb verb) {
  Command c;
  c.line = 1;
  c.verb = verb;
  return c;
}
// 64 bits wide because "now" takes values up to 253402300799, more than 32 bits hold.
Command WithNumber(Verb verb, std::int64_t number) {
  Command c = Plain(verb);
  c.number = number;
  return c;
}
// For verbs with two signed numbers, kept in the order in which the line gives them.
Command WithPair(Verb verb, std::int32_t first, std::int32_t second) {
  Command c = Plain(verb);
  c.first = first;
  c.second = second;
  return c;
}
Command WithKey(Key key) {
  Command c = Plain(Verb::kKey);
  c.key = key;
  return c;
}
// The number stays 0 for "click", which names a control and nothing more; "limit" passes its own.
Command WithControl(Verb verb, Control control, std::int64_t number = 0) {
  Command c = WithNumber(verb, number);
  c.control = control;
  return c;
}
// "type" leaves the name empty, and "cat" and "remove" leave the text empty; "write" fills both.
Command WithText(Verb verb, std::string name, std::string text) {
  Command c = Plain(verb);
  c.name = std::move(name);
  c.text = std::move(text);
  return c;
}

TEST(ParseScript, ReadsEveryKindOfLine) {
  // Number cases sit on the limits: 65535 for a command, 2147483647 for a wait, -32768 and 32767
  // for a screen. Leading zeros do not mean octal, so 00135 is 135 and not 93, and -0 is 0. Inside
  // quotes a # is text and starts no comment. A file name may begin with a dot or be "...", though
  // "." and ".." are refused further down.
  const GoodLine cases[] = {
      {"start", Plain(Verb::kStart)},
      {"command 0", WithNumber(Verb::kCommand, 0)},
      {"command 65535", WithNumber(Verb::kCommand, 65535)},
      {"command 00135", WithNumber(Verb::kCommand, 135)},
      {"key Ctrl+A", WithKey(Key::kCtrlA)},
      {"key Ctrl+V", WithKey(Key::kCtrlV)},
      {"key Ctrl+Divide", WithKey(Key::kCtrlDivide)},
      {"key F1", WithKey(Key::kF1)},
      {"key Enter", WithKey(Key::kEnter)},
      {"click hwndSound", WithControl(Verb::kClick, Control::hwndSound)},
      {"click hwndStatus", WithControl(Verb::kClick, Control::hwndStatus)},
      {R"(type "Cat")", WithText(Verb::kType, "", "Cat")},
      {R"(type "")", WithText(Verb::kType, "", "")},
      {R"(type "12 \xF7 3\t#")", WithText(Verb::kType, "", "12 \xf7 3\t#")},
      {"wait 0", WithNumber(Verb::kWait, 0)},
      {"wait 2147483647", WithNumber(Verb::kWait, 2147483647)},
      {"close", Plain(Verb::kClose)},
      {R"(write mixora.txt "cat\r\ndog\r\n")",
       WithText(Verb::kWrite, "mixora.txt", "cat\r\ndog\r\n")},
      {R"(write Mixora.INI "\x00\xff")", WithText(Verb::kWrite, "Mixora.INI", "\0\xff"s)},
      {R"(write .hidden "")", WithText(Verb::kWrite, ".hidden", "")},
      {"remove Mixora.prt", WithText(Verb::kRemove, "Mixora.prt", "")},
      {"cat readme.txt", WithText(Verb::kCat, "readme.txt", "")},
      {"cat ...", WithText(Verb::kCat, "...", "")},
      {"dump", Plain(Verb::kDump)},
      {"screen 640 480", WithPair(Verb::kScreen, 640, 480)},
      {"screen -32768 32767", WithPair(Verb::kScreen, -32768, 32767)},
      {"font -8 -0", WithPair(Verb::kFont, -8, 0)},
      {"now 0", WithNumber(Verb::kNow, 0)},
      {"now 253402300799", WithNumber(Verb::kNow, 253402300799)},
      {"printer ok 25 -50", WithPair(Verb::kPrinterOk, 25, -50)},
      {"printer cancel", Plain(Verb::kPrinterCancel)},
      {"progman present", Plain(Verb::kProgmanPresent)},
      {"progman absent", Plain(Verb::kProgmanAbsent)},
      {"limit hwndAnswer 0", WithControl(Verb::kLimit, Control::hwndAnswer)},
      {"limit hwndRightLog 2147483647",
       WithControl(Verb::kLimit, Control::hwndRightLog, 2147483647)},
      {"running", Plain(Verb::kRunning)},
      // Separators: blanks and tabs, leading and trailing, several in a row.
      {" \t wait\t \t25 \t", WithNumber(Verb::kWait, 25)},
      {"\twrite  f\t\"a b\"  ", WithText(Verb::kWrite, "f", "a b")},
  };
  for (const GoodLine& c : cases) {
    const ScriptReadResult read = ParseScript(c.line);
    ASSERT_TRUE(read.ok()) << QuoteText(c.line) << ": " << read.error->Describe();
    // Stops the test before commands[0] is read from an empty list.
    ASSERT_EQ(read.commands.size(), 1u) << QuoteText(c.line);
    EXPECT_EQ(read.commands[0], c.parsed) << QuoteText(c.line);
  }
}

TEST(ParseScript, EveryKeyAndControlNameIsKnownAndNamesItself) {
  const char* keys[] = {"Ctrl+A", "Ctrl+D", "Ctrl+E", "Ctrl+H", "Ctrl+I", "Ctrl+O",
                        "Ctrl+P", "Ctrl+R", "Ctrl+S", "Ctrl+V", "Ctrl+Add", "Ctrl+Subtract",
                        "Ctrl+Multiply", "Ctrl+Divide", "F1", "Enter"};
  // Keys met so far: each new name must give a value that none of the earlier names gave.
  std::vector<Key> seenKeys;
  for (const char* name : keys) {
    const ScriptReadResult read = ParseScript("key "s + name);
    ASSERT_TRUE(read.ok()) << name;
    // The name must survive the way to a Key and back, so the parser and KeyName have to agree on
    // spelling and case.
    EXPECT_EQ(KeyName(read.commands[0].key), name);
    for (Key other : seenKeys) EXPECT_NE(other, read.commands[0].key) << name;
    seenKeys.push_back(read.commands[0].key);
  }
  const char* controls[] = {"hwndAnswer", "hwndSound", "hwndVerbal", "hwndMath",
                            "hwndOpAdd", "hwndOpSub", "hwndOpMul", "hwndOpDiv",
                            "hwndRightLog", "hwndWrongLog", "hwndWordView", "hwndMathView",
                            "hwndStatus"};
  std::vector<Control> seenControls;
  for (const char* name : controls) {
    // Two lines in one script, so commands[0] is the click and commands[1] the limit; both verbs
    // must resolve the name to the same control.
    const ScriptReadResult read = ParseScript("click "s + name + "\nlimit " + name + " 3");
    ASSERT_TRUE(read.ok()) << name;
    EXPECT_EQ(ControlName(read.commands[0].control), name);
    EXPECT_EQ(read.commands[1].control, read.commands[0].control);
    for (Control other : seenControls) EXPECT_NE(other, read.commands[0].control) << name;
    seenControls.push_back(read.commands[0].control);
  }
}

// A script that must fail, and the line, counted from 1, that the error must name.
struct BadScript {
  std::string script;
  int line;
};

TEST(ParseScript, NamesTheFirstLineThatDoesNotParse) {
  const BadScript cases[] = {
      // Verbs and their words.
      {"strat", 1},
      {"Start", 1},
      {"start now", 1},
      {"dump 1", 1},
      {"close\nclose x", 2},
      {"running 1", 1},
      {"start # comment", 1},
      {"start\r", 1},  // a CR not followed by LF is a byte of the line
      {"start\x0c", 1},
      // Numbers.
      {"command", 1},
      {"command 65536", 1},
      {"command -1", 1},
      {"command +5", 1},
      {"command 1 2", 1},
      {"command 0x10", 1},
      {"command 1e3", 1},
      {"command 99999999999999999999999", 1},
      {"wait -1", 1},
      {"wait 2147483648", 1},
      {"wait 1.5", 1},
      {"now -1", 1},
      {"now 253402300800", 1},
      {"now 9223372036854775808", 1},
      {"limit hwndAnswer -1", 1},
      {"limit hwndAnswer 2147483648", 1},
      {"limit hwndAnswer", 1},
      {"limit 5", 1},
      {"screen 640", 1},
      {"screen 640 480 1", 1},
      {"screen 32768 0", 1},
      {"screen 0 -32769", 1},
      {"font - 1", 1},
      {"font --1 1", 1},
      {"printer ok 25", 1},
      {"printer ok", 1},
      {"printer", 1},
      {"printer maybe", 1},
      {"printer cancel now", 1},
      {"progman", 1},
      {"progman Present", 1},
      // Names of keys and controls.
      {"key", 1},
      {"key Ctrl+Z", 1},
      {"key ctrl+a", 1},
      {"key Ctrl+A Ctrl+D", 1},
      {"click", 1},
      {"click hwndMain", 1},
      {"click hwndanswer", 1},
      // Texts.
      {"type", 1},
      {"type abc", 1},
      {R"(type "abc)", 1},
      {R"(type "a\qb")", 1},
      {R"(type "a\x4")", 1},
      {R"(type "a\x00b")", 1},
      {"type \"a\0b\""s, 1},
      {R"(type "a"b)", 1},
      {R"(type "a""b")", 1},
      {R"(type "a" "b")", 1},
      // File names.
      {"cat", 1},
      {R"(cat "mixora.txt")", 1},
      {"cat ../mixora.txt", 1},
      {"cat sub/file", 1},
      {"cat /etc/passwd", 1},
      {"cat .", 1},
      {"cat ..", 1},
      {"cat a\\b", 1},
      {"cat a\"b", 1},
      {"cat caf\xe9", 1},
      {"cat a\x01z", 1},
      {"cat a b", 1},
      {"remove ..", 1},
      {"remove dir/", 1},
      {"write", 1},
      {"write f", 1},
      {"write f g", 1},
      {"write ../f \"x\"", 1},
      {R"(write f "x" y)", 1},
      // Blank and comment lines are counted, with either line end.
      {"\n\n# note\n   \nstart\n\t\nbogus\n", 7},
      {"start\r\n\r\n  # c\r\nwait 5\r\nwait x\r\n", 5},
  };
  for (const BadScript& c : cases) {
    const ScriptReadResult read = ParseScript(c.script);
    ASSERT_FALSE(read.ok()) << QuoteText(c.script);
    EXPECT_EQ(read.error->line, c.line) << QuoteText(c.script);
    EXPECT_FALSE(read.error->message.empty()) << QuoteText(c.script);
    EXPECT_TRUE(read.commands.empty()) << QuoteText(c.script);
  }
}

TEST(ParseScript, StopsAtTheFirstBadLineEvenWhenLaterOnesAreBadToo) {
  const ScriptReadResult read = ParseScript("start\nwait 10\nfoo\nbar\n");
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error->line, 3);
  EXPECT_EQ(read.error->Describe(), R"(line 3: unknown script command "foo")");
}

TEST(ParseScript, CrLfAndLfScriptsGiveTheSameCommands) {
  // The doubled backslashes put the escapes \r and \n into the script as characters, so they are
  // no line ends and the conversion below leaves them alone.
  const std::string lf =
      "# a scenario\n"
      "now 914232600\n"
      "write mixora.txt \"cat\\r\\n\"\n"
      "\n"
      "start\n"
      "  type \"Tac\"\n"
      "key Enter\n"
      "wait 300";  // no line end on the last line
  // Puts a CR before each line feed. The last line has none and stays the same in both scripts,
  // which also checks a final line that is not ended.
  std::string crlf;
  for (char c : lf) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  const ScriptReadResult a = ParseScript(lf);
  const ScriptReadResult b = ParseScript(crlf);
  ASSERT_TRUE(a.ok()) << a.error->Describe();
  ASSERT_TRUE(b.ok()) << b.error->Describe();
  EXPECT_EQ(a.commands, b.commands);
  ASSERT_EQ(a.commands.size(), 6u);
  const int lines[] = {2, 3, 5, 6, 7, 8};
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(a.commands[i].line, lines[i]);
  // The escapes have become a real CR and LF, in contrast to the line ends around the text.
  EXPECT_EQ(a.commands[1].text, "cat\r\n");
  EXPECT_EQ(a.commands[3].text, "Tac");  // no CR taken into the text
  EXPECT_EQ(a.commands[5].number, 300);
}

TEST(ParseScript, EmptyAndCommentOnlyScriptsHaveNoCommands) {
  // A script without commands is a success with an empty list, not an error.
  for (const std::string& script : {""s, "\n"s, "\r\n"s, " \t \n#x\n\t# y\r\n"s}) {
    const ScriptReadResult read = ParseScript(script);
    EXPECT_TRUE(read.ok()) << QuoteText(script);
    EXPECT_TRUE(read.commands.empty()) << QuoteText(script);
  }
}

TEST(ReadScriptFile, ReadsTheFileAsBytes) {
  testing::TempCurrentDir dir;
  // Holds a bare F7 byte and a bare NUL between quotes, so the read must neither convert bytes nor
  // stop at a NUL. The s suffix carries the NUL into the file.
  dir.Write("s.txt", "start\r\ntype \"\xf7\"\r\nwrite f \"\0\"\r\n"s);
  const ScriptReadResult read = ReadScriptFile("s.txt");
  ASSERT_TRUE(read.ok()) << read.error->Describe();
  ASSERT_EQ(read.commands.size(), 3u);
  EXPECT_EQ(read.commands[1].text, "\xf7");
  EXPECT_EQ(read.commands[2].text, "\0"s);

  const ScriptReadResult missing = ReadScriptFile("none.txt");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error->line, 0);
  EXPECT_NE(missing.error->Describe().find("none.txt"), std::string::npos);
}

TEST(ReadScriptStream, ReadsToTheEndPastTheFirstBuffer) {
  std::FILE* stream = std::tmpfile();
  ASSERT_NE(stream, nullptr);
  std::string script;
  // 20000 lines of 7 bytes make 140000 bytes ahead of the bad line. Getting 20001 back shows that
  // the read reached the end and neither lost nor doubled a line on the way.
  for (int i = 0; i < 20000; ++i) script += "wait 1\n";
  script += "wait oops\n";
  std::fwrite(script.data(), 1, script.size(), stream);
  // Goes back to the start; C also requires a repositioning or a flush between writing a stream
  // and reading it.
  std::rewind(stream);
  const ScriptReadResult read = ReadScriptStream(stream);
  // Closing also deletes the temporary file, and it comes before the checks so that a failed
  // ASSERT cannot leave the stream open.
  std::fclose(stream);
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error->line, 20001);
}

}  // namespace
}  // namespace mixora::drive
