// The controls' fonts fitted to their texts, and the content zoomed with
// the window; at start, the window font made small enough for the screen.
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <algorithm>

#include "platform/qt/window/Controls.h"
#include "platform/qt/window/Icons.h"
#include "platform/qt/window/Look.h"
#include "platform/qt/window/MainFrame.h"
#include "platform/qt/window/QtWindowSystem.h"
#include "platform/qt/window/TextFit.h"

namespace mixora::qt {
namespace {

QRect Scaled(const QRect& r, qreal zoom, QPoint offset) {
  if (zoom == 1) return r.translated(offset);
  const int left = qRound(r.left() * zoom), top = qRound(r.top() * zoom);
  const int right = qRound((r.left() + r.width()) * zoom), bottom = qRound((r.top() + r.height()) * zoom);
  return QRect(left, top, right - left, bottom - top).translated(offset);
}

// The window's outer size for a font, as the program will ask for it.
QSize OuterSizeFor(const QFontMetrics& m) {
  return {82 * std::max(m.averageCharWidth(), 1) + 2, 19 * std::max(m.height(), 1) + 36};
}

}  // namespace

// The four stars are one icon: each icon is drawn once for each size it is shown at.
QPixmap QtWindowSystem::IconPixmap(const char* name, qreal ratio, qreal zoom) {
  const int pixels = static_cast<int>(kIconSize * zoom * ratio + 0.5);
  QPixmap& pixmap = icons_[{std::string(name), pixels}];
  if (pixmap.isNull()) pixmap = QPixmap::fromImage(DrawIcon(name, pixels));
  QPixmap shown = pixmap;
  shown.setDevicePixelRatio(ratio);
  return shown;
}

void QtWindowSystem::Fit(Child& child) {
  QWidget* w = child.widget;
  if (w == nullptr) return;
  // Each font size tried is loaded, which is slow: a control made by the
  // window procedure is fitted once the procedure has returned and named and
  // styled it, and a hidden one when it is shown.
  if ((!child.named && controlName && procedures_ > 0) || w->isHidden()) {
    child.fitPending = true;
    return;
  }
  child.fitPending = false;
  QString shown;
  int stacked = 1;
  switch (child.kind) {
    case Kind::CheckBox: shown = static_cast<QAbstractButton*>(w)->text(); break;
    case Kind::LineEdit: shown = static_cast<QLineEdit*>(w)->text(); break;
    case Kind::Pane:
      shown = static_cast<TextPane*>(w)->toPlainText();
      // A view without a scroll bar shows all its lines at once.
      if (!(child.style & WS_VSCROLL)) stacked = static_cast<int>(LinesOf(w, shown).size());
      break;
    default: return;
  }
  QFont base = child.named ? child.designFont : frame_->font();
  if (zoom_ != 1) base.setPointSizeF(ZoomedPoints(base.pointSizeF(), zoom_));
  const QRectF room = TextRoom(w);
  QFont font = base;
  if (!child.widest.isEmpty()) {
    // The widest texts change nothing from one text to the next: their font
    // is found again only when the room or the font to start from changes.
    if (child.widestBase != base || child.widestRoom != room) {
      child.widestBase = base;
      child.widestRoom = room;
      // The window's own font, which the plain controls show, tells first
      // whether a bold view's font is too large.
      QFont plain = frame_->font();
      if (zoom_ != 1) plain.setPointSizeF(ZoomedPoints(plain.pointSizeF(), zoom_));
      child.widestFont = FittingFont(base, child.widest, room, false, &plain);
    }
    font = child.widestFont;
  }
  // The widest texts' lines stand one under the other as the shown ones do.
  QStringList lines = LinesOf(w, shown);
  if (stacked > 1) {
    font = FittingFont(font, lines, room, true);
  } else {
    font = FittingFont(font, lines, room, false);
  }
  if (font != w->font()) w->setFont(font);
}

void QtWindowSystem::PlaceChild(Child& child) {
  if (child.widget != nullptr) PlaceChild(child, frame_->ContentOffset(zoom_));
}

void QtWindowSystem::PlaceChild(Child& child, QPoint offset) {
  QWidget* w = child.widget;
  if (w == nullptr) return;
  w->setGeometry(Scaled(child.design, zoom_, offset));
  if (child.kind == Kind::Icon && IsIconName(child.text.c_str())) {
    auto* label = static_cast<QLabel*>(w);
    // The same picture again (a size between two of its pixel sizes) is
    // not laid out again.
    const QPixmap icon = IconPixmap(child.text.c_str(), label->devicePixelRatioF(), zoom_);
    if (label->pixmap().cacheKey() != icon.cacheKey()) label->setPixmap(icon);
  }
}

void QtWindowSystem::ApplyZoom(qreal zoom) {
  if (destroyed_) return;
  zoom_ = zoom;
  SetZoomOfArea(frame_->client(), zoom);
  const QPoint offset = frame_->ContentOffset(zoom);
  for (auto& [handle, child] : children_) {
    PlaceChild(child, offset);
    Fit(child);
  }
}

void QtWindowSystem::ReduceFontToFitScreen() {
  // A large desktop font on a small screen: the window font is made smaller
  // until the whole window fits the screen's free area.
  QScreen* screen = frame_->screen() != nullptr ? frame_->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QSize room = screen->availableGeometry().size();
  QFont font = frame_->font();
  qreal points = font.pointSizeF();
  if (points <= 0) return;
  bool changed = false;
  while (points > 6) {
    const QSize outer = OuterSizeFor(QFontMetrics(font));
    if (outer.width() <= room.width() && outer.height() <= room.height()) break;
    points -= 0.5;
    font.setPointSizeF(points);
    changed = true;
  }
  if (!changed) return;
  frame_->setFont(font);
  // The menu bar, too, where its own font is larger.
  QFont bar = frame_->menuBar()->font();
  if (bar.pointSizeF() > points) {
    bar.setPointSizeF(points);
    frame_->SetBarFont(bar);
  }
}

}  // namespace mixora::qt
