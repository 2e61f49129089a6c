// mixora-exec-line PROGRAM: prints the value of a desktop entry's Exec key
// that runs PROGRAM with no arguments, escaped as a string value, and a line
// feed. The install step writes the game's menu entry with it, so that the
// installed entry and the items Add Icon makes quote a program alike.
// Exit 1, printing nothing, when no Exec line may name PROGRAM.
#include <cstdio>
#include <string>

#include "platform/launcher/DesktopLauncher.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: mixora-exec-line PROGRAM\n");
    return 2;
  }
  const std::string exec = mixora::DesktopExecProgram(argv[1]);
  if (exec.empty()) return 1;
  std::printf("%s\n", mixora::DesktopStringValue(exec).c_str());
  return 0;
}
