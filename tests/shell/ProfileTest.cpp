/*
 * Checks how numbers are read from INI files with GetPrivateProfileInt and how single entries are
 * written with WritePrivateProfileString, using real files in a temporary current directory. Two
 * tables hold the rules: a case puts bytes on disk, makes the call and compares the number or the
 * whole file. Other tests put directories, FIFOs, links, a size limit or missing rights in the way
 * and check that the old content survives. Names are relative, so the directory must be in place
 * before a test touches a file. Process-wide settings, such as the umask and the file size limit,
 * are put back before the results are checked.
 */
#include "shell/Profile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "TestDir.h"
#include "WithoutRootRights.h"

namespace mixora {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

constexpr const char* kFile = "Mixora.INI";
// The name beside the settings file under which a write prepares the new content. Tests occupy it
// to make a write fail, and check that nothing is left there afterwards.
constexpr const char* kTemp = "Mixora.INI.tmp";

// Each test gets its own fixture, and with it its own directory, so no settings file carries over
// from one test to the next.
class ProfileTest : public ::testing::Test {
 protected:
  // Takes the key first and the section last, unlike GetPrivateProfileInt, because nearly all
  // tests ask for the same section.
  uint16_t Read(const char* key, int def = 77, const char* section = "Mixora") {
    return GetPrivateProfileInt(section, key, def, kFile);
  }
  std::string Bytes(const char* name = kFile) { return dir_.Read(name); }
  // Looks at the name itself without following links, so a link that leads nowhere counts as
  // existing.
  bool Exists(const char* name) {
    std::error_code ec;
    return fs::symlink_status(name, ec).type() != fs::file_type::not_found;
  }

