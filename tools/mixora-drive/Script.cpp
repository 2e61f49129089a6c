/*
 * Turns the text of a driver script into a list of commands, one for each line that is neither
 * blank nor a comment. ReadScriptFile opens the file, ReadScriptStream collects its bytes, and
 * ParseScript cuts them into lines. For each line ParseLine picks the verb and lets a LineReader
 * take the arguments from left to right. The first bad line ends the work: the commands read so
 * far are dropped and the result carries the line number and a message. The key and control tables
 * are searched in both directions, by name and by value.
 */
#include "Script.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

#include "engine/testing/QuotedText.h"

namespace mixora::drive {

using testing::QuoteText;
using testing::QuotedText;
using testing::ReadQuotedText;

namespace {

// Upper bounds for numbers in a script. 65535 is the largest unsigned 16-bit value and 2147483647
// the largest signed 32-bit one. A number past its bound is an error and is not clamped.
constexpr std::int64_t kMaxCommandId = 65535;
constexpr std::int64_t kMaxWaitMs = 2147483647;
constexpr std::int64_t kMaxNowSeconds = 253402300799;  // 9999-12-31 23:59:59 UTC
constexpr std::int64_t kMaxLimit = 2147483647;
// The one lower bound below 0, so coordinates and font sizes are the only numbers that may carry a
// minus sign.
constexpr std::int64_t kMinMetric = -32768;
constexpr std::int64_t kMaxMetric = 32767;

struct KeyEntry {
  Key key;
  std::string_view name;
};

// The array size must match the number of entries. With too few, the rest would be filled with
// empty names, and FindKey would then accept a missing word as a key.
constexpr std::array<KeyEntry, 16> kKeys{{
    {Key::kCtrlA, "Ctrl+A"},
    {Key::kCtrlD, "Ctrl+D"},
    {Key::kCtrlE, "Ctrl+E"},
    {Key::kCtrlH, "Ctrl+H"},
    {Key::kCtrlI, "Ctrl+I"},
    {Key::kCtrlO, "Ctrl+O"},
    {Key::kCtrlP, "Ctrl+P"},
    {Key::kCtrlR, "Ctrl+R"},
    {Key::kCtrlS, "Ctrl+S"},
    {Key::kCtrlV, "Ctrl+V"},
    {Key::kCtrlAdd, "Ctrl+Add"},
    {Key::kCtrlSubtract, "Ctrl+Subtract"},
    {Key::kCtrlMultiply, "Ctrl+Multiply"},
    {Key::kCtrlDivide, "Ctrl+Divide"},
    {Key::kF1, "F1"},
    {Key::kEnter, "Enter"},
}};

struct ControlEntry {
  Control control;
  std::string_view name;
};

// As with the keys, the size must match the entries. The names are script syntax, compared whole
// and with case, so renaming one breaks the scripts that use it.
constexpr std::array<ControlEntry, 13> kControls{{
    {Control::hwndAnswer, "hwndAnswer"},
    {Control::hwndSound, "hwndSound"},
    {Control::hwndVerbal, "hwndVerbal"},
    {Control::hwndMath, "hwndMath"},
    {Control::hwndOpAdd, "hwndOpAdd"},
    {Control::hwndOpSub, "hwndOpSub"},
    {Control::hwndOpMul, "hwndOpMul"},
    {Control::hwndOpDiv, "hwndOpDiv"},
    {Control::hwndRightLog, "hwndRightLog"},
    {Control::hwndWrongLog, "hwndWrongLog"},
    {Control::hwndWordView, "hwndWordView"},
    {Control::hwndMathView, "hwndMathView"},
    {Control::hwndStatus, "hwndStatus"},
}};

// A CR is not a separator. ParseScript removes the one before a LF; any other stays part of its
// word.
bool IsSeparator(char c) { return c == ' ' || c == '\t'; }

// Walks one line word by word. Every Read* returns false after recording
// the first problem in `error`.
class LineReader {
 public:
  explicit LineReader(std::string_view line) : line_(line) {}

  const std::string& error() const { return error_; }

  bool AtEnd() {
    // Blanks at the end of a line are passed over first, so they do not count as further words.
    SkipSeparators();
    return pos_ == line_.size();
  }

  // The next word; empty when the line has no more.
  std::string_view Word() {
    SkipSeparators();
    const std::size_t start = pos_;
    while (pos_ < line_.size() && !IsSeparator(line_[pos_])) ++pos_;
    // At the end of the line start equals the size, which substr accepts and answers with an empty
    // view.
    return line_.substr(start, pos_ - start);
  }

