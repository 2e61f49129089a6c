/*
 * Sends Program Manager command strings to a desktop launcher and checks the entry, menu,
 * directory and icon files it writes under a home folder of the test's own. The fixture redirects
 * HOME and unsets both XDG variables; Run and Send then open an instance, execute the text and
 * close the instance again, after which the tests read the files back. An Exec value is read in
 * two steps whose order matters: Unescape undoes the file format's escapes, then ExecArguments
 * undoes the command line's quoting. The last test has gio start the written entry.
 */
#include "platform/launcher/DesktopLauncher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "MissingTool.h"
#include "TestDir.h"
#include "help/ProgramGroup.h"

namespace mixora {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Sets (or, with nullopt, unsets) an environment variable for one scope.
class ScopedEnv {
 public:
  // Keeps the pointer to the name, not a copy, so the name must outlive this object; the callers
  // pass string literals.
  ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
    // The old value is copied before Set runs, because setenv and unsetenv may invalidate the
    // pointer getenv returned.
    if (const char* old = std::getenv(name)) old_ = old;
    Set(value);
  }
  // An old_ of nullopt unsets the variable again, so one that did not exist before does not stay
  // behind as an empty one.
  ~ScopedEnv() { Set(old_); }
  // May be called repeatedly: old_ is not touched, so the destructor still restores the value from
  // before the constructor. An empty string is set as an empty value, which differs from unset.
  void Set(const std::optional<std::string>& value) const {
    if (value) {
      ::setenv(name_, value->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// A file that cannot be opened reads as an empty string, so a missing file shows up as a failed
// comparison and not as an exception.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Gives the paths of the regular files relative to root. Folders are not listed, and a root that
// does not exist sets ec and gives an empty list.
Lines FilesUnder(const fs::path& root) {
  Lines files;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file()) files.push_back(fs::relative(it->path(), root).string());
  }
  // Directory iteration has no specified order; sorting lets the tests compare against fixed
  // lists.
  std::sort(files.begin(), files.end());
  return files;
}

// Stands in for a getcwd-like reader: it gives null when the path and its terminating NUL do not
// fit, so "/srv" needs a buffer of 5 bytes.
CurrentDirectoryReader Gives(std::string directory) {
  return [directory](char* buffer, std::size_t size) -> char* {
    if (directory.size() + 1 > size) return nullptr;
    std::memcpy(buffer, directory.c_str(), directory.size() + 1);
    return buffer;
  };
}

// The value of `key` in a desktop entry file, as written.
std::string Value(const std::string& file, const std::string& key) {
  // The leading newline ties the key to the start of a line; without it "Exec=" would also be
  // found inside "TryExec=". A key on the file's first line is not found, but that line holds the
  // group header.
  const std::string head = "\n" + key + "=";
  const std::size_t at = file.find(head);
  if (at == std::string::npos) return "<missing>";
  const std::size_t from = at + head.size();
  // Without a closing newline find gives npos, and substr then stops at the end of the file.
  return file.substr(from, file.find('\n', from) - from);
}

// A reader's undoing of a string value's escapes.
std::string Unescape(const std::string& value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept as it is.
    if (value[i] != '\\' || i + 1 == value.size()) {
      out += value[i];
      continue;
    }
    const char e = value[++i];
    // Any other character after a backslash stands for itself, which turns a doubled backslash
    // into one.
    out += e == 's' ? ' ' : e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e;
  }
  return out;
}

// A launcher's splitting of an (unescaped) Exec line into its arguments:
// blanks separate; in double quotes '\' makes the next '"', '`', '$' or '\'
// literal; "%%" is one '%'.
Lines ExecArguments(const std::string& exec) {
  // For example, env "/a b" gives the two arguments env and /a b: the blank inside the quotes is
  // kept, the one outside ends an argument.
  Lines args;
  std::string arg;
  bool inArg = false;
  bool quoted = false;
  for (std::size_t i = 0; i < exec.size(); ++i) {
    const char c = exec[i];
    if (quoted) {
      if (c == '"') {
        // Only the quoting ends here, not the argument: inArg stays true, so "" counts as an empty
        // argument and text right after the quote joins on.
        quoted = false;
      } else if (c == '\\' && i + 1 < exec.size() && std::strchr("\"`$\\", exec[i + 1]) != nullptr) {
        arg += exec[++i];
      } else if (c == '%' && i + 1 < exec.size() && exec[i + 1] == '%') {
        // The increment skips the first '%' and adds the second. This happens in quotes only;
        // outside them "%%" stays two characters.
        arg += exec[++i];
      } else {
        arg += c;
      }
    } else if (c == ' ') {
      if (inArg) args.push_back(arg);
      arg.clear();
      inArg = false;
    } else if (c == '"') {
      quoted = inArg = true;
    } else {
      arg += c;
      inArg = true;
    }
  }
  // The last argument has no blank after it to push it, so it is added here.
  if (inArg) args.push_back(arg);
  return args;
}

// The hex escape ends before 'P', which is no hex digit. The tests compare these bytes with the
// icon file and do not need a real picture.
constexpr const char* kIcon = "\x89PNG the icon";

class DesktopLauncherTest : public ::testing::Test {
 protected:
  DesktopLauncherTest()
      : home(dir.path() + "/home"),
        homeEnv("HOME", home.string()),
        dataEnv("XDG_DATA_HOME", std::nullopt),
        configEnv("XDG_CONFIG_HOME", std::nullopt) {
    fs::create_directories(home);
  }

