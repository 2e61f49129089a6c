/*
 * Runs the SQLite answer store against real files and checks both what it returns and what it
 * leaves on disk. Most tests open a recording store on a path in a temporary folder, append
 * answers, and then look again through a separate reading store, plain SQL or the raw bytes. The
 * harder cases first put something else at that path, or take away rights, disk space or the
 * writing process. Child processes send numbers to the parent as they go, and the parent must take
 * them in the order they were sent. Closing the recording store comes before raw bytes are
 * compared, since recent writes may still sit in the write-ahead log.
 */
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "Answers.h"
#include "HostileFiles.h"
#include "SqliteFixture.h"
#include "WithoutRootRights.h"
#include "history/Csv.h"
#include "history/testing/MemoryHistoryStore.h"
#include "platform/history/SqliteHistory.h"

namespace mixora::history {
namespace {

using namespace testing;
using mixora::testing::TempCurrentDir;

// googletest builds a new fixture object for each test, so tests share no files and may reuse
// names such as history.sqlite.
class SqliteHistoryTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return dir.path() + "/" + name; }
  // Opens a new reading store on each call, so the result comes from the file and not from
  // anything a recording store still holds. A failed open is reported here and gives an empty
  // list, so a size check in the caller fails too instead of crashing.
  std::vector<AnswerRecord> ReadBack(const std::string& path, const HistoryQuery& q = {}) {
    std::vector<AnswerRecord> out;
    std::string why;
    auto store = SqliteHistory::OpenForReading(path, &why);
    EXPECT_TRUE(store) << why;
    if (store) {
      EXPECT_TRUE(store->Scan(q, [&](const AnswerRecord& r) { out.push_back(r); }));
    }
    return out;
  }
  // Uses lstat, so a link reports its own mode and not its target's. A missing file gives 0, which
  // matches none of the modes expected here.
  static mode_t Mode(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
  }

  // ReadBack and the tests build their paths on this folder, so it has to outlive any store opened
  // in it.
  TempCurrentDir dir;
};

// The three answers go in out of time order (30, 31, then 29 December), so their numbers 1, 2, 3
// differ from the order in which they are read back.
TEST_F(SqliteHistoryTest, RecordsEveryFieldPrivatelyAndReadsThemBack) {
  const std::string path = Path("data/mixora/history.sqlite");
  std::vector<AnswerRecord> answers;
  AnswerRecord word = Word(Noon(2026, 12, 30), "\xC3\xA9t\xC3\xA9", Outcome::Wrong, "t\xC3\xA9\xC3\xA9", 3, 4321);
  // A negative offset, -18000 seconds, shows that the sign survives storage.
  word.utcOffset = -5 * 3600;
  answers.push_back(word);
  AnswerRecord sum = SumAnswer(Noon(2026, 12, 31), "56 \xC3\xB7 8 =", "7", Outcome::Skipped, "", 2, 999);
  sum.operation = kOpDivide;
  answers.push_back(sum);
  // Holds the awkward values together: both kinds of quote and a comma in the text, nothing typed,
  // no level and a time of zero.
  AnswerRecord plain = Word(Noon(2026, 12, 29), "it's, \"so\"", Outcome::Right, "", kNoLevel, 0);
  answers.push_back(plain);
  {
    // The modes are checked while the store is open because SQLite removes the -wal file when the
    // last connection closes cleanly.
    auto store = SqliteHistory::OpenForRecording(path);
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->Append(answers));
    EXPECT_EQ(Mode(Path("data/mixora")), 0700u);
    EXPECT_EQ(Mode(path), 0600u);
    EXPECT_EQ(Mode(path + "-wal"), 0600u) << "the write-ahead log is as private as the history";
    EXPECT_EQ(Sql(path, "PRAGMA journal_mode; PRAGMA user_version"), "wal\n" + std::to_string(LatestLayout()) + "\n");
  }
  std::vector<AnswerRecord> back = ReadBack(path);
  ASSERT_EQ(back.size(), 3u);
  // Oldest first; each with its number from the store.
  EXPECT_EQ(back[0].answer, plain.answer);
  // The answer of 29 December was appended third, so it is read first but carries number 3.
  EXPECT_EQ(back[0].id, 3);
  // The numbers were given out by the store and the records built above do not carry them, so they
  // are cleared before whole records are compared.
  for (AnswerRecord& r : back) r.id = 0;
  EXPECT_EQ(back[0], plain);
  EXPECT_EQ(back[1], word);
  EXPECT_EQ(back[2], sum);

  // Each condition drops one answer: the start time drops 29 December and the kind drops the sum.
  // The answer left lies exactly on the start time, so that bound is inclusive.
  HistoryQuery q;
  q.from = Noon(2026, 12, 30);
  q.kind = Kind::Word;
  back = ReadBack(path, q);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].answer, word.answer);
  // Any tool reads it as plain rows.
  EXPECT_EQ(Sql(path, "SELECT kind, level, operation, puzzle, outcome, millis FROM answers WHERE id = 2"),
            "sum|2|\xC3\xB7|56 \xC3\xB7 8 =|skipped|999\n");
}

