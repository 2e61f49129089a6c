// What a screen reader says of the game's controls: names a person
// understands instead of the handle names, the puzzle views and the score
// line as read-only texts whose value is the puzzle as it is read (a sum as
// its line, without the row of dashes), one event when a new puzzle shows,
// the puzzle told once each time it is asked, the focus told again where
// the program gives it back, and no hidden control in the tree.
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

// The puzzle as a child is to hear it, from the text its view shows: a sum
// as its line with its signs as they are said ("12 \u00D7 3", "9 \u2212 4",
// not a star and a dash), a scrambled word as its letters one by one.
QString SpokenPuzzle(const QString& shown, bool word);

// The puzzle asked (a new one, or the same one again): the entry's
// description becomes `spoken` and a reader is told once, by an
// announcement where the toolkit has one, else by the description's change.
// The toolkit's own word of a new description is not passed on. Nothing is
// told of an empty puzzle.
void AnnouncePuzzle(QWidget* entry, const QString& spoken);

// The program gave the keyboard focus to `w`: where it had it already while
// a reader was last told of another object's focus (a menu item, after a
// command chosen from the menu bar by its letter), the reader is told of
// `w` again.
void TellFocus(QWidget* w);

}  // namespace mixora::qt
