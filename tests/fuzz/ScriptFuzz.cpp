// The scenario script reader on any bytes: a script is read whole or refused
// at one line that exists, with nothing read; every text it reads goes out in
// the quoted form of printable bytes only and comes back as the same bytes.
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "engine/testing/QuotedText.h"
#include "mixora-drive/Script.h"

namespace {

void CheckRoundTrip(const std::string& bytes) {
  const std::string quoted = mixora::testing::QuoteText(bytes);
  for (unsigned char c : quoted) FUZZ_CHECK(c >= 0x20 && c <= 0x7E);
  const auto back = mixora::testing::UnquoteText(quoted);
  FUZZ_CHECK(back.has_value() && *back == bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckRoundTrip(std::string(bytes));

  const mixora::drive::ScriptReadResult read = mixora::drive::ParseScript(bytes);
  int lines = 1;
  for (char c : bytes) lines += c == '\n';
  if (!read.ok()) {
    FUZZ_CHECK(read.error->line >= 1 && read.error->line <= lines);
    FUZZ_CHECK(!read.error->message.empty());
    FUZZ_CHECK(read.commands.empty());
    return 0;
  }
  int previous = 0;
  for (const mixora::drive::Command& c : read.commands) {
    FUZZ_CHECK(c.line > previous && c.line <= lines);
    previous = c.line;
    CheckRoundTrip(c.text);
    // A file name never leaves the current directory.
    FUZZ_CHECK(c.name.find('/') == std::string::npos && c.name != "." && c.name != "..");
  }
  return 0;
}