  testing::TempCurrentDir dir_;
};

// ---- Reading ---------------------------------------------------------------

struct ReadCase {
  const char* what;
  std::string file;
  const char* section;
  const char* key;
  int def;
  // Sixteen bits, as the function returns: a default of -1 comes back as 65535.
  uint16_t expected;
};

TEST_F(ProfileTest, ReadsValues) {
  // The default differs from what a found key would give, so the result tells the two apart: with
  // default 9, "Sound=" gives 0 because the key is there without digits, while "Sound" without =
  // gives 9. Values keep their low 16 bits: 70000 - 65536 = 4464. The 5000 nines followed by a 1
  // are 10^5001 - 9; as 65536 divides that power of ten, 65536 - 9 = 65527 remains, whereas a
  // number type that overflowed or stopped at its maximum would give something else.
  const std::vector<ReadCase> cases = {
      {"CR LF lines", "[Mixora]\r\nSound=0\r\nLevel=112\r\n", "Mixora", "Level", 111, 112},
      {"LF lines", "[Mixora]\nSound=0\nLevel=136\n", "Mixora", "Level", 111, 136},
      {"last line without end", "[Mixora]\nLevel=110", "Mixora", "Level", 111, 110},
      {"case of names ignored", "[mIXORA]\nsOUND=7\n", "Mixora", "Sound", 1, 7},
      {"blanks around names and value", " \t[ \tMixora\t ] \n \tSound \t= \t42 \t\n", "Mixora",
       "Sound", 1, 42},
      {"blanks around the asked names", "[Mixora]\nSound=4\n", " Mixora\t", "\tSound ", 1, 4},
      {"blanks inside a name count", "[Mix ora]\nSound=3\n", "Mixora", "Sound", 9, 9},
      {"blank inside matches blank", "[Mix ora  ]\nSound=3\n", "Mix ora", "Sound", 9, 3},
      {"tab inside is not a blank", "[Mix\tora]\nSound=3\n", "Mix ora", "Sound", 9, 9},
      {"text after ] ignored", "[Mixora] ; options\nSound=2\n", "Mixora", "Sound", 9, 2},
      {"header without ]", "[Mixora\nSound=2\n", "Mixora", "Sound", 9, 2},
      {"key is a prefix", "[Mixora]\nSoundx=5\n", "Mixora", "Sound", 9, 9},
      {"key is longer", "[Mixora]\nSoun=5\n", "Mixora", "Sound", 9, 9},
      {"key without =", "[Mixora]\nSound\n", "Mixora", "Sound", 9, 9},
      {"empty value", "[Mixora]\nSound=\n", "Mixora", "Sound", 9, 0},
      {"value not a number", "[Mixora]\nSound=on\n", "Mixora", "Sound", 9, 0},
      {"minus sign", "[Mixora]\nSound=-1\n", "Mixora", "Sound", 9, 0},
      {"plus sign", "[Mixora]\nSound=+5\n", "Mixora", "Sound", 9, 0},
      {"leading digits only", "[Mixora]\nLevel=12abc\n", "Mixora", "Level", 9, 12},
      {"digits end at a blank", "[Mixora]\nLevel=1 2\n", "Mixora", "Level", 9, 1},
      {"wraps at 65536", "[Mixora]\nLevel=65536\n", "Mixora", "Level", 9, 0},
      {"wraps past 65535", "[Mixora]\nLevel=70000\n", "Mixora", "Level", 9, 4464},
      {"many digits wrap", "[Mixora]\nLevel=" + std::string(5000, '9') + "1\n", "Mixora", "Level",
       9, 65527},
      {"second = is value text", "[Mixora]\nLevel==5\n", "Mixora", "Level", 9, 0},
      {"missing key", "[Mixora]\nSound=0\n", "Mixora", "Level", 111, 111},
      {"missing section", "[Other]\nLevel=5\n", "Mixora", "Level", 111, 111},
      {"key of another section", "[Other]\nLevel=5\n[Mixora]\nSound=0\n[Third]\n", "Mixora",
       "Level", 111, 111},
      {"key before any section", "Level=5\n[Mixora]\nSound=0\n", "Mixora", "Level", 111, 111},
      {"empty file", "", "Mixora", "Level", 111, 111},
      {"default as 16 bits", "", "Mixora", "Level", -1, 65535},
      {"large default wraps", "", "Mixora", "Level", 70000, 4464},
      {"first key wins", "[Mixora]\nSound=1\nSound=0\n", "Mixora", "Sound", 9, 1},
      {"first section wins", "[Mixora]\nVerbal=1\n[MIXORA]\nSound=0\n", "Mixora", "Sound", 9, 9},
      {"lone CR is no line end", "[Mixora]\rSound=0\r", "Mixora", "Sound", 9, 9},
      {"CR after the digits", "[Mixora]\r\nSound=6\r", "Mixora", "Sound", 9, 6},
      {"NUL and high bytes around", "\0\xff\x80zz\n[Mixora]\nSound=8\n\0\xf7"s, "Mixora", "Sound",
       9, 8},
      {"NUL inside a key", "[Mixora]\nSo\0und=8\n"s, "Mixora", "Sound", 9, 9},
      {"case folding is ASCII only", "[Mixora\xc9]\nSound=8\n", "Mixora\xe9", "Sound", 9, 9},
      {"high bytes compared exactly", "[Mixora\xe9]\nSound=8\n", "Mixora\xe9", "Sound", 9, 8},
  };
  for (const ReadCase& c : cases) {
    dir_.Write(kFile, c.file);
    EXPECT_EQ(Read(c.key, c.def, c.section), c.expected) << c.what;
  }
}

TEST_F(ProfileTest, MissingFileGivesDefaults) {
  EXPECT_EQ(Read("Sound", 1), 1);
  EXPECT_EQ(Read("Level", 111), 111);
  EXPECT_EQ(GetPrivateProfileInt("Mixora", "Level", 111, "no-such-dir/Mixora.INI"), 111);
  // A null section, key or file name also gives the default; nothing is listed or looked up in its
  // place.
  EXPECT_EQ(GetPrivateProfileInt(nullptr, "Level", 111, kFile), 111);
  EXPECT_EQ(GetPrivateProfileInt("Mixora", nullptr, 111, kFile), 111);
  EXPECT_EQ(GetPrivateProfileInt("Mixora", "Level", 111, nullptr), 111);
}

TEST_F(ProfileTest, FileThatIsNoRegularFileGivesDefaults) {
  fs::create_directory(kFile);
  EXPECT_EQ(Read("Level", 111), 111);
  // The directory has to go first, since mkfifo fails on a name that is taken.
  fs::remove(kFile);
  // A FIFO must not block the reader waiting for a writer.
  ASSERT_EQ(mkfifo(kFile, 0644), 0);
  EXPECT_EQ(Read("Level", 111), 111);
}

// ---- Writing ---------------------------------------------------------------

struct WriteCase {
  const char* what;
  // No value and an empty string are two cases: the first leaves no file at all, the second makes
  // one of zero bytes.
  std::optional<std::string> before;  // no file when empty
  const char* section;
  const char* key;
  const char* value;
  std::string after;
};

TEST_F(ProfileTest, WritesExactBytes) {
  // A replaced line is written anew as key=value in the caller's spelling, losing old blanks and
  // comments but keeping its own line end. A new line ends in CR LF even in a file of LF lines,
  // and goes after the last non-blank line of the first matching section, so blank lines before
  // the next header stay where they are. If the line before it has no end, CR LF is added first.
  // Only LF ends a line: in "Sound=0\rX\n" the X belongs to the value and goes with it.
  const std::vector<WriteCase> cases = {
      {"new file", std::nullopt, "Mixora", "Sound", "1", "[Mixora]\r\nSound=1\r\n"},
      {"empty file", "", "Mixora", "Sound", "1", "[Mixora]\r\nSound=1\r\n"},
      {"replace keeps CR LF", "[Mixora]\r\nSound=0\r\nVerbal=1\r\n", "Mixora", "Sound", "1",
       "[Mixora]\r\nSound=1\r\nVerbal=1\r\n"},
      {"replace keeps LF", "[Mixora]\nSound=0\nVerbal=1\n", "Mixora", "Sound", "1",
       "[Mixora]\nSound=1\nVerbal=1\n"},
      {"replace last line without end", "[Mixora]\nLevel=110", "Mixora", "Level", "112",
       "[Mixora]\nLevel=112"},
      {"replace longer value", "[Mixora]\r\nLevel=1\r\nX=2\r\n", "Mixora", "Level", "136",
       "[Mixora]\r\nLevel=136\r\nX=2\r\n"},
      {"replaced line spelled as written", "[mixora]\n  sound \t= 0 ; old\n", "Mixora", "Sound",
       "1", "[mixora]\nSound=1\n"},
      {"same value keeps the file", "[Mixora]\nSound=1\n", "Mixora", "Sound", "1",
       "[Mixora]\nSound=1\n"},
      {"first of duplicate keys", "[Mixora]\nSound=0\nSound=0\n", "Mixora", "Sound", "1",
       "[Mixora]\nSound=1\nSound=0\n"},
      {"new key after last line", "[Mixora]\r\nSound=1\r\n", "Mixora", "Verbal", "0",
       "[Mixora]\r\nSound=1\r\nVerbal=0\r\n"},
      {"new key before blank lines and next section",
       "[Mixora]\r\nSound=1\r\n\r\n  \t\r\n[Other]\r\nX=1\r\n", "Mixora", "Verbal", "0",
       "[Mixora]\r\nSound=1\r\nVerbal=0\r\n\r\n  \t\r\n[Other]\r\nX=1\r\n"},
      {"new key right after a lone header", "[Mixora]\n\n[Other]\n", "Mixora", "Verbal", "0",
       "[Mixora]\nVerbal=0\r\n\n[Other]\n"},
      {"new key after a comment line", "[Mixora]\nSound=1\n; note\n\n[B]\n", "Mixora", "Math",
       "0", "[Mixora]\nSound=1\n; note\nMath=0\r\n\n[B]\n"},
      {"new key before trailing blank lines", "[Mixora]\nSound=1\n\n\n", "Mixora", "Math", "0",
       "[Mixora]\nSound=1\nMath=0\r\n\n\n"},
      {"new key after a last line without end", "[Mixora]\nSound=1", "Mixora", "Math", "0",
       "[Mixora]\nSound=1\r\nMath=0\r\n"},
      {"lone CR at the end is a non-blank line", "[Mixora]\nSound=1\n\r", "Mixora", "Math", "0",
       "[Mixora]\nSound=1\n\r\r\nMath=0\r\n"},
      {"new key after a header without end", "[Mixora]", "Mixora", "Math", "0",
       "[Mixora]\r\nMath=0\r\n"},
      {"new key in the first of duplicate sections", "[Mixora]\nA=1\n[Mixora]\nSound=0\n",
       "Mixora", "Sound", "1", "[Mixora]\nA=1\nSound=1\r\n[Mixora]\nSound=0\n"},
      {"same key in another section untouched", "[Other]\nSound=0\n[Mixora]\nVerbal=1\n",
       "Mixora", "Sound", "1", "[Other]\nSound=0\n[Mixora]\nVerbal=1\nSound=1\r\n"},
      {"new section at the end", "[Other]\r\nX=1\r\n", "Mixora", "Sound", "1",
       "[Other]\r\nX=1\r\n[Mixora]\r\nSound=1\r\n"},
      {"new section after a last line without end", "[Other]\nX=1", "Mixora", "Sound", "1",
       "[Other]\nX=1\r\n[Mixora]\r\nSound=1\r\n"},
      {"new section after a blank last line without end", "X=1\n  ", "Mixora", "Sound", "1",
       "X=1\n  \r\n[Mixora]\r\nSound=1\r\n"},
      {"new section after a lone CR", "X=1\r", "Mixora", "Sound", "1",
       "X=1\r\r\n[Mixora]\r\nSound=1\r\n"},
      {"binary bytes kept", "\0\xff\r\n[Mixora]\r\nSound=0\r\n\x80\0tail"s, "Mixora", "Sound", "1",
       "\0\xff\r\n[Mixora]\r\nSound=1\r\n\x80\0tail"s},
      {"lone CR belongs to the replaced line", "[Mixora]\r\nSound=0\rX\nY\n", "Mixora", "Sound",
       "1", "[Mixora]\r\nSound=1\nY\n"},
  };
  for (const WriteCase& c : cases) {
    std::error_code ec;
    // The file of the previous case must go, or the "new file" case would depend on the order of
    // the table. The error code keeps a missing file from throwing.
    fs::remove(kFile, ec);
    if (c.before) dir_.Write(kFile, *c.before);
    EXPECT_TRUE(WritePrivateProfileString(c.section, c.key, c.value, kFile)) << c.what;
    EXPECT_EQ(Bytes(), c.after) << c.what;
    // What was written must also read back. The default 999 is the value of no case, so a key that
    // is not found shows up as a mismatch.
    EXPECT_EQ(GetPrivateProfileInt(c.section, c.key, 999, kFile), std::atoi(c.value)) << c.what;
    EXPECT_FALSE(Exists(kTemp)) << c.what;
  }
}

TEST_F(ProfileTest, SavedSettingsFileAndRewrite) {
  // The four keys as the program saves them, then saved again with other values.
  const char* keys[] = {"Sound", "Verbal", "Math", "Level"};
  const char* first[] = {"1", "1", "0", "112"};
  // The first call makes the file and its section; the others add their keys below, in the order
  // of the calls.
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(WritePrivateProfileString("Mixora", keys[i], first[i], kFile));
  }
  EXPECT_EQ(Bytes(), "[Mixora]\r\nSound=1\r\nVerbal=1\r\nMath=0\r\nLevel=112\r\n");

