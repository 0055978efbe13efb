/*
 * Tests how a folder becomes the visible list: reading and filtering, sorting, showing expanded
 * folders as a tree, and noticing changes on disk. A fixture holds the path and view settings;
 * SelectorLoadFolder fills the global list from them, SelectorSortList reorders it in place, and
 * SelectorCheckFolderChanged compares a digest and lists again when it differs. The set of
 * expanded folders is global and found by path, so a folder has to be toggled before the load that
 * should show its children. Most expectations are written as the sequence of names, with focus and
 * selection checked where they must survive a new order.
 */
#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>
#include <utime.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "dialogs/selector/FileSelector.h"
#include "support/DialogScript.h"
#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"
#include "toolkit/digest/IxelDigest.h"

namespace {

using testsupport::TempFolder;

// A selector state over a folder, made the current selector.
struct ListingFixture {
  SelectorState state;
  // Adds the closing slash itself, unlike a path handed to the state directly. It doesn't load the
  // folder, so a test can still choose the sort key before the first listing. The tests with
  // expanded folders pass view 0.
  explicit ListingFixture(const std::string& folder, int32_t viewMode = 1) {
    InitSelectorState(&state, false);
    snprintf(state.folderPath, sizeof state.folderPath, "%s/", folder.c_str());
    state.viewMode = viewMode;
    state.normalOrder = 1;
    gSelector.current = &state;
  }
  ~ListingFixture() {
    DisposeEntryList(&gSelector.list);
    gSelector.current = nullptr;
  }
  // Copies the names, so a result stays good after the list has been loaded again.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (int32_t i = 0; i < EntryCount(gSelector.list); ++i) names.push_back(EntryAt(gSelector.list, i)->name);
    return names;
  }
};

void WriteBytes(const TempFolder& t, const std::string& name, size_t size) {
  t.MakeFile(name, std::string(size, 'x'));
}

// Sets a time in whole seconds for reading and writing alike, so that order by date and changes of
// the digest don't depend on when the test runs.
void SetModTime(const std::string& path, time_t when) {
  struct utimbuf times = {when, when};
  ASSERT_EQ(utime(path.c_str(), &times), 0) << path;
}

// A filter returns true to keep an entry. The slash in the pattern ties the match to the start of
// a file name.
Boolean RefuseB(const char* path, void*) { return strstr(path, "/b.txt") == nullptr; }

// Keeps the message of the text dialog (its item 2) and answers OK.
int16_t KeepMessage(DialogPtr dialog, void* user) {
  *static_cast<std::string*>(user) = testsupport::DialogItemText(dialog, 2);
  return 1;
}

}  // namespace

TEST(SelectorListing, CountsFiltersAndFailures) {
  TempFolder t;
  WriteBytes(t, "a.txt", 100);
  WriteBytes(t, "b.txt", 200);
  WriteBytes(t, "c.vor", 1236);
  t.MakeFolder("Sub");
  ListingFixture f(t.path);
  ASSERT_TRUE(SelectorLoadFolder(&f.state));
  EXPECT_EQ(f.state.fileCount, 3);
  EXPECT_EQ(f.state.folderCount, 1);
  // The files alone add up: 100 + 200 + 1236. The folder is counted but adds no bytes.
  EXPECT_EQ(f.state.totalSize, 1536);
  EXPECT_EQ(f.Names(), (std::vector<std::string>{"Sub", "a.txt", "b.txt", "c.vor"}));

  f.state.filter = RefuseB;
  ASSERT_TRUE(SelectorLoadFolder(&f.state));
  EXPECT_EQ(f.Names(), (std::vector<std::string>{"Sub", "a.txt", "c.vor"}));
  f.state.filter = nullptr;
  // When a folder is to be chosen, files are left out of the list entirely.
  f.state.chooseFolder = 1;
  ASSERT_TRUE(SelectorLoadFolder(&f.state));
  EXPECT_EQ(f.Names(), (std::vector<std::string>{"Sub"}));

  // A folder that cannot be entered keeps the old list.
  snprintf(f.state.folderPath, sizeof f.state.folderPath, "%s/missing/", t.path.c_str());
  std::string shown;
  // The text of the failure message is written into a local string, so the script must be gone
  // before that string is.
  SetDialogScript(KeepMessage, &shown);
  EXPECT_FALSE(SelectorLoadFolder(&f.state));
  SetDialogScript(nullptr, nullptr);
  EXPECT_EQ(shown, "Can't select path '" + t.path + "/missing/' error : -1");
  EXPECT_EQ(f.Names(), (std::vector<std::string>{"Sub"}));

  // An empty path is replaced by the root, in the state too and not just for the reading.
  f.state.folderPath[0] = 0;
  f.state.chooseFolder = 0;
  ASSERT_TRUE(SelectorLoadFolder(&f.state));
  EXPECT_STREQ(f.state.folderPath, "/");
  EXPECT_GT(f.state.folderCount, 0);
}

