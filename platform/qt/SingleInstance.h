// One running copy per user: a lock file in the user's runtime directory
// ($XDG_RUNTIME_DIR, else a private /tmp/mixora-UID), held with flock() for
// as long as the program runs. The lock goes with the process, however it
// ends.
#pragma once

#include <string>

namespace mixora::qt {

// The lock file's path; empty when no safe directory can be found or made.
std::string LockFilePath();

class SingleInstance {
 public:
  explicit SingleInstance(std::string path = LockFilePath()) : path_(std::move(path)) {}
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // True when another copy holds the lock. Otherwise this copy takes it (if
  // it can: without a usable lock file the program runs unguarded).
  bool OtherRunning();

 private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace mixora::qt
