// What a screen reader says of the game's controls: names a person
// understands instead of the handle names, the puzzle views and the score
// line as read-only texts whose value is the puzzle as it is read (a sum as
// its line, without the row of dashes), and an event when a new puzzle shows.
#pragma once

#include <QString>

class QWidget;

namespace mixora::qt {

// The spoken name of the control with this handle name ("hwndOpAdd" ->
// "Add"); empty for a name it does not know.
QString SpokenName(const char* handleName);

// The puzzle or status text as it is read aloud: lines made only of dashes
// dropped, the others trimmed and joined by single blanks.
QString ReadableText(const QString& shown);

// Marks a read-only one-line or multi-line view, so that it is presented as
// read-only text rather than as an edit field. Call before the widget is
// shown. Installs the interfaces' factory the first time.
void MarkReadOnlyView(QWidget* view);

// Tells assistive technology that the view's text changed from `before`.
void AnnounceText(QWidget* view, const QString& before);

}  // namespace mixora::qt
