// The program: its entry, the main window's procedure, the building of the
// window's contents at start-up, the commands, the settings and the prompt
// timers.
#pragma once

#include <cstdint>

#include "engine/Game.h"
#include "print/Printing.h"
#include "shell/Platform.h"

namespace mixora {

inline constexpr uint16_t PROMPT_TIMER = 1;
inline constexpr uint16_t CLEAR_TIMER = 2;
inline constexpr uint16_t kPromptMs = 300;
inline constexpr uint16_t kClearMs = 170;

inline constexpr const char* kClassName = "Mixora1WClass";
inline constexpr const char* kInitialTitle = "Kid's Word Mixora";
inline constexpr const char* kSettingsSection = "Mixora";
inline constexpr const char* kSettingsFileName = "Mixora.INI";
extern const char* const kAboutText;

// The handles of the main window and its controls.
struct Handles {
  Hwnd hwndMain = 0;
  Hwnd hwndOptionsFrame = 0;
  Hwnd hwndAnswer = 0;
  Hwnd hwndSound = 0;
  Hwnd hwndVerbal = 0;
  Hwnd hwndMath = 0;
  Hwnd hwndOpAdd = 0;
  Hwnd hwndOpSub = 0;
  Hwnd hwndOpMul = 0;
  Hwnd hwndOpDiv = 0;
  Hwnd hwndMathView = 0;
  Hwnd hwndWordView = 0;
  Hwnd hwndWrongIcon = 0;
  Hwnd hwndStarIcon = 0;
  Hwnd hwndStar1 = 0;
  Hwnd hwndStar2 = 0;
  Hwnd hwndStar3 = 0;
  Hwnd hwndStar4 = 0;
  Hwnd hwndRightLog = 0;
  Hwnd hwndWrongLog = 0;
  Hwnd hwndStatus = 0;
};

class Program {
 public:
  explicit Program(Platform& platform);
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // The entry up to its message loop. Returns false when the program ends
  // here (another copy running, no class, no window) with *exitCode set.
  bool Start(int showCommand, int* exitCode);

  LRESULT MainWndProc(Hwnd window, uint16_t message, WPARAM wParam, LPARAM lParam);

  Game& game() { return game_; }
  const Handles& handles() const { return h_; }
  // Controls by their handle names ("hwndAnswer"): the place in the order
  // of creation (or -1), the handle once made, and the name of a handle.
  static int ControlIndex(const char* name);
  Hwnd ControlByName(const char* name) const;
  const char* NameOfControl(Hwnd window) const;
  // The control behind an engine view or toggle.
  Hwnd HandleOf(Control control) const;
  Hwnd HandleOf(Toggle toggle) const;
  static uint16_t CommandOf(Toggle toggle);

 private:
  class ShellViews : public Views {
   public:
    explicit ShellViews(Program& p) : p_(p) {}
    void GetText(Control control, char* buffer, int maxCount) override;
    void SetText(Control control, const char* text) override;
    int LineCount(Control control) override;
    void ScrollDown(Control control, int lines) override;
    void Show(Control control, bool shown) override;
    void Focus(Control control) override;
    void SetTitle(const char* text) override;
    uint16_t GetCheck(Toggle toggle) override;
    void SetCheck(Toggle toggle, uint16_t state) override;
    void ShowBox(Toggle toggle, bool shown) override;
    bool IsMenuChecked(Toggle toggle) override;
    void CheckMenu(Toggle toggle, bool checked) override;
    void EnableMenu(Toggle toggle, bool enabled) override;
    void RequestPrompt() override;

   private:
    Program& p_;
  };

  // Message boxes of the printing commands, on the main window.
  class Boxes : public MessageBoxSink {
   public:
    explicit Boxes(Program& p) : p_(p) {}
    void ShowMessageBox(const char* text, const char* caption) override;

   private:
    Program& p_;
  };

  void InitDialog();
  void CreateChildControls();
  void ReadSettings();
  // The stored level's command: one of the four level commands, Easy's when
  // the file holds no level or any other number.
  uint16_t StoredLevelCommand();
  void SaveSettings();
  LRESULT Command(uint16_t command, Hwnd control);
  void OptionToggle(Toggle toggle);
  void OperationToggle(Toggle toggle, char op);
  void ToggleMath();
  void ShowHelpTopic(uint16_t command);
  void AddIcon();
  void PromptRequest();
  void TimerMessage(uint16_t id);
  bool Ticked(Hwnd box);
  void Flip(Hwnd box);
  bool MenuChecked(uint16_t command);

  Platform& p_;
  WindowSystem& ws_;
  ShellViews views_;
  Boxes boxes_;
  Game game_;
  Handles h_;
  TextMetrics metrics_{};
  int16_t windowWidth_ = 0;
  int16_t windowHeight_ = 0;
  uint16_t promptTimerId_ = 0;
  uint16_t clearTimerId_ = 0;
  uint16_t speakPending_ = 0;
};

}  // namespace mixora
