/*
 * Paints weekly practice figures as a stacked bar chart and a line chart, and puts the same
 * figures into words for screen readers. SetFigures stores a copy, has the subclass's Describe
 * word it through DescribeWeeks, and asks for a repaint; paintEvent later draws from that stored
 * copy. Both paintings take their plot area from PlotFrame and their choice of kinds from Shown,
 * scale their heights to the largest value shown, and write a legend below the axis. Sizes are
 * counted in lines of the widget's font, so the charts grow with it.
 */
#include "platform/qt/progress/Charts.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <functional>

namespace mixora::qt {
namespace {

const char* const kLevelNames[kProgressLevels] = {"Beginner", "Easy", "Medium", "Difficult"};

bool Shown(const ProgressFigures& f, int kind) { return kind == 0 ? f.words : f.sums; }

QString KindName(int kind) { return kind == 0 ? QStringLiteral("words") : QStringLiteral("sums"); }

// Gives 0 for a cell without answers instead of dividing by zero; 45 seconds over 10 answers give
// 4.5.
double SecondsPerAnswer(const ProgressCell& c) { return c.answers > 0 ? c.seconds / static_cast<double>(c.answers) : 0; }

// "week of 12-28: <each kind shown>; week of ...": what `part` says of each
// kind shown in each week, the empty parts and weeks left out.
QString DescribeWeeks(const ProgressFigures& f, const std::function<QString(int kind, const ProgressCell&)>& part) {
  QStringList weeks;
  for (const ProgressWeek& week : f.weeks) {
    QStringList kinds;
    for (int kind = 0; kind < kProgressKinds; ++kind) {
      if (!Shown(f, kind)) continue;
      const QString said = part(kind, week.Kind(kind));
      if (!said.isEmpty()) kinds << said;
    }
    if (!kinds.isEmpty()) {
      weeks << QStringLiteral("week of %1: %2").arg(QString::fromStdString(week.label), kinds.join(QStringLiteral(", ")));
    }
  }
  // Empty when there are no weeks or no part had anything to say, which both Describe methods turn
  // into "No answers yet."
  return weeks.join(QStringLiteral("; "));
}

// The room of the axis labels and the legend, in the font's height.
struct Frame {
  QRect plot;
  int line;
};

// Leaves one line free above the plot and, with one legend line, three below: a widget 256 high
// with a line of 16 gets a plot 256 - 16 * 4 = 192 high. In a small widget the result can be tiny
// or negative, so callers test its size before drawing.
Frame PlotFrame(const QWidget& w, int legendLines) {
  const QFontMetrics m(w.font());
  const int line = m.height();
  const int left = m.horizontalAdvance(QStringLiteral("00000")) + line / 2;
  QRect plot(left, line, w.width() - left - line, w.height() - line * (3 + legendLines));
  return {plot, line};
}

}  // namespace

QColor LevelColour(int level, bool dark) {
  // Four hues apart for the four levels, told apart by lightness too.
  static const QColor kLight[] = {QColor(0x9c, 0xd3, 0x6b), QColor(0x4f, 0xa3, 0xe0), QColor(0xe8, 0xa2, 0x3c),
                                  QColor(0xb0, 0x4f, 0xc4)};
  // A level outside the range takes the nearest end's colour, so the array is not read past its
  // bounds.
  const QColor c = kLight[std::clamp(level, 0, kProgressLevels - 1)];
  return dark ? c.darker(115) : c;
}

// ---- The charts ----------------------------------------------------------------

FiguresChart::FiguresChart(const QString& objectName, const QString& accessibleName, int lines, int fewestLines,
                           QWidget* parent)
    : QWidget(parent), lines_(lines), fewestLines_(fewestLines) {
  setObjectName(objectName);
  setAccessibleName(accessibleName);
  setFocusPolicy(Qt::TabFocus);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

// The copy is made first because Describe is given figures_; update only queues the repaint, so
// several calls in a row can end in one painting.
void FiguresChart::SetFigures(const ProgressFigures& figures) {
  figures_ = figures;
  setAccessibleDescription(Describe(figures_));
  update();
}

// Counted in lines of the present font, so a zoomed font asks for a larger chart: 16 lines of 18
// pixels make 288 high, and 40 make 720 wide.
QSize FiguresChart::sizeHint() const {
  const int line = fontMetrics().height();
  return {line * 40, line * lines_};
}

QSize FiguresChart::minimumSizeHint() const {
  const int line = fontMetrics().height();
  return {line * 16, line * fewestLines_};
}

// ---- WeekChart --------------------------------------------------------------------

WeekChart::WeekChart(QWidget* parent)
    : FiguresChart(QStringLiteral("weekChart"), QStringLiteral("Chart of the answers each week"), 16, 12, parent) {}

QString WeekChart::Describe(const ProgressFigures& f) const {
  const QString weeks = DescribeWeeks(f, [](int kind, const ProgressCell& c) {
    return c.answers == 0 ? QStringLiteral("no %1").arg(KindName(kind))
                          : QStringLiteral("%1 %2, %3% right").arg(c.answers).arg(KindName(kind)).arg(SharePercent(c));
  });
  return weeks.isEmpty() ? QStringLiteral("No answers yet.") : weeks + QLatin1Char('.');
}

void WeekChart::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QPalette& pal = palette();
  const bool dark = pal.color(QPalette::Base).lightness() < 128;
  p.fillRect(rect(), pal.color(QPalette::Base));
  const Frame frame = PlotFrame(*this, 1);
  const QRect plot = frame.plot;
  const int line = frame.line;
  if (plot.width() < 10 || plot.height() < 10) return;

  // Starts at 1 because bar heights are divided by it. It is the largest count of one kind in one
  // week, as the kinds stand side by side and not on top of each other.
  int64_t busiest = 1;
  int shownKinds = 0;
  for (int kind = 0; kind < kProgressKinds; ++kind) {
    if (!Shown(figures_, kind)) continue;
    ++shownKinds;
    for (const ProgressWeek& w : figures_.weeks) busiest = std::max(busiest, w.Kind(kind).answers);
  }
  const QColor text = pal.color(QPalette::Text);
  p.setPen(text);
  // The axes and the busiest week's count.
  p.drawLine(plot.bottomLeft(), plot.topLeft());
  p.drawLine(plot.bottomLeft(), plot.bottomRight());
  p.drawText(QRect(0, plot.top() - line / 2, plot.left() - line / 4, line), Qt::AlignRight | Qt::AlignVCenter,
             QString::number(busiest));
  p.drawText(QRect(0, plot.bottom() - line / 2, plot.left() - line / 4, line), Qt::AlignRight | Qt::AlignVCenter,
             QStringLiteral("0"));

  const int weeks = static_cast<int>(figures_.weeks.size());
  // Returning here also keeps the two divisions below from dividing by zero.
  if (weeks == 0 || shownKinds == 0) {
    p.drawText(plot, Qt::AlignCenter, QStringLiteral("No answers yet"));
    return;
  }
  const double slot = static_cast<double>(plot.width()) / weeks;
  // The bars share 80% of the slot, with a tenth left free on each side: a slot of 100 with both
  // kinds gives bars of 40, each painted 36.8 wide so that neighbours don't touch.
  const double bar = slot * 0.8 / shownKinds;
  // Labels only as often as they fit.
  const int labelEvery = std::max(1, static_cast<int>(std::ceil(fontMetrics().horizontalAdvance(QStringLiteral("12-31 ")) / slot)));
  const double room = plot.height() - line * 1.2;  // the share is written above a bar
  for (int i = 0; i < weeks; ++i) {
    const ProgressWeek& week = figures_.weeks[static_cast<size_t>(i)];
    double x = plot.left() + i * slot + slot * 0.1;
    for (int kind = 0; kind < kProgressKinds; ++kind) {
      if (!Shown(figures_, kind)) continue;
      const ProgressCell all = week.Kind(kind);
      double y = plot.bottom();
      // Stacked by level, the wrong part of each level paler.
      for (int level = 0; level < kProgressLevels; ++level) {
        const ProgressCell& c = week.cells[kind][level];
        if (c.answers == 0) continue;
        // With room 172, a level of 30 answers against a busiest count of 60 is 86 high; if 20 of
        // the 30 were right, the lower 57 or so are in full colour and the rest paler.
        const double h = room * static_cast<double>(c.answers) / static_cast<double>(busiest);
        const double rightH = h * static_cast<double>(c.right) / static_cast<double>(c.answers);
        const QColor colour = LevelColour(level, dark);
        p.fillRect(QRectF(x, y - rightH, bar * 0.92, rightH), colour);
        p.fillRect(QRectF(x, y - h, bar * 0.92, h - rightH), colour.lighter(150));
        y -= h;
      }
      // Answers without a level go on top of the levels in a neutral colour, not split into right
      // and wrong.
      const ProgressCell& none = week.unlevelled[kind];
      if (none.answers > 0) {
        const double h = room * static_cast<double>(none.answers) / static_cast<double>(busiest);
        p.fillRect(QRectF(x, y - h, bar * 0.92, h), pal.color(QPalette::Mid));
        y -= h;
      }
      if (all.answers > 0) {
        p.setPen(text);
        // Sums' bars are outlined, words' not, so the two kinds differ
        // without colour too.
        if (kind == 1) p.drawRect(QRectF(x, y, bar * 0.92, plot.bottom() - y));
        // The text stands on the top of the finished stack. Its box reaches a slot past the bar on
        // both sides, so a share wider than a narrow bar still has room.
        p.drawText(QRectF(x - slot, y - line * 1.1, bar + 2 * slot, line), Qt::AlignHCenter | Qt::AlignBottom,
                   QStringLiteral("%1%").arg(SharePercent(all)));
      }
      x += bar;
    }
    // With a label 45 wide and slots of 20, labelEvery is ceil(2.25) = 3, so weeks 0, 3, 6 and so
    // on are labelled.
    if (i % labelEvery == 0) {
      p.setPen(text);
      p.drawText(QRectF(plot.left() + i * slot - slot, plot.bottom() + line * 0.2, 3 * slot, line),
                 Qt::AlignHCenter | Qt::AlignTop, QString::fromStdString(week.label));
    }
  }
  // The legend: the levels, darker for right, and the sums' outline.
  int lx = plot.left();
  // The week labels end 1.2 lines below the plot, so a legend starting 1.5 lines below clears
  // them.
  const int ly = plot.bottom() + line * 3 / 2;
  for (int level = 0; level < kProgressLevels; ++level) {
    p.fillRect(QRect(lx, ly + line / 4, line, line / 2), LevelColour(level, dark));
    lx += line + line / 4;
    p.setPen(text);
    const QString name = QString::fromLatin1(kLevelNames[level]);
    p.drawText(QPoint(lx, ly + fontMetrics().ascent()), name);
    lx += fontMetrics().horizontalAdvance(name) + line;
  }
  const QString key = figures_.words && figures_.sums ? QStringLiteral("left bar words, outlined bar sums; paler part wrong")
                                                      : QStringLiteral("paler part wrong");
  p.drawText(QPoint(lx, ly + fontMetrics().ascent()), key);
}

// ---- TimeChart -----------------------------------------------------------------------

TimeChart::TimeChart(QWidget* parent)
    : FiguresChart(QStringLiteral("timeChart"), QStringLiteral("Chart of the seconds per answer each week"), 10, 8,
                   parent) {}

QString TimeChart::Describe(const ProgressFigures& f) const {
  // Weeks without answers have no time to tell.
  const QString weeks = DescribeWeeks(f, [](int kind, const ProgressCell& c) {
    // The empty string makes DescribeWeeks drop this kind, and the whole week if nothing else is
    // left.
    return c.answers == 0 ? QString()
                          : QStringLiteral("%1 %2 seconds").arg(KindName(kind)).arg(SecondsPerAnswer(c), 0, 'f', 1);
  });
  return weeks.isEmpty() ? QStringLiteral("No answers yet.") : QStringLiteral("Seconds per answer, ") + weeks + QLatin1Char('.');
}

void TimeChart::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QPalette& pal = palette();
  p.fillRect(rect(), pal.color(QPalette::Base));
  const Frame frame = PlotFrame(*this, 1);
  const QRect plot = frame.plot;
  const int line = frame.line;
  if (plot.width() < 10 || plot.height() < 10) return;
  // Never below 1, so the scale has a divisor even when no week has answers, and very quick
  // answers don't stretch to the full height.
  double slowest = 1;
  for (const ProgressWeek& w : figures_.weeks) {
    for (int kind = 0; kind < kProgressKinds; ++kind) {
      if (Shown(figures_, kind)) slowest = std::max(slowest, SecondsPerAnswer(w.Kind(kind)));
    }
  }
  // Rounded up for a whole number on the axis: a slowest week of 7.3 seconds gives a scale of 8,
  // on which 6 seconds stand at three quarters of the height.
  slowest = std::ceil(slowest);
  const QColor text = pal.color(QPalette::Text);
  p.setPen(text);
  p.drawLine(plot.bottomLeft(), plot.topLeft());
  p.drawLine(plot.bottomLeft(), plot.bottomRight());
  p.drawText(QRect(0, plot.top() - line / 2, plot.left() - line / 4, line), Qt::AlignRight | Qt::AlignVCenter,
             QStringLiteral("%1 s").arg(slowest));
  p.drawText(QRect(0, plot.bottom() - line / 2, plot.left() - line / 4, line), Qt::AlignRight | Qt::AlignVCenter,
             QStringLiteral("0"));
  const int weeks = static_cast<int>(figures_.weeks.size());
  if (weeks == 0) return;
  const double slot = static_cast<double>(plot.width()) / weeks;
  const QColor colours[] = {pal.color(QPalette::Highlight), pal.color(QPalette::Text)};
  for (int kind = 0; kind < kProgressKinds; ++kind) {
    if (!Shown(figures_, kind)) continue;
    QPen pen(colours[kind], std::max(2, line / 6), kind == 0 ? Qt::SolidLine : Qt::DashLine);
    p.setPen(pen);
    QPainterPath path;
    bool started = false;
    for (int i = 0; i < weeks; ++i) {
      const ProgressCell c = figures_.weeks[static_cast<size_t>(i)].Kind(kind);
      if (c.answers == 0) {
        started = false;  // a week without answers breaks the line
        continue;
      }
      // Points sit in the middle of their week's slot: with slots of 50, week 2 is 125 from the
      // left axis.
      const QPointF at(plot.left() + (i + 0.5) * slot, plot.bottom() - plot.height() * SecondsPerAnswer(c) / slowest);
      if (started) {
        path.lineTo(at);
      } else {
        path.moveTo(at);
        started = true;
      }
      // The circle keeps a week visible when both its neighbours are empty, since a path that only
      // moved there draws no line.
      p.drawEllipse(at, line / 6.0, line / 6.0);
    }
    p.drawPath(path);
  }
  p.setPen(text);
  QString key;
  if (figures_.words) key += QStringLiteral("solid line words");
  if (figures_.sums) key += (key.isEmpty() ? QString() : QStringLiteral(", ")) + QStringLiteral("dashed line sums");
  p.drawText(QPoint(plot.left(), plot.bottom() + line * 3 / 2 + fontMetrics().ascent()), key);
}

}  // namespace mixora::qt
