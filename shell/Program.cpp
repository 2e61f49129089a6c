/*
 * Runs the main window of the game. Start creates an almost empty window; the message loop then
 * delivers a posted WM_INITDIALOG, whose handler sizes the window, makes the controls from one
 * table, fills the game state and applies the stored settings. Menu items and control clicks meet
 * in Command, which calls the engine, and the engine reaches the controls again through
 * ShellViews. A new puzzle's prompt is asked for by posting WM_USER, which starts two timers.
 * WM_DESTROY writes the settings back and ends the loop.
 */
#include "shell/Program.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "help/HelpTopic.h"
#include "help/ProgramGroup.h"
#include "print/Printing.h"
#include "resources/Menu.h"
#include "shell/Profile.h"
#include "voice/Speech.h"
#include "voice/Tones.h"

namespace mixora {

const char* const kAboutText =
    "Kid's Mixora Version 1.0\r\n"
    "Words and sums to learn by, at four levels.\r\n"
    "Made by the Kid's Mixora team.";

namespace {

// A coordinate of the layout: (kW * W + kH * H) / div + add, in 16-bit
// arithmetic with the quotient truncated.
struct Coord {
  // div must not be 0. With a height of 16, Hs(46, 11) gives 46 * 16 = 736, then 736 / 11 = 66.
  int16_t kW, kH, div, add;
  int16_t Eval(TextMetrics m) const {
    // The sum is narrowed to 16 bits before the division, so a product past 32767 wraps first and
    // the quotient is that of the wrapped value.
    const int16_t product = static_cast<int16_t>(kW * m.tmAveCharWidth + kH * m.tmHeight);
    return static_cast<int16_t>(product / div + add);
  }
};
// The divisor is 1 so that Eval divides 0 by 1 and only the fixed pixel count is left.
constexpr Coord Px(int16_t n) { return {0, 0, 1, n}; }
constexpr Coord Ws(int16_t k, int16_t add = 0) { return {k, 0, 1, add}; }
constexpr Coord Hs(int16_t k, int16_t div = 1, int16_t add = 0) { return {0, k, div, add}; }

constexpr uint32_t kChild = WS_CHILD;
// Kept apart from kChild because controls made without it start hidden: the math view, the word
// view and the four numbered stars appear only once something shows them.
constexpr uint32_t kVisible = WS_VISIBLE;
constexpr uint32_t kLogStyle = kChild | kVisible | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL |
                               ES_READONLY | ES_WANTRETURN;

// One row per child control. The handle is a pointer to member, so the table stays constant while
// each Program keeps its own window handles. For SS_ICON rows the text names an icon resource
// instead of a caption.
struct ControlSpec {
  const char* name;
  Hwnd Handles::*handle;
  const char* className;
  const char* text;
  uint32_t style;
  Coord x, y, width, height;
};

// The child controls, in creation order.
const ControlSpec kControls[] = {
    {"hwndOptionsFrame", &Handles::hwndOptionsFrame, "STATIC", "", kChild | kVisible | WS_BORDER | SS_SIMPLE, Ws(41), Hs(1), Ws(40), Hs(9, 2)},
    {"hwndAnswer", &Handles::hwndAnswer, "EDIT", "", kChild | kVisible | WS_BORDER | ES_LOWERCASE, Px(1), Hs(4), Ws(40), Hs(3, 2)},
    {"hwndSound", &Handles::hwndSound, "BUTTON", "Sound", kChild | kVisible | BS_CHECKBOX, Ws(42), Hs(1, 1, 1), Ws(39, -3), Hs(1)},
    {"hwndVerbal", &Handles::hwndVerbal, "BUTTON", "Verbal Prompt", kChild | kVisible | BS_CHECKBOX, Ws(42), Hs(2), Ws(39, -3), Hs(1)},
    {"hwndMath", &Handles::hwndMath, "BUTTON", "Math", kChild | kVisible | BS_CHECKBOX, Ws(42), Hs(34, 11), Ws(39, -3), Hs(1)},
    {"hwndOpAdd", &Handles::hwndOpAdd, "BUTTON", "+", kChild | kVisible | BS_CHECKBOX, Ws(42), Hs(46, 11), Ws(4), Hs(1)},
    {"hwndOpSub", &Handles::hwndOpSub, "BUTTON", "-", kChild | kVisible | BS_CHECKBOX, Ws(46), Hs(46, 11), Ws(4), Hs(1)},
    {"hwndOpMul", &Handles::hwndOpMul, "BUTTON", "*", kChild | kVisible | BS_CHECKBOX, Ws(50), Hs(46, 11), Ws(4), Hs(1)},
    {"hwndOpDiv", &Handles::hwndOpDiv, "BUTTON", "\xF7", kChild | kVisible | BS_CHECKBOX, Ws(54), Hs(46, 11), Ws(4), Hs(1)},
    {"hwndMathView", &Handles::hwndMathView, "EDIT", "1234\r\n+ 12\r\n -------", kChild | ES_READONLY | ES_MULTILINE | ES_RIGHT, Px(0), Hs(1), Ws(7), Hs(3)},
    {"hwndWordView", &Handles::hwndWordView, "EDIT", "Mixora Word", kChild | ES_READONLY | ES_LOWERCASE, Px(1), Hs(3), Ws(40), Hs(1)},
    {"hwndWrongIcon", &Handles::hwndWrongIcon, "STATIC", "IDI_X", kChild | kVisible | SS_ICON, Ws(41), Hs(7), Ws(1), Hs(1)},
    {"hwndStarIcon", &Handles::hwndStarIcon, "STATIC", "IDI_STAR", kChild | kVisible | SS_ICON, Px(0), Hs(7), Ws(1), Hs(1)},
    {"hwndStar1", &Handles::hwndStar1, "STATIC", "IDI_STAR", kChild | SS_ICON, Ws(4), Hs(7), Ws(40), Hs(1)},
    {"hwndStar2", &Handles::hwndStar2, "STATIC", "IDI_STAR", kChild | SS_ICON, Ws(8), Hs(7), Ws(40), Hs(1)},
    {"hwndStar3", &Handles::hwndStar3, "STATIC", "IDI_STAR", kChild | SS_ICON, Ws(12), Hs(7), Ws(40), Hs(1)},
    {"hwndStar4", &Handles::hwndStar4, "STATIC", "IDI_STAR", kChild | SS_ICON, Ws(16), Hs(7), Ws(40), Hs(1)},
    {"hwndRightLog", &Handles::hwndRightLog, "EDIT", "", kLogStyle, Px(1), Hs(7, 1, 32), Ws(40), Hs(9)},
    {"hwndWrongLog", &Handles::hwndWrongLog, "EDIT", "", kLogStyle, Ws(41), Hs(7, 1, 32), Ws(40), Hs(9)},
    {"hwndStatus", &Handles::hwndStatus, "EDIT", "Right 0  Wrong 0  Skip 0  Score  0", kChild | kVisible | ES_READONLY | ES_CENTER, Px(1), Hs(6), Ws(42), Hs(1)},
};

struct ToggleSpec {
  Toggle toggle;
  Hwnd Handles::*box;
  uint16_t command;  // 0: no menu item
};

// HandleOf and CommandOf index this by the numeric value of Toggle, so row n must describe the
// toggle whose value is n. Adding or moving a toggle means changing the enum and this table
// together.
const ToggleSpec kToggles[] = {
    {Toggle::Sound, &Handles::hwndSound, IDM_SOUND},
    {Toggle::Verbal, &Handles::hwndVerbal, IDM_VERBAL},
    {Toggle::Math, &Handles::hwndMath, 0},
    {Toggle::Add, &Handles::hwndOpAdd, IDM_ADD},
    {Toggle::Subtract, &Handles::hwndOpSub, IDM_SUBTRACT},
    {Toggle::Multiply, &Handles::hwndOpMul, IDM_MULTIPLY},
    {Toggle::Divide, &Handles::hwndOpDiv, IDM_DIVIDE},
};

// Indexed by the numeric value of Control, so the order here must be that of the engine's enum; a
// mismatch would silently send text to the wrong control.
const Hwnd Handles::*const kViewHandles[] = {
    &Handles::hwndAnswer,   &Handles::hwndWordView, &Handles::hwndMathView, &Handles::hwndRightLog,
    &Handles::hwndWrongLog, &Handles::hwndStatus,   &Handles::hwndStar1,    &Handles::hwndStar2,
    &Handles::hwndStar3,    &Handles::hwndStar4,
};

int16_t Abs16(int16_t v) { return static_cast<int16_t>(v < 0 ? -v : v); }

}  // namespace

// views_ must be declared before game_, which is built on it. The two helper objects only store a
// reference to this Program here, so passing *this before construction ends is fine. The platform
// must outlive the Program.
Program::Program(Platform& platform)
    : p_(platform), ws_(platform.window), views_(*this), boxes_(*this), game_(views_) {}

void Program::Boxes::ShowMessageBox(const char* text, const char* caption) {
  p_.ws_.MessageBox(p_.h_.hwndMain, text, caption, MB_OK);
}

// Case-sensitive search giving the row number: "hwndOptionsFrame" is 0 and "hwndAnswer" is 1.
// "hwndMain" gives -1, since the main window is no row of the table.
int Program::ControlIndex(const char* name) {
  for (size_t i = 0; i < sizeof kControls / sizeof kControls[0]; ++i) {
    if (std::strcmp(kControls[i].name, name) == 0) return static_cast<int>(i);
  }
  return -1;
}

// 0 means either an unknown name or a control that has not been created yet.
Hwnd Program::ControlByName(const char* name) const {
  const int i = ControlIndex(name);
  return i < 0 ? 0 : h_.*kControls[i].handle;
}

const char* Program::NameOfControl(Hwnd window) const {
  // Controls not yet created all hold 0, so without this test a zero handle would match the first
  // row.
  if (window == 0) return nullptr;
  for (const ControlSpec& c : kControls) {
    if (h_.*c.handle == window) return c.name;
  }
  return nullptr;
}

Hwnd Program::HandleOf(Control control) const { return h_.*kViewHandles[static_cast<int>(control)]; }
Hwnd Program::HandleOf(Toggle toggle) const { return h_.*kToggles[static_cast<int>(toggle)].box; }
uint16_t Program::CommandOf(Toggle toggle) { return kToggles[static_cast<int>(toggle)].command; }

// ---- Entry -------------------------------------------------------------------

bool Program::Start(int showCommand, int* exitCode) {
  *exitCode = 0;
  if (ws_.PreviousInstance()) return false;
  // The window procedure captures this, so the Program must stay alive and at the same address for
  // as long as the window can receive messages.
  WindowClass wc{0,
                 [this](Hwnd w, uint16_t m, WPARAM wp, LPARAM lp) { return MainWndProc(w, m, wp, lp); },
                 "IDI_ICON1",
                 IDC_ARROW,
                 6,
                 kMenuResource,
                 kClassName};
  if (!ws_.RegisterClass(wc)) return false;
  ws_.LoadAccelerators(kAcceleratorResource);
  const Rect screen = ws_.GetScreenRect();
  // The 100 by 100 size is provisional: the final size depends on the font, which
  // CreateChildControls measures once the window exists.
  h_.hwndMain = ws_.CreateMainWindow(kClassName, kInitialTitle, WS_OVERLAPPEDWINDOW,
                                     static_cast<int16_t>(screen.right / 2),
                                     static_cast<int16_t>(screen.bottom / 2), 100, 100);
  if (h_.hwndMain == 0) return false;
  ws_.ShowWindow(h_.hwndMain, showCommand);
  ws_.UpdateWindow(h_.hwndMain);
  return true;
}

LRESULT Program::MainWndProc(Hwnd window, uint16_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      // Windows sends WM_CREATE while the creating call is still running, before Start has stored
      // h_.hwndMain. Posting puts off the set-up, which needs that handle, until the message loop
      // runs.
      ws_.PostMessage(window, WM_INITDIALOG, 0, 0);
      return 0;
    case WM_INITDIALOG:
      InitDialog();
      return 0;
    case WM_DESTROY:
      // Saved first because the values come from the check boxes, which must still exist to be
      // asked; Windows tells a parent of its destruction before its children are destroyed.
      SaveSettings();
      ws_.PostQuitMessage(0);
      return 0;
    case WM_COMMAND:
      // The low word of lParam is the handle of the sending control, 0 for a menu item; the
      // notification code in the high word is dropped.
      return Command(wParam, static_cast<Hwnd>(lParam & 0xFFFF));
    case WM_TIMER:
      TimerMessage(wParam);
      return 0;
    case WM_USER:
      PromptRequest();
      return 0;
    default:
      return ws_.DefWindowProc(window, message, wParam, lParam);
  }
}

