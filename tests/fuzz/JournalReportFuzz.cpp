// The journal and the results report: result lines added to a journal file
// of any content, then printed at any font size.
//
// Input: W (2 bytes), H (2 bytes), N (1 byte), then N lines each ended by a
// NUL, then the journal file's bytes. Checks: the file ends up holding its
// bytes and then every added line, each whole and once; the report prints
// every piece of the file as a plain reading of the rules places it, never
// more than 57 bytes, with one header and one page end a page.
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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  const int16_t W = static_cast<int16_t>(data[0] | data[1] << 8);
  const int16_t H = static_cast<int16_t>(data[2] | data[3] << 8);
  const int lineCount = data[4];
  mixora::fuzz::Pieces in(data + 5, size - 5);
  std::vector<std::string> lines;
  for (int i = 0; i < lineCount && !in.Rest().empty(); ++i) lines.push_back(in.Next());
  const std::string before(in.Rest());
  mixora::fuzz::WriteFile(mixora::kJournalFileName, before.data(), before.size());

  mixora::MemoryViews views;
  mixora::Game game(views);
  std::string expected = before;
  for (const std::string& line : lines) {
    mixora::AppendJournal(game.state, line.c_str());
    expected += line.substr(0, mixora::kJournalBufferSize - 1);  // a line is cut to the buffer
  }

  mixora::testing::MemoryPrinter printer;
  printer.Accept(W, H);
  NoBoxes boxes;
  mixora::PrintResults(game, printer, mixora::SystemDate{12, 21, 1998}, boxes);

  FUZZ_CHECK(game.state.journalBuffer[0] == '\0');
  FUZZ_CHECK(!game.state.journalLinesLost);
  FUZZ_CHECK(boxes.shown == 0);
  const std::string file = mixora::fuzz::ReadFile(mixora::kJournalFileName);
  FUZZ_CHECK(file == expected);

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
      FUZZ_CHECK(call.x == 0 && call.y == I16(200 - I16(2 * H)) && call.text.rfind("Right:  0", 0) == 0);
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
