// The program's icons, drawn by hand: "IDI_ICON1" (three letter blocks, the
// window's and the launcher's icon), "IDI_STAR" (the reward star) and "IDI_X"
// (the wrong-answer cross). They are painted from shapes, not fonts, so they
// look the same everywhere and need no running application.
#pragma once

#include <QIcon>
#include <QImage>

namespace mixora::qt {

// True for the three names above.
bool IsIconName(const char* name);
// The icon `name` as a square image of `pixels` a side, transparent around
// its shapes; a null image for an unknown name. "IDI_STAR" has a second,
// plainer design for small sizes (below 24 pixels): a grey and white outline.
QImage DrawIcon(const char* name, int pixels);
// All sizes of one icon, for a window or a launcher (needs a GUI application).
QIcon IconOf(const char* name);

}  // namespace mixora::qt