// Two stores are given the same answers and the same query, and the summaries must agree field by
// field. A filter or sort order written in SQL that strays from the one in memory shows up here.
TEST_F(SqliteHistoryTest, TheRulesReadTheSameFromAFileAsFromMemory) {
  MemoryHistoryStore memory;
  std::vector<AnswerRecord> answers;
  const char* words[] = {"cat", "dog", "tiger", "plum"};
  // The steps of 20000 seconds spread the answers over about 92 days, which gives the query a
  // range to cut and several weeks to group.
  for (int i = 0; i < 400; ++i) {
    // The test for 5 comes first: 7 gives Skipped, 10 gives Wrong, and 35, divisible by both,
    // gives Wrong.
    const Outcome o = i % 5 == 0 ? Outcome::Wrong : i % 7 == 0 ? Outcome::Skipped : Outcome::Right;
    answers.push_back(Word(Noon(2026, 10, 1) + i * 20000, words[i % 4], o, "x" + std::to_string(i % 3), i % 4, i * 10));
    // One second after the word, so no two answers share a time and the order is definite. For i =
    // 8 the puzzle is "2 * 7 =" with the answer 14.
    answers.push_back(SumAnswer(Noon(2026, 10, 1) + i * 20000 + 1, std::to_string(i % 6) + " * 7 =",
                                std::to_string(i % 6 * 7), o, std::to_string(i), i % 3, 1000 + i));
  }
  ASSERT_TRUE(memory.Append(answers));
  {
    auto store = SqliteHistory::OpenForRecording(Path("h.sqlite"));
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->Append(answers));
  }
  std::string why;
  auto file = SqliteHistory::OpenForReading(Path("h.sqlite"), &why);
  ASSERT_TRUE(file) << why;
  const HistoryQuery q = QueryFor(Span::EightWeeks, std::nullopt, Noon(2026, 12, 1), 0);
  const ProgressSummary a = Summarise(memory, q), b = Summarise(*file, q);
  // Without this, two empty summaries would agree and the comparisons below would prove nothing.
  ASSERT_GT(a.answers(), 100);
  EXPECT_EQ(a.answers(), b.answers());
  // Must stop the test on a mismatch, since the loop indexes both lists by the length of the
  // first.
  ASSERT_EQ(a.Weeks().size(), b.Weeks().size());
  for (size_t i = 0; i < a.Weeks().size(); ++i) {
    EXPECT_EQ(a.Weeks()[i].right, b.Weeks()[i].right);
    EXPECT_EQ(a.Weeks()[i].skipped, b.Weeks()[i].skipped);
    EXPECT_EQ(a.Weeks()[i].millis, b.Weeks()[i].millis);
  }
  for (Kind kind : {Kind::Word, Kind::Sum}) {
    // Compared position by position, so puzzles missed equally often must come in the same order
    // from both stores.
    const std::vector<Missed> ma = a.MostMissed(kind), mb = b.MostMissed(kind);
    ASSERT_EQ(ma.size(), mb.size());
    for (size_t i = 0; i < ma.size(); ++i) {
      EXPECT_EQ(ma[i].puzzle, mb[i].puzzle);
      EXPECT_EQ(ma[i].misses, mb[i].misses);
      EXPECT_EQ(ma[i].lastWrong, mb[i].lastWrong);
    }
  }
}

