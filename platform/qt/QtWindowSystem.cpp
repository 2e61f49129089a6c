#include "platform/qt/QtWindowSystem.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMenuBar>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#ifdef MIXORA_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif
#include <algorithm>
#include <cstring>

#include "platform/qt/Accessibility.h"
#include "platform/qt/AcceleratorFilter.h"
#include "platform/qt/CodePage1252.h"
#include "platform/qt/Controls.h"
#include "platform/qt/Icons.h"
#include "platform/qt/Look.h"
#include "platform/qt/MainFrame.h"
#include "platform/qt/MainMenu.h"
#include "platform/qt/TextFit.h"
#include "resources/Menu.h"

namespace mixora::qt {
namespace {

constexpr int kIconSize = 32;  // icon statics take their icon's size
constexpr int IDOK = 1;
constexpr uint32_t kButtonTypeMask = 0x000F;
constexpr uint32_t kStaticTypeMask = 0x000F;

// Saturates instead of wrapping: 40000 becomes 32767, where a plain cast would give -25536.
int16_t Clamp16(int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

int LineCountOf(const std::string& text) {
  int lines = 1;
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == '\r' && text[i + 1] == '\n') ++lines;
  }
  return lines;
}

std::string FoldBytes(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 0x20);
  }
  return text;
}

QRect Scaled(const QRect& r, qreal zoom, QPoint offset) {
  if (zoom == 1) return r.translated(offset);
  const int left = qRound(r.left() * zoom), top = qRound(r.top() * zoom);
  const int right = qRound((r.left() + r.width()) * zoom), bottom = qRound((r.top() + r.height()) * zoom);
  return QRect(left, top, right - left, bottom - top).translated(offset);
}

// The window's outer size for a font, as the program will ask for it.
QSize OuterSizeFor(const QFontMetrics& m) {
  return {82 * std::max(m.averageCharWidth(), 1) + 2, 19 * std::max(m.height(), 1) + 36};
}

}  // namespace

// The four stars are one icon: each icon is drawn once for each size it is shown at.
QPixmap QtWindowSystem::IconPixmap(const char* name, qreal ratio, qreal zoom) {
  const int pixels = static_cast<int>(kIconSize * zoom * ratio + 0.5);
  QPixmap& pixmap = icons_[{std::string(name), pixels}];
  if (pixmap.isNull()) pixmap = QPixmap::fromImage(DrawIcon(name, pixels));
  QPixmap shown = pixmap;
  shown.setDevicePixelRatio(ratio);
  return shown;
}

QtWindowSystem::QtWindowSystem() : queue_(std::make_unique<QObject>()) {
  onQuit = [](int code) {
    // Queued, so that a quit asked before the loop runs still ends it.
    QMetaObject::invokeMethod(qApp, [code] { QCoreApplication::exit(code); }, Qt::QueuedConnection);
  };
}

QtWindowSystem::~QtWindowSystem() {
  if (cursorOverridden_) QApplication::restoreOverrideCursor();
  if (inputHold_) qApp->removeEventFilter(inputHold_.get());
  if (closeWatch_) qApp->removeNativeEventFilter(closeWatch_.get());
  if (filter_ != nullptr) qApp->removeEventFilter(filter_);
  for (auto& [id, timer] : timers_) delete timer;
  menu_.reset();
  frame_.reset();
}

MainFrame* QtWindowSystem::mainFrame() const { return frame_.get(); }

QWidget* QtWindowSystem::widget(Hwnd window) const {
  if (window != 0 && window == main_) return frame_.get();
  auto it = children_.find(window);
  return it == children_.end() ? nullptr : it->second.widget.data();
}

QAction* QtWindowSystem::menuAction(uint16_t command) const { return menu_ ? menu_->Action(command) : nullptr; }

// An entry whose widget is gone counts as no child, so callers may use the widget of a non-null
// result without testing it.
QtWindowSystem::Child* QtWindowSystem::Find(Hwnd window) {
  auto it = children_.find(window);
  return it == children_.end() || it->second.widget.isNull() ? nullptr : &it->second;
}

// ---- Start ----------------------------------------------------------------------

bool QtWindowSystem::PreviousInstance() { return instance_.OtherRunning(); }

