// The progress report and the practice sheet.
//
// Positions are in the printer's device units from the metrics of its
// default font (H = tmHeight, W = tmAveCharWidth), as on the game's report
// and sheet: a header at 200 - 2H, text in cells W wide, rows at 6/5 H.
// Every position is worked out in int and clamped into the port's 16 bits.
#include "print/ProgressPages.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>


namespace mixora {

namespace {

int16_t U(int64_t value) {
  return static_cast<int16_t>(std::clamp<int64_t>(value, std::numeric_limits<int16_t>::min(),
                                                  std::numeric_limits<int16_t>::max()));
}

void Text(PrinterDevice& device, int64_t x, int64_t y, const std::string& utf8) {
  const std::string text = ToCodePage1252(utf8);
  device.TextOut(U(x), U(y), text.data(), static_cast<int>(text.size()));
}

// `text` cut or padded to `width` characters, right-aligned when `right`.
std::string Fit(const std::string& text, size_t width, bool right = false) {
  std::string cut = text.size() > width ? text.substr(0, width) : text;
  const std::string pad(width - cut.size(), ' ');
  return right ? pad + cut : cut + pad;
}

const char* const kLevelNames[kProgressLevels] = {"Beginner", "Easy", "Medium", "Difficult"};
const char* const kKindNames[kProgressKinds] = {"Words", "Sums"};

std::string CellText(const ProgressCell& cell) {
  if (cell.answers == 0) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%lld %d%%", static_cast<long long>(cell.answers), SharePercent(cell));
  return text;
}

std::string SecondsText(const ProgressCell& cell) {
  if (cell.answers == 0) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", cell.seconds / static_cast<double>(cell.answers));
  return text;
}

std::string DateText(const SystemDate& date) {
  char text[32];
  std::snprintf(text, sizeof text, "%d-%d-%d", date.month, date.day, date.year);
  return text;
}

// The report's last eight weeks (fewer when the summary has fewer).
std::vector<const ProgressWeek*> ReportWeeks(const ProgressFigures& summary) {
  std::vector<const ProgressWeek*> weeks;
  const size_t first = summary.weeks.size() > kReportWeeks ? summary.weeks.size() - kReportWeeks : 0;
  for (size_t i = first; i < summary.weeks.size(); ++i) weeks.push_back(&summary.weeks[i]);
  return weeks;
}

bool KindShown(const ProgressFigures& summary, int kind) { return kind == 0 ? summary.words : summary.sums; }

// ---- The report's layout, in H and W ----------------------------------------

constexpr int kLabelColumns = 18;  // the table's first column
constexpr int kWeekColumns = 9;    // each week's column
constexpr int kChartRows = 14;     // the chart's height in H

// A rectangle of the port is solid black when it is at most 2 units across
// in one direction, so the chart is drawn with such strips alone: they show
// as they are on any printer and at any size a PDF is looked at.
void Outline(PrinterDevice& device, int left, int top, int right, int bottom) {
  device.Rectangle(U(left), U(top), U(right), U(top + 2));
  device.Rectangle(U(left), U(top), U(left + 2), U(bottom));
  device.Rectangle(U(right - 2), U(top), U(right), U(bottom));
}

// Upright strips 2 units wide every 4: a mid grey.
void Shade(PrinterDevice& device, int left, int top, int right, int bottom) {
  if (bottom - top < 1) return;
  for (int x = left; x + 2 <= right; x += 4) device.Rectangle(U(x), U(top), U(x + 2), U(bottom));
}

// The chart: for each week a bar per kind shown, as high as the week's
// answers of that kind against the busiest; the right answers' part of it
// shaded; the share right written above the bar.
void DrawChart(PrinterDevice& device, const ProgressFigures& summary, const std::vector<const ProgressWeek*>& weeks,
               int top, int H, int W) {
  const int height = kChartRows * H;
  const int bottom = top + height;
  const int left = kLabelColumns * W;
  int64_t busiest = 1;
  for (const ProgressWeek* week : weeks) {
    for (int kind = 0; kind < kProgressKinds; ++kind) {
      if (KindShown(summary, kind)) busiest = std::max(busiest, week->Kind(kind).answers);
    }
  }
  // The axis and its scale.
  device.Rectangle(U(left - 2), U(top), U(left), U(bottom));
  device.Rectangle(U(left - 2), U(bottom), U(left + static_cast<int>(weeks.size()) * kWeekColumns * W), U(bottom + 2));
  // The busiest week's bar stands 2 H below the top, where its count is.
  Text(device, 0, top + 2 * H - H / 2,
       Fit("answers", kLabelColumns - 1 - std::to_string(busiest).size()) + std::to_string(busiest));
  Text(device, 0, bottom - H, Fit("", kLabelColumns - 2) + "0");

  int shown = 0;
  for (int kind = 0; kind < kProgressKinds; ++kind) shown += KindShown(summary, kind) ? 1 : 0;
  if (shown == 0) return;
  const int barWidth = (kWeekColumns * W - 2 * W) / shown;
  // Room above the tallest bar for its share.
  const int room = height - 2 * H;
  for (size_t i = 0; i < weeks.size(); ++i) {
    int x = left + static_cast<int>(i) * kWeekColumns * W + W;
    for (int kind = 0; kind < kProgressKinds; ++kind) {
      if (!KindShown(summary, kind)) continue;
      const ProgressCell cell = weeks[i]->Kind(kind);
      if (cell.answers > 0) {
        const int barHeight = std::max(3, static_cast<int>(room * cell.answers / busiest));
        const int rightHeight = static_cast<int>(barHeight * cell.right / cell.answers);
        const int right = x + barWidth - W / 2;
        Outline(device, x, bottom - barHeight, right, bottom);
        Shade(device, x, bottom - rightHeight, right, bottom);
        const std::string share = std::to_string(SharePercent(cell)) + "%";
        Text(device, x, bottom - barHeight - H - 4, share);
      }
      // Which kind the bar is: its first letter under it.
      Text(device, x, bottom + 6, kind == 0 ? "W" : "S");
      x += barWidth;
    }
    Text(device, left + static_cast<int>(i) * kWeekColumns * W + W, bottom + H + 6, weeks[i]->label);
  }
}

// The table the chart is drawn from: a row for every kind shown at every
// level, each kind's total, and each kind's seconds per answer; a column for
// every week. Returns the y below it.
int DrawTable(PrinterDevice& device, const ProgressFigures& summary, const std::vector<const ProgressWeek*>& weeks,
              int top, int H, int W) {
  const int pitch = H * 6 / 5;
  int y = top;
  std::string head = Fit("Week of", kLabelColumns);
  for (const ProgressWeek* week : weeks) head += Fit(week->label, kWeekColumns, true);
  Text(device, 0, y, head);
  y += pitch;
  device.Rectangle(0, U(y - pitch / 6), U((kLabelColumns + kWeekColumns * static_cast<int>(weeks.size())) * W),
                   U(y - pitch / 6 + 2));
  const auto row = [&](const std::string& label, auto value) {
    std::string line = Fit(label, kLabelColumns);
    for (const ProgressWeek* week : weeks) line += Fit(value(*week), kWeekColumns, true);
    Text(device, 0, y, line);
    y += pitch;
  };
  for (int kind = 0; kind < kProgressKinds; ++kind) {
    if (!KindShown(summary, kind)) continue;
    for (int level = 0; level < kProgressLevels; ++level) {
      row(std::string(kKindNames[kind]) + " " + kLevelNames[level],
          [&](const ProgressWeek& w) { return CellText(w.cells[kind][level]); });
    }
    row(std::string(kKindNames[kind]) + " all", [&](const ProgressWeek& w) { return CellText(w.Kind(kind)); });
    row(std::string(kKindNames[kind]) + " time", [&](const ProgressWeek& w) { return SecondsText(w.Kind(kind)); });
  }
  return y;
}

void DrawMissed(PrinterDevice& device, const std::vector<history::Missed>& missed, const char* title, int x, int top,
                int H, int W) {
  const int pitch = H * 6 / 5;
  Text(device, x, top, Fit(title, 20) + Fit("times", 6, true) + "  last typed");
  device.Rectangle(U(x), U(top + pitch - pitch / 6), U(x + 42 * W), U(top + pitch - pitch / 6 + 2));
  int y = top + pitch;
  if (missed.empty()) Text(device, x, y, "none missed");
  for (const history::Missed& m : missed) {
    Text(device, x, y, Fit(m.puzzle, 20) + Fit(std::to_string(m.misses), 6, true) + "  " + m.lastWrong.substr(0, 14));
    y += pitch;
  }
}

// ---- The practice sheet --------------------------------------------------------

constexpr int kPracticeWordRows = 5;   // ten words in two columns
constexpr int kPracticeSumColumns = 5;
constexpr int kPracticeSumRows = 6;   // thirty sums

// A sum "first op second =" as the exercise sheet writes it: a column sum
// right-aligned on X, the second line under the first with its sign, and a
// rule under it as wide as that line.
void DrawColumnSum(PrinterDevice& device, const std::string& sum, int X, int top, int H, int W) {
  const size_t blank = sum.find(' ');
  if (blank == std::string::npos) return;
  std::string second = sum.substr(blank + 1);
  if (second.size() >= 2 && second.compare(second.size() - 2, 2, " =") == 0) second.resize(second.size() - 2);
  const int firstX = X - static_cast<int>(blank) * W;
  device.TextOut(U(firstX), U(top), sum.data(), static_cast<int>(blank));
  const int secondX = X - static_cast<int>(second.size()) * W;
  device.TextOut(U(secondX), U(top + H), second.data(), static_cast<int>(second.size()));
  device.Rectangle(U(secondX), U(top + 2 * H), U(X), U(top + 2 * H + 2));
}

}  // namespace

ProgressCell ProgressWeek::Kind(int kind) const {
  ProgressCell sum = unlevelled[kind];
  for (const ProgressCell& c : cells[kind]) {
    sum.answers += c.answers;
    sum.right += c.right;
    sum.skips += c.skips;
    sum.seconds += c.seconds;
  }
  return sum;
}

ProgressCell ProgressWeek::Total() const {
  ProgressCell a = Kind(0), b = Kind(1);
  a.answers += b.answers;
  a.right += b.right;
  a.skips += b.skips;
  a.seconds += b.seconds;
  return a;
}

ProgressFigures FiguresOf(const history::ProgressSummary& summary, int64_t firstDay, int64_t lastDay, bool words,
                          bool sums, std::string rangeName) {
  ProgressFigures figures;
  figures.rangeName = std::move(rangeName);
  figures.words = words;
  figures.sums = sums;
  const std::vector<history::WeekRow> rows = summary.Weeks();
  int64_t first = history::WeekStart(firstDay);
  const int64_t last = history::WeekStart(lastDay);
  if (firstDay > lastDay) first = rows.empty() ? last : std::min(rows.front().week, last);
  // Weeks outside the range (a clock set back) are left out.
  for (int64_t week = first; week <= last; week += 7) {
    ProgressWeek w;
    const history::CivilDate date = history::DateOfDay(week);
    w.label = std::to_string(date.month) + "-" + std::to_string(date.day);
    figures.weeks.push_back(std::move(w));
  }
  for (const history::WeekRow& row : rows) {
    if (row.week < first || row.week > last) continue;
    const int kind = row.kind == history::Kind::Word ? 0 : 1;
    if ((kind == 0 && !words) || (kind == 1 && !sums)) continue;
    ProgressWeek& w = figures.weeks[static_cast<size_t>((row.week - first) / 7)];
    ProgressCell& cell = row.level >= 0 && row.level < kProgressLevels ? w.cells[kind][row.level] : w.unlevelled[kind];
    cell.answers += row.answers();
    cell.right += row.right;
    cell.skips += row.skipped;
    cell.seconds += static_cast<double>(row.millis) / 1000.0;
  }
  if (words) figures.missedWords = summary.MostMissed(history::Kind::Word, 10);
  if (sums) figures.missedSums = summary.MostMissed(history::Kind::Sum, 10);
  return figures;
}

int SharePercent(const ProgressCell& cell) {
  if (cell.answers <= 0) return 0;
  return static_cast<int>((200 * std::clamp<int64_t>(cell.right, 0, cell.answers) + cell.answers) / (2 * cell.answers));
}

std::string ToCodePage1252(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    char32_t code = 0;
    size_t length = 1;
    if (c < 0x80) {
      code = c;
    } else if ((c & 0xE0) == 0xC0) {
      code = c & 0x1F, length = 2;
    } else if ((c & 0xF0) == 0xE0) {
      code = c & 0x0F, length = 3;
    } else if ((c & 0xF8) == 0xF0) {
      code = c & 0x07, length = 4;
    } else {
      out += '?';
      ++i;
      continue;
    }
    bool whole = i + length <= utf8.size();
    for (size_t k = 1; whole && k < length; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + k]);
      if ((next & 0xC0) != 0x80) whole = false;
      code = (code << 6) | (next & 0x3F);
    }
    if (!whole) {
      out += '?';
      ++i;
      continue;
    }
    i += length;
    if (code < 0x20 && code != '\t') {
      out += ' ';
    } else if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
      out += static_cast<char>(code);
    } else if (code == 0x2212) {  // minus sign
      out += '-';
    } else {
      out += '?';
    }
  }
  return out;
}

