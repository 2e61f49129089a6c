#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include <string>

#include "EngineFixture.h"
#include "HostileFiles.h"

namespace mixora::testing {
namespace {

class JournalTest : public EngineTest {
 protected:
  std::string Journal(bool* exists = nullptr) { return dir.Read(kJournalFileName, exists); }
};

TEST_F(JournalTest, ResetEmptiesTheFileAndTheBuffer) {
  dir.Write(kJournalFileName, "   old line\r\n");
  std::snprintf(s.journalBuffer, sizeof s.journalBuffer, "pending");
  ResetJournal(s);
  bool exists = false;
  EXPECT_EQ(Journal(&exists), "");
  EXPECT_TRUE(exists);
  for (char c : s.journalBuffer) ASSERT_EQ(c, '\0');
}

TEST_F(JournalTest, LinesAreBatchedBelow200Bytes) {
  ResetJournal(s);
  const std::string first(170, 'a');
  const std::string line(30, 'b');
  AppendJournal(s, first.c_str());
  AppendJournal(s, line.c_str());  // 170 + 30 = 200: flush first
  EXPECT_EQ(Journal(), first);
  EXPECT_EQ(std::string(s.journalBuffer), line);

  ResetJournal(s);
  const std::string shorter(169, 'a');
  AppendJournal(s, shorter.c_str());
  AppendJournal(s, line.c_str());  // 199: appended
  EXPECT_EQ(Journal(), "");
  EXPECT_EQ(std::string(s.journalBuffer).size(), 199u);
}

TEST_F(JournalTest, FlushAppendsBytesUntranslatedAndClearsTheBuffer) {
  ResetJournal(s);
  AppendJournal(s, "   olhel hello\r\n");
  AppendJournal(s, "X  60 \xF7 3 = 19\r\n");
  FlushJournal(s);
  FlushJournal(s);  // nothing more to add
  EXPECT_EQ(Journal(), "   olhel hello\r\nX  60 \xF7 3 = 19\r\n");
  EXPECT_STREQ(s.journalBuffer, "");
}

TEST_F(JournalTest, UnflushedLinesAreNotInTheFile) {
  ResetJournal(s);
  AppendJournal(s, "   olhel hello\r\n");
  EXPECT_EQ(Journal(), "");
}

// Result lines of 40 bytes, numbered, as the game writes them.
std::string Line(int n) {
  char text[64];
  std::snprintf(text, sizeof text, "   question %02d answer %02d .............\r\n", n, n);
  return text;
}

TEST_F(JournalTest, LinesTheFileCannotTakeStayAndTheOldestMakeRoom) {
  mkdir(kJournalFileName, 0755);  // a directory in its place: no open succeeds
  ResetJournal(s);
  for (int n = 1; n <= 4; ++n) AppendJournal(s, Line(n).c_str());
  ASSERT_EQ(std::strlen(s.journalBuffer), 160u);
  EXPECT_FALSE(s.journalLinesLost);
  AppendJournal(s, Line(5).c_str());  // 160 + 40: the flush fails, line 1 gives way
  EXPECT_EQ(std::string(s.journalBuffer), Line(2) + Line(3) + Line(4) + Line(5));
  EXPECT_TRUE(s.journalLinesLost);
  EXPECT_FALSE(FlushJournal(s));  // not done: the lines stay
  EXPECT_EQ(std::string(s.journalBuffer), Line(2) + Line(3) + Line(4) + Line(5));

  rmdir(kJournalFileName);  // room again: the next flush writes them
  EXPECT_TRUE(FlushJournal(s));
  EXPECT_EQ(Journal(), Line(2) + Line(3) + Line(4) + Line(5));
  EXPECT_STREQ(s.journalBuffer, "");
  EXPECT_TRUE(s.journalLinesLost);  // line 1 is still missing from the file
  ResetJournal(s);
  EXPECT_FALSE(s.journalLinesLost);
}

TEST_F(JournalTest, AFullDiskKeepsWhatItDidNotTakeAndTheFileHoldsOnlyWholeLines) {
  const std::string before(1000, 'x');
  ResetJournal(s);
  dir.Write(kJournalFileName, before);  // into this run's journal
  for (int n = 1; n <= 3; ++n) AppendJournal(s, Line(n).c_str());
  {
    FileSizeLimit full(1050);  // line 1 fits, line 2 only in part
    ASSERT_TRUE(full.ok());
    EXPECT_FALSE(FlushJournal(s));
    EXPECT_EQ(std::string(s.journalBuffer), Line(2) + Line(3));
    EXPECT_EQ(Journal(), before + Line(1));  // the part of line 2 is taken out again
    EXPECT_FALSE(FlushJournal(s));           // nothing fits now
    EXPECT_EQ(Journal(), before + Line(1));
  }
  EXPECT_TRUE(FlushJournal(s));
  EXPECT_EQ(Journal(), before + Line(1) + Line(2) + Line(3));  // each line once
  EXPECT_FALSE(s.journalLinesLost);
}

TEST_F(JournalTest, AThingThatIsNotAFileIsNeitherWaitedOnNorWrittenThrough) {
  for (Hostile kind : kHostileKinds) {
    SCOPED_TRACE(HostileName(kind));
    TempCurrentDir here;
    MakeHostile(kind, kJournalFileName, "/dev/null");
    HangGuard guard;
    ResetJournal(s);
    AppendJournal(s, Line(1).c_str());
    EXPECT_FALSE(FlushJournal(s));  // /dev/null would take it, and it would be gone
    EXPECT_EQ(std::string(s.journalBuffer), Line(1));
    struct stat st {};
    EXPECT_NE(stat(("missing-target-of-" + std::string(kJournalFileName)).c_str(), &st), 0)
        << "the link's target was made";
    ResetJournal(s);
  }
}

// A name under which the journal would reach another file: the game never
// writes through it, whoever made it, so the other file keeps its bytes.
TEST_F(JournalTest, ALinkOrASecondNameIsNeitherEmptiedNorWrittenThrough) {
  const struct {
    const char* what;
    int (*make)(const char* target, const char* name);
  } cases[] = {
      {"a link to a file", [](const char* target, const char* name) { return symlink(target, name); }},
      {"a second name of a file", [](const char* target, const char* name) { return link(target, name); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempCurrentDir here;
    const std::string homework = "my own words\n";
    here.Write("homework.txt", homework);
    ASSERT_EQ(c.make((here.path() + "/homework.txt").c_str(), kJournalFileName), 0);
    ResetJournal(s);
    EXPECT_FALSE(s.journalOurs);
    AppendJournal(s, Line(1).c_str());
    EXPECT_FALSE(FlushJournal(s));
    EXPECT_EQ(std::string(s.journalBuffer), Line(1));
    EXPECT_EQ(here.Read("homework.txt"), homework);
    EXPECT_EQ(OpenJournalForReport(s), nullptr);  // the report shows nothing of it
  }
}

TEST_F(JournalTest, AFlushCreatesAMissingJournal) {
  std::snprintf(s.journalBuffer, sizeof s.journalBuffer, "   a b\r\n");
  FlushJournal(s);
  EXPECT_EQ(Journal(), "   a b\r\n");
}

class HistoryTest : public EngineTest {
 protected:
  // A pane text of exactly `length` characters made of 13-character entries.
  static std::string PaneOf(size_t length) {
    std::string text;
    while (text.size() < length) text += "\r\nabcde fghij";
    text.resize(length);
    return text;
  }
  std::string Pane() { return views.text(Control::RightLog); }
};

TEST_F(HistoryTest, EntriesAppendAndTheLastLinesStayInView) {
  AppendHistory(game, Control::RightLog, "\r\nolhel hello");
  EXPECT_EQ(Pane(), "\r\nolhel hello");
  EXPECT_EQ(views.LineCount(Control::RightLog), 2);
  EXPECT_EQ(views.edit(Control::RightLog).TopLine(), 0);
  for (int i = 2; i <= 8; ++i) AppendHistory(game, Control::RightLog, "\r\nolhel hello");
  EXPECT_EQ(views.LineCount(Control::RightLog), 9);
  EXPECT_EQ(views.edit(Control::RightLog).TopLine(), 1);
  AppendHistory(game, Control::RightLog, "\r\nolhel hello");
  EXPECT_EQ(views.edit(Control::RightLog).TopLine(), 2);
}

TEST_F(HistoryTest, TrimsOnlyPast4480AndReplacesAt4500) {
  const std::string entry13 = "\r\nabcde fghij";
  // 4467 + 13 = 4480: kept whole.
  views.SetText(Control::RightLog, PaneOf(4467).c_str());
  AppendHistory(game, Control::RightLog, entry13.c_str());
  EXPECT_EQ(Pane(), PaneOf(4467) + entry13);

  // 4468 + 13 = 4481: trimmed from the last CR at or before 2240.
  const std::string full = PaneOf(4468) + entry13;
  views.SetText(Control::RightLog, PaneOf(4468).c_str());
  AppendHistory(game, Control::RightLog, entry13.c_str());
  const size_t cut = full.rfind('\r', 4481 / 2);
  EXPECT_EQ(Pane(), full.substr(cut));
  EXPECT_EQ(Pane().substr(Pane().size() - 13), entry13);
  EXPECT_EQ(Pane().find(entry13 + entry13.substr(0, 2) + "x"), std::string::npos);

  // 4475 + 25 = 4500: the pane starts again with the entry alone.
  const std::string entry25 = "\r\n" + std::string(23, 'z');
  views.SetText(Control::RightLog, PaneOf(4475).c_str());
  AppendHistory(game, Control::RightLog, entry25.c_str());
  EXPECT_EQ(Pane(), entry25);
  EXPECT_EQ(views.LineCount(Control::RightLog), 2);
}

TEST_F(HistoryTest, APaneThatKeepsLessIsTrimmedAndGetsTheEntryAgain) {
  views.edit(Control::RightLog).SetLimit(100);
  for (int i = 0; i < 12; ++i) {
    const std::string entry = "\r\nword" + std::to_string(i) + " answer";
    AppendHistory(game, Control::RightLog, entry.c_str());
    ASSERT_LE(Pane().size(), 100u);
    // The newest entry always stands last, once.
    const std::string pane = Pane();
    ASSERT_EQ(pane.substr(pane.size() - entry.size()), entry) << i;
    ASSERT_EQ(pane.find(entry), pane.size() - entry.size());
  }
}

TEST_F(HistoryTest, APaneThatKeepsAlmostAllNeverOverrunsTheWorkingBuffer) {
  // The pane keeps all but the last character, and the text holds no CR in
  // its first half, so the halving drops nothing; adding the entry again
  // must not pass the 4500-byte buffer.
  std::string text(4480, 'x');
  views.SetText(Control::RightLog, text.c_str());
  views.edit(Control::RightLog).SetLimit(4498);
  const std::string entry = "\r\n" + std::string(17, 'e');
  AppendHistory(game, Control::RightLog, entry.c_str());
  EXPECT_LE(Pane().size(), 4498u);
  EXPECT_EQ(Pane(), entry);
}

TEST_F(HistoryTest, PanesShowTheAnswerOrWhatWasTyped) {
  SetQuestion("olhel", "hello");
  views.SetText(Control::Answer, "holle");
  RecordWrong(game);
  EXPECT_EQ(views.text(Control::WrongLog), "\r\nolhel holle");
  SetPool(PoolId::Easy, {"hello"});
  s.currentPool = PoolId::Easy;
  SetQuestion("olhel", "hello");
  views.SetText(Control::Answer, "hello");
  RecordRight(game);
  EXPECT_EQ(views.text(Control::RightLog), "\r\nolhel hello");
}

}  // namespace
}  // namespace mixora::testing
