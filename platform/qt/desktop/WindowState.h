// The window's own size and state as the player left it, kept from one start
// to the next in a file of its own: "window" in the program's folder of the
// user's state home ($XDG_STATE_HOME, else ~/.local/state), that is
// ~/.local/state/mixora/window. A missing, unreadable or foreign file reads
// as nothing kept; writing replaces the file whole or leaves it as it was.
#pragma once

#include <QSize>
#include <optional>
#include <string>

namespace mixora::qt {

struct WindowState {
  enum class Shown { Normal, Maximized, FullScreen };
  Shown shown = Shown::Normal;
  // The window's inner size (menu bar and client area) the player gave it,
  // in the screen's logical pixels; invalid when the player chose none.
  QSize size;
  bool operator==(const WindowState&) const = default;
};

// The file's path; empty when there is no home to put it in.
std::string WindowStatePath();
// What the file holds, or nothing.
std::optional<WindowState> ReadWindowState(const std::string& path);
// Writes the state (making the folder); false when it could not be written.
bool WriteWindowState(const std::string& path, const WindowState& state);

}  // namespace mixora::qt
