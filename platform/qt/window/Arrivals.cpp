#include "platform/qt/window/Arrivals.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#ifdef MIXORA_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif
#include <algorithm>
#include <utility>

namespace mixora::qt {

// Sees input before any window does.
class Arrivals::InputFilter : public QObject {
 public:
  explicit InputFilter(Arrivals& arrivals) : arrivals_(arrivals) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override { return arrivals_.HoldInput(watched, event); }

 private:
  Arrivals& arrivals_;
};

// Runs the replay of what was held from a posted event of the lowest
// priority: after whatever is already pending (a menu's choice, a command
// posted by the input before), in whichever loop runs next.
class Arrivals::ReplayCall : public QObject {
 public:
  static constexpr QEvent::Type kType = static_cast<QEvent::Type>(QEvent::User + 0x4D31);
  explicit ReplayCall(Arrivals& arrivals) : arrivals_(arrivals) {}
  bool event(QEvent* event) override {
    if (event->type() != kType) return QObject::event(event);
    arrivals_.ReplayHeld();
    return true;
  }

 private:
  Arrivals& arrivals_;
};

namespace {

// How long a held key waits for a box that an earlier key opened to become
// the active window (where a key typed now would go) before it is handed to
// the box anyway.
constexpr std::chrono::milliseconds kActivationWait{1500};
// How long a held key waits for a button pressed by the key before to come
// up (its click comes 100 ms after), and how often it looks.
constexpr std::chrono::milliseconds kButtonWait{1000};
constexpr std::chrono::milliseconds kButtonPoll{10};

// The widget of a top-level window, or null.
QWidget* WidgetOf(QObject* window) {
  if (window == nullptr || !window->isWindowType()) return nullptr;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->windowHandle() == window) return w;
  }
  return nullptr;
}

// Where a key typed now goes: a control that grabs the keyboard, the open
// pop-up menu, else the focused control of the box that keeps the other
// windows waiting, else of the active window, else of the window the key
// was typed at.
QObject* KeyReceiver(QObject* typedAt) {
  if (QWidget* grabber = QWidget::keyboardGrabber()) return grabber;
  if (QWidget* popup = QApplication::activePopupWidget()) {
    return popup->focusWidget() != nullptr ? popup->focusWidget() : popup;
  }
  QWidget* window = QApplication::activeModalWidget();
  if (window == nullptr) window = QApplication::activeWindow();
  if (window == nullptr) window = WidgetOf(typedAt);
  if (window == nullptr) return typedAt;
  return window->focusWidget() != nullptr ? window->focusWidget() : window;
}

}  // namespace

class Arrivals::CloseWatch : public QAbstractNativeEventFilter {
 public:
  explicit CloseWatch(Arrivals& arrivals) : arrivals_(arrivals) {}
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    return arrivals_.CloseMessage(type, message);
  }

 private:
  Arrivals& arrivals_;
};

Arrivals::Arrivals(Deliver deliver)
    : deliver_(std::move(deliver)),
      receiver_(std::make_unique<QObject>()),
      replayCall_(std::make_unique<ReplayCall>(*this)) {
  activationWait_ = new QTimer(receiver_.get());
  activationWait_->setSingleShot(true);
  QObject::connect(activationWait_, &QTimer::timeout, receiver_.get(), [this] { StopAwaiting(); });
  buttonPoll_ = new QTimer(receiver_.get());
  buttonPoll_->setSingleShot(true);
  QObject::connect(buttonPoll_, &QTimer::timeout, receiver_.get(), [this] { QueueReplay(); });
}

Arrivals::~Arrivals() {
  if (inputFilter_) qApp->removeEventFilter(inputFilter_.get());
  if (closeWatch_) qApp->removeNativeEventFilter(closeWatch_.get());
  for (auto& [id, timer] : timers_) delete timer;
}

void Arrivals::Watch(std::function<uintptr_t()> window) {
  window_ = std::move(window);
  // The window manager's close request, taken where it arrives.
  closeWatch_ = std::make_unique<CloseWatch>(*this);
  qApp->installNativeEventFilter(closeWatch_.get());
  // Installed last, so that it sees input first (the accelerators' included).
  inputFilter_ = std::make_unique<InputFilter>(*this);
  qApp->installEventFilter(inputFilter_.get());
}

void Arrivals::Close() {
  closed_ = true;
  for (auto& [id, timer] : timers_) timer->stop();
}

void Arrivals::Later(std::function<void()> call) {
  QMetaObject::invokeMethod(receiver_.get(), std::move(call), Qt::QueuedConnection);
}

void Arrivals::Arrive(uint16_t message, WPARAM wParam, LPARAM lParam, bool posted) {
  if (closed_) return;
  if (holding_ > 0 || !held_.empty()) {
    // Also while held messages wait for their turn: they go first.
    held_.push_back({message, wParam, lParam, posted});
    QueueReplay();
    return;
  }
  deliver_(message, wParam, lParam);
  if (posted && afterPosted) afterPosted(message);
}

