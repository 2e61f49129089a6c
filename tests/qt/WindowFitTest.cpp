// Every text the game can show fits its control, at every desktop font from
// 8 to 20 points (and, run again with QT_SCALE_FACTOR=2, at twice the
// pixels): the widest sums, the longest scramble, the score with five-digit
// negative counts, the check boxes' labels and a full pane line. Pictures of
// every level in both modes are written for a person to look at.
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionFrame>
#include <QStyleOptionSlider>
#include <QStyleFactory>
#include <QFontMetricsF>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QWindow>
#include <QTextLayout>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "platform/qt/window/Look.h"
#include "platform/qt/window/MessageDialog.h"
#include "platform/qt/window/TextFit.h"
#include "resources/Menu.h"

namespace mixora::qt::testing {
namespace {

class TextFitTest : public GameTest {
 protected:
  void SetUp() override { desktop_ = QApplication::font(); }
  void TearDown() override {
    GameTest::TearDown();
    QApplication::setFont(desktop_);
  }
  // The menu bar's height at the layout's own size, where nothing is
  // zoomed: the window as wide as the layout.
  int BarAtTheLayoutsSize() {
    const QSize design = frame()->designClientSize();
    frame()->resize(design.width(), design.height() * 2);
    QCoreApplication::processEvents();
    return frame()->menuBar()->height();
  }
  void StartWithDesktopFont(qreal points, const std::string& settings) {
    QFont font = desktop_;
    font.setPointSizeF(points);
    QApplication::setFont(font);
    StartGame(settings);
  }
  // Starts the game and waits until its window has come up: from then on it
  // keeps the sizes the test gives it.
  void StartToResize() {
    StartGame("[Mixora]\nSound=0\nVerbal=0\nMath=1\nLevel=110\n");
    ASSERT_TRUE(QTest::qWaitFor([this] { return !frame()->comingUp(); }, 10000));
  }
  // Each line of a multi-line view as its own text layout measures it,
  // against the viewport less the document's margins.
  void ExpectPaneLinesFit(const char* name) {
    auto* pane = As<QPlainTextEdit>(name);
    ASSERT_NE(pane, nullptr);
    pane->ensurePolished();
    const qreal margin = pane->document()->documentMargin();
    QRectF room = TextRoom(pane);
    // Qt's own layout of each line, not our measure of it.
    for (QTextBlock b = pane->document()->begin(); b.isValid(); b = b.next()) {
      QTextLayout* layout = b.layout();
      ASSERT_NE(layout, nullptr);
      if (layout->lineCount() == 0) pane->document()->documentLayout()->blockBoundingRect(b);
      for (int i = 0; i < layout->lineCount(); ++i) {
        EXPECT_LE(std::ceil(layout->lineAt(i).naturalTextWidth()), room.width())
            << name << ": \"" << b.text().toStdString() << "\" in " << pane->font().toString().toStdString();
      }
    }
    if (!(ws().widget(H(name))->property("mixoraReadOnlyView").toBool())) return;
    // A view without a scroll bar shows all its lines at once.
    const QFontMetricsF m(pane->font());
    const int lines = pane->document()->blockCount();
    EXPECT_LE(m.lineSpacing() * (lines - 1) + m.height(), pane->viewport()->height() - 2 * margin + 0.5)
        << name << " in " << pane->font().toString().toStdString();
  }
  void ExpectLineFits(const char* name) {
    QWidget* w = W(name);
    QString text;
    if (auto* edit = qobject_cast<QLineEdit*>(w)) text = edit->text();
    if (auto* box = qobject_cast<QCheckBox*>(w)) text = box->text();
    const QRectF room = TextRoom(w);
    const QFontMetricsF m(w->font());
    EXPECT_LE(std::ceil(m.horizontalAdvance(text)), room.width())
        << name << ": \"" << text.toStdString() << "\" in " << w->font().toString().toStdString();
    EXPECT_LE(std::ceil(m.height()), room.height() + 0.5) << name << " in " << w->font().toString().toStdString();
  }
  void Set(const char* name, const std::string& bytes) { ws().SetText(H(name), bytes.c_str()); }

