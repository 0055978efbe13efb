// The resource compiler, run as the build runs it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"
#include "support/TestEnvironment.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/strings/StringLists.h"

namespace {

// Runs the built rsrc_compile program on source text and looks at its exit status and the
// resources it writes. Compile and OutputExists both read out, so a test gives it a path in dir
// before calling either.
class Compiler : public ::testing::Test {
 protected:
  // TopResFile gives -1 once no resource file is open. Closing here also covers a test that a
  // failed ASSERT left early, so no open file is carried into the next one.
  void TearDown() override {
    while (TopResFile() != -1) CloseResFile(TopResFile());
  }
  // Compiles source text; the tool's exit status.
  int Compile(const std::string& source) {
    std::string src = dir.Sub("in.rsrc.txt");
    testsupport::WriteFileText(src, source);
    return testsupport::RunProgram({testsupport::BinaryDir() + "/rsrc_compile", src, out});
  }
  testsupport::TempFolder dir;
  std::string out = "";
  bool OutputExists() {
    struct stat st;
    return stat(out.c_str(), &st) == 0;
  }
};

TEST_F(Compiler, StringListsFieldsNamesAndFlags) {
  out = dir.Sub("out.rsr");
  // The doubled backslashes reach the tool as its own escapes, while \xC3\xA9 arrives as two raw
  // bytes, accepted behind the u prefix. 4: jumps ahead, so strings 2 and 3 are left empty and the
  // unnumbered u string takes index 5.
  const char* source =
      "# comment line\n"
      "resource 'STR#' 200 \"Texts\"\n"
      "  \"first # not a comment\"   # a comment\n"
      "  4: \"fourth \\\"q\\\" \\x8E\"\n"
      "  u\"T\xC3\xA9st\"\n"
      "end\n"
      "\n"
      "resource 'TEXT' -3 flags 0x20\n"
      "  hex 01 02 0a0B\n"
      "  int8 -1 int16 258 int32 0x01020304\n"
      "  type 'ab#d' pstring \"pq\" cstring \"c\" text \"t\\n\"\n"
      "end\n";
  ASSERT_EQ(Compile(source), 0);
  int16_t ref = OpenResFile(out.c_str());
  ASSERT_GT(ref, 0);
  char s[766];
  EXPECT_EQ(GetIndString(s, 200, 1), 1);
  EXPECT_STREQ(s, "first # not a comment");
  // A skipped index still counts as present, with empty text and a result of 1; an index past the
  // last string, 6 here, gives 0.
  EXPECT_EQ(GetIndString(s, 200, 2), 1);
  EXPECT_STREQ(s, "");
  EXPECT_EQ(GetIndString(s, 200, 4), 1);
  EXPECT_STREQ(s, "fourth \"q\" \x8E");
  EXPECT_EQ(GetIndStringUTF8(s, 200, 5), 1);
  EXPECT_STREQ(s, "T\xC3\xA9st");
  EXPECT_EQ(GetIndString(s, 200, 6), 0);

  Handle list = Get1Resource(FourCC("STR#"), 200);
  char name[256];
  GetResInfo(list, nullptr, nullptr, name);
  EXPECT_STREQ(name, "Texts");

  Handle text = Get1Resource(FourCC("TEXT"), -3);
  ASSERT_NE(text, nullptr);
  // Fields are packed in source order without padding, high byte first: 258 is 0x0102 and gives 1,
  // 2. pstring puts its length 2 before the letters, cstring adds a closing 0, and text adds
  // neither.
  const unsigned char expected[] = {1, 2, 0x0A, 0x0B, 0xFF, 1, 2, 1, 2, 3, 4, 'a', 'b', '#', 'd',
                                    2, 'p', 'q', 'c', 0, 't', '\n'};
  // The size is asserted first because memcmp reads all 22 expected bytes from the block.
  ASSERT_EQ(IxelGetHandleSize(text), static_cast<int32_t>(sizeof(expected)));
  EXPECT_EQ(memcmp(*text, expected, sizeof(expected)), 0);
  ResourceMap* map = GetResFileMap(ref);
  for (Handle eh = map->entries; eh; eh = reinterpret_cast<ResourceEntry*>(*eh)->next) {
    const ResourceEntry* e = reinterpret_cast<ResourceEntry*>(*eh);
    EXPECT_EQ(e->attributes, e->type == FourCC("TEXT") ? 0x20 : 0);
  }
}

TEST_F(Compiler, BadSourcesAreRefusedWithoutOutput) {
  // The first entry has the same accented letter as the u string accepted above, but no prefix.
  // 40000 is past 32767, the top of a signed 16-bit id, and 300 does not fit in 8 bits.
  const char* bad[] = {
      "resource 'STR#' 1\n  \"caf\xC3\xA9\"\nend\n",          // raw non-ASCII
      "resource 'STR' 1\nend\n",                               // short type
      "resource 'STR#' 1\n  \"a\"\n",                          // no end
      "resource 'TEXT' 1\nend\nresource 'TEXT' 1\nend\n",      // twice
      "resource 'TEXT' 1 flags 2\nend\n",                      // changed mark
      "resource 'STR#' 1\n  3: \"a\"\n  2: \"b\"\nend\n",      // index going back
      "resource 'TEXT' 40000\nend\n",                          // id out of range
      "resource 'TEXT' 1\n  hex 123\nend\n",                   // odd hex
      "resource 'TEXT' 1\n  int8 300\nend\n",                  // out of range
      "resource 'TEXT' 1\n  bogus 1\nend\n",                   // unknown field
      "resource 'STR#' 1\n  \"\\q\"\nend\n",                   // unknown escape
      "junk\n",
  };
  out = dir.Sub("bad.rsr");
  for (const char* source : bad) {
    SCOPED_TRACE(source);
    EXPECT_EQ(Compile(source), 1);
    EXPECT_FALSE(OutputExists());
  }
}

// The menu names header: menus by title, items by menu title and item text, separators and
// submenu items listed; a name two items would share gets the item's number.
TEST_F(Compiler, MenuNamesNameEveryItemInWords) {
  const std::string header = dir.Sub("names.h");
  // Each item has four bytes after its title. In Export they are 0, 27, 136, 0, and the 136 comes
  // back as the last value of its row below. Items count from 1 with the separator included, so
  // the second Save as is number 4; both titles reduce to SaveAs, hence kCmdFileSaveAsItem4.
  const char* source =
      "resource 'MENU' 1001 \"File\"\n"
      "  int16 1001 int16 0 int16 0 int16 0 int16 0 int32 -1 pstring \"File\"\n"
      "  pstring \"Save as...\" int8 0 int8 0 int16 0\n"
      "  pstring \"-\" int8 0 int8 0 int16 0\n"
      "  pstring \"Export\" int8 0 int8 27 int8 136 int8 0\n"
      "  pstring \"Save as\" int8 0 int8 0 int16 0\n"
      "  int8 0\n"
      "end\n"
      "resource 'MENU' 136 \"Page display\"\n"
      "  int16 136 int16 0 int16 0 int16 0 int16 0 int32 -1 pstring \"Page display\"\n"
      "  pstring \"Up a semitone (+1)\" int8 0 int8 43 int16 0\n"
      "  int8 0\n"
      "end\n";
  const std::string src = dir.Sub("menus.rsrc.txt");
  testsupport::WriteFileText(src, source);
  out = dir.Sub("menus.rsr");
  ASSERT_EQ(testsupport::RunProgram({testsupport::BinaryDir() + "/rsrc_compile", src, out, "--menu-names", header}), 0);
  EXPECT_TRUE(OutputExists());
  const std::string text = testsupport::ReadFileText(header);
  for (const char* line : {"constexpr int16_t kMenuFile = 1001;", "constexpr ItemMenu kCmdFileSaveAs{kMenuFile, 1};",
                           "constexpr ItemMenu kCmdFileExport{kMenuFile, 3};",
                           "constexpr ItemMenu kCmdFileSaveAsItem4{kMenuFile, 4};",
                           "constexpr int16_t kMenuPageDisplay = 136;",
                           "constexpr ItemMenu kCmdPageDisplayUpASemitone1{kMenuPageDisplay, 1};",
                           "{{kMenuFile, 2}, \"kCmdFileSeparator2\", true, 0},",
                           "{{kMenuFile, 3}, \"kCmdFileExport\", false, 136},"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
  // The separator has a row in the item table but no constant of its own.
  EXPECT_EQ(text.find("ItemMenu kCmdFileSeparator2"), std::string::npos);

  // Two menus of one title, and items that run past the data, are refused.
  const char* bad[] = {
      "resource 'MENU' 1 \"A\"\n  int16 1 int16 0 int16 0 int16 0 int16 0 int32 -1 pstring \"Same\"\n  int8 0\nend\n"
      "resource 'MENU' 2 \"B\"\n  int16 2 int16 0 int16 0 int16 0 int16 0 int32 -1 pstring \"Same\"\n  int8 0\nend\n",
      "resource 'MENU' 1 \"A\"\n  int16 1 int16 0 int16 0 int16 0 int16 0 int32 -1 pstring \"A\"\n  pstring \"x\" int8 0\nend\n",
  };
  // The first two resources differ in id and name; it is the title inside the data, Same, that
  // clashes. In the last source, item x has one byte after its title instead of four.
  for (const char* b : bad) {
    SCOPED_TRACE(b);
    testsupport::WriteFileText(src, b);
    // The good compile above left this file, which would otherwise be taken for output of the
    // refused source.
    std::remove(out.c_str());
    EXPECT_EQ(testsupport::RunProgram({testsupport::BinaryDir() + "/rsrc_compile", src, out, "--menu-names", header}), 1);
    EXPECT_FALSE(OutputExists());
  }
}

}  // namespace
