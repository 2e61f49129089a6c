// The entry of mixora_print_qt.so: the printer on QtPrinter.
#include "platform/qtprint/PrintModule.h"

#include <QString>

#include "platform/qtprint/QtPrinter.h"

namespace mixora {
namespace {

Printer* Make(const PrintModuleOptions& options) {
  QtPrinter::Options qt;
  if (options.pdfPath != nullptr && options.pdfPath[0] != '\0') {
    qt = QtPrinter::ToPdf(QString::fromUtf8(options.pdfPath));
  }
  // Set after the choice above because ToPdf returns a fresh Options, which would overwrite an
  // owner or date set earlier.
  qt.owner = options.owner;
  qt.today = options.today;
  return new QtPrinter(qt);
}

// The cast is unchecked, so the printer must come from Make; the new owner counts from the next
// dialog.
void SetOwner(Printer* printer, QWidget* owner) { static_cast<QtPrinter*>(printer)->SetOwner(owner); }

void Destroy(Printer* printer) { delete static_cast<QtPrinter*>(printer); }

constexpr PrintModule kModule{kPrintModuleVersion, &Make, &SetOwner, &Destroy};

}  // namespace
}  // namespace mixora

// Unmangled and exported, so the symbol matches kPrintModuleEntry.
extern "C" __attribute__((visibility("default"))) const mixora::PrintModule* mixora_print_module() {
  return &mixora::kModule;
}