  QFont desktop_;
};

const char kSigns[] = {'+', '-', '*', '\xF7'};

TEST_F(TextFitTest, EveryTextFitsItsControlAtEveryDesktopFont) {
  for (int points = 8; points <= 20; ++points) {
    SCOPED_TRACE("desktop font " + std::to_string(points) + " pt, scale " +
                 std::to_string(qApp->devicePixelRatio()));
    StartWithDesktopFont(points, "[Mixora]\nSound=0\nVerbal=0\nMath=1\nLevel=110\n");
    // Sums of four-digit numbers with every sign, each digit the widest.
    for (char sign : kSigns) {
      for (char d = '0'; d <= '9'; ++d) {
        const std::string n(4, d);
        Set("hwndMathView", "  " + n + "\r\n" + sign + " " + n + "\r\n--------");
        ExpectPaneLinesFit("hwndMathView");
      }
    }
    Set("hwndStatus", "Right -32768  Wrong -32768  Skip -32768  Score -32768");
    ExpectLineFits("hwndStatus");
    Set("hwndStatus", "Right 0  Wrong 0  Skip 0  Score 0");
    ExpectLineFits("hwndStatus");
    for (const char* box : {"hwndSound", "hwndVerbal", "hwndMath", "hwndOpAdd", "hwndOpSub", "hwndOpMul", "hwndOpDiv"}) {
      ExpectLineFits(box);
    }
    // Full pane lines: a 19-letter scramble and its answer; a division and
    // 19 typed characters.
    for (const char* pane : {"hwndRightLog", "hwndWrongLog"}) {
      Set(pane, "\r\n" + std::string(19, 'w') + " " + std::string(19, 'm'));
      ExpectPaneLinesFit(pane);
      Set(pane, "\r\n8888 \xF7 8888 = " + std::string(19, 'w'));
      ExpectPaneLinesFit(pane);
    }
    // Every item of the menu bar is on the bar, none behind its extension.
    QMenuBar* bar = frame()->menuBar();
    for (QAction* a : bar->actions()) {
      const QRect r = bar->actionGeometry(a);
      EXPECT_TRUE(r.isValid() && bar->rect().contains(r)) << a->text().toStdString();
    }
    // The longest scramble, of wide letters, in the word view the switch to
    // words shows.
    As<QCheckBox>("hwndMath")->click();
    Settle();
    ASSERT_TRUE(W("hwndWordView")->isVisible());
    for (char letter : {'m', 'w', 'a'}) {
      Set("hwndWordView", std::string(19, letter));
      ExpectLineFits("hwndWordView");
    }
    game_.reset();
  }
}

// At Difficult an addition must read as one: both arms of its "+" are drawn
// inside the math view.
TEST_F(TextFitTest, BothArmsOfThePlusAreInsideTheMathView) {
  for (int points : {8, 10, 12, 16, 20}) {
    SCOPED_TRACE("desktop font " + std::to_string(points) + " pt");
    StartWithDesktopFont(points, "[Mixora]\nSound=0\nVerbal=0\nMath=1\nLevel=110\n");
    Set("hwndMathView", "  7225\r\n+ 2486\r\n--------");
    auto* view = As<QPlainTextEdit>("hwndMathView");
    const QImage shot = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal ratio = shot.devicePixelRatio();
    // The second line's band, in the picture's pixels.
    const QTextBlock second = view->document()->findBlockByNumber(1);
    const QRectF band = QRectF(view->cursorRect(QTextCursor(second))).translated(view->viewport()->pos());
    const int top = std::max(0, static_cast<int>(band.top() * ratio)), bottom = std::min(shot.height(), static_cast<int>(band.bottom() * ratio));
    auto ink = [&](int x, int y) { return qGray(shot.pixel(x, y)) < 110; };
    // The first glyph from the left: the sign.
    int left = -1, right = -1;
    for (int x = 0; x < shot.width(); ++x) {
      bool any = false;
      for (int y = top; y < bottom && !any; ++y) any = ink(x, y);
      if (any && left < 0) left = x;
      if (!any && left >= 0) {
        right = x - 1;
        break;
      }
    }
    ASSERT_GE(left, 0) << "no ink on the second line";
    EXPECT_GT(left, 0) << "the sign touches the view's left edge: it is cut";
    int glyphTop = bottom, glyphBottom = top;
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x <= right; ++x) {
        if (ink(x, y)) {
          glyphTop = std::min(glyphTop, y);
          glyphBottom = std::max(glyphBottom, y);
        }
      }
    }
    const int width = right - left + 1, height = glyphBottom - glyphTop + 1;
    // A plus is about as tall as it is wide; its bar alone (a minus) is flat.
    EXPECT_GE(height * 10, width * 6) << "the sign is " << width << " by " << height << ": a bar, not a plus";
    // The vertical arm: a column of ink across most of its height, with the
    // horizontal arm reaching out on both sides of it.
    const int mid = (glyphTop + glyphBottom) / 2;
    int column = -1;
    for (int x = left; x <= right; ++x) {
      int run = 0;
      for (int y = glyphTop; y <= glyphBottom; ++y) run += ink(x, y) ? 1 : 0;
      if (run * 10 >= height * 7) column = x;
    }
    ASSERT_GE(column, 0) << "no upright arm";
    bool leftArm = false, rightArm = false;
    for (int y = mid - 2 * ratio; y <= mid + 2 * ratio; ++y) {
      leftArm = leftArm || (column - left >= 2 && ink(left, y));
      rightArm = rightArm || (right - column >= 2 && ink(right, y));
    }
    EXPECT_TRUE(leftArm && rightArm) << "arms: left " << leftArm << ", right " << rightArm;
    game_.reset();
  }
}

