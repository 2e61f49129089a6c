// The whole game in its real window, driven as a child would: keys, clicks
// and the menu bar.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <cstring>
#include <filesystem>
#include <functional>

#include "GameFixture.h"
#include "platform/qt/desktop/SettingsLocation.h"
#include "platform/qt/window/MessageDialog.h"
#include "resources/Menu.h"

namespace mixora::qt::testing {
namespace {

QString Upper(const char* text) { return QString::fromLatin1(text).toUpper(); }

TEST_F(GameTest, TypingAndEnterJudgeTheAnswer) {
  StartGame();
  auto* entry = As<QLineEdit>("hwndAnswer");
  ASSERT_NE(entry, nullptr);
  EXPECT_TRUE(entry->hasFocus());
  const std::string answer = state().answerText;
  ASSERT_FALSE(answer.empty());

  // Typed in capitals, the entry holds small letters, and the answer is right.
  QTest::keyClicks(entry, Upper(answer.c_str()));
  EXPECT_EQ(entry->text().toStdString(), answer);
  QTest::keyClick(entry, Qt::Key_Return);
  EXPECT_EQ(state().rightCount, 1);
  EXPECT_NE(As<QPlainTextEdit>("hwndRightLog")->toPlainText().indexOf(QString::fromLatin1(answer.c_str())), -1);
  EXPECT_EQ(Text("hwndStatus"), "Right 1  Wrong 0  Skip 0  Score 1");
  Settle();

  // A wrong answer, sent with the keypad's Enter.
  QTest::keyClicks(entry, "zzzz");
  QTest::keyClick(entry, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(state().wrongCount, 1);
  EXPECT_NE(As<QPlainTextEdit>("hwndWrongLog")->toPlainText().indexOf("zzzz"), -1);
  EXPECT_EQ(As<QLineEdit>("hwndStatus")->text(), "Right 1  Wrong 1  Skip 0  Score 0");
}

// Each way of toggling Sound flips the box and the menu mark exactly once.
// The window gets the game's icon once it is on the screen: the drawn one,
// at the sizes a desktop asks for.
TEST_F(GameTest, TheWindowGetsTheGamesIconOnceShown) {
  StartGame();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !frame()->windowIcon().isNull(); }, 2000));
  const QImage icon = frame()->windowIcon().pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(icon.size(), QSize(32, 32));
  int opaque = 0;
  for (int y = 0; y < icon.height(); ++y) {
    for (int x = 0; x < icon.width(); ++x) opaque += qAlpha(icon.pixel(x, y)) > 128 ? 1 : 0;
  }
  EXPECT_GT(opaque, 32 * 32 / 4);
}