void Program::InitDialog() {
  ws_.SetCursor(IDC_WAIT);
  GameState& s = game_.state;
  s.rightCount = s.wrongCount = s.skipCount = s.score = 0;
  s.wordSheetColumn = 25;
  CreateChildControls();
  ws_.SetCursor(IDC_ARROW);
}

// ---- Start-up ------------------------------------------------------------------

void Program::CreateChildControls() {
  // Measured before anything else because the window size and every Coord in the table are worked
  // out from these two numbers.
  metrics_ = ws_.GetTextMetrics(h_.hwndMain);
  const int16_t W = metrics_.tmAveCharWidth, H = metrics_.tmHeight;
  // With characters 8 wide and 16 high the window is 82 * 8 + 2 = 658 by 19 * 16 + 36 = 340. The
  // rightmost controls end at 81 widths and the logs at 16 heights + 32, so a change to the table
  // may need a change here.
  windowWidth_ = static_cast<int16_t>(82 * W + 2);
  windowHeight_ = static_cast<int16_t>(19 * H + 36);
  const Rect screen = ws_.GetScreenRect();
  // Centres the window. The absolute value keeps the corner on the screen when the window is the
  // larger: 640 - 658 = -18 becomes 18, and the left edge 9.
  ws_.SetWindowPos(h_.hwndMain, static_cast<int16_t>(Abs16(static_cast<int16_t>(screen.right - windowWidth_)) / 2),
                   static_cast<int16_t>(Abs16(static_cast<int16_t>(screen.bottom - windowHeight_)) / 2),
                   windowWidth_, windowHeight_, SWP_SHOWWINDOW);
  ws_.UpdateWindow(h_.hwndMain);

  for (const ControlSpec& c : kControls) {
    // No control id is passed, which is why Command recognises the check boxes by their handles.
    h_.*c.handle = ws_.CreateChild(c.className, c.text, c.style, c.x.Eval(metrics_), c.y.Eval(metrics_),
                                   c.width.Eval(metrics_), c.height.Eval(metrics_), h_.hwndMain);
  }

  static const char kLoading[] = "Please wait while loading";
  ws_.TextOut(h_.hwndMain, 0, static_cast<int16_t>(4 * H), kLoading, sizeof kLoading - 1);

  GameState& s = game_.state;
  s.avoidOp = kOpNone;
  ResetJournal(s);
  LoadWordPools(s);
  // Command selects a level only when its count differs from currentCount, so 0 lets the stored
  // level through below whenever that level's count is not 0.
  s.currentCount = 0;
  game_.random.Seed(p_.time.SecondsSinceEpoch());
  // The boxes take their stored states before ShowMathControls runs, the same order as in
  // ToggleMath.
  ReadSettings();
  ShowMathControls(game_);
  // Sent, not posted, so the level is selected before the next lines run and before the prompt
  // posted at the end can be handled.
  ws_.SendMessage(h_.hwndMain, WM_COMMAND, StoredLevelCommand(), 0);
  ws_.SetFocus(h_.hwndAnswer);
  ws_.UpdateWindow(h_.hwndMain);
  ws_.PostMessage(h_.hwndMain, WM_USER, 0, 0);
}

