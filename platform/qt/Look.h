// The game window's look: a larger, friendly font for young readers (the
// layout follows the font's metrics, so everything grows with it), a light
// sky-blue background, white panes, and the puzzle itself in bold.
#pragma once

#include <QWidget>

namespace mixora::qt {

// On the main window, before its metrics are taken.
void StyleMainWindow(QWidget* frame, QWidget* client, QWidget* menuBar);
// On a control, once its handle name ("hwndWordView") is known.
void StyleControl(QWidget* control, const char* name);

}  // namespace mixora::qt