TEST(SelectorListing, DigestCoversNamesAndTimesOfExpandedFolders) {
  TempFolder t;
  t.MakeFile("one.vor");
  t.MakeFile(".hidden");
  t.MakeFolder("Inner");
  t.MakeFile("Inner/deep.vor");
  ListingFixture f(t.path, 0);
  ASSERT_TRUE(SelectorLoadFolder(&f.state));

  // The same digest from the folder in platform order (dot names skipped).
  Xxh64State* digest = Xxh64New();
  DIR* dir = opendir(t.path.c_str());
  ASSERT_NE(dir, nullptr);
  // The digest depends on the order of its input, so the names have to be fed in the order readdir
  // delivers them, not sorted.
  while (struct dirent* e = readdir(dir)) {
    // Skips the entries for the folder itself and its parent along with the hidden files.
    if (e->d_name[0] == '.') continue;
    struct stat st;
    ASSERT_EQ(stat(t.Sub(e->d_name).c_str(), &st), 0);
    // The time is widened to a fixed 64 bits, because its bytes go into the digest as they lie in
    // memory. The name goes in without its terminator.
    int64_t when = st.st_mtime;
    Xxh64Update(digest, e->d_name, strlen(e->d_name));
    Xxh64Update(digest, &when, sizeof when);
  }
  closedir(dir);
  uint64_t expected = 0;
  Xxh64Digest(digest, &expected, 2);
  EXPECT_EQ(f.state.digest, expected);

  // The check prints a line when it finds a change; the output is caught to be examined at the
  // end.
  testing::internal::CaptureStdout();
  SetModTime(t.Sub(".hidden"), 1000);
  EXPECT_FALSE(SelectorCheckFolderChanged(&f.state)) << "a dot file";
  // From here on the digest covers the inner folder as well; before, the file in it had no part in
  // it.
  ToggleExpandedPath((t.path + "/Inner/").c_str());
  ASSERT_TRUE(SelectorLoadFolder(&f.state));
  EXPECT_EQ(f.Names(), (std::vector<std::string>{"Inner", "deep.vor", "one.vor"}));
  // The selected entry is selected again by its path after the re-listing.
  FocusEntry(&f.state, 2);
  SetModTime(t.Sub("Inner/deep.vor"), 2000);
  EXPECT_TRUE(SelectorCheckFolderChanged(&f.state)) << "a time inside an expanded folder";
  EXPECT_EQ(f.state.focusedEntry, 2);
  EXPECT_TRUE(EntryAt(gSelector.list, 2)->selected);
  // The re-listing stored the new digest, so a second check without a change on disk finds
  // nothing.
  EXPECT_FALSE(SelectorCheckFolderChanged(&f.state));
  std::filesystem::rename(t.Sub("Inner/deep.vor"), t.Sub("Inner/moved.vor"));
  EXPECT_TRUE(SelectorCheckFolderChanged(&f.state)) << "a rename";
  t.MakeFile("two.vor");
  EXPECT_TRUE(SelectorCheckFolderChanged(&f.state)) << "a new file";
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("List changed, recomputing"), std::string::npos);

  strcpy(f.state.folderPath, "/");
  // A stored digest that doesn't belong to the root would normally mean a change, but a path this
  // short is not examined.
  f.state.digest = 1;
  EXPECT_FALSE(SelectorCheckFolderChanged(&f.state)) << "a path of one character";
}

