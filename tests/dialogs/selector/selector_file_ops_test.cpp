/*
 * Checks the selector's operations on files: making, renaming, duplicating, trashing and moving
 * entries, with the disk as the witness. The fixture owns a temporary folder and a state that
 * lists it; tests change the folder directly, list it again, call an operation and then compare
 * the disk, the global list and the last sound. An entry is passed by its index, which is valid
 * for the present listing, so it is looked up by name just before use. Refusals matter as much as
 * successes: after one, names and contents must be as before.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "dialogs/selector/FileSelector.h"
#include "support/TempFolder.h"

namespace {

using testsupport::TempFolder;

// Reads the bytes unchanged. A file that can't be opened gives an empty string, which differs from
// the non-empty contents the tests expect.
std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct FileOpsFixture {
  TempFolder temp;
  SelectorState state;
  FileOpsFixture() {
    InitSelectorState(&state, false);
    Relist();
    ClearLastSelectorSound();
  }
  ~FileOpsFixture() { gSelector.current = nullptr; }
  // Sets the path as well as the list, so it serves two needs: to show files made behind the
  // selector's back, and to return to the temporary folder after an operation has entered another
  // one.
  void Relist() {
    snprintf(state.folderPath, sizeof state.folderPath, "%s/", temp.path.c_str());
    SelectorLoadFolder(&state);
  }
  int32_t Index(const char* name) { return FindEntryByName(gSelector.list, name); }
  // Looks at the entry itself without following links. A link to nowhere therefore counts as
  // existing, where an ordinary status call would report nothing there.
  bool Exists(const std::string& name) { return std::filesystem::symlink_status(temp.Sub(name)).type() != std::filesystem::file_type::not_found; }
};

}  // namespace

TEST(SelectorFileOps, NamesAreOneComponent) {
  // The two flags differ on purpose: a colon or semicolon is allowed in a name as such, but the
  // checked creation refuses it.
  struct Case {
    const char* name;
    bool valid, button;
  } cases[] = {
      {"Scores", true, true}, {"a:b", true, false}, {"a\tb", false, false}, {"", false, false},
      {".", false, false},    {"..", false, false}, {"a/b", false, false}, {"../x", false, false},
      {"a;b", true, false},
  };
  FileOpsFixture f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ValidEntryName(c.name), c.valid);
    EXPECT_EQ(CreateFolderChecked(&f.state, c.name), c.button);
  }
  // The limit is 255 bytes for one name; 256 is the first length refused.
  EXPECT_FALSE(ValidEntryName(std::string(256, 'a').c_str()));
  EXPECT_TRUE(ValidEntryName(std::string(255, 'a').c_str()));
  // Shows that the refused "a/b" left no half-made parent folder behind.
  EXPECT_FALSE(f.Exists("a"));
  EXPECT_TRUE(std::filesystem::is_directory(f.temp.Sub("Scores")));
  // The root is refused; an existing folder counts as made.
  EXPECT_TRUE(CreateFolderChecked(&f.state, "Scores"));
  strcpy(f.state.folderPath, "/");
  EXPECT_FALSE(CreateFolderChecked(&f.state, "x"));
}

TEST(SelectorFileOps, NewFolderTakesTheUmaskAndIsEntered) {
  FileOpsFixture f;
  // The mask belongs to the whole process, so it is set to a known value and put back at once.
  // With 022 the new folder gets 0777 less 022, which is 0755.
  const mode_t old = umask(022);
  EXPECT_TRUE(NewFolderNamed(&f.state, "a:b"));
  umask(old);
  struct stat st;
  ASSERT_EQ(stat(f.temp.Sub("a:b").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  EXPECT_EQ(std::string(f.state.folderPath), f.temp.Sub("a:b") + "/");
  // The creation entered the new folder. Without the return, the second "a:b" would be made inside
  // the first and would not meet an existing name.
  f.Relist();
  EXPECT_FALSE(NewFolderNamed(&f.state, "a:b"));  // exists
  EXPECT_FALSE(NewFolderNamed(&f.state, "../out"));
  EXPECT_FALSE(f.Exists("../out"));
}

TEST(SelectorFileOps, RenameNeverReplaces) {
  FileOpsFixture f;
  f.temp.MakeFile("a.txt", "first");
  f.temp.MakeFile("b.txt", "second");
  f.Relist();
  EXPECT_FALSE(RenameEntryTo(&f.state, f.Index("a.txt"), "a.txt"));  // unchanged: nothing
  EXPECT_FALSE(RenameEntryTo(&f.state, f.Index("a.txt"), "b.txt"));
  EXPECT_EQ(Contents(f.temp.Sub("a.txt")), "first");
  EXPECT_EQ(Contents(f.temp.Sub("b.txt")), "second");
  // A dangling link is an entry too.
  std::filesystem::create_symlink(f.temp.Sub("nowhere"), f.temp.Sub("link"));
  // The target of the link is missing, but its name is taken, so a rename would replace the link.
  EXPECT_FALSE(RenameEntryTo(&f.state, f.Index("a.txt"), "link"));
  EXPECT_FALSE(RenameEntryTo(&f.state, f.Index("a.txt"), "../a.txt"));
  EXPECT_TRUE(f.Exists("a.txt"));
  ASSERT_TRUE(RenameEntryTo(&f.state, f.Index("a.txt"), "c.txt"));
  EXPECT_EQ(Contents(f.temp.Sub("c.txt")), "first");
  // The rename lists the folder again by itself; no Relist is needed to see the new name.
  EXPECT_GE(f.Index("c.txt"), 0);
  EXPECT_LT(f.Index("a.txt"), 0);
}

TEST(SelectorFileOps, DuplicatesAreFreshCopiesBesideTheEntry) {
  FileOpsFixture f;
  f.temp.MakeFile("a.txt", "bytes");
  f.temp.MakeFile("README", "r");
  f.Relist();
  DuplicateEntry(&f.state, f.Index("a.txt"));
  // The first copy took "a copy.txt", so this one adds the word again and becomes "a copy
  // copy.txt". A name without an extension, as README below, ends in "copy" and a dot.
  DuplicateEntry(&f.state, f.Index("a.txt"));
  DuplicateEntry(&f.state, f.Index("README"));
  EXPECT_EQ(Contents(f.temp.Sub("a copy.txt")), "bytes");
  EXPECT_EQ(Contents(f.temp.Sub("a copy copy.txt")), "bytes");
  EXPECT_TRUE(f.Exists("README copy."));
  EXPECT_GE(f.Index("a copy copy.txt"), 0);
  EXPECT_STREQ(LastSelectorSound(), "copy");
  EXPECT_EQ(Contents(f.temp.Sub("a.txt")), "bytes");
  // A folder is not copied.
  f.temp.MakeFolder("dir");
  f.Relist();
  DuplicateEntry(&f.state, f.Index("dir"));
  EXPECT_FALSE(f.Exists("dir copy."));
}

TEST(SelectorFileOps, TrashAndMoveRefuseAndNothingLeavesTheDisk) {
  FileOpsFixture f;
  f.temp.MakeFile("a.txt", "x");
  f.Relist();
  // With nothing selected the call ends with the "trash" sound; once an entry is selected it is
  // refused with "forbidden" and the file stays.
  TrashSelectedEntries(&f.state);
  EXPECT_STREQ(LastSelectorSound(), "trash");
  FocusEntry(&f.state, f.Index("a.txt"));
  TrashSelectedEntries(&f.state);
  EXPECT_STREQ(LastSelectorSound(), "forbidden");
  EXPECT_TRUE(f.Exists("a.txt"));
  EXPECT_GE(f.Index("a.txt"), 0);
  f.state.allowMove = 0;
  EXPECT_FALSE(MoveSelectedEntries(&f.state));
  EXPECT_STREQ(LastSelectorSound(), "forbidden");
  EXPECT_TRUE(f.Exists("a.txt"));
  // Counts from the list: one file of one byte and no folder.
  RecountEntries(&f.state);
  EXPECT_EQ(f.state.fileCount, 1);
  EXPECT_EQ(f.state.folderCount, 0);
  EXPECT_EQ(f.state.totalSize, 1);
}
