#include "platform/qt/game/DesktopProgram.h"

#include <sys/stat.h>

#include <QBuffer>
#include <QByteArray>
#include <cerrno>
#include <cstdio>

#include "engine/Game.h"
#include "platform/qt/window/Icons.h"
#include "platform/qt/desktop/ModuleFile.h"
#include "resources/Menu.h"

namespace mixora::qt {

namespace {
// Between a prompt's request and the start of the device's opening.
constexpr std::chrono::milliseconds kOpenPause{80};
// A word file larger than this may take longer than a frame to read from a
// slow disk (the shipped one holds some tens of kilobytes, which never do).
constexpr off_t kSlowWordFile = off_t{1} << 20;

// Whether the word file, read next at start, may take long.
bool LargeWordFile() {
  struct stat st {};
  return stat(kWordFileName, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > kSlowWordFile;
}
}  // namespace

DesktopProgram::DesktopProgram(std::string settingsPath, std::string soundModule, std::string printModule,
                               std::string historyPath)
    : audio(std::chrono::seconds(5), std::move(soundModule)),
      live(window, audio, audio, clock, [this] { audio.ThreadEnds(); }),
      printer(std::move(printModule)),
      platform{window, sounds, live, live, live, printer, launcher, time, std::move(settingsPath)},
      program(platform) {
  if (!historyPath.empty()) {
    historyWriter = std::make_unique<history::HistoryWriter>(
        [path = std::move(historyPath)] { return history::SqliteHistory::OpenForRecording(path); });
    recorder = std::make_unique<history::Recorder>(
        historyClock, [writer = historyWriter.get()](history::AnswerRecord r) { writer->Write(std::move(r)); });
    program.game().observer = recorder.get();
  }
  window.controlName = [this](Hwnd h) { return program.NameOfControl(h); };
  window.onLeaving = [this] { live.Stop(); };
  window.afterPosted = [this](uint16_t message) { AfterPosted(message); };
  // The one text drawn before the window is up says the words are loading:
  // a large word file shows it while it is read.
  window.longWorkAhead = LargeWordFile;
  // The offered PDF names carry the day of the program's clock.
  printer.SetToday([this] { return platform.time.Today(); });
  // The menu item Add Icon/Start Menu makes shows the game's icon.
  launcher.SetIcon([] {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    DrawIcon("IDI_ICON1", 256).save(&buffer, "PNG");
    return png.toStdString();
  });
}

// A prompt is told to a screen reader; it sounds when its word is spoken or
// its answer's tones are played, and with both off the device is not opened
// for it.
void DesktopProgram::AfterPosted(uint16_t message) {
  if (message != WM_USER) return;
  window.PuzzleAsked();
  const auto ticked = [this](uint16_t command) {
    return (window.GetMenuState(command, MF_BYCOMMAND) & MF_CHECKED) != 0;
  };
  if (ticked(IDM_VERBAL) || ticked(IDM_SOUND)) audio.Open();
}

// ---- The sound device --------------------------------------------------------

DeferredAudio::DeferredAudio(std::chrono::milliseconds idleClose, std::string modulePath)
    : idleClose_(idleClose), modulePath_(std::move(modulePath)), keeper_([this] { Keep(); }) {}

std::string DeferredAudio::SoundModulePath() { return ModuleFile(kSoundModuleFile); }

const SoundModule* DeferredAudio::Module() {
  if (moduleTried_) return module_.load();
  moduleTried_ = true;
  // Its threads and devices may outlive any one use.
  std::string why;
  const SoundModule* module =
      OpenModule<SoundModule>(modulePath_, kSoundModuleEntry, kSoundModuleVersion, "sound module", &why);
  if (module == nullptr) {
    std::fprintf(stderr, "%s: no sound, playing silently (%s)\n", program_invocation_short_name, why.c_str());
  }
  module_.store(module);
  return module;
}

void DeferredAudio::ThreadEnds() {
  if (const SoundModule* module = module_.load()) module->threadEnds();
}

DeferredAudio::~DeferredAudio() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    stopping_ = true;
  }
  changed_.notify_all();
  keeper_.join();
}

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
      if (std::chrono::steady_clock::now() < openAt_) {
        changed_.wait_until(lock, openAt_);
        continue;
      }
      lock.unlock();
      std::unique_ptr<SoundDevice> device;
      if (const SoundModule* module = Module()) device.reset(module->open());
      lock.lock();
      device_ = std::move(device);
      state_ = State::Open;
      lastUse_ = std::chrono::steady_clock::now();
      changed_.notify_all();
      continue;
    }
    const bool idle = state_ == State::Open && users_ == 0;
    if (idle && (stopping_ || std::chrono::steady_clock::now() - lastUse_ >= idleClose_)) {
      state_ = State::Closing;
      auto device = std::move(device_);
      lock.unlock();
      device.reset();  // lets what is queued be heard, then closes the device
      lock.lock();
      state_ = State::Closed;
      changed_.notify_all();
      continue;
    }
    if (stopping_ && state_ != State::Open) {
      lock.unlock();
      ThreadEnds();
      return;
    }
    if (idle) {
      changed_.wait_until(lock, lastUse_ + idleClose_);
    } else {
      changed_.wait(lock);
    }
  }
}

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
  if (device_) device_->player().PlaySync(image, size, flags);
  Release();
}

// A tone is in use from Sound to Silence.
void DeferredAudio::Sound(int16_t frequency, uint16_t divisor, int32_t durationMs) {
  if (!sounding_) Acquire();
  sounding_ = true;
  if (device_) device_->speaker().Sound(frequency, divisor, durationMs);
}

void DeferredAudio::Silence() {
  if (!sounding_) return;
  if (device_) device_->speaker().Silence();
  sounding_ = false;
  Release();
}

void DeferredAudio::Pause(int32_t) {}

}  // namespace mixora::qt
