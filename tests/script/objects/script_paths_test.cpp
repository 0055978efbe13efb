// Paths between the scripts' form and the platform's.
#include "script/objects/ScriptPaths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

// Both functions are expected to work in place and return the pointer they were given, with null
// coming back as null. The 128-byte buffer must hold the longest path in the list.
TEST(ScriptPaths, BothWaysKeepThePathAndItsLength) {
  for (const char* path : {"", "/", "a/b/c.vos", "/home/user/Vorlane Documents/x.mus", "noslash"}) {
    char buffer[128];
    strcpy(buffer, path);
    EXPECT_EQ(ScriptPathToNative(buffer), buffer);
    EXPECT_STREQ(buffer, path);
    EXPECT_EQ(NativePathToScript(buffer), buffer);
    EXPECT_STREQ(buffer, path);
    EXPECT_EQ(strlen(buffer), strlen(path));
  }
  EXPECT_EQ(ScriptPathToNative(nullptr), nullptr);
  EXPECT_EQ(NativePathToScript(nullptr), nullptr);
}
