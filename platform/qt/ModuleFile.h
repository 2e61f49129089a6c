// Where the program finds the modules it loads when first needed (the sound
// device, the printer): beside the running executable, as in the build
// folder, or else in the library folder they are installed to.
#pragma once

#include <string>

namespace mixora::qt {

// The module file named `file` for the running program.
std::string ModuleFile(const char* file);

}  // namespace mixora::qt
