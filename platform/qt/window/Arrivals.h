// The queue of what arrives for the program: posted messages, commands
// (menu choices, accelerator keys, control clicks), timer ticks, the input
// that the controls and the menu bar take, and the window manager's close
// request. Each is handed over at once, or held while a sound plays
// synchronously and handed over afterwards, in its order. Needs a
// QApplication.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "shell/WindowSystem.h"

class QEvent;
class QKeyEvent;
class QTimer;

namespace mixora::qt {

class Arrivals {
 public:
  // Hands a message to the program's window procedure.
  using Deliver = std::function<LRESULT(uint16_t message, WPARAM wParam, LPARAM lParam)>;
  explicit Arrivals(Deliver deliver);
  ~Arrivals();
  Arrivals(const Arrivals&) = delete;
  Arrivals& operator=(const Arrivals&) = delete;

  // Called after each posted message has been handled.
  std::function<void(uint16_t message)> afterPosted;
  // Called at once when the user closes the window while a sound plays.
  std::function<void()> onLeaving;
  // Keys that act on the window alone (full screen): never held, they act
  // at once while the rest waits.
  std::function<bool(const QKeyEvent&)> actsAtOnce;

  // Starts holding input while sounds play, and taking the window manager's
  // close request for `window` (its native id) as it comes.
  void Watch(std::function<uintptr_t()> window);
  // The window is gone: nothing more arrives, and what waits is dropped.
  void Close();
  bool closed() const { return closed_; }

  // A message for the program: now, or after what is held.
  void Arrive(uint16_t message, WPARAM wParam, LPARAM lParam, bool posted);
  // Runs `call` once the loop runs again (as a menu's choice arrives once
  // the menu has closed).
  void Later(std::function<void()> call);
  // The user asks to close the window (WM_CLOSE).
  void CloseRequest();

  uint16_t SetTimer(uint16_t id, uint16_t milliseconds);
  void KillTimer(uint16_t id);
  bool timerActive(uint16_t id) const;

  // Keeps the window drawn and answering the window manager, but hands the
  // program nothing (no input, no timer, no posted message) until `done()`
  // holds, `until` has passed, or the user asks to close the window.
  // `done` is looked at whenever the loop wakes: call WakeUp() after
  // changing what it reads from another thread.
  using TimePoint = std::chrono::steady_clock::time_point;
  void KeepAlive(const std::function<bool()>& done, std::optional<TimePoint> until = std::nullopt);
  static void WakeUp();
  bool leaving() const { return leaving_; }
  bool holding() const { return holding_ > 0; }
  // Something held waits for its turn.
  bool waiting() const { return !held_.empty() || !heldTimers_.empty() || !heldInput_.empty(); }

 private:
  struct Held {
    uint16_t message;
    WPARAM wParam;
    LPARAM lParam;
    bool posted;
  };
  struct HeldInput {
    QPointer<QObject> target;
    std::unique_ptr<QEvent> event;
  };
  class InputFilter;
  class CloseWatch;
  class ReplayCall;

  void TimerFired(uint16_t id);
  bool InputHeld() const;
  // Input to a window while held: kept (a copy) for later; true when kept.
  bool HoldInput(QObject* target, QEvent* event);
  bool CloseMessage(const QByteArray& type, void* message);
  void QueueReplay();
  void ReplayHeld();
  // The next held input is a key that waits: for a box to become active,
  // or for a button an earlier key pressed to come up. True while it waits.
  bool AwaitTurn(const QEvent& next);
  void StopAwaiting();
  void Replay(HeldInput& input);
  void ReplayMessages();

  Deliver deliver_;
  std::function<uintptr_t()> window_;
  bool closed_ = false;
  int holding_ = 0;
  bool leaving_ = false;
  bool replayQueued_ = false;
  std::deque<Held> held_;
  std::vector<uint16_t> heldTimers_;
  std::deque<HeldInput> heldInput_;
  std::map<uint16_t, QTimer*> timers_;
  std::map<uint16_t, int> periods_;
  std::unique_ptr<InputFilter> inputFilter_;
  std::unique_ptr<CloseWatch> closeWatch_;
  uint32_t protocolsAtom_ = 0;
  uint32_t deleteAtom_ = 0;
  // The receiver of queued calls: they die with the queue.
  std::unique_ptr<QObject> receiver_;
  std::unique_ptr<ReplayCall> replayCall_;
  // The box that held keys wait for, and one that did not become active in time.
  QPointer<QWidget> awaited_;
  QPointer<QWidget> timedOut_;
  QTimer* activationWait_ = nullptr;
  std::optional<TimePoint> buttonDownSince_;
  QTimer* buttonPoll_ = nullptr;
};

}  // namespace mixora::qt
