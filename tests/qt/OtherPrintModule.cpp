// A print module of another version of the program: its entry is found but
// its version is not the program's, so none of its functions may be used.
#include <cstdlib>

#include "platform/qtprint/PrintModule.h"

namespace {

mixora::Printer* Make(const mixora::PrintModuleOptions&) { std::abort(); }
void SetOwner(mixora::Printer*, QWidget*) { std::abort(); }
void Destroy(mixora::Printer*) { std::abort(); }

constexpr mixora::PrintModule kModule{mixora::kPrintModuleVersion + 1, &Make, &SetOwner, &Destroy};

}  // namespace

extern "C" __attribute__((visibility("default"))) const mixora::PrintModule* mixora_print_module() { return &kModule; }