  // The file name is built from group and item: "Mixora" and "Kid's Mixora" become mixora and
  // kids_mixora, in lower case, with the apostrophe dropped and the blank turned into an
  // underscore.
  fs::path ItemPath() const { return home / ".local/share/applications/mixora-mixora-kids_mixora.desktop"; }

  // Sends the program's three commands one by one, as AddProgramIcon does,
  // and gives their results.
  std::vector<bool> Run(const std::string& directory) {
    DdeInstance instance = 0;
    launcher.Initialize(&instance, APPCMD_CLIENTONLY);
    char addItem[kAddItemCommandCapacity];
    // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns
    // a value.
    EXPECT_TRUE(BuildAddItemCommand(directory.c_str(), addItem)) << directory;
    // Elements of a braced list are evaluated from left to right, so the commands are sent in this
    // order, and results[2] is that of AddItem.
    std::vector<bool> results{ProgmanExecute(launcher, instance, kCreateGroupCommand),
                              ProgmanExecute(launcher, instance, kReplaceItemCommand),
                              ProgmanExecute(launcher, instance, addItem)};
    launcher.Uninitialize(instance);
    return results;
  }

  // The text may hold several bracketed commands in a row; the one result stands for the whole
  // text.
  bool Send(const std::string& text) {
    DdeInstance instance = 0;
    launcher.Initialize(&instance, APPCMD_CLIENTONLY);
    const bool ok = ProgmanExecute(launcher, instance, text.c_str());
    launcher.Uninitialize(instance);
    return ok;
  }

  fs::path IconPath() const { return home / ".local/share/icons/hicolor/256x256/apps/mixora1.png"; }