// Compares names as a reader would: runs of digits by their value, so 9 comes before 10 and "x1a"
// before "x12"; digits before letters; case ignored; and a name before its longer continuation.
TEST(SelectorListing, CompareNatural) {
  const struct {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"Track9", "Track10", -1}, {"abc", "ABC", 0},  {"x1", "xa", -1},   {"x1a", "x12", -1},
      {"ab", "abc", -1},         {"", "", 0},        {"b", "a", 1},      {"Score 00010", "Score 00009", 1},
      {"a10b", "a10a", 1},       {"7 Dances", "Dances", -1},
  };
  for (const auto& c : cases) {
    int r = CompareNatural(c.a, c.b);
    // Reduces the result to -1, 0 or 1, since just the sign has a meaning.
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " / " << c.b;
    // The swapped call must give the opposite sign. A comparison without this property would leave
    // the result of a sort undefined.
    int back = CompareNatural(c.b, c.a);
    EXPECT_EQ((back > 0) - (back < 0), -c.sign) << c.b << " / " << c.a;
  }
}

TEST(SelectorListing, SortKeysAndDirection) {
  TempFolder t;
  WriteBytes(t, "b.vor", 300);
  WriteBytes(t, "a.mid", 10);
  WriteBytes(t, "c.txt", 50);
  t.MakeFolder("Zeta");
  SetModTime(t.Sub("b.vor"), 1000);
  SetModTime(t.Sub("a.mid"), 3000);
  SetModTime(t.Sub("c.txt"), 2000);
  ListingFixture f(t.path);
  // Normal order means upwards for names but largest first for sizes and newest first for dates,
  // with folders in front. The reverse turns the whole top level round, so the folder comes last.
  const struct {
    int32_t key;
    uint8_t normal;
    std::vector<std::string> names;
  } cases[] = {
      {kSortByName, 1, {"Zeta", "a.mid", "b.vor", "c.txt"}},
      {kSortByName, 0, {"c.txt", "b.vor", "a.mid", "Zeta"}},
      {kSortBySize, 1, {"Zeta", "b.vor", "c.txt", "a.mid"}},
      {kSortByDate, 1, {"Zeta", "a.mid", "c.txt", "b.vor"}},
      {kSortByDate, 0, {"b.vor", "c.txt", "a.mid", "Zeta"}},
  };
  ASSERT_TRUE(SelectorLoadFolder(&f.state));
  for (const auto& c : cases) {
    f.state.sortKey = c.key;
    f.state.normalOrder = c.normal;
    // Sorts the list that is already loaded; the folder is not read again between the cases.
    SelectorSortList(&f.state);
    EXPECT_EQ(f.Names(), c.names) << "key " << c.key << " normal " << int(c.normal);
  }
  // The path key builds the paths on demand.
  f.state.sortKey = kSortByPath;
  // The last case left the reversed order behind, so the direction is set again.
  f.state.normalOrder = 1;
  SelectorSortList(&f.state);
  EXPECT_EQ(f.Names(), (std::vector<std::string>{"Zeta", "a.mid", "b.vor", "c.txt"}));
  EXPECT_STREQ(EntryAt(gSelector.list, 1)->fullPath, t.Sub("a.mid").c_str());
}

