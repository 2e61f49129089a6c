// The entry of mixora_sound_sdl.so: the device on SdlAudio.
#include "platform/sdl/SoundModule.h"

#include "platform/sdl/SdlAudio.h"

namespace mixora {
namespace {

class SdlDevice final : public SoundDevice {
 public:
  SdlDevice() : player_(audio_), speaker_(audio_) {}
  SoundPlayer& player() override { return player_; }
  Speaker& speaker() override { return speaker_; }

 private:
  // Made first and ended last: the player and the speaker queue on it.
  SdlAudio audio_;
  SdlSoundPlayer player_;
  SdlSpeaker speaker_;
};

SoundDevice* Open() { return new SdlDevice(); }

constexpr SoundModule kModule{kSoundModuleVersion, &Open, &SdlThreadEnds};

}  // namespace
}  // namespace mixora

extern "C" __attribute__((visibility("default"))) const mixora::SoundModule* mixora_sound_module() {
  return &mixora::kModule;
}
