// The progress window on the desktop's own services: the history file of
// the user's data home, read anew for every look, the printer's module,
// the system's clock and local time, and the window's state file.
#pragma once

#include "platform/qt/progress/ProgressWindow.h"

namespace mixora::qt {

ProgressWindow::Ports DesktopPorts(Printer& printer);

}  // namespace mixora::qt
