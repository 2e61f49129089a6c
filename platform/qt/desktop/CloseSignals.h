// SIGTERM and SIGHUP (the desktop logging out, the terminal closed) taken as
// a close request, so that the game ends as when its window is closed: its
// settings written, its lock let go. The handler does nothing but write a
// byte to a pipe, which is safe in a signal handler; a socket notifier on
// the pipe's other end calls `onSignal` from the event loop, in nested loops
// too (a sound playing, a dialog up). The handlers stay for the whole run: a
// logout sends SIGHUP right after SIGTERM, and the second must not end the
// game before the first has been handled. Needs a QCoreApplication.
#pragma once

#include <functional>
#include <memory>

class QSocketNotifier;

namespace mixora::qt {

class CloseSignals {
 public:
  // One at a time. `onSignal` is called once for each signal that arrives
  // (those that arrive together may be called once).
  explicit CloseSignals(std::function<void()> onSignal);
  // The handlers that were there before are put back.
  ~CloseSignals();
  CloseSignals(const CloseSignals&) = delete;
  CloseSignals& operator=(const CloseSignals&) = delete;

  // Whether the signals are taken (false when the pipe could not be made).
  bool ok() const { return notifier_ != nullptr; }

 private:
  void Drain();

  std::function<void()> onSignal_;
  int pipe_[2] = {-1, -1};
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace mixora::qt
