// Things that can stand in the game's folder under a file's name without
// being a file: for tests that the program neither waits on them for good nor
// reads or writes through them.
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <string>

namespace mixora::testing {

enum class Hostile { Fifo, CharDevice, Directory, DanglingLink };

inline const char* HostileName(Hostile kind) {
  switch (kind) {
    case Hostile::Fifo: return "a FIFO";
    case Hostile::CharDevice: return "a link to a character device";
    case Hostile::Directory: return "a directory";
    case Hostile::DanglingLink: return "a link that leads nowhere";
  }
  return "?";
}

inline constexpr Hostile kHostileKinds[] = {Hostile::Fifo, Hostile::CharDevice, Hostile::Directory,
                                            Hostile::DanglingLink};

// Puts the thing under `name` in the current directory. The character device
// is `device`: /dev/zero never ends a read, /dev/null takes every write.
inline void MakeHostile(Hostile kind, const std::string& name, const char* device = "/dev/zero") {
  int result = -1;
  switch (kind) {
    case Hostile::Fifo: result = mkfifo(name.c_str(), 0644); break;
    case Hostile::CharDevice: result = symlink(device, name.c_str()); break;
    case Hostile::Directory: result = mkdir(name.c_str(), 0755); break;
    case Hostile::DanglingLink: result = symlink(("missing-target-of-" + name).c_str(), name.c_str()); break;
  }
  ASSERT_EQ(result, 0) << "cannot make " << HostileName(kind) << " named " << name;
}

// Ends the test process when the code under test is still busy after
// `seconds`: a read that waits for good fails the test instead of hanging it.
class HangGuard {
 public:
  explicit HangGuard(unsigned seconds = 10) { alarm(seconds); }
  ~HangGuard() { alarm(0); }
  HangGuard(const HangGuard&) = delete;
  HangGuard& operator=(const HangGuard&) = delete;
};

// A file system that is full once a file reaches `bytes`: writes past it are
// cut short and then fail (EFBIG), as on a full disk. Lifted again when it
// goes out of scope.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);  // fail the write rather than end the process
    getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limit = previous_;
    limit.rlim_cur = bytes;
    ok_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  bool ok() const { return ok_; }

 private:
  rlimit previous_{};
  void (*previousHandler_)(int) = SIG_DFL;
  bool ok_ = false;
};

}  // namespace mixora::testing