  const char* second[] = {"0", "1", "1", "136"};
  // Now every key exists, so lines are replaced where they stand and their order does not change.
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(WritePrivateProfileString("Mixora", keys[i], second[i], kFile));
  }
  EXPECT_EQ(Bytes(), "[Mixora]\r\nSound=0\r\nVerbal=1\r\nMath=1\r\nLevel=136\r\n");
  EXPECT_EQ(Read("Sound", 1), 0);
  EXPECT_EQ(Read("Level", 111), 136);
}

TEST_F(ProfileTest, RefusesEntriesThatWouldNotReadBack) {
  const std::string before = "[Mixora]\r\nSound=1\r\n[Other]\r\nX=1\r\n";
  dir_.Write(kFile, before);
  struct Bad {
    const char* section;
    const char* key;
    const char* value;
  };
  // A line break in any part would start another line, a ] would end the section name early, an =
  // would end the key early, and a key that begins with [ after blanks would read as a header.
  // Null parts are refused as well; they do not delete a key or section, as they do in the Windows
  // function of this name.
  const std::vector<Bad> cases = {
      {"Mixora", "Sound", "0\r\n[Other]"}, {"Mixora", "Sound", "0\n"}, {"Mixora", "So\rund", "0"},
      {"Mix\nora", "Sound", "0"},          {"Mix]ora", "Sound", "0"},  {"Mixora", "So=und", "0"},
      {"Mixora", " [Sound", "0"},          {nullptr, "Sound", "0"},    {"Mixora", nullptr, "0"},
      {"Mixora", "Sound", nullptr},
  };
  for (const Bad& c : cases) {
    // Null pointers are replaced by a word here, because streaming a null char pointer is
    // undefined.
    EXPECT_FALSE(WritePrivateProfileString(c.section, c.key, c.value, kFile))
        << (c.section ? c.section : "null") << " " << (c.key ? c.key : "null") << " "
        << (c.value ? c.value : "null");
  }
  EXPECT_FALSE(WritePrivateProfileString("Mixora", "Sound", "0", nullptr));
  // One comparison after all the calls is enough: a change made by any of them would still show.
  EXPECT_EQ(Bytes(), before);
}