// ---- Settings ----------------------------------------------------------------------

void Program::ReadSettings() {
  const char* file = p_.settingsPath.c_str();
  ws_.SendMessage(h_.hwndSound, BM_SETCHECK, GetPrivateProfileInt(kSettingsSection, "Sound", 1, file), 0);
  ws_.SendMessage(h_.hwndVerbal, BM_SETCHECK, GetPrivateProfileInt(kSettingsSection, "Verbal", 1, file), 0);
  ws_.SendMessage(h_.hwndMath, BM_SETCHECK, GetPrivateProfileInt(kSettingsSection, "Math", 1, file), 0);
  // The menu marks are separate state from the boxes and must be set to agree: prompts look at the
  // menu, while SaveSettings looks at the boxes. Any stored number but 0 counts as on.
  ws_.CheckMenuItem(IDM_SOUND, GetPrivateProfileInt(kSettingsSection, "Sound", 1, file) != 0 ? MF_CHECKED : MF_UNCHECKED);
  ws_.CheckMenuItem(IDM_VERBAL, GetPrivateProfileInt(kSettingsSection, "Verbal", 1, file) != 0 ? MF_CHECKED : MF_UNCHECKED);
}

uint16_t Program::StoredLevelCommand() {
  // The file holds one of the four level commands as the program writes
  // them; anything else in it is not sent as a command, so that a stored
  // value can never quit, print or open a box at every start.
  const uint16_t level = GetPrivateProfileInt(kSettingsSection, "Level", IDM_EASY, p_.settingsPath.c_str());
  return LevelForCommand(level) != nullptr ? level : IDM_EASY;
}

