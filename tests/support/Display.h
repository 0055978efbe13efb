// Tests that need an X display: their folder carries the CTest label "display" (see
// tests/CMakeLists.txt) and each such test starts with TESSARO_NEED_DISPLAY().
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

namespace testsupport {

inline bool HasDisplay() {
  const char* display = getenv("DISPLAY");
  return display != nullptr && *display != 0;
}

}  // namespace testsupport

// Skips the test, with a message, when no display is set.
#define TESSARO_NEED_DISPLAY() \
  if (!testsupport::HasDisplay()) GTEST_SKIP() << "no display: DISPLAY is not set"