// ---- Failing writes leave the old file -------------------------------------

TEST_F(ProfileTest, FailedWriteLeavesOldFile) {
  const std::string before = "[Mixora]\r\nSound=1\r\n";
  dir_.Write(kFile, before);
  fs::create_directory(kTemp);  // the temporary file cannot be made
  EXPECT_FALSE(WritePrivateProfileString("Mixora", "Sound", "0", kFile));
  EXPECT_EQ(Bytes(), before);
  // The write may only clear away a temporary file it made itself.
  EXPECT_TRUE(fs::is_directory(kTemp));  // not ours to remove

  // A missing folder makes the write fail; it is not created on the way.
  EXPECT_FALSE(WritePrivateProfileString("Mixora", "Sound", "0", "no-such-dir/Mixora.INI"));
  EXPECT_FALSE(Exists("no-such-dir"));
}

TEST_F(ProfileTest, LeftoverTemporaryFileIsReplaced) {
  dir_.Write(kFile, "[Mixora]\r\nSound=1\r\n");
  // What an interrupted write could leave behind. Unlike the directory in the test above, a plain
  // file here must not block later writes, and none of its text may end up in the result.
  dir_.Write(kTemp, "half a settings fi");
  EXPECT_TRUE(WritePrivateProfileString("Mixora", "Sound", "0", kFile));
  EXPECT_EQ(Bytes(), "[Mixora]\r\nSound=0\r\n");
  EXPECT_FALSE(Exists(kTemp));
}