// Files as each earlier layout of the game left them.
TEST_F(SqliteHistoryTest, EveryOlderLayoutIsUpgradedInPlace) {
  // Each entry has the statements that build an old file and the number of answers it should still
  // give. A layout, once used, stays here unchanged, as players' files do.
  const struct {
    const char* name;
    int rows;
    const char* sql;
  } layouts[] = {
      {"layout 0: the file made, killed before its layout", 0, ""},
      {"layout 1", 2,
       "PRAGMA journal_mode = WAL;"
       "CREATE TABLE answers (id INTEGER PRIMARY KEY, when_utc INTEGER NOT NULL, utc_offset INTEGER NOT NULL,"
       " kind TEXT NOT NULL, level INTEGER, operation TEXT NOT NULL, puzzle TEXT NOT NULL, answer TEXT NOT NULL,"
       " typed TEXT NOT NULL, outcome TEXT NOT NULL, millis INTEGER NOT NULL);"
       "INSERT INTO answers VALUES (1, 1767000000, 3600, 'word', 0, '', 'tac', 'cat', 'cta', 'wrong', 2500);"
       "INSERT INTO answers VALUES (2, 1767000100, 3600, 'sum', NULL, '*', '7 * 8 =', '56', '56', 'right', 900);"
       "PRAGMA user_version = 1;"},
  };
  // Stops the test as soon as the layout number moves, so that a new layout cannot be added
  // without an entry for the one before it.
  ASSERT_EQ(LatestLayout(), 2) << "a new layout wants its own file here";
  for (const auto& layout : layouts) {
    SCOPED_TRACE(layout.name);
    const std::string path = Path("old.sqlite");
    // Each round uses the same name, and the CREATE TABLE would fail on a file left by the round
    // before.
    unlink(path.c_str());
    // SQLite accepts a file of zero bytes as a database with no tables, so this case is written
    // directly and not through MakeDatabase.
    if (layout.sql[0] == '\0') {
      dir.Write("old.sqlite", "");
    } else {
      MakeDatabase(path, layout.sql);
    }
    // Must come before the recording store is opened, because that upgrades the file and the old
    // layout could no longer be read as such.
    EXPECT_EQ(ReadBack(path).size(), static_cast<size_t>(layout.rows)) << "read as it is, not upgraded";
    {
      auto store = SqliteHistory::OpenForRecording(path);
      ASSERT_TRUE(store);
      // Shows that the upgraded table takes new rows, and adds the one extra answer counted below:
      // for layout 1, 2 + 1 = 3.
      EXPECT_TRUE(store->Append({Numbered(5)}));
    }
    EXPECT_EQ(Sql(path, "PRAGMA user_version"), std::to_string(LatestLayout()) + "\n");
    // The layout 1 table has no index, and an INTEGER PRIMARY KEY creates none, so this one can
    // only come from the upgrade.
    EXPECT_EQ(Sql(path, "SELECT name FROM sqlite_master WHERE type = 'index'"), "answers_by_time\n");
    EXPECT_EQ(Sql(path, "PRAGMA integrity_check"), "ok\n");
    const std::vector<AnswerRecord> back = ReadBack(path);
    ASSERT_EQ(back.size(), static_cast<size_t>(layout.rows + 1));
    if (layout.rows > 0) {
      // Old values must keep their meaning: a NULL level reads as kNoLevel, and the stored '*'
      // reads as the multiply operation.
      EXPECT_EQ(back[0].typed, "cta");
      EXPECT_EQ(back[0].millis, 2500);
      EXPECT_EQ(back[1].level, kNoLevel);
      EXPECT_EQ(back[1].operation, kOpMultiply);
    }
  }
}

// For each kind of entry at the history's path, recording, reading and forgetting must all refuse,
// and the entry must be the same one afterwards.
TEST_F(SqliteHistoryTest, WhatIsNotAHistoryOfOursIsLeftAsItIsAndSaidOnce) {
  const std::string path = Path("history.sqlite");
  const struct {
    const char* name;
    std::function<void()> make;
  } cases[] = {
      {"a link to a history", [&] {
         { auto store = SqliteHistory::OpenForRecording(Path("real.sqlite")); }
         // The target is relative, so it is looked up in the link's own folder, where real.sqlite
         // was just made.
         ASSERT_EQ(symlink("real.sqlite", path.c_str()), 0);
       }},
      {"a link that leads nowhere", [&] { ASSERT_EQ(symlink("missing.sqlite", path.c_str()), 0); }},
      {"a link to a device", [&] { ASSERT_EQ(symlink("/dev/zero", path.c_str()), 0); }},
      {"a FIFO", [&] { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
      {"a folder", [&] { ASSERT_EQ(mkdir(path.c_str(), 0700), 0); }},
      {"a newer layout", [&] {
         // 3 is one above LatestLayout(), which the upgrade test pins to 2. When that number
         // rises, this one has to rise with it or the case no longer means a newer layout.
         MakeDatabase(path, "CREATE TABLE answers (x); CREATE TABLE more (y); PRAGMA user_version = 3;");
       }},
      {"another program's database", [&] { MakeDatabase(path, "CREATE TABLE notes (text);"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // remove_all does not follow links, so it clears a link, a FIFO or a folder alike and leaves a
    // link's target alone. The target real.sqlite therefore needs its own removal.
    std::filesystem::remove_all(path);
    std::filesystem::remove(Path("real.sqlite"));
    c.make();
    // lstat describes the entry itself, so a link is compared as a link later on.
    struct stat was {};
    lstat(path.c_str(), &was);
    // Only a regular file is opened for SQL; doing so with the FIFO or the link to /dev/zero could
    // block or read without end.
    const std::string before = S_ISREG(was.st_mode) ? Sql(path, "SELECT * FROM sqlite_master; PRAGMA user_version") : "";
    // Opening a FIFO can wait for a partner that never comes, and /dev/zero has no end, so a store
    // that opened either could hang the whole run.
    mixora::testing::HangGuard guard(20);
    CaughtStderr err(Path("stderr"));
    EXPECT_FALSE(SqliteHistory::OpenForRecording(path));
    std::string why;
    EXPECT_FALSE(SqliteHistory::OpenForReading(path, &why));
    EXPECT_FALSE(why.empty());
    EXPECT_FALSE(ForgetHistory(path, &why));
    const std::string said = err.Text();
    // Three calls were refused but one line is expected: the recording store writes to stderr,
    // while reading and forgetting hand their reason back through why.
    EXPECT_EQ(CountLines(said), 1) << said;
    EXPECT_NE(said.find("history.sqlite"), std::string::npos) << said;
    struct stat now {};
    ASSERT_EQ(lstat(path.c_str(), &now), 0);
    // The same inode and mode mean the entry was neither deleted and made again nor had its rights
    // changed.
    EXPECT_EQ(now.st_ino, was.st_ino);
    EXPECT_EQ(now.st_mode, was.st_mode);
    if (S_ISREG(now.st_mode)) {
      EXPECT_EQ(Sql(path, "SELECT * FROM sqlite_master; PRAGMA user_version"), before);
    }
    // Opening the dangling link with permission to create would have made its target.
    EXPECT_FALSE(std::filesystem::exists(Path("missing.sqlite")));
    // Setting aside is for damaged histories; another program's database or a newer layout must
    // not be renamed.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos);
    }
  }
}

// Each round plants an unreadable file with a log beside it, opens it for recording, and expects
// both under a dated name with a working history in their place.
TEST_F(SqliteHistoryTest, ADamagedHistoryIsMovedAsideWithTheDateAndANewOneStarted) {
  const std::string path = Path("history.sqlite");
  char today[16];
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // The expected name uses the local date, not the UTC one, and the two differ for part of the day
  // in most time zones.
  localtime_r(&now, &local);
  std::strftime(today, sizeof today, "%Y-%m-%d", &local);
  std::string garbage(8192, 'x');
  // These 15 characters and the zero byte added below make up the 16 bytes that begin an SQLite
  // file. That case therefore looks like a database at first and fails only on what follows.
  const std::string header = "SQLite format 3";
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"a text file", "not a database\n"},
      {"a header and garbage", header + '\0' + garbage},
  };
  // Takes the plain dated name, so the damaged files must go to numbered ones: the first case to
  // -2, the second to -3. This file must never be overwritten.
  dir.Write("history.sqlite.damaged-" + std::string(today), "an earlier one, kept");
  int n = 2;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dir.Write("history.sqlite", c.bytes);
    // The log has to move along with its database. Left behind, it would lie next to the new
    // history under the name SQLite looks for.
    dir.Write("history.sqlite-wal", "its log");
    CaughtStderr err(Path("stderr"));
    auto store = SqliteHistory::OpenForRecording(path);
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->Append({Numbered(1)}));
    const std::string said = err.Text();
    const std::string aside = "history.sqlite.damaged-" + std::string(today) + "-" + std::to_string(n++);
    EXPECT_EQ(CountLines(said), 1) << said;
    EXPECT_NE(said.find(aside), std::string::npos) << said;
    EXPECT_EQ(dir.Read(aside), c.bytes);
    EXPECT_EQ(dir.Read(aside + "-wal"), "its log");
    EXPECT_EQ(dir.Read("history.sqlite.damaged-" + std::string(today)), "an earlier one, kept");
    // Closed before the next round writes over the file, which an open connection would still be
    // using.
    store.reset();
    EXPECT_EQ(ReadBack(path).size(), 1u);
  }
}

