#include "platform/qt/Look.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QTextDocument>
#include <algorithm>
#include <string_view>

namespace mixora::qt {
namespace {

constexpr const char* kZoomProperty = "mixoraZoom";

// The menu bar's extension button, there for when the bar is too narrow for
// its items: its ">>" is drawn when it is painted, rather than read from
// image files for every start.
class ChevronIcon final : public QIconEngine {
 public:
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QPalette::ColorGroup group = mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active;
    QColor ink = QGuiApplication::palette().color(group, QPalette::ButtonText);
    ink.setAlphaF(0.6);
    painter->setPen(QPen(ink, std::max(1.0, rect.height() / 16.0)));
    const QRectF r(rect);
    const qreal arm = r.height() * 0.18, step = r.width() * 0.3;
    for (const qreal x : {r.center().x() - step / 2, r.center().x() + step / 2}) {
      const QPointF tip(x + arm / 2, r.center().y());
      const QPointF points[] = {{tip.x() - arm, tip.y() - arm}, tip, {tip.x() - arm, tip.y() + arm}};
      painter->drawPolyline(points, 3);
    }
    painter->restore();
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(&painter, QRect(QPoint(0, 0), size), mode, state);
    return pixmap;
  }
  QIconEngine* clone() const override { return new ChevronIcon; }
};

// How much a widget's content is zoomed: the zoom of the area it stands in.
qreal ZoomOf(const QWidget* widget) {
  for (int depth = 0; widget != nullptr && depth < 6; ++depth, widget = widget->parentWidget()) {
    const QVariant zoom = widget->property(kZoomProperty);
    if (zoom.isValid()) return zoom.toReal();
    if (widget->isWindow()) break;
  }
  return 1;
}

// The desktop's style, with that one icon drawn, and the sizes of the
// controls' parts (check boxes' indicators, scroll bars, frames) zoomed
// with the content they stand in.
class GameStyle final : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    const int size = QProxyStyle::pixelMetric(metric, option, widget);
    switch (metric) {
      case PM_IndicatorWidth:
      case PM_IndicatorHeight:
      case PM_CheckBoxLabelSpacing:
      case PM_ScrollBarExtent:
      case PM_ScrollBarSliderMin:
      case PM_DefaultFrameWidth:
      case PM_FocusFrameHMargin:
      case PM_FocusFrameVMargin: {
        const qreal zoom = ZoomOf(widget);
        return zoom == 1 ? size : std::max(size > 0 ? 1 : 0, qRound(size * zoom));
      }
      default:
        return size;
    }
  }
  QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override {
    if (icon == SP_ToolBarHorizontalExtensionButton) return QIcon(new ChevronIcon);
    return QProxyStyle::standardIcon(icon, option, widget);
  }
};

}  // namespace

void SetZoomOfArea(QWidget* area, qreal zoom) {
  area->setProperty(kZoomProperty, zoom);
  // Frames and scroll bars take their new sizes.
  for (QWidget* w : area->findChildren<QWidget*>()) {
    QEvent changed(QEvent::StyleChange);
    QCoreApplication::sendEvent(w, &changed);
    w->updateGeometry();
    if (auto* frame = qobject_cast<QFrame*>(w); frame != nullptr && frame->frameShape() == QFrame::Box) {
      frame->setLineWidth(std::max(1, qRound(zoom)));
    }
  }
}

void UseGameStyle() {
  if (dynamic_cast<GameStyle*>(QApplication::style()) != nullptr) return;
  QApplication::setStyle(new GameStyle(QStyleFactory::create(QApplication::style()->name())));
}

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

namespace {
bool IsPuzzleView(std::string_view name) { return name == "hwndWordView" || name == "hwndMathView"; }
}  // namespace

QFont ControlFont(const QWidget* control, const char* name) {
  QFont font = control->font();
  // The puzzle itself: the scrambled word or the sum, in bold; and the
  // operations' signs, which are small glyphs.
  if (IsPuzzleView(name) || std::string_view(name).substr(0, 6) == "hwndOp") font.setBold(true);
  return font;
}

void StyleControl(QWidget* view, const char* name) {
  const std::string_view n(name);
  const bool puzzle = IsPuzzleView(n);
  if (!puzzle && n != "hwndStatus") return;
  // Lines of text without a frame stand on the window's own background.
  QPalette palette = view->palette();
  palette.setColor(QPalette::Base, palette.color(QPalette::Window));
  if (puzzle) {
    palette.setColor(QPalette::Text, QColor(0x0B, 0x3D, 0x91));
    // Three lines in three rows of the layout: no room for a wide margin.
    if (auto* pane = qobject_cast<QPlainTextEdit*>(view)) pane->document()->setDocumentMargin(1);
  }
  view->setPalette(palette);
}

QStringList WidestTexts(const char* name) {
  QStringList lines;
  const std::string_view n(name);
  if (n == "hwndMathView") {
    // As the exercises show them: "  %4i", "%s %4i" and eight dashes.
    const QString signs = QStringLiteral("+-*") + QChar(0x00F7);
    for (char digit = '0'; digit <= '9'; ++digit) {
      const QString number(4, QLatin1Char(digit));
      lines << QStringLiteral("  ") + number;
      for (QChar sign : signs) lines << QString(sign) + QLatin1Char(' ') + number;
    }
    lines << QString(8, QLatin1Char('-'));
  } else if (n == "hwndWordView") {
    // The longest scramble: 19 letters.
    for (char letter = 'a'; letter <= 'z'; ++letter) lines << QString(19, QLatin1Char(letter));
  }
  return lines;
}

}  // namespace mixora::qt
