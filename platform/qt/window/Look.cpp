#include "platform/qt/window/Look.h"

#include <QApplication>
#include <QFrame>
#include <QHashFunctions>
#include <QIconEngine>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPalette>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTextDocument>
#include <QtMath>
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <map>
#include <set>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace mixora::qt {
namespace {

// What the style reads about a widget each time a control is painted or
// laid out: looked up by the widget's address, since a named property is
// found by comparing names through the class's whole list of properties.
template <typename Value>
class WidgetMarks {
 public:
  void Set(QWidget* widget, Value value) {
    const auto [at, added] = marks_.insert_or_assign(widget, value);
    (void)at;
    if (added) QObject::connect(widget, &QObject::destroyed, [this, widget] { marks_.erase(widget); });
  }
  const Value* Find(const QWidget* widget) const {
    const auto at = marks_.find(widget);
    return at != marks_.end() ? &at->second : nullptr;
  }

 private:
  std::unordered_map<const QWidget*, Value> marks_;
};

// Kept for the program's whole run: a widget may outlive main's own objects.
WidgetMarks<qreal>& Zooms() {
  static auto* zooms = new WidgetMarks<qreal>;
  return *zooms;
}
WidgetMarks<bool>& GameAreas() {
  static auto* areas = new WidgetMarks<bool>;
  return *areas;
}
WidgetMarks<int>& LabelHeights() {
  static auto* heights = new WidgetMarks<int>;
  return *heights;
}

// A size of a control's part at a zoom, never less than `least`; and every
// size zoomed so far, with its least, so that a new zoom is known to change
// none of them.
std::set<std::pair<int, int>>& ZoomedSizes() {
  static auto* sizes = new std::set<std::pair<int, int>>;
  return *sizes;
}
int SizeAtZoom(int size, qreal zoom, int least) { return zoom == 1 ? size : std::max(least, qRound(size * zoom)); }
int Zoomed(int size, qreal zoom, int least) {
  ZoomedSizes().emplace(size, least);
  return SizeAtZoom(size, zoom, least);
}
bool ChangesSizes(qreal from, qreal to) {
  // The frames' lines, too (one pixel per unit of zoom).
  if (std::max(1, qRound(from)) != std::max(1, qRound(to))) return true;
  for (const auto& [size, least] : ZoomedSizes()) {
    if (SizeAtZoom(size, from, least) != SizeAtZoom(size, to, least)) return true;
  }
  return false;
}

// A check box's indicator beside its label: this share of the label's line.
constexpr qreal kIndicatorShare = 0.8;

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

// WCAG's relative luminance and contrast ratio.
qreal Luminance(const QColor& colour) {
  const auto channel = [](qreal c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

}  // namespace

qreal ContrastRatio(const QColor& a, const QColor& b) {
  const qreal la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

namespace {

QColor WorkOutFocusColour(const QPalette& palette, const QColor& inside, const QColor& outside) {
  constexpr qreal kLeast = 3;
  const QColor candidates[] = {palette.color(QPalette::Highlight), palette.color(QPalette::WindowText),
                               palette.color(QPalette::Text), QColor(Qt::black), QColor(Qt::white)};
  QColor best = candidates[0];
  qreal bestContrast = 0;
  for (const QColor& c : candidates) {
    const qreal contrast = std::min(ContrastRatio(c, inside), ContrastRatio(c, outside));
    if (contrast >= kLeast) return c;
    if (contrast > bestContrast) {
      best = c;
      bestContrast = contrast;
    }
  }
  return best;
}

QColor WorkOutEdgeColour(const QPalette& palette, const QColor& inside, const QColor& outside) {
  constexpr qreal kLeast = 3;
  // From the ground towards the text's colour, the first step that stands
  // out from both sides: an edge as light as it can be.
  const QColor ink = palette.color(QPalette::WindowText);
  for (int step = 1; step <= 20; ++step) {
    const qreal t = step / 20.0;
    const QColor c = QColor::fromRgbF(outside.redF() + (ink.redF() - outside.redF()) * t,
                                      outside.greenF() + (ink.greenF() - outside.greenF()) * t,
                                      outside.blueF() + (ink.blueF() - outside.blueF()) * t);
    if (std::min(ContrastRatio(c, inside), ContrastRatio(c, outside)) >= kLeast) return c;
  }
  return WorkOutFocusColour(palette, inside, outside);
}

// The colours worked out from others each time a control is painted, kept
// for the colours they were worked out from (a few in any one run).
class KnownColours {
 public:
  template <typename Work>
  QColor Find(const QPalette& palette, const QColor& inside, const QColor& outside, Work work) {
    const Key key{palette.color(QPalette::Highlight).rgba(), palette.color(QPalette::WindowText).rgba(),
                  palette.color(QPalette::Text).rgba(), inside.rgba(), outside.rgba()};
    if (const auto at = known_.find(key); at != known_.end()) return at->second;
    if (known_.size() >= 256) known_.clear();
    const QColor found = work(palette, inside, outside);
    known_.emplace(key, found);
    return found;
  }

 private:
  using Key = std::array<QRgb, 5>;
  std::map<Key, QColor> known_;
};

}  // namespace

QColor FocusColour(const QPalette& palette, const QColor& inside, const QColor& outside) {
  static auto* known = new KnownColours;
  return known->Find(palette, inside, outside, WorkOutFocusColour);
}

QColor EdgeColour(const QPalette& palette, const QColor& inside, const QColor& outside) {
  static auto* known = new KnownColours;
  return known->Find(palette, inside, outside, WorkOutEdgeColour);
}

namespace {

// The raster engine hands a fill or copy of about a hundred rows or more to
// worker threads, in pieces: for a part a few pixels wide, waking them and
// waiting for them takes far longer than the drawing. A tall, narrow fill or
// copy is made in bands short enough to be made at once (only at whole pixel
// ratios, where a band's edge falls on a pixel's edge).
int BandRows(qreal ratio) { return std::max(1, static_cast<int>(90 / std::max<qreal>(ratio, 1))); }
bool Tall(const QRect& rect, qreal ratio) {
  return ratio >= 1 && ratio == std::floor(ratio) && rect.width() <= 64 && rect.height() > BandRows(ratio);
}
qreal RatioOf(const QPainter* painter) {
  return painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1;
}
void FillNarrow(QPainter* painter, const QRect& r, const QColor& colour) {
  const qreal ratio = RatioOf(painter);
  if (!Tall(r, ratio)) {
    painter->fillRect(r, colour);
    return;
  }
  for (int top = r.top(); top <= r.bottom(); top += BandRows(ratio)) {
    painter->fillRect(QRect(r.left(), top, r.width(), std::min(BandRows(ratio), r.bottom() - top + 1)), colour);
  }
}

// A band `width` pixels wide along the inside of `rect`.
void DrawBand(QPainter* painter, const QRect& r, const QColor& colour, int width) {
  painter->fillRect(QRect(r.left(), r.top(), r.width(), width), colour);
  painter->fillRect(QRect(r.left(), r.bottom() - width + 1, r.width(), width), colour);
  FillNarrow(painter, QRect(r.left(), r.top(), width, r.height()), colour);
  FillNarrow(painter, QRect(r.right() - width + 1, r.top(), width, r.height()), colour);
}

// A focus mark: a rectangle two pixels wide (more when zoomed) along the
// inside of `rect`.
void DrawFocusMark(QPainter* painter, const QRect& rect, const QColor& colour, qreal zoom) {
  DrawBand(painter, rect, colour, std::max(2, qRound(2 * zoom)));
}

// How much a widget's content is zoomed: the zoom of the area it stands in.
qreal ZoomOf(const QWidget* widget) {
  for (int depth = 0; widget != nullptr && depth < 6; ++depth, widget = widget->parentWidget()) {
    if (const qreal* zoom = Zooms().Find(widget)) return *zoom;
    if (widget->isWindow()) break;
  }
  return 1;
}

// Whether a widget stands in the game's own window (not in a dialog).
bool InGameArea(const QWidget* widget) {
  for (int depth = 0; widget != nullptr && depth < 6; ++depth, widget = widget->parentWidget()) {
    if (const bool* area = GameAreas().Find(widget); area != nullptr && *area) return true;
    if (widget->isWindow()) break;
  }
  return false;
}

// The colour of the ground a control stands on.
QColor GroundOf(const QWidget* widget, const QStyleOption* option) {
  const QWidget* parent = widget != nullptr ? widget->parentWidget() : nullptr;
  return parent != nullptr ? parent->palette().color(parent->backgroundRole()) : option->palette.color(QPalette::Window);
}

// The pictures of controls' parts drawn once for each size and state, found
// again by numbers that say everything the picture was drawn from.
class DrawnParts {
 public:
  struct Key {
    std::array<qint64, 18> numbers{};
    QString text;  // where there is text, and its fonts
    QFont font, itemFont;
    bool operator==(const Key&) const = default;
  };
  // The picture for `key`: made with `draw` the second time the key is
  // met; none the first time (a size passed once in a drag, drawn in place
  // as it is).
  template <typename Draw>
  const QPixmap* Find(const Key& key, QSize size, qreal ratio, Draw draw) {
    if (const auto at = drawn_.find(key); at != drawn_.end()) return &at->second;
    // A window resized over and over meets a few sizes of each part, but
    // a long drag many: then those kept are let go.
    if (bytes_ > kMostBytes || seen_.size() > kMostSeen) {
      drawn_.clear();
      seen_.clear();
      bytes_ = 0;
    }
    if (seen_.insert(key).second) return nullptr;
    QPixmap pixmap(QSize(qCeil(size.width() * ratio), qCeil(size.height() * ratio)));
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    draw(painter);
    painter.end();
    bytes_ += static_cast<qint64>(pixmap.width()) * pixmap.height() * 4;
    return &drawn_.emplace(key, std::move(pixmap)).first->second;
  }

 private:
  static constexpr qint64 kMostBytes = 8 << 20;
  static constexpr size_t kMostSeen = 4096;
  struct KeyHash {
    size_t operator()(const Key& key) const {
      size_t h = qHashMulti(0, key.text, key.font, key.itemFont);
      for (const qint64 v : key.numbers) h = (h ^ static_cast<size_t>(v)) * 1099511628211ULL;
      return h;
    }
  };
  std::unordered_map<Key, QPixmap, KeyHash> drawn_;
  std::unordered_set<Key, KeyHash> seen_;
  qint64 bytes_ = 0;
};

DrawnParts& Drawn() {
  static auto* drawn = new DrawnParts;
  return *drawn;
}

// The desktop's style, with that one icon drawn, and the sizes of the
// controls' parts (check boxes' indicators, scroll bars, frames) zoomed
// with the content they stand in.
class GameStyle final : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                QStyleHintReturn* returned = nullptr) const override {
    // A main window's layout moves its menu bar and client area through an
    // animation wherever the style gives animations a length: a new one for
    // each at every step of a resize, of no length, as nothing is animated
    // there. They are moved at once.
    if (hint == SH_Widget_Animation_Duration && widget != nullptr &&
        qobject_cast<const QMainWindow*>(widget->parentWidget()) != nullptr) {
      return 0;
    }
    return QProxyStyle::styleHint(hint, option, widget, returned);
  }
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    const int size = QProxyStyle::pixelMetric(metric, option, widget);
    switch (metric) {
      case PM_IndicatorWidth:
      case PM_IndicatorHeight: {
        // As large as its label's line asks for, zoomed with it.
        int base = size;
        if (widget != nullptr) {
          if (const int* line = LabelHeights().Find(widget)) base = std::max(base, qRound(*line * kIndicatorShare));
        }
        return Zoomed(base, ZoomOf(widget), 1);
      }
      case PM_MenuBarItemSpacing:
      case PM_MenuBarHMargin:
      case PM_MenuBarVMargin:
      case PM_MenuBarPanelWidth:
      case PM_MenuHMargin:
      case PM_MenuVMargin:
      case PM_MenuPanelWidth:
      case PM_CheckBoxLabelSpacing:
      case PM_ScrollBarExtent:
      case PM_ScrollBarSliderMin:
      case PM_DefaultFrameWidth:
      case PM_FocusFrameHMargin:
      case PM_FocusFrameVMargin: {
        return Zoomed(size, ZoomOf(widget), size > 0 ? 1 : 0);
      }
      default:
        return size;
    }
  }
  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                         const QWidget* widget) const override {
    const QSize size = QProxyStyle::sizeFromContents(type, option, contents, widget);
    if (type != CT_MenuBarItem && type != CT_MenuItem) return size;
    // A menu's items: the room around their text zoomed with it.
    const qreal zoom = ZoomOf(widget);
    if (zoom == 1) return size;
    const QSize around = size - contents;
    return contents + QSize(Zoomed(around.width(), zoom, INT_MIN), Zoomed(around.height(), zoom, INT_MIN));
  }
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    if (element == PE_FrameFocusRect) {
      // A check box's focus, after the keyboard moved it: a box around its
      // label that stands out from the ground it is on.
      if (!(option->state & State_KeyboardFocusChange)) return;
      const QColor ground = option->palette.color(QPalette::Window);
      DrawFocusMark(painter, option->rect, FocusColour(option->palette, ground, ground), ZoomOf(widget));
      return;
    }
    const bool inGame = InGameArea(widget);
    if (inGame && element == PE_IndicatorCheckBox) {
      DrawIndicator(option, painter, widget);
      return;
    }
    const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
    if (inGame && element == PE_PanelLineEdit && frame != nullptr && frame->lineWidth > 0) {
      // The entry's inside; its edge, drawn next, covers the desktop
      // style's own border, which is not drawn (its rounded corners are
      // laid out as a path, slowly, at every paint).
      painter->fillRect(option->rect, option->palette.brush(QPalette::Base));
    } else if (!(inGame && element == PE_Frame && frame != nullptr && frame->lineWidth > 0)) {
      QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
    if (inGame) DrawEdge(element, option, painter, widget);
    if (element == PE_PanelLineEdit && (option->state & State_HasFocus) && !(option->state & State_ReadOnly)) {
      // The entry's focus: its border drawn over in a colour that stands out
      // from the white inside and from the window's ground outside.
      const QColor inside = option->palette.color(QPalette::Base);
      const QColor outside = widget != nullptr && widget->parentWidget() != nullptr
                                 ? widget->parentWidget()->palette().color(QPalette::Window)
                                 : option->palette.color(QPalette::Window);
      DrawFocusMark(painter, option->rect, FocusColour(option->palette, inside, outside), ZoomOf(widget));
    }
  }
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
    if (element == CE_ShapedFrame && frame != nullptr && frame->frameShape == QFrame::Box &&
        (frame->state & (State_Sunken | State_Raised)) == 0 && frame->lineWidth > 0) {
      // A plain box (the options' group): its lines as filled bands, the
      // same pixels as lines drawn with a pen that wide, without laying
      // out their outline.
      DrawBand(painter, option->rect, option->palette.color(QPalette::WindowText), frame->lineWidth);
      return;
    }
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (element == CE_MenuBarItem && item != nullptr && qobject_cast<const QMenuBar*>(widget) != nullptr) {
      DrawBarItem(item, painter, widget);
      return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
  }
  // An item of a menu bar, its text laid out and drawn at every paint: once
  // for each text, font, size and state, then copied.
  void DrawBarItem(const QStyleOptionMenuItem* item, QPainter* painter, const QWidget* widget) const {
    const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1;
    const QSize size = item->rect.size();
    if (size.isEmpty() || size.width() > 2048 || size.height() > 1024 || painter->opacity() != 1) {
      QProxyStyle::drawControl(CE_MenuBarItem, item, painter, widget);
      return;
    }
    const DrawnParts::Key key{{3, static_cast<qint64>(item->state), size.width(), size.height(),
                               item->palette.cacheKey(), qRound64(ratio * 1000), static_cast<qint64>(item->direction),
                               static_cast<qint64>(item->menuItemType), static_cast<qint64>(item->checkType),
                               item->checked ? 1 : 0, item->icon.cacheKey(), item->maxIconWidth,
                               styleHint(SH_UnderlineShortcut, item, widget)},
                              item->text, painter->font(), item->font};
    const QPixmap* pixmap = Drawn().Find(key, size, ratio, [&](QPainter& drawing) {
      QStyleOptionMenuItem at = *item;
      at.rect.moveTopLeft(QPoint(0, 0));
      drawing.setFont(painter->font());
      drawing.setPen(painter->pen());
      QProxyStyle::drawControl(CE_MenuBarItem, &at, &drawing, widget);
    });
    if (pixmap == nullptr) {
      QProxyStyle::drawControl(CE_MenuBarItem, item, painter, widget);
      return;
    }
    painter->drawPixmap(item->rect.topLeft(), *pixmap);
  }
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget) const override {
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || bar == nullptr || !InGameArea(widget) ||
        styleHint(SH_ScrollBar_Transient, option, widget) != 0) {
      QProxyStyle::drawComplexControl(control, option, painter, widget);
      return;
    }
    // A pane's scroll bar, drawn with shades and rounded ends that are slow
    // to lay out: once for each size, position and state, then copied.
    const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1;
    const QSize size = option->rect.size();
    if (size.isEmpty() || size.width() > 4096 || size.height() > 4096) {
      QProxyStyle::drawComplexControl(control, option, painter, widget);
      return;
    }
    const DrawnParts::Key key{{1,
                              static_cast<qint64>(bar->state),
                              size.width(),
                              size.height(),
                              option->palette.cacheKey(),
                              qRound64(ratio * 1000),
                              static_cast<qint64>(bar->subControls),
                              static_cast<qint64>(bar->activeSubControls),
                              static_cast<qint64>(bar->orientation),
                              static_cast<qint64>(bar->direction),
                              bar->minimum,
                              bar->maximum,
                              bar->sliderPosition,
                              bar->sliderValue,
                              bar->pageStep,
                              bar->singleStep,
                              bar->upsideDown ? 1 : 0,
                              0},
                             {},
                             {},
                             {}};
    const QPixmap* pixmap = Drawn().Find(key, size, ratio, [&](QPainter& drawing) {
      QStyleOptionSlider at = *bar;
      at.rect.moveTopLeft(QPoint(0, 0));
      QProxyStyle::drawComplexControl(control, &at, &drawing, widget);
    });
    if (pixmap == nullptr) {
      QProxyStyle::drawComplexControl(control, option, painter, widget);
      return;
    }
    const QPoint at = option->rect.topLeft();
    const QRect whole(QPoint(0, 0), size);
    if (!Tall(whole, ratio)) {
      painter->drawPixmap(at, *pixmap);
      return;
    }
    for (int top = 0; top < size.height(); top += BandRows(ratio)) {
      const QRect band(0, top, size.width(), std::min(BandRows(ratio), size.height() - top));
      const QRectF from(band.left() * ratio, band.top() * ratio, band.width() * ratio, band.height() * ratio);
      painter->drawPixmap(QRectF(band.translated(at)), *pixmap, from);
    }
  }
  // A check box's indicator in the game's window: the desktop style's with
  // the game's edge, drawn once for each size and state and then copied, as
  // it is drawn with shades and a stroked mark that are slow to lay out.
  void DrawIndicator(const QStyleOption* option, QPainter* painter, const QWidget* widget) const {
    const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1;
    const QSize size = option->rect.size();
    if (size.isEmpty() || size.width() > 512 || size.height() > 512) {
      QProxyStyle::drawPrimitive(PE_IndicatorCheckBox, option, painter, widget);
      DrawEdge(PE_IndicatorCheckBox, option, painter, widget);
      return;
    }
    constexpr int kShownStates = State_Enabled | State_Sunken | State_Off | State_NoChange | State_On | State_HasFocus |
                                 State_MouseOver | State_KeyboardFocusChange | State_Active | State_ReadOnly;
    const DrawnParts::Key key{{2,
                              static_cast<qint64>(option->state) & kShownStates,
                              size.width(),
                              size.height(),
                              option->palette.cacheKey(),
                              qRound64(ratio * 1000),
                              std::max(1, qRound(ZoomOf(widget))),
                              static_cast<qint64>(option->direction)},
                             {},
                             {},
                             {}};
    const QPixmap* pixmap = Drawn().Find(key, size, ratio, [&](QPainter& drawing) {
      if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option)) {
        QStyleOptionButton at = *button;
        at.rect.moveTopLeft(QPoint(0, 0));
        QProxyStyle::drawPrimitive(PE_IndicatorCheckBox, &at, &drawing, widget);
        DrawEdge(PE_IndicatorCheckBox, &at, &drawing, widget);
      } else {
        QStyleOption at = *option;
        at.rect.moveTopLeft(QPoint(0, 0));
        QProxyStyle::drawPrimitive(PE_IndicatorCheckBox, &at, &drawing, widget);
        DrawEdge(PE_IndicatorCheckBox, &at, &drawing, widget);
      }
    });
    if (pixmap == nullptr) {
      QProxyStyle::drawPrimitive(PE_IndicatorCheckBox, option, painter, widget);
      DrawEdge(PE_IndicatorCheckBox, option, painter, widget);
      return;
    }
    painter->drawPixmap(option->rect.topLeft(), *pixmap);
  }
  // The edges of the game's check boxes, entry and panes, in a colour that
  // stands out from the ground around them and from their inside.
  static void DrawEdge(PrimitiveElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) {
    const int width = std::max(1, qRound(ZoomOf(widget)));
    const QColor inside = option->palette.color(QPalette::Base);
    if (element == PE_IndicatorCheckBox) {
      DrawBand(painter, option->rect, EdgeColour(option->palette, inside, option->palette.color(QPalette::Window)), width);
      return;
    }
    const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
    if ((element == PE_PanelLineEdit || element == PE_Frame) && frame != nullptr && frame->lineWidth > 0) {
      DrawBand(painter, option->rect, EdgeColour(option->palette, inside, GroundOf(widget, option)), width);
    }
  }
  QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override {
    if (icon == SP_ToolBarHorizontalExtensionButton) return QIcon(new ChevronIcon);
    return QProxyStyle::standardIcon(icon, option, widget);
  }
};

}  // namespace

