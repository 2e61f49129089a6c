#include "platform/qt/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace mixora::qt {
namespace {

constexpr const char* kLockName = "mixora1.lock";

// A directory of ours that nobody else can write into: not a link, owned by
// this user, with no write bits for group and others.
bool PrivateDirectory(const std::string& dir) {
  struct stat st {};
  if (lstat(dir.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

std::string LockFilePath() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/' && PrivateDirectory(runtime)) {
    return std::string(runtime) + "/" + kLockName;
  }
  const std::string dir = "/tmp/mixora-" + std::to_string(getuid());
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return std::string();
  if (!PrivateDirectory(dir)) return std::string();
  return dir + "/" + kLockName;
}

SingleInstance::~SingleInstance() {
  if (fd_ >= 0) close(fd_);
}

bool SingleInstance::OtherRunning() {
  if (fd_ >= 0) return false;  // ours already
  if (path_.empty()) return false;
  const int fd = open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
    fd_ = fd;
    return false;
  }
  const bool held = errno == EWOULDBLOCK;
  close(fd);
  return held;
}

}  // namespace mixora::qt