// Damage deep in a file shows only when an answer is written there.
TEST_F(SqliteHistoryTest, DamageFoundWhileWritingSetsTheHistoryAsideOnceAndKeepsTheAnswer) {
  const std::string path = Path("history.sqlite");
  {
    auto store = SqliteHistory::OpenForRecording(path);
    ASSERT_TRUE(store);
    std::vector<AnswerRecord> many;
    // Enough rows to fill more than the three pages that the damage below needs.
    for (int i = 0; i < 3000; ++i) many.push_back(Numbered(i));
    ASSERT_TRUE(store->Append(many));
  }
  // The store was closed by the end of the block above, so the log has been merged and this file
  // alone holds the answers.
  std::string bytes = ReadAll(path);
  ASSERT_GT(bytes.size(), 3u * 4096);
  // Bytes 4096 to 12287 are overwritten. The first page, with the file header and the table
  // definitions, stays whole, so opening still succeeds.
  bytes.replace(4096, 2 * 4096, std::string(2 * 4096, '\xA5'));  // the table's and the index's first pages
  dir.Write("history.sqlite", bytes);
  CaughtStderr err(Path("stderr"));
  auto store = SqliteHistory::OpenForRecording(path);
  ASSERT_TRUE(store);
  // Proves the setup: had opening already noticed the damage, the file at this path would be a new
  // one and the writing case would go untested.
  ASSERT_EQ(ReadAll(path), bytes) << "the damage was to be found only when writing";
  // This append meets the damage, sets the file aside and still stores its answer in a new one.
  // The next append goes straight there, so one message and two answers are expected.
  EXPECT_TRUE(store->Append({Numbered(7)}));
  EXPECT_TRUE(store->Append({Numbered(8)}));
  store.reset();
  const std::string said = err.Text();
  EXPECT_EQ(CountLines(said), 1) << said;
  EXPECT_NE(said.find("damaged"), std::string::npos) << said;
  // The content check sits inside the loop, which would pass silently if no file matched the name.
  bool found = false;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    // The log and shared-memory files may be moved too; only the database itself is compared with
    // the damaged bytes.
    if (name.find("history.sqlite.damaged-") == 0 && name.find("-wal") == std::string::npos &&
        name.find("-shm") == std::string::npos) {
      found = true;
      EXPECT_EQ(ReadAll(entry.path().string()), bytes);
    }
  }
  EXPECT_TRUE(found);
  const std::vector<AnswerRecord> back = ReadBack(path);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].answer, "7");
}

