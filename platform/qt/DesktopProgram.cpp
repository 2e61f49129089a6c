/*
 * Wires the window, sound, printer, launcher and clock into one program, and runs the sound device
 * on a keeper thread of its own. The thread takes state_ from Closed through Opening, Open and
 * Closing back to Closed, while callers only request changes and wait on changed_. A WM_USER
 * message starts the opening early, and a sound calls Acquire before it plays and Release
 * afterwards. The device closes once it has had no user for idleClose_. The mutex mu_ guards the
 * state, the times and the user count.
 */
#include "platform/qt/DesktopProgram.h"

#include <QBuffer>
#include <QByteArray>

#include "platform/qt/Icons.h"

namespace mixora::qt {

namespace {
// Between a prompt's request and the start of the device's opening.
constexpr std::chrono::milliseconds kOpenPause{80};
}  // namespace

DesktopProgram::DesktopProgram(std::string settingsPath)
    : live(window, audio, audio, clock, SdlThreadEnds),
      platform{window, sounds, live, live, live, printer, launcher, time, std::move(settingsPath)},
      program(platform) {
  window.controlName = [this](Hwnd h) { return program.NameOfControl(h); };
  window.onLeaving = [this] { live.Stop(); };
  window.afterPosted = [this](uint16_t message) { AfterPosted(message); };
  // The menu item Add Icon/Start Menu makes shows the game's icon.
  launcher.SetIcon([] {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    DrawIcon("IDI_ICON1", 256).save(&buffer, "PNG");
    return png.toStdString();
  });
}

void DesktopProgram::AfterPosted(uint16_t message) {
  if (message == WM_USER) audio.Open();
}

// ---- The sound device --------------------------------------------------------

DeferredAudio::DeferredAudio(std::chrono::milliseconds idleClose)
    : idleClose_(idleClose), keeper_([this] { Keep(); }) {}

// The join waits for a sound still in use, since Keep closes an open device only when users_ is 0.
DeferredAudio::~DeferredAudio() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    stopping_ = true;
  }
  changed_.notify_all();
  keeper_.join();
}

// Returns at once without waiting for the device. If it is already open or opening, only lastUse_
// moves, which puts off the idle close.
void DeferredAudio::Open() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    lastUse_ = std::chrono::steady_clock::now();
    if (state_ != State::Closed) return;
    state_ = State::Opening;
    openAt_ = lastUse_ + kOpenPause;
  }
  changed_.notify_all();
}

bool DeferredAudio::deviceOpen() {
  std::lock_guard<std::mutex> lock(mu_);
  return state_ == State::Open;
}

void DeferredAudio::Keep() {
  std::unique_lock<std::mutex> lock(mu_);
  for (;;) {
    if (state_ == State::Opening && !stopping_) {
      // Checked again after every wake-up, because Acquire may have moved openAt_ forward to now.
      if (std::chrono::steady_clock::now() < openAt_) {
        changed_.wait_until(lock, openAt_);
        continue;
      }
      // Opening is slow, so it runs unlocked; others see Opening meanwhile and wait.
      lock.unlock();
      auto audio = std::make_unique<SdlAudio>();
      auto player = std::make_unique<SdlSoundPlayer>(*audio);
      auto speaker = std::make_unique<SdlSpeaker>(*audio);
      lock.lock();
      audio_ = std::move(audio);
      player_ = std::move(player);
      speaker_ = std::move(speaker);
      state_ = State::Open;
      lastUse_ = std::chrono::steady_clock::now();
      changed_.notify_all();
      continue;
    }
    const bool idle = state_ == State::Open && users_ == 0;
    if (idle && (stopping_ || std::chrono::steady_clock::now() - lastUse_ >= idleClose_)) {
      state_ = State::Closing;
      // Taken out under the lock but destroyed outside it, the player and speaker first because
      // both were built on the audio object.
      auto speaker = std::move(speaker_);
      auto player = std::move(player_);
      auto audio = std::move(audio_);
      lock.unlock();
      speaker.reset();
      player.reset();
      audio.reset();  // lets what is queued be heard, then closes the device
      lock.lock();
      state_ = State::Closed;
      changed_.notify_all();
      continue;
    }
    // Also reached when stopping during the pause before an opening, which is then never begun.
    if (stopping_ && state_ != State::Open) {
      lock.unlock();
      SdlThreadEnds();
      return;
    }
    if (idle) {
      // A later use moves lastUse_; the loop then finds the time not yet up and waits again.
      changed_.wait_until(lock, lastUse_ + idleClose_);
    } else {
      changed_.wait(lock);
    }
  }
}

// Returns with the device open and this caller counted. During Closing neither branch applies: it
// waits for Closed, then asks for a new opening.
void DeferredAudio::Acquire() {
  std::unique_lock<std::mutex> lock(mu_);
  for (;;) {
    if (state_ == State::Open) break;
    if (state_ == State::Opening && openAt_ > std::chrono::steady_clock::now()) {
      openAt_ = std::chrono::steady_clock::now();  // a sound is waiting: no pause
      changed_.notify_all();
    }
    if (state_ == State::Closed) {
      state_ = State::Opening;
      openAt_ = std::chrono::steady_clock::now();
      changed_.notify_all();
    }
    changed_.wait(lock);
  }
  // Counted under the same lock that saw Open, so the keeper can't close the device in between.
  ++users_;
}

void DeferredAudio::Release() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    --users_;
    lastUse_ = std::chrono::steady_clock::now();
  }
  changed_.notify_all();
}

void DeferredAudio::PlaySync(const void* image, uint32_t size, uint16_t flags) {
  Acquire();
  // Runs without the lock; the count held since Acquire keeps player_ alive.
  player_->PlaySync(image, size, flags);
  Release();
}

// A tone is in use from Sound to Silence.
void DeferredAudio::Sound(int16_t frequency, uint16_t divisor, int32_t durationMs) {
  // A run of tones without Silence between them counts as one user, matching the single Release in
  // Silence.
  if (!sounding_) Acquire();
  sounding_ = true;
  speaker_->Sound(frequency, divisor, durationMs);
}

void DeferredAudio::Silence() {
  if (!sounding_) return;
  speaker_->Silence();
  sounding_ = false;
  Release();
}

void DeferredAudio::Pause(int32_t) {}

}  // namespace mixora::qt
