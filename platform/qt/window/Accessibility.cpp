/*
 * Reshapes what assistive technology is told of the game's widgets, at two points. Dynamic
 * properties set on a widget mark it; the interface factory reads them to choose a custom
 * interface, and the update handler reads them to drop the toolkit's own events for marked
 * widgets. The announcing functions then raise one event of their own, with a shared flag up so
 * that the handler lets it by. The handler also records the last focus reported, which decides
 * whether focus has to be told again. The functions that mark a widget install both hooks first,
 * and the marks have to be set before an interface is asked for.
 */
#include "platform/qt/window/Accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QPointer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QWidget>
#include <cstring>
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QAccessibleAnnouncementEvent>
#endif

namespace mixora::qt {
namespace {

// Marks kept as dynamic properties on the widget itself, so they go when it does and no list of
// marked widgets has to be kept in step.
constexpr const char* kViewProperty = "mixoraReadOnlyView";
constexpr const char* kShownOnlyProperty = "mixoraShownChildrenOnly";
constexpr const char* kNamedProperty = "mixoraAnnouncesItsName";
constexpr const char* kDescribedProperty = "mixoraAnnouncesItsDescription";

struct NameRow {
  const char* handle;
  const char* spoken;
};
// Several handles share a spoken name on purpose: both puzzle views are "Puzzle", and an icon is
// named like the log it belongs with. A handle missing here gets an empty name from SpokenName.
const NameRow kNames[] = {
    {"hwndOptionsFrame", "Options"},  {"hwndAnswer", "Answer"},
    {"hwndSound", "Sound"},           {"hwndVerbal", "Verbal Prompt"},
    {"hwndMath", "Math"},             {"hwndOpAdd", "Add"},
    {"hwndOpSub", "Subtract"},        {"hwndOpMul", "Multiply"},
    {"hwndOpDiv", "Divide"},          {"hwndMathView", "Puzzle"},
    {"hwndWordView", "Puzzle"},       {"hwndWrongIcon", "Wrong answers"},
    {"hwndStarIcon", "Right answers"}, {"hwndStar1", "Star"},
    {"hwndStar2", "Star"},            {"hwndStar3", "Star"},
    {"hwndStar4", "Star"},            {"hwndRightLog", "Right answers"},
    {"hwndWrongLog", "Wrong answers"}, {"hwndStatus", "Score"},
};

// The raw text as laid out, line breaks included; a widget of another class gives an empty string.
// Callers put it through ReadableText before a reader gets it.
QString ShownText(const QWidget* w) {
  if (const auto* edit = qobject_cast<const QLineEdit*>(w)) return edit->text();
  if (const auto* pane = qobject_cast<const QPlainTextEdit*>(w)) return pane->toPlainText();
  return {};
}

// A read-only view: static text (the score line a status bar) whose text is
// what it shows, as read.
class ReadOnlyView : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit ReadOnlyView(QWidget* w) : QAccessibleWidget(w, QAccessible::StaticText) {}

  // The base class knows nothing of the text interface added here, so it is handed out by hand;
  // without this a reader could not reach the text methods below.
  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }
  QAccessible::Role role() const override {
    if (widget()->objectName() == QLatin1String("hwndStatus")) return QAccessible::StatusBar;
    return QAccessible::StaticText;
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.readOnly = true;
    s.editable = false;
    s.multiLine = false;
    return s;
  }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return Read();
    return QAccessibleWidget::text(t);
  }

  // ---- Text: the text as read, with no caret and no selection ----
  void selection(int, int* start, int* end) const override { *start = *end = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  // Offsets count in the text as read, not as laid out, in step with characterCount. With "12 * 3"
  // read, start 3 and end 6 give "* 3".
  QString text(int start, int end) const override { return Read().mid(start, end - start); }
  int characterCount() const override { return static_cast<int>(Read().size()); }
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int offset, int* start, int* end) const override {
    *start = 0;
    *end = characterCount();
    Q_UNUSED(offset);
    return {};
  }

 private:
  QString Read() const { return ReadableText(ShownText(widget())); }
};

// An area whose hidden children are not there for a reader: the views and
// texts the program hides are left out of the tree it walks.
class ShownChildrenArea : public QAccessibleWidget {
 public:
  explicit ShownChildrenArea(QWidget* w) : QAccessibleWidget(w, QAccessible::Client) {}
  int childCount() const override { return static_cast<int>(Shown().size()); }
  // The list is built anew on each call, so an index holds only until a child is shown or hidden;
  // one that has gone out of range gives null.
  QAccessibleInterface* child(int index) const override {
    const QList<QWidget*> shown = Shown();
    if (index < 0 || index >= shown.size()) return nullptr;
    return QAccessible::queryAccessibleInterface(shown.at(index));
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (child == nullptr) return -1;
    return static_cast<int>(Shown().indexOf(qobject_cast<QWidget*>(child->object())));
  }

