// String lists read from resource files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "support/TempFolder.h"
#include "support/TestEnvironment.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/strings/StringLists.h"

namespace {

class StringLists : public ::testing::Test {
 protected:
  void SetUp() override {
    path = dir.Sub("lists.rsr");
    ASSERT_EQ(CreateResFile(path.c_str()), noErr);
    ref = OpenResFile(path.c_str());
    ASSERT_GT(ref, 0);
  }
  // Closing from the top until -1 also takes in files that a test opened and did not close.
  void TearDown() override {
    while (TopResFile() != -1) CloseResFile(TopResFile());
  }
  // The handle is not disposed here because AddResource makes it part of the open resource file.
  void Add(int16_t id, const std::string& bytes) {
    Handle h = IxelNewHandle(static_cast<int32_t>(bytes.size()), FourCC("test"));
    if (!bytes.empty()) memcpy(*h, bytes.data(), bytes.size());
    AddResource(h, FourCC("STR#"), id, "");
  }
  testsupport::TempFolder dir;
  std::string path;
  int16_t ref = 0;
};

TEST_F(StringLists, IndexRangeAndLastString) {
  // A list is a two-byte count, high byte first, then strings each led by a length byte: 2 + 4 + 1
  // + 6 = 13 bytes. The size is explicit because the zeros would cut a plain C string.
  Add(128, std::string("\0\3\3one\0\5three", 13));
  char s[256];
  EXPECT_EQ(GetIndString(s, 128, 3), 1);
  EXPECT_STREQ(s, "three");
  // The second string is really empty, so the text alone cannot tell it from a missing one; the
  // result of 1 can.
  EXPECT_EQ(GetIndString(s, 128, 2), 1);
  EXPECT_STREQ(s, "");
  for (int16_t n : {0, 4}) {
    // Indexes start at 1, so 0 and 4 lie just outside. The "x" shows that a failed read clears the
    // buffer.
    strcpy(s, "x");
    EXPECT_EQ(GetIndString(s, 128, n), 0);
    EXPECT_STREQ(s, "");
  }
  EXPECT_EQ(GetIndString(s, 129, 1), 0);
}

TEST_F(StringLists, DamagedListsReadAsMissing) {
  // Counts and lengths that run past the resource.
  Add(1, std::string("\0\5\3abc", 6));        // count 5, one string
  // The literal is split because "\xFFab" would be read as one long hex escape.
  Add(2, std::string("\0\1\xFF" "ab", 5));    // length 255, two bytes
  Add(3, std::string("\0", 1));               // no count
  Add(4, std::string());                       // empty
  char s[256];
  // A count that is too high does not spoil the strings that are there; indexes 2 and 5 fail
  // because the data ends first.
  EXPECT_EQ(GetIndString(s, 1, 1), 1);
  EXPECT_STREQ(s, "abc");
  for (int16_t n : {2, 5}) EXPECT_EQ(GetIndString(s, 1, n), 0);
  EXPECT_EQ(GetIndString(s, 2, 1), 0);
  EXPECT_STREQ(s, "");
  EXPECT_EQ(GetIndString(s, 3, 1), 0);
  EXPECT_EQ(GetIndString(s, 4, 1), 0);
}

TEST_F(StringLists, UTF8Form) {
  // The first string opens with a UTF-8 byte order mark, which is dropped and the rest kept as it
  // is. The second has none and is converted from Mac Roman, 0x8E becoming C3 A9.
  Add(7, std::string("\0\3\x08\xEF\xBB\xBFT\xC3\xA9st\1\x8E\0", 15));
  // A length byte allows 255 characters; at three bytes each, plus the zero, that makes 766.
  char s[766];
  EXPECT_EQ(GetIndStringUTF8(s, 7, 1), 1);
  EXPECT_STREQ(s, "T\xC3\xA9st");
  EXPECT_EQ(GetIndStringUTF8(s, 7, 2), 1);
  EXPECT_STREQ(s, "\xC3\xA9");
  EXPECT_EQ(GetIndStringUTF8(s, 7, 3), 1);
  EXPECT_STREQ(s, "");
  EXPECT_EQ(GetIndStringUTF8(s, 7, 4), 0);
  // A full string of three-byte characters fits the 766 bytes.
  std::string full("\0\1\xFF", 3);
  full += std::string(255, '\xA5');
  Add(8, full);
  EXPECT_EQ(GetIndStringUTF8(s, 8, 1), 1);
  EXPECT_EQ(strlen(s), 765u);
  EXPECT_EQ(std::string(s, 3), "\xE2\x80\xA2");
}

// Needs the built resource files in the resources folder under BinaryDir().
TEST(ProgramMessages, CompiledListsHoldTheMessages) {
  std::string file = testsupport::BinaryDir() + "/resources/Tessaro.rsr";
  int16_t ref = OpenResFile(file.c_str());
  ASSERT_GT(ref, 0) << file;
  char s[256];
  EXPECT_EQ(GetIndString(s, 1000, 59), 1);
  EXPECT_STREQ(s, "Staff %d");
  EXPECT_EQ(GetIndString(s, 1000, 408), 1);
  EXPECT_STREQ(s, "Audio track %d");
  // Message numbers run on across the lists: 1001 begins at message 501, so 546 is its item 46.
  EXPECT_EQ(GetIndString(s, 1001, 46), 1);  // message 546
  EXPECT_STREQ(s, "%s %d");
  EXPECT_EQ(GetIndString(s, 1001, 219), 1);  // message 719
  EXPECT_NE(strstr(s, "Delete"), nullptr);
  EXPECT_EQ(GetIndString(s, 1001, 0), 0);
  CloseResFile(ref);
  std::string winit = testsupport::BinaryDir() + "/resources/WInit.rsr";
  ref = OpenResFile(winit.c_str());
  EXPECT_GT(ref, 0);
  CloseResFile(ref);
}

}  // namespace
