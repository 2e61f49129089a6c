/*
 * Both ends of Program Manager's command text live here: the client that sends commands over DDE,
 * and the parser and name comparison that servers use to read them. AddProgramIcon drives the
 * client side, turning the current directory into an AddItem command and passing its commands one
 * by one to ProgmanExecute. No conversation outlives a command, so the group that CreateGroup
 * makes active has to be remembered by the server. What BuildAddItemCommand quotes,
 * ParseProgmanCommands must be able to unquote, so a change to either needs the other checked.
 */
#include "help/ProgramGroup.h"

#include <unistd.h>

#include <cstring>

namespace mixora {
namespace {

// Bytes that end or split an unquoted argument of a Program Manager command.
bool IsArgumentDelimiter(char c) { return c == ',' || c == '(' || c == ')' || c == '[' || c == ']'; }

// The cast matters where char is signed: an accented byte such as 0xE9 would be negative there,
// compare below 0x20 and get its directory refused.
bool IsControl(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u < 0x20 || u == 0x7F;
}

// Appends to a fixed buffer; the caller has sized it for the longest text.
class CommandWriter {
 public:
  CommandWriter(char* buffer, std::size_t capacity) : buffer_(buffer), capacity_(capacity) {}
  void Put(std::string_view text) {
    for (char c : text) {
      // One byte stays reserved for the terminator, and characters that do not fit are dropped
      // without a sign. Put then writes the terminator, so the capacity must be at least 1.
      if (length_ + 1 < capacity_) buffer_[length_++] = c;
    }
    buffer_[length_] = '\0';
  }

 private:
  char* buffer_;
  std::size_t capacity_;
  std::size_t length_ = 0;
};

}  // namespace

bool ProgmanExecute(DdeClient& dde, DdeInstance instance, const char* command) {
  if (command == nullptr) return false;
  const DdeString progman = dde.CreateStringHandle(instance, kProgmanServiceName, CP_WINANSI);
  const DdeConversation conversation = dde.Connect(instance, progman, progman);
  bool result = false;
  if (conversation != 0) {
    uint32_t status = 0;
    // The zero byte is part of the data sent, since servers look for it within this length:
    // "[CreateGroup(Mixora)]" has 21 characters and goes out as 22 bytes.
    const uint32_t length = static_cast<uint32_t>(std::strlen(command) + 1);
    result = dde.ClientTransaction(command, length, conversation, CF_TEXT, XTYP_EXECUTE,
                                   kProgmanTimeoutMs, &status) != 0;
    dde.Disconnect(conversation);
  }
  dde.FreeStringHandle(instance, progman);
  return result;
}

char* ReadCurrentDirectory(char* buffer, std::size_t size) { return ::getcwd(buffer, size); }

bool BuildAddItemCommand(const char* directory, char (&command)[kAddItemCommandCapacity]) {
  command[0] = '\0';
  if (directory == nullptr) return false;
  // The search stops at the capacity, so a text without a terminator yields 256 and is refused
  // below like one that is too long.
  const std::size_t length = strnlen(directory, kCurrentDirCapacity);
  if (length == 0 || length >= kCurrentDirCapacity) return false;
  const std::string_view dir(directory, length);
  // The whole directory is checked before anything is written, which keeps the command empty on
  // refusal. "/games,old" sets the flag and gives [AddItem("/games,old\Mixora1.exe",Kid's
  // Mixora)].
  bool quote = false;
  for (char c : dir) {
    if (c == '"' || IsControl(c)) return false;
    if (IsArgumentDelimiter(c)) quote = true;
  }
  CommandWriter out(command, kAddItemCommandCapacity);
  out.Put("[AddItem(");
  if (quote) out.Put("\"");
  out.Put(dir);
  out.Put(kItemProgram);
  if (quote) out.Put("\"");
  out.Put(",");
  out.Put(kItemTitle);
  out.Put(")]");
  return true;
}

void AddProgramIcon(DdeClient& dde, const CurrentDirectoryReader& readDirectory) {
  // 1. The current directory; a reader that fills the buffer without a
  // terminator has not read it either.
  char directory[kCurrentDirCapacity] = {};
  const bool haveDirectory = readDirectory && readDirectory(directory, sizeof directory) != nullptr &&
                             std::memchr(directory, '\0', sizeof directory) != nullptr;
  // 2. The AddItem command.
  char addItem[kAddItemCommandCapacity];
  const bool haveAddItem = haveDirectory && BuildAddItemCommand(directory, addItem);
  // 3. The client instance.
  DdeInstance instance = 0;
  dde.Initialize(&instance, APPCMD_CLIENTONLY);
  // 4 to 6. The results are not acted on.
  ProgmanExecute(dde, instance, kCreateGroupCommand);
  // ReplaceItem goes first so that AddItem can take over the old item's place. On a first run
  // there is no such item and ReplaceItem fails, which must not hold back the AddItem.
  if (haveAddItem) {
    ProgmanExecute(dde, instance, kReplaceItemCommand);
    ProgmanExecute(dde, instance, addItem);
  }
  // 7.
  dde.Uninitialize(instance);
}

bool ParseProgmanCommands(std::string_view text, std::vector<ProgmanCommand>* commands) {
  commands->clear();
  if (text.empty()) return false;
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    if (text[i] != '[') return false;
    ++i;
    ProgmanCommand command;
    while (i < n && !IsArgumentDelimiter(text[i]) && text[i] != '"') command.name += text[i++];
    if (command.name.empty()) return false;
    if (i < n && text[i] == '(') {
      ++i;
      // An argument is stored before the character after it is looked at, so "(a,)" yields two
      // arguments, "a" and an empty one.
      for (;;) {
        std::string arg;
        if (i < n && text[i] == '"') {
          const std::size_t close = text.find('"', i + 1);
          if (close == std::string_view::npos) return false;
          arg.assign(text.substr(i + 1, close - i - 1));
          i = close + 1;
        } else {
          while (i < n && text[i] != ',' && text[i] != ')') {
            // A comma or closing parenthesis has already ended the loop, so this catches a quote
            // inside the argument, an opening parenthesis and both brackets.
            if (text[i] == '"' || IsArgumentDelimiter(text[i])) return false;
            arg += text[i++];
          }
        }
        command.args.push_back(std::move(arg));
        if (i < n && text[i] == ',') {
          ++i;
        } else if (i < n && text[i] == ')') {
          ++i;
          break;
        } else {
          return false;
        }
      }
    }
    if (i >= n || text[i] != ']') return false;
    ++i;
    commands->push_back(std::move(command));
  }
  return true;
}

// Folding by hand keeps the result independent of the locale, and bytes above 0x7F must match
// exactly.
bool ProgmanNamesEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    char y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace mixora
