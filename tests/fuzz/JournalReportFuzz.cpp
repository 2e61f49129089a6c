// The journal and the results report: result lines added to a journal file
// of any content, on a disk that may fill up, then printed at any font size.
//
// Input: W, H, rightCount, wrongCount, skipCount (2 bytes each), FULL and N
// (1 byte each), then N lines each ended by a NUL, then the journal file's
// bytes. With FULL 0 the disk has room: the file ends up holding its bytes
// and then every added line, each whole and once, and no box is shown. With
// FULL k the disk is full 8k bytes past the file's first bytes, and the
// lines are the game's (no line feed inside, CR LF at the end): the file and
// the buffer then hold added lines in order, each whole and once, lines are
// missing only when the game knows they were dropped, and the report shows
// its box exactly when some line is not in the file. Either way the report
// prints every piece of the file as a plain reading of the rules places it,
// never more than 57 bytes, with one header and one page end a page.
//
// The size limit holds for every file the process writes while the game's
// calls run, so an input that crashes inside them may be kept cut short.
#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "engine/Game.h"
#include "platform/memory/MemoryViews.h"
#include "print/Printing.h"
#include "print/testing/MemoryPrinter.h"

namespace {

using Kind = mixora::testing::MemoryPrinter::Kind;

struct NoBoxes : mixora::MessageBoxSink {
  int shown = 0;
  void ShowMessageBox(const char*, const char*) override { ++shown; }
};

int16_t I16(int32_t v) { return static_cast<int16_t>(v); }

struct Placed {
  int16_t x, y;
  std::string text;
};

// The rows of the report as the rules place them, and the page count.
std::vector<Placed> ModelReport(const std::string& file, int16_t W, int16_t H, int* pages) {
  std::vector<Placed> rows;
  int16_t row = 0, previousX = 0, page = 1;
  for (size_t at = 0; at < file.size();) {
    size_t count = 0;
    while (count < 57 && at + count < file.size()) {
      if (file[at + count++] == '\n') break;
    }
    const std::string piece = file.substr(at, count);
    at += count;
    size_t kept = count >= 2 ? count - 2 : ((piece[0] == '\n' || piece[0] == '\r') ? 0 : count);
    kept = strnlen(piece.c_str(), kept);
    row = I16(row + 1);
    int16_t x;
    if (row <= 35) {
      x = previousX;
    } else if (previousX == 0) {
      row = 1;
      x = I16(50 * W);
    } else {
      page = I16(page + 1);
      row = 1;
      x = 0;
    }
    rows.push_back({x, I16(200 + I16(I16(I16(I16(row - 1) * H) * 6) / 5)), piece.substr(0, kept)});
    previousX = x;
  }
  *pages = page;
  return rows;
}

}  // namespace

// The game's form of a line: no line feed inside, CR LF at the end.
std::string GameLine(std::string line) {
  for (char& c : line) c = c == '\n' ? ' ' : c;
  if (line.size() > 40) line.resize(40);
  return line + "\r\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 12) return 0;
  auto i16 = [data](int at) { return static_cast<int16_t>(data[at] | data[at + 1] << 8); };
  const int16_t W = i16(0), H = i16(2);
  const int full = data[10];
  const int lineCount = data[11];
  mixora::fuzz::Pieces in(data + 12, size - 12);
  std::vector<std::string> lines;
  for (int i = 0; i < lineCount && !in.Rest().empty(); ++i) {
    std::string line = in.Next();
    lines.push_back(full ? GameLine(line) : line.substr(0, mixora::kJournalBufferSize - 1));  // a line is cut to the buffer
  }
  const std::string before(in.Rest());

  mixora::MemoryViews views;
  mixora::Game game(views);
  mixora::GameState& s = game.state;
  // This run's journal, which then holds `before` (as if edited by hand).
  mixora::fuzz::WriteFile(mixora::kJournalFileName, "", 0);
  mixora::ResetJournal(s);
  mixora::fuzz::WriteFile(mixora::kJournalFileName, before.data(), before.size());
  s.rightCount = i16(4);
  s.wrongCount = i16(6);
  s.skipCount = i16(8);
  mixora::testing::MemoryPrinter printer;
  printer.Accept(W, H);
  NoBoxes boxes;
  {
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    if (full) {
      // A write past the limit then fails (EFBIG) instead of ending the
      // run; libFuzzer's own handler for it would report a crash.
      std::signal(SIGXFSZ, SIG_IGN);
      rlimit limit = previous;
      limit.rlim_cur = before.size() + 8 * static_cast<rlim_t>(full);
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    for (const std::string& line : lines) mixora::AppendJournal(s, line.c_str());
    mixora::PrintResults(game, printer, mixora::SystemDate{12, 21, 1998}, boxes);
    setrlimit(RLIMIT_FSIZE, &previous);
  }

  const std::string file = mixora::fuzz::ReadFile(mixora::kJournalFileName);
  if (!full) {
    std::string expected = before;
    for (const std::string& line : lines) expected += line;
    FUZZ_CHECK(file == expected);
    FUZZ_CHECK(s.journalBuffer[0] == '\0' && !s.journalLinesLost && boxes.shown == 0);
  } else {
    // What the file took and what waits in the buffer: the added lines in
    // order, each whole, some left out only when the game knows it.
    FUZZ_CHECK(file.compare(0, before.size(), before) == 0);
    const std::string kept = file.substr(before.size()) + s.journalBuffer;
    size_t at = 0, next = 0, matched = 0;
    while (at < kept.size()) {
      const size_t end = kept.find('\n', at);
      FUZZ_CHECK(end != std::string::npos);
      const std::string_view token(kept.data() + at, end + 1 - at);
      while (next < lines.size() && lines[next] != token) ++next;
      FUZZ_CHECK(next < lines.size());
      ++next;
      ++matched;
      at = end + 1;
    }
    FUZZ_CHECK(s.journalLinesLost == (matched < lines.size()));
    const bool short_of_lines = s.journalBuffer[0] != '\0' || s.journalLinesLost;
    FUZZ_CHECK(boxes.shown == (short_of_lines ? 1 : 0));
  }

  int pages = 0;
  const std::vector<Placed> model = ModelReport(file, W, H, &pages);
  std::vector<Placed> body;
  int headers = 0, frames = 0, ends = 0;
  bool pageStarts = true;  // the first text of each page is its header
  for (const auto& call : printer.calls()) {
    if (call.kind == Kind::NewFrame) {
      ++frames;
      pageStarts = true;
    }
    if (call.kind == Kind::EndDoc) ++ends;
    if (call.kind != Kind::TextOut) continue;
    if (pageStarts) {
      FUZZ_CHECK(call.x == 0 && call.y == I16(200 - I16(2 * H)) && call.text.rfind("Right:", 0) == 0);
      ++headers;
      pageStarts = false;
      continue;
    }
    FUZZ_CHECK(call.text.size() <= 57);
    body.push_back({call.x, call.y, call.text});
  }
  FUZZ_CHECK(headers == pages);
  FUZZ_CHECK(frames == pages);
  FUZZ_CHECK(ends == 1);
  FUZZ_CHECK(body.size() == model.size());
  for (size_t i = 0; i < model.size(); ++i) {
    FUZZ_CHECK(body[i].x == model[i].x && body[i].y == model[i].y && body[i].text == model[i].text);
  }
  FUZZ_CHECK(printer.misuses() == 0 && !printer.deviceLive());
  return 0;
}
