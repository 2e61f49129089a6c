/*
 * Judges from environment variables and a socket check whether a window is possible, and covers
 * the case where that judgement proves wrong. DisplayNamed accepts as soon as one requested
 * platform looks usable, or looks for either display server when none is requested. StartupGuard
 * then swaps in a message handler that turns a fatal message into an exit and passes the others
 * on. Its state sits in globals, as the handler is a plain function, so guards must not overlap.
 */
#include "platform/qt/desktop/Display.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <algorithm>

namespace mixora::qt {
namespace {

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0';
}

bool WaylandSocket() {
  // A name that is set is taken at its word; the socket is looked for only without one.
  if (Set("WAYLAND_DISPLAY")) return true;
  // Clients fall back to "wayland-0" in the runtime directory.
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || runtime[0] == '\0') return false;
  struct stat st {};
  return stat((std::string(runtime) + "/wayland-0").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

// One platform name of QT_QPA_PLATFORM (options after ':' dropped).
bool Usable(std::string_view platform) {
  platform = platform.substr(0, platform.find(':'));
  if (platform == "xcb") return Set("DISPLAY");
  if (platform.substr(0, 7) == "wayland") return WaylandSocket();
  return !platform.empty();  // offscreen, vnc, eglfs, ...: no display server needed
}

const char* g_program = nullptr;
QtMessageHandler g_previous = nullptr;

void FatalToExit(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtFatalMsg) {
    std::fprintf(stderr, "%s: cannot open a window: %s\n", g_program, qPrintable(message));
    std::fflush(stderr);
    // Returning from a fatal message would let Qt abort. _exit also skips static destructors and
    // stdio flushing, hence the flush before it.
    _exit(1);
  }
  if (g_previous != nullptr) g_previous(type, context, message);
}

}  // namespace

bool DisplayNamed(std::string* reason) {
  const char* chosen = std::getenv("QT_QPA_PLATFORM");
  if (chosen != nullptr && chosen[0] != '\0') {
    // A list separated by ';' is tried in order.
    std::string_view list(chosen);
    // For "xcb;wayland" the passes cover 0 to 3 and 4 to 11; start is then 12, past the length of
    // 11, and the loop ends.
    for (size_t start = 0; start <= list.size();) {
      const size_t end = std::min(list.find(';', start), list.size());
      if (Usable(list.substr(start, end - start))) return true;
      start = end + 1;
    }
    *reason = std::string("no display for QT_QPA_PLATFORM=") + chosen;
    return false;
  }
  if (Set("DISPLAY") || WaylandSocket()) return true;
  *reason = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
  return false;
}

StartupGuard::StartupGuard(const char* program) {
  // The pointer is kept, not the text, so the string must outlive the guard.
  g_program = program;
  g_previous = qInstallMessageHandler(FatalToExit);
}

StartupGuard::~StartupGuard() { qInstallMessageHandler(g_previous); }

}  // namespace mixora::qt
