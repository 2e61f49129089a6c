// The results journal "Mixora.prt" and the two history panes.
#include <cstdio>
#include <cstring>

#include "engine/Game.h"

namespace mixora {

namespace {

constexpr int kPaneBuffer = 4500;   // a pane is read and built in this many bytes
constexpr int kTrimAbove = 4480;    // a written text longer than this is halved
constexpr int kVisibleLines = 8;

// Files are opened and closed within one operation, so when a close reports
// a failure no other stream of ours is open: fclose has already released
// this one, and there is nothing further to close.
void CloseFile(std::FILE* file) { std::fclose(file); }

}  // namespace

void ResetJournal(GameState& state) {
  if (std::FILE* file = std::fopen(kJournalFileName, "w")) CloseFile(file);
  std::memset(state.journalBuffer, 0, sizeof state.journalBuffer);
}

void FlushJournal(GameState& state) {
  if (std::FILE* file = std::fopen(kJournalFileName, "ab")) {
    std::fwrite(state.journalBuffer, 1, std::strlen(state.journalBuffer), file);
    CloseFile(file);
  }
  std::memset(state.journalBuffer, 0, sizeof state.journalBuffer);
}

void AppendJournal(GameState& state, const char* line) {
  size_t used = std::strlen(state.journalBuffer);
  size_t length = std::strlen(line);
  if (length + used >= sizeof state.journalBuffer) {
    FlushJournal(state);
    used = 0;
  }
  // A line never longer than the buffer is ever made; cut one that would be.
  if (length >= sizeof state.journalBuffer) length = sizeof state.journalBuffer - 1;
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
