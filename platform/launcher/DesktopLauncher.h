// The desktop's application menu in place of Program Manager: a DDE client
// that carries out the program group commands itself by writing freedesktop
// menu files into the user's data and config homes.
//
//   CreateGroup(NAME)      the group as a submenu of the applications menu:
//                          DATA/desktop-directories/mixora-G.directory (its
//                          title) and CONFIG/menus/applications-merged/mixora-G.menu
//                          (the submenu and the items it holds); the group
//                          becomes the active one.
//   ReplaceItem(TITLE)     deletes the active group's item of that title;
//                          fails when there is none (or no active group).
//   AddItem(CMDLINE,TITLE) the item DATA/applications/mixora-G-T.desktop in the
//                          active group, replacing one of the same title.
//
// G and T are the group's name and the item's title made into file-name words
// (see LauncherSlug), so names that differ only in case or punctuation are one
// group or item. The active group lasts as long as the launcher object.
//
// The item's command line is "DIR\FILE" as Program Manager has it, DIR an
// absolute path: the item runs in DIR. When FILE (without a ".exe" ending)
// is this program's name, the item starts this program, wherever it really
// is (the running executable, unless told otherwise), with this program's
// icon; so "/home/kid/games\Mixora1.exe" starts the game in /home/kid/games.
// Any other FILE is run from DIR.
//
// Files are replaced whole (written beside, then renamed). When the folders
// cannot be made or written, no conversation opens (Connect gives 0). The
// menu caches of the desktop are left to the desktop.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "help/DdePort.h"

namespace mixora {

struct LauncherHomes {
  std::filesystem::path data;    // $XDG_DATA_HOME, or $HOME/.local/share
  std::filesystem::path config;  // $XDG_CONFIG_HOME, or $HOME/.config
};

// The homes as the environment gives them now. A variable that is unset,
// empty or not an absolute path is passed over; without an absolute HOME to
// fall back on there is no home (nullopt).
std::optional<LauncherHomes> LauncherHomesFromEnvironment();

// A name made into a word for file names: A to Z and a to z lower-cased,
// digits kept, apostrophes dropped, every other run of bytes one '_', none at
// either end ("Kid's Mixora" gives "kids_mixora"). Empty when nothing is left.
std::string LauncherSlug(std::string_view name);

// `argument` as one quoted argument of an Exec line, before the value's own
// escapes: in double quotes, with '"', '`', '$' and '\' preceded by '\', and
// '%' doubled.
std::string DesktopExecArgument(std::string_view argument);

// The Exec line (before the value's own escapes) that runs `program` with no
// arguments. A program holding '%' is given to env: desktops look the
// program itself up without undoing the doubled '%'. Empty for a program
// that no Exec line may name (one holding '=' or a control character).
std::string DesktopExecProgram(std::string_view program);

// `value` as a desktop entry string value: '\' written "\\", LF "\n", CR
// "\r", TAB "\t", and a leading blank "\s" (readers drop blanks after '=').
std::string DesktopStringValue(std::string_view value);

// Code page 1252 text as UTF-8 (the five unassigned bytes become U+FFFD).
std::string Cp1252ToUtf8(std::string_view text);

// The path of the running executable; empty when it cannot be read or is
// gone.
std::string RunningExecutable();

// What the items for this program start and show.
struct LauncherProgram {
  std::string name = "Mixora1";           // its name in the command line (".exe" dropped)
  std::string path = RunningExecutable();  // absolute; empty: FILE in DIR is run
  // Its icon (PNG bytes), drawn when an item is made; none, or empty bytes:
  // the installed icon's name.
  std::function<std::string()> icon;
};

class DesktopLauncher final : public DdeClient {
 public:
  // Takes the homes from the environment at each Connect.
  DesktopLauncher() = default;
  explicit DesktopLauncher(LauncherProgram program) : program_(std::move(program)) {}
  // Always uses these homes.
  explicit DesktopLauncher(LauncherHomes homes, LauncherProgram program = LauncherProgram())
      : fixedHomes_(std::move(homes)), program_(std::move(program)) {}

  void SetIcon(std::function<std::string()> icon) { program_.icon = std::move(icon); }

  // Where this program's icon is written for its items.
  static std::filesystem::path IconFile(const LauncherHomes& homes);

  // The files of a group and of an item, under `homes`.
  static std::filesystem::path DirectoryFile(const LauncherHomes& homes, std::string_view group);
  static std::filesystem::path MenuFile(const LauncherHomes& homes, std::string_view group);
  static std::filesystem::path ItemFile(const LauncherHomes& homes, std::string_view group,
                                        std::string_view title);

  void Initialize(DdeInstance* instance, uint32_t flags) override;
  DdeString CreateStringHandle(DdeInstance instance, const char* text, uint16_t codePage) override;
  DdeConversation Connect(DdeInstance instance, DdeString service, DdeString topic) override;
  uint32_t ClientTransaction(const char* data, uint32_t length, DdeConversation conversation,
                             uint16_t format, uint16_t type, uint32_t timeoutMs,
                             uint32_t* status) override;
  void Disconnect(DdeConversation conversation) override;
  void FreeStringHandle(DdeInstance instance, DdeString handle) override;
  void Uninitialize(DdeInstance instance) override;

 private:
  bool Execute(const LauncherHomes& homes, std::string_view text);
  bool CreateGroup(const LauncherHomes& homes, const std::vector<std::string>& args);
  bool ReplaceItem(const LauncherHomes& homes, const std::vector<std::string>& args);
  bool AddItem(const LauncherHomes& homes, const std::vector<std::string>& args);
  bool WriteMenu(const LauncherHomes& homes, const std::string& group) const;
  bool NamesProgman(DdeInstance instance, DdeString handle) const;

  std::optional<LauncherHomes> fixedHomes_;
  LauncherProgram program_;
  std::optional<std::string> activeGroup_;
  uint32_t nextHandle_ = 1;
  std::set<DdeInstance> instances_;
  std::map<DdeString, std::pair<DdeInstance, std::string>> strings_;
  std::map<DdeConversation, LauncherHomes> conversations_;
};

}  // namespace mixora