// Pictures of every level, words and sums, at this run's scale, under the
// build folder.
TEST_F(TextFitTest, ScreenshotsOfEveryLevelInBothModes) {
  const struct {
    const char* level;
    int command;
  } levels[] = {{"beginner", IDM_BEGINNER}, {"easy", IDM_EASY}, {"medium", IDM_MEDIUM}, {"difficult", IDM_DIFFICULT}};
  const int scale = qRound(qApp->devicePixelRatio());
  for (const char* mode : {"word", "math"}) {
    for (const auto& l : levels) {
      const std::string settings = std::string("[Mixora]\nSound=0\nVerbal=0\nMath=") + (mode[0] == 'm' ? "1" : "0") +
                                   "\nLevel=" + std::to_string(l.command) + "\n";
      StartGame(settings);
      const QString path = QStringLiteral(MIXORA_SCREENSHOT_DIR "/level-%1-%2-%3x.png")
                               .arg(QLatin1String(l.level), QLatin1String(mode))
                               .arg(scale);
      const QPixmap shot = frame()->grab();
      ASSERT_TRUE(shot.save(path)) << path.toStdString();
      game_.reset();
    }
  }
}

// From the size the layout was made for, resizing the window to twice it
// doubles every control and keeps every text fitting; to a client area
// smaller than the layout (as a frame with a wide shadow leaves), everything
// is made smaller and stays inside; back, everything is where it was.
TEST_F(TextFitTest, TheContentZoomsWithTheWindow) {
  StartToResize();
  const QSize design = frame()->designClientSize();
  const int bar = BarAtTheLayoutsSize();
  frame()->resize(design.width(), design.height() + bar);
  QCoreApplication::processEvents();
  ASSERT_DOUBLE_EQ(ws().zoom(), 1.0);
  std::vector<std::pair<QWidget*, QRect>> before;
  for (QWidget* w : frame()->client()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (!w->objectName().startsWith("hwnd")) continue;
    before.emplace_back(w, w->geometry());
  }
  ASSERT_EQ(before.size(), 20u);
  // The menu bar grows with the content: twice the layout and its bar.
  frame()->resize(design.width() * 2, (design.height() + bar) * 2);
  QCoreApplication::processEvents();
  EXPECT_DOUBLE_EQ(ws().zoom(), 2.0);
  for (const auto& [w, r] : before) {
    const QRect twice(r.topLeft() * 2 + frame()->ContentOffset(2), r.size() * 2);
    EXPECT_EQ(w->geometry(), twice) << w->objectName().toStdString();
  }
  Set("hwndMathView", "  8888\r\n\xF7 8888\r\n--------");
  ExpectPaneLinesFit("hwndMathView");
  Set("hwndStatus", "Right -32768  Wrong -32768  Skip -32768  Score -32768");
  ExpectLineFits("hwndStatus");
  // The fonts grew with it.
  EXPECT_GT(W("hwndAnswer")->font().pointSizeF(), frame()->font().pointSizeF() * 1.8);

  // 664 by 319 of a layout made for 738 by 389 (a frame's shadow taking the
  // rest), and narrower and lower than the layout each on its own.
  for (const QSizeF share : {QSizeF(664.0 / 738, 319.0 / 389), QSizeF(0.8, 1.0), QSizeF(1.0, 0.8)}) {
    const QSize client(qRound(design.width() * share.width()), qRound(design.height() * share.height()));
    SCOPED_TRACE(std::to_string(client.width()) + "x" + std::to_string(client.height()));
    frame()->resize(client.width(), client.height() + bar);
    QCoreApplication::processEvents();
    EXPECT_NEAR(ws().zoom(), std::min(share.width(), share.height()), 0.01);
    const QRect room = frame()->client()->rect();
    EXPECT_EQ(room.size(), client);
    for (const auto& [w, r] : before) {
      EXPECT_TRUE(room.contains(w->geometry())) << w->objectName().toStdString();
    }
    ExpectPaneLinesFit("hwndMathView");
    ExpectLineFits("hwndStatus");
    for (const char* box : {"hwndSound", "hwndVerbal", "hwndMath", "hwndOpAdd", "hwndOpSub", "hwndOpMul", "hwndOpDiv"}) {
      ExpectLineFits(box);
    }
  }

  frame()->resize(design.width(), design.height() + bar);
  QCoreApplication::processEvents();
  EXPECT_DOUBLE_EQ(ws().zoom(), 1.0);
  for (const auto& [w, r] : before) EXPECT_EQ(w->geometry(), r) << w->objectName().toStdString();
}