TEST_F(ProfileTest, FullDiskLeavesOldFile) {
  // A file size limit makes the writes fail part way, as a full disk does.
  std::string before = "[Mixora]\r\nSound=1\r\n[Other]\r\n" + std::string(8000, ';') + "\r\n";
  // Written before the limit is lowered, since this file is itself larger than the limit.
  dir_.Write(kFile, before);
  // Going over the limit raises SIGXFSZ, which ends the process by default. With the signal
  // ignored, the write call fails with an error instead.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit small = old;
  // The new content needs 8030 + 10 = 8040 bytes, so it fails after about half. Only the soft
  // limit is lowered, which lets the process raise it again without special rights.
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool written = WritePrivateProfileString("Mixora", "Verbal", "0", kFile);
  // Restored before the checks, so that reading back and reporting run under normal conditions.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(written);
  EXPECT_EQ(Bytes(), before);
  EXPECT_FALSE(Exists(kTemp));
}

using testing::WithoutRootRights;

TEST_F(ProfileTest, UnreadableFileIsNeitherReadNorReplaced) {
  const std::string before = "[Mixora]\r\nSound=0\r\n";
  dir_.Write(kFile, before);
  // Writable directory, write-only file: a write that took the file for
  // missing would be able to replace it.
  fs::permissions(dir_.path(), fs::perms::all);
  // The owner may write but not read, so the old entries cannot be carried over into a new file.
  fs::permissions(kFile, fs::perms::owner_write);
  uint16_t read;
  bool written;
  {
    // Root may read a file whatever its permission bits say, so the calls have to run without
    // those rights. The block ends before the checks, which gives the rights back.
    WithoutRootRights user;
    if (!user.ok()) GTEST_SKIP() << "cannot give up root rights here";
    // The file says 0, so a result of 1 can only be the default.
    read = Read("Sound", 1);
    written = WritePrivateProfileString("Mixora", "Verbal", "0", kFile);
  }
  // The test itself has to read the file again to compare its bytes.
  fs::permissions(kFile, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(read, 1);
  // Had the file been taken for missing, the result would be a new file holding Verbal alone and
  // Sound would be lost.
  EXPECT_FALSE(written);
  EXPECT_EQ(Bytes(), before);
  EXPECT_FALSE(Exists(kTemp));
}

// A settings file that may not be written stays as it is, even though the
// folder would let a new file take its place: the write fails and makes
// nothing, whether or not it would change a byte.
TEST_F(ProfileTest, ReadOnlyFileIsLeftAsItIs) {
  const std::string before = "[Mixora]\r\nSound=1\r\nLevel=111\r\n";
  struct Case {
    const char* what;
    const char* file;  // the path written through
    const char* real;  // the file itself
    mode_t mode;
    // The file is made with root rights and the calls run without them, so it belongs to someone
    // else. Mode 0644 then lets the caller read but not write.
    bool asAnotherUser;
  };
  // The first two cases keep the rights the test runs with. For root, mode 0444 does not stop a
  // file from being opened for writing, yet the write has to be refused there too.
  const Case cases[] = {
      {"marked read-only", kFile, kFile, 0444, false},
      {"marked read-only, reached through a link", kFile, "real/Settings.INI", 0444, false},
      {"another user's file in a folder anyone may write", kFile, kFile, 0644, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears what the previous case left. Removing kFile takes away only the link when it is one,
    // never the file it leads to.
    fs::remove_all("real");
    fs::remove(kFile);
    // The two paths differ only in the link case. The link is made before its target exists, which
    // is allowed; the Write below then creates the target.
    if (std::string(c.real) != c.file) {
      fs::create_directory("real");
      fs::create_symlink(c.real, c.file);
    }
    dir_.Write(c.real, before);
    // The mode is set only after the content is written, as a read-only file could not be filled
    // by an ordinary user.
    ASSERT_EQ(chmod(c.real, c.mode), 0);
    fs::permissions(dir_.path(), fs::perms::all);
    if (fs::exists("real")) fs::permissions("real", fs::perms::all);
    struct stat old {};
    ASSERT_EQ(lstat(c.real, &old), 0);
    bool changed, unchanged;
    uint16_t level;
    {
      // Optional, so that rights are given up for one case only. Its end of scope restores them
      // before the checks and before the next case cleans up.
      std::optional<WithoutRootRights> user;
      if (c.asAnotherUser) {
        if (geteuid() != 0) continue;  // the file would be our own
        user.emplace();
        ASSERT_TRUE(user->ok());
      }
      changed = WritePrivateProfileString("Mixora", "Level", "112", c.file);
      unchanged = WritePrivateProfileString("Mixora", "Sound", "1", c.file);
      // The default 77 differs from both the old 111 and the refused 112, so the result shows
      // which one was read.
      level = GetPrivateProfileInt("Mixora", "Level", 77, c.file);
    }
    EXPECT_FALSE(changed);
    EXPECT_FALSE(unchanged);
    EXPECT_EQ(level, 111);  // still read
    EXPECT_EQ(Bytes(c.real), before);
    struct stat st {};
    ASSERT_EQ(lstat(c.real, &st), 0);
    // Renaming a copy over the file would leave equal bytes but another inode number, which
    // comparing the content alone would miss.
    EXPECT_EQ(st.st_ino, old.st_ino) << "replaced by another file";
    EXPECT_EQ(st.st_mode & 07777, c.mode);
    EXPECT_FALSE(Exists(kTemp));
    // For a linked file the temporary name would be beside the real file, not beside the link, so
    // both places are checked.
    EXPECT_FALSE(Exists("real/Settings.INI.tmp"));
    EXPECT_EQ(fs::is_symlink(c.file), std::string(c.real) != c.file);
  }
}

TEST_F(ProfileTest, NoRegularFileInPlaceIsLeftAlone) {
  fs::create_directory(kFile);
  EXPECT_FALSE(WritePrivateProfileString("Mixora", "Sound", "0", kFile));
  EXPECT_TRUE(fs::is_directory(kFile));
  // Removing also proves that the directory is still empty: fs::remove throws if there is anything
  // in it.
  fs::remove(kFile);

  ASSERT_EQ(mkfifo(kFile, 0644), 0);
  // The call has to return at all: a plain blocking open of a FIFO waits for the other end, and
  // here there is none.
  EXPECT_FALSE(WritePrivateProfileString("Mixora", "Sound", "0", kFile));
  EXPECT_EQ(fs::status(kFile).type(), fs::file_type::fifo);
  EXPECT_FALSE(Exists(kTemp));
}

// ---- What a replaced file keeps --------------------------------------------

TEST_F(ProfileTest, KeepsPermissionBits) {
  dir_.Write(kFile, "[Mixora]\r\nSound=1\r\n");
  // Not the mode a new file gets under the common umask of 022, which would be 0644, so the bits
  // must have been carried over.
  ASSERT_EQ(chmod(kFile, 0640), 0);
  ASSERT_TRUE(WritePrivateProfileString("Mixora", "Sound", "0", kFile));
  struct stat st {};
  ASSERT_EQ(stat(kFile, &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  // A new file gets what the umask allows.
  mode_t oldMask = umask(027);
  bool written = WritePrivateProfileString("Mixora", "Sound", "0", "New.INI");
  umask(oldMask);
  ASSERT_TRUE(written);
  ASSERT_EQ(stat("New.INI", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(ProfileTest, SymbolicLinkStaysALink) {
  fs::create_directory("real");
  dir_.Write("real/Settings.INI", "[Mixora]\r\nSound=1\r\n");
  fs::create_symlink("real/Settings.INI", kFile);
  // The write goes through the link: the file in the other folder changes, and its temporary file
  // must be gone from that folder as well.
  ASSERT_TRUE(WritePrivateProfileString("Mixora", "Sound", "0", kFile));
  EXPECT_TRUE(fs::is_symlink(kFile));
  EXPECT_EQ(Bytes("real/Settings.INI"), "[Mixora]\r\nSound=0\r\n");
  EXPECT_FALSE(Exists("real/Settings.INI.tmp"));

  // A link that leads nowhere is not replaced by a file.
  fs::remove(kFile);
  fs::create_symlink("nowhere/Settings.INI", kFile);
  // The target's folder does not exist, so there is nowhere to write. Treating the settings as
  // merely missing and making a new file at kFile would destroy the link.
  EXPECT_FALSE(WritePrivateProfileString("Mixora", "Sound", "0", kFile));
  EXPECT_TRUE(fs::is_symlink(kFile));
}

// ---- Large files -----------------------------------------------------------

TEST_F(ProfileTest, LongLinesAreReadAndKept) {
  // Lines far longer than any read block, binary, one without a line end.
  std::string noise;
  noise.reserve(3 << 20);
  for (size_t i = 0; i < (3u << 20); ++i) {
    // 131 is odd, so every run of 256 steps yields all byte values once. CR and LF become NUL,
    // which keeps the whole 3 MiB on one line.
    char c = static_cast<char>((i * 131 + 7) & 0xff);
    noise += (c == '\n' || c == '\r') ? '\0' : c;
  }
  const std::string head = "[Mixora]\r\n" + noise + "\r\nSound=0\r\n";
  const std::string tail = "[Other]\r\nNoise=" + noise;
  dir_.Write(kFile, head + tail);
  EXPECT_EQ(Read("Sound", 1), 0);
  // The noise begins with byte 7, which is no digit, so the value is 0 and not the default 5: the
  // key was found in front of its 3 MiB value.
  EXPECT_EQ(Read("Noise", 5, "Other"), 0);
  EXPECT_EQ(Read("Level", 111), 111);

  ASSERT_TRUE(WritePrivateProfileString("Mixora", "Level", "112", kFile));
  // Compared inside EXPECT_TRUE, because EXPECT_EQ would print megabytes of binary text on a
  // mismatch. Level lands after Sound, at the end of its section, and the noise on both sides
  // stays as it was.
  EXPECT_TRUE(Bytes() == head + "Level=112\r\n" + tail);
  ASSERT_TRUE(WritePrivateProfileString("Third", "Level", "110", kFile));
  // The tail has no line end, so CR LF has to come before the new header; otherwise the header
  // would become part of the Noise value and the section could not be found again.
  EXPECT_TRUE(Bytes() == head + "Level=112\r\n" + tail + "\r\n[Third]\r\nLevel=110\r\n");
  EXPECT_EQ(Read("Level", 111, "Third"), 110);
}

}  // namespace
}  // namespace mixora
