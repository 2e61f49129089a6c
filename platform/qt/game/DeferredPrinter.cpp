/*
 * Puts off loading the print module until PrintDlg needs it. Load tries once and keeps the
 * outcome, and the other calls reach the module only through a printer it made. The owner, date
 * source and PDF path go over in the options at that moment; later only a new owner is passed on.
 */
#include "platform/qt/game/DeferredPrinter.h"

#include <cerrno>
#include <cstdio>

#include "platform/qt/desktop/ModuleFile.h"

namespace mixora::qt {

DeferredPrinter::DeferredPrinter(std::string modulePath, std::string pdfPath)
    : modulePath_(std::move(modulePath)), pdfPath_(std::move(pdfPath)) {}

DeferredPrinter::~DeferredPrinter() {
  // A non-null printer_ implies module_ is set, and the printer is destroyed by the module that
  // made it.
  if (printer_ != nullptr) module_->destroy(printer_);
}

std::string DeferredPrinter::PrintModulePath() { return ModuleFile(kPrintModuleFile); }

void DeferredPrinter::SetOwner(QWidget* owner) {
  owner_ = owner;
  if (printer_ != nullptr) module_->setOwner(printer_, owner);
}

Printer* DeferredPrinter::Load() {
  if (tried_) return printer_;
  // Set before the attempt, so a failed load is neither repeated nor reported again.
  tried_ = true;
  // Qt keeps what print support registers with it (the print dialog's and
  // the printers' plugins).
  std::string why;
  const PrintModule* module =
      OpenModule<PrintModule>(modulePath_, kPrintModuleEntry, kPrintModuleVersion, "print module", &why);
  if (module == nullptr) {
    std::fprintf(stderr, "%s: cannot print (%s)\n", program_invocation_short_name, why.c_str());
    return nullptr;
  }
  PrintModuleOptions options;
  options.owner = owner_;
  options.today = today_;
  options.pdfPath = pdfPath_.empty() ? nullptr : pdfPath_.c_str();
  module_ = module;
  printer_ = module->make(options);
  return printer_;
}

PrinterDevice* DeferredPrinter::PrintDlg(uint32_t flags) {
  Printer* printer = Load();
  return printer != nullptr ? printer->PrintDlg(flags) : nullptr;
}

void DeferredPrinter::DeleteDC(PrinterDevice* device) {
  if (printer_ != nullptr) printer_->DeleteDC(device);
}

}  // namespace mixora::qt