// Takes one class only; a second one, or one without a name or procedure, is refused. The name is
// kept as a pointer, so its string must still be alive when CreateMainWindow compares it.
bool QtWindowSystem::RegisterClass(const WindowClass& windowClass) {
  if (classRegistered_ || windowClass.className == nullptr || !windowClass.procedure) return false;
  class_ = windowClass;
  classRegistered_ = true;
  return true;
}

// Only sets a flag, which CreateMainWindow reads once; loading the table after the window exists
// installs no filter.
bool QtWindowSystem::LoadAccelerators(uint16_t id) {
  accelerators_ = id == kAcceleratorResource;
  return accelerators_;
}

Hwnd QtWindowSystem::CreateMainWindow(const char* className, const char* title, uint32_t, int16_t x, int16_t y,
                                      int16_t width, int16_t height) {
  if (!classRegistered_ || main_ != 0 || className == nullptr || std::strcmp(className, class_.className) != 0) {
    return 0;
  }
  UseGameStyle();
  frame_ = std::make_unique<MainFrame>();
  frame_->setAttribute(Qt::WA_QuitOnClose, false);
  frame_->onCloseRequest = [this] { CloseRequest(); };
  frame_->onZoom = [this](qreal zoom) { ApplyZoom(zoom); };
  StyleMainWindow(frame_.get(), frame_->client(), frame_->menuBar());
  if (IsIconName(class_.icon)) frame_->SetIconOnceShown(IconOf(class_.icon));
  if (class_.menu == kMenuResource) {
    menu_ = std::make_unique<MainMenu>(frame_->menuBar(), [this](uint16_t command) {
      // As a menu's choice does, the command arrives once the menu has closed.
      QMetaObject::invokeMethod(queue_.get(), [this, command] { Command(command, 0); }, Qt::QueuedConnection);
    });
  }
  if (accelerators_) {
    filter_ = new AcceleratorFilter(
        frame_.get(), [this](uint16_t command) { Accelerator(command); }, [this] { frame_->close(); });
    qApp->installEventFilter(filter_);
  }
  // The window manager's close request, taken where it arrives.
  closeWatch_ = std::make_unique<CloseWatch>([this](const QByteArray& type, void* message) { return CloseMessage(type, message); });
  qApp->installNativeEventFilter(closeWatch_.get());
  // Installed last, so that it sees input first (the accelerators' included).
  inputHold_ = std::make_unique<InputHold>([this](QObject* target, QEvent* event) { return HoldInput(target, event); });
  qApp->installEventFilter(inputHold_.get());
  main_ = nextHandle_++;
  title_ = title != nullptr ? title : "";
  frame_->setWindowTitle(FromCodePage(title_));
  frame_->SetOuterGeometry(QRect(x, y, width, height));
  if (Deliver(WM_CREATE, 0, 0) == -1) {
    qApp->removeEventFilter(filter_);
    filter_ = nullptr;
    menu_.reset();
    frame_.reset();
    main_ = 0;
    return 0;
  }
  return main_;
}

QWidget* QtWindowSystem::MakeWidget(const char* className, uint32_t style, Kind* kind) {
  QWidget* parent = frame_->client();
  if (std::strcmp(className, "STATIC") == 0) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    if ((style & kStaticTypeMask) == SS_ICON) {
      *kind = Kind::Icon;
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    } else {
      *kind = Kind::Static;
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      if (style & WS_BORDER) label->setFrameStyle(QFrame::Box | QFrame::Plain);
    }
    return label;
  }
  if (std::strcmp(className, "EDIT") == 0) {
    const Qt::Alignment align = (style & ES_RIGHT) ? Qt::AlignRight : (style & ES_CENTER) ? Qt::AlignHCenter : Qt::AlignLeft;
    if (style & ES_MULTILINE) {
      *kind = Kind::Pane;
      auto* pane = new TextPane(parent, (style & WS_VSCROLL) != 0);
      pane->setReadOnly((style & ES_READONLY) != 0);
      if ((style & ES_READONLY) && !(style & WS_VSCROLL)) MarkReadOnlyView(pane);
      if (!(style & WS_BORDER)) pane->setFrameStyle(QFrame::NoFrame);
      QTextOption option = pane->document()->defaultTextOption();
      option.setAlignment(align);
      pane->document()->setDefaultTextOption(option);
      return pane;
    }
    *kind = Kind::LineEdit;
    auto* edit = new QLineEdit(parent);
    edit->setReadOnly((style & ES_READONLY) != 0);
    edit->setFrame((style & WS_BORDER) != 0);
    edit->setAlignment(align | Qt::AlignVCenter);
    if (style & ES_LOWERCASE) edit->setValidator(new LowercaseValidator(edit));
    if (style & ES_READONLY) {
      edit->setFocusPolicy(Qt::ClickFocus);
      MarkReadOnlyView(edit);
    }
    return edit;
  }
  if (std::strcmp(className, "BUTTON") == 0) {
    QAbstractButton* button = nullptr;
    if ((style & kButtonTypeMask) == BS_CHECKBOX) {
      *kind = Kind::CheckBox;
      button = new CommandCheckBox(parent);
    } else {
      *kind = Kind::Button;
      button = new QPushButton(parent);
    }
    return button;
  }
  return nullptr;
}

