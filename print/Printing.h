// The printing commands: the results report (File > Print...) and the page of
// practice exercises (File > Print Exercises), drawn on a printer through the
// printer port in the printer's own device units.
#pragma once

#include <cstdint>

#include "engine/Game.h"
#include "print/PrinterPort.h"

namespace mixora {

// Where the report's one failure message goes: a modal message box on the
// main window with the text, the caption and a single OK button.
class MessageBoxSink {
 public:
  virtual ~MessageBoxSink() = default;
  virtual void ShowMessageBox(const char* text, const char* caption) = 0;
};

// The print dialog flags of the two commands. Both dialogs are the printer
// setup form and return a device.
inline constexpr uint32_t kResultsDialogFlags = PD_RETURNDC | PD_PRINTSETUP;  // 0x140
inline constexpr uint32_t kExercisesDialogFlags =
    PD_NOSELECTION | PD_NOPAGENUMS | PD_PRINTSETUP | PD_RETURNDC | PD_HIDEPRINTTOFILE;  // 0x0010014C

inline constexpr const char* kResultsDocumentName = "Mixora1";
inline constexpr const char* kExercisesDocumentName = "Test-Doc";
inline constexpr const char* kJournalProblemText = "There was a problem printing from mixora.prt";
inline constexpr const char* kJournalProblemCaption = "Kid's Mixora";

// Prints the results since start-up: flushes the journal buffer to the
// journal file, lets the user choose the printer (nothing more when the
// dialog is cancelled), then prints the journal's result lines in two columns
// of 35 lines a page, each page under a header with the tallies, the
// percentage and grade, the date and the page number. Changes no tally.
// A message box on the first page says that the report is short of lines
// when the journal cannot be read or some lines could not be written to it.
// A journal that could not be emptied at start-up counts as one that cannot
// be read: the box, and the header alone.
void PrintResults(Game& game, Printer& printer, const SystemDate& date, MessageBoxSink& boxes);

// Prints one page of 50 fresh exercises of the selected level: math
// exercises in 10 rows of 5 columns when the Math toggle is ticked, else
// scrambled words in 25 rows of 2 columns. Every exercise drawn replaces the
// current puzzle; the last one printed stays shown. A cancelled dialog draws
// nothing.
void PrintExercises(Game& game, Printer& printer, const SystemDate& date);

}  // namespace mixora