// The menu bar and its menus grow with the content, as the window is
// larger than the layout: at two and three times its size, their font is
// two and three times the desktop's, every item is on the bar, and the
// content under it is whole. At the layout's size and below, and in every
// other window, the desktop's font stays.
TEST_F(TextFitTest, TheMenuBarGrowsWithTheContent) {
  StartToResize();
  const QFont desktop = QApplication::font();
  const QSize design = frame()->designClientSize();
  const int bar = BarAtTheLayoutsSize();
  QMenuBar* menuBar = frame()->menuBar();
  for (const qreal zoom : {1.0, 2.0, 3.0, 0.8}) {
    SCOPED_TRACE(zoom);
    const int height = zoom >= 1 ? qRound((design.height() + bar) * zoom) : qRound(design.height() * zoom) + bar;
    frame()->resize(qRound(design.width() * zoom), height);
    QCoreApplication::processEvents();
    EXPECT_NEAR(ws().zoom(), zoom, 0.01);
    const qreal points = desktop.pointSizeF() * std::max(zoom, 1.0);
    EXPECT_NEAR(menuBar->font().pointSizeF(), points, 0.01);
    // A menu as it opens.
    for (QMenu* menu : menuBar->findChildren<QMenu*>()) {
      menu->popup(menuBar->mapToGlobal(QPoint(0, menuBar->height())));
      EXPECT_NEAR(menu->font().pointSizeF(), points, 0.01);
      menu->hide();
    }
    EXPECT_GE(menuBar->height() * 10, bar * 8 * std::max(zoom, 1.0));
    for (QAction* a : menuBar->actions()) {
      EXPECT_TRUE(menuBar->rect().contains(menuBar->actionGeometry(a))) << a->text().toStdString();
    }
    const QRect room = frame()->client()->rect();
    for (QWidget* w : frame()->client()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      if (w->objectName().startsWith("hwnd") && w->isVisible()) {
        EXPECT_TRUE(room.contains(w->geometry())) << w->objectName().toStdString();
      }
    }
    EXPECT_EQ(QApplication::font(), desktop);
  }
}

// A step of a resize lays the menu bar's items out once, in the font of the
// new zoom: on the way the bar never shows its overflow button (its items in
// one font laid out in a bar sized for the other, taken for items that do
// not fit), it ends as tall as its items need, and they stand where a new
// layout of the bar puts them. The bar and the client area under it are
// moved at once, never through an animation of no length made at each step.
// Where the window is too narrow for the items, the button shows, as tall
// as the bar.
TEST_F(TextFitTest, AResizeLaysTheMenuBarOutOnceInItsNewZoom) {
  StartToResize();
  const QSize design = frame()->designClientSize();
  const int bar = BarAtTheLayoutsSize();
  QMenuBar* menuBar = frame()->menuBar();
  auto* more = menuBar->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
  ASSERT_NE(more, nullptr);
  struct Shows : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Show) ++count;
      return false;
    }
  } shows;
  more->installEventFilter(&shows);
  const auto places = [menuBar] {
    std::vector<QRect> rects;
    for (QAction* a : menuBar->actions()) rects.push_back(menuBar->actionGeometry(a));
    return rects;
  };
  // Smaller and larger by steps whose fonts differ, by one whose font and
  // margins are the same, and by leaps.
  for (const qreal zoom : {2.0, 2.01, 1.9, 1.7, 2.3, 2.5, 1.2, 1.0, 3.0, 2.7}) {
    SCOPED_TRACE(zoom);
    frame()->resize(qRound(design.width() * zoom), qRound((design.height() + bar) * zoom));
    EXPECT_TRUE(frame()->findChildren<QPropertyAnimation*>().isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(shows.count, 0);
    EXPECT_TRUE(more->isHidden());
    EXPECT_EQ(menuBar->height(), menuBar->heightForWidth(menuBar->width()));
    EXPECT_EQ(frame()->client()->geometry().top(), menuBar->geometry().bottom() + 1);
    const std::vector<QRect> shown = places();
    QEvent again(QEvent::FontChange);
    QCoreApplication::sendEvent(menuBar, &again);
    EXPECT_EQ(places(), shown);
    for (const QRect& r : shown) EXPECT_TRUE(menuBar->rect().contains(r));
  }
  // The narrowest window: the items overflow the bar at the desktop's font.
  frame()->resize(frame()->minimumSize());
  QCoreApplication::processEvents();
  EXPECT_TRUE(more->isVisible());
  EXPECT_LE(more->geometry().bottom(), menuBar->rect().bottom());
  EXPECT_GE(more->height() * 2, menuBar->height());
  frame()->resize(qRound(design.width() * 2.0), qRound((design.height() + bar) * 2.0));
  QCoreApplication::processEvents();
  EXPECT_TRUE(more->isHidden());
  for (QAction* a : menuBar->actions()) EXPECT_TRUE(menuBar->rect().contains(menuBar->actionGeometry(a)));
}

