// The results report and the exercise sheets.
//
// All positions are in the printer's device units, from the metrics of its
// default font (H = tmHeight, W = tmAveCharWidth), and all arithmetic is on
// 16-bit signed whole numbers: every intermediate result is taken modulo
// 2^16 exactly as a 16-bit int would hold it, quotients truncated toward
// zero. The layout is in fixed device units and does not scale with the
// printer's resolution.
#include "print/Printing.h"

#include <cstdio>
#include <cstring>

#include "engine/RegularFile.h"

namespace mixora {

namespace {

// A value as a 16-bit signed int holds it (conversion is modular).
constexpr int16_t I16(int32_t value) { return static_cast<int16_t>(value); }

// ---- Results report ---------------------------------------------------------

constexpr int kHeaderSize = 120;      // the longest header of real tallies has 92 characters
constexpr int kLineBufferSize = 60;   // one journal read lands here
constexpr int kReadLimit = 58;        // a read takes at most 57 characters and a terminator
constexpr int16_t kRowsPerColumn = 35;

// The percentage of right answers, every division truncated, the first one
// before the multiplication. Skips play no part.
int16_t Percentage(int16_t right, int16_t wrong) {
  if (right <= 0) return 0;
  const int16_t judged = I16(wrong + right);
  // Only tallies that wrapped past 32767 can sum to 0; that would divide by
  // zero, so such a report shows 0.
  if (judged == 0) return 0;
  return I16(I16(I16(I16(10000 / judged) * right) + 50) / 100);
}

char Grade(int16_t percentage) {
  if (percentage >= 90) return 'A';
  if (percentage >= 80) return 'B';
  if (percentage >= 75) return 'C';
  if (percentage >= 70) return 'D';
  return 'F';
}

struct ReportHeader {
  const GameState& state;
  int16_t percentage;
  char grade;
  const SystemDate& date;
  int16_t y;

