// The sound device as a module of its own (mixora_sound_sdl.so), so that the
// program loads SDL2 and the sound system's libraries only when it first
// opens the device, not at start. The module and the program are built
// together: the module's one entry gives its version and its functions.
#pragma once

#include <cstdint>

#include "voice/Ports.h"

namespace mixora {

// An open sound device: the recordings' player and the speaker's tones on
// it. Deleting it lets what is queued be heard, then closes the device.
class SoundDevice {
 public:
  virtual ~SoundDevice() = default;
  virtual SoundPlayer& player() = 0;
  virtual Speaker& speaker() = 0;
};

inline constexpr uint32_t kSoundModuleVersion = 1;
// The module's file name and the name of its entry.
inline constexpr const char* kSoundModuleFile = "mixora_sound_sdl.so";
inline constexpr const char* kSoundModuleEntry = "mixora_sound_module";

struct SoundModule {
  uint32_t version;
  // Opens the device (the dummy one, or none, when there is no other: then
  // sounds are silent); never null.
  SoundDevice* (*open)();
  // What SdlThreadEnds does, for a thread of the program that used a device.
  void (*threadEnds)();
};

}  // namespace mixora

extern "C" {
// The module's entry: the same SoundModule for the whole run.
using MixoraSoundModuleEntry = const mixora::SoundModule* (*)();
}