// The controls' own parts zoom with their texts: at twice the layout's
// size the check boxes' indicators, the panes' scroll bars and the frames
// are twice theirs. The operations' signs read at the layout's own size:
// the minus as wide as the plus, not a hyphen.
TEST_F(TextFitTest, IndicatorsScrollBarsAndFramesZoomAndTheSignsRead) {
  StartToResize();
  const QSize design = frame()->designClientSize();
  const int bar = BarAtTheLayoutsSize();
  struct Parts {
    QSize indicator;
    int scrollBar, paneFrame, entryFrame, optionsLine;
  };
  const auto measure = [&] {
    auto* box = As<QCheckBox>("hwndSound");
    QStyleOptionButton option;
    option.initFrom(box);
    auto* pane = As<QPlainTextEdit>("hwndRightLog");
    auto* entry = As<QLineEdit>("hwndAnswer");
    return Parts{box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).size(),
                 pane->verticalScrollBar()->width(), pane->frameWidth(),
                 entry->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, entry),
                 static_cast<QFrame*>(W("hwndOptionsFrame"))->lineWidth()};
  };
  frame()->resize(design.width(), design.height() + bar);
  QCoreApplication::processEvents();
  ASSERT_DOUBLE_EQ(ws().zoom(), 1.0);
  const Parts one = measure();
  // The ink of a sign's label, across, at this zoom.
  const auto signWidth = [&](const char* name) {
    auto* box = As<QCheckBox>(name);
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    const QRect label = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
    const QImage shot = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int left = shot.width(), right = -1;
    for (int y = 0; y < shot.height(); ++y) {
      for (int x = label.left(); x < shot.width(); ++x) {
        if (qGray(shot.pixel(x, y)) < 110) {
          left = std::min(left, x);
          right = std::max(right, x);
        }
      }
    }
    return right - left + 1;
  };
  const int plus = signWidth("hwndOpAdd"), minus = signWidth("hwndOpSub");
  EXPECT_GE(minus * 10, plus * 8) << "minus " << minus << " px, plus " << plus << " px";
  EXPECT_GE(minus, 5);
  EXPECT_EQ(Text("hwndOpSub"), "-");  // the program's own text

  frame()->resize(design.width() * 2, (design.height() + bar) * 2);
  QCoreApplication::processEvents();
  ASSERT_DOUBLE_EQ(ws().zoom(), 2.0);
  const Parts two = measure();
  EXPECT_EQ(two.indicator, one.indicator * 2);
  EXPECT_EQ(two.scrollBar, one.scrollBar * 2);
  EXPECT_EQ(two.paneFrame, one.paneFrame * 2);
  EXPECT_EQ(two.entryFrame, one.entryFrame * 2);
  EXPECT_EQ(two.optionsLine, 2);
  EXPECT_EQ(one.optionsLine, 1);
  // The labels still have their room beside the larger indicators.
  for (const char* box : {"hwndSound", "hwndVerbal", "hwndMath", "hwndOpAdd", "hwndOpSub", "hwndOpMul", "hwndOpDiv"}) {
    ExpectLineFits(box);
  }
  EXPECT_GE(signWidth("hwndOpSub") * 10, signWidth("hwndOpAdd") * 8);

  // Step by step, as in a drag, down from twice the size and up again:
  // where a step changes a part by a pixel, the part has its new size; where
  // no step changes it, it keeps the one it had.
  for (int step = 0; step <= 24; ++step) {
    const qreal wanted = step <= 12 ? 2.0 - step * 0.083 : 1.0 + (step - 12) * 0.083;
    frame()->resize(qRound(design.width() * wanted), qRound((design.height() + bar) * wanted));
    QCoreApplication::processEvents();
    const qreal zoom = ws().zoom();
    SCOPED_TRACE(zoom);
    const Parts now = measure();
    EXPECT_EQ(now.indicator, QSize(qRound(one.indicator.width() * zoom), qRound(one.indicator.height() * zoom)));
    EXPECT_EQ(now.scrollBar, qRound(one.scrollBar * zoom));
    EXPECT_EQ(now.paneFrame, qRound(one.paneFrame * zoom));
    EXPECT_EQ(now.entryFrame, qRound(one.entryFrame * zoom));
    EXPECT_EQ(now.optionsLine, std::max(1, qRound(zoom)));
  }
}

