// Calls the help reader and hands back its text as bytes.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "help/HelpTopic.h"

namespace mixora::testing {

// The topic's text as ReadHelpTopic gives it. Also checks what every call
// must keep: the returned length is within the cap and the text is
// terminated right after it.
inline std::string HelpText(const char* topic) {
  char text[kHelpTextCapacity];
  std::memset(text, '#', sizeof text);
  const int length = ReadHelpTopic(topic, text);
  EXPECT_GE(length, 0);
  EXPECT_LE(length, kHelpTextMax);
  if (length < 0 || length > kHelpTextMax) return {};
  EXPECT_EQ(text[length], '\0');
  return std::string(text, static_cast<std::size_t>(length));
}

}  // namespace mixora::testing
