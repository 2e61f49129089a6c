// One running copy per user: a lock held with flock() for as long as the
// program runs. The lock goes with the process, however it ends.
//
// The lock file "mixora1.lock" is tried in each folder that is ours alone
// (not a link, owned by this user, writable by no one else), in this order:
// the user's runtime directory ($XDG_RUNTIME_DIR), /tmp/mixora-UID (made
// when missing), the game's folder in the config home beside the settings
// file. A folder that is not ours alone is passed over, and so is one whose
// lock file cannot be used (a link, which is never followed, a FIFO, a
// directory, a file we may not open or lock): the next folder is tried.
// When none of them gives a lock, the lock is taken on the game's own folder,
// where its journal is, so that two copies never share one journal.
#pragma once

#include <string>
#include <utility>

namespace mixora::qt {

// The folders the lock may live in, in the order they are tried; an empty
// one is skipped.
struct LockFolders {
  std::string runtime;  // $XDG_RUNTIME_DIR when it is an absolute path
  std::string shared;   // /tmp/mixora-UID, made when missing
  std::string config;   // the settings file's folder
  std::string game;     // the game's folder (the current directory), locked itself
};

LockFolders DefaultLockFolders();

// The lock file's path in the first folder that is ours alone, where the lock
// lives unless its file there cannot be used; empty when no folder is ours
// alone.
std::string LockFilePath(const LockFolders& folders);
inline std::string LockFilePath() { return LockFilePath(DefaultLockFolders()); }

class SingleInstance {
 public:
  // The guard over the folders above.
  explicit SingleInstance(LockFolders folders = DefaultLockFolders()) : folders_(std::move(folders)) {}
  // A guard on this one lock file alone (none is taken when it cannot be used).
  explicit SingleInstance(std::string path) : path_(std::move(path)), onePath_(true) {}
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // True when another copy holds the lock. Otherwise this copy takes it (if
  // it can: with no lock to be had anywhere the program runs unguarded).
  bool OtherRunning();

  // What this copy holds locked (a lock file, or the game's folder); empty
  // while it holds nothing.
  const std::string& held() const { return held_; }

 private:
  enum class Outcome { Taken, HeldByAnother, Unusable };
  Outcome Take(int fd, const std::string& what);
  Outcome TakeFile(const std::string& path);
  Outcome TakeFolder(const std::string& dir);

  LockFolders folders_;
  std::string path_;
  bool onePath_ = false;
  std::string held_;
  int fd_ = -1;
};

}  // namespace mixora::qt
