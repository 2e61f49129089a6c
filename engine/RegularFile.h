// Opening the game's files in the current folder ("mixora.txt", "readme.txt",
// "Mixora.prt") so that nothing in the folder can stall the game.
//
// A file is used only when it is a regular file, reached directly or through
// a link. A FIFO, a device, a socket, a directory or a link that leads nowhere
// counts as a file that could not be opened. Opening never waits: a FIFO with
// no writer (or no reader) would otherwise hold the call for good, and a
// device such as /dev/zero would never reach its end.
#pragma once

#include <cstdint>
#include <cstdio>

namespace mixora {

// The word file and the help file are read no further than this many bytes;
// whatever lies beyond counts as absent, as if the file ended there. The
// shipped files hold some tens of kilobytes, and reading this much takes a
// few tens of milliseconds, so a huge file cannot hold the window for long.
inline constexpr int64_t kReadBound = int64_t{4} << 20;

// The file opened for reading as a stdio stream (mode "r" or "rb"), or null.
std::FILE* OpenRegularFileForReading(const char* name, const char* mode);

// The file opened for writing as a descriptor, or -1. A missing file is made
// (mode 0666 less the umask), but never through a link: a link whose target
// is missing is refused rather than followed. With `append` every write goes
// to the end. `*size` receives the file's length at opening.
int OpenRegularFileForWriting(const char* name, bool append, int64_t* size);

}  // namespace mixora
