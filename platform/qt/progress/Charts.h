// The progress window's two charts, drawn with QPainter from the figures the
// table beneath them shows: each week's answers by kind, stacked by level,
// with the share right; and the seconds per answer over the weeks. Each
// chart's accessible description says in words what it draws, week by week.
#pragma once

#include <QString>
#include <QWidget>

#include "print/ProgressPages.h"

namespace mixora::qt {

// A chart of the figures: says in its accessible description what it draws.
class FiguresChart : public QWidget {
 public:
  void SetFigures(const ProgressFigures& figures);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  // `lines`: its height, in lines of its font, at its own size and at least.
  FiguresChart(const QString& objectName, const QString& accessibleName, int lines, int fewestLines,
               QWidget* parent);
  virtual QString Describe(const ProgressFigures& figures) const = 0;
  ProgressFigures figures_;

 private:
  int lines_, fewestLines_;
};

class WeekChart final : public FiguresChart {
 public:
  explicit WeekChart(QWidget* parent = nullptr);
  QString Describe(const ProgressFigures& figures) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

class TimeChart final : public FiguresChart {
 public:
  explicit TimeChart(QWidget* parent = nullptr);
  QString Describe(const ProgressFigures& figures) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// The level's colour in both charts and the legend, for the palette's base.
QColor LevelColour(int level, bool dark);

}  // namespace mixora::qt