  // Members are built from top to bottom and destroyed in reverse. home needs dir, homeEnv needs
  // home, and the launcher is gone before the guards put the variables back, so the order of these
  // declarations matters.
  mixora::testing::TempCurrentDir dir;
  fs::path home;
  ScopedEnv homeEnv;
  ScopedEnv dataEnv;
  ScopedEnv configEnv;
  // The program as it runs, installed under /opt.
  LauncherProgram program{"Mixora1", "/opt/kids games/bin/Mixora1", [] { return std::string(kIcon); }};
  DesktopLauncher launcher{program};
};

TEST_F(DesktopLauncherTest, TwiceInARowLeavesOneItem) {
  // The first run has no item to replace, so its second command fails while the adding succeeds;
  // the second run finds the item and all three succeed.
  EXPECT_EQ(Run("/home/kid/games"), (std::vector<bool>{true, false, true}));
  EXPECT_EQ(Run("/srv/kid games"), (std::vector<bool>{true, true, true}));

  // Two runs with different folders still leave one file of each sort, because the names come from
  // group, item and program and not from the folder.
  EXPECT_EQ(FilesUnder(home), (Lines{
                                  ".config/menus/applications-merged/mixora-mixora.menu",
                                  ".local/share/applications/mixora-mixora-kids_mixora.desktop",
                                  ".local/share/desktop-directories/mixora-mixora.directory",
                                  ".local/share/icons/hicolor/256x256/apps/mixora1.png",
                              }));
  // The item starts this program in the folder of the command line, with
  // this program's icon.
  EXPECT_EQ(ReadFile(ItemPath()),
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=Kid's Mixora\n"
            "Exec=\"/opt/kids games/bin/Mixora1\"\n"
            "TryExec=/opt/kids games/bin/Mixora1\n"
            "Path=/srv/kid games\n"
            "Terminal=false\n"
            "Icon=" + IconPath().string() + "\n");
  EXPECT_EQ(ReadFile(IconPath()), kIcon);
  EXPECT_EQ(ReadFile(home / ".local/share/desktop-directories/mixora-mixora.directory"),
            "[Desktop Entry]\nType=Directory\nName=Mixora\n");
  // The whole text is compared, so an item listed twice after the second run would be noticed.
  EXPECT_EQ(ReadFile(home / ".config/menus/applications-merged/mixora-mixora.menu"),
            "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
            " \"http://www.freedesktop.org/standards/menu-spec/1.0/menu.dtd\">\n"
            "<Menu>\n"
            "  <Name>Applications</Name>\n"
            "  <Menu>\n"
            "    <Name>mixora-mixora</Name>\n"
            "    <Directory>mixora-mixora.directory</Directory>\n"
            "    <Include>\n"
            "      <Filename>mixora-mixora-kids_mixora.desktop</Filename>\n"
            "    </Include>\n"
            "  </Menu>\n"
            "</Menu>\n");
}

TEST_F(DesktopLauncherTest, ReplaceItemRemovesTheItemFromFilesAndMenu) {
  ASSERT_TRUE(Send("[CreateGroup(Mixora)][AddItem(/a\\Mixora1.exe,Kid's Mixora)][AddItem(/a\\b.exe,B)]"));
  // A group whose word begins like this one's keeps its own items.
  ASSERT_TRUE(Send("[CreateGroup(Mixora Extra)][AddItem(/x\\y.exe,Y)]"));
  // Group and item are spelled in another case than when they were made, and must still lead to
  // the same files.
  ASSERT_TRUE(Send("[CreateGroup(mixora)][ReplaceItem(KID'S MIXORA)]"));
  EXPECT_FALSE(fs::exists(ItemPath()));
  const std::string menu = ReadFile(home / ".config/menus/applications-merged/mixora-mixora.menu");
  EXPECT_NE(menu.find("<Include>\n      <Filename>mixora-mixora-b.desktop</Filename>\n    </Include>"),
            std::string::npos)
      << menu;
  const std::string extra = ReadFile(home / ".config/menus/applications-merged/mixora-mixora_extra.menu");
  EXPECT_NE(extra.find("<Include>\n      <Filename>mixora-mixora_extra-y.desktop</Filename>\n    </Include>"),
            std::string::npos)
      << extra;
  // With no item to remove the command reports failure, as it does in the first run of
  // TwiceInARowLeavesOneItem.
  EXPECT_FALSE(Send("[ReplaceItem(Kid's Mixora)]"));
}

TEST_F(DesktopLauncherTest, TheItemRunsInTheFolderWhateverItHolds) {
  // The names hold characters with a meaning in one of the layers: commas, brackets and
  // parentheses in the command text, backslashes in the entry file, and '$', '`' and '%' in an
  // Exec line.
  const std::string directories[] = {
      "/", "/home/kid/my games", "/k/$HOME/a\\b/`id`/50%/it's", "/a,b (c) [d]", "/%f %%u",
  };
  for (const std::string& directory : directories) {
    // Only the result of AddItem counts here: ReplaceItem fails in the first round and succeeds
    // once an earlier round has left an item.
    ASSERT_EQ(Run(directory)[2], true) << directory;
    const std::string entry = ReadFile(ItemPath());
    // Path is a plain string value with one layer of escapes, so Unescape alone gives the folder
    // back; Exec needs ExecArguments as well.
    EXPECT_EQ(Unescape(Value(entry, "Path")), directory);
    EXPECT_EQ(ExecArguments(Unescape(Value(entry, "Exec"))), Lines{program.path}) << directory;
    EXPECT_EQ(Unescape(Value(entry, "TryExec")), program.path) << directory;
  }
  // Another program's item runs that program from its folder, without an icon.
  ASSERT_TRUE(Send("[CreateGroup(Mixora)][AddItem(/a b\\Other.exe,Other)]"));
  const std::string other = ReadFile(home / ".local/share/applications/mixora-mixora-other.desktop");
  // The backslash between folder and program becomes a slash and ".exe" is dropped: "/a
  // b\Other.exe" is run as "/a b/Other".
  EXPECT_EQ(ExecArguments(Unescape(Value(other, "Exec"))), Lines{"/a b/Other"});
  EXPECT_EQ(Unescape(Value(other, "TryExec")), "/a b/Other");
  EXPECT_EQ(Value(other, "Icon"), "<missing>");
  // Without a running executable known, the game's item is run from its folder.
  DesktopLauncher unknown(LauncherProgram{"Mixora1", "", nullptr});
  DdeInstance instance = 0;
  // This launcher writes under the same HOME, so it replaces the entry the loop above left at
  // ItemPath.
  unknown.Initialize(&instance, APPCMD_CLIENTONLY);
  ASSERT_TRUE(ProgmanExecute(unknown, instance, "[CreateGroup(Mixora)][AddItem(/srv/kid\\Mixora1.exe,Kid's Mixora)]"));
  unknown.Uninitialize(instance);
  EXPECT_EQ(ExecArguments(Unescape(Value(ReadFile(ItemPath()), "Exec"))), Lines{"/srv/kid/Mixora1"});
  EXPECT_EQ(Unescape(Value(ReadFile(ItemPath()), "TryExec")), "/srv/kid/Mixora1");
  // With no function to supply the icon's bytes, Icon holds a bare icon name instead of the path
  // of a file.
  EXPECT_EQ(Value(ReadFile(ItemPath()), "Icon"), "mixora1");
}

// An empty result means refusal. With a '%' in the path the program is handed to env as an
// argument, its '%' doubled; "50% done" is written "50%% done". An '=', a newline or an empty path
// is refused.
TEST(DesktopExecProgram, GivesAProgramWithPercentToEnvAndRefusesWhatNoExecMayName) {
  struct Case {
    std::string program, exec;
  };
  const Case cases[] = {
      {"/usr/bin/Mixora1", "\"/usr/bin/Mixora1\""},
      {"/home/kid/50% done/Mixora1", "env \"/home/kid/50%% done/Mixora1\""},
      {"/a=b/Mixora1", ""},
      {"/a\nb/Mixora1", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(DesktopExecProgram(c.program), c.exec) << c.program;
}

TEST(DesktopExecArgument, QuotesEveryReservedByte) {
  // The last string doubles each special character, so an escape that pairs up with its neighbour
  // wrongly would change the result.
  const std::string programs[] = {
      "/a \"b\" `c` $d \\e %f %% 'g' ; & | < > * ? # ~ ( )", "/plain", "/\\\\\"\"$$``%%",
  };
  for (const std::string& program : programs) {
    // The reverse order of reading: quoting for the command line comes first, and the file
    // format's escapes go on top of it.
    const std::string value = DesktopStringValue(DesktopExecArgument(program));
    EXPECT_EQ(ExecArguments(Unescape(value)), Lines{program}) << value;
  }
  EXPECT_EQ(DesktopExecArgument("/a \"b\"$`\\%"), "\"/a \\\"b\\\"\\$\\`\\\\%%\"");
  // Only the leading blank is written as \s; the one at the end stays a blank.
  EXPECT_EQ(DesktopStringValue(" a\\b\n\t\r "), "\\sa\\\\b\\n\\t\\r ");
}

TEST_F(DesktopLauncherTest, RefusesItemsItCannotWriteSoundly) {
  ASSERT_TRUE(Send("[CreateGroup(Mixora)]"));
  // The other cases are a relative folder, an empty folder, no backslash between folder and
  // program, a name of apostrophes only, which leaves nothing for a file name, and a tab in the
  // folder.
  const char* const texts[] = {
      "[AddItem(/a=b\\Other.exe,Other)]",  // '=' may not stand in the program
      "[AddItem(relative\\Mixora1.exe,Kid's Mixora)]", "[AddItem(\\Mixora1.exe,Kid's Mixora)]",
      "[AddItem(/a/Mixora1.exe,Kid's Mixora)]",
      "[AddItem(/a\\Mixora1.exe,''')]",               "[AddItem(\"/a\tb\\Mixora1.exe\",Kid's Mixora)]",
  };
  for (const char* text : texts) EXPECT_FALSE(Send(text)) << text;
  EXPECT_EQ(FilesUnder(home / ".local/share/applications"), Lines{});
  // Without an active group nothing is added either.
  DesktopLauncher fresh;
  DdeInstance instance = 0;
  fresh.Initialize(&instance, APPCMD_CLIENTONLY);
  EXPECT_FALSE(ProgmanExecute(fresh, instance, "[AddItem(/a\\Mixora1.exe,Kid's Mixora)]"));
  fresh.Uninitialize(instance);
}

TEST_F(DesktopLauncherTest, NamesAreWrittenAsUtf8) {
  // The bytes E9 and 80 are 'é' and '€' in code page 1252; the Name line must hold them as C3 A9
  // and E2 82 AC. The file name keeps just "caf".
  ASSERT_TRUE(Send("[CreateGroup(Caf\xe9 \x80)]"));
  EXPECT_EQ(ReadFile(home / ".local/share/desktop-directories/mixora-caf.directory"),
            "[Desktop Entry]\nType=Directory\nName=Caf\xc3\xa9 \xe2\x82\xac\n");
}

TEST_F(DesktopLauncherTest, UsesTheXdgHomesWhenSetAndAbsolute) {
  // The launcher already exists at this point, so the test also needs it to read the variables
  // when it is used and not when it is built.
  dataEnv.Set(dir.path() + "/data");
  configEnv.Set(dir.path() + "/config");
  AddProgramIcon(launcher, Gives("/home/kid/games"));
  EXPECT_EQ(FilesUnder(dir.path() + "/data"),
            (Lines{"applications/mixora-mixora-kids_mixora.desktop", "desktop-directories/mixora-mixora.directory",
                   "icons/hicolor/256x256/apps/mixora1.png"}));
  EXPECT_EQ(FilesUnder(dir.path() + "/config"), Lines{"menus/applications-merged/mixora-mixora.menu"});
  EXPECT_EQ(FilesUnder(home), Lines{});
  // A made base directory is private.
  EXPECT_EQ(fs::status(dir.path() + "/data").permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST(LauncherHomesFromEnvironment, FallsBackOnHomeForUnsetEmptyOrRelativeValues) {
  struct Case {
    std::optional<std::string> home, data, config;
    std::optional<std::string> wantData, wantConfig;
  };
  // An absolute XDG value is taken as it is; the others need an absolute HOME. If either home
  // cannot be found the whole result is nullopt, as in the fifth case, where the data home alone
  // is known.
  const Case cases[] = {
      {"/h", std::nullopt, std::nullopt, "/h/.local/share", "/h/.config"},
      {"/h", "", "rel/c", "/h/.local/share", "/h/.config"},
      {"/h", "/d", "/c", "/d", "/c"},
      {std::nullopt, "/d", "/c", "/d", "/c"},
      {std::nullopt, "/d", std::nullopt, std::nullopt, std::nullopt},
      {"relative", std::nullopt, "/c", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    // Built anew in each round, the guards restore the variables before the next case sets its
    // own.
    ScopedEnv home("HOME", c.home);
    ScopedEnv data("XDG_DATA_HOME", c.data);
    ScopedEnv config("XDG_CONFIG_HOME", c.config);
    const std::optional<LauncherHomes> homes = LauncherHomesFromEnvironment();
    ASSERT_EQ(homes.has_value(), c.wantData.has_value()) << c.home.value_or("-");
    if (homes) {
      EXPECT_EQ(homes->data, *c.wantData);
      EXPECT_EQ(homes->config, *c.wantConfig);
    }
  }
}

// Root may write anywhere, so "cannot be written" is a home under a regular
// file, where no folder can be made.
TEST_F(DesktopLauncherTest, WithoutWritableHomesNoConversationOpens) {
  dir.Write("plain", "not a folder");
  const std::string blocked = dir.path() + "/plain/sub";
  struct Case {
    std::optional<std::string> data, config, home;
  };
  // In turn: data home blocked, configuration home blocked, HOME blocked with no XDG values, and
  // no variable set at all.
  const Case cases[] = {
      {blocked, dir.path() + "/config", home.string()},
      {dir.path() + "/data", blocked, home.string()},
      {std::nullopt, std::nullopt, blocked},
      {std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    dataEnv.Set(c.data);
    configEnv.Set(c.config);
    homeEnv.Set(c.home);
    DdeInstance instance = 0;
    launcher.Initialize(&instance, APPCMD_CLIENTONLY);
    const DdeString name = launcher.CreateStringHandle(instance, kProgmanServiceName, CP_WINANSI);
    // Initialize may go ahead, but Connect must give 0, the value for no conversation.
    EXPECT_EQ(launcher.Connect(instance, name, name), 0u) << c.data.value_or("-") << " " << c.config.value_or("-");
    launcher.FreeStringHandle(instance, name);
    launcher.Uninitialize(instance);
    AddProgramIcon(launcher, Gives("/home/kid/games"));
  }
  // FilesUnder leaves out folders, so this asks that no file was written, not that no folder was
  // made.
  EXPECT_EQ(FilesUnder(dir.path()), Lines{"plain"});
}

bool HaveGio() { return std::system("command -v gio >/dev/null 2>&1") == 0; }

// The item Add Icon/Start Menu makes is one the desktop loads and starts
// (GLib's gio launch): it starts this program, in the folder, whatever the
// folder and the program are called.
TEST_F(DesktopLauncherTest, GioLaunchStartsTheItemInItsFolderWhateverItIsCalled) {
  MIXORA_NEEDS_TOOL(HaveGio(), "gio (libglib2.0-bin)");
  // The program: a script that writes the folder it runs in.
  const fs::path bin = dir.path() + "/bin 50% [x]";
  fs::create_directories(bin);
  const fs::path out = dir.path() + "/started-in";
  {
    // The inner block closes the file before it is run; a script still open for writing may be
    // refused by the system.
    std::ofstream script(bin / "Mixora1");
    // The script writes to a second name and then renames it, so the waiting loop below cannot see
    // a half-written file.
    script << "#!/bin/sh\npwd -P > \"" << out.string() << ".new\" && mv \"" << out.string() << ".new\" \""
           << out.string() << "\"\n";
  }
  fs::permissions(bin / "Mixora1", fs::perms::owner_all);
  DesktopLauncher real(LauncherProgram{"Mixora1", (bin / "Mixora1").string(), [] { return std::string(kIcon); }});
  const std::string names[] = {"plain", "50% done", "%f %%u", "my games", "it's", "[x] (y)", "a,b", "$HOME `id`"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const fs::path folder = fs::path(dir.path()) / "games" / name;
    fs::create_directories(folder);
    // Removes the previous round's answer, which would otherwise end the wait at once.
    fs::remove(out);
    AddProgramIcon(real, Gives(folder.string()));
    ASSERT_TRUE(fs::exists(ItemPath()));
    EXPECT_EQ(Value(ReadFile(ItemPath()), "Icon"), IconPath().string());
    const std::string command = "gio launch '" + ItemPath().string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    // gio may return before the started program has written its file, so this waits up to 200
    // times 50 ms, or 10 seconds.
    for (int i = 0; i < 200 && !fs::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // pwd -P prints the path with symbolic links resolved, so the expected folder is resolved as
    // well.
    EXPECT_EQ(ReadFile(out), fs::canonical(folder).string() + "\n");
  }
  // A folder that cannot be named in the command: only the group is made,
  // and the item made before stays as it was.
  const std::string before = ReadFile(ItemPath());
  AddProgramIcon(real, Gives(dir.path() + "/games/say \"hi\""));
  EXPECT_EQ(ReadFile(ItemPath()), before);
  EXPECT_TRUE(fs::exists(home / ".local/share/desktop-directories/mixora-mixora.directory"));
}

}  // namespace
}  // namespace mixora
