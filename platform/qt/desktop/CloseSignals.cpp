/*
 * The constructor makes a pipe, publishes its write end in a file-wide atomic, and then installs
 * the handler, so that an arriving signal finds somewhere to write. The byte wakes the notifier,
 * whose slot empties the pipe and makes the callback. The destructor goes backwards: old handlers
 * first, pipe closed last.
 */
#include "platform/qt/desktop/CloseSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <csignal>

namespace mixora::qt {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP};

// The pipe's write end, for the handler.
std::atomic<int> writeEnd{-1};
struct sigaction previous[sizeof kSignals / sizeof kSignals[0]];

extern "C" void OnCloseSignal(int) {
  const int saved = errno;
  const int fd = writeEnd.load(std::memory_order_relaxed);
  if (fd >= 0) {
    const char byte = 1;
    // A full pipe already holds a request.
    [[maybe_unused]] const ssize_t written = write(fd, &byte, 1);
  }
  // The interrupted code may be about to test errno, which write can change.
  errno = saved;
}

}  // namespace

CloseSignals::CloseSignals(std::function<void()> onSignal) : onSignal_(std::move(onSignal)) {
  // A second object made while one lives stays inert, so `previous` keeps the handlers from before
  // the first.
  if (writeEnd.load() >= 0 || pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
    pipe_[0] = pipe_[1] = -1;
    return;
  }
  writeEnd.store(pipe_[1]);
  notifier_ = std::make_unique<QSocketNotifier>(pipe_[0], QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { Drain(); });
  struct sigaction action {};
  action.sa_handler = OnCloseSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &action, &previous[i]);
}

CloseSignals::~CloseSignals() {
  if (!notifier_) return;
  for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &previous[i], nullptr);
  writeEnd.store(-1);
  notifier_.reset();
  close(pipe_[0]);
  close(pipe_[1]);
}

void CloseSignals::Drain() {
  char bytes[64];
  bool any = false;
  // The read end does not block, so an empty pipe gives -1; three queued bytes end in one call.
  for (ssize_t n; (n = read(pipe_[0], bytes, sizeof bytes)) != 0;) {
    if (n > 0) {
      any = true;
      continue;
    }
    if (errno != EINTR) break;  // EAGAIN: emptied
  }
  if (any && onSignal_) onSignal_();
}

}  // namespace mixora::qt
