// What a screen reader says of the game's controls: names a person
// understands instead of the handle names, the puzzle views and the score
// line as read-only texts whose value is the puzzle as it is read (a sum as
// its line, without the row of dashes), one event when a new puzzle shows,
// and no hidden control in the tree.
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

// Tells assistive technology, once, that the window's name (its title)
// changed; the toolkit's own word of it, where it gives one, is not passed on.
void AnnounceName(QWidget* window);

// Leaves the area's hidden children out of what a reader finds in it.
void ListShownChildrenOnly(QWidget* area);

// Tells assistive technology, once, that the view's text changed from
// `before`; the view's own text events are not passed on.
void AnnounceText(QWidget* view, const QString& before);

}  // namespace mixora::qt
