// Program Manager held in memory, behind the DDE client port, for tests and
// the scenario runner.
//
// It keeps its groups and items for its whole life, across client instances,
// and answers the three commands of Program Manager's DDE command interface
// that the program sends:
//   CreateGroup(NAME[,PATH])  makes the group, or finds it, and makes it active;
//   ReplaceItem(TITLE)        deletes the item from the active group; the next
//                             AddItem takes its place; fails when the active
//                             group (or none) has no such item;
//   AddItem(CMDLINE,TITLE)    adds the item to the active group (an item of the
//                             same title already there stays: only ReplaceItem
//                             removes one); fails without an active group.
// Command, group and item names match without regard to case. An execute
// string may hold several commands; they run in order up to the first that
// fails, and the transaction's result is 1 only when all succeeded. Unknown
// commands, wrong argument counts, empty names and malformed strings fail.
// A conversation opens only on service and topic "PROGMAN" (any case), and a
// transaction is carried out only as an XTYP_EXECUTE of CF_TEXT whose length
// takes in the text's zero byte.
//
// Every port call is recorded (see calls()), and uses of handles it never
// gave or already ended are counted as misuses.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "help/DdePort.h"

namespace mixora::testing {

class ModelProgman final : public DdeClient {
 public:
  struct Item {
    std::string title;
    std::string commandLine;
  };
  struct Group {
    std::string name;
    std::vector<Item> items;
  };

  // Program Manager is running; when false no conversation opens.
  bool present = true;
  // DdeInitialize fails: the identifier stays 0.
  bool failInitialize = false;

  // Receives what the scenario runner prints, without the time prefix:
  //   dde "COMMAND" 1 / dde "COMMAND" 0   for every execute transaction
  //   dde-connect-failed                  when no conversation opens
  // COMMAND is the text sent up to its zero byte, in the runner's quoting.
  std::function<void(const std::string&)> emit;

  const std::vector<Group>& groups() const { return groups_; }
  const Group* FindGroup(std::string_view name) const;
  // The active group, or null before the first CreateGroup.
  const Group* ActiveGroup() const;

  // One line per port call, in order (texts in the runner's quoting):
  //   initialize FLAGS -> ID                 FLAGS in hex, as 0x10
  //   string ID "TEXT" CODEPAGE -> HANDLE
  //   connect ID SERVICE TOPIC -> CONVERSATION
  //   execute CONVERSATION LENGTH FORMAT TYPE TIMEOUT "TEXT" -> RESULT
  //                                          TYPE in hex, as 0x4050
  //   disconnect CONVERSATION
  //   free ID HANDLE
  //   uninitialize ID
  const std::vector<std::string>& calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }
  int misuses() const { return misuses_; }
  // Instances, string handles and conversations made and not yet ended.
  std::size_t OpenInstances() const { return instances_.size(); }
  std::size_t OpenStrings() const { return strings_.size(); }
  std::size_t OpenConversations() const { return conversations_.size(); }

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
  struct StringHandle {
    DdeInstance instance;
    std::string text;
  };

  bool Execute(std::string_view text);
  bool CreateGroup(const std::vector<std::string>& args);
  bool ReplaceItem(const std::vector<std::string>& args);
  bool AddItem(const std::vector<std::string>& args);
  bool NamesProgman(DdeInstance instance, DdeString handle) const;
  void Emit(const std::string& line) const;

  std::vector<Group> groups_;
  std::size_t active_ = SIZE_MAX;
  // Where the item deleted by the last ReplaceItem stood, until an AddItem.
  std::size_t replacedGroup_ = SIZE_MAX;
  std::size_t replacedIndex_ = 0;

  uint32_t nextHandle_ = 1;
  std::set<DdeInstance> instances_;
  std::map<DdeString, StringHandle> strings_;
  std::set<DdeConversation> conversations_;
  std::vector<std::string> calls_;
  int misuses_ = 0;
};

}  // namespace mixora::testing