 private:
  QList<QWidget*> Shown() const {
    QList<QWidget*> shown;
    for (QObject* o : widget()->children()) {
      auto* w = qobject_cast<QWidget*>(o);
      // Asks isHidden rather than isVisible: a child not hidden itself still counts while its area
      // is out of sight. Child windows, such as dialogs, are left out.
      if (w != nullptr && !w->isWindow() && !w->isHidden()) shown << w;
    }
    return shown;
  }
};

// Null leaves the object to the toolkit's other factories. The view mark is tested first, so it
// wins on a widget carrying both marks.
QAccessibleInterface* Factory(const QString&, QObject* object) {
  auto* w = qobject_cast<QWidget*>(object);
  if (w != nullptr && w->property(kViewProperty).toBool()) return new ReadOnlyView(w);
  if (w != nullptr && w->property(kShownOnlyProperty).toBool()) return new ShownChildrenArea(w);
  return nullptr;
}

// What reaches a reader, looked at on its way: a view's own text events,
// which carry the text as laid out (a sum's rows, the score's double
// blanks), are dropped for the one AnnounceText raises with the text as
// read; a child shown or hidden in an area of shown children only joins or
// leaves that area's children.
QAccessible::UpdateHandler g_next = nullptr;
// Up only around the announcing functions' own events, which are delivered before
// updateAccessibility returns. Look would otherwise drop them like the toolkit's events of the
// same type.
bool g_announcing = false;
// What a reader was last told has the focus: an object, and its child (-1:
// the object itself).
QPointer<QObject> g_focus;
int g_focusChild = -1;

void Pass(QAccessibleEvent* event);

void Look(QAccessibleEvent* event) {
  QObject* object = event->object();
  const QAccessible::Event type = event->type();
  const bool textEvent = type == QAccessible::TextInserted || type == QAccessible::TextRemoved ||
                         type == QAccessible::TextUpdated || type == QAccessible::TextCaretMoved ||
                         type == QAccessible::TextSelectionChanged || type == QAccessible::ValueChanged;
  if (textEvent && !g_announcing && object != nullptr && object->property(kViewProperty).toBool()) return;
  if (type == QAccessible::NameChanged && !g_announcing && object != nullptr && object->property(kNamedProperty).toBool()) {
    return;
  }
  if (type == QAccessible::DescriptionChanged && !g_announcing && object != nullptr &&
      object->property(kDescribedProperty).toBool()) {
    return;
  }
  // Noted for focus events from the toolkit and from TellFocus alike, so that TellFocus can
  // compare against what was really reported.
  if (type == QAccessible::Focus) {
    g_focus = object;
    g_focusChild = event->child();
  }
  Pass(event);
  auto* w = qobject_cast<QWidget*>(object);
  if ((type == QAccessible::ObjectShow || type == QAccessible::ObjectHide) && w != nullptr &&
      w->parentWidget() != nullptr && w->parentWidget()->property(kShownOnlyProperty).toBool()) {
    // Sent after the show or hide event itself. The area's child list has changed although no
    // widget was made or destroyed, so the reader is told in those terms.
    QAccessibleEvent joined(w, type == QAccessible::ObjectShow ? QAccessible::ObjectCreated : QAccessible::ObjectDestroyed);
    Pass(&joined);
  }
}

void Pass(QAccessibleEvent* event) {
  if (g_next != nullptr) {
    g_next(event);
    return;
  }
  // The toolkit's own way on, to the desktop's accessibility bus.
  QAccessible::installUpdateHandler(nullptr);
  // Look is off for this one call: left installed, it would be called again for the same event
  // without end. It goes back on straight afterwards.
  QAccessible::updateAccessibility(event);
  QAccessible::installUpdateHandler(Look);
}

void Install() {
  static const bool installed = [] {
    QAccessible::installFactory(Factory);
    // Keeps the handler that was there before, if there was one, for Pass to call. The static
    // initialiser runs once, so a later call cannot store Look as its own successor.
    g_next = QAccessible::installUpdateHandler(Look);
    return true;
  }();
  Q_UNUSED(installed);
}

