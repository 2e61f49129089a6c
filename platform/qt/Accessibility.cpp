/*
 * Gives screen readers a plain-text version of the widgets that MarkReadOnlyView has marked, in
 * place of the edit field Qt would describe. The mark is a dynamic property: Qt asks Factory for
 * an interface, Factory looks for the property and answers with a ReadOnlyView. That view keeps no
 * copy of the text but reads the widget anew through ShownText and ReadableText at each query.
 * AnnounceText reports a change in the same readable form, so event and query agree.
 */
#include "platform/qt/Accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QWidget>
#include <cstring>

namespace mixora::qt {
namespace {

// Links the two halves: MarkReadOnlyView sets this property and Factory tests it, so both must use
// the same name.
constexpr const char* kViewProperty = "mixoraReadOnlyView";

struct NameRow {
  const char* handle;
  const char* spoken;
};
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

// Knows two widget classes; any other gives an empty string, and so an empty value and no
// announcement.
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

  // The cast must come before the return as void*: the text interface is a second base class, so
  // its address differs from that of the object.
  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }
  QAccessible::Role role() const override {
    if (widget()->objectName() == QLatin1String("hwndStatus")) return QAccessible::StatusBar;
    return QAccessible::StaticText;
  }
  // Not multi-line even for a QPlainTextEdit, because ReadableText has already joined the lines
  // into one.
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.readOnly = true;
    s.editable = false;
    s.multiLine = false;
    return s;
  }
  // Only the value is replaced; the name and the other texts still come from the widget.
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
  // `end` is exclusive: of "12 + 5", 0 to 2 gives "12". Offsets count in the readable text, not in
  // what the widget shows.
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

// Null leaves the object to Qt's other factories. An unmarked widget has no such property, and the
// invalid QVariant then reads as false.
QAccessibleInterface* Factory(const QString&, QObject* object) {
  auto* w = qobject_cast<QWidget*>(object);
  if (w != nullptr && w->property(kViewProperty).toBool()) return new ReadOnlyView(w);
  return nullptr;
}

}  // namespace

QString SpokenName(const char* handleName) {
  for (const NameRow& row : kNames) {
    if (std::strcmp(row.handle, handleName) == 0) return QString::fromLatin1(row.spoken);
  }
  return {};
}

QString ReadableText(const QString& shown) {
  // Needs at least one dash, so "- 5" and a blank line don't match; the blank one is dropped below
  // as an empty part. "  12\n+ 5\n----" becomes "12 + 5".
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
  // A static initialiser runs once, so marking several views doesn't install the factory again.
  static const bool installed = [] {
    QAccessible::installFactory(Factory);
    return true;
  }();
  Q_UNUSED(installed);
  view->setProperty(kViewProperty, true);
  // An interface made before the mark (by an event while the widget was
  // being made) is dropped, so that the next one is ours.
  if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(view)) {
    // A view marked twice keeps the ReadOnlyView it already has.
    if (dynamic_cast<ReadOnlyView*>(made) == nullptr) QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
  }
}

// Call it after the view has its new text, with `before` as the raw text shown earlier. A change
// in spacing or dashes alone sends nothing.
void AnnounceText(QWidget* view, const QString& before) {
  const QString now = ReadableText(ShownText(view));
  const QString was = ReadableText(before);
  if (now == was) return;
  QAccessibleTextUpdateEvent event(view, 0, was, now);
  QAccessible::updateAccessibility(&event);
}

}  // namespace mixora::qt
