/*
 * Keeps how the window was shown, and its size, in a small text file under the user's state
 * folder. Reading checks the file's kind and length, demands an exact first line, then takes a key
 * and value from each later line; an unknown key or bad value is skipped and leaves the state as
 * it was. Writing builds the same format in a temporary file and renames it. Both fail on an empty
 * path, which WindowStatePath gives when no home is found.
 */
#include "platform/qt/desktop/WindowState.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace mixora::qt {
namespace {

constexpr std::string_view kFirstLine = "Kid's Mixora window state 1";
constexpr size_t kLargestFile = 4096;  // anything longer is not ours
constexpr int kLargestSide = 32767;

std::string StateHome() {
  // A relative XDG_STATE_HOME is to be ignored.
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state != nullptr && state[0] == '/') return state;
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') {
    const passwd* user = getpwuid(getuid());
    home = user != nullptr ? user->pw_dir : nullptr;
  }
  if (home == nullptr || home[0] != '/') return {};
  return std::string(home) + "/.local/state";
}

bool MakeDirectories(const std::string& path) {
  // Starting at 1 passes over the root slash: "/a/b" makes "/a", then, with no slash left, "/a/b"
  // itself.
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = slash == std::string::npos ? path : path.substr(0, slash);
    struct stat st {};
    if (mkdir(part.c_str(), 0700) != 0 && !(errno == EEXIST && stat(part.c_str(), &st) == 0 && S_ISDIR(st.st_mode))) {
      return false;
    }
    if (slash == std::string::npos) return true;
  }
}

// The whole text must be a number in range: "800" passes, "800px" stops at the p and fails, and
// "0" and "40000" are out of range.
bool Number(std::string_view text, int* value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return error == std::errc() && end == text.data() + text.size() && *value >= 1 && *value <= kLargestSide;
}

}  // namespace

std::string WindowStatePath() {
  const std::string base = StateHome();
  if (base.empty()) return {};
  return base + "/mixora/window";
}

std::optional<WindowState> ReadWindowState(const std::string& path) {
  if (path.empty()) return std::nullopt;
  // With O_NONBLOCK, opening a FIFO returns at once instead of waiting for a writer; the
  // regular-file check then refuses it.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  std::string text;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<size_t>(st.st_size) <= kLargestFile) {
    // One byte over the limit, so a file that grew after fstat shows up as 4097 bytes and is
    // dropped.
    char buffer[kLargestFile + 1];
    ssize_t got = 0;
    size_t total = 0;
    while (total < sizeof buffer && (got = read(fd, buffer + total, sizeof buffer - total)) > 0) total += got;
    // After a failed read the text stays empty, and the first-line check below refuses it.
    if (got >= 0 && total <= kLargestFile) text.assign(buffer, total);
  }
  close(fd);
  std::string_view rest(text);
  auto nextLine = [&rest](std::string_view* line) {
    if (rest.empty()) return false;
    const size_t end = rest.find('\n');
    *line = rest.substr(0, end);
    // A last line without a newline still counts; the next call then finds nothing left.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return true;
  };
  std::string_view line;
  if (!nextLine(&line) || line != kFirstLine) return std::nullopt;
  WindowState state;
  while (nextLine(&line)) {
    const size_t space = line.find(' ');
    const std::string_view key = line.substr(0, space);
    const std::string_view value = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
    if (key == "shown") {
      if (value == "normal") state.shown = WindowState::Shown::Normal;
      else if (value == "maximized") state.shown = WindowState::Shown::Maximized;
      else if (value == "fullscreen") state.shown = WindowState::Shown::FullScreen;
    } else if (key == "size") {
      const size_t x = value.find('x');
      int width = 0, height = 0;
      // Both sides must parse before either is stored: "800x600" gives 800 by 600, while "800x"
      // changes nothing.
      if (x != std::string_view::npos && Number(value.substr(0, x), &width) && Number(value.substr(x + 1), &height)) {
        state.size = QSize(width, height);
      }
    }
  }
  return state;
}

bool WriteWindowState(const std::string& path, const WindowState& state) {
  if (path.empty()) return false;
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash == 0 || !MakeDirectories(path.substr(0, slash))) return false;
  std::string text(kFirstLine);
  text += "\nshown ";
  text += state.shown == WindowState::Shown::Maximized    ? "maximized"
          : state.shown == WindowState::Shown::FullScreen ? "fullscreen"
                                                          : "normal";
  text += '\n';
  // An invalid size, such as a default QSize, gets no line, so a reader keeps its own default.
  if (state.size.isValid()) {
    text += "size " + std::to_string(state.size.width()) + "x" + std::to_string(state.size.height()) + "\n";
  }
  // Written beside it and put in its place, so that a reader never finds half a file.
  const std::string temporary = path + ".new";
  // O_TRUNC clears what an interrupted write may have left under this name.
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  size_t done = 0;
  // write may take only part of the text, so the loop goes on from where it stopped.
  while (done < text.size()) {
    const ssize_t put = write(fd, text.data() + done, text.size() - done);
    if (put <= 0) break;
    done += static_cast<size_t>(put);
  }
  // close can report an error that write did not, so its result counts too.
  const bool closed = close(fd) == 0;
  const bool written = done == text.size() && closed;
  // On failure the temporary file is removed and the earlier state file stays in place.
  if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
    unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace mixora::qt
