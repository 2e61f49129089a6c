#include "platform/qt/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/qt/SettingsLocation.h"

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
  return folders;
}

std::string LockFilePath(const LockFolders& folders) {
  if (PrivateDirectory(folders.runtime)) return folders.runtime + "/" + kLockName;
  if (!folders.shared.empty()) {
    // Made private when missing; one that is there already must be ours.
    if (mkdir(folders.shared.c_str(), 0700) == 0 || errno == EEXIST) {
      if (PrivateDirectory(folders.shared)) return folders.shared + "/" + kLockName;
    }
  }
  if (PrivateDirectory(folders.config)) return folders.config + "/" + kLockName;
  return std::string();
}

SingleInstance::~SingleInstance() {
  if (fd_ >= 0) close(fd_);
}

bool SingleInstance::OtherRunning() {
  if (fd_ >= 0) return false;  // ours already
  if (path_.empty()) return false;
  // Never through a link, and only a regular file.
  const int fd = open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
  if (fd < 0) return false;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return false;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
    fd_ = fd;
    return false;
  }
  const bool held = errno == EWOULDBLOCK;
  close(fd);
  return held;
}

}  // namespace mixora::qt
