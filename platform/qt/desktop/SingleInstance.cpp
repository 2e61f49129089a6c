#include "platform/qt/desktop/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>
#include <cstdlib>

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

// The folders that are ours alone, in their order; the shared one is made
// private when missing, and one that is there already must be ours.
std::vector<std::string> PrivateFolders(const LockFolders& folders) {
  std::vector<std::string> out;
  if (PrivateDirectory(folders.runtime)) out.push_back(folders.runtime);
  if (!folders.shared.empty() && (mkdir(folders.shared.c_str(), 0700) == 0 || errno == EEXIST) &&
      PrivateDirectory(folders.shared)) {
    out.push_back(folders.shared);
  }
  if (PrivateDirectory(folders.config)) out.push_back(folders.config);
  return out;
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
  const std::vector<std::string> usable = PrivateFolders(folders);
  return usable.empty() ? std::string() : usable.front() + "/" + kLockName;
}

SingleInstance::~SingleInstance() {
  if (fd_ >= 0) close(fd_);
}

SingleInstance::Outcome SingleInstance::Take(int fd, const std::string& what) {
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
    fd_ = fd;
    held_ = what;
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
  if (fd_ >= 0) return false;  // ours already
  if (onePath_) return !path_.empty() && TakeFile(path_) == Outcome::HeldByAnother;
  for (const std::string& dir : PrivateFolders(folders_)) {
    switch (TakeFile(dir + "/" + kLockName)) {
      case Outcome::Taken: return false;
      case Outcome::HeldByAnother: return true;
      case Outcome::Unusable: break;  // the next folder
    }
  }
  if (folders_.game.empty()) return false;
  return TakeFolder(folders_.game) == Outcome::HeldByAnother;
}

}  // namespace mixora::qt
