/*
 * Paints three icons as vector shapes and hands them out as images of a given size or as a QIcon.
 * DrawIcon checks the name and size, scales a painter from the 32-unit grid to the pixels asked
 * for, and passes it to one drawing function. IconOf wraps a name in an icon engine, which calls
 * DrawIcon when Qt asks for a pixmap and keeps the result in Qt's application-wide pixmap cache.
 */
#include "platform/qt/window/Icons.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmapCache>
#include <algorithm>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <QtMath>
#include <cstring>

namespace mixora::qt {
namespace {

// The sixteen-colour palette the icons keep to.
const QColor kBlack(0, 0, 0);
const QColor kWhite(255, 255, 255);
const QColor kGrey(128, 128, 128);
const QColor kRed(255, 0, 0);
const QColor kDarkRed(128, 0, 0);
const QColor kYellow(255, 255, 0);
const QColor kMagenta(255, 0, 255);
const QColor kDarkBlue(0, 0, 128);

// A letter block of side `s` at (x, y): a filled square with a dark edge
// and the letter drawn as strokes.
void Block(QPainter& p, qreal x, qreal y, qreal s, const QColor& back, const QColor& ink, char letter) {
  p.setPen(QPen(kBlack, s * 0.06));
  p.setBrush(back);
  p.drawRoundedRect(QRectF(x, y, s, s), s * 0.12, s * 0.12);
  QPen pen(ink, s * 0.15, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  // Without this the letter's path would be filled with the block's colour as well as stroked.
  p.setBrush(Qt::NoBrush);
  auto at = [&](qreal u, qreal v) { return QPointF(x + u * s, y + v * s); };
  QPainterPath path;
  switch (letter) {
    case 'A':
      path.moveTo(at(0.22, 0.82));
      path.lineTo(at(0.5, 0.2));
      path.lineTo(at(0.78, 0.82));
      path.moveTo(at(0.34, 0.58));
      path.lineTo(at(0.66, 0.58));
      break;
    case 'B':
      path.moveTo(at(0.3, 0.5));
      path.lineTo(at(0.3, 0.18));
      path.lineTo(at(0.52, 0.18));
      // Angles run counter-clockwise from three o'clock, so 90 with a sweep of -180 goes from the
      // top round the right side to the bottom. The arc's box is centred on u = 0.52, where the
      // line before it ends, so the two join without a step.
      path.arcTo(QRectF(at(0.37, 0.18), at(0.67, 0.5)), 90, -180);
      path.lineTo(at(0.3, 0.5));
      path.lineTo(at(0.3, 0.82));
      path.lineTo(at(0.55, 0.82));
      path.arcTo(QRectF(at(0.39, 0.5), at(0.71, 0.82)), -90, 180);
      path.lineTo(at(0.3, 0.5));
      break;
    case 'C':
      // Moves to the arc's start first, as arcTo alone would draw a line to it from the path's
      // origin. The 270 degree sweep leaves the gap on the right.
      path.arcMoveTo(QRectF(at(0.2, 0.18), at(0.8, 0.82)), 45);
      path.arcTo(QRectF(at(0.2, 0.18), at(0.8, 0.82)), 45, 270);
      break;
    default:
      break;
  }
  p.drawPath(path);
}

// Ten points, 36 degrees apart, alternate between the two radii. Starting at -90 degrees puts a
// tip at the top, since y grows downwards: Star(16, 17, 15, 6.2) begins at (16, 2).
QPolygonF Star(qreal cx, qreal cy, qreal outer, qreal inner) {
  QPolygonF star;
  for (int i = 0; i < 10; ++i) {
    const qreal r = (i % 2 == 0) ? outer : inner;
    const qreal a = -M_PI / 2 + i * M_PI / 5;
    star << QPointF(cx + r * qCos(a), cy + r * qSin(a));
  }
  return star;
}

// Each drawing works on a 32 by 32 grid.
void DrawLetters(QPainter& p) {
  // Two blocks side by side, the third resting on both.
  Block(p, 0.8, 0.8, 16, kBlack, kWhite, 'A');
  // Overlaps the first block, which ends at x = 16.8, so the order of these calls decides which
  // block lies on top.
  Block(p, 15.2, 2.4, 16, kDarkRed, kYellow, 'B');
  Block(p, 7.6, 15.2, 16, kDarkBlue, kMagenta, 'C');
}

void DrawStar(QPainter& p) {
  p.setPen(QPen(kDarkBlue, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(kYellow);
  // Centred at 17, not 16, because a star reaches further up than down: its tips span y = 2 to
  // about 29.1.
  p.drawPolygon(Star(16, 17, 15, 6.2));
  p.setPen(Qt::NoPen);
  p.setBrush(kRed);
  p.drawEllipse(QPointF(16, 17), 3.2, 3.2);
}

void DrawSmallStar(QPainter& p) {
  const QPolygonF star = Star(16, 17, 14.5, 6);
  p.setBrush(Qt::NoBrush);
  // The wide grey stroke must come first; the white one then leaves 1.75 units of grey showing on
  // either side.
  p.setPen(QPen(kGrey, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPolygon(star);
  p.setPen(QPen(kWhite, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPolygon(star);
}

void DrawCross(QPainter& p) {
  p.setPen(QPen(kDarkRed, 7.5, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(4, 4), QPointF(28, 28));
  p.drawLine(QPointF(28, 4), QPointF(4, 28));
  // Both dark strokes come before both red ones, so no dark rim cuts across the red where the arms
  // meet.
  p.setPen(QPen(kRed, 5, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(4, 4), QPointF(28, 28));
  p.drawLine(QPointF(28, 4), QPointF(4, 28));
}

}  // namespace

bool IsIconName(const char* name) {
  return name != nullptr &&
         (std::strcmp(name, "IDI_ICON1") == 0 || std::strcmp(name, "IDI_STAR") == 0 || std::strcmp(name, "IDI_X") == 0);
}

QImage DrawIcon(const char* name, int pixels) {
  // A size outside 1 to 4096 gives a null image too, which also catches the 0 that atoi returns
  // for text that is not a number.
  if (!IsIconName(name) || pixels < 1 || pixels > 4096) return QImage();
  QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
  // A new QImage's pixels are uninitialised, so they must be cleared before painting.
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(pixels / 32.0, pixels / 32.0);
  if (std::strcmp(name, "IDI_ICON1") == 0) {
    DrawLetters(p);
  } else if (std::strcmp(name, "IDI_STAR") == 0) {
    if (pixels < 24) {
      DrawSmallStar(p);
    } else {
      DrawStar(p);
    }
  } else {
    // Reached by whatever name IsIconName accepts and the branches above don't take; a name added
    // there needs its own branch here.
    DrawCross(p);
  }
  return image;
}

namespace {

// Draws each size only when it is first asked for.
class DrawnIconEngine : public QIconEngine {
 public:
  explicit DrawnIconEngine(QByteArray name) : name_(std::move(name)) {}
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    // The shorter side keeps the drawing square, so 48 by 20 gives 20; the floor of 1 keeps an
    // empty size within DrawIcon's range.
    const int side = std::max(1, std::min(size.width(), size.height()));
    const QString key = QStringLiteral("mixora-%1-%2-%3").arg(QString::fromLatin1(name_)).arg(side).arg(int(mode));
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
      pixmap = QPixmap::fromImage(DrawIcon(name_.constData(), side));
      if (mode == QIcon::Disabled) pixmap = QIconEngine::pixmap(size, mode, state);
      QPixmapCache::insert(key, pixmap);
    }
    return pixmap;
  }
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
  }
  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
    const int side = std::min(size.width(), size.height());
    return QSize(side, side);
  }
  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
    return {QSize(16, 16), QSize(32, 32), QSize(48, 48), QSize(64, 64), QSize(128, 128), QSize(256, 256)};
  }
  QIconEngine* clone() const override { return new DrawnIconEngine(name_); }

 private:
  QByteArray name_;
};

}  // namespace

QIcon IconOf(const char* name) {
  if (!IsIconName(name)) return QIcon();
  // The engine holds its own copy of the name, and the QIcon takes ownership of the engine.
  return QIcon(new DrawnIconEngine(QByteArray(name)));
}

}  // namespace mixora::qt
