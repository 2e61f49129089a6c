#include "platform/qt/desktop/FontConfiguration.h"

#include <cstdlib>
#include <string_view>
#include <system_error>

#include "platform/qt/desktop/ThreadBeside.h"

#ifdef MIXORA_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace mixora::qt {
#ifdef MIXORA_HAVE_FONTCONFIG
namespace {

// Whether the toolkit will connect to a display server (X11 or Wayland, the
// default), which takes long enough to read the configuration meanwhile.
// Without one (offscreen) the application object is made in a few
// milliseconds, all of them loading libraries, and reading alongside that
// was measured to slow both down.
bool DisplayServerAhead() {
  const char* chosen = std::getenv("QT_QPA_PLATFORM");
  if (chosen == nullptr || chosen[0] == '\0') return true;
  const std::string_view platform(chosen);
  return platform.substr(0, 3) == "xcb" || platform.substr(0, 7) == "wayland";
}

}  // namespace
#endif

FontConfigurationAhead::FontConfigurationAhead() {
#ifdef MIXORA_HAVE_FONTCONFIG
  if (!DisplayServerAhead()) return;
  try {
    // The library's own, shared with the toolkit: read once, kept.
    thread_ = ThreadBeside([] { FcInit(); });
  } catch (const std::system_error&) {
    // No thread to be had: the toolkit reads it as it needs it.
  }
#endif
}

FontConfigurationAhead::~FontConfigurationAhead() { Wait(); }

void FontConfigurationAhead::Wait() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace mixora::qt