// An 800 by 600 screen with a 16-point desktop font: the window font is made
// smaller at start so that the whole window, and every control in it, is on
// the screen. (Run with the 800x600 offscreen screen; skipped on others.)
TEST_F(TextFitTest, OnASmallScreenTheWholeWindowFits) {
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  if (available.size() != QSize(800, 600)) GTEST_SKIP() << "needs the 800x600 screen";
  StartWithDesktopFont(16, "[Mixora]\nSound=0\nVerbal=0\nMath=1\nLevel=110\n");
  const QRect outer = frame()->frameGeometry();
  EXPECT_TRUE(available.contains(outer)) << outer.x() << "," << outer.y() << " " << outer.width() << "x" << outer.height();
  const QRect client = frame()->client()->rect();
  for (QWidget* w : frame()->client()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (!w->objectName().startsWith("hwnd")) continue;
    EXPECT_TRUE(client.contains(w->geometry())) << w->objectName().toStdString();
  }
  // The menu bar's items are all on it, Help included.
  QMenuBar* bar = frame()->menuBar();
  for (QAction* a : bar->actions()) EXPECT_TRUE(bar->rect().contains(bar->actionGeometry(a))) << a->text().toStdString();
  Set("hwndStatus", "Right -32768  Wrong -32768  Skip -32768  Score -32768");
  ExpectLineFits("hwndStatus");
}

// Every box the game opens is a child of its window, so that a compositor
// puts it over the game.
TEST_F(TextFitTest, MessageBoxesAreChildrenOfTheMainWindow) {
  StartGame();
  QWidget* parent = nullptr;
  QWindow* transientParent = nullptr;
  QTimer::singleShot(0, [&] {
    QWidget* box = QApplication::activeModalWidget();
    ASSERT_NE(box, nullptr);
    parent = box->parentWidget();
    transientParent = box->windowHandle() != nullptr ? box->windowHandle()->transientParent() : nullptr;
    box->close();
  });
  QTest::keyClick(W("hwndAnswer"), Qt::Key_F1);
  EXPECT_EQ(parent, frame());
  EXPECT_EQ(transientParent, frame()->windowHandle());
}

// A help box at a large desktop font: a topic longer than the screen is
// whole within the screen's free area, with OK in view and its text
// scrolling (the End key shows its last line); a short one shows all its
// text, with no scroll bar. The text is the topic's, line for line. (Run
// also on the 800x600 screen.)
TEST_F(TextFitTest, AHelpBoxFitsTheScreenWithOkInViewAtEveryFont) {
  // A hundred lines, within the topic's 1800 characters.
  std::string topic;
  for (int i = 10; i < 110; ++i) topic += "Key " + std::to_string(i) + " is " + std::to_string(i) + ".\r\n";
  env_.WriteFile("readme.txt", "Hot Keys:\r\n" + topic + "Options:\r\nTwo short lines.\r\nThe end.\r\nRequirements:\r\n");
  const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
  for (const qreal points : {16.0, 24.0}) {
    SCOPED_TRACE(points);
    StartWithDesktopFont(points, "");
    struct Seen {
      bool opened = false;
      QString title, text;
      QRect outer, ok, box;
      bool okFocused = false, scrolls = false, allShown = false, endShowsLast = false;
    };
    const auto open = [&](Qt::Key key) {
      Seen seen;
      QTimer poll;
      QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = dynamic_cast<MessageDialog*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->windowHandle() || !box->windowHandle()->isExposed()) return;
        poll.stop();
        seen.opened = true;
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.outer = box->frameGeometry();
        seen.box = box->rect();
        seen.ok = QRect(box->okButton()->mapTo(box, QPoint(0, 0)), box->okButton()->size());
        seen.okFocused = box->okButton()->isVisible() && QApplication::focusWidget() == box->okButton();
        QScrollArea* area = box->textArea();
        QScrollBar* bar = area->verticalScrollBar();
        seen.scrolls = bar->isVisible() && bar->maximum() > 0;
        seen.allShown = area->viewport()->height() >= area->widget()->heightForWidth(area->viewport()->width());
        QTest::keyClick(box->okButton(), Qt::Key_End);
        seen.endShowsLast = bar->value() == bar->maximum();
        QTest::keyClick(box->okButton(), Qt::Key_Return);
      });
      poll.start(10);
      frame()->activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(frame()));
      QTest::keyClick(W("hwndAnswer"), key, Qt::ControlModifier);
      EXPECT_TRUE(QTest::qWaitFor([&] { return seen.opened && QApplication::activeModalWidget() == nullptr; }, 10000))
          << (seen.opened ? "the box stayed open" : "no box opened");
      return seen;
    };
    const Seen hotKeys = open(Qt::Key_H);
    EXPECT_EQ(hotKeys.title, "Hot Keys");
    EXPECT_EQ(hotKeys.text.toStdString(), "\n" + QString::fromStdString(topic).replace("\r\n", "\n").toStdString());
    EXPECT_TRUE(free.contains(hotKeys.outer)) << hotKeys.outer.width() << "x" << hotKeys.outer.height();
    EXPECT_TRUE(hotKeys.box.contains(hotKeys.ok)) << hotKeys.ok.y() << "+" << hotKeys.ok.height() << " in " << hotKeys.box.height();
    EXPECT_TRUE(hotKeys.okFocused);
    EXPECT_TRUE(hotKeys.scrolls);
    EXPECT_TRUE(hotKeys.endShowsLast);
    const Seen options = open(Qt::Key_O);
    EXPECT_EQ(options.text, "\nTwo short lines.\nThe end.\n");
    EXPECT_TRUE(free.contains(options.outer));
    EXPECT_TRUE(options.box.contains(options.ok));
    EXPECT_FALSE(options.scrolls);
    EXPECT_TRUE(options.allShown);
    game_.reset();
  }
}

