// The child controls' widgets: check boxes that only the program changes,
// the lower-casing answer entry, and read-only text panes.
#pragma once

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QValidator>
#include <functional>

namespace mixora::qt {

// A check box that never changes its own state: a click (or the space bar)
// only reports itself; the program sets the state it wants. A click
// anywhere in its rectangle counts, not only on the box and its label.
class CommandCheckBox : public QCheckBox {
 public:
  explicit CommandCheckBox(QWidget* parent) : QCheckBox(parent) {}

 protected:
  void nextCheckState() override {}
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

// Turns A to Z into a to z as they are typed or pasted; accepts anything.
class LowercaseValidator : public QValidator {
 public:
  explicit LowercaseValidator(QObject* parent) : QValidator(parent) {}
  State validate(QString& input, int& pos) const override;
  void fixup(QString& input) const override;
};

// Folds A-Z to a-z, leaving every other character alone.
QString FoldAsciiUpper(QString text);

// A multi-line pane whose lines are the text's lines (no wrapping), so that
// its first visible line is a line of the text.
class TextPane : public QPlainTextEdit {
 public:
  TextPane(QWidget* parent, bool verticalScrollBar);
  int FirstVisibleLine() const;
  // Scrolls so that `line` is the first visible line, as far as it can.
  void ShowFromLine(int line);
};

}  // namespace mixora::qt