  // Takes the next word even when it is no number, and sets value only on success. `what` opens
  // the message, as in "the limit must be a decimal number from 0 to 2147483647".
  bool Number(std::string_view what, std::int64_t min, std::int64_t max, std::int64_t* value) {
    const std::string_view word = Word();
    if (!ParseDecimal(word, min, max, value)) {
      return Fail(std::string(what) + " must be a decimal number from " + std::to_string(min) +
                  " to " + std::to_string(max) +
                  (word.empty() ? std::string(", and is missing") : ", not " + QuoteText(word)));
    }
    return true;
  }

  bool Pair(std::string_view what, std::int32_t* first, std::int32_t* second) {
    // Both numbers go into locals first, so a bad second one leaves the caller's pair untouched.
    // The bounds fit 16 bits, so the casts lose nothing.
    std::int64_t a = 0;
    std::int64_t b = 0;
    if (!Number(what, kMinMetric, kMaxMetric, &a)) return false;
    if (!Number(what, kMinMetric, kMaxMetric, &b)) return false;
    *first = static_cast<std::int32_t>(a);
    *second = static_cast<std::int32_t>(b);
    return true;
  }

  bool KeyWord(Key* key) {
    const std::string_view word = Word();
    if (std::optional<Key> found = FindKey(word)) {
      *key = *found;
      return true;
    }
    return Fail(word.empty() ? "key needs a key name" : "unknown key name " + QuoteText(word));
  }

  bool ControlWord(std::string_view verb, Control* control) {
    const std::string_view word = Word();
    if (std::optional<Control> found = FindControl(word)) {
      *control = *found;
      return true;
    }
    return Fail(word.empty() ? std::string(verb) + " needs a control name"
                             : "unknown control name " + QuoteText(word));
  }

  bool FileName(std::string_view verb, std::string* name) {
    const std::string_view word = Word();
    if (word.empty()) return Fail(std::string(verb) + " needs a file name");
    // Tested before the single characters, so that a quoted name gets a message of its own.
    if (word.front() == '"') {
      return Fail("a file name is a bare word, not a quoted text: " + QuoteText(word));
    }
    if (word == "." || word == "..") {
      return Fail("the file name " + QuoteText(word) + " does not name a file");
    }
    for (char c : word) {
      // Both kinds of slash are refused on every platform, so a script means the same wherever it
      // runs.
      if (c == '/' || c == '\\') {
        return Fail("the file name " + QuoteText(word) + " leaves the current directory");
      }
      const unsigned char b = static_cast<unsigned char>(c);
      // 0x21 to 0x7E is printable ASCII without the blank; control characters, DEL and bytes from
      // 0x80 up are refused.
      if (b < 0x21 || b > 0x7E || c == '"') {
        return Fail("the file name " + QuoteText(word) +
                    " may hold only printable ASCII other than / \\ and \"");
      }
    }
    *name = std::string(word);
    return true;
  }

  bool Text(std::string_view verb, std::string* text) {
    // Word cannot be used here, because a quoted text may hold blanks. The reader takes over at
    // the opening quote and reports in quoted.end where the line goes on.
    SkipSeparators();
    if (pos_ == line_.size() || line_[pos_] != '"') {
      return Fail(std::string(verb) + " needs a text in double quotes");
    }
    QuotedText quoted = ReadQuotedText(line_, pos_);
    if (!quoted.ok) return Fail(quoted.error);
    pos_ = quoted.end;
    // Without this check, "a"b would pass as a text followed by a separate word b.
    if (pos_ < line_.size() && !IsSeparator(line_[pos_])) {
      return Fail("a blank must follow the closing quote");
    }
    *text = std::move(quoted.bytes);
    return true;
  }

  // Returns false in every case, so a caller can note the problem and return in one statement.
  bool Fail(std::string message) {
    if (error_.empty()) error_ = std::move(message);
    return false;
  }

 private:
  void SkipSeparators() {
    while (pos_ < line_.size() && IsSeparator(line_[pos_])) ++pos_;
  }

