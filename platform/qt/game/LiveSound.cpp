/*
 * Hands each recording to a playing thread while the caller waits in the window's KeepAlive.
 * PlaySync fills the one job slot and takes a ticket from asked_; Play raises done_ after the
 * recording and wakes the window so that the wait checks its ticket again. mu_ guards the slot,
 * both counters and ending_, while the stop flag, tone flag and skipped time are used without it.
 */
#include "platform/qt/game/LiveSound.h"

#include <chrono>

namespace mixora::qt {

LiveSound::LiveSound(QtWindowSystem& window, SoundPlayer& player, Speaker& speaker, Clock& clock,
                     std::function<void()> threadEnds)
    : window_(window), player_(player), speaker_(speaker), clock_(clock), threadEnds_(std::move(threadEnds)),
      thread_([this] { Play(); }) {}

LiveSound::~LiveSound() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    ending_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void LiveSound::Play() {
  std::unique_lock<std::mutex> lock(mu_);
  for (;;) {
    wake_.wait(lock, [this] { return ending_ || asked_ > done_; });
    // A job still pending when ending_ is set is played before the thread leaves.
    if (asked_ == done_) break;
    const Job job = job_;
    // Unlocked while playing, or busy() and the waiting caller's check would block for the whole
    // recording.
    lock.unlock();
    player_.PlaySync(job.image, job.size, job.flags);
    lock.lock();
    ++done_;
    QtWindowSystem::WakeUp();
  }
  lock.unlock();
  if (threadEnds_) threadEnds_();
}

void LiveSound::PlaySync(const void* image, uint32_t size, uint16_t flags) {
  if (stopped_ || window_.leaving()) return;
  uint64_t ticket = 0;
  {
    std::lock_guard<std::mutex> lock(mu_);
    job_ = {image, size, flags};
    ticket = ++asked_;
  }
  wake_.notify_all();
  window_.KeepAlive([this, ticket] {
    std::lock_guard<std::mutex> lock(mu_);
    return done_ >= ticket;
  });
}

bool LiveSound::busy() {
  std::lock_guard<std::mutex> lock(mu_);
  return done_ < asked_;
}

void LiveSound::Sound(int16_t frequency, uint16_t divisor, int32_t durationMs) {
  if (stopped_ || window_.leaving()) return;
  sounding_ = true;
  speaker_.Sound(frequency, divisor, durationMs);
}

void LiveSound::Silence() {
  if (!sounding_) return;
  sounding_ = false;
  speaker_.Silence();
}

void LiveSound::Pause(int32_t ms) {
  if (!stopped_) speaker_.Pause(ms);
}

void LiveSound::Stop() {
  stopped_ = true;
  // Silence tests only sounding_, so it still works with stopped_ already set.
  Silence();
}

int32_t LiveSound::NowMs() { return static_cast<int32_t>(static_cast<uint32_t>(clock_.NowMs()) + static_cast<uint32_t>(skippedMs_)); }

void LiveSound::WaitUntil(int32_t targetMs) {
  // Unsigned subtraction survives the clock's wrap: target -2147483638 with now 2147483646 gives
  // 12 ms ahead.
  const auto ahead = [&] { return static_cast<int32_t>(static_cast<uint32_t>(targetMs) - static_cast<uint32_t>(NowMs())); };
  int32_t left = ahead();
  if (left <= 0) return;
  const auto cut = [this] { return stopped_ || window_.leaving() || window_.destroyed(); };
  if (!cut()) {
    window_.KeepAlive([] { return false; }, std::chrono::steady_clock::now() + std::chrono::milliseconds(left));
    left = ahead();
  }
  // Cut short: the clock moves on to the wait's end, so that a caller's
  // loop until then ends.
  if (left > 0 && cut()) skippedMs_ += left;
  // Otherwise the wait ended a little early: the caller asks again.
}

}  // namespace mixora::qt