// The font found for a text is the one a person would choose: the control's
// own when the text fits it, else the largest half-point size that fits, and
// never one that does not (the widest sums, scrambles and a sign alone, in
// rooms from a check box's to a view's, plain and bold, 8 to 20 points),
// whether or not the search may start from the regular weight.
TEST(FittingFontTest, TheLargestHalfPointSizeThatFits) {
  struct Case {
    const char* what;
    QStringList lines;
    bool stacked;
  };
  const std::vector<Case> cases = {
      {"sums", WidestTexts("hwndMathView"), false},
      {"scrambles", WidestTexts("hwndWordView"), false},
      {"a sum's three lines", {QStringLiteral("  8888"), QString(QChar(0x00F7)) + QStringLiteral(" 8888"), QString(8, '-')}, true},
      {"a sign", {QStringLiteral("+")}, false},
  };
  QFont base = QApplication::font();
  for (const Case& c : cases) {
    for (bool bold : {false, true}) {
      for (int points = 8; points <= 20; points += 3) {
        for (const QSizeF room : {QSizeF(11, 18), QSizeF(56, 54), QSizeF(120, 40), QSizeF(320, 18)}) {
          SCOPED_TRACE(std::string(c.what) + (bold ? " bold " : " ") + std::to_string(points) + " pt in " +
                       std::to_string(room.width()) + "x" + std::to_string(room.height()));
          base.setBold(bold);
          base.setPointSizeF(points);
          const QRectF r(QPointF(0, 0), room);
          const QFont found = FittingFont(base, c.lines, r, c.stacked);
          EXPECT_EQ(found.bold(), bold);
          EXPECT_LE(found.pointSizeF(), points);
          if (found.pointSizeF() > 4) {
            EXPECT_TRUE(LinesFit(found, c.lines, r, c.stacked)) << found.pointSizeF();
          }
          if (found.pointSizeF() < points) {
            QFont larger = found;
            larger.setPointSizeF(found.pointSizeF() + 0.5);
            EXPECT_FALSE(LinesFit(larger, c.lines, r, c.stacked)) << found.pointSizeF();
          }
          // Starting from the regular weight finds the same bold font.
          if (bold) {
            QFont regular = base;
            regular.setBold(false);
            EXPECT_EQ(FittingFont(base, c.lines, r, c.stacked, &regular), found);
          }
        }
      }
    }
  }
}


