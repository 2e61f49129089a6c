// What the game's window paints as it comes up on a real X server: each of
// its parts once, in the first frame, and after that only what changes (the
// answer entry taking the focus).
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QProcess>
#include <QTest>
#include <QWidget>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "platform/qt/desktop/SettingsLocation.h"

namespace mixora::qt::testing {
namespace {

struct Paint {
  QWidget* widget;
  QString name;
  QRect rect;
  bool whole;  // all of it
};

// The pointer away from where the window comes up: no hover to draw. (Not
// --sync, which waits for a motion where the pointer is there already; the
// server has done what the tool asked once the tool is gone.)
void PointerAside() {
  QProcess move;
  move.start(QStringLiteral("xdotool"), {"mousemove", "0", "0"});
  ASSERT_TRUE(move.waitForFinished(10000) && move.exitCode() == 0);
}

// Every paint of a widget, from before the window is made.
class PaintLog : public QObject {
 public:
  PaintLog() { qApp->installEventFilter(this); }
  ~PaintLog() override { qApp->removeEventFilter(this); }
  std::vector<Paint> paints;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && watched->isWidgetType()) {
      auto* w = static_cast<QWidget*>(watched);
      const QRect r = static_cast<QPaintEvent*>(event)->rect();
      const QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
      paints.push_back({w, name, r, r.contains(w->rect())});
    }
    return false;
  }
};

TEST_F(GameTest, TheWindowIsPaintedOnceAsItComesUp) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  PointerAside();
  PaintLog log;
  StartGame();
  QWidget* entry = W("hwndAnswer");
  ASSERT_NE(entry, nullptr);
  // The focus mark around the entry is drawn on the area it stands in.
  const QRect marked = entry->geometry().adjusted(-6, -6, 6, 6);
  std::map<QWidget*, int> paints;
  std::string all;
  for (const Paint& p : log.paints) {
    all += QStringLiteral("  %1 %2x%3+%4+%5%6\n")
               .arg(p.name).arg(p.rect.width()).arg(p.rect.height()).arg(p.rect.x()).arg(p.rect.y())
               .arg(p.whole ? " (whole)" : "")
               .toStdString();
  }
  ASSERT_FALSE(log.paints.empty());
  for (const Paint& p : log.paints) {
    EXPECT_NE(p.name, "drawnText") << "the loading text shown:\n" << all;
    if (p.widget == entry) continue;  // it takes the focus: its look changes
    if (++paints[p.widget] == 1) continue;
    EXPECT_TRUE(p.widget == entry->parentWidget() && marked.contains(p.rect))
        << p.name.toStdString() << " painted again:\n" << all;
  }
  // Each of the window's parts was in the one frame.
  for (QWidget* w : frame()->findChildren<QWidget*>()) {
    if (w->isVisible() && !w->size().isEmpty() && w->window() == frame()) {
      EXPECT_TRUE(paints.count(w) == 1 || w == entry) << w->objectName().toStdString() << " never painted";
    }
  }
}

// Where reading the words may take long, the window comes up before, with
// the loading text on it, painted in full; then the finished window.
TEST_F(GameTest, WithLongWorkAheadTheLoadingTextIsWhatTheWindowShowsFirst) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  PointerAside();
  env_.WriteSettings("[Mixora]\nSound=0\nVerbal=0\nMath=0\n");
  PaintLog log;
  game_ = std::make_unique<QtProgram>(SettingsFilePath());
  game_->window.onQuit = [this](int code) { quitCode_ = code; };
  int asked = 0;
  bool exposedWhenAsked = true;
  game_->window.longWorkAhead = [&] {
    ++asked;
    exposedWhenAsked = frame()->windowHandle() != nullptr && frame()->windowHandle()->isExposed();
    return true;
  };
  int code = -1;
  ASSERT_TRUE(program().Start(SW_SHOWNORMAL, &code));
  ASSERT_TRUE(QTest::qWaitFor([this] { return H("hwndStatus") != 0; }, 5000));
  Settle();
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(exposedWhenAsked);
  // Painted: the window, then the text over it, before any word was read.
  size_t text = log.paints.size();
  for (size_t i = 0; i < log.paints.size() && text == log.paints.size(); ++i) {
    if (log.paints[i].name == "drawnText") text = i;
  }
  ASSERT_LT(text, log.paints.size()) << "the loading text was never painted";
  auto* label = qobject_cast<QLabel*>(log.paints[text].widget);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "Please wait while loading");
  EXPECT_TRUE(log.paints[text].whole);
  ASSERT_GT(text, 0u);
  EXPECT_EQ(log.paints[0].widget, frame()) << "the window was not painted under the text";
  // And it is gone from the finished window.
  EXPECT_FALSE(label->isVisible());
}

}  // namespace
}  // namespace mixora::qt::testing
