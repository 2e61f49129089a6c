// What a screen reader is told of the window, through Qt's accessibility
// interfaces: each control's name, role and state, the puzzle as it is
// read, and the menu items' names and key bindings.
#include <QAccessible>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "GameFixture.h"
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
  // The three values differ on purpose: Sound=1 and Verbal=0 are what the checked states after the
  // loop are compared with.
  StartGame("[Mixora]\nSound=1\nVerbal=0\nMath=1\n");
  const struct {
    const char* handle;
    const char* name;
    QAccessible::Role role;
    // True for the answer entry alone. The two logs share its EditableText role but hold false, so
    // the role by itself does not tell whether a person can type there.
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
    // This leaves the puzzle views, the logs and the status bar, which must all report themselves
    // read-only. Check boxes and stars are passed over, as they hold no text to edit.
    if (!c.editable && c.role != QAccessible::CheckBox && c.role != QAccessible::Graphic) {
      EXPECT_TRUE(a->state().readOnly);
    }
    // The logs are not held to this: for them only readOnly is checked.
    if (c.role == QAccessible::StaticText || c.role == QAccessible::StatusBar) EXPECT_FALSE(a->state().editable);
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

TEST_F(AccessibilityTest, MenuItemsAreNamedWithoutTheirShortcutWhichIsTheirKeyBinding) {
  StartGame();
  const struct {
    uint16_t command;
    const char* name;
    // An empty sequence marks an item without a shortcut, as Skip is.
    QKeySequence key;
  } items[] = {
      {IDM_PRINT, "Print...", QKeySequence(Qt::CTRL | Qt::Key_P)},
      {IDM_EXIT, "Exit", QKeySequence(Qt::ALT | Qt::Key_F4)},
      {IDM_SOUND, "Sound", QKeySequence(Qt::CTRL | Qt::Key_S)},
      {IDM_ADD, "+ Add", QKeySequence(Qt::CTRL | Qt::KeypadModifier | Qt::Key_Plus)},
      {IDM_ABOUT, "About", QKeySequence(Qt::Key_F1)},  // the key that works
      {IDM_SKIP, "Skip", QKeySequence()},
  };
  for (const auto& item : items) {
    SCOPED_TRACE(item.name);
    QAction* action = ws().menuAction(item.command);
    ASSERT_NE(action, nullptr);
    // The action's parent must be the widget that shows it, since the item is looked for among
    // that widget's accessible children.
    auto* container = qobject_cast<QWidget*>(action->parent());
    ASSERT_NE(container, nullptr);
    QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(container);
    ASSERT_NE(menu, nullptr);
    QAccessibleInterface* found = nullptr;
    for (int i = 0; i < menu->childCount(); ++i) {
      QAccessibleInterface* child = menu->child(i);
      // Matched by the action and not by the name, so a misnamed item fails at the name check
      // below with both names shown.
      if (child != nullptr && child->object() == action) found = child;
    }
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->text(QAccessible::Name).toStdString(), item.name);
    EXPECT_EQ(found->role(), QAccessible::MenuItem);
    // Name and role are already checked; only the key is left out for such an item.
    if (item.key.isEmpty()) continue;
    ASSERT_NE(found->actionInterface(), nullptr);
    const QStringList keys = found->actionInterface()->keyBindingsForAction(QAccessibleActionInterface::pressAction());
    // The accelerator is compared in QKeySequence's own text form. The key bindings are fetched
    // only to be shown when this fails.
    EXPECT_EQ(found->text(QAccessible::Accelerator), item.key.toString()) << keys.join(",").toStdString();
  }
}

}  // namespace
}  // namespace mixora::qt::testing