// Each call replaces the file separately, and one that fails leaves that key's old value without
// stopping the others.
void Program::SaveSettings() {
  const char* file = p_.settingsPath.c_str();
  WritePrivateProfileString(kSettingsSection, "Sound", Ticked(h_.hwndSound) ? "1" : "0", file);
  WritePrivateProfileString(kSettingsSection, "Verbal", Ticked(h_.hwndVerbal) ? "1" : "0", file);
  WritePrivateProfileString(kSettingsSection, "Math", Ticked(h_.hwndMath) ? "1" : "0", file);
  char level[10];
  std::snprintf(level, sizeof level, "%i", LevelCommandForSaving(game_.state));
  WritePrivateProfileString(kSettingsSection, "Level", level, file);
}

// ---- Commands ------------------------------------------------------------------------

bool Program::Ticked(Hwnd box) { return ws_.SendMessage(box, BM_GETCHECK, 0, 0) != 0; }
// A BS_CHECKBOX does not change its own mark when clicked, so the program has to do it here. Any
// state other than 0 counts as ticked and becomes 0.
void Program::Flip(Hwnd box) { ws_.SendMessage(box, BM_SETCHECK, Ticked(box) ? 0 : 1, 0); }
bool Program::MenuChecked(uint16_t command) {
  // The state can carry other flags, such as greyed, so only the check bit is tested.
  return (ws_.GetMenuState(command, MF_BYCOMMAND) & MF_CHECKED) != 0;
}

