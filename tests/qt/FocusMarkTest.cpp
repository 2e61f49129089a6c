// The control with the keyboard's focus has a mark a person can see: the
// answer entry at start and a check box reached with Tab, in the desktop's
// default palette and in a dark and a high-contrast one. The mark is what
// the focus changes in the control's picture; its colour has a contrast of
// at least 3 to 1 with the ground it stands on.
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <map>
#include <utility>
#include <vector>

#include "GameFixture.h"
#include "platform/qt/window/Look.h"

namespace mixora::qt::testing {
namespace {

QPalette Dark() {
  QPalette p;
  p.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
  p.setColor(QPalette::WindowText, Qt::white);
  p.setColor(QPalette::Base, QColor(0x2A, 0x2A, 0x2A));
  p.setColor(QPalette::Text, Qt::white);
  p.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
  p.setColor(QPalette::ButtonText, Qt::white);
  p.setColor(QPalette::Highlight, QColor(0x2A, 0x82, 0xDA));
  p.setColor(QPalette::HighlightedText, Qt::white);
  return p;
}

QPalette HighContrast() {
  QPalette p;
  p.setColor(QPalette::Window, Qt::black);
  p.setColor(QPalette::WindowText, Qt::white);
  p.setColor(QPalette::Base, Qt::white);
  p.setColor(QPalette::Text, Qt::black);
  p.setColor(QPalette::Button, Qt::black);
  p.setColor(QPalette::ButtonText, Qt::white);
  p.setColor(QPalette::Highlight, Qt::yellow);
  p.setColor(QPalette::HighlightedText, Qt::black);
  return p;
}

class FocusMarkTest : public GameTest {
 protected:
  void SetUp() override { desktop_ = QApplication::palette(); }
  void TearDown() override {
    GameTest::TearDown();
    QApplication::setPalette(desktop_);
  }
  // The pixels the focus changes, by their colour with focus.
  static std::map<QRgb, int> Mark(const QImage& focused, const QImage& unfocused) {
    std::map<QRgb, int> mark;
    for (int y = 0; y < focused.height(); ++y) {
      for (int x = 0; x < focused.width(); ++x) {
        if (focused.pixel(x, y) != unfocused.pixel(x, y)) ++mark[focused.pixel(x, y)];
      }
    }
    return mark;
  }
  static QImage Shot(QWidget* w) {
    QCoreApplication::processEvents();
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
  }
  // The mark's main colour, with at least `least` pixels of it, stands out
  // from each of the grounds.
  static void ExpectVisible(const std::map<QRgb, int>& mark, int least, std::initializer_list<QColor> grounds) {
    QRgb colour = 0;
    int count = 0;
    for (const auto& [rgb, n] : mark) {
      if (n > count) {
        colour = rgb;
        count = n;
      }
    }
    ASSERT_GE(count, least) << "no focus mark to see";
    for (const QColor& ground : grounds) {
      EXPECT_GE(ContrastRatio(QColor(colour), ground), 3.0)
          << QColor(colour).name().toStdString() << " on " << ground.name().toStdString();
    }
  }
  // The desktop's default palette, a dark and a high-contrast one.
  std::vector<std::pair<const char*, QPalette>> Palettes() const {
    return {{"default", desktop_}, {"dark", Dark()}, {"high contrast", HighContrast()}};
  }
  QPalette desktop_;
};

TEST_F(FocusMarkTest, TheFocusedControlHasAMarkOfThreeToOneContrast) {
  for (const auto& [name, palette] : Palettes()) {
    SCOPED_TRACE(name);
    QApplication::setPalette(palette);
    StartGame();
    auto* entry = qobject_cast<QLineEdit*>(W("hwndAnswer"));
    QWidget* box = W("hwndSound");
    ASSERT_TRUE(entry->hasFocus());
    const QImage entryFocused = Shot(entry);
    box->setFocus(Qt::MouseFocusReason);
    const QImage entryPlain = Shot(entry);
    const QColor inside = entry->palette().color(QPalette::Base);
    const QColor outside = frame()->client()->palette().color(QPalette::Window);
    ExpectVisible(Mark(entryFocused, entryPlain), entry->width() + entry->height(), {inside, outside});

    // A check box reached from the entry with the keyboard.
    entry->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(entry, Qt::Key_Tab);
    ASSERT_TRUE(box->hasFocus());
    const QImage boxFocused = Shot(box);
    entry->setFocus(Qt::OtherFocusReason);
    const QImage boxPlain = Shot(box);
    ExpectVisible(Mark(boxFocused, boxPlain), box->height() * 2, {box->palette().color(QPalette::Window)});
    game_.reset();
  }
}

// Without the focus, each control's edge still stands out from the ground
// beside it (3 to 1), in the three palettes: the check boxes' indicators,
// the answer entry and the panes. Read from the window's picture, where the
// edge crosses the control's middle row.
TEST_F(FocusMarkTest, EveryControlsEdgeHasThreeToOneContrastWithItsGround) {
  for (const auto& [name, palette] : Palettes()) {
    SCOPED_TRACE(name);
    QApplication::setPalette(palette);
    StartGame("[Mixora]\nSound=0\nVerbal=0\nMath=1\n");
    // The focus on a box by the mouse, which marks nothing.
    W("hwndVerbal")->setFocus(Qt::MouseFocusReason);
    QWidget* client = frame()->client();
    const QImage shot = Shot(client);
    const auto edgeAt = [&](const char* name, QRect edge) {
      SCOPED_TRACE(name);
      edge.translate(W(name)->mapTo(client, QPoint(0, 0)));
      const int y = edge.center().y();
      const QColor line(shot.pixel(edge.left(), y)), ground(shot.pixel(edge.left() - 1, y));
      EXPECT_GE(ContrastRatio(line, ground), 3.0) << QColor(line).name().toStdString() << " on "
                                                  << QColor(ground).name().toStdString();
    };
    for (const char* name : {"hwndSound", "hwndMath", "hwndOpAdd"}) {
      auto* box = As<QCheckBox>(name);
      QStyleOptionButton option;
      option.initFrom(box);
      edgeAt(name, box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box));
    }
    for (const char* name : {"hwndAnswer", "hwndRightLog"}) edgeAt(name, W(name)->rect());
    game_.reset();
  }
}

// A check box's indicator grows with its label's font: at every desktop
// font it is at least three quarters of the label's line, as at the
// style's own size.
TEST_F(FocusMarkTest, ACheckBoxsIndicatorIsSizedWithItsLabel) {
  const QFont desktop = QApplication::font();
  for (const qreal points : {9.0, 16.0, 24.0}) {
    SCOPED_TRACE(points);
    QFont font = desktop;
    font.setPointSizeF(points);
    QApplication::setFont(font);
    StartGame();
    for (const char* name : {"hwndSound", "hwndVerbal", "hwndMath"}) {
      SCOPED_TRACE(name);
      auto* box = As<QCheckBox>(name);
      QStyleOptionButton option;
      option.initFrom(box);
      const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
      const int line = QFontMetrics(box->font()).height();
      EXPECT_GE(indicator.height() * 4, line * 3) << indicator.height() << " px beside a " << line << " px line";
      EXPECT_TRUE(box->rect().contains(indicator));
    }
    game_.reset();
  }
  QApplication::setFont(desktop);
}

}  // namespace
}  // namespace mixora::qt::testing