void Arrivals::CloseRequest() {
  if (closed_) return;
  if (holding_ > 0) {
    // The user is leaving: the sound stops now, and the program closes as
    // soon as the step it is in has ended.
    if (!leaving_) {
      leaving_ = true;
      held_.push_back({WM_CLOSE, 0, 0, false});
      if (onLeaving) onLeaving();
    }
    return;
  }
  Arrive(WM_CLOSE, 0, 0, false);
}

// ---- Timers -----------------------------------------------------------------------

uint16_t Arrivals::SetTimer(uint16_t id, uint16_t milliseconds) {
  if (closed_ || id == 0) return 0;
  QTimer*& timer = timers_[id];
  if (timer == nullptr) {
    timer = new QTimer();
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, receiver_.get(), [this, id] { TimerFired(id); });
  }
  // Periodic until killed; starting a running timer starts its period afresh.
  // The shortest period is 10 ms, so that no timer can keep the loop busy.
  periods_[id] = std::max<int>(milliseconds, 10);
  timer->start(periods_[id]);
  return id;
}

bool Arrivals::timerActive(uint16_t id) const {
  auto it = timers_.find(id);
  return it != timers_.end() && it->second->isActive();
}

void Arrivals::KillTimer(uint16_t id) {
  auto it = timers_.find(id);
  if (it != timers_.end()) it->second->stop();
  // A tick that waited for its turn goes with it.
  heldTimers_.erase(std::remove(heldTimers_.begin(), heldTimers_.end(), id), heldTimers_.end());
}

void Arrivals::TimerFired(uint16_t id) {
  if (closed_) return;
  if (holding_ > 0 || !held_.empty() || !heldTimers_.empty()) {
    // Fallen due while the program was busy: it fires once, afterwards.
    if (std::find(heldTimers_.begin(), heldTimers_.end(), id) == heldTimers_.end()) heldTimers_.push_back(id);
    QueueReplay();
    return;
  }
  deliver_(WM_TIMER, id, 0);
}

// ---- Holding while a sound plays ---------------------------------------------------

bool Arrivals::InputHeld() const { return holding_ > 0 || !heldInput_.empty(); }

bool Arrivals::HoldInput(QObject* target, QEvent* event) {
  // The box a held key waits for has become the active window.
  if (event->type() == QEvent::WindowActivate && awaited_ != nullptr && target == awaited_.data()) StopAwaiting();
  // Only what comes from the window system is held: what is handed back
  // (sent by the replay, not spontaneous) and what it causes pass.
  if (!event->spontaneous() || !InputHeld()) return false;
  const QEvent::Type type = event->type();
  if ((type == QEvent::ShortcutOverride || type == QEvent::KeyPress || type == QEvent::KeyRelease) && actsAtOnce &&
      actsAtOnce(*static_cast<QKeyEvent*>(event))) {
    return false;
  }
  if (event->type() == QEvent::ShortcutOverride) {
    // Comes before its key reaches any window: taken, so that no shortcut
    // (a menu's letter with Alt, the menu bar's own keys) acts now. The key
    // itself is held at its window, and tries the shortcuts when its turn
    // comes.
    event->accept();
    return true;
  }
  if (!target->isWindowType()) return false;
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
      break;
    default:
      return false;
  }
  heldInput_.push_back({QPointer<QObject>(target), std::unique_ptr<QEvent>(event->clone())});
  QueueReplay();
  return true;
}

void Arrivals::KeepAlive(const std::function<bool()>& done, std::optional<TimePoint> until) {
  if (leaving_ || closed_) return;
  ++holding_;
  QTimer wake;
  wake.setTimerType(Qt::PreciseTimer);
  wake.setSingleShot(true);
  const auto due = [&] { return until && std::chrono::steady_clock::now() >= *until; };
  if (until) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*until - std::chrono::steady_clock::now());
    wake.start(static_cast<int>(std::clamp<int64_t>(left.count(), 0, 1 << 30)));
  }
  // Painting, the window manager's messages and the window's own events go
  // on; input is kept back (InputFilter) in the order it came. (Qt's own
  // exclusion of input would keep back the window manager's close request
  // too, which is to stop the sound now.)
  while (!leaving_ && !done() && !due()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
  --holding_;
  QueueReplay();
}

void Arrivals::WakeUp() {
  if (QCoreApplication::instance() != nullptr) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
  }
}

void Arrivals::QueueReplay() {
  if (holding_ > 0 || replayQueued_ || (held_.empty() && heldTimers_.empty() && heldInput_.empty())) return;
  // Input waiting for a box to become active is woken by its activation or
  // the deadline; held messages and ticks are not held back by it.
  if (awaited_ != nullptr && held_.empty() && heldTimers_.empty()) return;
  replayQueued_ = true;
  QCoreApplication::postEvent(replayCall_.get(), new QEvent(ReplayCall::kType), Qt::LowEventPriority);
}

