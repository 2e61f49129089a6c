// Keys typed while the first puzzle is spoken, from the X server: none acts
// while the sound plays, and afterwards each acts in its turn, after what
// the one before it caused, as if typed then: a key never acts on a menu
// that only a later key opens, and shortcuts (Alt with a menu's letter) and
// the accelerator keys keep their places among the letters.
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "GameFixture.h"
#include "LiveGame.h"
#include "platform/qt/desktop/SettingsLocation.h"
#include "resources/Menu.h"

namespace mixora::qt::testing {
namespace {

struct KeyCase {
  const char* name;
  std::vector<const char*> keys;  // xdotool's key names, typed 120 ms apart
  // What must have happened once every key has acted:
  const char* entry;  // the answer entry's text
  const char* menu;   // the title of the menu left open, or ""
  int right, wrong;      // answers judged (each a line of its pane, and of the journal);
                         // -1: either, as the word drawn next decides
  const char* paneEnds;  // the last answer's pane ends so
  const char* lacks;     // and neither pane holds any of these letters
  int skipped;
  bool sound, verbal;
  const char* title;  // the window's title
  int printDialogs;
  // Clicked before the keys: a control by its handle name, or the menu
  // bar's item for a command ("bar:121"); "" for none.
  const char* click;
  // The window in full screen at the end, put there while the prompt was
  // still spoken (F11 acts at once).
  bool fullScreen = false;
  // The print dialog is a box that stays until closed, and the keys after
  // the one that opened it go to it: what its field holds then, and its
  // check box; null: the dialog is cancelled at once.
  const char* boxField = nullptr;
  bool boxTicked = false;
};

constexpr const char* kDifficultWords = "Kid's Mixoras - Difficult Word Mixoras";

// Skip shows the skipped word's answer in the entry until a timer clears
// it; an Enter that comes first judges that answer against the next word
// (right only when the same word is drawn again), and a letter typed
// meanwhile goes in front of it and is cleared with it. No word of the
// test's Difficult pool has a j.
const KeyCase kCases[] = {
    {"LetterThenFileMenu", {"x", "alt+f"}, "x", "File", 0, 0, "", "", 0, true, true, kDifficultWords, 0, ""},
    {"EnterThenFileMenu", {"Return", "alt+f"}, "", "File", 0, 0, "", "", 0, true, true, kDifficultWords, 0, ""},
    {"SoundKeyThenMenuOpenedAndClosed", {"ctrl+s", "alt+f", "Escape"}, "", "", 0, 0, "", "", 0, false, true,
     kDifficultWords, 0, ""},
    {"VerbalKeyThenMenuOpenedAndClosed", {"ctrl+v", "alt+f", "Escape"}, "", "", 0, 0, "", "", 0, true, false,
     kDifficultWords, 0, ""},
    {"LetterThenSkipThenEnter", {"j", "alt+s", "Return"}, "", "", -1, -1, "", "j", 1, true, true, kDifficultWords, 0, ""},
    {"LettersThenEnter", {"a", "b", "c", "Return"}, "", "", 0, 1, " abc", "", 0, true, true, kDifficultWords, 0, ""},
    {"SkipThenLetter", {"alt+s", "q"}, "", "", 0, 0, "", "", 1, true, true, kDifficultWords, 0, ""},
    {"LevelKeyThenLetter", {"alt+m", "w"}, "w", "", 0, 0, "", "", 0, true, true, "Kid's Mixoras - Medium Word Mixoras",
     0, ""},
    {"BeginnerKey", {"alt+b"}, "", "", 0, 0, "", "", 0, true, true, "Kid's Mixoras - Beginner Word Mixoras", 0, ""},
    {"SoundKeyThenVerbalKey", {"ctrl+s", "ctrl+v"}, "", "", 0, 0, "", "", 0, false, false, kDifficultWords, 0, ""},
    {"MenuItemByItsLetter", {"alt+o", "v", "k"}, "k", "", 0, 0, "", "", 0, true, false, kDifficultWords, 0, ""},
    {"PrintKeyInAMenuOpenedAfter", {"alt+f", "p"}, "", "", 0, 0, "", "", 0, true, true, kDifficultWords, 1, ""},
    {"ClickOnABoxThenLetter", {"x"}, "x", "", 0, 0, "", "", 0, false, true, kDifficultWords, 0, "hwndSound"},
    {"ClickOnTheBarsSkipThenEnter", {"Return"}, "", "", -1, -1, "", "", 1, true, true, kDifficultWords, 0, "bar:121"},
    {"FullScreenKeyAmongLetters", {"x", "F11", "y"}, "xy", "", 0, 0, "", "", 0, true, true, kDifficultWords, 0, "", true},
    {"FullScreenKeyThenSkip", {"F11", "alt+s"}, "", "", 0, 0, "", "", 1, true, true, kDifficultWords, 0, "", true},
    // Alt+S is the box's check box, not the bar's Skip; Escape closes the
    // box, and the letter after it is the game's again.
    {"PrintKeyThenKeysForItsDialog", {"ctrl+p", "x", "alt+s", "Escape", "k"}, "k", "", 0, 0, "", "", 0, true, true,
     kDifficultWords, 1, "", false, "x", true},
    // The game's own box (Hot Keys): Enter closes it and judges nothing.
    {"HelpKeyThenEnterThenLetter", {"ctrl+h", "Return", "w"}, "w", "", 0, 0, "", "", 0, true, true, kDifficultWords, 0,
     ""},
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class XvfbKeyOrderTest : public ::testing::TestWithParam<KeyCase> {};

// Calls `changed` at each change of a window's state (normal, maximised,
// full screen).
class StateWatch : public QObject {
 public:
  StateWatch(QWidget* window, std::function<void()> changed) : window_(window), changed_(std::move(changed)) {
    window_->installEventFilter(this);
  }
  ~StateWatch() override {
    if (window_) window_->removeEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::WindowStateChange) changed_();
    return false;
  }

 private:
  QPointer<QWidget> window_;
  std::function<void()> changed_;
};

// A pane's answers: its lines that are not empty.
int AnswersIn(const QString& pane) { return static_cast<int>(pane.split('\n', Qt::SkipEmptyParts).size()); }

TEST_P(XvfbKeyOrderTest, KeysTypedDuringThePromptActInTheirTurn) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  const KeyCase& c = GetParam();
  TestEnvironment env;
  env.WriteSettings("[Mixora]\nSound=1\nVerbal=1\nMath=0\nLevel=110\n");
  LiveGame game(SettingsFilePath());
  game.printer.showBox = c.boxField != nullptr;
  QtWindowSystem& ws = game.window;
  int code = 0;
  ASSERT_TRUE(game.program.Start(SW_SHOWNORMAL, &code));
  // On the screen once its contents are made, before the first prompt.
  const auto exposed = [&] {
    const QWindow* handle = ws.mainFrame()->windowHandle();
    return handle != nullptr && handle->isExposed();
  };
  ASSERT_TRUE(QTest::qWaitFor(exposed, 10000));
  const QString window = QString::number(ws.mainFrame()->winId());
  // Each change of the window's state, and whether the prompt was still spoken then.
  std::vector<std::pair<bool, bool>> fullScreenChanges;  // full screen, while held
  StateWatch watch(ws.mainFrame(), [&] {
    fullScreenChanges.emplace_back(ws.mainFrame()->isFullScreen(), ws.holding());
  });