// An interface made before the mark (by an event while the widget was being
// made) is dropped, so that the next one is ours.
template <typename Ours>
void DropOthers(QWidget* w) {
  // The query makes an interface when there is none, through Factory, so the mark must be set
  // already. One of our type stays; another is deleted and the next query makes the right one.
  if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(w)) {
    if (dynamic_cast<Ours*>(made) == nullptr) QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
  }
}

}  // namespace

QString SpokenName(const char* handleName) {
  for (const NameRow& row : kNames) {
    if (std::strcmp(row.handle, handleName) == 0) return QString::fromLatin1(row.spoken);
  }
  return {};
}

QString ReadableText(const QString& shown) {
  // Matches a line of blanks and at least one dash. "-----" and "- - -" are dropped, while "- 4"
  // stays because of its digit. So "12", "- 4" and "----" on three lines read as "12 - 4".
  static const QRegularExpression dashes(QStringLiteral("^[\\s\\-]*-[\\s\\-]*$"));
  QStringList parts;
  for (const QString& line : shown.split(QLatin1Char('\n'))) {
    if (dashes.match(line).hasMatch()) continue;
    const QString part = line.simplified();
    if (!part.isEmpty()) parts << part;
  }
  return parts.join(QLatin1Char(' '));
}

void MarkReadOnlyView(QWidget* view) {
  Install();
  view->setProperty(kViewProperty, true);
  DropOthers<ReadOnlyView>(view);
}

void ListShownChildrenOnly(QWidget* area) {
  Install();
  area->setProperty(kShownOnlyProperty, true);
  DropOthers<ShownChildrenArea>(area);
}

void AnnounceName(QWidget* window) {
  Install();
  window->setProperty(kNamedProperty, true);
  QAccessibleEvent event(window, QAccessible::NameChanged);
  g_announcing = true;
  QAccessible::updateAccessibility(&event);
  g_announcing = false;
}

// Both texts are compared as read, so a change in layout alone, such as wider blanks, raises
// nothing.
void AnnounceText(QWidget* view, const QString& before) {
  const QString now = ReadableText(ShownText(view));
  const QString was = ReadableText(before);
  if (now == was) return;
  // The whole text is given as replaced from position 0, with no search for the part that differs.
  QAccessibleTextUpdateEvent event(view, 0, was, now);
  g_announcing = true;
  QAccessible::updateAccessibility(&event);
  g_announcing = false;
}

// A word "CAT" becomes "C A T". In a sum only a sign standing alone between blanks is exchanged:
// "9 - 4" gets a true minus sign, but "-4" stays as it is, and so do numbers and other signs.
QString SpokenPuzzle(const QString& shown, bool word) {
  const QString line = ReadableText(shown);
  QStringList parts;
  if (word) {
    for (const QChar c : line) {
      if (!c.isSpace()) parts << QString(c);
    }
    return parts.join(QLatin1Char(' '));
  }
  for (const QString& part : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    if (part == QLatin1String("*")) {
      parts << QString(QChar(0x00D7));
    } else if (part == QLatin1String("-")) {
      parts << QString(QChar(0x2212));
    } else {
      parts << part;
    }
  }
  return parts.join(QLatin1Char(' '));
}

void AnnouncePuzzle(QWidget* entry, const QString& spoken) {
  if (entry == nullptr) return;
  Install();
  // Marked before the description is set, so that Look already drops the toolkit's own event for
  // that change. The one event a reader gets is raised below, also when the same puzzle is asked
  // again and the description stays equal.
  entry->setProperty(kDescribedProperty, true);
  entry->setAccessibleDescription(spoken);
  // The old description has been cleared by now, so an empty puzzle leaves nothing stale behind.
  if (spoken.isEmpty()) return;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
  QAccessibleAnnouncementEvent event(entry, spoken);
#else
  QAccessibleEvent event(entry, QAccessible::DescriptionChanged);
#endif
  g_announcing = true;
  QAccessible::updateAccessibility(&event);
  g_announcing = false;
}

void TellFocus(QWidget* w) {
  if (w == nullptr || QApplication::focusWidget() != w || !QAccessible::isActive()) return;
  // A child index of 0 or more means the reader was last told of an item inside w, not of w, so it
  // is told again. The event below passes through Look, which records w, and a second call then
  // ends here.
  if (g_focus == w && g_focusChild < 0) return;
  QAccessibleEvent event(w, QAccessible::Focus);
  QAccessible::updateAccessibility(&event);
}

}  // namespace mixora::qt
