// The control with the keyboard's focus has a mark a person can see: the
// answer entry at start and a check box reached with Tab, in the desktop's
// default palette and in a dark and a high-contrast one. The mark is what
// the focus changes in the control's picture; its colour has a contrast of
// at least 3 to 1 with the ground it stands on.
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <map>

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
  QPalette desktop_;
};

TEST_F(FocusMarkTest, TheFocusedControlHasAMarkOfThreeToOneContrast) {
  const struct {
    const char* name;
    QPalette palette;
  } palettes[] = {{"default", QPalette()}, {"dark", Dark()}, {"high contrast", HighContrast()}};
  for (const auto& p : palettes) {
    SCOPED_TRACE(p.name);
    QApplication::setPalette(p.name == std::string("default") ? desktop_ : p.palette);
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

}  // namespace
}  // namespace mixora::qt::testing
