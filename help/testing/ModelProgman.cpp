/*
 * Acts as the server end of the DDE port, keeping groups and items in memory and logging the port
 * calls it receives. A client obtains an instance, then string handles, then a conversation, and
 * ClientTransaction passes the text through Execute to the three command methods. Handles of the
 * three kinds come from one counter that starts at 1, so 0 can stand for failure and a handle of
 * one kind is not mistaken for another. Misuse is counted rather than stopped, so a faulty
 * sequence of calls still runs to its end and can be examined through the log.
 */
#include "help/testing/ModelProgman.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "help/ProgramGroup.h"
#include "engine/testing/QuotedText.h"

namespace mixora::testing {
namespace {

std::string Hex(uint32_t value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%x", static_cast<unsigned>(value));
  return buffer;
}

}  // namespace

const ModelProgman::Group* ModelProgman::FindGroup(std::string_view name) const {
  for (const Group& group : groups_) {
    if (ProgmanNamesEqual(group.name, name)) return &group;
  }
  return nullptr;
}

// The index starts at SIZE_MAX, which is below no size, so there is no active group until
// CreateGroup sets one. An index also stays valid when groups_ grows and moves its elements, which
// a stored pointer would not.
const ModelProgman::Group* ModelProgman::ActiveGroup() const {
  return active_ < groups_.size() ? &groups_[active_] : nullptr;
}

void ModelProgman::Initialize(DdeInstance* instance, uint32_t flags) {
  DdeInstance made = 0;
  if (!failInitialize) {
    made = nextHandle_++;
    instances_.insert(made);
  }
  if (instance != nullptr) {
    *instance = made;
  } else {
    ++misuses_;
  }
  calls_.push_back("initialize " + Hex(flags) + " -> " + std::to_string(made));
}

DdeString ModelProgman::CreateStringHandle(DdeInstance instance, const char* text, uint16_t codePage) {
  DdeString made = 0;
  // Identifier 0 is what a failed Initialize hands out, so going on with it is not counted as
  // misuse. It still gets no handle, because 0 is not in instances_.
  if (instance != 0 && instances_.count(instance) == 0) ++misuses_;
  if (text == nullptr) ++misuses_;
  if (instances_.count(instance) != 0 && text != nullptr) {
    made = nextHandle_++;
    strings_[made] = {instance, text};
  }
  calls_.push_back("string " + std::to_string(instance) + " " + QuoteText(text ? text : "") + " " +
                   std::to_string(codePage) + " -> " + std::to_string(made));
  return made;
}

// The handle must have been made by the same instance; one made by another instance does not match
// even if its text is right.
bool ModelProgman::NamesProgman(DdeInstance instance, DdeString handle) const {
  const auto found = strings_.find(handle);
  return found != strings_.end() && found->second.instance == instance &&
         ProgmanNamesEqual(found->second.text, kProgmanServiceName);
}

DdeConversation ModelProgman::Connect(DdeInstance instance, DdeString service, DdeString topic) {
  if (instance != 0 && instances_.count(instance) == 0) ++misuses_;
  if (service != 0 && strings_.count(service) == 0) ++misuses_;
  if (topic != 0 && strings_.count(topic) == 0) ++misuses_;
  DdeConversation made = 0;
  // After a failed Initialize this refuses as well, since instance 0 is not registered.
  if (present && instances_.count(instance) != 0 && NamesProgman(instance, service) &&
      NamesProgman(instance, topic)) {
    made = nextHandle_++;
    conversations_.insert(made);
  }
  calls_.push_back("connect " + std::to_string(instance) + " " + std::to_string(service) + " " +
                   std::to_string(topic) + " -> " + std::to_string(made));
  if (made == 0) Emit("dde-connect-failed");
  return made;
}

uint32_t ModelProgman::ClientTransaction(const char* data, uint32_t length, DdeConversation conversation,
                                         uint16_t format, uint16_t type, uint32_t timeoutMs,
                                         uint32_t* status) {
  const bool open = conversations_.count(conversation) != 0;
  if (!open) ++misuses_;
  // The text is what the data holds up to its zero byte, which must lie
  // within the length given.
  std::string_view text;
  bool terminated = false;
  if (data != nullptr && length > 0) {
    const void* zero = std::memchr(data, '\0', length);
    terminated = zero != nullptr;
    // Data without a zero byte is kept at its full length for the log, though it is not executed.
    text = std::string_view(data, terminated ? static_cast<const char*>(zero) - data : length);
  }
  // Execute stands last so that the groups stay untouched when the conversation, terminator,
  // format or type is wrong.
  const bool ok = open && terminated && format == CF_TEXT && type == XTYP_EXECUTE && Execute(text);
  const uint32_t result = ok ? 1 : 0;
  if (status != nullptr) *status = 0;
  calls_.push_back("execute " + std::to_string(conversation) + " " + std::to_string(length) + " " +
                   std::to_string(format) + " " + Hex(type) + " " + std::to_string(timeoutMs) + " " +
                   QuoteText(text) + " -> " + std::to_string(result));
  Emit("dde " + QuoteText(text) + " " + std::to_string(result));
  return result;
}

void ModelProgman::Disconnect(DdeConversation conversation) {
  if (conversations_.erase(conversation) == 0) ++misuses_;
  calls_.push_back("disconnect " + std::to_string(conversation));
}

void ModelProgman::FreeStringHandle(DdeInstance instance, DdeString handle) {
  // A failed initialisation leaves 0 for both, and the program still frees.
  if (instance != 0 || handle != 0) {
    const auto found = strings_.find(handle);
    if (found == strings_.end() || found->second.instance != instance) {
      ++misuses_;
    } else {
      strings_.erase(found);
    }
  }
  calls_.push_back("free " + std::to_string(instance) + " " + std::to_string(handle));
}

void ModelProgman::Uninitialize(DdeInstance instance) {
  if (instance != 0 && instances_.erase(instance) == 0) ++misuses_;
  // Ending an instance ends what it still held.
  for (auto it = strings_.begin(); it != strings_.end();) {
    it = it->second.instance == instance ? strings_.erase(it) : std::next(it);
  }
  calls_.push_back("uninitialize " + std::to_string(instance));
}

bool ModelProgman::Execute(std::string_view text) {
  std::vector<ProgmanCommand> commands;
  // The whole string is parsed before the first command runs, so a malformed tail prevents the
  // commands ahead of it too. A command that fails while running is different: what the earlier
  // ones did stays done.
  if (!ParseProgmanCommands(text, &commands)) return false;
  for (const ProgmanCommand& command : commands) {
    bool ok = false;
    if (ProgmanNamesEqual(command.name, "CreateGroup")) {
      ok = CreateGroup(command.args);
    } else if (ProgmanNamesEqual(command.name, "ReplaceItem")) {
      ok = ReplaceItem(command.args);
    } else if (ProgmanNamesEqual(command.name, "AddItem")) {
      ok = AddItem(command.args);
    }
    if (!ok) return false;
  }
  return true;
}

bool ModelProgman::CreateGroup(const std::vector<std::string>& args) {
  if (args.empty() || args.size() > 2 || args[0].empty()) return false;
  for (std::size_t i = 0; i < groups_.size(); ++i) {
    if (ProgmanNamesEqual(groups_[i].name, args[0])) {
      // A group that already exists is made active with its items kept, so repeating CreateGroup
      // is harmless to them. The optional second argument is accepted and ignored.
      active_ = i;
      return true;
    }
  }
  groups_.push_back({args[0], {}});
  active_ = groups_.size() - 1;
  return true;
}

bool ModelProgman::ReplaceItem(const std::vector<std::string>& args) {
  if (args.size() != 1 || active_ >= groups_.size()) return false;
  std::vector<Item>& items = groups_[active_].items;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (ProgmanNamesEqual(items[i].title, args[0])) {
      items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
      // The position is remembered for the next AddItem. With items A, B, C, replacing B leaves A,
      // C and index 1, and the new item is then inserted at 1, between A and C.
      replacedGroup_ = active_;
      replacedIndex_ = i;
      return true;
    }
  }
  return false;
}

bool ModelProgman::AddItem(const std::vector<std::string>& args) {
  if (args.size() != 2 || args[0].empty() || args[1].empty() || active_ >= groups_.size()) return false;
  std::vector<Item>& items = groups_[active_].items;
  std::size_t place = items.size();
  // The remembered place counts only while the same group is active. If the deleted item was the
  // last one, the index equals the size and the new item is appended as usual.
  if (replacedGroup_ == active_ && replacedIndex_ < place) place = replacedIndex_;
  // The place is used up by the first AddItem that succeeds, even one for another group, so later
  // items go to the end.
  replacedGroup_ = SIZE_MAX;
  // The command carries the command line first and the title second, while Item holds the title
  // first.
  items.insert(items.begin() + static_cast<std::ptrdiff_t>(place), Item{args[1], args[0]});
  return true;
}

void ModelProgman::Emit(const std::string& line) const {
  // Calling an empty std::function would throw, so without a receiver the line is dropped.
  if (emit) emit(line);
}

}  // namespace mixora::testing