// The first matching test wins, by command number or by the handle of the clicked box. Handled
// commands end by giving the focus back to the answer box, so the child can go on typing.
LRESULT Program::Command(uint16_t c, Hwnd w) {
  const GameState& s = game_.state;
  if (c == IDM_ENTER) {
    const Cursor previous = ws_.SetCursor(IDC_WAIT);
    CheckAnswer(game_);
    ws_.SetCursor(previous);
  } else if ((c == IDM_BEGINNER && s.currentCount != s.beginnerCount) ||
             (c == IDM_EASY && s.currentCount != s.easyCount) ||
             (c == IDM_MEDIUM && s.currentCount != s.mediumCount) ||
             (c == IDM_DIFFICULT && s.currentCount != s.difficultCount)) {
    // Levels are told apart by their counts, so choosing the one already in play does not get here
    // and the current puzzle stays. The pointer is not null, as c is one of the four level
    // commands.
    SelectLevel(game_, *LevelForCommand(c));
  } else if (c == IDM_EXIT) {
    // Goes through the WM_DESTROY case, so leaving by the menu saves the settings as closing the
    // window does.
    ws_.SendMessage(h_.hwndMain, WM_DESTROY, 0, 0);
  } else if (c == IDM_PRINT) {
    PrintResults(game_, p_.printer, p_.time.Today(), boxes_);
  } else if (c == IDM_PRINTEXERCISES) {
    PrintExercises(game_, p_.printer, p_.time.Today());
  } else if (c == IDM_ABOUT) {
    ws_.MessageBox(h_.hwndMain, kAboutText, "About Kid's Mixora", MB_OK);
  } else if (c >= IDM_DESCRIPTION && c <= IDM_REQUIREMENTS) {
    ShowHelpTopic(c);
  } else if (c == IDM_TOGGLEMATH || w == h_.hwndMath) {
    ToggleMath();
  } else if (c == IDM_ADDICON) {
    AddIcon();
  } else if (c == IDM_DIVIDE || w == h_.hwndOpDiv) {
    OperationToggle(Toggle::Divide, kOpDivide);
  } else if (c == IDM_SUBTRACT || w == h_.hwndOpSub) {
    OperationToggle(Toggle::Subtract, kOpSubtract);
  } else if (c == IDM_ADD || w == h_.hwndOpAdd) {
    OperationToggle(Toggle::Add, kOpAdd);
  } else if (c == IDM_SOUND || w == h_.hwndSound) {
    OptionToggle(Toggle::Sound);
  } else if (c == IDM_VERBAL || w == h_.hwndVerbal) {
    OptionToggle(Toggle::Verbal);
  } else if (c == IDM_MULTIPLY || w == h_.hwndOpMul) {
    OperationToggle(Toggle::Multiply, kOpMultiply);
  } else if (c == IDM_SKIP) {
    SkipPuzzle(game_);
  } else {
    // Notifications from the edit controls also arrive as commands and end here, leaving the focus
    // where it is.
    return 0;
  }
  ws_.SetFocus(h_.hwndAnswer);
  return 0;
}

