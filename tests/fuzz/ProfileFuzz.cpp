// The settings file: any file, read and then written with any section, key
// and value.
//
// Input: SECTION NUL KEY NUL VALUE NUL FILE (FILE may hold NULs). Checks:
// - a write that fails leaves the file as it was and no temporary file;
// - a write that succeeds reads back: the key in that section gives the
//   value's number, and writing the same again changes no byte;
// - a write refuses exactly the texts that could not read back (a line end
//   in any of them, '=' in the key or a key whose first byte other than
//   blanks and tabs is '[', ']' in the section).
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "shell/Profile.h"

namespace {

constexpr const char* kFile = "Mixora.INI";

// The number a value reads as: its leading digits after blanks and tabs,
// wrapping past 65535.
uint16_t NumberOf(const std::string& value) {
  size_t i = 0;
  while (i < value.size() && (value[i] == ' ' || value[i] == '\t')) ++i;
  uint16_t n = 0;
  for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) n = static_cast<uint16_t>(n * 10 + (value[i] - '0'));
  return n;
}

bool HasLineEnd(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

// What the writer must refuse.
bool Unwritable(const std::string& section, const std::string& key, const std::string& value) {
  const size_t keyStart = key.find_first_not_of(" \t");
  const bool keyReadsAsSection = keyStart != std::string::npos && key[keyStart] == '[';
  return HasLineEnd(section) || HasLineEnd(key) || HasLineEnd(value) || key.find('=') != std::string::npos ||
         keyReadsAsSection || section.find(']') != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mixora::fuzz::Pieces in(data, size);
  const std::string section = in.Next();
  const std::string key = in.Next();
  const std::string value = in.Next();
  const std::string_view file = in.Rest();
  mixora::fuzz::WriteFile(kFile, file.data(), file.size());

  // Any read of any file returns.
  mixora::GetPrivateProfileInt(section.c_str(), key.c_str(), 4321, kFile);

  const bool written = mixora::WritePrivateProfileString(section.c_str(), key.c_str(), value.c_str(), kFile);
  struct stat st {};
  FUZZ_CHECK(stat("Mixora.INI.tmp", &st) != 0);
  if (!written) {
    FUZZ_CHECK(mixora::fuzz::ReadFile(kFile) == file);
    // Only a text that could not read back is refused: the folder is fine.
    FUZZ_CHECK(Unwritable(section, key, value));
    return 0;
  }
  FUZZ_CHECK(!Unwritable(section, key, value));
  const std::string after = mixora::fuzz::ReadFile(kFile);
  FUZZ_CHECK(mixora::GetPrivateProfileInt(section.c_str(), key.c_str(), 4321, kFile) == NumberOf(value));
  FUZZ_CHECK(mixora::WritePrivateProfileString(section.c_str(), key.c_str(), value.c_str(), kFile));
  FUZZ_CHECK(mixora::fuzz::ReadFile(kFile) == after);
  return 0;
}