std::string ScrambleWord(const std::string& word, std::mt19937& random) {
  if (word.size() < 2 || std::all_of(word.begin(), word.end(), [&](char c) { return c == word[0]; })) return {};
  std::string scrambled = word;
  do {
    std::shuffle(scrambled.begin(), scrambled.end(), random);
  } while (scrambled == word);
  return scrambled;
}

void PrintProgressReport(const ProgressFigures& summary, Printer& printer, const SystemDate& date) {
  PrinterDevice* device = printer.PrintDlg(kProgressReportDialogFlags);
  if (device == nullptr) return;
  device->StartDoc(kProgressReportDocumentName);
  const PrinterTextMetrics metrics = device->GetTextMetrics();
  const int H = std::max<int>(1, metrics.tmHeight);
  const int W = std::max<int>(1, metrics.tmAveCharWidth);

  const std::vector<const ProgressWeek*> weeks = ReportWeeks(summary);
  ProgressCell all;
  for (const ProgressWeek& week : summary.weeks) {
    for (int kind = 0; kind < kProgressKinds; ++kind) {
      if (!KindShown(summary, kind)) continue;
      const ProgressCell c = week.Kind(kind);
      all.answers += c.answers;
      all.right += c.right;
    }
  }
  char header[160];
  std::snprintf(header, sizeof header, "Answers:%5lld  Right:%3d%%    Mixora Progress   %s   %s  Page 1",
                static_cast<long long>(all.answers), SharePercent(all), summary.rangeName.c_str(),
                DateText(date).c_str());
  Text(*device, 0, 200 - 2 * H, header);

  int y = 200;
  DrawChart(*device, summary, weeks, y, H, W);
  y += kChartRows * H + 3 * H;
  y = DrawTable(*device, summary, weeks, y, H, W);
  y += H;
  if (summary.words) DrawMissed(*device, summary.missedWords, "Words missed", 0, y, H, W);
  if (summary.sums) DrawMissed(*device, summary.missedSums, "Sums missed", summary.words ? 50 * W : 0, y, H, W);

  device->NewFrame();
  device->EndDoc();
  printer.DeleteDC(device);
}

