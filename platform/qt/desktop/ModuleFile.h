// Where the program finds the modules it loads when first needed (the sound
// device, the printer): beside the running executable, as in the build
// folder, or else in the library folder they are installed to.
#pragma once

#include <cstdint>
#include <string>

namespace mixora::qt {

// The module file named `file` for the running program.
std::string ModuleFile(const char* file);

// Opens the module at `path` and returns the address of its function
// `entry`; null when it has none, and when it cannot be opened, with the
// reason in `why`. The module stays loaded for the rest of the run: what it
// starts may outlive any one use.
void* ModuleEntry(const std::string& path, const char* entry, std::string* why);

// What the module's entry `entry` gives when it is of `version`; else null,
// with the reason in `why` (`what` names the module in it).
template <typename Module>
const Module* OpenModule(const std::string& path, const char* entry, uint32_t version, const char* what,
                         std::string* why) {
  using Entry = const Module* (*)();
  const auto function = reinterpret_cast<Entry>(ModuleEntry(path, entry, why));
  const Module* module = function != nullptr ? function() : nullptr;
  if (module != nullptr && module->version == version) return module;
  if (why->empty()) *why = path + ": not this program's " + what;
  return nullptr;
}

}  // namespace mixora::qt
