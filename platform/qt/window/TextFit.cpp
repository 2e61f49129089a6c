#include "platform/qt/window/TextFit.h"

#include <QCheckBox>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace mixora::qt {
namespace {

constexpr qreal kSmallestPoints = 4;
constexpr qreal kStepPoints = 0.5;
// A line edit leaves this much beside its text, and its cursor one more pixel.
constexpr qreal kLineEditMargin = 2;
constexpr qreal kCursor = 1;

qreal PointsOf(const QFont& font) {
  if (font.pointSizeF() > 0) return font.pointSizeF();
  return font.pixelSize() > 0 ? font.pixelSize() * 0.75 : 10;
}

}  // namespace

QRectF TextRoom(const QWidget* control) {
  if (const auto* box = qobject_cast<const QCheckBox*>(control)) {
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    return box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
  }
  if (const auto* edit = qobject_cast<const QLineEdit*>(control)) {
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    QRectF r = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    r = r.marginsRemoved(QMarginsF(edit->textMargins()));
    return r.adjusted(kLineEditMargin, 0, -kLineEditMargin - kCursor, 0);
  }
  if (const auto* pane = qobject_cast<const QPlainTextEdit*>(control)) {
    // The viewport: inside the frame, beside a vertical bar that is always on.
    QRectF r = pane->contentsRect();
    if (pane->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn) {
      r.setWidth(r.width() - pane->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, pane->verticalScrollBar()));
    }
    const qreal margin = pane->document()->documentMargin();
    return r.adjusted(margin, margin, -margin - kCursor, -margin);
  }
  return {};
}

namespace {

// The height of `count` lines one under the other, or of one.
qreal LinesHeight(const QFontMetricsF& metrics, qsizetype count, bool stacked) {
  return stacked ? metrics.lineSpacing() * std::max<qsizetype>(count - 1, 0) + metrics.height() : metrics.height();
}

QSizeF MeasuredExtent(const QFont& font, const QStringList& lines, bool stacked) {
  const QFontMetricsF metrics(font);
  qreal width = 0;
  for (const QString& line : lines) width = std::max(width, metrics.horizontalAdvance(line));
  return {width, LinesHeight(metrics, lines.size(), stacked)};
}

// The widest line's advance and the lines' height. Measuring loads the font
// at its size and lays out every line, which is slow; a window being resized
// asks again and again for the same texts at the same few sizes, so what was
// measured is kept, for as many texts and sizes as a run of the game meets.
QSizeF LinesExtent(const QFont& font, const QStringList& lines, bool stacked) {
  struct Key {
    QFont font;
    QStringList lines;
    bool stacked;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const { return qHashMulti(0, k.font, k.lines, k.stacked); }
  };
  static auto* measured = new std::unordered_map<Key, QSizeF, KeyHash>;
  Key key{font, lines, stacked};
  if (const auto at = measured->find(key); at != measured->end()) return at->second;
  if (measured->size() >= 4096) measured->clear();
  const QSizeF extent = MeasuredExtent(font, lines, stacked);
  measured->emplace(std::move(key), extent);
  return extent;
}

bool ExtentFits(const QSizeF& extent, const QRectF& room) {
  // Rounded up: a glyph's last pixel column is drawn whole.
  return std::ceil(extent.width()) <= room.width() && std::ceil(extent.height()) <= room.height() + 0.5;
}

}  // namespace

bool LinesFit(const QFont& font, const QStringList& lines, const QRectF& room, bool stacked) {
  return ExtentFits(LinesExtent(font, lines, stacked), room);
}

QFont FittingFont(const QFont& base, const QStringList& lines, const QRectF& room, bool stacked, const QFont* lighter) {
  QFont font = base;
  if (room.isEmpty()) return font;
  const qreal top = PointsOf(base);
  font.setPointSizeF(top);
  // Each size tried loads a font of its own, which is slow. Text in a heavier
  // weight is no narrower than in a lighter one: when the text overflows in
  // `lighter`, loaded already, `base` is not measured at its size.
  QSizeF extent;
  bool overflows = false;
  if (lighter != nullptr && lighter->weight() < font.weight() && PointsOf(*lighter) == top &&
      lighter->family() == font.family() && lighter->style() == font.style()) {
    extent = LinesExtent(*lighter, lines, stacked);
    overflows = !ExtentFits(extent, room);
  }
  if (!overflows) {
    extent = LinesExtent(font, lines, stacked);
    if (ExtentFits(extent, room)) return font;
  }
  // The search starts from the size at which the text, growing in proportion
  // to the font, would just fit, on the half-point grid, and goes up or down
  // from there.
  qreal scale = 1;
  if (extent.width() > 0) scale = std::min(scale, room.width() / extent.width());
  if (extent.height() > 0) scale = std::min(scale, (room.height() + 0.5) / extent.height());
  qreal points = std::floor(top * scale / kStepPoints) * kStepPoints;
  points = std::max(std::min(points, top - kStepPoints), kSmallestPoints);
  font.setPointSizeF(points);
  if (LinesFit(font, lines, room, stacked)) {
    QFont larger = font;
    for (qreal up = points + kStepPoints; up < top; up += kStepPoints) {
      larger.setPointSizeF(up);
      if (!LinesFit(larger, lines, room, stacked)) break;
      font = larger;
    }
    return font;
  }
  for (points -= kStepPoints; points >= kSmallestPoints; points -= kStepPoints) {
    font.setPointSizeF(points);
    if (LinesFit(font, lines, room, stacked)) return font;
  }
  font.setPointSizeF(kSmallestPoints);
  return font;
}

qreal ZoomedPoints(qreal points, qreal zoom) {
  return std::max(std::round(points * zoom / kStepPoints) * kStepPoints, kStepPoints);
}

QStringList LinesOf(const QWidget* control, const QString& text) {
  if (qobject_cast<const QPlainTextEdit*>(control) != nullptr) return text.split(QLatin1Char('\n'));
  return {text};
}

}  // namespace mixora::qt