TEST(SelectorListing, KindTextsAndTheKindKey) {
  TempFolder home;
  std::string saved = getenv("HOME") ? getenv("HOME") : "";
  // Points the lookup of file types at a small MIME database made for this test, so the result
  // doesn't hang on what the system has installed for ".tsr".
  setenv("HOME", home.path.c_str(), 1);
  std::filesystem::create_directories(home.Sub(".local/share/mime/application"));
  // The first file maps the pattern to a type, and the XML file named after that type carries the
  // comment that becomes the kind text.
  testsupport::WriteFileText(home.Sub(".local/share/mime/globs2"), "50:application/x-test-score:*.tsr\n");
  testsupport::WriteFileText(home.Sub(".local/share/mime/application/x-test-score.xml"),
                             "<mime-type><comment>Test score file</comment></mime-type>");
  TempFolder t;
  t.MakeFile("b.tsr");
  t.MakeFile("a.zzq-unknown");
  t.MakeFile("README");
  t.MakeFolder("Dir");
  ListingFixture f(t.path);
  f.state.sortKey = kSortByKind;
  ASSERT_TRUE(SelectorLoadFolder(&f.state));
  std::vector<std::string> names = f.Names();
  // Stops here if the count is wrong, because the fixed indexes below would otherwise read past
  // the end.
  ASSERT_EQ(names.size(), 4u);
  EXPECT_EQ(names[0], "Dir");
  EXPECT_EQ(names[3], "b.tsr") << "\"File\" sorts before \"Test score file\"";
  const struct {
    const char* name;
    const char* kind;
  } cases[] = {{"Dir", "Folder"}, {"b.tsr", "Test score file"}, {"a.zzq-unknown", "File"}, {"README", "File"}};
  for (const auto& c : cases) {
    SelectorEntry* e = EntryAt(gSelector.list, FindEntryByName(gSelector.list, c.name));
    const char* kind = GetEntryKindText(e);
    EXPECT_STREQ(kind, c.kind) << c.name;
    // Compares the two pointers, not the texts: the second call must return the text stored in the
    // entry by the first.
    EXPECT_EQ(GetEntryKindText(e), kind) << "built once";
  }
  SelectorEntry volume = {};
  volume.kind = kEntryKindVolume;
  EXPECT_STREQ(GetEntryKindText(&volume), "Volume");
  // This entry is not in a list, so nobody else frees the text built for it.
  ReleaseEntryData(&volume);
  setenv("HOME", saved.c_str(), 1);
}

TEST(SelectorListing, TreeOrderKeepsChildrenAfterTheirFolder) {
  TempFolder t;
  t.MakeFolder("A");
  WriteBytes(t, "A/x", 5);
  WriteBytes(t, "A/y", 500);
  t.MakeFolder("B");
  WriteBytes(t, "c.txt", 50);
  ToggleExpandedPath((t.path + "/A/").c_str());
  ListingFixture f(t.path, 0);
  ASSERT_TRUE(SelectorLoadFolder(&f.state));
  ASSERT_EQ(f.Names(), (std::vector<std::string>{"A", "x", "y", "B", "c.txt"}));
  EXPECT_EQ(EntryAt(gSelector.list, 1)->depth, 1);
  EXPECT_EQ(EntryAt(gSelector.list, 3)->depth, 0);
  EXPECT_TRUE(EntryAt(gSelector.list, 0)->expanded);
  // Entry 4 is c.txt. The focus is an index, so it has to be moved with the entry when the order
  // changes.
  FocusEntry(&f.state, 4);
  f.state.sortKey = kSortBySize;
  f.state.normalOrder = 0;
  SelectorSortList(&f.state);
  // Reversed size order puts c.txt before the folders and, inside A, x with 5 bytes before y with
  // 500. The children still follow their own folder and are sorted among themselves.
  EXPECT_EQ(f.Names(), (std::vector<std::string>{"c.txt", "B", "A", "x", "y"}));
  EXPECT_EQ(f.state.focusedEntry, 0);
  EXPECT_TRUE(EntryAt(gSelector.list, 0)->selected);
  EXPECT_EQ(EntryAt(gSelector.list, 1)->selected, 0);
}

