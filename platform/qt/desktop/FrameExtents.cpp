/*
 * Asks an X11 window manager, over the toolkit's own connection, how wide a frame it would draw.
 * It looks up the atoms, checks the root window's list of supported requests, sends the request,
 * and then polls the window's property until it is filled in or the deadline passes. The caller is
 * blocked meanwhile, and each way of failing gives an empty result.
 */
#include "platform/qt/desktop/FrameExtents.h"

#include <QGuiApplication>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#ifdef MIXORA_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace mixora::qt {

#ifndef MIXORA_HAVE_XCB

std::optional<QMargins> AskFrameExtents(QWindow*) { return std::nullopt; }

#else

namespace {

// A window manager answers at once; one that has not within this long is
// taken as not answering.
constexpr auto kAnswerWait = std::chrono::milliseconds(150);

// XCB hands over replies allocated with malloc, which the caller must free; this does it on every
// return path.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&free)>;

}  // namespace

std::optional<QMargins> AskFrameExtents(QWindow* window) {
  // Null when the toolkit runs on another platform, such as Wayland.
  auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (x11 == nullptr || window == nullptr) return std::nullopt;
  xcb_connection_t* c = x11->connection();
  if (c == nullptr) return std::nullopt;
  // winId() creates the native window if there is none yet, so a window not yet shown has an id to
  // ask about.
  const auto id = static_cast<xcb_window_t>(window->winId());
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  const char* names[] = {"_NET_SUPPORTED", "_NET_REQUEST_FRAME_EXTENTS", "_NET_FRAME_EXTENTS"};
  xcb_intern_atom_cookie_t cookies[3];
  // All three lookups are sent before any reply is awaited, so they share one round trip.
  for (int i = 0; i < 3; ++i) {
    cookies[i] = xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(names[i])), names[i]);
  }
  xcb_atom_t atoms[3] = {};
  for (int i = 0; i < 3; ++i) {
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c, cookies[i], nullptr), free);
    if (!reply) return std::nullopt;
    atoms[i] = reply->atom;
  }
  const auto [supported, request, extents] = atoms;
  // Only a window manager that says it answers is asked.
  Reply<xcb_get_property_reply_t> list(
      xcb_get_property_reply(c, xcb_get_property(c, 0, root, supported, XCB_ATOM_ATOM, 0, 4096), nullptr), free);
  if (!list || list->format != 32) return std::nullopt;
  const auto* offered = static_cast<const xcb_atom_t*>(xcb_get_property_value(list.get()));
  // The length is in bytes and an atom takes 4, so 240 bytes are 60 atoms.
  const int count = xcb_get_property_value_length(list.get()) / 4;
  bool answers = false;
  for (int i = 0; i < count; ++i) answers |= offered[i] == request;
  if (!answers) return std::nullopt;

  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = id;
  event.type = request;
  // The event goes to the root window with the substructure masks, which is how a window manager
  // receives requests from clients.
  xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&event));
  xcb_flush(c);
  const auto deadline = std::chrono::steady_clock::now() + kAnswerWait;
  for (;;) {
    Reply<xcb_get_property_reply_t> p(
        xcb_get_property_reply(c, xcb_get_property(c, 0, id, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr), free);
    // A property not set yet comes back with format 0, so the loop goes on; a full answer is four
    // 32-bit values, 16 bytes.
    if (p && p->format == 32 && xcb_get_property_value_length(p.get()) == 16) {
      const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(p.get()));
      const qreal ratio = window->devicePixelRatio() > 0 ? window->devicePixelRatio() : 1;
      const auto side = [ratio](uint32_t pixels) { return qRound(std::min<uint32_t>(pixels, 4096) / ratio); };
      // QMargins takes left, top, right, bottom, hence v[2] before v[1]. At a ratio of 1.5, a top
      // of 60 pixels becomes 40.
      return QMargins(side(v[0]), side(v[2]), side(v[1]), side(v[3]));  // left, right, top, bottom
    }
    // Tested after the read, so the property is looked at least once however late it is.
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
}

#endif

}  // namespace mixora::qt
