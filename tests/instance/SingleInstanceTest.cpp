#include "platform/qt/SingleInstance.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "TestDir.h"

namespace mixora::qt {
namespace {

// The three folders inside a temporary directory: the config folder exists
// and is private, the runtime directory is unset.
struct Places {
  testing::TempCurrentDir dir;
  LockFolders folders;
  Places() {
    folders.shared = dir.path() + "/mixora-shared";
    folders.config = dir.path() + "/config";
    mkdir(folders.config.c_str(), 0700);
  }
  std::string ConfigLock() const { return folders.config + "/mixora1.lock"; }
};

// Two copies on the same path: the second sees the first.
void ExpectGuardHolds(const std::string& path) {
  ASSERT_FALSE(path.empty());
  SingleInstance first(path), second(path);
  EXPECT_FALSE(first.OtherRunning());
  EXPECT_TRUE(second.OtherRunning());
}

TEST(LockFilePathTest, TheRuntimeDirectoryFirstThenAPrivateSharedFolderMadeWhenMissing) {
  Places p;
  p.folders.runtime = p.dir.path() + "/runtime";
  mkdir(p.folders.runtime.c_str(), 0700);
  EXPECT_EQ(LockFilePath(p.folders), p.folders.runtime + "/mixora1.lock");

  p.folders.runtime.clear();
  EXPECT_EQ(LockFilePath(p.folders), p.folders.shared + "/mixora1.lock");
  struct stat st {};
  ASSERT_EQ(lstat(p.folders.shared.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// A shared folder that is not ours alone: the lock goes to the config home,
// where two copies still exclude each other.
TEST(LockFilePathTest, ASharedFolderThatIsNotOursFallsBackToTheConfigHome) {
  struct Case {
    const char* what;
    void (*make)(const std::string& shared, const std::string& root);
  };
  const Case cases[] = {
      {"owned by another user",
       [](const std::string& shared, const std::string&) {
         mkdir(shared.c_str(), 0700);
         ASSERT_EQ(chown(shared.c_str(), 65534, 65534), 0);
       }},
      {"a link to a private folder of ours",
       [](const std::string& shared, const std::string& root) {
         mkdir((root + "/elsewhere").c_str(), 0700);
         ASSERT_EQ(symlink((root + "/elsewhere").c_str(), shared.c_str()), 0);
       }},
      {"writable by everyone",
       [](const std::string& shared, const std::string&) {
         mkdir(shared.c_str(), 0700);
         chmod(shared.c_str(), 0777);
       }},
      {"writable by the group",
       [](const std::string& shared, const std::string&) {
         mkdir(shared.c_str(), 0700);
         chmod(shared.c_str(), 0770);
       }},
      {"a file", [](const std::string& shared, const std::string&) { std::ofstream(shared) << "x"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Only root can give a folder to another user.
    if (std::string(c.what) == "owned by another user" && geteuid() != 0) continue;
    Places p;
    c.make(p.folders.shared, p.dir.path());
    const std::string path = LockFilePath(p.folders);
    EXPECT_EQ(path, p.ConfigLock());
    ExpectGuardHolds(path);
    struct stat st {};
    EXPECT_NE(lstat((p.dir.path() + "/elsewhere/mixora1.lock").c_str(), &st), 0) << "locked through the link";
  }
}

TEST(LockFilePathTest, AConfigFolderThatIsALinkOrWritableByOthersIsNotUsed) {
  Places p;
  mkdir(p.folders.shared.c_str(), 0777);
  chmod(p.folders.shared.c_str(), 0777);
  const std::string real = p.dir.path() + "/real-config";
  mkdir(real.c_str(), 0700);
  rmdir(p.folders.config.c_str());
  ASSERT_EQ(symlink(real.c_str(), p.folders.config.c_str()), 0);
  EXPECT_EQ(LockFilePath(p.folders), "");

  unlink(p.folders.config.c_str());
  mkdir(p.folders.config.c_str(), 0700);
  chmod(p.folders.config.c_str(), 0777);
  EXPECT_EQ(LockFilePath(p.folders), "");
}

// Sets an environment variable for one test, or unsets it (null).
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~ScopedEnv() { had_ ? setenv(name_, old_.c_str(), 1) : unsetenv(name_); }

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

TEST(LockFilePathTest, TheConfigFolderIsTheSettingsFilesFolder) {
  testing::TempCurrentDir dir;
  ScopedEnv config("XDG_CONFIG_HOME", dir.path().c_str());
  ScopedEnv runtime("XDG_RUNTIME_DIR", nullptr);
  const LockFolders folders = DefaultLockFolders();
  EXPECT_EQ(folders.runtime, "");
  EXPECT_EQ(folders.shared, "/tmp/mixora-" + std::to_string(getuid()));
  EXPECT_EQ(folders.config, dir.path() + "/mixora");
  struct stat st {};
  ASSERT_EQ(lstat(folders.config.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
}

TEST(SingleInstanceTest, TheLockFileIsNeverALink) {
  Places p;
  const std::string target = p.dir.path() + "/target";
  std::ofstream(target) << "";
  ASSERT_EQ(symlink(target.c_str(), p.ConfigLock().c_str()), 0);
  SingleInstance first(p.ConfigLock()), second(p.ConfigLock());
  EXPECT_FALSE(first.OtherRunning());  // no lock taken through it: runs unguarded
  EXPECT_FALSE(second.OtherRunning());
}

}  // namespace
}  // namespace mixora::qt
