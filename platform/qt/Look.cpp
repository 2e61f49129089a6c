#include "platform/qt/Look.h"

#include <QApplication>
#include <algorithm>
#include <string_view>
#include <QPalette>

namespace mixora::qt {

void StyleMainWindow(QWidget* frame, QWidget* client, QWidget* menuBar) {
  QFont font = QApplication::font();
  const qreal points = font.pointSizeF() > 0 ? font.pointSizeF() : 10;
  font.setPointSizeF(std::max<qreal>(points * 1.2, 11));
  frame->setFont(font);
  // The menu bar keeps the desktop's size, so that all of it fits the window.
  menuBar->setFont(QApplication::font());

  QPalette palette = frame->palette();
  palette.setColor(QPalette::Window, QColor(0xE6, 0xF2, 0xFB));
  palette.setColor(QPalette::Base, Qt::white);
  palette.setColor(QPalette::WindowText, QColor(0x1A, 0x23, 0x3A));
  palette.setColor(QPalette::Text, QColor(0x1A, 0x23, 0x3A));
  client->setPalette(palette);
}

void StyleControl(QWidget* view, const char* name) {
  const std::string_view n(name);
  const bool puzzle = n == "hwndWordView" || n == "hwndMathView";
  if (!puzzle && n != "hwndStatus") return;
  // Lines of text without a frame stand on the window's own background.
  QPalette palette = view->palette();
  palette.setColor(QPalette::Base, palette.color(QPalette::Window));
  if (puzzle) {
    // The puzzle itself: the scrambled word or the sum, in bold.
    palette.setColor(QPalette::Text, QColor(0x0B, 0x3D, 0x91));
    QFont font = view->font();
    font.setBold(true);
    view->setFont(font);
  }
  view->setPalette(palette);
}

}  // namespace mixora::qt