TEST_F(GameTest, CtrlSAClickOnTheBoxAndTheMenuItemEachFlipSoundOnce) {
  StartGame();
  auto* box = As<QCheckBox>("hwndSound");
  ASSERT_NE(box, nullptr);
  QAction* item = ws().menuAction(IDM_SOUND);
  const struct {
    const char* how;
    std::function<void()> act;
  } ways[] = {
      {"Ctrl+S", [&] { QTest::keyClick(W("hwndAnswer"), Qt::Key_S, Qt::ControlModifier); }},
      {"click on the indicator",
       [&] {
         QStyleOptionButton option;
         option.initFrom(box);
         const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
         QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, indicator.center());
       }},
      {"menu item", [&] {
         item->trigger();
         for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    const bool before = Ticked("hwndSound");
    ASSERT_EQ(Marked(IDM_SOUND), before);
    way.act();
    EXPECT_EQ(Ticked("hwndSound"), !before);
    EXPECT_EQ(box->isChecked(), !before);
    EXPECT_EQ(Marked(IDM_SOUND), !before);
    EXPECT_EQ(item->isChecked(), !before);
    EXPECT_TRUE(W("hwndAnswer")->hasFocus());
    Settle();
  }
}

TEST_F(GameTest, CtrlVInTheEntryTogglesVerbalPromptAndPastesNothing) {
  StartGame();
  QApplication::clipboard()->setText("pasted");
  auto* entry = As<QLineEdit>("hwndAnswer");
  QTest::keyClicks(entry, "ab");
  const bool before = Ticked("hwndVerbal");
  QTest::keyClick(entry, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(entry->text(), "ab");
  EXPECT_EQ(Ticked("hwndVerbal"), !before);
  EXPECT_EQ(Marked(IDM_VERBAL), !before);
  EXPECT_EQ(ws().menuAction(IDM_VERBAL)->isChecked(), !before);
}

TEST_F(GameTest, TheLevelItemsOnTheBarSelectLevels) {
  StartGame();
  const struct {
    uint16_t command;
    const char* title;
  } levels[] = {
      {IDM_BEGINNER, "Kid's Mixoras - Beginner Word Mixoras"},
      {IDM_MEDIUM, "Kid's Mixoras - Medium Word Mixoras"},
      {IDM_DIFFICULT, "Kid's Mixoras - Difficult Word Mixoras"},
      {IDM_EASY, "Kid's Mixoras - Easy Word Mixoras"},
  };
  for (const auto& level : levels) {
    SCOPED_TRACE(level.title);
    ClickBarItem(level.command);
    EXPECT_EQ(frame()->windowTitle().toStdString(), level.title);
    EXPECT_EQ(state().currentCount, PoolCount(state(), LevelForCommand(level.command)->pool));
    EXPECT_FALSE(ws().menuAction(level.command)->isChecked());
  }
  // The level already chosen draws nothing new.
  const std::string shown = Text("hwndWordView");
  ClickBarItem(IDM_EASY);
  EXPECT_EQ(Text("hwndWordView"), shown);
}

TEST_F(GameTest, ToggleMathSwapsTheViews) {
  StartGame();
  const char* ops[] = {"hwndOpAdd", "hwndOpSub", "hwndOpMul", "hwndOpDiv"};
  EXPECT_TRUE(W("hwndWordView")->isVisible());
  EXPECT_FALSE(W("hwndMathView")->isVisible());
  for (const char* op : ops) EXPECT_FALSE(W(op)->isVisible()) << op;
  EXPECT_FALSE(ws().menuAction(IDM_ADD)->isEnabled());

  ClickBarItem(IDM_TOGGLEMATH);
  EXPECT_TRUE(Ticked("hwndMath"));
  EXPECT_FALSE(W("hwndWordView")->isVisible());
  EXPECT_TRUE(W("hwndMathView")->isVisible());
  for (const char* op : ops) EXPECT_TRUE(W(op)->isVisible()) << op;
  EXPECT_TRUE(ws().menuAction(IDM_ADD)->isEnabled());
  EXPECT_EQ(frame()->windowTitle(), "Kid's Mixoras - Easy Math Exercises");
  // The division box shows the division sign.
  EXPECT_EQ(As<QCheckBox>("hwndOpDiv")->text(), QString(QChar(0x00F7)));

  ClickBarItem(IDM_TOGGLEMATH);
  EXPECT_FALSE(Ticked("hwndMath"));
  EXPECT_TRUE(W("hwndWordView")->isVisible());
  EXPECT_FALSE(W("hwndMathView")->isVisible());
  EXPECT_EQ(frame()->windowTitle(), "Kid's Mixoras - Easy Word Mixoras");
}

// Ctrl with the keypad's minus is Subtract; with the main keyboard's minus it
// is nothing. While Math is off the item is greyed and the key does nothing,
// nor does it type a sign.
TEST_F(GameTest, CtrlKeypadMinusTogglesSubtractOnlyWhileItsItemIsEnabled) {
  StartGame("[Mixora]\nSound=0\nVerbal=0\nMath=0\n");
  auto* entry = As<QLineEdit>("hwndAnswer");
  ASSERT_FALSE(ws().menuAction(IDM_SUBTRACT)->isEnabled());
  const bool greyed = Ticked("hwndOpSub");
  QTest::keyClick(entry, Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
  EXPECT_EQ(Ticked("hwndOpSub"), greyed);
  EXPECT_EQ(entry->text(), "");

  ClickBarItem(IDM_TOGGLEMATH);
  Settle();
  const bool before = Ticked("hwndOpSub");
  QTest::keyClick(entry, Qt::Key_Minus, Qt::ControlModifier);
  EXPECT_EQ(Ticked("hwndOpSub"), before);
  QTest::keyClick(entry, Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
  EXPECT_EQ(Ticked("hwndOpSub"), !before);
  EXPECT_EQ(Marked(IDM_SUBTRACT), !before);
  EXPECT_EQ(entry->text().indexOf('-'), -1);
}

// The layout's positions for the font in use, in a window of the size the
// layout was made for (zoom 1): the client area's origin is under the menu
// bar, icon statics take their icon's 32 by 32.
TEST_F(GameTest, ControlsStandWhereTheLayoutPutsThemForTheFontInUse) {
  StartGame();
  // Come up, the window keeps the size the test gives it.
  ASSERT_TRUE(QTest::qWaitFor([this] { return !frame()->comingUp(); }, 10000));
  const QFontMetrics metrics(frame()->font());
  const int W = metrics.averageCharWidth(), H = metrics.height();
  // The client area the program's window of 82 W + 2 by 19 H + 36 has
  // inside the frame it was laid out for.
  ASSERT_EQ(frame()->designClientSize(), QSize(82 * W, 19 * H));
  frame()->resize(82 * W, 19 * H + frame()->menuBar()->height());
  QCoreApplication::processEvents();
  ASSERT_EQ(ws().zoom(), 1.0);
  auto widgetOf = [this](const char* name) { return GameTest::W(name); };
  const struct {
    const char* name;
    QRect rect;
  } controls[] = {
      {"hwndOptionsFrame", {41 * W, H, 40 * W, 9 * H / 2}},
      {"hwndAnswer", {1, 4 * H, 40 * W, 3 * H / 2}},
      {"hwndSound", {42 * W, H + 1, 39 * W - 3, H}},
      {"hwndVerbal", {42 * W, 2 * H, 39 * W - 3, H}},
      {"hwndMath", {42 * W, 34 * H / 11, 39 * W - 3, H}},
      {"hwndOpAdd", {42 * W, 46 * H / 11, 4 * W, H}},
      {"hwndOpSub", {46 * W, 46 * H / 11, 4 * W, H}},
      {"hwndOpMul", {50 * W, 46 * H / 11, 4 * W, H}},
      {"hwndOpDiv", {54 * W, 46 * H / 11, 4 * W, H}},
      {"hwndMathView", {0, H, 7 * W, 3 * H}},
      {"hwndWordView", {1, 3 * H, 40 * W, H}},
      {"hwndWrongIcon", {41 * W, 7 * H, 32, 32}},
      {"hwndStarIcon", {0, 7 * H, 32, 32}},
      {"hwndStar1", {4 * W, 7 * H, 32, 32}},
      {"hwndStar4", {16 * W, 7 * H, 32, 32}},
      {"hwndRightLog", {1, 7 * H + 32, 40 * W, 9 * H}},
      {"hwndWrongLog", {41 * W, 7 * H + 32, 40 * W, 9 * H}},
      {"hwndStatus", {1, 6 * H, 42 * W, H}},
  };
  QWidget* client = frame()->client();
  EXPECT_EQ(client->mapTo(frame(), QPoint(0, 0)), QPoint(0, frame()->menuBar()->height()));
  for (const auto& c : controls) {
    SCOPED_TRACE(c.name);
    QWidget* w = widgetOf(c.name);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->parentWidget(), client);
    EXPECT_EQ(w->geometry(), c.rect);
    EXPECT_EQ(w->objectName().toStdString(), c.name);
  }
}

TEST_F(GameTest, ClosingTheWindowSavesTheSettingsAndQuits) {
  StartGame("[Mixora]\nSound=0\nVerbal=1\nMath=0\nLevel=112\n");
  QTest::keyClick(W("hwndAnswer"), Qt::Key_S, Qt::ControlModifier);  // Sound on
  frame()->close();
  EXPECT_EQ(quitCode_, 0);
  EXPECT_TRUE(ws().destroyed());
  EXPECT_FALSE(frame()->isVisible());
  EXPECT_EQ(env_.ReadSettings(), "[Mixora]\nSound=1\nVerbal=1\nMath=0\nLevel=112\n");
}

TEST_F(GameTest, FirstStartPlaysWithTheDefaults) {
  StartGame("");
  EXPECT_TRUE(Ticked("hwndSound"));
  EXPECT_TRUE(Ticked("hwndVerbal"));
  EXPECT_TRUE(Ticked("hwndMath"));
  EXPECT_TRUE(Marked(IDM_SOUND));
  EXPECT_TRUE(W("hwndMathView")->isVisible());
  EXPECT_EQ(frame()->windowTitle(), "Kid's Mixoras - Easy Math Exercises");
  EXPECT_TRUE(std::filesystem::is_directory(env_.configHome() + "/mixora"));
}

// F1 opens the About box, modal, titled with its caption; while it is open
// the accelerators are the box's, not the game's.
TEST_F(GameTest, F1OpensTheAboutBoxAndItsKeysAreItsOwn) {
  StartGame();
  const bool sound = Ticked("hwndSound");
  QString title, text;
  bool soundWhileOpen = !sound;
  QTimer::singleShot(0, [&] {
    QWidget* box = QApplication::activeModalWidget();
    ASSERT_NE(box, nullptr);
    title = box->windowTitle();
    if (auto* message = dynamic_cast<MessageDialog*>(box)) text = message->text();
    QTest::keyClick(box, Qt::Key_S, Qt::ControlModifier);
    soundWhileOpen = Ticked("hwndSound");
    box->close();
  });
  QTest::keyClick(W("hwndAnswer"), Qt::Key_F1);  // returns when the box is closed
  EXPECT_EQ(title, "About Kid's Mixora");
  EXPECT_TRUE(text.startsWith("Kid's Mixora Version 1.0\n")) << text.toStdString();
  EXPECT_EQ(soundWhileOpen, sound);
  EXPECT_EQ(Ticked("hwndSound"), sound);
  // The keys go to the answer once the window is active again.
  EXPECT_EQ(frame()->focusWidget(), W("hwndAnswer"));
}

// The window is not on the screen before its contents are built; it comes
// up with them, at its size (never the small one it is made at).
TEST_F(GameTest, TheWindowComesUpOnlyWithItsContentsBuilt) {
  game_ = std::make_unique<QtProgram>(SettingsFilePath());
  int code = -1;
  ASSERT_TRUE(program().Start(SW_SHOWNORMAL, &code));
  EXPECT_EQ(H("hwndAnswer"), 0);  // WM_INITDIALOG is still queued
  EXPECT_FALSE(frame()->isVisible());
  bool builtWhenShown = false;
  QSize sizeWhenShown;
  struct ShowWatch : QObject {
    std::function<void()> shown;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Show) shown();
      return false;
    }
  } watch;
  watch.shown = [&] {
    builtWhenShown = H("hwndStatus") != 0 && !Text("hwndWordView").empty();
    sizeWhenShown = frame()->size();
  };
  frame()->installEventFilter(&watch);
  ASSERT_TRUE(QTest::qWaitFor([this] { return frame()->isVisible(); }, 5000));
  frame()->removeEventFilter(&watch);
  EXPECT_TRUE(builtWhenShown);
  EXPECT_GT(sizeWhenShown.width(), 100);
  EXPECT_EQ(sizeWhenShown, frame()->size());
}

// Pictures of the window for a person to look at: a sum, the Options menu
// open over it, and a scrambled word.
TEST_F(GameTest, ScreenshotsOfTheMainWindow) {
  const auto save = [](const QPixmap& shot, const char* name) {
    const QString path = QStringLiteral(MIXORA_SCREENSHOT_DIR "/") + QString::fromLatin1(name);
    ASSERT_TRUE(shot.save(path));
    EXPECT_EQ(QImage(path).size(), shot.size());
  };
  StartGame("[Mixora]\nSound=0\nVerbal=0\nMath=1\n");
  QTest::keyClicks(W("hwndAnswer"), "12");
  // The loading text is gone once the game is going.
  QWidget* drawn = frame()->client()->findChild<QWidget*>("drawnText");
  ASSERT_NE(drawn, nullptr);
  EXPECT_FALSE(drawn->isVisible());
  const QPixmap shot = frame()->grab();
  EXPECT_EQ(shot.size() / shot.devicePixelRatio(), frame()->size());
  save(shot, "mixora1-window.png");

  auto* options = qobject_cast<QMenu*>(ws().menuAction(IDM_SOUND)->parent());
  ASSERT_NE(options, nullptr);
  options->popup(frame()->mapToGlobal(QPoint(40, frame()->menuBar()->height())));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(options));
  save(options->grab(), "mixora1-options-menu.png");
  options->hide();

  game_.reset();
  StartGame("[Mixora]\nSound=0\nVerbal=0\nMath=0\n");
  save(frame()->grab(), "mixora1-word.png");
}

}  // namespace
}  // namespace mixora::qt::testing