// Box and menu mark are each inverted from their own state, so they agree afterwards only if they
// agreed before. The toggle must have a menu item, which Math has not.
void Program::OptionToggle(Toggle toggle) {
  Flip(HandleOf(toggle));
  const uint16_t command = CommandOf(toggle);
  ws_.CheckMenuItem(command, MenuChecked(command) ? MF_UNCHECKED : MF_CHECKED);
  ws_.SetFocus(h_.hwndAnswer);
}

void Program::OperationToggle(Toggle toggle, char op) {
  OptionToggle(toggle);
  GameState& s = game_.state;
  // The exercise is replaced only when the toggled operation is the one on show, or none is.
  // Toggling "*" during an addition just changes the marks; toggling "+" sets avoidOp to addition
  // and makes a new exercise.
  if (s.currentOp == op || s.currentOp == kOpNone) {
    s.avoidOp = s.currentOp;
    NewMathExercise(game_);
    ws_.PostMessage(h_.hwndMain, WM_USER, 0, 0);
  }
  ws_.SetFocus(h_.hwndAnswer);
}

void Program::ToggleMath() {
  // Taken first, while the state still describes the level in play; currentCount is overwritten
  // below.
  const uint16_t level = LevelCommandForToggleMath(game_.state);
  Flip(h_.hwndMath);
  ShowMathControls(game_);
  // No level has a count of -1, so Command will select the level anew even though it is the same
  // one.
  game_.state.currentCount = -1;
  ws_.SendMessage(h_.hwndMain, WM_COMMAND, level, 0);
  ws_.PostMessage(h_.hwndMain, WM_USER, 0, 0);
  ws_.SetFocus(h_.hwndAnswer);
}

void Program::ShowHelpTopic(uint16_t command) {
  const HelpTopicRow* row = HelpTopicForCommand(command);
  if (row == nullptr) return;
  // One buffer shared by all calls; its text lasts only until the next topic is read.
  static char text[kHelpTextCapacity];
  ReadHelpTopic(row->name, text);
  ws_.MessageBox(h_.hwndMain, text, row->name, MB_OK);
}

void Program::AddIcon() {
  AddProgramIcon(p_.dde);
  // Then the window is centred again, with no absolute value taken.
  const Rect screen = ws_.GetScreenRect();
  // With a window of 658 on a screen of 640 this gives -18 / 2 = -9, a left edge off the screen,
  // where start-up gives 9.
  ws_.SetWindowPos(h_.hwndMain, static_cast<int16_t>(static_cast<int16_t>(screen.right - windowWidth_) / 2),
                   static_cast<int16_t>(static_cast<int16_t>(screen.bottom - windowHeight_) / 2), windowWidth_,
                   windowHeight_, SWP_SHOWWINDOW);
}

// ---- Prompt timers -------------------------------------------------------------------------

void Program::PromptRequest() {
  // The clearing timer (170 ms) is shorter than the prompt timer (300 ms), so the old answer is
  // normally gone before the new prompt is heard.
  clearTimerId_ = ws_.SetTimer(h_.hwndMain, CLEAR_TIMER, kClearMs);
  // Speech is decided now, at the request, whereas the Sound mark is read only when the timer
  // fires.
  speakPending_ = MenuChecked(IDM_VERBAL) ? 1 : 0;
  promptTimerId_ = ws_.SetTimer(h_.hwndMain, PROMPT_TIMER, kPromptMs);
  ws_.SetFocus(h_.hwndAnswer);
}