Hwnd QtWindowSystem::CreateChild(const char* className, const char* text, uint32_t style, int16_t x, int16_t y,
                                 int16_t width, int16_t height, Hwnd parent) {
  if (main_ == 0 || parent != main_ || className == nullptr) return 0;
  Kind kind{};
  QWidget* w = MakeWidget(className, style, &kind);
  if (w == nullptr) return 0;
  const Hwnd handle = nextHandle_++;
  children_[handle] = Child{.kind = kind, .style = style, .widget = w};
  if (kind == Kind::CheckBox || kind == Kind::Button) {
    // A click reaches the program as WM_COMMAND with the control's window.
    QObject::connect(static_cast<QAbstractButton*>(w), &QAbstractButton::clicked, w,
                     [this, handle] { Arrive(WM_COMMAND, 0, handle, false); });
  }
  Child& child = children_[handle];
  if (kind == Kind::Icon) {
    child.design = QRect(x, y, kIconSize, kIconSize);
    child.text = text != nullptr ? text : "";
    PlaceChild(child);
  } else {
    child.design = QRect(x, y, std::max<int>(width, 0), std::max<int>(height, 0));
    PlaceChild(child);
    SetText(handle, text);
  }
  ShowChild(child, (style & WS_VISIBLE) != 0);
  return handle;
}

void QtWindowSystem::ShowWindow(Hwnd window, int command) {
  if (window == main_ && frame_) {
    if (destroyed_) return;
    switch (command) {
      case SW_HIDE: frame_->hide(); break;
      case 2: case 6: case 7: frame_->showMinimized(); break;
      case 3: frame_->showMaximized(); break;
      case SW_SHOWNORMAL: frame_->showNormal(); break;
      default: frame_->show(); break;
    }
    return;
  }
  // A child is either hidden or shown: every command but SW_HIDE shows it.
  if (Child* c = Find(window)) ShowChild(*c, command != SW_HIDE);
}

void QtWindowSystem::ShowChild(Child& child, bool show) {
  child.widget->setVisible(show);
  // Fitted before it is first painted.
  if (show && child.fitPending) Fit(child);
}

void QtWindowSystem::UpdateWindow(Hwnd window) {
  // Paints what is pending now, once the window is on the screen (before
  // that, its first exposure paints it anyway).
  QWidget* w = widget(window);
  if (w == nullptr || !w->isVisible()) return;
  const QWindow* handle = w->window()->windowHandle();
  // repaint() paints before it returns, where update() would wait for an event loop that a busy
  // program may not reach for a while.
  if (handle != nullptr && handle->isExposed()) w->repaint();
}

// ---- Messages -------------------------------------------------------------------

LRESULT QtWindowSystem::Deliver(uint16_t message, WPARAM wParam, LPARAM lParam) {
  if (main_ == 0 || !class_.procedure) return 0;
  if (onDeliver) onDeliver(message, wParam);
  // A count, not a flag, because calls nest: if the procedure passes WM_CLOSE to DefWindowProc,
  // WM_DESTROY is delivered inside it and the count is 2 until that inner call returns.
  ++procedures_;
  const LRESULT result = class_.procedure(main_, message, wParam, lParam);
  --procedures_;
  NameControls();
  return result;
}

