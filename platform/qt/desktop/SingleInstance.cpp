#include "platform/qt/desktop/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/qt/desktop/SettingsLocation.h"

namespace mixora::qt {
namespace {

constexpr const char* kLockName = "mixora1.lock";

// A directory of ours that nobody else can write into: not a link, owned by
// this user, with no write bits for group and others.
bool PrivateDirectory(const std::string& dir) {
  struct stat st {};
  if (dir.empty() || dir[0] != '/' || lstat(dir.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Two names of one folder (when both are there).
bool SameFolder(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  return !a.empty() && !b.empty() && stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 &&
         sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// The effective user of the process `pid`, or -1 when it cannot be seen.
long long ProcessUser(const std::string& pid) {
  std::ifstream status("/proc/" + pid + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Uid:", 0) != 0) continue;
    std::istringstream ids(line.substr(4));
    long long real = -1, effective = -1;
    ids >> real >> effective;
    return effective;
  }
  return -1;
}

// Whether a process of this user holds a flock() on the folder: the
// kernel's list of locks names each holder's process and the locked file's
// device and inode. A holder this user cannot see is not one of ours.
bool FolderLockedByThisUser(const std::string& dir) {
  struct stat st {};
  if (stat(dir.c_str(), &st) != 0) return false;
  char where[64];
  std::snprintf(where, sizeof where, "%02x:%02x:%llu", major(st.st_dev), minor(st.st_dev),
                static_cast<unsigned long long>(st.st_ino));
  std::ifstream locks("/proc/locks");
  std::string line;
  while (std::getline(locks, line)) {
    std::istringstream fields(line);
    std::string number, kind, mode, access, pid, file;
    fields >> number >> kind;
    if (kind == "->") fields >> kind;  // a process waiting for the lock
    fields >> mode >> access >> pid >> file;
    if (kind != "FLOCK" || file != where) continue;
    if (ProcessUser(pid) == static_cast<long long>(geteuid())) return true;
  }
  return false;
}

std::string LockIn(const std::string& dir) { return dir + "/" + kLockName; }

// The shared folder, made private when missing; one that is there already
// must be ours.
bool SharedFolderUsable(const std::string& shared) {
  return !shared.empty() && (mkdir(shared.c_str(), 0700) == 0 || errno == EEXIST) && PrivateDirectory(shared);
}

}  // namespace

LockFolders DefaultLockFolders() {
  LockFolders folders;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/') folders.runtime = runtime;
  folders.shared = "/tmp/mixora-" + std::to_string(getuid());
  // The settings file's folder, which finding the settings file makes.
  const std::string settings = SettingsFilePath();
  const size_t slash = settings.rfind('/');
  if (slash != std::string::npos && slash > 0) folders.config = settings.substr(0, slash);
  // The game's files are opened relative to the current directory.
  if (char* cwd = getcwd(nullptr, 0)) {
    folders.game = cwd;
    std::free(cwd);
  } else {
    folders.game = ".";
  }
  return folders;
}

std::string LockFilePath(const LockFolders& folders) {
  if (PrivateDirectory(folders.config)) return LockIn(folders.config);
  if (PrivateDirectory(folders.runtime)) return LockIn(folders.runtime);
  if (SharedFolderUsable(folders.shared)) return LockIn(folders.shared);
  return std::string();
}

SingleInstance::~SingleInstance() { ReleaseAll(); }

void SingleInstance::ReleaseAll() {
  for (int fd : fds_) close(fd);
  fds_.clear();
  held_.clear();
}

SingleInstance::Outcome SingleInstance::Take(int fd, const std::string& what) {
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
    fds_.push_back(fd);
    if (held_.empty()) held_ = what;
    return Outcome::Taken;
  }
  const bool held = errno == EWOULDBLOCK;
  close(fd);
  return held ? Outcome::HeldByAnother : Outcome::Unusable;
}

SingleInstance::Outcome SingleInstance::TakeFile(const std::string& path) {
  // Never through a link, and only a regular file; a FIFO is opened without
  // waiting for a writer and then refused.
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
  if (fd < 0) return Outcome::Unusable;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return Outcome::Unusable;
  }
  return Take(fd, path);
}

SingleInstance::Outcome SingleInstance::TakeFolder(const std::string& dir) {
  // The folder itself, so that nothing put in it under any name can turn
  // the guard off.
  const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return Outcome::Unusable;
  return Take(fd, dir);
}

bool SingleInstance::OtherRunning() {
  if (!fds_.empty()) return false;  // ours already
  if (onePath_) return !path_.empty() && TakeFile(path_) == Outcome::HeldByAnother;

  // Always in this order, so that two copies starting at once never each
  // hold a lock that the other one waits for.
  if (PrivateDirectory(folders_.config) && TakeFile(LockIn(folders_.config)) == Outcome::HeldByAnother) {
    return ReleaseAll(), true;
  }
  if (PrivateDirectory(folders_.runtime) && !SameFolder(folders_.runtime, folders_.config) &&
      TakeFile(LockIn(folders_.runtime)) == Outcome::HeldByAnother) {
    return ReleaseAll(), true;
  }
  // The shared folder is the last resort only: every copy of the user on the
  // machine would meet there, copies that keep apart through folders of
  // their own (test suites side by side) too.
  if (fds_.empty() && SharedFolderUsable(folders_.shared) &&
      TakeFile(LockIn(folders_.shared)) == Outcome::HeldByAnother) {
    return ReleaseAll(), true;
  }

  if (folders_.game.empty()) return false;
  if (TakeFolder(folders_.game) == Outcome::HeldByAnother &&
      (!PrivateDirectory(folders_.game) || FolderLockedByThisUser(folders_.game))) {
    return ReleaseAll(), true;
  }
  return false;
}

}  // namespace mixora::qt
