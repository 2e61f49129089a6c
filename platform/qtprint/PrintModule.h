// The Qt printer as a module of its own (mixora_print_qt.so), so that the
// program loads Qt's print support only when the player first prints, not
// at start. The module and the program are built together: the module's one
// entry gives its version and its functions.
//
// This header names no print support type: the program includes it without
// linking Qt's print support.
#pragma once

#include <cstdint>
#include <functional>

#include "print/PrinterPort.h"

class QWidget;

namespace mixora {

inline constexpr uint32_t kPrintModuleVersion = 2;
// The module's file name and the name of its entry.
inline constexpr const char* kPrintModuleFile = "mixora_print_qt.so";
inline constexpr const char* kPrintModuleEntry = "mixora_print_module";

struct PrintModuleOptions {
  // The window the dialog is modal to; null: the active window.
  QWidget* owner = nullptr;
  // Null or empty: the print dialog, answered by the user. Otherwise no
  // dialog: every PrintDlg confirms with this PDF file (UTF-8), as for
  // checks without a person.
  const char* pdfPath = nullptr;
  // Today's date, for the names of the PDF files the dialog offers; null:
  // the local date.
  std::function<SystemDate()> today;
};

struct PrintModule {
  uint32_t version;
  // A printer (never null) on the print dialog and Qt's printers; it keeps
  // nothing of `options` but what they say.
  Printer* (*make)(const PrintModuleOptions& options);
  // Another window for the dialogs of a printer from `make`.
  void (*setOwner)(Printer* printer, QWidget* owner);
  // Deletes a printer from `make`, and the device it has given, if any.
  void (*destroy)(Printer* printer);
};

}  // namespace mixora

extern "C" {
// The module's entry: the same PrintModule for the whole run.
using MixoraPrintModuleEntry = const mixora::PrintModule* (*)();
}
