// The game's printer: the Qt printer from the print module, loaded on the
// first print dialog (on the GUI thread) and kept for the rest of the run,
// so that Qt's print support is not loaded at start. When the module cannot
// be loaded, or is not this program's, that is said in one line on standard
// error and every print dialog is a cancelled one.
#pragma once

#include <functional>
#include <string>

#include "platform/qtprint/PrintModule.h"
#include "print/PrinterPort.h"

class QWidget;

namespace mixora::qt {

class DeferredPrinter final : public Printer {
 public:
  // `modulePath` is the print module's file; by default the one installed
  // with the running program (PrintModulePath()). A `pdfPath` that is not
  // empty makes every print dialog confirm, without being shown, with that
  // PDF file (checks without a person).
  explicit DeferredPrinter(std::string modulePath = PrintModulePath(), std::string pdfPath = {});
  ~DeferredPrinter() override;
  DeferredPrinter(const DeferredPrinter&) = delete;
  DeferredPrinter& operator=(const DeferredPrinter&) = delete;

  // The window the dialog is modal to; the main window is made after the
  // printer port.
  void SetOwner(QWidget* owner);
  // Where the date in the offered PDF file names comes from (the program's
  // clock); set before the first print dialog.
  void SetToday(std::function<SystemDate()> today) { today_ = std::move(today); }

  PrinterDevice* PrintDlg(uint32_t flags) override;
  void DeleteDC(PrinterDevice* device) override;

  // Whether the module has been loaded (by a print dialog).
  bool loaded() const { return printer_ != nullptr; }

  // The print module beside the running executable, or else in the library
  // folder it is installed to.
  static std::string PrintModulePath();

 private:
  // Loads the module and makes its printer the first time; null when it
  // cannot be loaded.
  Printer* Load();

  const std::string modulePath_;
  const std::string pdfPath_;
  QWidget* owner_ = nullptr;
  std::function<SystemDate()> today_;
  bool tried_ = false;
  const PrintModule* module_ = nullptr;
  Printer* printer_ = nullptr;  // the module's, while module_ is set
};

}  // namespace mixora::qt