  // Accepts digits with an optional minus sign, and the sign only if min is below 0. A plus sign,
  // a lone minus and an empty word fail, while leading zeros are allowed. Callers pass a min of 0
  // or less, so an unsigned number is held against max alone.
  static bool ParseDecimal(std::string_view word, std::int64_t min, std::int64_t max,
                           std::int64_t* value) {
    bool negative = false;
    if (!word.empty() && word.front() == '-' && min < 0) {
      negative = true;
      word.remove_prefix(1);
    }
    if (word.empty()) return false;
    // The magnitude is kept within the bound as it grows, so it never overflows.
    const std::int64_t bound = negative ? -min : max;
    std::int64_t magnitude = 0;
    for (char c : word) {
      if (c < '0' || c > '9') return false;
      const int digit = c - '0';
      // With bound 65535 and magnitude 6553, a next digit 5 passes because (65535 - 5) / 10 is
      // 6553. A 6 fails because (65535 - 6) / 10 is 6552.
      if (magnitude > (bound - digit) / 10) return false;
      magnitude = magnitude * 10 + digit;
    }
    *value = negative ? -magnitude : magnitude;
    return true;
  }

  // A view, not a copy: the script's bytes must outlive the reader and the words it returns.
  std::string_view line_;
  std::size_t pos_ = 0;
  std::string error_;
};

// true for an empty or blank line and a comment line.
bool IsIgnored(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && IsSeparator(line[i])) ++i;
  // The # counts only as the first character after blanks. Behind a command it is read as one more
  // word and refused.
  return i == line.size() || line[i] == '#';
}

// Parses one line (line end removed) that is neither blank nor a comment.
bool ParseLine(std::string_view line, Command* command, std::string* error) {
  // On failure the command may be half filled, and only the error is to be used. Each branch
  // leaves the reader just behind its last argument, which the check at the end depends on.
  LineReader reader(line);
  const std::string_view verb = reader.Word();
  bool ok = true;
  if (verb == "start") {
    command->verb = Verb::kStart;
  } else if (verb == "command") {
    command->verb = Verb::kCommand;
    ok = reader.Number("the command number", 0, kMaxCommandId, &command->number);
  } else if (verb == "key") {
    command->verb = Verb::kKey;
    ok = reader.KeyWord(&command->key);
  } else if (verb == "click") {
    command->verb = Verb::kClick;
    ok = reader.ControlWord(verb, &command->control);
  } else if (verb == "type") {
    command->verb = Verb::kType;
    ok = reader.Text(verb, &command->text);
    // This rule is for type alone; write takes its text without it.
    if (ok && command->text.find('\0') != std::string::npos) {
      ok = reader.Fail("a typed text may not hold a NUL byte");
    }
  } else if (verb == "wait") {
    command->verb = Verb::kWait;
    ok = reader.Number("the wait in ms", 0, kMaxWaitMs, &command->number);
  } else if (verb == "close") {
    command->verb = Verb::kClose;
  } else if (verb == "write") {
    command->verb = Verb::kWrite;
    // The name is read first, and a bad one stops the line before the text is looked at.
    ok = reader.FileName(verb, &command->name) && reader.Text(verb, &command->text);
  } else if (verb == "remove") {
    command->verb = Verb::kRemove;
    ok = reader.FileName(verb, &command->name);
  } else if (verb == "cat") {
    command->verb = Verb::kCat;
    ok = reader.FileName(verb, &command->name);
  } else if (verb == "dump") {
    command->verb = Verb::kDump;
  } else if (verb == "screen") {
    command->verb = Verb::kScreen;
    ok = reader.Pair("a screen coordinate", &command->first, &command->second);
  } else if (verb == "font") {
    command->verb = Verb::kFont;
    ok = reader.Pair("a font size", &command->first, &command->second);
  } else if (verb == "now") {
    command->verb = Verb::kNow;
    ok = reader.Number("the time in seconds", 0, kMaxNowSeconds, &command->number);
  } else if (verb == "printer") {
    // The second word decides the verb. If it is missing, the empty word matches neither choice
    // and gets the same message as a wrong one.
    const std::string_view how = reader.Word();
    if (how == "ok") {
      command->verb = Verb::kPrinterOk;
      ok = reader.Pair("a printer font size", &command->first, &command->second);
    } else if (how == "cancel") {
      command->verb = Verb::kPrinterCancel;
    } else {
      ok = reader.Fail("printer takes ok W H or cancel");
    }
  } else if (verb == "progman") {
    const std::string_view how = reader.Word();
    if (how == "present") {
      command->verb = Verb::kProgmanPresent;
    } else if (how == "absent") {
      command->verb = Verb::kProgmanAbsent;
    } else {
      ok = reader.Fail("progman takes present or absent");
    }
  } else if (verb == "limit") {
    command->verb = Verb::kLimit;
    ok = reader.ControlWord(verb, &command->control) &&
         reader.Number("the limit", 0, kMaxLimit, &command->number);
  } else if (verb == "running") {
    command->verb = Verb::kRunning;
  } else {
    ok = reader.Fail("unknown script command " + QuoteText(verb));
  }
  // One check serves all verbs, so "start now" fails here. It is skipped after an error, when
  // unread words are to be expected.
  if (ok && !reader.AtEnd()) ok = reader.Fail("more words than " + QuoteText(verb) + " takes");
  if (!ok) *error = reader.error();
  return ok;
}

ScriptReadResult Unreadable(const std::string& what) {
  ScriptReadResult result;
  result.error = ScriptError{0, what};
  return result;
}

}  // namespace

