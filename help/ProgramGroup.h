// The program group command (Options > Add Icon/Start Menu, Ctrl+A): asks
// Program Manager, through DDE execute commands, to make the group "Mixora"
// and to put into it the item "Kid's Mixora" that starts Mixora1.exe from the
// current directory.
//
// Also here, for the servers that answer these commands (the model Program
// Manager of the tests and the desktop launcher): Program Manager's command
// syntax read back into commands and arguments.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "help/DdePort.h"

namespace mixora {

// Service and topic name of every conversation.
inline constexpr const char* kProgmanServiceName = "PROGMAN";
// The longest an execute transaction may take.
inline constexpr uint32_t kProgmanTimeoutMs = 1000;

inline constexpr const char* kCreateGroupCommand = "[CreateGroup(Mixora)]";
inline constexpr const char* kReplaceItemCommand = "[ReplaceItem(Kid's Mixora)]";
// The item: its program after the directory, and its title.
inline constexpr std::string_view kItemProgram = "\\Mixora1.exe";
inline constexpr std::string_view kItemTitle = "Kid's Mixora";

// The current directory is read into a buffer of this many bytes, so it
// holds at most 255 characters.
inline constexpr std::size_t kCurrentDirCapacity = 256;
// The AddItem command for the longest directory, quoted, and its terminator.
inline constexpr std::size_t kAddItemCommandCapacity =
    std::string_view("[AddItem(\"").size() + (kCurrentDirCapacity - 1) + kItemProgram.size() +
    std::string_view("\",").size() + kItemTitle.size() + std::string_view(")]").size() + 1;

// Sends `command` (zero-terminated) to Program Manager in a conversation of
// its own: makes the string handle "PROGMAN" (CP_WINANSI), connects with it as
// service and topic, sends the command as an XTYP_EXECUTE transaction of
// CF_TEXT holding the text and its zero byte within kProgmanTimeoutMs,
// disconnects, and frees the handle. True when a conversation opened and the
// transaction's result was non-zero. A null command sends nothing (false).
bool ProgmanExecute(DdeClient& dde, DdeInstance instance, const char* command);

// Reads the current directory the way getcwd does: fills `buffer` of `size`
// bytes with the zero-terminated directory and returns `buffer`, or returns
// null when the directory cannot be read or needs more than `size` bytes.
using CurrentDirectoryReader = std::function<char*(char* buffer, std::size_t size)>;

// The process's current directory, through getcwd.
char* ReadCurrentDirectory(char* buffer, std::size_t size);

// Builds the AddItem command for `directory` (zero-terminated, at most 255
// characters) into `command`. Returns false, leaving `command` empty, when
// the directory cannot be carried safely.
//
// The directory is data inside the command and must never change the
// command's shape. Program Manager splits a command's arguments at commas
// and ends them at a parenthesis or bracket unless the argument is enclosed
// in double quotes, and a quoted argument has no way to hold a double quote.
// So, for the argument `directory` + "\Mixora1.exe":
//   - an ordinary directory goes in as it is, giving exactly
//     "[AddItem(" DIR "\Mixora1.exe,Kid's Mixora)]";
//   - a directory holding a comma, a parenthesis or a bracket is enclosed in
//     double quotes: "[AddItem(\"" DIR "\Mixora1.exe\",Kid's Mixora)]";
//   - a directory holding a double quote or a control character (bytes below
//     0x20, and 0x7F: a line break would end the text the server reads), an
//     empty one and a longer one are refused.
// The backslash before Mixora1.exe is Program Manager's separator even where
// the directory is a POSIX path ("/home/kid/games\Mixora1.exe"; the root
// directory gives "/\Mixora1.exe").
bool BuildAddItemCommand(const char* directory, char (&command)[kAddItemCommandCapacity]);

// The command itself, steps in order: reads the current directory through
// `readDirectory` into a kCurrentDirCapacity-byte buffer, builds the AddItem
// command, starts a DDE client instance (identifier 0, then Initialize with
// APPCMD_CLIENTONLY), sends CreateGroup, ReplaceItem and AddItem each through
// ProgmanExecute, and ends the instance with Uninitialize. The results of the
// three sends are not acted on and nothing is shown; without Program Manager
// every send fails quietly.
//
// When there is no AddItem command (the directory cannot be read, is longer
// than 255 characters, or is refused by BuildAddItemCommand) only CreateGroup
// is sent: ReplaceItem without the AddItem that takes its place would delete
// the item a previous run put into the group and leave nothing in its stead.
//
// Re-centring the main window and bringing it to the top is the caller's
// part: the shell does it after this function returns.
void AddProgramIcon(DdeClient& dde, const CurrentDirectoryReader& readDirectory = ReadCurrentDirectory);

// ---- Program Manager's command syntax, read by the servers -------------------

// One command of an execute string: its name and its arguments.
struct ProgmanCommand {
  std::string name;
  std::vector<std::string> args;
};

// Splits an execute string into its commands. The string is one or more
// commands in a row, each "[" NAME "]" or "[" NAME "(" ARGS ")" "]", with
// nothing between or around them. ARGS are split at commas; an argument that
// begins with a double quote runs to the next double quote, which must be
// followed by a comma or the closing parenthesis, and is given without its
// quotes; an unquoted argument may hold no double quote, parenthesis or
// bracket. "()" is one empty argument. Blanks are part of what they stand in.
// Returns false for anything else (`commands` then holds nothing of use).
bool ParseProgmanCommands(std::string_view text, std::vector<ProgmanCommand>* commands);

// Group, item and command names match without regard to case (A to Z and
// a to z; other bytes exactly).
bool ProgmanNamesEqual(std::string_view a, std::string_view b);

}  // namespace mixora