  // Another program focuses the window and types while the first prompt
  // (300 ms after the start, 600 ms a letter, six letters or more) is spoken.
  QStringList keys;
  for (const char* k : c.keys) keys << QString::fromLatin1(k);
  // Where to click is known once the controls are made, which may be while
  // the prompt is already spoken: the typist waits for it in a file.
  QString click;
  const QString clickAt = QString::fromStdString(env.root()) + "/click-at";
  QTimer placing;
  if (*c.click != '\0') {
    QObject::connect(&placing, &QTimer::timeout, &placing, [&] {
      QWidget* on = nullptr;
      QRect r;
      if (std::strncmp(c.click, "bar:", 4) == 0) {
        QAction* item = ws.menuAction(static_cast<uint16_t>(std::atoi(c.click + 4)));
        on = ws.mainFrame()->menuBar();
        r = item != nullptr ? ws.mainFrame()->menuBar()->actionGeometry(item) : QRect();
      } else if (const Hwnd h = game.program.ControlByName(c.click)) {
        on = ws.widget(h);
        r = on != nullptr ? on->rect() : QRect();
      }
      if (on == nullptr || !on->isVisible() || !r.isValid()) return;
      const QPoint at = on->mapToGlobal(r.center());
      QFile file(clickAt + ".part");
      if (!file.open(QIODevice::WriteOnly)) return;
      file.write(QStringLiteral("%1 %2\n").arg(at.x()).arg(at.y()).toLatin1());
      file.close();
      QFile::rename(clickAt + ".part", clickAt);
      placing.stop();
    });
    placing.start(20);
    click = QStringLiteral("while [ ! -s '%1' ]; do sleep 0.02; done; xdotool mousemove --sync $(cat '%1') click 1 && ")
                .arg(clickAt);
  }
  QProcess typist;
  bool typedWhileSpeaking = false;
  QObject::connect(&typist, &QProcess::finished, &typist, [&] {
    typedWhileSpeaking = ws.holding();
    // The rest of the prompt, and every later one, is quick.
    QTimer::singleShot(200, &typist, [&] { game.slow.delayMs = 5; });
  });
  typist.start("sh", {"-c", QStringLiteral("xdotool windowfocus --sync %1 && sleep 0.5 && %2xdotool key --delay 120 %3")
                                .arg(window, click, keys.join(' '))});
  ASSERT_TRUE(typist.waitForStarted(10000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return typist.state() == QProcess::NotRunning; }, 30000));
  ASSERT_EQ(typist.exitCode(), 0) << typist.readAllStandardError().toStdString();
  ASSERT_TRUE(typedWhileSpeaking) << "the keys came after the prompt: the test proves nothing";

