// Export of a resource file into a folder tree, and the reader of that form.
#include <gtest/gtest.h>

#include <cstring>
#include <dirent.h>
#include <set>

#include "ResTestSupport.h"

namespace {

void Add(const Bytes& b, ResType type, int16_t id, const char* name) {
  Handle h = IxelNewHandle(static_cast<int32_t>(b.size()), FourCC("test"));
  // An empty vector may return a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (!b.empty()) memcpy(*h, b.data(), b.size());
  AddResource(h, type, id, name);
}

// Every path under root, relative to it.
void ListTree(const std::string& root, const std::string& rel, std::set<std::string>* out) {
  // Entries are not tested for being folders: opendir fails on a plain file, and that ends the
  // recursion there.
  DIR* d = opendir((root + rel).c_str());
  if (!d) return;
  while (struct dirent* e = readdir(d)) {
    std::string n = e->d_name;
    // Following these two would walk in circles or climb out of root.
    if (n == "." || n == "..") continue;
    out->insert(rel + "/" + n);
    ListTree(root, rel + "/" + n, out);
  }
  closedir(d);
}

class ResourceFolder : public ::testing::Test {
 protected:
  // From an empty chain, whatever files the tests before left open.
  void SetUp() override { CloseAllResFiles(); }
  // Runs even when an ASSERT has ended the test early, so a file still open is closed before dir
  // is destroyed.
  void TearDown() override { CloseAllResFiles(); }
  TempFolder dir;
};

TEST_F(ResourceFolder, ExportWritesOneFilePerResourceAndStaysUnderTarget) {
  std::string src = dir.Sub("src");
  std::string target = dir.Sub("out");
  ASSERT_EQ(mkdir(src.c_str(), 0777), 0);
  ASSERT_EQ(mkdir(target.c_str(), 0777), 0);
  std::string file = src + "/Sample.rsr";
  ASSERT_EQ(CreateResFile(file.c_str()), noErr);
  int16_t ref = OpenResFile(file.c_str());
  // The characters '/', ':' and '?' each become '_' in the file name, and 0x8E, an e with acute
  // accent in Mac Roman, becomes the UTF-8 bytes C3 A9.
  Add({'h', 'i'}, FourCC("TEXT"), 1, "a/b:c?\x8E");
  // Without a name the file is called by its id alone, with no brackets.
  Add({1}, FourCC("TEXT"), -2, "");
  Add({2}, FourCC("ab/c"), 3, "");   // '/' in the type
  // Read as a C string this type is "..", the parent folder. The four dots below are an ordinary
  // name and are accepted.
  Add({3}, 0x2E2E0000, 4, "");        // "..": NUL bytes in the type
  Add({4}, FourCC("...."), 5, "");
  // Closed first, since the export is given a path and has to find the resources on disk.
  ASSERT_EQ(CloseResFile(ref), noErr);

  // Types that cannot be folder names are refused; the rest is written.
  EXPECT_EQ(ExportResFileToFolder(src.c_str(), "Sample.rsr", target.c_str()), 0);
  std::set<std::string> tree;
  ListTree(target, "", &tree);
  // The set holds folders as well as files, so a refused type may not leave even an empty folder
  // behind.
  std::set<std::string> expected = {
      "/Sample", "/Sample/TEXT", "/Sample/TEXT/1 (a_b_c_\xC3\xA9).bin", "/Sample/TEXT/-2.bin",
      "/Sample/....", "/Sample/..../5.bin"};
  EXPECT_EQ(tree, expected);
  EXPECT_EQ(ReadFile(target + "/Sample/TEXT/1 (a_b_c_\xC3\xA9).bin"), (Bytes{'h', 'i'}));
  // The list above sees only what is below target. Walking the whole temporary folder also finds a
  // file written beside it.
  std::set<std::string> outside;
  ListTree(dir.path, "", &outside);
  for (const std::string& p : outside)
    EXPECT_TRUE(p.rfind("/src", 0) == 0 || p.rfind("/out", 0) == 0) << p;
  // The export has to close the resource file it opened.
  EXPECT_EQ(TopResFile(), -1);
}

TEST_F(ResourceFolder, FolderFormReadsBack) {
  std::string src = dir.Sub("src");
  std::string target = dir.Sub("out");
  ASSERT_EQ(mkdir(src.c_str(), 0777), 0);
  ASSERT_EQ(mkdir(target.c_str(), 0777), 0);
  // The extension must be recognised in either case.
  for (const char* name : {"One.rsr", "Two.RSR"}) {
    std::string file = src + "/" + name;
    ASSERT_EQ(CreateResFile(file.c_str()), noErr);
    int16_t ref = OpenResFile(file.c_str());
    Add({'x', 'y', 'z'}, FourCC("PICT"), 128, "Logo");
    // An empty resource still gets a file, and the trailing space of the type stays in the folder
    // name.
    Add({}, FourCC("snd "), 9, "");
    ASSERT_EQ(CloseResFile(ref), noErr);
  }
  WriteFile(src + "/notes.txt", {1});
  ASSERT_EQ(ExportResFilesInFolder(src.c_str(), target.c_str()), 1);
  std::set<std::string> tree;
  ListTree(target, "", &tree);
  EXPECT_TRUE(tree.count("/One/PICT/128 (Logo).bin"));
  EXPECT_TRUE(tree.count("/Two/snd /9.bin"));
  EXPECT_FALSE(tree.count("/notes.txt"));
  // Added after the export, to show that a file with another extension gets an entry but no data.
  WriteFile(target + "/One/PICT/7 (skip).txt", {0});

  // Cleared memory leaves every field not set below at zero or null. The folder path ends in a
  // slash and is joined with the file name to give the exported folder.
  ResourceMap* map = reinterpret_cast<ResourceMap*>(IxelNewPtrClear(sizeof(ResourceMap), FourCC("test")));
  strcpy(map->folderPath, (target + "/").c_str());
  strcpy(map->fileName, "One");
  map->refNum = 77;
  ASSERT_EQ(LoadResourceFolderMap(map), 1);
  EXPECT_EQ(IsResourceFolderMap(map), 1);
  EXPECT_EQ(IsResourceFolderPath((target + "/One").c_str()), 0);
  EXPECT_EQ(map->typeCount, 2);
  int found = 0;
  // The loop also frees the list, so next is read from the entry before its handle goes. The name
  // and the file name are separate blocks with their own disposal.
  for (Handle eh = map->entries; eh;) {
    ResourceEntry* e = reinterpret_cast<ResourceEntry*>(*eh);
    Handle data = ReadFolderResource(map, eh);
    if (e->type == FourCC("PICT") && e->id == 128) {
      EXPECT_STREQ(e->name, "Logo");
      EXPECT_EQ(HandleBytes(data), (Bytes{'x', 'y', 'z'}));
      ++found;
    } else if (e->type == FourCC("PICT") && e->id == 7) {
      EXPECT_EQ(data, nullptr);  // not a ".bin" file
      ++found;
    } else if (e->type == FourCC("snd ")) {
      EXPECT_EQ(e->name, nullptr);
      EXPECT_EQ(IxelGetHandleSize(data), 0);
      ++found;
    }
    // For the ".txt" entry data is null here, and an unnamed resource has a null name below, so
    // both dispose calls have to accept null.
    IxelDisposeHandle(data);
    Handle next = e->next;
    IxelDisposePtr(e->name);
    IxelDisposePtr(e->folderFileName);
    IxelDisposeHandle(eh);
    eh = next;
  }
  // The checks above sit inside branches that might never run. Counting PICT 128, PICT 7 and the
  // sound proves that each was reached.
  EXPECT_EQ(found, 3);
  IxelDisposeHandle(map->types);
  IxelDisposePtr(reinterpret_cast<Ptr>(map));
}

}  // namespace