void Program::TimerMessage(uint16_t id) {
  // The stored ids are 0 until the first prompt request, so an id of 0 would otherwise match both
  // tests below.
  if (id == 0) return;
  if (id == promptTimerId_) {
    const Cursor kept = ws_.SetCursor(IDC_WAIT);
    if (speakPending_ == 1) {
      SpeakText(game_.state.speechText, p_.sounds, p_.player);
      // Reset so that a further tick of the same timer cannot speak the text twice.
      speakPending_ = 0;
    }
    PlayAnswerTones(game_.state.answerText, MenuChecked(IDM_SOUND), p_.speaker, p_.clock);
    // Windows timers repeat until killed; this makes the prompt happen once per request.
    ws_.KillTimer(h_.hwndMain, promptTimerId_);
    ws_.SetCursor(kept);
  }
  if (id == clearTimerId_) {
    const Cursor kept = ws_.SetCursor(IDC_WAIT);
    ws_.KillTimer(h_.hwndMain, clearTimerId_);
    ws_.SetCursor(kept);
    ws_.SetText(h_.hwndAnswer, "");
    ws_.SetFocus(h_.hwndAnswer);
  }
}

// ---- The engine's views on the window's controls ----------------------------------------

void Program::ShellViews::GetText(Control control, char* buffer, int maxCount) {
  // The handle is looked up at each call because the views are built before any control exists.
  p_.ws_.GetText(p_.HandleOf(control), buffer, maxCount);
}
void Program::ShellViews::SetText(Control control, const char* text) {
  p_.ws_.SetText(p_.HandleOf(control), text);
}
int Program::ShellViews::LineCount(Control control) {
  return p_.ws_.SendMessage(p_.HandleOf(control), EM_GETLINECOUNT, 0, 0);
}
void Program::ShellViews::ScrollDown(Control control, int lines) {
  // The low word holds the lines and the high word the columns. The mask keeps a negative count
  // out of the high word: -1 becomes 0xFFFF, with 0 columns.
  p_.ws_.SendMessage(p_.HandleOf(control), EM_LINESCROLL, 0, lines & 0xFFFF);
}
void Program::ShellViews::Show(Control control, bool shown) {
  p_.ws_.ShowWindow(p_.HandleOf(control), shown ? SW_SHOW : SW_HIDE);
}
void Program::ShellViews::Focus(Control control) { p_.ws_.SetFocus(p_.HandleOf(control)); }
void Program::ShellViews::SetTitle(const char* text) { p_.ws_.SetText(p_.h_.hwndMain, text); }
uint16_t Program::ShellViews::GetCheck(Toggle toggle) {
  return p_.Ticked(p_.HandleOf(toggle)) ? 1 : 0;
}
void Program::ShellViews::SetCheck(Toggle toggle, uint16_t state) {
  p_.ws_.SendMessage(p_.HandleOf(toggle), BM_SETCHECK, state, 0);
}
void Program::ShellViews::ShowBox(Toggle toggle, bool shown) {
  p_.ws_.ShowWindow(p_.HandleOf(toggle), shown ? SW_SHOW : SW_HIDE);
}
// Like CheckMenu and EnableMenu, meant for toggles with a menu item; for Math the command would be
// 0.
bool Program::ShellViews::IsMenuChecked(Toggle toggle) { return p_.MenuChecked(CommandOf(toggle)); }
void Program::ShellViews::CheckMenu(Toggle toggle, bool checked) {
  p_.ws_.CheckMenuItem(CommandOf(toggle), checked ? MF_CHECKED : MF_UNCHECKED);
}
void Program::ShellViews::EnableMenu(Toggle toggle, bool enabled) {
  p_.ws_.EnableMenuItem(CommandOf(toggle), enabled ? MF_ENABLED : MF_GRAYED);
}
// Posted, so the engine finishes its current work before the timers are started.
void Program::ShellViews::RequestPrompt() { p_.ws_.PostMessage(p_.h_.hwndMain, WM_USER, 0, 0); }

}  // namespace mixora