TEST(SelectorListing, ExpandedFoldersFile) {
  ToggleExpandedPath("/a/");
  ToggleExpandedPath("/b/");
  char* bytes = nullptr;
  size_t size = 0;
  FILE* out = open_memstream(&bytes, &size);
  ASSERT_TRUE(WriteExpandedFolders(out));
  // The buffer and its size are final once the stream is closed, so they may not be read earlier.
  // The memory then belongs to the test.
  fclose(out);
  // A path is stored as a 16-bit length, low byte first, and its characters; a length of zero ends
  // the file. That makes 5 + 5 + 2 = 12 bytes, given explicitly because the text contains zero
  // bytes.
  EXPECT_EQ(std::string(bytes, size), std::string("\x03\x00/a/\x03\x00/b/\x00\x00", 12));
  free(bytes);

  const char twice[] = "\x03\x00/a/\x03\x00/A/\x00\x00";
  // The terminator of the literal is left out, so that the stream ends with the closing zero
  // length.
  FILE* in = fmemopen(const_cast<char*>(twice), sizeof twice - 1, "rb");
  ASSERT_TRUE(ReadExpandedFolders(in));
  fclose(in);
  // Reading replaces the present set, so "/b/" is gone. "/A/" equals "/a/" when case is ignored
  // and is dropped, and the first spelling stays.
  ASSERT_EQ(ExpandedFolderCount(), 1);
  EXPECT_STREQ(ExpandedFolderAt(0), "/a/");
  EXPECT_TRUE(IsFolderExpanded("/A/"));

  ToggleExpandedPath("/b/");
  ToggleExpandedPath("/c/");
  // Toggling finds the entry in spite of the other case and removes it, which leaves "/a/" and
  // "/c/".
  ToggleExpandedPath("/B/");
  ASSERT_EQ(ExpandedFolderCount(), 2);
  EXPECT_STREQ(ExpandedFolderAt(1), "/c/");

  // Announces five characters but holds three. The read fails, and the set is left empty instead
  // of half filled or as it was.
  const char cut[] = "\x05\x00/a/";
  in = fmemopen(const_cast<char*>(cut), sizeof cut - 1, "rb");
  EXPECT_FALSE(ReadExpandedFolders(in));
  fclose(in);
  EXPECT_EQ(ExpandedFolderCount(), 0);
}

TEST(SelectorListing, WalksNeverFollowLinksToFolders) {
  TempFolder t;
  t.MakeFolder("real");
  t.MakeFile("real/song.mus");
  std::filesystem::create_directory_symlink(t.path, t.Sub("real/loop"));
  std::filesystem::create_directory_symlink("/", t.Sub("root"));
  ToggleExpandedPath((t.path + "/real/").c_str());
  // Even when the link's own path is marked as expanded, it is listed as a plain row and nothing
  // appears beneath it. Here it leads back to the folder being listed.
  ToggleExpandedPath((t.path + "/real/loop/").c_str());
  ListingFixture f(t.path, 0);
  ASSERT_TRUE(SelectorLoadFolder(&f.state));
  EXPECT_EQ(f.Names(), (std::vector<std::string>{"real", "loop", "song.mus", "root"}));
}

TEST(SelectorListing, ReSortKeepsTheFocusedEntryOnItsVisibleRow) {
  TempFolder t;
  for (int i = 0; i < 30; ++i) {
    char name[16];
    snprintf(name, sizeof name, "f%02d", i);
    // Sizes run from 1 to 291 bytes in the order of the names, so sorting by size, largest first,
    // exactly reverses the list.
    WriteBytes(t, name, static_cast<size_t>(i * 10 + 1));
  }
  DialogPtr d = testsupport::DialogOfUserItems(15);
  Rect bar = {0, 0, 100, 16};
  ControlHandle scroll = NewControl(&d->window, &bar, "", true, 0, 0, 100, kScrollBarProc, 0);
  // The scroll bar becomes item 15 of the dialog, where the scroll functions look for it.
  InsertDialogItem(d, 15, kResourceControlDialogItem, scroll, &bar);
  ListingFixture f(t.path, 0);
  f.state.window = d;
  ASSERT_TRUE(SelectorLoadFolder(&f.state));
  FocusEntry(&f.state, 20);
  SetListScroll(&f.state, 15);
  // The last check rests on this start, so the test ends here if the bar did not take the value.
  ASSERT_EQ(GetListScroll(&f.state), 15);
  f.state.sortKey = kSortBySize;
  SelectorSortList(&f.state);
  // Entry 20 of 30 lands at 29 - 20 = 9. It stood 20 - 15 = 5 rows below the top, so the list must
  // now start at 9 - 5 = 4.
  EXPECT_STREQ(EntryAt(gSelector.list, 9)->name, "f20");
  EXPECT_EQ(f.state.focusedEntry, 9);
  EXPECT_TRUE(EntryAt(gSelector.list, 9)->selected);
  EXPECT_EQ(GetListScroll(&f.state), 4) << "row 5 of the visible rows, as before";
  // The window is taken out of the state before the dialog is disposed of, so the state doesn't
  // point to freed memory. Without a window there is no scroll position, which -1 reports.
  f.state.window = nullptr;
  EXPECT_EQ(GetListScroll(&f.state), -1);
  DisposeDialog(d);
}