// The parts the game's style draws once and then copies (a check box's
// indicator, a pane's scroll bar) and the options' plain box, which it
// draws as bands, look as the desktop's style draws them, with the game's
// edge on the indicator: in each state and position in turn, the first time
// and when copied, so that a copy never shows a state it was not made for.
class GameStylePartsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseGameStyle();
    // The desktop's style on its own (the game's style's own base calls
    // back into the game's style for the parts it draws).
    base_.reset(QStyleFactory::create(static_cast<QProxyStyle*>(QApplication::style())->baseStyle()->name()));
    ASSERT_NE(base_, nullptr);
    client_ = new QWidget(&frame_);
    StyleMainWindow(&frame_, client_);
    client_->resize(400, 300);
  }
  // A widget's picture beside the same widget drawn by `draw` with the
  // desktop's style on the window's ground; the largest difference in any
  // channel of any pixel.
  template <typename Draw>
  int Difference(QWidget* w, Draw draw) {
    const QImage shot = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QImage expected(w->size(), QImage::Format_RGB32);
    expected.fill(client_->palette().color(QPalette::Window));
    QPainter painter(&expected);
    painter.setFont(w->font());
    draw(painter);
    painter.end();
    int most = 0;
    for (int y = 0; y < shot.height(); ++y) {
      for (int x = 0; x < shot.width(); ++x) {
        const QRgb a = shot.pixel(x, y), b = expected.pixel(x, y);
        most = std::max({most, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
      }
    }
    return most;
  }
  QWidget frame_;
  QWidget* client_ = nullptr;
  std::unique_ptr<QStyle> base_;
};

TEST_F(GameStylePartsTest, CopiedPartsLookAsTheDesktopStyleDrawsThem) {
  auto* box = new QCheckBox(QStringLiteral("Sound"), client_);
  box->resize(box->sizeHint());
  for (const bool checked : {false, true, false, true}) {
    SCOPED_TRACE(checked);
    box->setChecked(checked);
    const int difference = Difference(box, [&](QPainter& painter) {
      QStyleOptionButton option;
      option.initFrom(box);
      option.text = box->text();
      option.state |= checked ? QStyle::State_On : QStyle::State_Off;
      base_->drawControl(QStyle::CE_CheckBox, &option, &painter, box);
      const QRect indicator = base_->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
      const QColor edge = EdgeColour(option.palette, option.palette.color(QPalette::Base), option.palette.color(QPalette::Window));
      painter.fillRect(indicator.adjusted(0, 0, 0, -indicator.height() + 1), edge);
      painter.fillRect(indicator.adjusted(0, indicator.height() - 1, 0, 0), edge);
      painter.fillRect(indicator.adjusted(0, 0, -indicator.width() + 1, 0), edge);
      painter.fillRect(indicator.adjusted(indicator.width() - 1, 0, 0, 0), edge);
    });
    EXPECT_LE(difference, 2);
  }

  auto* bar = new QScrollBar(Qt::Vertical, client_);
  bar->setRange(0, 100);
  bar->setPageStep(10);
  bar->resize(bar->sizeHint().width(), 240);
  for (const int value : {0, 60, 100, 0}) {
    SCOPED_TRACE(value);
    bar->setValue(value);
    const int difference = Difference(bar, [&](QPainter& painter) {
      QStyleOptionSlider option;
      option.initFrom(bar);
      option.subControls = QStyle::SC_All;
      option.orientation = bar->orientation();
      option.minimum = bar->minimum();
      option.maximum = bar->maximum();
      option.sliderPosition = bar->sliderPosition();
      option.sliderValue = bar->value();
      option.singleStep = bar->singleStep();
      option.pageStep = bar->pageStep();
      option.upsideDown = bar->invertedAppearance();
      if (bar->orientation() == Qt::Horizontal) option.state |= QStyle::State_Horizontal;
      base_->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, bar);
    });
    EXPECT_LE(difference, 2);
  }

  // A menu bar's items, beside the same bar drawn by the desktop's style
  // alone: as they are, with one item turned off, and on again.
  QWidget plain;
  auto* ours = new QMenuBar(client_);
  auto* theirs = new QMenuBar(&plain);
  theirs->setStyle(base_.get());
  for (QMenuBar* bar : {ours, theirs}) {
    for (const char* title : {"&File", "&Options", "S&kip", "&Help"}) bar->addMenu(QString::fromLatin1(title));
    bar->setPalette(client_->palette());
    bar->setFont(client_->font());
    bar->resize(360, bar->sizeHint().height());
  }
  for (const bool enabled : {true, false, true, false}) {
    SCOPED_TRACE(enabled);
    for (QMenuBar* bar : {ours, theirs}) bar->actions().at(1)->setEnabled(enabled);
    const QImage mine = ours->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage desktop = theirs->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(mine.size(), desktop.size());
    int most = 0;
    for (int y = 0; y < mine.height(); ++y) {
      for (int x = 0; x < mine.width(); ++x) {
        const QRgb a = mine.pixel(x, y), b = desktop.pixel(x, y);
        most = std::max({most, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
      }
    }
    EXPECT_LE(most, 2);
  }

  for (const int width : {1, 2, 3, 1}) {
    SCOPED_TRACE(width);
    auto* box = new QFrame(client_);
    box->setFrameStyle(QFrame::Box | QFrame::Plain);
    box->setLineWidth(width);
    box->resize(120, 50);
    const int difference = Difference(box, [&](QPainter& painter) {
      QStyleOptionFrame option;
      option.initFrom(box);
      option.frameShape = QFrame::Box;
      option.lineWidth = width;
      option.midLineWidth = 0;
      base_->drawControl(QStyle::CE_ShapedFrame, &option, &painter, box);
    });
    EXPECT_EQ(difference, 0);
  }
}

// A menu bar too narrow for its items still shows its ">>" button, with a
// visible icon, under the game's style.
TEST(GameStyleTest, TheMenuBarsExtensionButtonHasItsIcon) {
  UseGameStyle();
  QMainWindow window;
  for (const char* title : {"&Game", "&Options", "&Help", "&More", "&Others"}) window.menuBar()->addMenu(title);
  window.resize(120, 60);
  window.show();
  QCoreApplication::processEvents();
  auto* button = window.menuBar()->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->isVisible());
  const QImage icon = button->icon().pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
  int inked = 0;
  for (int y = 0; y < icon.height(); ++y) {
    for (int x = 0; x < icon.width(); ++x) inked += qAlpha(icon.pixel(x, y)) > 64 ? 1 : 0;
  }
  EXPECT_GT(inked, 8);
  EXPECT_LT(inked, 16 * 16 / 2);
}

}  // namespace
}  // namespace mixora::qt::testing
