// The game's window as the X server sees it come up: a client beside it
// listens to the root window's children being made, mapped and configured.
// The window is mapped once, already at its final size and place (three
// quarters of the screen's width on a first start, the kept size on the
// next), and is not sized again while it comes up.
#include <xcb/xcb.h>

#include <QTest>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "RealGame.h"
#include "RunTool.h"

namespace mixora::qt::testing {
namespace {

using Clock = std::chrono::steady_clock;

template <typename T>
using Reply = std::unique_ptr<T, decltype(&free)>;

struct Geometry {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Geometry&) const = default;
};

std::string Describe(const Geometry& g);
void PrintTo(const Geometry& g, std::ostream* out) { *out << Describe(g); }

std::string Describe(const Geometry& g) {
  return std::to_string(g.width) + "x" + std::to_string(g.height) + "+" + std::to_string(g.x) + "+" +
         std::to_string(g.y);
}

// What happened to one top-level window, in order.
struct History {
  std::vector<std::string> events;  // "create 100x100+0+0", "configure ...", "map", "unmap"
  Geometry geometry;                 // its latest, as the events tell
  std::vector<Geometry> atMap;       // its geometry at each map
  int sizeChangesAfterMap = 0;
};

// Listens to the root window's children from before the game starts.
class RootWatch {
 public:
  RootWatch() : c_(xcb_connect(nullptr, nullptr)) {
    if (xcb_connection_has_error(c_) != 0) return;
    screen_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c_, screen_->root, XCB_CW_EVENT_MASK, &mask);
    RoundTrip();
  }
  ~RootWatch() { xcb_disconnect(c_); }
  bool ok() const { return screen_ != nullptr; }
  int screenWidth() const { return screen_->width_in_pixels; }
  int screenHeight() const { return screen_->height_in_pixels; }

  // Takes in every event the server has sent so far.
  void Drain() {
    RoundTrip();
    while (auto* e = xcb_poll_for_event(c_)) {
      Take(e);
      free(e);
    }
  }

  // The top-level window whose title starts with `prefix`, or 0.
  xcb_window_t Titled(const std::string& prefix) {
    for (const auto& [window, history] : windows_) {
      if (Title(window).rfind(prefix, 0) == 0) return window;
    }
    return 0;
  }
  std::string Title(xcb_window_t window) {
    Reply<xcb_get_property_reply_t> p(
        xcb_get_property_reply(c_, xcb_get_property(c_, 0, window, XCB_ATOM_WM_NAME, XCB_ATOM_ANY, 0, 256), nullptr),
        free);
    if (!p) return {};
    return std::string(static_cast<const char*>(xcb_get_property_value(p.get())),
                       xcb_get_property_value_length(p.get()));
  }
  const History& Of(xcb_window_t window) { return windows_[window]; }

 private:
  void RoundTrip() { free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }
  void Take(xcb_generic_event_t* e) {
    switch (e->response_type & 0x7F) {
      case XCB_CREATE_NOTIFY: {
        auto* n = reinterpret_cast<xcb_create_notify_event_t*>(e);
        if (n->parent != screen_->root) return;
        // An id the server gives again is a new window.
        History& h = windows_[n->window] = History{};
        h.geometry = {n->x, n->y, n->width, n->height};
        h.events.push_back("create " + Describe(h.geometry));
        return;
      }
      case XCB_CONFIGURE_NOTIFY: {
        auto* n = reinterpret_cast<xcb_configure_notify_event_t*>(e);
        auto it = windows_.find(n->window);
        if (it == windows_.end()) return;
        History& h = it->second;
        const Geometry g{n->x, n->y, n->width, n->height};
        if (g == h.geometry) return;
        if (!h.atMap.empty() && (g.width != h.geometry.width || g.height != h.geometry.height)) {
          ++h.sizeChangesAfterMap;
        }
        h.geometry = g;
        h.events.push_back("configure " + Describe(g));
        return;
      }
      case XCB_MAP_NOTIFY: {
        auto* n = reinterpret_cast<xcb_map_notify_event_t*>(e);
        auto it = windows_.find(n->window);
        if (it == windows_.end()) return;
        it->second.atMap.push_back(it->second.geometry);
        it->second.events.push_back("map");
        return;
      }
      case XCB_UNMAP_NOTIFY: {
        auto* n = reinterpret_cast<xcb_unmap_notify_event_t*>(e);
        auto it = windows_.find(n->window);
        if (it != windows_.end()) it->second.events.push_back("unmap");
        return;
      }
      default: return;
    }
  }

