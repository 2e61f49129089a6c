// The program group command with any current directory, sent twice to the
// model Program Manager. The directory is data: whatever it holds, the model
// sees at most the three commands meant (CreateGroup, ReplaceItem, AddItem),
// ends with the one group "Mixora" holding at most the one item "Kid's
// Mixora", and that item starts exactly DIRECTORY\Mixora1.exe.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "help/ProgramGroup.h"
#include "help/testing/ModelProgman.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The input up to its first NUL, as getcwd would give it.
  const std::string directory(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
  const mixora::CurrentDirectoryReader reader = [&directory](char* buffer, size_t room) -> char* {
    if (directory.size() + 1 > room) return nullptr;
    std::memcpy(buffer, directory.c_str(), directory.size() + 1);
    return buffer;
  };

  char command[mixora::kAddItemCommandCapacity];
  const bool buildable = mixora::BuildAddItemCommand(directory.c_str(), command);
  if (buildable) {
    // Read back as a server reads it: one AddItem of the two arguments meant.
    std::vector<mixora::ProgmanCommand> parsed;
    FUZZ_CHECK(mixora::ParseProgmanCommands(command, &parsed));
    FUZZ_CHECK(parsed.size() == 1 && parsed[0].name == "AddItem" && parsed[0].args.size() == 2);
    FUZZ_CHECK(parsed[0].args[0] == directory + "\\Mixora1.exe" && parsed[0].args[1] == "Kid's Mixora");
  } else {
    FUZZ_CHECK(command[0] == '\0');
  }

  mixora::testing::ModelProgman progman;
  for (int run = 1; run <= 2; ++run) {
    mixora::AddProgramIcon(progman, reader);
    int executes = 0;
    for (const std::string& call : progman.calls()) executes += call.rfind("execute ", 0) == 0;
    FUZZ_CHECK(executes == run * (buildable ? 3 : 1));
    FUZZ_CHECK(progman.groups().size() == 1);
    const auto& group = progman.groups()[0];
    FUZZ_CHECK(group.name == "Mixora");
    if (buildable) {
      FUZZ_CHECK(group.items.size() == 1);
      FUZZ_CHECK(group.items[0].title == "Kid's Mixora");
      FUZZ_CHECK(group.items[0].commandLine == directory + "\\Mixora1.exe");
    } else {
      FUZZ_CHECK(group.items.empty());
    }
  }
  FUZZ_CHECK(progman.misuses() == 0 && progman.OpenInstances() == 0 && progman.OpenStrings() == 0 &&
             progman.OpenConversations() == 0);
  return 0;
}