void QtWindowSystem::NameControls() {
  if (!controlName) return;
  for (auto& [handle, child] : children_) {
    if (child.named || child.widget.isNull()) continue;
    const char* name = controlName(handle);
    if (name == nullptr) {
      // A control the program has no name for is fitted as it is.
      if (child.fitPending && procedures_ == 0) Fit(child);
      continue;
    }
    // The handle name stays the object's; a person hears the spoken one.
    child.widget->setObjectName(QString::fromLatin1(name));
    const QString spoken = SpokenName(name);
    child.widget->setAccessibleName(spoken.isEmpty() ? QString::fromLatin1(name) : spoken);
    StyleControl(child.widget, name);
    child.designFont = ControlFont(child.widget, name);
    child.widest = WidestTexts(name);
    child.named = true;
    Fit(child);
  }
}

void QtWindowSystem::Command(uint16_t command, LPARAM lParam) {
  if (destroyed_) return;
  Arrive(WM_COMMAND, command, lParam, false);
}

void QtWindowSystem::Arrive(uint16_t message, WPARAM wParam, LPARAM lParam, bool posted) {
  if (destroyed_) return;
  if (holding_ > 0 || !held_.empty()) {
    // Also while held messages wait for their turn: they go first.
    held_.push_back({message, wParam, lParam, posted});
    QueueReplay();
    return;
  }
  Deliver(message, wParam, lParam);
  if (posted && afterPosted) afterPosted(message);
}

void QtWindowSystem::TimerFired(uint16_t id) {
  if (destroyed_) return;
  if (holding_ > 0 || !held_.empty() || !heldTimers_.empty()) {
    // Fallen due while the program was busy: it fires once, afterwards.
    if (std::find(heldTimers_.begin(), heldTimers_.end(), id) == heldTimers_.end()) heldTimers_.push_back(id);
    QueueReplay();
    return;
  }
  Deliver(WM_TIMER, id, 0);
}

bool QtWindowSystem::InputHeld() const { return holding_ > 0 || !heldInput_.empty(); }

bool QtWindowSystem::HoldInput(QObject* target, QEvent* event) {
  if (replayingInput_ || !InputHeld() || !target->isWindowType()) return false;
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

void QtWindowSystem::ReplayHeld() {
  replayQueued_ = false;
  ReplayMessages();
  // Then what was typed or clicked meanwhile, in its order.
  while (holding_ == 0 && !heldInput_.empty() && held_.empty() && heldTimers_.empty()) {
    HeldInput input = std::move(heldInput_.front());
    heldInput_.pop_front();
    if (input.target.isNull()) continue;
    replayingInput_ = true;
    QCoreApplication::sendEvent(input.target, input.event.get());
    replayingInput_ = false;
    ReplayMessages();
  }
  QueueReplay();
}

void QtWindowSystem::ReplayMessages() {
  while (holding_ == 0 && !destroyed_) {
    if (!held_.empty()) {
      const Held h = held_.front();
      held_.pop_front();
      Deliver(h.message, h.wParam, h.lParam);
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
      Deliver(WM_TIMER, id, 0);
      continue;
    }
    break;
  }
  if (destroyed_) {
    held_.clear();
    heldTimers_.clear();
  }
}

void QtWindowSystem::WakeUp() {
  if (QCoreApplication::instance() != nullptr) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
  }
}

void QtWindowSystem::KeepAlive(const std::function<bool()>& done, std::optional<TimePoint> until) {
  if (leaving_ || destroyed_) return;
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
  // on; input is kept back (InputHold) in the order it came. (Qt's own
  // exclusion of input would keep back the window manager's close request
  // too, which is to stop the sound now.)
  while (!leaving_ && !done() && !due()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
  --holding_;
  QueueReplay();
}

void QtWindowSystem::QueueReplay() {
  if (holding_ > 0 || replayQueued_ || (held_.empty() && heldTimers_.empty() && heldInput_.empty())) return;
  replayQueued_ = true;
  QMetaObject::invokeMethod(queue_.get(), [this] { ReplayHeld(); }, Qt::QueuedConnection);
}

void QtWindowSystem::Accelerator(uint16_t command) {
  // A key whose menu item is greyed is taken and does nothing.
  if (menu_ && menu_->Has(command) && !menu_->Enabled(command)) return;
  // The high word of lParam tells the sources apart, as in Windows: 1 for an accelerator (65536 in
  // all), 0 for a menu choice.
  Command(command, 1L << 16);
}

bool QtWindowSystem::CloseMessage(const QByteArray& type, void* message) {
#ifndef MIXORA_HAVE_XCB
  Q_UNUSED(type);
  Q_UNUSED(message);
  return false;
#else
  // Seen as it comes from the X server: Qt counts WM_DELETE_WINDOW as input
  // and may keep it back behind a wait of its own.
  if (type != "xcb_generic_event_t" || frame_ == nullptr || destroyed_) return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE) return false;
  const auto* client = static_cast<const xcb_client_message_event_t*>(message);
  if (client->format != 32 || client->window != static_cast<xcb_window_t>(frame_->winId())) return false;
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
  QMetaObject::invokeMethod(queue_.get(), [this] { CloseRequest(); }, Qt::QueuedConnection);
  return true;
#endif
}