// On Unix an unlinked file stays usable through descriptors already open, so appends could go on
// succeeding into a file that vanishes when the game ends. The store has to notice that its path
// is gone.
TEST_F(SqliteHistoryTest, AHistoryRemovedWhileTheGamePlaysIsStartedAnewNotWrittenIntoTheVoid) {
  const std::string path = Path("history.sqlite");
  auto store = SqliteHistory::OpenForRecording(path);
  ASSERT_TRUE(store);
  ASSERT_TRUE(store->Append({Numbered(1)}));
  for (const char* suffix : {"", "-wal", "-shm"}) unlink((path + suffix).c_str());
  CaughtStderr err(Path("stderr"));
  EXPECT_TRUE(store->Append({Numbered(2)}));
  EXPECT_TRUE(store->Append({Numbered(3)}));
  // A removed history is the user's choice and not an error, so nothing is said.
  EXPECT_EQ(err.Text(), "");
  std::vector<AnswerRecord> back = ReadBack(path);
  // Answer 1 went with the removed file; 2 and 3 are in the new one.
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].answer, "2");
  EXPECT_EQ(Mode(path), 0600u);
}

TEST_F(SqliteHistoryTest, AReadOnlyFileOrFolderIsLeftAsItIs) {
  // The folder and the file belong to the user the test becomes.
  constexpr uid_t kUser = 65534;
  // The test may go on as another user, who needs the search right on this folder to reach the one
  // inside it.
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  const std::string folder = Path("home");
  const std::string path = folder + "/history.sqlite";
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  {
    auto store = SqliteHistory::OpenForRecording(path);
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->Append({Numbered(1), Numbered(2)}));
  }
  const std::string before = ReadAll(path);
  // The first round has a read-only file in a writable folder, the second a writable file in a
  // read-only folder. The second must fail as well, since SQLite needs to create its log files
  // beside the database.
  for (const bool readOnlyFolder : {false, true}) {
    SCOPED_TRACE(readOnlyFolder ? "read-only folder" : "read-only file");
    // As the game leaves it: its log files are gone with its end.
    unlink((path + "-wal").c_str());
    unlink((path + "-shm").c_str());
    // Only root can give files away. Without root the test already runs as the owner, and the
    // modes alone do the work.
    if (geteuid() == 0) {
      // In the second round the folder stays root's, so the other user can neither write in it nor
      // change its mode.
      ASSERT_EQ(chown(folder.c_str(), readOnlyFolder ? 0 : kUser, 0), 0);
      ASSERT_EQ(chown(path.c_str(), kUser, 0), 0);
    }
    ASSERT_EQ(chmod(folder.c_str(), readOnlyFolder ? 0555 : 0700), 0);
    ASSERT_EQ(chmod(path.c_str(), readOnlyFolder ? 0600 : 0400), 0);
    CaughtStderr err(Path("stderr"));
    {
      // Root passes over permission bits, so the refusals mean something only without its rights.
      // The block ends before the checks that follow.
      mixora::testing::WithoutRootRights user;
      if (!user.ok()) GTEST_SKIP() << "cannot give up root's rights";
      EXPECT_FALSE(SqliteHistory::OpenForRecording(path));
      std::string why;
      EXPECT_FALSE(ForgetHistory(path, &why));
    }
    const std::string said = err.Text();
    EXPECT_EQ(CountLines(said), 1) << said;
    // Compares whole files, so even a changed header or layout number would be noticed.
    EXPECT_EQ(ReadAll(path), before);
    EXPECT_EQ(Mode(path), readOnlyFolder ? 0600u : 0400u);
  }
  chmod(folder.c_str(), 0700);  // for the folder's removal
}

