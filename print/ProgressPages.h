// The parent's two pages from the child's history of answers, drawn on the
// printer port as the game's own report and exercise sheet are: the
// progress report (a chart of each week's answers and share right, the
// table it is drawn from, the words and sums missed most often) and the
// practice sheet made from those mistakes.
//
// What the report shows comes in ProgressFigures, made from the history's
// summary, in UTF-8 (the progress window shows the same figures); the pages
// print it in code page 1252, as every text the printer port takes.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "history/Practice.h"
#include "history/Progress.h"
#include "print/PrinterPort.h"

namespace mixora {

inline constexpr int kProgressKinds = 2;   // words, sums
inline constexpr int kProgressLevels = 4;  // Beginner, Easy, Medium, Difficult

// One kind at one level over one week.
struct ProgressCell {
  int64_t answers = 0;  // judged answers (right or wrong), skips left out
  int64_t right = 0;
  int64_t skips = 0;
  double seconds = 0;  // the judged answers' seconds from puzzle shown to Enter, summed
};

struct ProgressWeek {
  std::string label;  // the week's first day as the game's pages write a date, "12-1"
  ProgressCell cells[kProgressKinds][kProgressLevels];
  ProgressCell unlevelled[kProgressKinds];  // answers given at no level

  ProgressCell Kind(int kind) const;  // all levels
  ProgressCell Total() const;         // both kinds
};

struct ProgressFigures {
  std::string rangeName;  // "Last 8 weeks"
  std::vector<ProgressWeek> weeks;  // oldest first, every week of the range
  std::vector<history::Missed> missedWords, missedSums;  // most missed first, ten at most
  bool words = true, sums = true;  // the kinds chosen
};

// The figures of a summary for the weeks from the one of local day
// `firstDay` to the one of `lastDay` (every week, those without answers
// too); a `firstDay` after `lastDay` starts with the summary's first week.
// Answers at no level count in their kind's totals alone.
ProgressFigures FiguresOf(const history::ProgressSummary& summary, int64_t firstDay, int64_t lastDay, bool words,
                          bool sums, std::string rangeName);

// The share right in whole percent, rounded; 0 for no answers.
int SharePercent(const ProgressCell& cell);

// The dialog flags of the two pages: both are the printer-setup form, each
// its own set so that the printer knows which page it lays out.
inline constexpr uint32_t kProgressReportDialogFlags = PD_RETURNDC | PD_PRINTSETUP | PD_NOPAGENUMS;  // 0x148
inline constexpr uint32_t kPracticeSheetDialogFlags = PD_RETURNDC | PD_PRINTSETUP | PD_NOPAGENUMS | PD_NOSELECTION;
inline constexpr const char* kProgressReportDocumentName = "Mixora Progress";
inline constexpr const char* kPracticeSheetDocumentName = "Mixora Practice";

// The weeks the report's chart and table show: the last eight of the
// summary (a longer range is summed into its last eight weeks' columns by
// whoever makes the summary).
inline constexpr int kReportWeeks = 8;

// One page: a header, the chart, the table beneath it, the ten words and the
// ten sums most missed. Nothing is drawn when the dialog is cancelled.
void PrintProgressReport(const ProgressFigures& figures, Printer& printer, const SystemDate& date);

// One page of exercises from the mistakes, in the exercise sheet's layout:
// the chosen words scrambled afresh by `random` (none printed as the word
// itself; a word that no order of its letters hides is left out), ten at
// most in two columns, then the chosen sums (the missed ones with their
// neighbours) as column sums in rows of five, thirty at most. Nothing is
// drawn when the dialog is cancelled.
void PrintPracticeSheet(const history::PracticeChoice& choice, Printer& printer, const SystemDate& date,
                        std::mt19937& random);

// The letters of `word` in a new order that differs from the word; empty
// when every order is the word itself (no letters, or all of them alike).
std::string ScrambleWord(const std::string& word, std::mt19937& random);

// UTF-8 as code page 1252 for the printer; a character it lacks prints as '?'.
std::string ToCodePage1252(const std::string& utf8);

}  // namespace mixora
