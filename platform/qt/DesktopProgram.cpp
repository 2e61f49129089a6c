#include "platform/qt/DesktopProgram.h"

namespace mixora::qt {

DesktopProgram::DesktopProgram(std::string settingsPath)
    : platform{window, sounds, audio, audio, clock, printer, launcher, time, std::move(settingsPath)},
      program(platform) {
  window.controlName = [this](Hwnd h) { return program.NameOfControl(h); };
}

void DeferredAudio::Open() {
  if (audio_) return;
  audio_ = std::make_unique<SdlAudio>();
  player_ = std::make_unique<SdlSoundPlayer>(*audio_);
  speaker_ = std::make_unique<SdlSpeaker>(*audio_);
}

void DeferredAudio::PlaySync(const void* image, uint32_t size, uint16_t flags) {
  if (player_) player_->PlaySync(image, size, flags);
}
void DeferredAudio::Sound(int16_t frequency, uint16_t divisor, int32_t durationMs) {
  if (speaker_) speaker_->Sound(frequency, divisor, durationMs);
}
void DeferredAudio::Silence() {
  if (speaker_) speaker_->Silence();
}
void DeferredAudio::Pause(int32_t ms) {
  if (speaker_) speaker_->Pause(ms);
}

}  // namespace mixora::qt
