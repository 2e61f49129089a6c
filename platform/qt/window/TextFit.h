// Every text a control can show fits inside it, whatever font the desktop
// gives: a control's font is the largest, no larger than its own, at which
// its widest texts and the text it holds fit the room it has for text.
#pragma once

#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QStringList>

class QWidget;

namespace mixora::qt {

// Where a control draws its text (widget coordinates), for the check boxes,
// the one-line edits and the multi-line panes; an empty rectangle for others.
QRectF TextRoom(const QWidget* control);

// Whether every line of `lines` fits `room` in `font`: each line's advance
// within the room's width and, when `stacked`, the lines one under the
// other within its height (else one line's height).
bool LinesFit(const QFont& font, const QStringList& lines, const QRectF& room, bool stacked);

// The largest font of `base`'s family and weight, no larger than `base`,
// in which `lines` fit `room`, on the half-point grid below `base` (the
// smallest tried when none does). `lighter`, when given, is a font already
// in use that differs from `base` in a lighter weight only: the search
// starts from it where it tells that `base` itself is too large.
QFont FittingFont(const QFont& base, const QStringList& lines, const QRectF& room, bool stacked,
                  const QFont* lighter = nullptr);

// A font's size zoomed, on the half-point grid (the nearest step): as the
// window is dragged larger or smaller, the text keeps its size for a few
// steps at a time, and the fonts, glyphs and measures of each size are made
// once.
qreal ZoomedPoints(qreal points, qreal zoom);

// A control's text as lines (a pane's or a multi-line view's line feeds split it).
QStringList LinesOf(const QWidget* control, const QString& text);

}  // namespace mixora::qt