// The disk fills up while the game plays; space comes back later.
TEST_F(SqliteHistoryTest, AFullDiskKeepsWhatItCanAndSaysSoOnce) {
  const std::string disk = Path("disk");
  ASSERT_EQ(mkdir(disk.c_str(), 0700), 0);
  const std::string errFile = Path("stderr");
  // The child sends seven numbers in a fixed order: opened on a full disk, opened with space,
  // failed batches, stored again, answers kept, count matches, file intact. A single -1 in first
  // place means that no disk could be mounted.
  Child child([&](int out) {
    // A small disk of its own, seen by this process only (a user without
    // root's rights mounts it in a user namespace of its own).
    const uid_t uid = getuid();
    // The ids are read before unshare, because inside a new user namespace they show as the
    // overflow id until the maps are written.
    const gid_t gid = getgid();
    // Sends the text in a single write, as the kernel demands for the id maps, and counts a short
    // write as failure.
    const auto put = [](const char* file, const std::string& text) {
      const int f = open(file, O_WRONLY);
      const bool ok = f >= 0 && write(f, text.data(), text.size()) == static_cast<ssize_t>(text.size());
      if (f >= 0) close(f);
      return ok;
    };
    // Root needs only a mount namespace. Another user also needs a user namespace, where "0 1000
    // 1" would map user 1000 to root inside. The kernel lets such a user write gid_map only once
    // setgroups is denied, hence the order.
    const bool ownNamespace =
        unshare(CLONE_NEWNS) == 0 ||
        (unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0 && put("/proc/self/setgroups", "deny") &&
         put("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") &&
         put("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"));
    // In a changed root "/" is no mount point and cannot be made private:
    // root then mounts the disk where others may see it, and takes it away
    // again when done.
    const bool shared = ownNamespace && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0;
    if (!ownNamespace || (shared && geteuid() != 0) ||
        mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=256k") != 0) {
      Send(out, -1);
      return;
    }
    // A private mount disappears with the process, so only a shared one is taken down here, on an
    // early return too. Detaching works even while files on the disk are still open.
    struct Unmount {
      const std::string& at;
      bool shared;
      ~Unmount() {
        if (shared) umount2(at.c_str(), MNT_DETACH);
      }
    } unmount{disk, shared};
    // The messages go to a file outside the small disk, where they can still be written once that
    // disk is full.
    const int fd = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 2);
    // Writes blocks of 4096 bytes until one fails. The file stays there to hold the space until it
    // is unlinked.
    const auto fill = [&](const std::string& name) {
      const int f = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const std::string block(4096, 'f');
      while (write(f, block.data(), block.size()) > 0) {
      }
      close(f);
    };
    // Full before the first answer: nothing is made that could be kept.
    fill(disk + "/filler");
    Send(out, SqliteHistory::OpenForRecording(disk + "/first.sqlite") ? 1 : 0);
    unlink((disk + "/filler").c_str());
    unlink((disk + "/first.sqlite").c_str());
    // Full while playing.
    auto store = SqliteHistory::OpenForRecording(disk + "/history.sqlite");
    Send(out, store ? 1 : 0);
    if (!store) return;
    // Counts only what Append reported as stored; the number of rows must later equal it exactly.
    int64_t kept = 0, failed = 0;
    for (int i = 0; i < 20; ++i) kept += store->Append({Numbered(i)});
    fill(disk + "/filler");
    // A single batch may still fit into pages the database already has, so many are tried. A batch
    // counts as ten or as none, since Append stores it whole or not at all.
    for (int i = 20; i < 2000; ++i) {
      std::vector<AnswerRecord> batch;
      for (int k = 0; k < 10; ++k) batch.push_back(Numbered(i * 10 + k));
      if (store->Append(batch)) {
        kept += 10;
      } else {
        ++failed;
      }
    }
    Send(out, failed);
    unlink((disk + "/filler").c_str());
    // The same open store is used, which shows that an earlier failure does not end recording for
    // good.
    const bool again = store->Append({Numbered(-1)});
    kept += again;
    Send(out, again ? 1 : 0);
    // Closed before counting, so the rows are read from a finished file.
    store.reset();
    Send(out, kept);
    Send(out, Sql(disk + "/history.sqlite", "SELECT count(*) FROM answers") == std::to_string(kept) + "\n");
    Send(out, Sql(disk + "/history.sqlite", "PRAGMA integrity_check") == "ok\n");
  });
  int64_t openedFull = 0, opened = 0, failed = 0, again = 0, kept = 0, counted = 0, intact = 0;
  ASSERT_TRUE(child.Next(&openedFull));
  if (openedFull < 0) GTEST_SKIP() << "cannot mount a small disk here";
  ASSERT_TRUE(child.Next(&opened) && child.Next(&failed) && child.Next(&again) && child.Next(&kept) &&
              child.Next(&counted) && child.Next(&intact));
  EXPECT_EQ(child.Wait(), 0);
  EXPECT_EQ(openedFull, 0);
  EXPECT_EQ(opened, 1);
  EXPECT_GT(failed, 0) << "the disk never filled";
  EXPECT_EQ(again, 1) << "space that comes back is used again";
  // The 20 answers stored before the disk filled and the one after space came back make 21.
  EXPECT_GE(kept, 21);
  EXPECT_EQ(counted, 1) << "every answer said kept is there";
  EXPECT_EQ(intact, 1);
  const std::string said = ReadAll(errFile);
  EXPECT_EQ(CountLines(said), 2) << "once when it could not start, once when it could not go on:\n" << said;
}

