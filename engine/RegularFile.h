// Opening the game's files in the current folder ("mixora.txt", "readme.txt",
// "Mixora.prt") so that nothing in the folder can stall the game.
//
// A file is used only when it is a regular file. For reading it may be
// reached directly or through a link (the word and help files are often
// links to the shipped ones); for writing it never is. A FIFO, a device, a
// socket, a directory or a link that leads nowhere counts as a file that
// could not be opened. Opening never waits: a FIFO with no writer (or no
// reader) would otherwise hold the call for good, and a device such as
// /dev/zero would never reach its end.
#pragma once

#include <cstdint>
#include <cstdio>

namespace mixora {

// The word file and the help file are read no further than this many bytes;
// whatever lies beyond counts as absent, as if the file ended there. The
// shipped files hold some tens of kilobytes, and reading this much takes a
// few tens of milliseconds, so a huge file cannot hold the window for long.
inline constexpr int64_t kReadBound = int64_t{4} << 20;

// What an open below found: which file it is and how long it was.
struct FileFacts {
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = 0;
  bool made = false;  // the open made the file
};

// The file opened for reading as a stdio stream (mode "r" or "rb"), or null.
// `*facts`, when given, describes the file reached.
std::FILE* OpenRegularFileForReading(const char* name, const char* mode, FileFacts* facts = nullptr);

// The file opened for writing as a descriptor, or -1. A missing file is made
// (mode 0666 less the umask). A link under the name is refused, whoever owns
// it and wherever it leads: in a folder that others may write into, a link
// put there by someone else would have the game empty and fill a file of
// their choosing, such as one in the player's own home. A file with more
// names than this one is refused too (another name may be that file's own).
// With `append` every write goes to the end. `*facts`, when given, describes
// the file at opening.
int OpenRegularFileForWriting(const char* name, bool append, FileFacts* facts = nullptr);

}  // namespace mixora
