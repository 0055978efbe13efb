// A resource file of the test's own, open for the test, with helpers to add string lists
// and short resources to it.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/TempFolder.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"

namespace dialogtest {

// The bytes of a 'STR#' list whose entries are the given strings.
inline std::string StringList(const std::vector<std::string>& entries) {
  std::string s;
  s += static_cast<char>(entries.size() >> 8);
  s += static_cast<char>(entries.size() & 0xFF);
  for (const std::string& e : entries) {
    s += static_cast<char>(e.size());
    s += e;
  }
  return s;
}

class ResourceFile : public ::testing::Test {
 protected:
  void SetUp() override {
    path = dir.Sub("test.rsr");
    ASSERT_EQ(CreateResFile(path.c_str()), noErr);
    ref = OpenResFile(path.c_str());
    ASSERT_GT(ref, 0);
  }
  void TearDown() override {
    while (TopResFile() != -1) CloseResFile(TopResFile());
  }
  void Add(OSType type, int16_t id, const std::string& bytes) {
    Handle h = IxelNewHandle(static_cast<int32_t>(bytes.size()), FourCC("test"));
    if (!bytes.empty()) std::memcpy(*h, bytes.data(), bytes.size());
    AddResource(h, type, id, "");
  }
  testsupport::TempFolder dir;
  std::string path;
  int16_t ref = 0;
};

}  // namespace dialogtest
