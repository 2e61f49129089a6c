// The help reader against a plain model of its rules, on any help file and
// any topic name. Input: NAME NUL FILE (FILE may hold NULs).
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "help/HelpTopic.h"

namespace {

// The topic's text: what follows the first "NAME:" up to the line of the next
// colon (left out), at most 1800 characters; empty when the heading is not
// there or is longer than the reader's window.
std::string ModelTopic(const std::string& name, const std::string& file) {
  const std::string pattern = name + ":";
  if (pattern.size() > static_cast<size_t>(mixora::kHelpTextMax)) return std::string();
  const size_t at = file.find(pattern);
  if (at == std::string::npos) return std::string();
  std::string text = file.substr(at + pattern.size(), mixora::kHelpTextMax);
  const size_t colon = text.find(':');
  if (colon != std::string::npos) {
    const size_t lineFeed = text.rfind('\n', colon);
    text.resize(lineFeed == std::string::npos ? 0 : lineFeed + 1);
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mixora::fuzz::Pieces in(data, size);
  const std::string name = in.Next();
  const std::string file(in.Rest());
  mixora::fuzz::WriteFile(mixora::kHelpFileName, file.data(), file.size());

  char text[mixora::kHelpTextCapacity];
  std::memset(text, 'x', sizeof text);
  const int length = mixora::ReadHelpTopic(name.c_str(), text);
  FUZZ_CHECK(length >= 0 && length <= mixora::kHelpTextMax);
  FUZZ_CHECK(text[length] == '\0');
  const std::string expected = ModelTopic(name, file);
  FUZZ_CHECK(static_cast<size_t>(length) == expected.size());
  FUZZ_CHECK(std::memcmp(text, expected.data(), expected.size()) == 0);
  return 0;
}
