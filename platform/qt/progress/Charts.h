// The progress window's two charts, drawn with QPainter from the figures the
// table beneath them shows: each week's answers by kind, stacked by level,
// with the share right; and the seconds per answer over the weeks. Each
// chart's accessible description says in words what it draws, week by week.
#pragma once

#include <QString>
#include <QWidget>

#include "print/ProgressPages.h"

namespace mixora::qt {

class WeekChart final : public QWidget {
 public:
  explicit WeekChart(QWidget* parent = nullptr);
  void SetFigures(const ProgressFigures& figures);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  // What the chart draws, in words.
  static QString Describe(const ProgressFigures& figures);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  ProgressFigures figures_;
};

class TimeChart final : public QWidget {
 public:
  explicit TimeChart(QWidget* parent = nullptr);
  void SetFigures(const ProgressFigures& figures);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  static QString Describe(const ProgressFigures& figures);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  ProgressFigures figures_;
};

// The level's colour in both charts and the legend, for the palette's base.
QColor LevelColour(int level, bool dark);

}  // namespace mixora::qt
