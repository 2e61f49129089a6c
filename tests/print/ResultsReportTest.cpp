#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "HostileFiles.h"
#include "PrintFixture.h"
#include "WithoutRootRights.h"

namespace mixora::testing {
namespace {

using Kind = MemoryPrinter::Kind;

const char* const kEmptyHeader =
    "Right:  0  Wrong:  0 Skip:  0    Mixora Responses     0% F   12-21-1998  Page 1";

class ResultsTest : public PrintTest {
 protected:
  ResultsTest() { ResetJournal(s); }

  // n result lines "   qN aN" with CR LF.
  static std::string Lines(int n) {
    std::string bytes;
    for (int i = 1; i <= n; ++i) bytes += "   q" + std::to_string(i) + " a" + std::to_string(i) + "\r\n";
    return bytes;
  }
  static std::string Line(int i) { return "   q" + std::to_string(i) + " a" + std::to_string(i); }
  static std::string Header(int page) {
    return std::string(kEmptyHeader).substr(0, std::string(kEmptyHeader).size() - 1) + std::to_string(page);
  }

  // The texts of the TextOuts that are not page headers, in order.
  std::vector<std::string> BodyTexts() const {
    std::vector<std::string> out;
    for (const MemoryPrinter::Call& c : TextOuts()) {
      if (c.text.rfind("Right:", 0) != 0) out.push_back(c.text);
    }
    return out;
  }
};

TEST_F(ResultsTest, LinesFillTwoColumnsOf35ThenANewPageWithItsOwnHeader) {
  dir.Write(kJournalFileName, Lines(71));
  Results();

  std::vector<std::string> expected = {"printdialog 0x140 ok", "startdoc \"Mixora1\"", TextOut(0, 100, Header(1))};
  // The line pitch is six fifths of H = 50.
  for (int i = 1; i <= 35; ++i) expected.push_back(TextOut(0, 200 + 60 * (i - 1), Line(i)));
  for (int i = 36; i <= 70; ++i) expected.push_back(TextOut(1250, 200 + 60 * (i - 36), Line(i)));
  expected.insert(expected.end(), {"newframe", TextOut(0, 100, Header(2)), TextOut(0, 200, Line(71)),
                                   "newframe", "enddoc"});
  EXPECT_EQ(log, expected);

  EXPECT_EQ(log[3 + 34], TextOut(0, 2240, Line(35)));   // row 35
  EXPECT_EQ(log[3 + 35], TextOut(1250, 200, Line(36)));  // top of the second column, at 50 W
  ASSERT_FALSE(printer.calls().empty());
  EXPECT_EQ(printer.calls().back().kind, Kind::DeleteDC);
  EXPECT_EQ(Count(Kind::TextMetrics), 1);
}

TEST_F(ResultsTest, SeventyLinesMakeOnePageAndNoEmptyOne) {
  dir.Write(kJournalFileName, Lines(70));
  Results();
  EXPECT_EQ(Count(Kind::NewFrame), 1);
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log[log.size() - 3], TextOut(1250, 2240, Line(70)));
  EXPECT_EQ(log[log.size() - 2], "newframe");
  EXPECT_EQ(log.back(), "enddoc");
}

TEST_F(ResultsTest, NoAnswersGiveOnePageWithTheHeaderAlone) {
  Results();
  const std::vector<std::string> expected = {"printdialog 0x140 ok", "startdoc \"Mixora1\"",
                                             TextOut(0, 100, kEmptyHeader), "newframe", "enddoc"};
  EXPECT_EQ(log, expected);
}

struct GradeCase {
  int16_t right, wrong, skip;
  const char* figures;  // the header's text from "Right:" to the grade
};

void PrintTo(const GradeCase& c, std::ostream* os) { *os << c.figures; }

class ResultsGradeTest : public ResultsTest, public ::testing::WithParamInterface<GradeCase> {};

TEST_P(ResultsGradeTest, HeaderShowsTalliesPercentageAndGrade) {
  const GradeCase& c = GetParam();
  s.rightCount = c.right;
  s.wrongCount = c.wrong;
  s.skipCount = c.skip;
  Results();
  ASSERT_FALSE(TextOuts().empty());
  EXPECT_EQ(TextOuts()[0].text, std::string(c.figures) + "   12-21-1998  Page 1");
  EXPECT_EQ(s.rightCount, c.right);  // printing changes no tally
  EXPECT_EQ(s.skipCount, c.skip);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ResultsGradeTest,
    ::testing::Values(
        GradeCase{9, 1, 0, "Right:  9  Wrong:  1 Skip:  0    Mixora Responses    90% A"},
        GradeCase{4, 1, 0, "Right:  4  Wrong:  1 Skip:  0    Mixora Responses    80% B"},
        GradeCase{3, 1, 0, "Right:  3  Wrong:  1 Skip:  0    Mixora Responses    75% C"},
        GradeCase{7, 3, 0, "Right:  7  Wrong:  3 Skip:  0    Mixora Responses    70% D"},
        GradeCase{2, 1, 0, "Right:  2  Wrong:  1 Skip:  0    Mixora Responses    67% F"},
        GradeCase{1, 0, 0, "Right:  1  Wrong:  0 Skip:  0    Mixora Responses   100% A"},
        // 10000 / 201 is truncated to 49 before the multiplication.
        GradeCase{200, 1, 0, "Right:200  Wrong:  1 Skip:  0    Mixora Responses    98% A"},
        GradeCase{0, 5, 0, "Right:  0  Wrong:  5 Skip:  0    Mixora Responses     0% F"},
        // Skips count in their figure only.
        GradeCase{9, 1, 40, "Right:  9  Wrong:  1 Skip: 40    Mixora Responses    90% A"},
        GradeCase{0, 0, 3, "Right:  0  Wrong:  0 Skip:  3    Mixora Responses     0% F"},
        // Tallies that wrapped past 32767 and cancel out would divide by zero.
        GradeCase{32767, -32767, 0, "Right:32767  Wrong:-32767 Skip:  0    Mixora Responses     0% F"}));

TEST_F(ResultsTest, BufferedLinesArePrintedAsWrittenAndAgainInTheNextReport) {
  AppendJournal(s, "   olhel hello\r\n");
  AppendJournal(s, "X  60 \xF7 3 = 19\r\n");
  Results();
  EXPECT_STREQ(s.journalBuffer, "");
  EXPECT_EQ(dir.Read(kJournalFileName), "   olhel hello\r\nX  60 \xF7 3 = 19\r\n");
  ASSERT_EQ(log.size(), 7u);
  EXPECT_EQ(log[3], TextOut(0, 200, "   olhel hello"));
  EXPECT_EQ(log[4], "textout 0 260 \"X  60 \\xf7 3 = 19\"");

  log.clear();
  printer.ClearRecord();
  AppendJournal(s, "   tac cat\r\n");
  Results();
  EXPECT_EQ(BodyTexts(), (std::vector<std::string>{"   olhel hello", "X  60 \xF7 3 = 19", "   tac cat"}));
}

TEST_F(ResultsTest, CancelPrintsNothingButStillFlushesTheJournal) {
  AppendJournal(s, "   olhel hello\r\n");
  printer.Cancel();
  Results();
  EXPECT_EQ(log, (std::vector<std::string>{"printdialog 0x140 cancel"}));
  EXPECT_EQ(dir.Read(kJournalFileName), "   olhel hello\r\n");
  EXPECT_STREQ(s.journalBuffer, "");
  EXPECT_EQ(Count(Kind::DeleteDC), 0);
}

TEST_F(ResultsTest, AJournalThatCannotBeOpenedShowsTheBoxAndPrintsTheHeaderPage) {
  // A link into a missing folder: neither the flush nor the report can open it.
  std::remove(kJournalFileName);
  ASSERT_EQ(symlink("no-such-folder/Mixora.prt", kJournalFileName), 0);
  AppendJournal(s, "   olhel hello\r\n");
  Results();
  const std::vector<std::string> expected = {
      "printdialog 0x140 ok", "startdoc \"Mixora1\"",
      TextOut(0, 100, "Right:  0  Wrong:  0 Skip:  0    Mixora Responses     0% F   12-21-1998  Page 1"),
      "messagebox \"Kid's Mixora\" \"There was a problem printing from mixora.prt\"", "newframe", "enddoc"};
  EXPECT_EQ(log, expected);
}

TEST_F(ResultsTest, AJournalThatIsNotAFileShowsTheBoxAndNothingWaits) {
  for (Hostile kind : kHostileKinds) {
    SCOPED_TRACE(HostileName(kind));
    TempCurrentDir here;
    MakeHostile(kind, kJournalFileName);
    ResetJournal(s);
    log.clear();
    HangGuard guard;
    Results();
    const std::vector<std::string> expected = {
        "printdialog 0x140 ok", "startdoc \"Mixora1\"", TextOut(0, 100, kEmptyHeader),
        "messagebox \"Kid's Mixora\" \"There was a problem printing from mixora.prt\"", "newframe", "enddoc"};
    EXPECT_EQ(log, expected);
  }
}

// A journal left by an earlier run that this run cannot empty (read-only,
// or another user's) is not this run's: the report shows the box and the
// header alone, not the old lines under this run's tallies.
TEST_F(ResultsTest, AJournalThatCouldNotBeEmptiedAtStartIsNotPrinted) {
  const std::string old = "   olhel hello\r\n";
  dir.Write(kJournalFileName, old);
  ASSERT_EQ(chmod(kJournalFileName, 0444), 0);
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  {
    WithoutRootRights user;
    ASSERT_TRUE(user.ok());
    ResetJournal(s);
    EXPECT_FALSE(s.journalOurs);
    SetQuestion("olhel", "hello");
    for (const char* typed : {"a", "b", "c"}) {
      views.SetText(Control::Answer, typed);
      CheckAnswer(game);
    }
    ASSERT_EQ(s.wrongCount, 3);
    Results();
  }
  const std::vector<std::string> expected = {
      "printdialog 0x140 ok", "startdoc \"Mixora1\"",
      TextOut(0, 100, "Right:  0  Wrong:  3 Skip:  0    Mixora Responses     0% F   12-21-1998  Page 1"),
      "messagebox \"Kid's Mixora\" \"There was a problem printing from mixora.prt\"", "newframe", "enddoc"};
  EXPECT_EQ(log, expected);
  EXPECT_EQ(dir.Read(kJournalFileName), old);

  // Once the journal can be emptied again, the next start prints as usual.
  ASSERT_EQ(chmod(kJournalFileName, 0644), 0);
  ResetJournal(s);
  EXPECT_TRUE(s.journalOurs);
  AppendJournal(s, "X  olhel a\r\n");
  log.clear();
  printer.ClearRecord();
  Results();
  EXPECT_EQ(BodyTexts(), (std::vector<std::string>{"X  olhel a"}));
}

TEST_F(ResultsTest, LinesThatCouldNotBeWrittenShowTheBoxBeforeThePageOfThoseThatWere) {
  const std::string before = Lines(2);
  dir.Write(kJournalFileName, before);
  AppendJournal(s, "   olhel hello\r\n");
  {
    FileSizeLimit full(before.size() + 4);  // the disk is full
    ASSERT_TRUE(full.ok());
    Results();
  }
  const std::vector<std::string> expected = {
      "printdialog 0x140 ok", "startdoc \"Mixora1\"", TextOut(0, 100, kEmptyHeader),
      "messagebox \"Kid's Mixora\" \"There was a problem printing from mixora.prt\"", TextOut(0, 200, Line(1)),
      TextOut(0, 260, Line(2)), "newframe", "enddoc"};
  EXPECT_EQ(log, expected);
  EXPECT_EQ(dir.Read(kJournalFileName), before);  // no half line
  EXPECT_STREQ(s.journalBuffer, "   olhel hello\r\n");

  // With room again the next report has every line and no box.
  log.clear();
  printer.ClearRecord();
  Results();
  EXPECT_EQ(BodyTexts(), (std::vector<std::string>{Line(1), Line(2), "   olhel hello"}));
  EXPECT_EQ(std::count(log.begin(), log.end(), expected[3]), 0);
}

TEST_F(ResultsTest, LinesDroppedForRoomShowTheBoxInEveryLaterReport) {
  std::remove(kJournalFileName);
  ASSERT_EQ(mkdir(kJournalFileName, 0755), 0);  // nothing can be written
  for (int i = 0; i < 20; ++i) AppendJournal(s, "   question answer\r\n");
  ASSERT_TRUE(s.journalLinesLost);
  rmdir(kJournalFileName);
  for (int report = 0; report < 2; ++report) {
    log.clear();
    Results();
    EXPECT_EQ(log[3], "messagebox \"Kid's Mixora\" \"There was a problem printing from mixora.prt\"");
  }
  EXPECT_STREQ(s.journalBuffer, "");  // what was kept is in the file
}

// Writes a file in the current directory.
void WriteHere(const char* name, const std::string& bytes) { std::ofstream(name, std::ios::binary) << bytes; }

// Lines written to the journal that are no longer in it when the report is
// printed: the box, then what the file holds.
TEST_F(ResultsTest, LinesGoneFromTheJournalShowTheBoxAndWhatIsLeft) {
  const struct {
    const char* what;
    void (*change)();
    std::vector<std::string> left;
  } cases[] = {
      {"deleted", [] { std::remove(kJournalFileName); }, {"   q3 a3"}},
      {"cut to nothing", [] { ASSERT_EQ(truncate(kJournalFileName, 0), 0); }, {"   q3 a3"}},
      {"cut after its first line", [] { ASSERT_EQ(truncate(kJournalFileName, 10), 0); }, {Line(1), "   q3 a3"}},
      {"replaced by another file, which is kept",
       [] {
         WriteHere("other", "   zz zz\r\n");
         ASSERT_EQ(std::rename("other", kJournalFileName), 0);
       },
       {"   zz zz", "   q3 a3"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempCurrentDir here;
    ResetJournal(s);
    AppendJournal(s, (Line(1) + "\r\n").c_str());
    AppendJournal(s, (Line(2) + "\r\n").c_str());
    ASSERT_TRUE(FlushJournal(s));  // a batch written, as play goes on
    c.change();
    AppendJournal(s, "   q3 a3\r\n");
    log.clear();
    printer.ClearRecord();
    Results();
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(log[3], "messagebox \"Kid's Mixora\" \"There was a problem printing from mixora.prt\"");
    EXPECT_EQ(BodyTexts(), c.left);
  }
}

// A journal this run made afresh, or emptied itself after start-up, holds
// this run's lines alone: they are printed, with no box.
TEST_F(ResultsTest, AJournalMadeOrEmptiedByThisRunAfterStartIsPrinted) {
  const struct {
    const char* what;
    void (*atStart)();
    void (*later)();
  } cases[] = {
      {"a link that led nowhere, then removed",
       [] { ASSERT_EQ(symlink("no-such-file", kJournalFileName), 0); },
       [] { ASSERT_EQ(unlink(kJournalFileName), 0); }},
      {"a directory, then a file of an earlier run",
       [] { ASSERT_EQ(mkdir(kJournalFileName, 0755), 0); },
       [] {
         ASSERT_EQ(rmdir(kJournalFileName), 0);
         WriteHere(kJournalFileName, "   old line\r\n");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempCurrentDir here;
    c.atStart();
    ResetJournal(s);
    AppendJournal(s, "   olhel hello\r\n");
    c.later();
    log.clear();
    printer.ClearRecord();
    Results();
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& e) { return e.rfind("messagebox", 0) == 0; }),
              0);
    EXPECT_EQ(BodyTexts(), (std::vector<std::string>{"   olhel hello"}));
    EXPECT_EQ(here.Read(kJournalFileName), "   olhel hello\r\n");
  }
}

TEST_F(ResultsTest, PositionsUseSixteenBitArithmetic) {
  // With H = 200 the product (35 - 1) * 200 * 6 = 40800 wraps to -24736.
  printer.Accept(25, 200);
  dir.Write(kJournalFileName, Lines(35));
  Results();
  const std::vector<MemoryPrinter::Call> texts = TextOuts();
  ASSERT_EQ(texts.size(), 36u);
  EXPECT_EQ(texts[0].y, -200);   // the header at 200 - 2 H
  EXPECT_EQ(texts[28].y, 6680);  // row 28: 27 * 200 * 6 = 32400 still fits
  EXPECT_EQ(texts[29].y, -6187); // row 29: 33600 wraps to -31936, / 5 = -6387
  EXPECT_EQ(texts[35].y, -4747); // row 35: -24736 / 5 = -4947
}

// Journals changed outside the program. Each read takes at most 57 bytes and
// loses its last two; a lone line end prints as an empty row.
struct EditedCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> printed;
};

void PrintTo(const EditedCase& c, std::ostream* os) { *os << c.name; }

std::string Digits(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += static_cast<char>('0' + i % 10);
  return s;
}

class EditedJournalTest : public ResultsTest, public ::testing::WithParamInterface<EditedCase> {};

TEST_P(EditedJournalTest, PrintsWithoutOverrun) {
  dir.Write(kJournalFileName, GetParam().bytes);
  Results();
  EXPECT_EQ(BodyTexts(), GetParam().printed);
  const std::vector<MemoryPrinter::Call> texts = TextOuts();
  for (size_t i = 1; i < texts.size(); ++i) EXPECT_EQ(texts[i].y, 200 + 60 * static_cast<int>(i - 1));
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[log.size() - 2], "newframe");
  EXPECT_EQ(log.back(), "enddoc");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EditedJournalTest,
    ::testing::Values(
        // 100 characters: a read of 57 prints 55, the rest with its CR LF prints 43.
        EditedCase{"LongLine", Digits(100) + "\r\n", {Digits(100).substr(0, 55), Digits(100).substr(57)}},
        // The CR is the 57th byte: the LF arrives alone.
        EditedCase{"CrAtTheReadLimit", Digits(56) + "\r\n   a b\r\n", {Digits(55), "", "   a b"}},
        EditedCase{"CrLfAfterTheReadLimit", Digits(57) + "\r\n", {Digits(55), ""}},
        EditedCase{"LoneLineEnds", "   a b\r\n\n\r\n   c d\r\n", {"   a b", "", "", "   c d"}},
        EditedCase{"LastCharacterWithoutLineEnd", "   a b\r\nx", {"   a b", "x"}},
        EditedCase{"LastCrWithoutLf", "   a b\r\n\r", {"   a b", ""}},
        EditedCase{"LongerLastLineWithoutLineEnd", "   a b\r\nxyz", {"   a b", "x"}},
        // A line ended by LF alone loses its last character with the LF.
        EditedCase{"LfLineEnds", "abc\ndef\n", {"ab", "de"}},
        // A text ends at its first NUL.
        EditedCase{"Nuls", std::string("ab\0cd\r\n\0\0\r\n\0", 12), {"ab", "", ""}},
        EditedCase{"HighBytes", "\xF7\xFF\x80\x01\r\n", {"\xF7\xFF\x80\x01"}}),
    [](const ::testing::TestParamInfo<EditedCase>& info) { return std::string(info.param.name); });

