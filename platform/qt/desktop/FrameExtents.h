// The frame a window manager will put around a window, asked for before the
// window is first shown, so that it can come up at its final size and place
// at once rather than be fitted again once framed.
#pragma once

#include <QMargins>
#include <optional>

class QWindow;

namespace mixora::qt {

// The frame's width on each side, in the window's logical pixels, as the
// window manager tells it on request (an X window manager that offers the
// request); nothing where none can be asked for or none answers in time.
std::optional<QMargins> AskFrameExtents(QWindow* window);

}  // namespace mixora::qt
