// Whether the program can have a window at all, asked before the toolkit
// starts, so that no display gives a clear message and exit status 1 rather
// than the toolkit's abort.
#pragma once

#include <string>

namespace mixora::qt {

// False, with the reason, when the environment names no display the chosen
// platform could use.
bool DisplayNamed(std::string* reason);

// While the application is being made: a fatal toolkit message (no display
// could be opened after all) prints `program: message` and ends the process
// with status 1.
class StartupGuard {
 public:
  explicit StartupGuard(const char* program);
  ~StartupGuard();
  StartupGuard(const StartupGuard&) = delete;
  StartupGuard& operator=(const StartupGuard&) = delete;
};

}  // namespace mixora::qt
