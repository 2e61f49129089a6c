// A test that cannot run without a tool: skipped on a developer's machine,
// failed under CI (CI set), where every tool the tests need is installed and
// a missing one is a missing install step.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#define MIXORA_NEEDS_TOOL(present, what)                                             \
  do {                                                                               \
    if (!(present)) {                                                                \
      const char* ci = std::getenv("CI");                                            \
      if (ci != nullptr && *ci != '\0') GTEST_FAIL() << what << " is not installed"; \
      GTEST_SKIP() << what << " is not installed";                                   \
    }                                                                                \
  } while (0)