void PrintPracticeSheet(const history::PracticeChoice& choice, Printer& printer, const SystemDate& date,
                        std::mt19937& random) {
  PrinterDevice* device = printer.PrintDlg(kPracticeSheetDialogFlags);
  if (device == nullptr) return;
  device->StartDoc(kPracticeSheetDocumentName);
  const PrinterTextMetrics metrics = device->GetTextMetrics();
  const int H = std::max<int>(1, metrics.tmHeight);
  const int W = std::max<int>(1, metrics.tmAveCharWidth);

  // The levels the mistakes were made at, as the exercise sheet names its
  // level.
  bool levels[kProgressLevels] = {};
  for (const history::PracticeWord& w : choice.words) {
    if (w.level >= 0 && w.level < kProgressLevels) levels[w.level] = true;
  }
  for (const history::PracticeSum& s : choice.sums) {
    if (s.level >= 0 && s.level < kProgressLevels) levels[s.level] = true;
  }
  std::string named;
  for (int level = 0; level < kProgressLevels; ++level) {
    if (levels[level]) named += (named.empty() ? "" : ", ") + std::string(kLevelNames[level]);
  }
  // As on the exercise sheet, 19 blanks after the date, fewer when the
  // levels are many, so the header keeps within the sheet's 64 columns.
  const std::string title = (named.empty() ? "" : named + " ") + "Practice from Mistakes";
  const std::string day = DateText(date);
  const size_t blanks = std::clamp<int64_t>(64 - static_cast<int64_t>(day.size() + title.size()), 2, 19);
  Text(*device, 0, 2 * (100 - H), day + std::string(blanks, ' ') + title);

  int y = 200;
  std::vector<std::string> words;
  for (const history::PracticeWord& w : choice.words) {
    std::string scrambled = ScrambleWord(w.word, random);
    if (!scrambled.empty()) words.push_back(std::move(scrambled));
  }
  if (!words.empty()) {
    const int column = 45 * W;
    for (size_t i = 0; i < words.size() && i < 2 * kPracticeWordRows; ++i) {
      Text(*device, (i % 2) * column, y + static_cast<int>(i / 2) * 3 * H / 2, words[i]);
    }
    const int rows = static_cast<int>(std::min<size_t>(words.size(), 2 * kPracticeWordRows) + 1) / 2;
    y += rows * 3 * H / 2 + H;
  }
  const int w = 10 * W + 2;
  for (size_t i = 0; i < choice.sums.size() && i < kPracticeSumColumns * kPracticeSumRows; ++i) {
    const int r = static_cast<int>(i) / kPracticeSumColumns;
    const int c = static_cast<int>(i) % kPracticeSumColumns + 1;
    DrawColumnSum(*device, ToCodePage1252(choice.sums[i].sum.Text()), c * w, y + r * 4 * H, H, W);
  }

  device->NewFrame();
  device->EndDoc();
  printer.DeleteDC(device);
}

}  // namespace mixora
