/*
 * Keeps windows, menu marks, timers and posted messages in containers and answers the program's
 * window calls from them. Messages for the main window go to the registered class's procedure,
 * while those for other windows are answered here from the stored state. The class must be
 * registered before the main window is made; after that the caller drives everything through Pump
 * and Wait. The clock moves only in Wait and WaitUntil, so a run does not depend on real time.
 */
#include "platform/memory/MemoryWindowSystem.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "resources/Menu.h"
#include "engine/testing/QuotedText.h"

namespace mixora {

namespace {

std::string Quote(const char* text, size_t length) { return testing::QuoteText(std::string_view(text, length)); }
std::string Quote(const char* text) { return Quote(text, std::strlen(text)); }

}  // namespace

void MemoryWindowSystem::SetLimit(Hwnd window, size_t limit) {
  // Remembered by handle even when no such window exists yet; NewWindow looks it up. Handles count
  // up from 1 in order of creation, so a limit can be set ahead.
  limits_[window] = limit;
  if (Window* w = Find(window)) w->text.SetLimit(limit);
}

MemoryWindowSystem::Window* MemoryWindowSystem::Find(Hwnd window) {
  auto it = windows_.find(window);
  return it == windows_.end() ? nullptr : &it->second;
}

bool MemoryWindowSystem::RegisterClass(const WindowClass& windowClass) {
  class_ = windowClass;
  classRegistered_ = true;
  return true;
}

bool MemoryWindowSystem::LoadAccelerators(uint16_t id) { return id == kAcceleratorResource; }

Hwnd MemoryWindowSystem::NewWindow(Window window) {
  const Hwnd handle = nextHandle_++;
  auto limit = limits_.find(handle);
  // Applied before the creators set the text, so the initial text is cut to the limit too.
  if (limit != limits_.end()) window.text.SetLimit(limit->second);
  windows_.emplace(handle, std::move(window));
  return handle;
}

Hwnd MemoryWindowSystem::CreateMainWindow(const char* className, const char* title, uint32_t style, int16_t x,
                                          int16_t y, int16_t width, int16_t height) {
  if (!classRegistered_ || std::strcmp(className, class_.className) != 0) return 0;
  Window w;
  w.className = className;
  w.style = style;
  w.rect = {x, y, static_cast<int16_t>(x + width), static_cast<int16_t>(y + height)};
  // main_ must be set before WM_CREATE is delivered: SetTimer and SendMessage compare against it,
  // and the handler may call them.
  main_ = NewWindow(std::move(w));
  Find(main_)->text.SetText(title);
  // Filled before WM_CREATE, so that the handler can already read and change the marks.
  for (int i = 0; i < kMenuLength; ++i) {
    if (kMenu[i].kind == MenuEntry::Item) menu_[kMenu[i].command] = {kMenu[i].checked, true};
  }
  class_.procedure(main_, WM_CREATE, 0, 0);
  return main_;
}

Hwnd MemoryWindowSystem::CreateChild(const char* className, const char* text, uint32_t style, int16_t x,
                                     int16_t y, int16_t width, int16_t height, Hwnd) {
  Window w;
  w.className = className;
  w.style = style;
  // Replaces the model before NewWindow sets a limit on it and before the text goes in, so neither
  // is lost and the first text is folded as well.
  w.text = EditModel(std::strcmp(className, "EDIT") == 0 && (style & ES_LOWERCASE) != 0);
  w.visible = (style & WS_VISIBLE) != 0;
  w.rect = {x, y, static_cast<int16_t>(x + width), static_cast<int16_t>(y + height)};
  const Hwnd handle = NewWindow(std::move(w));
  Find(handle)->text.SetText(text);
  return handle;
}

void MemoryWindowSystem::ShowWindow(Hwnd window, int command) {
  if (Window* w = Find(window)) w->visible = command != SW_HIDE;
}

void MemoryWindowSystem::PostMessage(Hwnd window, uint16_t message, WPARAM wParam, LPARAM lParam) {
  posted_.push_back({window, message, wParam, lParam});
}

void MemoryWindowSystem::PostQuitMessage(int code) {
  // The first exit code stands; later calls change nothing.
  if (!quit_) quit_ = code;
}

LRESULT MemoryWindowSystem::Deliver(uint16_t message, WPARAM wParam, LPARAM lParam) {
  if (main_ == 0 || !class_.procedure) return 0;
  return class_.procedure(main_, message, wParam, lParam);
}

LRESULT MemoryWindowSystem::SendMessage(Hwnd window, uint16_t message, WPARAM wParam, LPARAM lParam) {
  if (window == main_) return Deliver(message, wParam, lParam);
  Window* w = Find(window);
  if (w == nullptr) return 0;
  switch (message) {
    case BM_GETCHECK:
      return w->check;
    case BM_SETCHECK:
      w->check = wParam;
      return 0;
    case EM_GETLINECOUNT:
      return w->text.LineCount();
    case EM_LINESCROLL:
      // The low 16 bits are a signed line count: 0xFFFF is -1 and scrolls up one line. EditModel
      // keeps the result within the text.
      w->text.ScrollDown(static_cast<int16_t>(lParam & 0xFFFF));
      return 1;
    default:
      return 0;
  }
}

LRESULT MemoryWindowSystem::DefWindowProc(Hwnd window, uint16_t message, WPARAM, LPARAM) {
  if (message == WM_CLOSE && window == main_) {
    // Closing destroys the window, which tells its procedure.
    Deliver(WM_DESTROY, 0, 0);
  }
  return 0;
}

int MemoryWindowSystem::GetText(Hwnd window, char* buffer, int maxCount) {
  Window* w = Find(window);
  if (w == nullptr || maxCount < 1) {
    // An unknown window gives an empty string, so the caller does not read an unset buffer.
    if (maxCount >= 1) buffer[0] = '\0';
    return 0;
  }
  w->text.GetText(buffer, maxCount);
  return static_cast<int>(std::strlen(buffer));
}

void MemoryWindowSystem::SetText(Hwnd window, const char* text) {
  if (Window* w = Find(window)) w->text.SetText(text);
}

uint16_t MemoryWindowSystem::GetMenuState(uint16_t command, uint16_t) {
  auto it = menu_.find(command);
  // 0xFFFF marks a command the menu lacks; it cannot be mistaken for the checked and grayed bits
  // combined below.
  if (it == menu_.end()) return 0xFFFF;
  return static_cast<uint16_t>((it->second.checked ? MF_CHECKED : 0) | (it->second.enabled ? 0 : MF_GRAYED));
}

void MemoryWindowSystem::CheckMenuItem(uint16_t command, uint16_t flags) {
  auto it = menu_.find(command);
  if (it != menu_.end()) it->second.checked = (flags & MF_CHECKED) != 0;
}

void MemoryWindowSystem::EnableMenuItem(uint16_t command, uint16_t flags) {
  auto it = menu_.find(command);
  if (it != menu_.end()) it->second.enabled = (flags & MF_GRAYED) == 0;
}

bool MemoryWindowSystem::MenuItem(uint16_t command, bool* checked, bool* enabled) const {
  auto it = menu_.find(command);
  if (it == menu_.end()) return false;
  *checked = it->second.checked;
  *enabled = it->second.enabled;
  return true;
}

uint16_t MemoryWindowSystem::SetTimer(Hwnd window, uint16_t id, uint16_t milliseconds) {
  // 0 reports failure, so it cannot serve as a timer's id. Setting an id that is already running
  // restarts it: at time 1000 with 250 ms, it is next due at 1250.
  if (window != main_ || id == 0) return 0;
  timers_[id] = {now_ + milliseconds, milliseconds};
  return id;
}

void MemoryWindowSystem::KillTimer(Hwnd, uint16_t id) { timers_.erase(id); }

Cursor MemoryWindowSystem::SetCursor(Cursor cursor) {
  const Cursor previous = cursor_;
  cursor_ = cursor;
  return previous;
}

int MemoryWindowSystem::MessageBox(Hwnd, const char* text, const char* caption, uint16_t) {
  Emit("messagebox " + Quote(caption) + " " + Quote(text));
  return 1;  // OK
}

Rect MemoryWindowSystem::GetWindowRect(Hwnd window) {
  Window* w = Find(window);
  return w ? w->rect : Rect{0, 0, 0, 0};
}

void MemoryWindowSystem::SetWindowPos(Hwnd window, int16_t x, int16_t y, int16_t width, int16_t height,
                                      uint16_t flags) {
  Window* w = Find(window);
  if (w == nullptr) return;
  w->rect = {x, y, static_cast<int16_t>(x + width), static_cast<int16_t>(y + height)};
  if (flags & SWP_SHOWWINDOW) w->visible = true;
  Emit("windowpos " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(width) + " " +
       std::to_string(height));
}

void MemoryWindowSystem::TextOut(Hwnd, int16_t x, int16_t y, const char* text, int length) {
  Emit("drawtext " + std::to_string(x) + " " + std::to_string(y) + " " +
       Quote(text, length > 0 ? static_cast<size_t>(length) : 0));
}

void MemoryWindowSystem::WaitUntil(int32_t targetMs) {
  // Subtracting as unsigned and reading the result as signed stays right when the 32-bit time
  // wraps: from 0x7FFFFFF0 to 0x80000010 is 32 ms ahead. A target already passed leaves the clock
  // alone. No timer fires here; Wait catches up with those that fell due.
  const int32_t ahead = static_cast<int32_t>(static_cast<uint32_t>(targetMs) - static_cast<uint32_t>(NowMs()));
  if (ahead > 0) now_ += ahead;
}

bool MemoryWindowSystem::Pump(int* quitCode) {
  while (!posted_.empty()) {
    // Copied and removed before delivery, because the handler may post more or call Pump itself.
    // Messages it posts are delivered in this same loop.
    const Message m = posted_.front();
    posted_.pop_front();
    if (m.window == main_) Deliver(m.message, m.wParam, m.lParam);
  }
  // Looked at only once the queue is empty, so messages posted before the quit still arrive. The
  // code is kept, so every later Pump returns false too.
  if (quit_) {
    *quitCode = *quit_;
    return false;
  }
  return true;
}

bool MemoryWindowSystem::Wait(int64_t ms, int* quitCode) {
  const int64_t end = now_ + ms;
  for (;;) {
    // Runs before each timer, so what one timer's handler posts is delivered ahead of the next
    // timer. A quit ends the wait with the clock where it stands.
    if (!Pump(quitCode)) return false;
    // The timer due first; between equal times the lower id.
    auto next = timers_.end();
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
      if (next == timers_.end() || it->second.due < next->second.due) next = it;
    }
    // Due by the wait's end, or fallen due while a handler kept the clock past it.
    if (next == timers_.end() || next->second.due > std::max(end, now_)) break;
    // Kept apart from the iterator, which is no longer valid if the handler kills this timer.
    const uint16_t id = next->first;
    if (next->second.due > now_) now_ = next->second.due;
    // Periodic: its next time is one period on, unless the handler kills or
    // restarts it. A time that passed while the handler ran fires once, at once.
    const int64_t firedAt = now_;
    // Set before delivery, so that a SetTimer or KillTimer in the handler has the last word.
    next->second.due = firedAt + next->second.period;
    const Timer scheduled = next->second;
    Deliver(WM_TIMER, id, 0);
    auto after = timers_.find(id);
    // An unchanged due time means the handler did not reschedule the timer. With period 50, fired
    // at 100 and a handler that waits until 230, the due time 150 becomes 230, and the times
    // missed at 150 and 200 make one firing.
    if (after != timers_.end() && after->second.due == scheduled.due && after->second.due < now_) {
      after->second.due = now_;
    }
  }
  // A handler may have moved the clock beyond the end, and it must not go back. Waiting 100 from 0
  // with a 40 ms timer fires at 40 and 80, then stops at 100.
  if (now_ < end) now_ = end;
  return Pump(quitCode);
}

}  // namespace mixora
