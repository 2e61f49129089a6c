/*
 * Turns Program Manager commands, sent over a DDE-style conversation, into freedesktop menu files
 * under the user's data and config folders. A client gets an instance, makes string handles,
 * connects with them and sends execute texts, which are parsed and run command by command. A group
 * becomes a .directory and a .menu file and an item a .desktop file, with names built from slugs,
 * so the files themselves record what a group holds. After each change the group's menu is rebuilt
 * from the item files found on disk. The item commands work on the active group, which a
 * successful CreateGroup sets and which belongs to the launcher, not to one conversation.
 */
#include "platform/launcher/DesktopLauncher.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "help/ProgramGroup.h"
#include "platform/CodePage1252Table.h"

namespace mixora {
namespace fs = std::filesystem;
namespace {

// Starts the stem of each group's files, so that ItemFileNames, which matches on the stem, passes
// over other programs' entries in the shared applications folder.
constexpr std::string_view kVendor = "mixora-";

bool IsControl(char c) {
  // Where char is signed, a byte such as 0xE9 would be negative and so below 0x20; without the
  // cast, accented letters would count as control characters.
  const unsigned char u = static_cast<unsigned char>(c);
  return u < 0x20 || u == 0x7F;
}

bool HasControl(std::string_view text) { return std::any_of(text.begin(), text.end(), IsControl); }

bool EndsWithExe(std::string_view file) {
  // The name must be longer than the suffix, so a file called just ".exe" is not stripped down to
  // nothing.
  return file.size() > 4 && ProgmanNamesEqual(file.substr(file.size() - 4), ".exe");
}

std::optional<fs::path> AbsoluteFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  // An empty or relative value counts as unset, so the caller falls back to its default.
  if (value == nullptr || value[0] != '/') return std::nullopt;
  return fs::path(value);
}

fs::path ApplicationsDir(const LauncherHomes& homes) { return homes.data / "applications"; }
fs::path DirectoriesDir(const LauncherHomes& homes) { return homes.data / "desktop-directories"; }
fs::path MergeDir(const LauncherHomes& homes) { return homes.config / "menus" / "applications-merged"; }

// "Board Games" gives "mixora-board_games". A slug holds no '-', so the stem has just the one from
// the prefix. Names with the same slug share their files.
std::string GroupStem(std::string_view group) { return std::string(kVendor) + LauncherSlug(group); }

// A base directory that does not exist yet is made private, as the base
// directory rules ask; the folders inside it get the usual mode.
bool MakeWritableDir(const fs::path& base, const fs::path& dir) {
  std::error_code ec;
  if (!fs::exists(base, ec)) {
    // exists also answers false on an error, so ec is looked at before anything is created.
    if (ec || !fs::create_directories(base, ec) || ec) return false;
    fs::permissions(base, fs::perms::owner_all, fs::perm_options::replace, ec);
  }
  fs::create_directories(dir, ec);
  // create_directories returns false for a folder that was already there, so success is judged by
  // the result on disk. Making and renaming files in a folder takes both write and search
  // permission.
  return fs::is_directory(dir, ec) && ::access(dir.c_str(), W_OK | X_OK) == 0;
}

// Writes `bytes` beside `path` and renames it over `path`, so that a reader
// sees the old file or the whole new one.
bool ReplaceFile(const fs::path& path, const std::string& bytes) {
  fs::path temp = path;
  // The temporary file stays in the same folder, because a rename replaces the target in one step
  // only within one file system.
  temp += ".new";
  std::FILE* file = std::fopen(temp.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose writes out what is still buffered, so a full disk may show only here; it has to run
  // after a short write too, to release the file.
  const bool closed = std::fclose(file) == 0;
  std::error_code ec;
  if (written && closed) {
    fs::rename(temp, path, ec);
    if (!ec) return true;
  }
  fs::remove(temp, ec);
  return false;
}

// The item files of the group with that stem, by file name, sorted. A title
// word holds no '-', so "mixora-G-T.desktop" belongs to G alone.
std::vector<std::string> ItemFileNames(const LauncherHomes& homes, const std::string& stem) {
  std::vector<std::string> names;
  const std::string prefix = stem + "-";
  constexpr std::string_view suffix = ".desktop";
  std::error_code ec;
  // The error_code forms end the loop instead of throwing; a folder that cannot be opened gives no
  // names.
  for (fs::directory_iterator it(ApplicationsDir(homes), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // The length test comes first: it demands at least one character between prefix and suffix and
    // keeps the subtractions here and below from wrapping round.
    if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
      continue;
    }
    const std::string_view word(name.data() + prefix.size(), name.size() - prefix.size() - suffix.size());
    if (word.find('-') == std::string_view::npos) names.push_back(name);
  }
  // Directory order is unspecified; sorting gives the same menu text for the same items.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

std::optional<LauncherHomes> LauncherHomesFromEnvironment() {
  const std::optional<fs::path> home = AbsoluteFromEnvironment("HOME");
  std::optional<fs::path> data = AbsoluteFromEnvironment("XDG_DATA_HOME");
  std::optional<fs::path> config = AbsoluteFromEnvironment("XDG_CONFIG_HOME");
  // HOME is needed only for a base folder that its own variable does not give; with both variables
  // set it may be missing.
  if (!data && home) data = *home / ".local" / "share";
  if (!config && home) config = *home / ".config";
  if (!data || !config) return std::nullopt;
  return LauncherHomes{*data, *config};
}

// Makes the file name part for a group or title: "Bob's Chess - 2!" becomes "bobs_chess_2". Bytes
// outside ASCII count as gaps, so a name without any ASCII letter or digit gives an empty slug,
// which the commands refuse.
std::string LauncherSlug(std::string_view name) {
  std::string slug;
  bool gap = false;
  for (char c : name) {
    if (c == '\'') continue;
    const bool digit = c >= '0' && c <= '9';
    const bool lower = c >= 'a' && c <= 'z';
    const bool upper = c >= 'A' && c <= 'Z';
    if (!digit && !lower && !upper) {
      gap = true;
      continue;
    }
    // A gap is written only once another letter or digit follows, so a run of other characters
    // gives one '_' and none stands at either end.
    if (gap && !slug.empty()) slug += '_';
    gap = false;
    slug += upper ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return slug;
}

// Quotes one argument for an Exec line: a$b% becomes "a\$b%%", as a single '%' would start a field
// code. This is the inner layer only; AddItem passes the result through DesktopStringValue, which
// doubles the backslash again.
std::string DesktopExecArgument(std::string_view argument) {
  std::string quoted = "\"";
  for (char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    if (c == '%') quoted += '%';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

// Gives an empty string for a program that cannot be started from an Exec line. A path with '%'
// goes through env, so /opt/50%/game becomes env "/opt/50%%/game"; env would take an argument with
// '=' for a variable setting, and such paths are refused.
std::string DesktopExecProgram(std::string_view program) {
  if (program.empty() || program.find('=') != std::string_view::npos || HasControl(program)) return {};
  const std::string quoted = DesktopExecArgument(program);
  return program.find('%') == std::string_view::npos ? quoted : "env " + quoted;
}

std::string RunningExecutable() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  // When the running file has been deleted, Linux adds " (deleted)" to the link's target, so the
  // test for a regular file fails and the result is empty.
  if (ec || !exe.is_absolute() || !fs::is_regular_file(exe, ec)) return {};
  return exe.string();
}

std::string DesktopStringValue(std::string_view value) {
  std::string escaped;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (c == '\\') {
      escaped += "\\\\";
    } else if (c == '\n') {
      escaped += "\\n";
    } else if (c == '\r') {
      escaped += "\\r";
    } else if (c == '\t') {
      escaped += "\\t";
    } else if (c == ' ' && i == 0) {
      // Readers drop blanks after the '=' of a key, so a leading space must be escaped; later ones
      // are kept as they are.
      escaped += "\\s";
    } else {
      escaped += c;
    }
  }
  return escaped;
}

std::string Cp1252ToUtf8(std::string_view text) {
  std::string utf8;
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    // A menu entry holds no control characters: the unassigned bytes are
    // shown as the replacement character.
    const unsigned code = Unassigned1252(u) ? 0xFFFD : UnicodeOf1252(u);
    // The byte 0x80 is U+20AC and becomes E2 82 AC; 0xE9 is U+00E9 and becomes C3 A9. Three bytes
    // are enough, since no code here is above 0xFFFF.
    if (code < 0x80) {
      utf8 += static_cast<char>(code);
    } else if (code < 0x800) {
      utf8 += static_cast<char>(0xC0 | (code >> 6));
      utf8 += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      utf8 += static_cast<char>(0xE0 | (code >> 12));
      utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      utf8 += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return utf8;
}

fs::path DesktopLauncher::IconFile(const LauncherHomes& homes) {
  return homes.data / "icons" / "hicolor" / "256x256" / "apps" / "mixora1.png";
}

fs::path DesktopLauncher::DirectoryFile(const LauncherHomes& homes, std::string_view group) {
  return DirectoriesDir(homes) / (GroupStem(group) + ".directory");
}

fs::path DesktopLauncher::MenuFile(const LauncherHomes& homes, std::string_view group) {
  return MergeDir(homes) / (GroupStem(group) + ".menu");
}

fs::path DesktopLauncher::ItemFile(const LauncherHomes& homes, std::string_view group, std::string_view title) {
  // Group "Games" and title "Chess Duel" give mixora-games-chess_duel.desktop. Titles with the
  // same slug name the same file, so adding the second replaces the first.
  return ApplicationsDir(homes) / (GroupStem(group) + "-" + LauncherSlug(title) + ".desktop");
}

void DesktopLauncher::Initialize(DdeInstance* instance, uint32_t) {
  if (instance == nullptr) return;
  *instance = nextHandle_++;
  instances_.insert(*instance);
}

DdeString DesktopLauncher::CreateStringHandle(DdeInstance instance, const char* text, uint16_t) {
  if (instances_.count(instance) == 0 || text == nullptr) return 0;
  const DdeString made = nextHandle_++;
  strings_[made] = {instance, text};
  return made;
}

// A handle counts only for the instance that made it; an unknown one names nothing.
bool DesktopLauncher::NamesProgman(DdeInstance instance, DdeString handle) const {
  const auto found = strings_.find(handle);
  return found != strings_.end() && found->second.first == instance &&
         ProgmanNamesEqual(found->second.second, kProgmanServiceName);
}

DdeConversation DesktopLauncher::Connect(DdeInstance instance, DdeString service, DdeString topic) {
  if (instances_.count(instance) == 0 || !NamesProgman(instance, service) || !NamesProgman(instance, topic)) {
    return 0;
  }
  // Fixed homes win over the environment, which is otherwise read anew at each connection. The
  // folders are made before a conversation is given out, so a client learns at once that nothing
  // can be written.
  const std::optional<LauncherHomes> homes = fixedHomes_ ? fixedHomes_ : LauncherHomesFromEnvironment();
  if (!homes || !MakeWritableDir(homes->data, ApplicationsDir(*homes)) ||
      !MakeWritableDir(homes->data, DirectoriesDir(*homes)) || !MakeWritableDir(homes->config, MergeDir(*homes))) {
    return 0;
  }
  const DdeConversation made = nextHandle_++;
  conversations_[made] = *homes;
  return made;
}

uint32_t DesktopLauncher::ClientTransaction(const char* data, uint32_t length, DdeConversation conversation,
                                            uint16_t format, uint16_t type, uint32_t, uint32_t* status) {
  if (status != nullptr) *status = 0;
  const auto found = conversations_.find(conversation);
  if (found == conversations_.end() || format != CF_TEXT || type != XTYP_EXECUTE || data == nullptr ||
      length == 0) {
    return 0;
  }
  // The text ends at the first zero byte, which must lie within length; whatever follows it is
  // ignored, and data without one is refused rather than read past its end.
  const void* zero = std::memchr(data, '\0', length);
  if (zero == nullptr) return 0;
  return Execute(found->second, std::string_view(data, static_cast<const char*>(zero) - data)) ? 1 : 0;
}

void DesktopLauncher::Disconnect(DdeConversation conversation) { conversations_.erase(conversation); }

void DesktopLauncher::FreeStringHandle(DdeInstance instance, DdeString handle) {
  const auto found = strings_.find(handle);
  if (found != strings_.end() && found->second.first == instance) strings_.erase(found);
}

void DesktopLauncher::Uninitialize(DdeInstance instance) {
  instances_.erase(instance);
  for (auto it = strings_.begin(); it != strings_.end();) {
    // erase returns the next element, as the erased iterator can no longer be advanced.
    it = it->second.first == instance ? strings_.erase(it) : std::next(it);
  }
}

bool DesktopLauncher::Execute(const LauncherHomes& homes, std::string_view text) {
  std::vector<ProgmanCommand> commands;
  // The whole text is parsed before any command runs, so one that does not parse changes nothing.
  if (!ParseProgmanCommands(text, &commands)) return false;
  for (const ProgmanCommand& command : commands) {
    bool ok = false;
    if (ProgmanNamesEqual(command.name, "CreateGroup")) {
      ok = CreateGroup(homes, command.args);
    } else if (ProgmanNamesEqual(command.name, "ReplaceItem")) {
      ok = ReplaceItem(homes, command.args);
    } else if (ProgmanNamesEqual(command.name, "AddItem")) {
      ok = AddItem(homes, command.args);
    }
    // The first failure, an unknown command included, stops the rest, but what earlier commands
    // wrote stays: if CreateGroup succeeds and a ReplaceItem after it finds no item, the answer is
    // false and the group exists.
    if (!ok) return false;
  }
  return true;
}

bool DesktopLauncher::CreateGroup(const LauncherHomes& homes, const std::vector<std::string>& args) {
  // A second argument is accepted but not used.
  if (args.empty() || args.size() > 2) return false;
  const std::string& name = args[0];
  if (LauncherSlug(name).empty() || HasControl(name)) return false;
  const std::string directory = "[Desktop Entry]\nType=Directory\nName=" + DesktopStringValue(Cp1252ToUtf8(name)) + "\n";
  // For a group that exists already, WriteMenu lists its item files again, so creating it anew
  // loses no items.
  if (!ReplaceFile(DirectoryFile(homes, name), directory) || !WriteMenu(homes, name)) return false;
  // Set only after both files are written; a failed CreateGroup leaves the earlier group active.
  activeGroup_ = name;
  return true;
}

// Only removes the old item; a new one takes an AddItem after it. It needs an active group.
bool DesktopLauncher::ReplaceItem(const LauncherHomes& homes, const std::vector<std::string>& args) {
  if (!activeGroup_ || args.size() != 1 || LauncherSlug(args[0]).empty()) return false;
  std::error_code ec;
  // remove answers false without an error when the file is missing, so replacing an item that does
  // not exist fails.
  if (!fs::remove(ItemFile(homes, *activeGroup_, args[0]), ec) || ec) return false;
  return WriteMenu(homes, *activeGroup_);
}

bool DesktopLauncher::AddItem(const LauncherHomes& homes, const std::vector<std::string>& args) {
  if (!activeGroup_ || args.size() != 2) return false;
  const std::string& commandLine = args[0];
  const std::string& title = args[1];
  if (LauncherSlug(title).empty() || HasControl(title) || HasControl(commandLine)) return false;
  // "DIR\FILE": the directory must be absolute, the program named.
  const std::size_t cut = commandLine.rfind('\\');
  // The last backslash is the cut: "/opt/games\CHESS.EXE" gives the directory /opt/games and the
  // file CHESS. Without a backslash, or with a path that does not start at the root, the command
  // fails before anything is written.
  if (cut == std::string::npos || cut == 0 || commandLine[0] != '/') return false;
  const std::string directory = commandLine.substr(0, cut);
  std::string file = commandLine.substr(cut + 1);
  if (EndsWithExe(file)) file.resize(file.size() - 4);
  if (file.empty()) return false;
  const bool thisProgram = ProgmanNamesEqual(file, program_.name);
  // An item for this program starts the known path, if there is one, whatever directory the
  // command gave; that directory still becomes the working folder. Otherwise the two parts are
  // joined, and "/\CHESS" gives /CHESS without a second slash.
  const std::string program = thisProgram && !program_.path.empty()
                                  ? program_.path
                                  : directory + (directory.back() == '/' ? "" : "/") + file;
  const std::string exec = DesktopExecProgram(program);
  if (exec.empty()) return false;
  // TryExec names the program the item starts: once it is removed, the
  // desktop leaves the item out of its menus.
  std::string entry = "[Desktop Entry]\nType=Application\nName=" + DesktopStringValue(Cp1252ToUtf8(title)) +
                      "\nExec=" + DesktopStringValue(exec) + "\nTryExec=" + DesktopStringValue(program) +
                      "\nPath=" + DesktopStringValue(directory) + "\nTerminal=false\n";
  if (thisProgram) {
    // The icon goes with the item; without one, the installed icon's name.
    const fs::path icon = IconFile(homes);
    const std::string png = program_.icon ? program_.icon() : std::string();
    bool written = false;
    if (!png.empty()) {
      std::error_code ec;
      fs::create_directories(icon.parent_path(), ec);
      // A failed icon write does not fail the item, which then names the icon instead of giving
      // its path.
      written = !ec && ReplaceFile(icon, png);
    }
    entry += "Icon=" + (written ? DesktopStringValue(icon.string()) : std::string("mixora1")) + "\n";
  }
  // The item file must come first, because WriteMenu lists what is on disk.
  return ReplaceFile(ItemFile(homes, *activeGroup_, title), entry) && WriteMenu(homes, *activeGroup_);
}

bool DesktopLauncher::WriteMenu(const LauncherHomes& homes, const std::string& group) const {
  // The stems are made of a-z, 0-9, '_' and '-' only: nothing to escape.
  const std::string stem = GroupStem(group);
  // The outer menu bears the name of the desktop's main menu, so merging puts the inner one, the
  // group, inside it. The inner menu points to the .directory file for its visible name and
  // includes items by file name.
  std::string menu =
      "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
      " \"http://www.freedesktop.org/standards/menu-spec/1.0/menu.dtd\">\n"
      "<Menu>\n"
      "  <Name>Applications</Name>\n"
      "  <Menu>\n"
      "    <Name>" + stem + "</Name>\n"
      "    <Directory>" + stem + ".directory</Directory>\n"
      "    <Include>\n";
  for (const std::string& item : ItemFileNames(homes, stem)) menu += "      <Filename>" + item + "</Filename>\n";
  menu +=
      "    </Include>\n"
      "  </Menu>\n"
      "</Menu>\n";
  return ReplaceFile(MenuFile(homes, group), menu);
}

}  // namespace mixora