// A key that is not in the table gives an empty view. The names are string literals, so the view
// stays valid.
std::string_view KeyName(Key key) {
  for (const KeyEntry& entry : kKeys) {
    if (entry.key == key) return entry.name;
  }
  return {};
}

std::string_view ControlName(Control control) {
  for (const ControlEntry& entry : kControls) {
    if (entry.control == control) return entry.name;
  }
  return {};
}

std::optional<Key> FindKey(std::string_view name) {
  for (const KeyEntry& entry : kKeys) {
    if (entry.name == name) return entry.key;
  }
  return std::nullopt;
}

std::optional<Control> FindControl(std::string_view name) {
  for (const ControlEntry& entry : kControls) {
    if (entry.name == name) return entry.control;
  }
  return std::nullopt;
}

std::string ScriptError::Describe() const {
  if (line == 0) return message;
  return "line " + std::to_string(line) + ": " + message;
}

// An empty script is valid and gives no commands and no error. Blank and comment lines are counted
// too, so the numbers in messages match the file.
ScriptReadResult ParseScript(std::string_view bytes) {
  ScriptReadResult result;
  int number = 0;
  std::size_t start = 0;
  while (start < bytes.size()) {
    ++number;
    std::size_t end = bytes.find('\n', start);
    // A last line without a LF is still read. A LF at the very end adds no further line, since
    // start then equals the size.
    const std::size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
    if (end == std::string_view::npos) {
      // For "start\r\nclose" the LF is at 6, so the next line starts at 7 and the CR moves end
      // back to 5. Testing end > start keeps the look at end - 1 inside this line.
      end = bytes.size();
    } else if (end > start && bytes[end - 1] == '\r') {
      --end;  // CR LF
    }
    const std::string_view line = bytes.substr(start, end - start);
    // Must come before the continue below, or an ignored line would be read again without end.
    start = next;
    if (IsIgnored(line)) continue;
    Command command;
    command.line = number;
    std::string message;
    if (!ParseLine(line, &command, &message)) {
      // A script is taken whole or not at all, so no caller runs the part before the bad line.
      result.commands.clear();
      result.error = ScriptError{number, std::move(message)};
      return result;
    }
    result.commands.push_back(std::move(command));
  }
  return result;
}

// Reads from the stream's current position to its end and leaves the stream open for the caller to
// close.
ScriptReadResult ReadScriptStream(std::FILE* stream) {
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const std::size_t got = std::fread(buffer, 1, sizeof buffer, stream);
    bytes.append(buffer, got);
    // A short read means the end or an error, and ferror tells which. Input of exactly 65536 bytes
    // takes a second read, which returns 0.
    if (got < sizeof buffer) break;
  }
  if (std::ferror(stream)) return Unreadable("the script could not be read");
  // The commands hold their own copies of names and texts, so the bytes may go when this returns.
  return ParseScript(bytes);
}

ScriptReadResult ReadScriptFile(const std::string& path) {
  // Binary mode keeps Windows from translating line ends or stopping at a Ctrl+Z, so ParseScript
  // sees the bytes as stored.
  std::FILE* stream = std::fopen(path.c_str(), "rb");
  if (stream == nullptr) {
    return Unreadable("cannot open the script " + QuoteText(path) + ": " + std::strerror(errno));
  }
  ScriptReadResult result = ReadScriptStream(stream);
  std::fclose(stream);
  return result;
}

}  // namespace mixora::drive