// Killed at any moment: what was kept stays, and the file opens clean.
TEST_F(SqliteHistoryTest, KilledWhileWritingLosesAtMostTheAnswerBeingWritten) {
  const std::string path = Path("history.sqlite");
  int64_t total = 0;
  // Each round lets the child report this many answers before it is killed, so the kill falls at
  // different stages of the log's growth. All rounds use the same file and continue its numbering.
  for (const int64_t after : {1, 7, 60, 300}) {
    SCOPED_TRACE(after);
    Child child([&](int out) {
      auto store = SqliteHistory::OpenForRecording(path);
      if (!store) return;
      for (int64_t i = total;; ++i) {
        // The number is sent only after Append has returned true, so each number the parent
        // receives stands for an answer that must survive.
        if (!store->Append({Numbered(i)})) return;
        Send(out, i);
      }
    });
    // For total = 0 and after = 7 the loop reads until last is 6. The -1 keeps the sum right if
    // nothing arrives.
    int64_t last = -1, value = 0;
    while (last - total + 1 < after && child.Next(&value)) last = value;
    child.Kill();
    while (child.Next(&value)) last = value;  // said kept before the end
    const std::vector<AnswerRecord> back = ReadBack(path);
    // With last = 6 there must be 7 answers, 0 to 6. There may be 8, if the child was killed after
    // storing one and before sending its number.
    ASSERT_GE(static_cast<int64_t>(back.size()), last + 1);
    ASSERT_LE(static_cast<int64_t>(back.size()), last + 2);
    // Row i must hold answer i, so nothing is missing, doubled or out of order across the rounds.
    for (size_t i = 0; i < back.size(); ++i) ASSERT_EQ(back[i].answer, std::to_string(i));
    EXPECT_EQ(Sql(path, "PRAGMA integrity_check"), "ok\n");
    // Taken from the file and not from last, because the extra answer, if there is one, already
    // used the next number.
    total = static_cast<int64_t>(back.size());
  }
  // Many answers kept together are kept all or none.
  Child batches([&](int out) {
    auto store = SqliteHistory::OpenForRecording(path);
    std::vector<AnswerRecord> batch(5000, Numbered(0));
    for (int64_t i = 0; store && store->Append(batch); ++i) Send(out, i);
  });
  int64_t value = 0;
  // Waits for one complete batch, so the kill falls during a later one or between two.
  ASSERT_TRUE(batches.Next(&value));
  batches.Kill();
  const size_t after = ReadBack(path).size() - static_cast<size_t>(total);
  // The answers of the earlier rounds are taken off first; a remainder would be part of a batch.
  EXPECT_EQ(after % 5000, 0u) << after;
  auto store = SqliteHistory::OpenForRecording(path);
  ASSERT_TRUE(store);
  EXPECT_TRUE(store->Append({Numbered(0)}));
}

// The child appends one answer at a time while the parent scans again and again through one open
// reader. Each scan must show a gapless beginning of the sequence.
TEST_F(SqliteHistoryTest, AnotherProgramReadsWhileTheGameWrites) {
  const std::string path = Path("history.sqlite");
  constexpr int64_t kAnswers = 2000;
  Child game([&](int out) {
    auto store = SqliteHistory::OpenForRecording(path);
    // Holds the parent back until the file exists; a reader opened earlier could find nothing
    // there.
    Send(out, store ? 1 : 0);
    for (int64_t i = 0; store && i < kAnswers; ++i) store->Append({Numbered(i)});
  });
  int64_t opened = 0;
  ASSERT_TRUE(game.Next(&opened));
  ASSERT_EQ(opened, 1);
  std::string why;
  auto reader = SqliteHistory::OpenForReading(path, &why);
  ASSERT_TRUE(reader) << why;
  // Bounds the loop in case the child stops early; the check on seen afterwards then fails.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  size_t seen = 0;
  int scans = 0;
  while (seen < kAnswers && std::chrono::steady_clock::now() < deadline) {
    std::vector<std::string> answers;
    ASSERT_TRUE(reader->Scan({}, [&](const AnswerRecord& r) { answers.push_back(r.answer); }));
    // A later scan may show more answers but never fewer, and the loop below checks that they run
    // from 0 without a gap.
    ASSERT_GE(answers.size(), seen);
    for (size_t i = 0; i < answers.size(); ++i) ASSERT_EQ(answers[i], std::to_string(i));
    seen = answers.size();
    ++scans;
  }
  EXPECT_EQ(seen, static_cast<size_t>(kAnswers));
  EXPECT_EQ(game.Wait(), 0);
  // After the game has ended and its log is gone, too.
  reader.reset();
  // With the last connection closed, SQLite has merged and removed the log, so this read depends
  // on the database file alone.
  EXPECT_EQ(ReadBack(path).size(), static_cast<size_t>(kAnswers));
}

// Looks at the raw bytes and not only at the rows, since SQLite normally leaves deleted content in
// free pages and in the log.
TEST_F(SqliteHistoryTest, ForgetRemovesEveryAnswerFromTheDiskWhileTheGameGoesOn) {
  const std::string path = Path("history.sqlite");
  auto game = SqliteHistory::OpenForRecording(path);
  ASSERT_TRUE(game);
  std::vector<AnswerRecord> answers;
  for (int i = 0; i < 300; ++i) {
    AnswerRecord r = Numbered(i);
    r.typed = "zebracrossing" + std::to_string(i);
    answers.push_back(r);
  }
  ASSERT_TRUE(game->Append(answers));
  // Shows that the text can be found this way before it is forgotten; otherwise its absence later
  // would prove nothing.
  ASSERT_NE((ReadAll(path) + ReadAll(path + "-wal")).find("zebracrossing"), std::string::npos);
  std::string why;
  // Works through the path while the game's store is open, so it must empty the file without
  // replacing it.
  ASSERT_TRUE(ForgetHistory(path, &why)) << why;
  EXPECT_TRUE(ReadBack(path).empty());
  EXPECT_EQ((ReadAll(path) + ReadAll(path + "-wal")).find("zebracrossing"), std::string::npos)
      << "the forgotten answers are still on the disk";
  // The game's open history goes on in the same file.
  EXPECT_TRUE(game->Append({Numbered(1)}));
  EXPECT_EQ(ReadBack(path).size(), 1u);
  // A missing history counts as forgotten, and asking must not create one.
  EXPECT_TRUE(ForgetHistory(Path("none.sqlite"), &why)) << "nothing to forget";
  EXPECT_FALSE(std::filesystem::exists(Path("none.sqlite")));
}

