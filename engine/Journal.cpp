// The results journal "Mixora.prt" and the two history panes.
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/Game.h"
#include "engine/RegularFile.h"

namespace mixora {

namespace {

constexpr int kPaneBuffer = 4500;   // a pane is read and built in this many bytes
constexpr int kTrimAbove = 4480;    // a written text longer than this is halved
constexpr int kVisibleLines = 8;

// Cuts the file to `length` bytes. When even that fails nothing more can be
// done about it: the next flush appends after what is there.
bool CutTo(int fd, int64_t length) { return ftruncate(fd, static_cast<off_t>(length)) == 0; }

// After a short write: the length of the whole lines among the first
// `written` bytes of `text`.
size_t WholeLines(const char* text, size_t written) {
  while (written > 0 && text[written - 1] != '\n') --written;
  return written;
}

bool IsOurs(const GameState& state, const FileFacts& file) {
  return state.journalOurs && file.device == state.journalDevice && file.inode == state.journalInode;
}

void TakeAsOurs(GameState& state, const FileFacts& file) {
  state.journalOurs = true;
  state.journalDevice = file.device;
  state.journalInode = file.inode;
  state.journalBytes = 0;
}

// Opens this run's journal for appending, or returns -1; `*start` receives
// its length. A file under the journal's name that is not this run's becomes
// this run's: one made just now; one start-up could not empty, emptied now
// as start-up would have; or one put there in place of this run's while the
// game ran, kept as it is (someone meant to put it there). Lines this run
// had written to the file before (deleted, or replaced) are then gone from
// the journal, and so is whatever was cut from this run's own file.
int OpenOurJournal(GameState& state, int64_t* start) {
  FileFacts file;
  const int fd = OpenRegularFileForWriting(kJournalFileName, true, &file);
  if (fd < 0) return -1;
  // A file made just now is a new one even when it has the number of one
  // deleted before.
  if (file.made || !IsOurs(state, file)) {
    if (!state.journalOurs && file.size > 0) {
      if (!CutTo(fd, 0)) {
        close(fd);
        return -1;
      }
      file.size = 0;
    }
    if (state.journalBytes > 0) state.journalLinesLost = true;
    TakeAsOurs(state, file);
  } else if (file.size < state.journalBytes) {
    state.journalLinesLost = true;
    state.journalBytes = file.size;
  }
  *start = file.size;
  return fd;
}

// Writes the `length` bytes of `text` at the end of the journal. Returns how
// many bytes, from the start, are in the file as whole lines: `length` when
// all went well. On a short write, a write error (a full disk) or a close
// that reports one, the file is cut back to the lines known to be written,
// so that a later flush can write the rest without leaving half a line or a
// line twice.
size_t AppendToJournal(GameState& state, const char* text, size_t length) {
  int64_t start = 0;
  const int fd = OpenOurJournal(state, &start);
  if (fd < 0) return 0;
  size_t written = 0;
  while (written < length) {
    const ssize_t n = write(fd, text + written, length - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  size_t kept = written == length ? length : WholeLines(text, written);
  if (kept != written) CutTo(fd, start + static_cast<int64_t>(kept));
  if (close(fd) != 0 && kept > 0) {
    // Whether those bytes reached the disk is unknown: count none of them,
    // and take them out of the file where it can still be opened.
    kept = 0;
    FileFacts now;
    const int again = OpenRegularFileForWriting(kJournalFileName, false, &now);
    if (again >= 0) {
      if (IsOurs(state, now) && now.size > start) CutTo(again, start);
      close(again);
    }
  }
  state.journalBytes += static_cast<int64_t>(kept);
  return kept;
}

// Drops the oldest whole lines of the buffer until `room` more characters
// fit below its size.
void MakeRoom(GameState& state, size_t room) {
  char* buffer = state.journalBuffer;
  size_t used = std::strlen(buffer);
  size_t drop = 0;
  while (used - drop + room >= sizeof state.journalBuffer && drop < used) {
    const char* end = static_cast<const char*>(std::memchr(buffer + drop, '\n', used - drop));
    drop = end != nullptr ? static_cast<size_t>(end - buffer) + 1 : used;
  }
  if (drop == 0) return;
  std::memmove(buffer, buffer + drop, used - drop);
  std::memset(buffer + used - drop, 0, sizeof state.journalBuffer - (used - drop));
  state.journalLinesLost = true;
}

}  // namespace

void ResetJournal(GameState& state) {
  // Emptied only when it is a regular file; the file is cut to nothing
  // after it has been found to be one. Something in its place that cannot
  // be emptied (a read-only file, one of another user, a link, anything but
  // a regular file) is not this run's journal.
  state.journalOurs = false;
  state.journalBytes = 0;
  FileFacts file;
  const int fd = OpenRegularFileForWriting(kJournalFileName, false, &file);
  if (fd >= 0) {
    if (CutTo(fd, 0)) TakeAsOurs(state, file);
    close(fd);
  }
  std::memset(state.journalBuffer, 0, sizeof state.journalBuffer);
  state.journalLinesLost = false;
}

bool FlushJournal(GameState& state) {
  char* buffer = state.journalBuffer;
  const size_t used = std::strlen(buffer);
  if (used == 0) {
    // Nothing to add; the file is still made when it is missing.
    int64_t start = 0;
    const int fd = OpenOurJournal(state, &start);
    if (fd >= 0) close(fd);
    return true;
  }
  const size_t written = AppendToJournal(state, buffer, used);
  // What was written leaves the buffer; what was not stays for the next flush.
  std::memmove(buffer, buffer + written, used - written);
  std::memset(buffer + used - written, 0, sizeof state.journalBuffer - (used - written));
  return written == used;
}

std::FILE* OpenJournalForReport(GameState& state) {
  FileFacts file;
  std::FILE* journal = OpenRegularFileForReading(kJournalFileName, "rb", &file);
  if (journal == nullptr) return nullptr;
  if (!IsOurs(state, file)) {
    std::fclose(journal);
    return nullptr;
  }
  if (file.size < state.journalBytes) state.journalLinesLost = true;
  return journal;
}

void AppendJournal(GameState& state, const char* line) {
  size_t length = std::strlen(line);
  // A line never longer than the buffer is ever made; cut one that would be.
  if (length >= sizeof state.journalBuffer) length = sizeof state.journalBuffer - 1;
  if (length + std::strlen(state.journalBuffer) >= sizeof state.journalBuffer) {
    // When the file takes none or only some of the lines, the oldest of
    // those left give way to the new one.
    if (!FlushJournal(state)) MakeRoom(state, length);
  }
  const size_t used = std::strlen(state.journalBuffer);
  std::memcpy(state.journalBuffer + used, line, length);
  state.journalBuffer[used + length] = '\0';
}

void AppendHistory(Game& game, Control pane, const char* entry) {
  Views& views = game.views;
  char text[kPaneBuffer];
  views.GetText(pane, text, kPaneBuffer);
  size_t length = std::strlen(text);
  size_t entryLength = strnlen(entry, kPaneBuffer - 1);

  if (length + entryLength >= kPaneBuffer) {
    // The pane starts again with the newest entry.
    std::memcpy(text, entry, entryLength);
    length = entryLength;
  } else {
    std::memcpy(text + length, entry, entryLength);
    length += entryLength;
  }
  text[length] = '\0';
  views.SetText(pane, text);
  const size_t written = length;

  views.GetText(pane, text, kPaneBuffer);
  const size_t kept = std::strlen(text);
  if (kept < written || written > kTrimAbove) {
    // Drop the older half at an entry's CR.
    size_t i = kept / 2;
    while (i > 0 && text[i] != '\r') --i;
    size_t rest = kept - i;
    std::memmove(text, text + i, rest + 1);
    if (kept < written) {
      // The pane lost the newest entry or part of it: add it again, or start
      // again with it alone where it would not fit the working buffer.
      if (rest + entryLength >= kPaneBuffer) rest = 0;
      std::memcpy(text + rest, entry, entryLength);
      text[rest + entryLength] = '\0';
    }
    views.SetText(pane, text);
  }

  const int lines = views.LineCount(pane);
  if (lines > kVisibleLines) views.ScrollDown(pane, lines - kVisibleLines);
}

}  // namespace mixora
