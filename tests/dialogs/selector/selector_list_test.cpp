/*
 * Exercises the block that holds the selector's entries: appending, removing, finding, selecting
 * and printing, with no folder listed. Entries are built on the stack and copied into a list,
 * which from then on owns what its own records point to. The tests follow that ownership closely,
 * because two records pointing to the same memory would both release it. The list is passed as a
 * handle, and disposing of it also sets the caller's handle to null.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dialogs/selector/FileSelector.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Starts from a zeroed record, so its pointers are null and its flags clear until a test sets
// them. An own folder of -1 marks an entry that is not a folder.
SelectorEntry NamedEntry(const char* name, int32_t owner = 3, int32_t own = -1) {
  SelectorEntry e = {};
  snprintf(e.name, sizeof e.name, "%s", name);
  e.ownerFolder = owner;
  e.ownFolder = own;
  return e;
}

// The text must come from the toolkit's allocator, because ReleaseEntryData frees it; a string
// literal could not be given away like this. The extra byte holds the terminator.
char* OwnedText(const char* text) {
  char* p = IxelNewPtr(static_cast<int32_t>(strlen(text) + 1), FourCC("test"));
  strcpy(p, text);
  return p;
}

}  // namespace

TEST(SelectorList, RemovingTheLastEntryLeavesAnEmptyBlock) {
  Handle list = NewEntryList();
  SelectorEntry e = NamedEntry("a.vor");
  ASSERT_TRUE(AppendEntry(list, &e));
  // An index outside the list, above or below, is ignored, and the one entry stays.
  RemoveEntryAt(list, 5);
  RemoveEntryAt(list, -1);
  EXPECT_EQ(EntryCount(list), 1);
  RemoveEntryAt(list, 0);
  // An empty list is still a block and can be appended to; null is the state after disposal.
  // Counting or disposing of a null list is allowed too.
  EXPECT_NE(list, nullptr);
  EXPECT_EQ(EntryCount(list), 0);
  DisposeEntryList(&list);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(EntryCount(nullptr), 0);
  DisposeEntryList(&list);
}

TEST(SelectorList, AppendedCopyOwnsNothingOfTheSource) {
  Handle list = NewEntryList();
  SelectorEntry source = NamedEntry("b.vor");
  source.fullPath = OwnedText("/x/b.vor");
  source.kindText = OwnedText("File");
  source.information = OwnedText("3 min");
  source.picture = IxelNewHandle(16, FourCC("pict"));
  source.informationLoaded = 1;
  ASSERT_TRUE(AppendEntry(list, &source));
  SelectorEntry* copy = EntryAt(list, 0);
  // The copy takes the plain fields, such as the name, but none of the owned pointers. Otherwise
  // disposing of the list would free the source's memory. The loaded flag is cleared with them, so
  // it can't promise information that the copy lacks.
  EXPECT_EQ(copy->fullPath, nullptr);
  EXPECT_EQ(copy->kindText, nullptr);
  EXPECT_EQ(copy->information, nullptr);
  EXPECT_EQ(copy->picture, nullptr);
  EXPECT_EQ(copy->informationLoaded, 0);
  EXPECT_STREQ(copy->name, "b.vor");
  DisposeEntryList(&list);
  EXPECT_STREQ(source.fullPath, "/x/b.vor");
  // The source was never part of the list, so the test has to release its texts and picture
  // itself.
  ReleaseEntryData(&source);
  EXPECT_EQ(source.fullPath, nullptr);
  EXPECT_EQ(source.picture, nullptr);
}

TEST(SelectorList, FindSelectStaleAndRemoveInTheMiddle) {
  Handle list = NewEntryList();
  for (const char* n : {"Alpha", "beta", "Gamma"}) {
    SelectorEntry e = NamedEntry(n);
    AppendEntry(list, &e);
  }
  EXPECT_EQ(FindEntryByName(list, "beta"), 1);
  // Names are matched with their case, unlike the paths of expanded folders.
  EXPECT_EQ(FindEntryByName(list, "Beta"), -1);
  EXPECT_EQ(FindEntryByName(list, "alpha"), -1);
  EXPECT_EQ(FindEntryByName(nullptr, "Alpha"), -1);
  SelectAllEntries(list);
  MarkAllPicturesStale(list);
  for (int32_t i = 0; i < 3; ++i) EXPECT_TRUE(EntryAt(list, i)->selected && EntryAt(list, i)->stale);
  DeselectAllEntries(list);
  EXPECT_EQ(EntryAt(list, 2)->selected, 0);
  // Gives the middle entry memory of its own, so that the removal has something to release besides
  // closing the gap.
  EntryAt(list, 1)->kindText = OwnedText("File");
  RemoveEntryAt(list, 1);
  ASSERT_EQ(EntryCount(list), 2);
  EXPECT_STREQ(EntryAt(list, 1)->name, "Gamma");
  DisposeEntryList(&list);
}

TEST(SelectorList, FolderEntryGetsItsPathAndFolderId) {
  Handle list = NewEntryList();
  SelectorEntry folder = NamedEntry("Scores");
  folder.attributes = kEntryFolder;
  SelectorEntry file = NamedEntry("a.vor");
  ASSERT_TRUE(AppendFolderEntry(list, "/tmp/", &folder));
  ASSERT_TRUE(AppendFolderEntry(list, "/tmp/", &file));
  EXPECT_STREQ(EntryAt(list, 0)->fullPath, "/tmp/Scores/");
  EXPECT_GT(EntryAt(list, 0)->ownFolder, 0);
  EXPECT_EQ(EntryAt(list, 1)->ownFolder, -1);
  // The parent is 1102 characters long, too much for a path. The append fails as a whole, and the
  // count below stays at 2.
  std::string longParent = "/" + std::string(1100, 'p') + "/";
  EXPECT_FALSE(AppendFolderEntry(list, longParent.c_str(), &folder));
  EXPECT_EQ(EntryCount(list), 2);
  DisposeEntryList(&list);
}

TEST(SelectorList, DumpPrintsNamesAsText) {
  Handle list = NewEntryList();
  // The per cent signs would be taken as conversions if the name were ever used as a format; they
  // must come out as plain text.
  SelectorEntry a = NamedEntry("%s%n.vor", 4, 7);
  a.filtered = 1;
  SelectorEntry b = NamedEntry("b", 4, -1);
  AppendEntry(list, &a);
  AppendEntry(list, &b);
  testing::internal::CaptureStdout();
  DumpEntries(list);
  std::string out = testing::internal::GetCapturedStdout();
  // Names are set to the right in 20 columns, 12 spaces and 8 characters for the first one. Folder
  // numbers have two digits, and a filtered entry ends in E.
  EXPECT_EQ(out,
            "Name                    Own  Dirid\n"
            "[            %s%n.vor]  04    07   E\n"
            "[                   b]  04    -1    \n"
            "\n");
  DisposeEntryList(&list);
}