  void Draw(PrinterDevice& device, int16_t page) const {
    char text[kHeaderSize];
    const int length = std::snprintf(
        text, sizeof text, "Right:%3i  Wrong:%3i Skip:%3i    Mixora Responses   %3i%% %c   %d-%d-%d  Page %i",
        state.rightCount, state.wrongCount, state.skipCount, percentage, grade, date.month, date.day, date.year,
        page);
    device.TextOut(0, y, text, length < 0 ? 0 : (length < kHeaderSize ? length : kHeaderSize - 1));
  }
};

// One read of the journal, as fgets(buffer, limit, file) reads: at most
// limit - 1 bytes, ending after a LF or at the end of the file, then a
// terminator. Returns the number of bytes read, NULs included; 0 at the end
// of the file or after a read error.
int ReadJournalPiece(std::FILE* file, char* buffer, int limit) {
  int count = 0;
  while (count < limit - 1) {
    const int c = std::getc(file);
    if (c == EOF) break;
    buffer[count++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  buffer[count] = '\0';
  return count;
}

// The length of the text that a piece of `count` bytes prints.
//
// A piece loses its last two bytes, which for every line the program writes
// are its CR LF. A line longer than 57 characters (only a journal edited by
// hand holds one) arrives in several pieces, each printed on a row of its
// own, and each such piece loses its last two bytes as well: for a piece
// that ends without a LF those are two characters of the line's text, which
// the report leaves out. A piece of one byte (a lone LF, the LF of a CR LF
// that a read boundary split from its CR, or a last line of one character
// without a line end) keeps its byte unless it is a CR or LF, so that lone
// line end prints as an empty row and a lone character prints as itself.
// The text then ends at its first NUL, as every text of the program does.
int PrintedLength(const char* piece, int count) {
  int kept = count;
  if (count >= 2) {
    kept = count - 2;
  } else if (count == 1 && (piece[0] == '\n' || piece[0] == '\r')) {
    kept = 0;
  }
  return static_cast<int>(strnlen(piece, static_cast<size_t>(kept)));
}

// Journal files are opened and closed within one operation, so when this
// close reports a failure no other file of the program is open and there is
// nothing further to close.
void CloseJournal(std::FILE* file) { std::fclose(file); }

// ---- Exercise sheets ----------------------------------------------------------

constexpr int kSheetHeaderSize = 120;
constexpr int16_t kMathRows = 10;
constexpr int16_t kMathColumns = 5;
constexpr int16_t kWordRows = 25;

const char* SheetLevelName(const GameState& state) {
  static const Level kOrder[] = {Level::Beginner, Level::Easy, Level::Difficult};
  switch (RecogniseLevel(state, kOrder, 3, Level::Medium)) {
    case Level::Beginner: return "Beginner";
    case Level::Easy: return "Easy";
    case Level::Difficult: return "Advanced";
    case Level::Medium: break;
  }
  return "Intermediate";
}

// One math cell: the exercise "first op second =" written as a column sum,
// right-aligned on the column's right edge X (W counted for each
// character), with a rule two units high under the second line as wide as
// it. A questionText without a blank holds no exercise (no exercise has been
// drawn since start-up, or the last puzzle was a word); its cell stays
// empty: no text and no rule.
void DrawMathCell(PrinterDevice& device, const GameState& state, int16_t r, int16_t X, int16_t H, int16_t W) {
  const char* q = state.questionText;
  const int length = static_cast<int>(strnlen(q, sizeof state.questionText));
  const char* blank = static_cast<const char*>(std::memchr(q, ' ', static_cast<size_t>(length)));
  if (blank == nullptr) return;

  const int16_t firstLength = I16(blank - q);
  const char* second = blank + 1;
  // Without its last two characters, the blank and "=".
  int secondLength = length - (firstLength + 1) - 2;
  if (secondLength < 0) secondLength = 0;

  device.TextOut(I16(X - I16(firstLength * W)), I16(4 * I16(I16(r * H) + 50)), q, firstLength);
  const int16_t secondX = I16(X - I16(I16(secondLength) * W));
  device.TextOut(secondX, I16(200 + I16(I16(4 * r + 1) * H)), second, secondLength);
  const int16_t top = I16(200 + I16(I16(4 * r + 2) * H));
  device.Rectangle(secondX, top, X, I16(top + 2));
}

void DrawQuestion(PrinterDevice& device, const GameState& state, int16_t x, int16_t y) {
  device.TextOut(x, y, state.questionText, static_cast<int>(strnlen(state.questionText, sizeof state.questionText)));
}

}  // namespace

void PrintResults(Game& game, Printer& printer, const SystemDate& date, MessageBoxSink& boxes) {
  GameState& s = game.state;
  // Every line judged so far goes to the file first, even when the report
  // is then cancelled.
  const bool allWritten = FlushJournal(s);

  PrinterDevice* device = printer.PrintDlg(kResultsDialogFlags);
  if (device == nullptr) return;

  device->StartDoc(kResultsDocumentName);
  const PrinterTextMetrics metrics = device->GetTextMetrics();
  const int16_t H = metrics.tmHeight;
  const int16_t W = metrics.tmAveCharWidth;

  const int16_t percentage = Percentage(s.rightCount, s.wrongCount);
  const ReportHeader header{s, percentage, Grade(percentage), date, I16(200 - I16(2 * H))};

  int16_t page = 1;
  header.Draw(*device, page);

  // A journal that is not this run's (one that could not be emptied at
  // start-up may still hold another run's lines) counts as one that cannot
  // be read.
  std::FILE* journal = OpenJournalForReport(s);
  // The report is short of lines when the file cannot be read, when some
  // lines could not be written to it (a full disk), and when some that were
  // are no longer in it.
  if (journal == nullptr || !allWritten || s.journalLinesLost) {
    boxes.ShowMessageBox(kJournalProblemText, kJournalProblemCaption);
  }
  if (journal != nullptr) {
    char line[kLineBufferSize];
    int16_t row = 0;
    int16_t previousX = 0;
    for (int count; (count = ReadJournalPiece(journal, line, kReadLimit)) > 0;) {
      const int length = PrintedLength(line, count);
      row = I16(row + 1);
      int16_t x;
      if (row <= kRowsPerColumn) {
        x = previousX;
      } else if (previousX == 0) {
        row = 1;
        x = I16(50 * W);
      } else {
        page = I16(page + 1);
        row = 1;
        device->NewFrame();
        x = 0;
        header.Draw(*device, page);
      }
      device->TextOut(x, I16(200 + I16(I16(I16(I16(row - 1) * H) * 6) / 5)), line, length);
      previousX = x;
    }
  }

  device->NewFrame();
  device->EndDoc();
  printer.DeleteDC(device);
  if (journal != nullptr) CloseJournal(journal);
}

void PrintExercises(Game& game, Printer& printer, const SystemDate& date) {
  PrinterDevice* device = printer.PrintDlg(kExercisesDialogFlags);
  if (device == nullptr) return;

  device->StartDoc(kExercisesDocumentName);
  const PrinterTextMetrics metrics = device->GetTextMetrics();
  const int16_t H = metrics.tmHeight;
  const int16_t W = metrics.tmAveCharWidth;

  const bool math = game.views.GetCheck(Toggle::Math) != 0;
  const GameState& s = game.state;
  const int16_t w = math ? I16(I16(10 * W) + 2) : I16(I16(I16(W * s.wordSheetColumn) * 9) / 5);

  char header[kSheetHeaderSize];
  const int headerLength = std::snprintf(header, sizeof header, "%d-%d-%d                   %s %s Exercises",
                                         date.month, date.day, date.year, SheetLevelName(s),
                                         math ? "Math" : "Word Mixora");
  device->TextOut(0, I16(2 * I16(100 - H)), header,
                  headerLength < 0 ? 0 : (headerLength < kSheetHeaderSize ? headerLength : kSheetHeaderSize - 1));

  if (math) {
    for (int16_t r = 0; r < kMathRows; ++r) {
      for (int16_t c = 1; c <= kMathColumns; ++c) {
        NewMathExercise(game);
        DrawMathCell(*device, s, r, I16(c * w), H, W);
      }
    }
  } else {
    for (int16_t i = 0; i < kWordRows; ++i) {
      const int16_t y = I16(I16(I16(I16(3 * i) * H) / 2) + 200);
      NewWordPuzzle(game);
      DrawQuestion(*device, s, 0, y);
      NewWordPuzzle(game);
      DrawQuestion(*device, s, w, y);
    }
  }

  device->NewFrame();
  device->EndDoc();
  printer.DeleteDC(device);
}

}  // namespace mixora