TEST_F(SqliteHistoryTest, ExportWritesTheCsvInPlaceOfALinkAndNothingWhenItFails) {
  MemoryHistoryStore store;
  ASSERT_TRUE(store.Append({Word(Noon(2026, 12, 1), "cat", Outcome::Right), Numbered(1)}));
  std::string expected;
  // The expected text comes from the same CSV writer, so this test covers only how the file is put
  // in place and not the format. Returning true tells the writer that the piece was taken.
  ASSERT_TRUE(WriteCsv(store, {}, [&](std::string_view s) {
    expected += s;
    return true;
  }));
  dir.Write("target.txt", "keep me");
  ASSERT_EQ(symlink("target.txt", Path("export.csv").c_str()), 0);
  std::string why;
  ASSERT_TRUE(ExportCsvFile(store, {}, Path("export.csv"), &why)) << why;
  // The text under the link's name with the target untouched means that the link was replaced and
  // not written through.
  EXPECT_EQ(dir.Read("export.csv"), expected);
  EXPECT_EQ(dir.Read("target.txt"), "keep me");
  EXPECT_EQ(Mode(Path("export.csv")), 0600u);

  EXPECT_FALSE(ExportCsvFile(store, {}, Path("no/such/folder/export.csv"), &why));
  EXPECT_FALSE(why.empty());
  size_t files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
  // The two are target.txt and export.csv; a leftover temporary file would make three.
  EXPECT_EQ(files, 2u) << "no half-written file is left";
}

}  // namespace
}  // namespace mixora::history

namespace mixora::history {
namespace {

// The scenario runner in a folder of its own; its standard output.
std::string Drive(const std::string& folder, const std::string& script, const std::string& history) {
  // Emptied before each run, so nothing from an earlier run can change the output.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  // Paths are in single quotes for the shell. The two macros must be string literals, as they are
  // joined to the text beside them.
  const std::string command = "cd '" + folder + "' && '" MIXORA_DRIVE_PATH "' " +
                              (history.empty() ? "" : "--history '" + history + "' ") + "'" +
                              MIXORA_SCENARIO_DIR "/" + script + "'";
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char chunk[4096];
    // Reads until the pipe ends before pclose waits for the runner; a runner blocked on a full
    // pipe would never finish.
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, p)) > 0;) out.append(chunk, n);
    EXPECT_EQ(pclose(p), 0) << command;
  }
  return out;
}

TEST(ScenarioRunnerHistoryTest, KeepsTheAnswersOnlyWhenToldAndShowsTheSameEitherWay) {
  TempCurrentDir dir;
  // The history lies outside the run folder, which Drive deletes each time, so it gathers the
  // answers of all three scripts.
  const std::string run = dir.path() + "/run", history = dir.path() + "/history.sqlite";
  std::filesystem::create_directories(run);
  // The folder's names in order: a folder lists them in an order of its own,
  // which a file written and removed again may change.
  const auto others = [&] {
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) found.push_back(e.path().filename().string());
    std::sort(found.begin(), found.end());
    std::string names;
    for (const std::string& name : found) names += name + " ";
    return names;
  };
  for (const char* script : {"answer-right-wrong.script", "skip.script", "startup-math-default.script"}) {
    SCOPED_TRACE(script);
    // Taken again for each script, since the round before has added the history file to the
    // folder.
    const std::string before = others();
    const std::string plain = Drive(run, script, "");
    EXPECT_EQ(others(), before) << "a run that is not told keeps no history";
    EXPECT_EQ(Drive(run, script, history), plain);
  }
  std::vector<AnswerRecord> back;
  std::string why;
  auto store = SqliteHistory::OpenForReading(history, &why);
  ASSERT_TRUE(store) << why;
  ASSERT_TRUE(store->Scan({}, [&](const AnswerRecord& r) { back.push_back(r); }));
  // The rows are joined into one text, so a failure shows the whole history at once. All the
  // expected rows share one time, so their order also shows that ties are read back as they were
  // stored.
  std::string rows;
  for (const AnswerRecord& r : back) {
    rows += std::to_string(r.when) + " " + (r.kind == Kind::Word ? "word " : "sum ") + LevelName(r.level) + " " +
            r.answer + " [" + r.typed + "] " + (r.outcome == Outcome::Right ? "right" : r.outcome == Outcome::Wrong ? "wrong" : "skipped") + "\n";
  }
  EXPECT_EQ(rows,
            "914232605 word Easy tree [tere] wrong\n"
            "914232605 word Easy tree [abcdefghijklmnopqrstuvwxy] wrong\n"
            "914232605 word Easy tree [tree] right\n"
            "914232605 word Easy tree [] skipped\n");
}

}  // namespace
}  // namespace mixora::history
