// The source and build folders of the tests, taken from the environment that test.sh sets
// (TESSARO_SOURCE_DIR, TESSARO_BINARY_DIR), and the toolkit's system folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace testsupport {

// Without the variables the tests run from the build folder, inside the source folder.
inline std::string SourceDir() {
  const char* d = getenv("TESSARO_SOURCE_DIR");
  return d && *d ? d : "..";
}
inline std::string BinaryDir() {
  const char* d = getenv("TESSARO_BINARY_DIR");
  return d && *d ? d : ".";
}

// Before the first test, WIXEL names the build tree's compiled resources as the program's
// system folder, unless it is already set.
class ResourceEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { setenv("WIXEL", (BinaryDir() + "/resources/").c_str(), 0); }
};

[[maybe_unused]] inline ::testing::Environment* const kResourceEnvironment =
    ::testing::AddGlobalTestEnvironment(new ResourceEnvironment);

}  // namespace testsupport
