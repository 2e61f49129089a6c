#include "platform/qt/desktop/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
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
  bool inConfig = false;
  if (PrivateDirectory(folders_.config)) {
    const Outcome outcome = TakeFile(LockIn(folders_.config));
    if (outcome == Outcome::HeldByAnother) return ReleaseAll(), true;
    inConfig = outcome == Outcome::Taken;
  }
  if (PrivateDirectory(folders_.runtime) && !SameFolder(folders_.runtime, folders_.config) &&
      TakeFile(LockIn(folders_.runtime)) == Outcome::HeldByAnother) {
    return ReleaseAll(), true;
  }
  if (!inConfig && SharedFolderUsable(folders_.shared) && !SameFolder(folders_.shared, folders_.runtime) &&
      TakeFile(LockIn(folders_.shared)) == Outcome::HeldByAnother) {
    return ReleaseAll(), true;
  }
  const bool userLockHeld = !fds_.empty();

  if (folders_.game.empty()) return false;
  if (TakeFolder(folders_.game) == Outcome::HeldByAnother &&
      !(userLockHeld && PrivateDirectory(folders_.game))) {
    return ReleaseAll(), true;
  }
  return false;
}

}  // namespace mixora::qt