void QtWindowSystem::CloseRequest() {
  if (destroyed_ || main_ == 0) return;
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

void QtWindowSystem::PostMessage(Hwnd window, uint16_t message, WPARAM wParam, LPARAM lParam) {
  QMetaObject::invokeMethod(
      queue_.get(),
      [this, window, message, wParam, lParam] {
        if (window != main_ || destroyed_) return;
        Arrive(message, wParam, lParam, true);
      },
      Qt::QueuedConnection);
}

void QtWindowSystem::PostQuitMessage(int code) {
  if (onQuit) onQuit(code);
}

LRESULT QtWindowSystem::SendMessage(Hwnd window, uint16_t message, WPARAM wParam, LPARAM lParam) {
  if (window != 0 && window == main_) return destroyed_ ? 0 : Deliver(message, wParam, lParam);
  Child* c = Find(window);
  if (c == nullptr) return 0;
  switch (message) {
    case BM_GETCHECK:
      return c->kind == Kind::CheckBox ? c->check : 0;
    case BM_SETCHECK:
      if (c->kind == Kind::CheckBox) {
        c->check = wParam;
        static_cast<QCheckBox*>(c->widget.data())->setChecked(wParam != 0);
      }
      return 0;
    case EM_GETLINECOUNT:
      if (c->kind != Kind::Pane && c->kind != Kind::LineEdit) return 0;
      return LineCountOf(TextOf(window, *c));
    case EM_LINESCROLL: {
      if (c->kind != Kind::Pane) return 0;
      auto* pane = static_cast<TextPane*>(c->widget.data());
      const int lines = static_cast<int16_t>(lParam & 0xFFFF);
      const int last = LineCountOf(c->text) - 1;
      pane->ShowFromLine(std::clamp(pane->FirstVisibleLine() + lines, 0, last));
      return 1;
    }
    default:
      return 0;
  }
}

LRESULT QtWindowSystem::DefWindowProc(Hwnd window, uint16_t message, WPARAM, LPARAM) {
  if (message == WM_CLOSE && window == main_ && !destroyed_) {
    // Closing destroys the window, which tells its procedure.
    Deliver(WM_DESTROY, 0, 0);
    destroyed_ = true;
    for (auto& [id, timer] : timers_) timer->stop();
    frame_->hide();
  }
  return 0;
}

std::string QtWindowSystem::TextOf(Hwnd, const Child& child) const {
  // What a person typed is in the widget; everything else is as set.
  if (child.kind == Kind::LineEdit) {
    auto* edit = static_cast<QLineEdit*>(child.widget.data());
    if (!edit->isReadOnly()) return ToCodePage(edit->text());
  }
  return child.text;
}

int QtWindowSystem::GetText(Hwnd window, char* buffer, int maxCount) {
  if (buffer == nullptr || maxCount < 1) return 0;
  std::string text;
  if (window != 0 && window == main_) {
    text = title_;
  } else if (Child* c = Find(window)) {
    text = TextOf(window, *c);
  }
  const size_t n = std::min(text.size(), static_cast<size_t>(maxCount - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(std::strlen(buffer));
}

void QtWindowSystem::SetText(Hwnd window, const char* text) {
  std::string value = text != nullptr ? text : "";
  if (window != 0 && window == main_) {
    title_ = value;
    frame_->setWindowTitle(FromCodePage(value));
    return;
  }
  Child* c = Find(window);
  if (c == nullptr) return;
  if ((c->kind == Kind::LineEdit || c->kind == Kind::Pane) && (c->style & ES_LOWERCASE)) value = FoldBytes(value);
  c->text = value;
  const bool view = c->widget->property("mixoraReadOnlyView").toBool();
  QString before;
  if (view) {
    if (auto* edit = qobject_cast<QLineEdit*>(c->widget.data())) before = edit->text();
    if (auto* pane = qobject_cast<QPlainTextEdit*>(c->widget.data())) before = pane->toPlainText();
  }
  switch (c->kind) {
    case Kind::Static:
      static_cast<QLabel*>(c->widget.data())->setText(FromCodePage(value));
      break;
    case Kind::Icon:
      if (IsIconName(value.c_str())) {
        auto* label = static_cast<QLabel*>(c->widget.data());
        label->setPixmap(IconPixmap(value.c_str(), label->devicePixelRatioF(), zoom_));
      }
      break;
    case Kind::LineEdit: {
      auto* edit = static_cast<QLineEdit*>(c->widget.data());
      edit->setText(FromCodePage(value));
      edit->setCursorPosition(0);  // the start of the text in view
      break;
    }
    case Kind::Pane: {
      auto* pane = static_cast<TextPane*>(c->widget.data());
      pane->setPlainText(FromCodePageLines(value));
      pane->ShowFromLine(0);
      break;
    }
    case Kind::CheckBox:
    case Kind::Button:
      static_cast<QAbstractButton*>(c->widget.data())->setText(FromCodePage(value));
      break;
  }
  Fit(*c);
  // A new puzzle (or score) is read out by a screen reader.
  if (view && c->named) AnnounceText(c->widget, before);
}

// ---- Fitting and zooming ----------------------------------------------------------

void QtWindowSystem::Fit(Child& child) {
  QWidget* w = child.widget;
  if (w == nullptr) return;
  // Each font size tried is loaded, which is slow: a control made by the
  // window procedure is fitted once the procedure has returned and named and
  // styled it, and a hidden one when it is shown.
  if ((!child.named && controlName && procedures_ > 0) || w->isHidden()) {
    child.fitPending = true;
    return;
  }
  child.fitPending = false;
  QString shown;
  int stacked = 1;
  switch (child.kind) {
    case Kind::CheckBox: shown = static_cast<QAbstractButton*>(w)->text(); break;
    case Kind::LineEdit: shown = static_cast<QLineEdit*>(w)->text(); break;
    case Kind::Pane:
      shown = static_cast<TextPane*>(w)->toPlainText();
      // A view without a scroll bar shows all its lines at once.
      if (!(child.style & WS_VSCROLL)) stacked = static_cast<int>(LinesOf(w, shown).size());
      break;
    default: return;
  }
  QFont base = child.named ? child.designFont : frame_->font();
  if (zoom_ != 1) base.setPointSizeF(base.pointSizeF() * zoom_);
  const QRectF room = TextRoom(w);
  QFont font = base;
  if (!child.widest.isEmpty()) {
    // The widest texts change nothing from one text to the next: their font
    // is found again only when the room or the font to start from changes.
    if (child.widestBase != base || child.widestRoom != room) {
      child.widestBase = base;
      child.widestRoom = room;
      // The window's own font, which the plain controls show, tells first
      // whether a bold view's font is too large.
      QFont plain = frame_->font();
      if (zoom_ != 1) plain.setPointSizeF(plain.pointSizeF() * zoom_);
      child.widestFont = FittingFont(base, child.widest, room, false, &plain);
    }
    font = child.widestFont;
  }
  // The widest texts' lines stand one under the other as the shown ones do.
  QStringList lines = LinesOf(w, shown);
  if (stacked > 1) {
    font = FittingFont(font, lines, room, true);
  } else {
    font = FittingFont(font, lines, room, false);
  }
  if (font != w->font()) w->setFont(font);
}

void QtWindowSystem::PlaceChild(Child& child) {
  QWidget* w = child.widget;
  if (w == nullptr) return;
  const QSize client = frame_->client()->size();
  const QSize design = frame_->designClientSize();
  QPoint offset;
  if (zoom_ != 1 && design.isValid()) {
    // Centred across, under the menu bar from the top.
    offset = QPoint(std::max(0, (client.width() - qRound(design.width() * zoom_)) / 2), 0);
  }
  w->setGeometry(Scaled(child.design, zoom_, offset));
  if (child.kind == Kind::Icon && IsIconName(child.text.c_str())) {
    auto* label = static_cast<QLabel*>(w);
    label->setPixmap(IconPixmap(child.text.c_str(), label->devicePixelRatioF(), zoom_));
  }
}

void QtWindowSystem::ApplyZoom(qreal zoom) {
  if (destroyed_) return;
  zoom_ = zoom;
  for (auto& [handle, child] : children_) {
    PlaceChild(child);
    Fit(child);
  }
}

void QtWindowSystem::ReduceFontToFitScreen() {
  // A large desktop font on a small screen: the window font is made smaller
  // until the whole window fits the screen's free area.
  QScreen* screen = frame_->screen() != nullptr ? frame_->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QSize room = screen->availableGeometry().size();
  QFont font = frame_->font();
  qreal points = font.pointSizeF();
  if (points <= 0) return;
  bool changed = false;
  while (points > 6) {
    const QSize outer = OuterSizeFor(QFontMetrics(font));
    if (outer.width() <= room.width() && outer.height() <= room.height()) break;
    points -= 0.5;
    font.setPointSizeF(points);
    changed = true;
  }
  if (!changed) return;
  frame_->setFont(font);
  // The menu bar, too, where its own font is larger.
  QFont bar = frame_->menuBar()->font();
  if (bar.pointSizeF() > points) {
    bar.setPointSizeF(points);
    frame_->menuBar()->setFont(bar);
  }
}

// ---- Menu -------------------------------------------------------------------------

uint16_t QtWindowSystem::GetMenuState(uint16_t command, uint16_t) {
  // All bits set means there is no such item, which 0 could not say: that is an enabled item
  // without a mark.
  if (!menu_ || !menu_->Has(command)) return 0xFFFF;
  return static_cast<uint16_t>((menu_->Checked(command) ? MF_CHECKED : 0) | (menu_->Enabled(command) ? 0 : MF_GRAYED));
}

void QtWindowSystem::CheckMenuItem(uint16_t command, uint16_t flags) {
  if (menu_) menu_->SetChecked(command, (flags & MF_CHECKED) != 0);
}

void QtWindowSystem::EnableMenuItem(uint16_t command, uint16_t flags) {
  // Only the grey bit counts: flags without it enable the item.
  if (menu_) menu_->SetEnabled(command, (flags & MF_GRAYED) == 0);
}

// ---- Timers -----------------------------------------------------------------------

uint16_t QtWindowSystem::SetTimer(Hwnd window, uint16_t id, uint16_t milliseconds) {
  if (window == 0 || window != main_ || destroyed_ || id == 0) return 0;
  QTimer*& timer = timers_[id];
  if (timer == nullptr) {
    timer = new QTimer();
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, queue_.get(), [this, id] { TimerFired(id); });
  }
  periods_[id] = std::max<int>(milliseconds, 10);
  // Periodic until killed; starting a running timer starts its period afresh.
  // The shortest period is 10 ms, so that no timer can keep the loop busy.
  timer->start(std::max<int>(milliseconds, 10));
  return id;
}

bool QtWindowSystem::timerActive(uint16_t id) const {
  auto it = timers_.find(id);
  return it != timers_.end() && it->second->isActive();
}

void QtWindowSystem::KillTimer(Hwnd, uint16_t id) {
  auto it = timers_.find(id);
  if (it != timers_.end()) it->second->stop();
  // A tick that waited for its turn goes with it.
  heldTimers_.erase(std::remove(heldTimers_.begin(), heldTimers_.end(), id), heldTimers_.end());
}

// ---- Cursor, focus, boxes -------------------------------------------------------------

Cursor QtWindowSystem::SetCursor(Cursor cursor) {
  const Cursor previous = cursor_;
  cursor_ = cursor;
  const bool wait = cursor == IDC_WAIT;
  const bool blank = cursor == 0;
  // Qt stacks override cursors, so the old one is popped before another is pushed. Going from wait
  // to blank keeps the depth at 1, and a single restore is enough for any other cursor.
  if (cursorOverridden_) {
    QApplication::restoreOverrideCursor();
    cursorOverridden_ = false;
  }
  if (wait || blank) {
    QApplication::setOverrideCursor(wait ? Qt::WaitCursor : Qt::BlankCursor);
    cursorOverridden_ = true;
  }
  return previous;
}

void QtWindowSystem::SetFocus(Hwnd window) {
  if (QWidget* w = widget(window)) w->setFocus(Qt::OtherFocusReason);
}

int QtWindowSystem::MessageBox(Hwnd owner, const char* text, const char* caption, uint16_t) {
  // Always over the game: a child of its window, so that a compositor puts it there.
  QWidget* parent = frame_.get();
  Q_UNUSED(owner);
  QMessageBox box(QMessageBox::NoIcon, FromCodePage(caption != nullptr ? caption : ""),
                  FromCodePageLines(text != nullptr ? text : ""), QMessageBox::Ok, parent);
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);
  // The hourglass belongs to the work around the box, not to the box.
  const bool overridden = cursorOverridden_;
  if (overridden) QApplication::setOverrideCursor(Qt::ArrowCursor);
  // Runs an event loop of its own and returns once the box is closed, so the caller waits as it
  // would in Windows.
  box.exec();
  if (overridden) QApplication::restoreOverrideCursor();
  return IDOK;
}

// ---- Metrics, geometry, drawing --------------------------------------------------------

TextMetrics QtWindowSystem::GetTextMetrics(Hwnd window) {
  QWidget* w = widget(window);
  // Must precede reading the font below. It is limited to the time before any control exists, so
  // that a later query does not change the font under a finished layout.
  if (w != nullptr && w == frame_.get() && children_.empty()) ReduceFontToFitScreen();
  const QFontMetrics metrics(w != nullptr ? w->font() : QApplication::font());
  return {Clamp16(std::max(metrics.height(), 1)), Clamp16(std::max(metrics.averageCharWidth(), 1))};
}

Rect QtWindowSystem::GetScreenRect() {
  QScreen* screen = frame_ && frame_->screen() != nullptr ? frame_->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return {0, 0, 640, 480};
  const QRect g = screen->geometry();
  // Right and bottom lie one past the last pixel, unlike QRect::right(): a screen 1920 wide at 0
  // gives 1920, not 1919.
  return {Clamp16(g.left()), Clamp16(g.top()), Clamp16(g.left() + g.width()), Clamp16(g.top() + g.height())};
}

Rect QtWindowSystem::GetWindowRect(Hwnd window) {
  QRect r;
  if (window != 0 && window == main_) {
    r = frame_->OuterGeometry();
  } else if (Child* c = Find(window)) {
    r = QRect(c->widget->mapToGlobal(QPoint(0, 0)), c->widget->size());
  }
  // An unknown handle leaves r null, with width and height 0, and so gives 0, 0, 0, 0.
  return {Clamp16(r.left()), Clamp16(r.top()), Clamp16(r.left() + r.width()), Clamp16(r.top() + r.height())};
}

void QtWindowSystem::SetWindowPos(Hwnd window, int16_t x, int16_t y, int16_t width, int16_t height, uint16_t flags) {
  if (window != 0 && window == main_) {
    if (destroyed_) return;
    frame_->SetOuterGeometry(QRect(x, y, std::max<int>(width, 1), std::max<int>(height, 1)));
    if (flags & SWP_SHOWWINDOW) frame_->show();
    return;
  }
  if (Child* c = Find(window)) {
    c->design = QRect(x, y, std::max<int>(width, 0), std::max<int>(height, 0));
    PlaceChild(*c);
    Fit(*c);
    if (flags & SWP_SHOWWINDOW) ShowChild(*c, true);
  }
}

void QtWindowSystem::TextOut(Hwnd window, int16_t x, int16_t y, const char* text, int length) {
  if (window == 0 || window != main_ || destroyed_ || text == nullptr || length <= 0) return;
  // Drawn over the controls, and gone at the next repaint: here, as soon as
  // the loop runs again.
  if (drawnText_ == nullptr) {
    // Made once and reused by later calls, so new text replaces the old; the client area owns it.
    drawnText_ = new QLabel(frame_->client());
    drawnText_->setObjectName(QStringLiteral("drawnText"));
    drawnText_->setTextFormat(Qt::PlainText);
    drawnText_->setAutoFillBackground(true);
  }
  drawnText_->setText(FromCodePage(std::string_view(text, static_cast<size_t>(length))));
  drawnText_->adjustSize();
  // The program's units become client pixels: at zoom 1.5, x = 10 lands at 15.
  drawnText_->move(qRound(x * zoom_), qRound(y * zoom_));
  drawnText_->show();
  drawnText_->raise();
  // Painted at once, because the hide queued below may run before an ordinary paint would.
  if (frame_->isVisible()) drawnText_->repaint();
  // With the label as context, Qt drops the queued call if the label is deleted first.
  QMetaObject::invokeMethod(drawnText_, [label = drawnText_] { label->hide(); }, Qt::QueuedConnection);
}

}  // namespace mixora::qt
