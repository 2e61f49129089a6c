#include "engine/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace mixora {
namespace {

constexpr int kCommonFlags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

// Keeps `fd` when it is a regular file (with this one name when
// `oneName`), switched back to blocking reads and writes (a regular file
// never blocks anyway); otherwise closes it.
int KeepRegular(int fd, bool oneName, bool made, FileFacts* facts) {
  if (fd < 0) return -1;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (oneName && st.st_nlink > 1)) {
    close(fd);
    return -1;
  }
  const int flags = fcntl(fd, F_GETFL);
  if (flags == -1 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1) {
    close(fd);
    return -1;
  }
  if (facts != nullptr) {
    facts->device = static_cast<uint64_t>(st.st_dev);
    facts->inode = static_cast<uint64_t>(st.st_ino);
    facts->size = static_cast<int64_t>(st.st_size);
    facts->made = made;
  }
  return fd;
}

int OpenRetrying(const char* name, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = open(name, flags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

std::FILE* OpenRegularFileForReading(const char* name, const char* mode, FileFacts* facts) {
  const int fd = KeepRegular(OpenRetrying(name, O_RDONLY | kCommonFlags), false, false, facts);
  if (fd < 0) return nullptr;
  std::FILE* file = fdopen(fd, mode);
  if (file == nullptr) close(fd);
  return file;
}

int OpenRegularFileForWriting(const char* name, bool append, FileFacts* facts) {
  // O_NOFOLLOW refuses a link (ELOOP) in the same step as the open, so that
  // nothing can swap a link in between a check and the open. A FIFO without
  // a reader refuses a non-blocking open for writing (ENXIO) instead of
  // waiting for one.
  const int flags = O_WRONLY | O_NOFOLLOW | kCommonFlags | (append ? O_APPEND : 0);
  int fd = OpenRetrying(name, flags);
  bool made = false;
  if (fd < 0 && errno == ENOENT) {
    // Missing: make it. O_EXCL refuses any link in its place too, even one
    // whose target is missing, so nothing is made elsewhere through it.
    fd = OpenRetrying(name, flags | O_CREAT | O_EXCL, 0666);
    made = fd >= 0;
    // Made by someone else in between: open what is there now.
    if (fd < 0 && errno == EEXIST) fd = OpenRetrying(name, flags);
  }
  return KeepRegular(fd, true, made, facts);
}

}  // namespace mixora
