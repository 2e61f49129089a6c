// What a screen reader is told of the window, through Qt's accessibility
// interfaces: each control's name, role and state, the puzzle as it is
// read, and the menu items' names and key bindings.
#include <QAccessible>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>

#include "GameFixture.h"
#include "platform/qt/window/Accessibility.h"
#include "resources/Menu.h"

namespace mixora::qt::testing {
namespace {

// Of() goes through W(), so a game must have been started first. The interface belongs to Qt's
// accessibility cache and is not deleted here.
class AccessibilityTest : public GameTest {
 protected:
  QAccessibleInterface* Of(const char* name) { return QAccessible::queryAccessibleInterface(W(name)); }
};

TEST_F(AccessibilityTest, EveryControlHasANameARoleAndAStateAPersonUnderstands) {
  StartGame("[Mixora]\nSound=1\nVerbal=0\nMath=1\n");
  const struct {
    const char* handle;
    const char* name;
    QAccessible::Role role;
    bool editable;
  } controls[] = {
      {"hwndAnswer", "Answer", QAccessible::EditableText, true},
      {"hwndSound", "Sound", QAccessible::CheckBox, false},
      {"hwndVerbal", "Verbal Prompt", QAccessible::CheckBox, false},
      {"hwndMath", "Math", QAccessible::CheckBox, false},
      {"hwndOpAdd", "Add", QAccessible::CheckBox, false},
      {"hwndOpSub", "Subtract", QAccessible::CheckBox, false},
      {"hwndOpMul", "Multiply", QAccessible::CheckBox, false},
      {"hwndOpDiv", "Divide", QAccessible::CheckBox, false},
      {"hwndMathView", "Puzzle", QAccessible::StaticText, false},
      {"hwndWordView", "Puzzle", QAccessible::StaticText, false},
      {"hwndRightLog", "Right answers", QAccessible::EditableText, false},
      {"hwndWrongLog", "Wrong answers", QAccessible::EditableText, false},
      {"hwndStatus", "Score", QAccessible::StatusBar, false},
      {"hwndStar1", "Star", QAccessible::Graphic, false},
      {"hwndStar4", "Star", QAccessible::Graphic, false},
  };
  for (const auto& c : controls) {
    SCOPED_TRACE(c.handle);
    QAccessibleInterface* a = Of(c.handle);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(QAccessible::Name).toStdString(), c.name);
    EXPECT_EQ(a->role(), c.role);
    if (!c.editable && c.role != QAccessible::CheckBox && c.role != QAccessible::Graphic) {
      EXPECT_TRUE(a->state().readOnly);
    }
    if (c.role == QAccessible::StaticText || c.role == QAccessible::StatusBar) {
      EXPECT_FALSE(a->state().editable);
    }
    // The handle name stays for tests and tools.
    EXPECT_EQ(W(c.handle)->objectName().toStdString(), c.handle);
  }
  EXPECT_TRUE(Of("hwndSound")->state().checked);
  EXPECT_FALSE(Of("hwndVerbal")->state().checked);
  EXPECT_EQ(Of("hwndStatus")->text(QAccessible::Value), "Right 0 Wrong 0 Skip 0 Score 0");
}

TEST_F(AccessibilityTest, APuzzleIsReadAsItsLine) {
  StartGame("[Mixora]\nSound=0\nVerbal=0\nMath=1\n");
  // The padding, the line break and the row of dashes are layout for the eye. Read aloud, the two
  // lines become one with single spaces, and the dashes are dropped.
  ws().SetText(H("hwndMathView"), "  7225\r\n+ 2486\r\n--------");
  QAccessibleInterface* view = Of("hwndMathView");
  EXPECT_EQ(view->text(QAccessible::Value), "7225 + 2486");
  // A reader may fetch the text through this interface instead of the Value, so both must give the
  // same line. The range runs to the interface's own characterCount(), so a wrong count shows as
  // cut text.
  ASSERT_NE(view->textInterface(), nullptr);
  EXPECT_EQ(view->textInterface()->text(0, view->textInterface()->characterCount()), "7225 + 2486");
  // The byte F7 is the division sign in the Latin-1 code page. It must come out as the Unicode
  // sign, whose UTF-8 form is C3 B7, and not as a broken character.
  ws().SetText(H("hwndMathView"), "    12\r\n\xF7    3\r\n--------");
  EXPECT_EQ(view->text(QAccessible::Value), QString::fromUtf8("12 \xC3\xB7 3"));

  // (That a new puzzle raises the text-changed event is seen on the AT-SPI
  // bus: offscreen, Qt passes no accessibility event on.)
}

// The puzzle as a child is to hear it: a sum's signs as the words they
// are said as, a scrambled word letter by letter, nothing for no puzzle.
TEST(SpokenPuzzleTest, ASumIsItsLineInWordsAndAWordItsLetters) {
  const struct {
    const char* shown;
    bool word;
    const char* heard;
  } cases[] = {
      {"  7225\n+ 2486\n--------", false, "7225 + 2486"},
      {"    12\n*    3\n--------", false, "12 \u00D7 3"},
      {"     9\n-    4\n--------", false, "9 \u2212 4"},
      {"    12\n\u00F7    3\n--------", false, "12 \u00F7 3"},
      {"   -12\n+    3\n--------", false, "-12 + 3"},
      {"tca", true, "t c a"},
      {"", true, ""},
      {"", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(SpokenPuzzle(QString::fromUtf8(c.shown), c.word).toStdString(), c.heard);
  }
}

// The answer entry, where the focus is, carries the puzzle asked as its
// description, from the first one on: a new sum, and a word after Toggle
// Math. (That a reader is told once each time is seen on the AT-SPI bus.)
TEST_F(AccessibilityTest, TheAnswerEntryIsDescribedByThePuzzleAsked) {
  StartGame("[Mixora]\nSound=0\nVerbal=0\nMath=1\n");
  const auto described = [this] { return Of("hwndAnswer")->text(QAccessible::Description).toStdString(); };
  const auto math = [this] { return SpokenPuzzle(As<QPlainTextEdit>("hwndMathView")->toPlainText(), false).toStdString(); };
  EXPECT_FALSE(math().empty());
  EXPECT_EQ(described(), math());
  for (int i = 0; i < 3; ++i) {
    ClickBarItem(IDM_SKIP);
    Settle();
    EXPECT_EQ(described(), math());
  }
  ClickBarItem(IDM_TOGGLEMATH);
  Settle();
  const std::string word = SpokenPuzzle(As<QLineEdit>("hwndWordView")->text(), true).toStdString();
  EXPECT_FALSE(word.empty());
  EXPECT_EQ(described(), word);
}

TEST_F(AccessibilityTest, MenuItemsAreNamedWithoutTheirShortcutWhichIsTheirKeyBinding) {
  StartGame();
  const struct {
    uint16_t command;
    const char* name;
    QKeySequence key;
  } items[] = {
      {IDM_PRINT, "Print...", QKeySequence(Qt::CTRL | Qt::Key_P)},
      {IDM_EXIT, "Exit", QKeySequence(Qt::ALT | Qt::Key_F4)},
      {IDM_SOUND, "Sound", QKeySequence(Qt::CTRL | Qt::Key_S)},
      {IDM_ADD, "+ Add", QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Plus))},
      {IDM_ABOUT, "About", QKeySequence(Qt::Key_F1)},  // the key that works
      {IDM_SKIP, "Skip", QKeySequence()},
  };
  for (const auto& item : items) {
    SCOPED_TRACE(item.name);
    QAction* action = ws().menuAction(item.command);
    ASSERT_NE(action, nullptr);
    auto* container = qobject_cast<QWidget*>(action->parent());
    ASSERT_NE(container, nullptr);
    QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(container);
    ASSERT_NE(menu, nullptr);
    QAccessibleInterface* found = nullptr;
    for (int i = 0; i < menu->childCount(); ++i) {
      QAccessibleInterface* child = menu->child(i);
      if (child != nullptr && child->object() == action) found = child;
    }
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->text(QAccessible::Name).toStdString(), item.name);
    EXPECT_EQ(found->role(), QAccessible::MenuItem);
    if (item.key.isEmpty()) continue;
    ASSERT_NE(found->actionInterface(), nullptr);
    const QStringList keys = found->actionInterface()->keyBindingsForAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(found->text(QAccessible::Accelerator), item.key.toString()) << keys.join(",").toStdString();
  }
}

}  // namespace
}  // namespace mixora::qt::testing
