/*
 * Folds ASCII capitals in the answer entry and sets up panes that scroll by whole lines. The
 * validator rewrites the input in place and accepts it, so typing is never refused.
 */
#include "platform/qt/window/Controls.h"

#include <QScrollBar>

namespace mixora::qt {

QString FoldAsciiUpper(QString text) {
  for (QChar& c : text) {
    if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + 0x20);
  }
  return text;
}

QValidator::State LowercaseValidator::validate(QString& input, int&) const {
  input = FoldAsciiUpper(input);
  return Acceptable;
}

void LowercaseValidator::fixup(QString& input) const { input = FoldAsciiUpper(input); }

TextPane::TextPane(QWidget* parent, bool verticalScrollBar) : QPlainTextEdit(parent) {
  setReadOnly(true);
  setLineWrapMode(NoWrap);
  setUndoRedoEnabled(false);
  setVerticalScrollBarPolicy(verticalScrollBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// Without wrapping, the scroll bar's value is the index of the top line, counted from 0.
int TextPane::FirstVisibleLine() const { return verticalScrollBar()->value(); }

// The scroll bar limits the value to its own range.
void TextPane::ShowFromLine(int line) { verticalScrollBar()->setValue(line); }

}  // namespace mixora::qt
