// A small X client for the tests, doing what a window manager or another
// program does to the game's window:
//   mixora-xprobe ping WINDOW    sends _NET_WM_PING and prints the reply's delay
//                                in ms (exit 1 when none comes within 1 s)
//   mixora-xprobe close WINDOW   sends WM_DELETE_WINDOW, as a close button does
//   mixora-xprobe cover WINDOW   covers the window with one of a colour it never draws, uncovers it,
//                                and prints how many of its pixels still have that colour
//                                half a second later (exit 2 when any are)
//   mixora-xprobe find TITLE     prints the id of a top-level window whose
//                                title starts with TITLE (waits up to 20 s)
//   mixora-xprobe maximize WINDOW
//                                asks the window manager to maximize the window, as a
//                                task bar does for the player
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
// A colour the game never draws.
constexpr uint32_t kCoverColour = 0x0037E1B9u;

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr), free);
  return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

void SendProtocol(xcb_connection_t* c, xcb_window_t window, xcb_atom_t protocol, xcb_window_t root) {
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = window;
  event.type = Atom(c, "WM_PROTOCOLS");
  event.data.data32[0] = protocol;
  event.data.data32[1] = XCB_CURRENT_TIME;
  event.data.data32[2] = window;
  (void)root;
  xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
  // A round trip: once its reply is in, the server has sent the event on. A
  // client that disconnects straight after a flush can lose its last
  // requests with the connection.
  free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

int Ping(xcb_connection_t* c, xcb_window_t root, xcb_window_t window) {
  // The answer goes to the root window, to those who listen for its structure.
  const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
  const xcb_atom_t ping = Atom(c, "_NET_WM_PING");
  const auto start = Clock::now();
  SendProtocol(c, window, ping, root);
  while (Clock::now() - start < std::chrono::seconds(1)) {
    std::unique_ptr<xcb_generic_event_t, decltype(&free)> e(xcb_poll_for_event(c), free);
    if (!e) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      continue;
    }
    if ((e->response_type & 0x7F) != XCB_CLIENT_MESSAGE) continue;
    auto* m = reinterpret_cast<xcb_client_message_event_t*>(e.get());
    if (m->data.data32[0] == ping && m->data.data32[2] == window) {
      const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
      std::printf("%lld\n", static_cast<long long>(ms));
      return 0;
    }
  }
  std::printf("no answer\n");
  return 1;
}

// _NET_WM_STATE's "add" of both maximized states, from a pager or task bar
// (the source a user's own action has), to the window manager.
void Maximize(xcb_connection_t* c, xcb_window_t root, xcb_window_t window) {
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = window;
  event.type = Atom(c, "_NET_WM_STATE");
  event.data.data32[0] = 1;  // add
  event.data.data32[1] = Atom(c, "_NET_WM_STATE_MAXIMIZED_VERT");
  event.data.data32[2] = Atom(c, "_NET_WM_STATE_MAXIMIZED_HORZ");
  event.data.data32[3] = 2;  // a pager's
  xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&event));
  free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

int Cover(xcb_connection_t* c, xcb_screen_t* screen, xcb_window_t window) {
  std::unique_ptr<xcb_get_geometry_reply_t, decltype(&free)> g(
      xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr), free);
  std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&free)> t(
      xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, screen->root, 0, 0), nullptr), free);
  if (!g || !t) return 3;
  const int16_t x = t->dst_x, y = t->dst_y;
  const uint16_t w = g->width, h = g->height;
  const xcb_window_t cover = xcb_generate_id(c);
  const uint32_t values[] = {kCoverColour, 1};
  xcb_create_window(c, XCB_COPY_FROM_PARENT, cover, screen->root, x, y, w, h, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
  xcb_map_window(c, cover);
  xcb_flush(c);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  xcb_destroy_window(c, cover);
  xcb_flush(c);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  std::unique_ptr<xcb_get_image_reply_t, decltype(&free)> image(
      xcb_get_image_reply(c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, x, y, w, h, ~0u), nullptr),
      free);
  if (!image || image->depth != 24) return 3;
  const auto* pixels = reinterpret_cast<const uint32_t*>(xcb_get_image_data(image.get()));
  const int count = xcb_get_image_data_length(image.get()) / 4;
  int left = 0;
  for (int i = 0; i < count; ++i) left += (pixels[i] & 0x00FFFFFFu) == kCoverColour ? 1 : 0;
  std::printf("%d\n", left);
  return left == 0 ? 0 : 2;
}

std::string Title(xcb_connection_t* c, xcb_window_t window) {
  std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> p(
      xcb_get_property_reply(c, xcb_get_property(c, 0, window, XCB_ATOM_WM_NAME, XCB_ATOM_ANY, 0, 256), nullptr),
      free);
  if (!p) return {};
  return std::string(static_cast<const char*>(xcb_get_property_value(p.get())), xcb_get_property_value_length(p.get()));
}

xcb_window_t FindTitled(xcb_connection_t* c, xcb_window_t parent, const std::string& prefix, int depth) {
  std::unique_ptr<xcb_query_tree_reply_t, decltype(&free)> tree(
      xcb_query_tree_reply(c, xcb_query_tree(c, parent), nullptr), free);
  if (!tree) return 0;
  const xcb_window_t* children = xcb_query_tree_children(tree.get());
  for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
    if (Title(c, children[i]).rfind(prefix, 0) == 0) return children[i];
    if (depth > 0) {
      if (xcb_window_t w = FindTitled(c, children[i], prefix, depth - 1)) return w;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s ping|close|cover|maximize|find WINDOW|TITLE\n", argv[0]);
    return 64;
  }
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c)) return 69;
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const std::string command = argv[1];
  int result = 64;
  if (command == "find") {
    const auto start = Clock::now();
    result = 1;
    while (Clock::now() - start < std::chrono::seconds(20)) {
      if (xcb_window_t w = FindTitled(c, screen->root, argv[2], 2)) {
        std::printf("%u\n", w);
        result = 0;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  } else {
    const auto window = static_cast<xcb_window_t>(std::strtoul(argv[2], nullptr, 0));
    if (command == "ping") result = Ping(c, screen->root, window);
    if (command == "cover") result = Cover(c, screen, window);
    if (command == "maximize") {
      Maximize(c, screen->root, window);
      result = 0;
    }
    if (command == "close") {
      SendProtocol(c, window, Atom(c, "WM_DELETE_WINDOW"), screen->root);
      result = 0;
    }
  }
  xcb_disconnect(c);
  return result;
}