TEST_F(ResultsTest, AHugeJournalWithoutLineEndsPrintsPageAfterPage) {
  // 2100 reads of 57 bytes: 30 full pages.
  dir.Write(kJournalFileName, std::string(57 * 2100, 'y'));
  Results();
  const std::vector<std::string> body = BodyTexts();
  ASSERT_EQ(body.size(), 2100u);
  for (const std::string& text : body) ASSERT_EQ(text, std::string(55, 'y'));
  EXPECT_EQ(Count(Kind::NewFrame), 30);
  EXPECT_EQ(TextOuts().back().text, std::string(55, 'y'));
  EXPECT_EQ(log[log.size() - 3], TextOut(1250, 2240, std::string(55, 'y')));
}

TEST_F(ResultsTest, ABinaryJournalPrintsEveryPageUnderItsHeader) {
  std::string bytes;
  uint32_t x = 12345;
  for (int i = 0; i < 3000000; ++i) {
    x = x * 1103515245u + 12345u;
    bytes += static_cast<char>(x >> 24);
  }
  dir.Write(kJournalFileName, bytes);
  Results();

  int page = 0;
  int rows = 0;
  for (const MemoryPrinter::Call& c : printer.calls()) {
    if (c.kind == Kind::NewFrame) {
      ASSERT_GT(rows, 0);
      rows = 0;
    } else if (c.kind == Kind::TextOut) {
      if (rows == 0) {
        ++page;
        ASSERT_EQ(c.text.substr(0, 6), "Right:");
        ASSERT_EQ(c.text.substr(c.text.size() - 5 - std::to_string(page).size()), "Page " + std::to_string(page));
      } else {
        ASSERT_LE(c.text.size(), 55u);
        ASSERT_EQ(c.text.find('\0'), std::string::npos);
      }
      ++rows;
      ASSERT_LE(rows, 71);
    }
  }
  EXPECT_EQ(Count(Kind::NewFrame), page);
  EXPECT_GT(page, 100);
}

}  // namespace
}  // namespace mixora::testing
