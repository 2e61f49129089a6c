#include "platform/qt/DesktopProgram.h"

namespace mixora::qt {

DesktopProgram::DesktopProgram(std::string settingsPath)
    : platform{window, sounds, audio, audio, clock, printer, launcher, time, std::move(settingsPath)},
      program(platform) {
  window.controlName = [this](Hwnd h) { return program.NameOfControl(h); };
}

DeferredAudio::~DeferredAudio() {
  if (opening_.joinable()) opening_.join();
}

void DeferredAudio::Open() {
  if (opening_.joinable() || audio_) return;
  opening_ = std::thread([this] {
    audio_ = std::make_unique<SdlAudio>();
    player_ = std::make_unique<SdlSoundPlayer>(*audio_);
    speaker_ = std::make_unique<SdlSpeaker>(*audio_);
  });
}

bool DeferredAudio::Ready() {
  if (opening_.joinable()) opening_.join();
  return audio_ != nullptr;
}

void DeferredAudio::PlaySync(const void* image, uint32_t size, uint16_t flags) {
  if (Ready()) player_->PlaySync(image, size, flags);
}
void DeferredAudio::Sound(int16_t frequency, uint16_t divisor, int32_t durationMs) {
  if (Ready()) speaker_->Sound(frequency, divisor, durationMs);
}
void DeferredAudio::Silence() {
  if (Ready()) speaker_->Silence();
}
void DeferredAudio::Pause(int32_t ms) {
  if (Ready()) speaker_->Pause(ms);
}

}  // namespace mixora::qt
