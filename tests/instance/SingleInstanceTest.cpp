#include "platform/qt/desktop/SingleInstance.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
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

TEST(LockFilePathTest, TheConfigFolderFirstThenTheRuntimeDirectoryThenAPrivateSharedFolderMadeWhenMissing) {
  Places p;
  p.folders.runtime = p.dir.path() + "/runtime";
  mkdir(p.folders.runtime.c_str(), 0700);
  EXPECT_EQ(LockFilePath(p.folders), p.ConfigLock());

  chmod(p.folders.config.c_str(), 0770);  // not ours alone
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

TEST(SingleInstanceTest, AGuardOnOneLockFileNeverLocksThroughALink) {
  Places p;
  const std::string target = p.dir.path() + "/target";
  std::ofstream(target) << "";
  ASSERT_EQ(symlink(target.c_str(), p.ConfigLock().c_str()), 0);
  SingleInstance first(p.ConfigLock()), second(p.ConfigLock());
  EXPECT_FALSE(first.OtherRunning());  // no lock taken through it
  EXPECT_FALSE(second.OtherRunning());
  EXPECT_EQ(first.held(), "");
}

// Things that can stand under the lock file's name and give no lock.
struct Unusable {
  const char* what;
  void (*make)(const std::string& lock, const std::string& root);
  void (*check)(const std::string& lock, const std::string& root);  // left as it was
};

bool IsLockedByAnother(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool locked = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  close(fd);
  return locked;
}

const Unusable kUnusable[] = {
    {"a link to a file",
     [](const std::string& lock, const std::string& root) {
       std::ofstream(root + "/target") << "kept";
       ASSERT_EQ(symlink((root + "/target").c_str(), lock.c_str()), 0);
     },
     [](const std::string& lock, const std::string& root) {
       std::ifstream in(root + "/target");
       std::string text;
       in >> text;
       EXPECT_EQ(text, "kept");
       EXPECT_FALSE(IsLockedByAnother(root + "/target")) << "locked through the link";
       struct stat st {};
       EXPECT_TRUE(lstat(lock.c_str(), &st) == 0 && S_ISLNK(st.st_mode));
     }},
    {"a link that leads nowhere",
     [](const std::string& lock, const std::string& root) {
       ASSERT_EQ(symlink((root + "/nowhere").c_str(), lock.c_str()), 0);
     },
     [](const std::string&, const std::string& root) {
       struct stat st {};
       EXPECT_NE(lstat((root + "/nowhere").c_str(), &st), 0) << "the link's target was made";
     }},
    {"a FIFO", [](const std::string& lock, const std::string&) { ASSERT_EQ(mkfifo(lock.c_str(), 0600), 0); },
     [](const std::string& lock, const std::string&) {
       struct stat st {};
       EXPECT_TRUE(lstat(lock.c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
     }},
    {"a directory", [](const std::string& lock, const std::string&) { ASSERT_EQ(mkdir(lock.c_str(), 0700), 0); },
     [](const std::string& lock, const std::string&) {
       struct stat st {};
       EXPECT_TRUE(lstat(lock.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
     }},
};

// Two copies over the same folders: the first takes the lock at `where`, the
// second sees it (`during` runs while both are there); once the first is
// gone a third takes it.
void ExpectFoldersGuard(const LockFolders& folders, const std::string& where,
                        const std::function<void()>& during = [] {}) {
  {
    SingleInstance first(folders), second(folders);
    EXPECT_FALSE(first.OtherRunning());
    EXPECT_EQ(first.held(), where);
    EXPECT_TRUE(second.OtherRunning());
    EXPECT_EQ(second.held(), "");
    during();
  }
  SingleInstance third(folders);
  EXPECT_FALSE(third.OtherRunning());
  EXPECT_EQ(third.held(), where);
}

TEST(SingleInstanceTest, ALockFileThatCannotBeUsedMovesTheLockToTheNextFolder) {
  for (const Unusable& u : kUnusable) {
    SCOPED_TRACE(u.what);
    Places p;
    p.folders.runtime = p.dir.path() + "/runtime";
    mkdir(p.folders.runtime.c_str(), 0700);
    p.folders.game = p.dir.path();
    // The lock file in each folder in turn becomes unusable (in place of the
    // one an earlier copy left); a link points into a scratch folder of its own.
    const struct {
      std::string lock;
      std::string next;
    } steps[] = {{p.ConfigLock(), p.folders.runtime + "/mixora1.lock"},
                 {p.folders.runtime + "/mixora1.lock", p.folders.shared + "/mixora1.lock"},
                 {p.folders.shared + "/mixora1.lock", p.folders.game}};
    int n = 0;
    for (const auto& step : steps) {
      const std::string scratch = p.dir.path() + "/scratch" + std::to_string(++n);
      mkdir(scratch.c_str(), 0700);
      std::remove(step.lock.c_str());
      u.make(step.lock, scratch);
      ExpectFoldersGuard(p.folders, step.next, [&] { u.check(step.lock, scratch); });
    }
  }
}

// None of the three folders is ours alone: the lock is taken on the game's
// folder, which nothing put in it can undo, and two copies there exclude
// each other.
TEST(SingleInstanceTest, WithNoFolderOursAloneTheGameFolderIsLocked) {
  Places p;
  p.folders.runtime = p.dir.path() + "/runtime";
  mkdir(p.folders.runtime.c_str(), 0700);
  chmod(p.folders.runtime.c_str(), 0777);  // not ours alone
  mkdir(p.folders.shared.c_str(), 0700);
  chmod(p.folders.shared.c_str(), 0777);  // world-writable
  if (geteuid() == 0) {
    ASSERT_EQ(chown(p.folders.shared.c_str(), 65534, 65534), 0);  // and foreign
  }
  chmod(p.folders.config.c_str(), 0770);  // group-writable
  p.folders.game = p.dir.path() + "/game";
  mkdir(p.folders.game.c_str(), 0777);
  chmod(p.folders.game.c_str(), 0777);
  ASSERT_EQ(LockFilePath(p.folders), "");
  // Whatever stands in the game's folder under the lock file's name.
  ASSERT_EQ(mkfifo((p.folders.game + "/mixora1.lock").c_str(), 0666), 0);
  ExpectFoldersGuard(p.folders, p.folders.game);

  // A game folder that cannot be opened leaves the game unguarded.
  p.folders.game = p.dir.path() + "/missing";
  SingleInstance first(p.folders), second(p.folders);
  EXPECT_FALSE(first.OtherRunning());
  EXPECT_FALSE(second.OtherRunning());
}

// A copy started with a runtime directory and one started without it (su,
// sudo -u, ssh -X, startx without a login manager) are copies of one user:
// whichever starts first, the other sees it. With the config folder ours
// alone they meet on its lock; without, on the game folder's.
TEST(SingleInstanceTest, CopiesWithAndWithoutARuntimeDirectoryMeet) {
  for (const bool configOurs : {true, false}) {
    for (const bool withRuntimeFirst : {true, false}) {
      SCOPED_TRACE(std::string(configOurs ? "config folder ours alone" : "config folder writable by the group") +
                   (withRuntimeFirst ? ", the copy with a runtime directory first" : ", the copy without first"));
      Places p;
      if (!configOurs) chmod(p.folders.config.c_str(), 0770);
      p.folders.game = p.dir.path() + "/game";
      mkdir(p.folders.game.c_str(), 0700);
      LockFolders with = p.folders, without = p.folders;
      with.runtime = p.dir.path() + "/runtime";
      mkdir(with.runtime.c_str(), 0700);
      SingleInstance first(withRuntimeFirst ? with : without), second(withRuntimeFirst ? without : with);
      EXPECT_FALSE(first.OtherRunning());
      EXPECT_TRUE(second.OtherRunning());
      EXPECT_EQ(second.held(), "");
    }
  }
}

// The same, as the program finds its folders from its environment.
TEST(SingleInstanceTest, CopiesFromEnvironmentsWithAndWithoutXdgRuntimeDirMeet) {
  testing::TempCurrentDir dir;
  const std::string runtime = dir.path() + "/runtime";
  mkdir(runtime.c_str(), 0700);
  ScopedEnv config("XDG_CONFIG_HOME", (dir.path() + "/config").c_str());
  ScopedEnv runtimeSet("XDG_RUNTIME_DIR", runtime.c_str());
  SingleInstance first{DefaultLockFolders()};
  ASSERT_FALSE(first.OtherRunning());
  ScopedEnv runtimeUnset("XDG_RUNTIME_DIR", nullptr);
  SingleInstance second{DefaultLockFolders()};
  EXPECT_TRUE(second.OtherRunning());
}

// Two copies with folders of their own (as two users have) in one game
// folder that both may write into: the second does not play there, since
// both would empty and fill the same journal. A game folder that is ours
// alone is the exception: another user's lock on it (anyone who may read a
// folder can lock it) keeps no one out, as no one else can write there.
TEST(SingleInstanceTest, TwoCopiesNeverPlayInOneGameFolderThatOthersMayWrite) {
  testing::TempCurrentDir dir;
  const auto ownFolders = [&](const std::string& who, const std::string& game) {
    LockFolders f;
    f.runtime = dir.path() + "/" + who + "-runtime";
    f.shared = dir.path() + "/" + who + "-shared";
    f.config = dir.path() + "/" + who + "-config";
    for (const std::string& d : {f.runtime, f.config}) mkdir(d.c_str(), 0700);
    f.game = game;
    return f;
  };
  const std::string shared = dir.path() + "/shared-game";
  mkdir(shared.c_str(), 0777);
  chmod(shared.c_str(), 0777);
  {
    SingleInstance one(ownFolders("one", shared)), two(ownFolders("two", shared));
    EXPECT_FALSE(one.OtherRunning());
    EXPECT_TRUE(two.OtherRunning());
    EXPECT_FALSE(IsLockedByAnother(dir.path() + "/two-config/mixora1.lock")) << "the refused copy kept a lock";
  }
  SingleInstance after(ownFolders("two", shared));
  EXPECT_FALSE(after.OtherRunning());

  // A game folder that is ours alone: a copy of ours there keeps another
  // out, whatever folders each locks besides.
  const std::string own = dir.path() + "/own-game";
  mkdir(own.c_str(), 0755);
  {
    SingleInstance one(ownFolders("three", own)), two(ownFolders("four", own));
    EXPECT_FALSE(one.OtherRunning());
    EXPECT_TRUE(two.OtherRunning());
  }
  // Another user's lock on it does not.
  if (geteuid() != 0) return;  // only root can be another user
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t stranger = fork();
  ASSERT_GE(stranger, 0);
  if (stranger == 0) {
    close(ready[0]);
    const int fd = open(own.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool locked = setgid(65534) == 0 && setuid(65534) == 0 && fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (!locked || write(ready[1], "x", 1) != 1) _exit(1);
    pause();  // holds the lock until ended
    _exit(0);
  }
  close(ready[1]);
  char byte = 0;
  const bool locked = read(ready[0], &byte, 1) == 1;
  close(ready[0]);
  if (locked) {
    SingleInstance player(ownFolders("five", own));
    EXPECT_FALSE(player.OtherRunning());
    EXPECT_EQ(player.held(), dir.path() + "/five-config/mixora1.lock");
  }
  kill(stranger, SIGKILL);
  waitpid(stranger, nullptr, 0);
  ASSERT_TRUE(locked) << "the other user could not lock the folder";
}

TEST(LockFilePathTest, TheGameFolderIsTheCurrentFolder) {
  testing::TempCurrentDir dir;
  EXPECT_EQ(DefaultLockFolders().game, dir.path());
}

}  // namespace
}  // namespace mixora::qt