bool SetZoomOfArea(QWidget* area, qreal zoom) {
  const qreal* was = Zooms().Find(area);
  const bool same = was != nullptr && !ChangesSizes(*was, zoom);
  Zooms().Set(area, zoom);
  // A zoom that changes no part's size in whole pixels, as in most steps of
  // a drag, leaves the controls as they are.
  if (same) return false;
  // Frames and scroll bars take their new sizes.
  for (QWidget* w : area->findChildren<QWidget*>()) {
    QEvent changed(QEvent::StyleChange);
    QCoreApplication::sendEvent(w, &changed);
    w->updateGeometry();
    if (auto* frame = qobject_cast<QFrame*>(w); frame != nullptr && frame->frameShape() == QFrame::Box) {
      frame->setLineWidth(std::max(1, qRound(zoom)));
    }
  }
  return true;
}

void UseGameStyle() {
  if (dynamic_cast<GameStyle*>(QApplication::style()) != nullptr) return;
  QApplication::setStyle(new GameStyle(QStyleFactory::create(QApplication::style()->name())));
}

void SizeIndicatorFor(QWidget* checkBox, const QFont& labelFont) {
  LabelHeights().Set(checkBox, QFontMetrics(labelFont).height());
  QEvent changed(QEvent::StyleChange);
  QCoreApplication::sendEvent(checkBox, &changed);
  checkBox->updateGeometry();
}

void StyleMainWindow(QWidget* frame, QWidget* client) {
  GameAreas().Set(client, true);
  QFont font = QApplication::font();
  const qreal points = font.pointSizeF() > 0 ? font.pointSizeF() : 10;
  font.setPointSizeF(std::max<qreal>(points * 1.2, 11));
  frame->setFont(font);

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
