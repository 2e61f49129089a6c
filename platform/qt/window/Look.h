// The game window's look: a larger, friendly font for young readers (the
// layout follows the font's metrics, so everything grows with it), a light
// sky-blue background, white panes, and the puzzle itself in bold.
#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QStringList>
#include <QWidget>

namespace mixora::qt {

// WCAG's contrast ratio of two colours (1 to 21).
qreal ContrastRatio(const QColor& a, const QColor& b);
// The colour of a focus mark between `inside` and `outside`: the palette's
// highlight, else its text colours, else black or white, the first that has
// a contrast of at least 3 to 1 with both.
QColor FocusColour(const QPalette& palette, const QColor& inside, const QColor& outside);

// The colour of a control's edge between its `inside` and the ground
// `outside` it stands on: the lightest step from the ground towards the
// palette's text colour that has a contrast of at least 3 to 1 with both;
// else as a focus mark's.
QColor EdgeColour(const QPalette& palette, const QColor& inside, const QColor& outside);

// The application's style: the desktop's own, before the main window is made.
void UseGameStyle();
// The zoom of the area the controls stand in: their check boxes'
// indicators, scroll bars and frames grow or shrink with it. Says whether
// any of their sizes changed.
bool SetZoomOfArea(QWidget* area, qreal zoom);
// A check box's indicator is sized with its label's font (this one, before
// zooming), not only with the desktop style's own size.
void SizeIndicatorFor(QWidget* checkBox, const QFont& labelFont);
// On the main window, before its metrics are taken (its menu bar keeps the
// desktop's font, which the frame zooms).
void StyleMainWindow(QWidget* frame, QWidget* client);
// On a control, once its handle name ("hwndWordView") is known: its colours.
void StyleControl(QWidget* control, const char* name);
// The font a control is to show its text in, before fitting: the one it
// has, in bold for the puzzle views. (Set when the control is fitted.)
QFont ControlFont(const QWidget* control, const char* name);
// The widest texts a control must always have room for, one line each
// (the math view's sums with every sign and four-digit numbers, so that its
// font does not change from one sum to the next); empty when the control's
// font only has to fit the text it holds.
QStringList WidestTexts(const char* name);

}  // namespace mixora::qt