void Arrivals::ReplayHeld() {
  replayQueued_ = false;
  ReplayMessages();
  // Then what was typed or clicked meanwhile, one at a time in its order:
  // the next waits for the loop to run again, so that what this one caused
  // (a menu's choice arrives once the loop runs) comes before it.
  while (holding_ == 0 && !closed_ && !heldInput_.empty() && held_.empty() && heldTimers_.empty()) {
    if (heldInput_.front().target.isNull()) {
      heldInput_.pop_front();
      continue;
    }
    if (AwaitTurn(*heldInput_.front().event)) return;
    HeldInput input = std::move(heldInput_.front());
    heldInput_.pop_front();
    // Queued before it acts: should it open a box with a loop of its own,
    // the next is handed over from that loop, to the box.
    QueueReplay();
    Replay(input);
    ReplayMessages();
    break;
  }
  QueueReplay();
}

bool Arrivals::AwaitTurn(const QEvent& next) {
  if (next.type() != QEvent::KeyPress && next.type() != QEvent::KeyRelease) return false;
  const auto now = std::chrono::steady_clock::now();
  // A box opened by an earlier key, shown and asked to become active while
  // the game's window still is: a key typed now would go to it once it is
  // active, and its shortcuts (a button's letter) work only then.
  QWidget* box = QApplication::activeModalWidget();
  if (box != nullptr && box->isVisible() && !box->isActiveWindow() && QApplication::activeWindow() != nullptr &&
      box != timedOut_) {
    if (awaited_ != box) {
      awaited_ = box;
      activationWait_->start(kActivationWait);
    }
    return true;
  }
  // A button that an earlier key's letter pressed clicks a moment later, as
  // when clicked: the next key waits for that, so that it neither cancels
  // the click (Escape) nor lands on the button still down.
  auto* button = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
  if (button != nullptr && button->isDown() && QApplication::mouseButtons() == Qt::NoButton) {
    if (!buttonDownSince_) buttonDownSince_ = now;
    if (now - *buttonDownSince_ < kButtonWait) {
      buttonPoll_->start(kButtonPoll);
      return true;
    }
  }
  buttonDownSince_.reset();
  return false;
}

void Arrivals::StopAwaiting() {
  if (awaited_ == nullptr) return;
  // Not active by the deadline: the keys go to the box anyway, without
  // waiting for it again.
  if (!awaited_->isActiveWindow()) timedOut_ = awaited_;
  awaited_ = nullptr;
  activationWait_->stop();
  QueueReplay();
}

void Arrivals::Replay(HeldInput& input) {
  QEvent* event = input.event.get();
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
    // As a key typed now: to where the focus is now (a box opened by an
    // earlier key, a menu it opened). The program's own keys (accelerators,
    // the menu bar's letters) are taken on the way by its key filter; sent
    // to a control, a press tries the toolkit's shortcuts first (a box's
    // button letters), as one typed would.
    QCoreApplication::sendEvent(KeyReceiver(input.target.data()), event);
  } else {
    QCoreApplication::sendEvent(input.target, event);
  }
}

void Arrivals::ReplayMessages() {
  while (holding_ == 0 && !closed_) {
    if (!held_.empty()) {
      const Held h = held_.front();
      held_.pop_front();
      deliver_(h.message, h.wParam, h.lParam);
      if (h.posted && afterPosted) afterPosted(h.message);
      continue;
    }
    if (!heldTimers_.empty()) {
      const uint16_t id = heldTimers_.front();
      heldTimers_.erase(heldTimers_.begin());
      // A timer killed meanwhile does not fire; one still running starts its
      // next period now.
      if (!timerActive(id)) continue;
      timers_[id]->start(periods_[id]);
      deliver_(WM_TIMER, id, 0);
      continue;
    }
    break;
  }
  if (closed_) {
    held_.clear();
    heldTimers_.clear();
  }
}

// ---- The close request --------------------------------------------------------------

bool Arrivals::CloseMessage(const QByteArray& type, void* message) {
#ifndef MIXORA_HAVE_XCB
  Q_UNUSED(type);
  Q_UNUSED(message);
  return false;
#else
  // Seen as it comes from the X server: Qt counts WM_DELETE_WINDOW as input
  // and may keep it back behind a wait of its own.
  if (type != "xcb_generic_event_t" || !window_ || closed_) return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE) return false;
  const auto* client = static_cast<const xcb_client_message_event_t*>(message);
  if (client->format != 32 || client->window != static_cast<xcb_window_t>(window_())) return false;
  if (deleteAtom_ == 0) {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr) return false;
    xcb_connection_t* c = x11->connection();
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> protocols(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, 12, "WM_PROTOCOLS"), nullptr), free);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> remove(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, 16, "WM_DELETE_WINDOW"), nullptr), free);
    if (!protocols || !remove) return false;
    protocolsAtom_ = protocols->atom;
    deleteAtom_ = remove->atom;
  }
  if (client->type != protocolsAtom_ || client->data.data32[0] != deleteAtom_) return false;
  // Queued: the request is handled from the loop, as the close event would be.
  Later([this] { CloseRequest(); });
  return true;
#endif
}

}  // namespace mixora::qt