  // Until every key has acted and nothing more is spoken or due.
  const auto settled = [&] {
    return game.quit || ws.destroyed() ||
           (!ws.holding() && !ws.waiting() && !ws.timerActive(PROMPT_TIMER) && !ws.timerActive(CLEAR_TIMER));
  };
  ASSERT_TRUE(QTest::qWaitFor(settled, 20000));
  QTest::qWait(300);
  ASSERT_TRUE(QTest::qWaitFor(settled, 20000));

  ASSERT_FALSE(game.quit) << "the game quit";
  ASSERT_FALSE(ws.destroyed());
  auto* entry = qobject_cast<QLineEdit*>(ws.widget(game.program.ControlByName("hwndAnswer")));
  auto* wrongPane = qobject_cast<QPlainTextEdit*>(ws.widget(game.program.ControlByName("hwndWrongLog")));
  auto* rightPane = qobject_cast<QPlainTextEdit*>(ws.widget(game.program.ControlByName("hwndRightLog")));
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  EXPECT_EQ(entry->text().toStdString(), c.entry);
  EXPECT_EQ(menu != nullptr ? menu->title().remove('&').toStdString() : std::string(), c.menu);
  const GameState& state = game.program.game().state;
  const QString rightText = rightPane->toPlainText(), wrongText = wrongPane->toPlainText();
  if (c.right >= 0) {
    EXPECT_EQ(state.rightCount, c.right);
    EXPECT_EQ(state.wrongCount, c.wrong);
  }
  const int answers = c.right >= 0 ? c.right + c.wrong : 1;
  EXPECT_EQ(state.rightCount + state.wrongCount, answers);
  EXPECT_EQ(AnswersIn(rightText), state.rightCount) << rightText.toStdString();
  EXPECT_EQ(AnswersIn(wrongText), state.wrongCount) << wrongText.toStdString();
  EXPECT_TRUE((state.wrongCount > 0 ? wrongText : rightText).endsWith(QString::fromLatin1(c.paneEnds)));
  // The journal (written out when a report is printed) has a line for each.
  const std::string journal = state.journalBuffer;
  EXPECT_EQ(std::count(journal.begin(), journal.end(), '\n'), answers) << journal;
  for (const char* letter = c.lacks; *letter != '\0'; ++letter) {
    EXPECT_FALSE(rightText.contains(QLatin1Char(*letter)) || wrongText.contains(QLatin1Char(*letter)))
        << rightText.toStdString() << " | " << wrongText.toStdString();
  }
  EXPECT_EQ(state.skipCount, c.skipped);
  EXPECT_EQ(ws.SendMessage(game.program.ControlByName("hwndSound"), BM_GETCHECK, 0, 0) != 0, c.sound);
  EXPECT_EQ(ws.SendMessage(game.program.ControlByName("hwndVerbal"), BM_GETCHECK, 0, 0) != 0, c.verbal);
  char title[128];
  ws.GetText(ws.mainWindow(), title, sizeof title);
  EXPECT_STREQ(title, c.title);
  EXPECT_EQ(game.printer.asked, c.printDialogs);
  EXPECT_EQ(ws.mainFrame()->isFullScreen(), c.fullScreen);
  if (c.fullScreen) {
    ASSERT_EQ(fullScreenChanges.size(), 1u);
    EXPECT_TRUE(fullScreenChanges.front().second) << "full screen only after the prompt";
  }
  if (c.boxField != nullptr) {
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the box is still open";
    EXPECT_EQ(game.printer.boxField, c.boxField);
    EXPECT_EQ(game.printer.boxTicked, c.boxTicked);
  }

  // Closed, the game keeps the options as the keys left them.
  if (menu != nullptr) menu->close();
  ws.mainFrame()->close();
  ASSERT_TRUE(QTest::qWaitFor([&] { return ws.destroyed(); }, 10000));
  const std::string settings = env.ReadSettings();
  EXPECT_NE(settings.find(c.sound ? "Sound=1" : "Sound=0"), std::string::npos) << settings;
  EXPECT_NE(settings.find(c.verbal ? "Verbal=1" : "Verbal=0"), std::string::npos) << settings;
}

INSTANTIATE_TEST_SUITE_P(Keys, XvfbKeyOrderTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mixora::qt::testing
