// One running copy per user: a lock file held with flock() for as long as the
// program runs. The lock goes with the process, however it ends.
//
// The lock lives in the first of these folders that is ours alone (not a
// link, owned by this user, writable by no one else): the user's runtime
// directory ($XDG_RUNTIME_DIR), else /tmp/mixora-UID (made when missing), else
// the game's folder in the config home, beside the settings file. A
// /tmp/mixora-UID that another user made first therefore does not turn the
// guard off.
#pragma once

#include <string>

namespace mixora::qt {

// The folders the lock may live in, in the order they are tried; an empty
// one is skipped.
struct LockFolders {
  std::string runtime;  // $XDG_RUNTIME_DIR when it is an absolute path
  std::string shared;   // /tmp/mixora-UID, made when missing
  std::string config;   // the settings file's folder
};

LockFolders DefaultLockFolders();

// The lock file's path in the first usable folder; empty when none is ours
// alone (the program then runs unguarded).
std::string LockFilePath(const LockFolders& folders);
inline std::string LockFilePath() { return LockFilePath(DefaultLockFolders()); }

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