  xcb_connection_t* c_;
  xcb_screen_t* screen_ = nullptr;
  std::map<xcb_window_t, History> windows_;
};

std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += "  " + line + "\n";
  return all;
}


// Starts the game, waits until its window is up and its loop has turned
// since (it answers a ping), closes it, and gives what the server saw.
History WatchOneStart(RootWatch& watch) {
  RealGame game;
  EXPECT_TRUE(game.Start());
  xcb_window_t window = 0;
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  while (Clock::now() < deadline) {
    watch.Drain();
    window = watch.Titled("Kid's Mixoras");
    if (window != 0 && !watch.Of(window).atMap.empty()) break;
    QTest::qWait(5);
  }
  EXPECT_NE(window, 0u) << "no window";
  if (window == 0) return {};
  // Its loop has turned since it came up: the start is done.
  const Outcome ping = RunTool(QStringLiteral(MIXORA_XPROBE_PATH), {"ping", QString::number(window)});
  EXPECT_TRUE(ping.ok && ping.code == 0) << ping.out.toStdString();
  watch.Drain();
  History seen = watch.Of(window);
  EXPECT_TRUE(game.Close(QString::number(window)));
  return seen;
}

TEST(XvfbStartTest, TheWindowIsMappedOnceAtItsFinalSizeAndPlaceOnEveryStart) {
  TestEnvironment env;
  env.WriteSettings("[Mixora]\nSound=0\nVerbal=0\nMath=0\n");
  RootWatch watch;
  ASSERT_TRUE(watch.ok());
  // The first start, the next, and one with a size the player left.
  struct Start {
    const char* name;
    const char* kept;  // the window state file, or null
    int width, height;  // the size it comes up at (0: three quarters of the screen's width)
  };
  for (const Start& start : {Start{"first", nullptr, 0, 0}, Start{"next", nullptr, 0, 0},
                             Start{"kept", "Kid's Mixora window state 1\nshown normal\nsize 700x420\n", 700, 420}}) {
    SCOPED_TRACE(start.name);
    if (start.kept != nullptr) {
      const std::string folder = env.root() + "/home/.local/state/mixora";
      std::filesystem::create_directories(folder);
      std::ofstream(folder + "/window") << start.kept;
    }
    const History seen = WatchOneStart(watch);
    std::printf("%s start:\n%s", start.name, Joined(seen.events).c_str());
    ASSERT_EQ(seen.atMap.size(), 1u) << Joined(seen.events);
    const Geometry mapped = seen.atMap.front();
    EXPECT_EQ(seen.sizeChangesAfterMap, 0) << Joined(seen.events);
    EXPECT_EQ(seen.geometry, mapped) << Joined(seen.events);
    // With no window manager the frame is the window: three quarters of the
    // width (or the kept size), whole on the screen and centred on it.
    if (start.width == 0) {
      EXPECT_NEAR(mapped.width, watch.screenWidth() * 3 / 4, 2) << Describe(mapped);
    } else {
      EXPECT_EQ(mapped.width, start.width) << Describe(mapped);
      EXPECT_EQ(mapped.height, start.height) << Describe(mapped);
    }
    EXPECT_GE(mapped.x, 0);
    EXPECT_GE(mapped.y, 0);
    EXPECT_LE(mapped.x + mapped.width, watch.screenWidth());
    EXPECT_LE(mapped.y + mapped.height, watch.screenHeight());
    EXPECT_NEAR(mapped.x, (watch.screenWidth() - mapped.width) / 2, 1) << Describe(mapped);
    EXPECT_NEAR(mapped.y, (watch.screenHeight() - mapped.height) / 2, 1) << Describe(mapped);
  }
}

}  // namespace
}  // namespace mixora::qt::testing
