// One running copy per user, and one copy per game folder: locks held with
// flock() for as long as the program runs. They go with the process,
// however it ends.
//
// The user's lock is the file "mixora1.lock" in the folder of the settings
// file (the config folder), which every copy of one user shares whatever its
// environment (with or without XDG_RUNTIME_DIR: `su`, `sudo -u`, `ssh -X`,
// `startx` without a login manager), and in the user's runtime directory
// ($XDG_RUNTIME_DIR) as well. When neither gives a lock, /tmp/mixora-UID
// (made when missing) is the last resort. Only folders that are ours alone
// are used (not a link, owned by this user, writable by no one else), and
// only a lock file that can be used (not a link, which is never followed, a
// FIFO, a directory, or a file we may not open or lock): anything else is
// passed over.
//
// Then the game's own folder, where its journal is, is locked itself, so
// that two copies never play in one folder, whoever runs them. In a game
// folder that is ours alone no one else can write the journal, and anyone
// who may read the folder can lock it: there only a lock held by a process
// of this user keeps the copy out, not another user's.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace mixora::qt {

// The folders the locks may live in; an empty one is skipped.
struct LockFolders {
  std::string runtime;  // $XDG_RUNTIME_DIR when it is an absolute path
  std::string shared;   // /tmp/mixora-UID, made when needed
  std::string config;   // the settings file's folder
  std::string game;     // the game's folder (the current directory), locked itself
};

LockFolders DefaultLockFolders();

// The path of the user's first lock file: in the config folder when it is
// ours alone, else in the runtime directory or else the shared folder when
// one of them is; empty when no folder is ours alone.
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

  // True when another copy holds one of the locks; this copy then holds
  // none. Otherwise this copy takes them (those it can: with no lock to be
  // had anywhere the program runs unguarded).
  bool OtherRunning();

  // The first of the locks this copy holds (a lock file, or the game's
  // folder); empty while it holds none.
  const std::string& held() const { return held_; }

 private:
  enum class Outcome { Taken, HeldByAnother, Unusable };
  Outcome Take(int fd, const std::string& what);
  Outcome TakeFile(const std::string& path);
  Outcome TakeFolder(const std::string& dir);
  void ReleaseAll();

  LockFolders folders_;
  std::string path_;
  bool onePath_ = false;
  std::string held_;
  std::vector<int> fds_;
};

}  // namespace mixora::qt
