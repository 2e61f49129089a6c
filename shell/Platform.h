// Everything the program takes from its platform, as ports.
#pragma once

#include <cstdint>
#include <string>

#include "help/DdePort.h"
#include "print/PrinterPort.h"
#include "shell/WindowSystem.h"
#include "voice/Ports.h"

namespace mixora {

class SystemTime {
 public:
  virtual ~SystemTime() = default;
  virtual int64_t SecondsSinceEpoch() = 0;
  virtual SystemDate Today() = 0;
};

struct Platform {
  WindowSystem& window;
  ResourceModule& sounds;
  SoundPlayer& player;
  Speaker& speaker;
  Clock& clock;
  Printer& printer;
  DdeClient& dde;
  SystemTime& time;
  std::string settingsPath;  // the settings file "Mixora.INI" where this platform keeps it
};

}  // namespace mixora
