// The scenario runner's script: read whole, before anything runs, into a list
// of commands with their line numbers and parsed arguments.
//
// One command a line. Words are separated by blanks or tabs; lines end with
// LF or CR LF; empty and blank lines, and lines whose first non-blank byte is
// '#', are ignored. Keywords, key names and control names are matched exactly.
//
// Numbers are plain decimal digits, with a leading '-' only where a value may
// be negative, and must lie in these ranges:
//   command N           0 .. 65535
//   wait MS             0 .. 2147483647 (about 24.8 days of virtual time; a
//                       64-bit millisecond clock cannot overflow from waits
//                       whatever the number of lines)
//   now SECONDS         0 .. 253402300799 (up to 9999-12-31 23:59:59 UTC, so
//                       every date has a four-digit year)
//   limit CONTROL N     0 .. 2147483647
//   screen R B, font W H, printer ok W H
//                       -32768 .. 32767 (the 16-bit ints the window system
//                       hands the program)
//
// A file NAME (write, remove, cat) is a bare word, printed back as it is
// written: bytes 0x21..0x7E other than '/', '\' and '"', and neither "." nor
// "..", so that it names a file in the current directory and nothing else.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mixora::drive {

enum class Verb {
  kStart,           // start
  kCommand,         // command N          -> number
  kKey,             // key NAME           -> key
  kClick,           // click CONTROL      -> control
  kType,            // type "TEXT"        -> text (no NUL byte)
  kWait,            // wait MS            -> number
  kClose,           // close
  kWrite,           // write NAME "TEXT"  -> name, text
  kRemove,          // remove NAME        -> name
  kCat,             // cat NAME           -> name
  kDump,            // dump
  kScreen,          // screen R B         -> first = R, second = B
  kFont,            // font W H           -> first = W, second = H
  kNow,             // now SECONDS        -> number
  kPrinterOk,       // printer ok W H     -> first = W, second = H
  kPrinterCancel,   // printer cancel
  kProgmanPresent,  // progman present
  kProgmanAbsent,   // progman absent
  kLimit,           // limit CONTROL N    -> control, number
  kRunning,         // running
};

enum class Key {
  kCtrlA, kCtrlD, kCtrlE, kCtrlH, kCtrlI, kCtrlO, kCtrlP, kCtrlR, kCtrlS, kCtrlV,
  kCtrlAdd, kCtrlSubtract, kCtrlMultiply, kCtrlDivide, kF1, kEnter,
};

enum class Control {
  hwndAnswer, hwndSound, hwndVerbal, hwndMath, hwndOpAdd, hwndOpSub, hwndOpMul,
  hwndOpDiv, hwndRightLog, hwndWrongLog, hwndWordView, hwndMathView, hwndStatus,
};

// The names as scripts write them ("Ctrl+Add", "hwndAnswer").
std::string_view KeyName(Key key);
std::string_view ControlName(Control control);
std::optional<Key> FindKey(std::string_view name);
std::optional<Control> FindControl(std::string_view name);

struct Command {
  int line = 0;  // 1-based line of the script, blank and comment lines counted
  Verb verb = Verb::kStart;
  std::int64_t number = 0;  // command, wait, now, limit
  std::int32_t first = 0;   // screen R, font W, printer ok W
  std::int32_t second = 0;  // screen B, font H, printer ok H
  Key key = Key::kCtrlA;
  Control control = Control::hwndAnswer;
  std::string name;  // write, remove, cat
  std::string text;  // type, write

  bool operator==(const Command&) const = default;
};

struct ScriptError {
  int line = 0;  // 0 when the script itself could not be read
  std::string message;

  // "line 3: unknown command \"strat\"", or the bare message for line 0.
  std::string Describe() const;
};

struct ScriptReadResult {
  std::vector<Command> commands;     // complete only when error is empty
  std::optional<ScriptError> error;  // the first line that does not parse

  bool ok() const { return !error.has_value(); }
};

// A whole script; stops at the first line that does not parse.
ScriptReadResult ParseScript(std::string_view bytes);

// The script in the file at `path`, read as bytes.
ScriptReadResult ReadScriptFile(const std::string& path);

// The script read as bytes from `stream` (e.g. stdin) to its end.
ScriptReadResult ReadScriptStream(std::FILE* stream);

}  // namespace mixora::drive
