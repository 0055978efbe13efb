/*
 * Checks where the sidebar's headers and rows lie, how rows are labelled, and what a dropped row
 * does. RebuildSidebar joins the favourites, the recents, the enabled locations and the folders
 * added by a handler into one list of rows, numbered across the sections. It has to run after a
 * test has filled those sources, as hits and drops go by the rows it made. FinishSidebarDrag then
 * changes the lists or the state and leaves the name of a sound, by which the tests tell a refused
 * drop from one without effect.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "dialogs/selector/FileSelector.h"
#include "dialogs/selector/SelectorSidebar.h"
#include "support/TempFolder.h"

namespace {

using testsupport::TempFolder;

// Global because the handler is a plain function; the fixture empties it and resets the call count
// for each test.
std::vector<std::string> gSidebarFolders;
int gCommandSixCalls = 0;

// Answers command 6 by adding its folders as locked rows.
uint8_t AddFoldersHandler(int32_t command, const char*, const Rect*, void*, void*, uint64_t) {
  if (command != 6) return 0;
  ++gCommandSixCalls;
  for (const std::string& f : gSidebarFolders) AddSidebarFolderRow(f.c_str());
  return 1;
}

// A running selector on the folder, every section expanded but the drives, the locations
// only "Recents" and "Root".
struct SidebarFixture {
  TempFolder temp;
  SelectorState state;
  SidebarFixture() {
    InitSelectorState(&state, false);
    snprintf(state.folderPath, sizeof state.folderPath, "%s/", temp.path.c_str());
    // With two locations on, the section holds two rows plus the handler's folders: 2 + 3 = 5 in
    // the first test, 2 + 1 = 3 in the one on locked rows.
    memset(state.locationShown, 0, sizeof state.locationShown);
    state.locationShown[0] = 1;
    state.locationShown[6] = 1;
    // Collapsed so that the drives of the machine running the test add no rows.
    state.sectionExpanded[kSidebarDrives] = 0;
    gSelector.current = &state;
    ResetFavorites();
    ResetRecents();
    gSidebarFolders.clear();
    gCommandSixCalls = 0;
    ClearLastSelectorSound();
  }
  ~SidebarFixture() { gSelector.current = nullptr; }
  // The folder is really created, because rows know whether their folder exists; the path ends in
  // '/', as in the path lists.
  std::string Folder(const std::string& name) { return temp.MakeFolder(name) + "/"; }
  void Favorites(int n) {
    for (int i = 0; i < n; ++i) PathListAdd(FavoritesList(), false, Folder("fav" + std::to_string(i)).c_str(), i, 32);
  }
  void Recents(int n) {
    for (int i = 0; i < n; ++i) PathListAdd(RecentsList(), false, Folder("rec" + std::to_string(i)).c_str(), i, 20);
  }
  std::string FavoriteAt(int i) { return PathListText(FavoritesList(), i); }
};

}  // namespace

TEST(SelectorSidebar, HeadersAndRowsAreHitWhereTheSectionsLieThem) {
  SidebarFixture f;
  f.Favorites(3);
  f.Recents(2);
  gSidebarFolders = {f.Folder("loc0"), f.Folder("loc1"), f.Folder("loc2")};
  f.state.previewProc = AddFoldersHandler;
  RebuildSidebar(&f.state);
  ASSERT_EQ(SidebarShown(kSidebarFavorites), 3);
  ASSERT_EQ(SidebarShown(kSidebarRecents), 2);
  ASSERT_EQ(SidebarShown(kSidebarLocations), 5);
  // A section is one blank pixel, a header of 21 and rows of 24. The favourites have their header
  // at 1 to 21 and three rows at 22 to 93, 94 is blank, and the recents' header starts at 95. The
  // five locations fill 186 to 305, so y 305 is still row 5 + 4 = 9.
  struct Case {
    int y, header, rowWithHeaders, row;
  } cases[] = {
      {0, -1, -1, -1},  {1, 0, 0, -1},    {21, 0, 0, -1},   {22, -1, 0, 0},  {45, -1, 0, 0},
      {46, -1, 1, 1},   {94, -1, -1, -1}, {95, 1, 3, -1},   {115, 1, 3, -1}, {116, -1, 3, 3},
      {165, 2, 5, -1},  {185, 2, 5, -1},  {305, -1, 9, 9},  {307, 3, 10, -1}, {327, 3, 10, -1},
      {328, -1, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    EXPECT_EQ(SidebarHeaderAtY(&f.state, c.y), c.header);
    // When headers count, a header answers with the number of its section's first row; the
    // collapsed drives give 10, one past the last row.
    EXPECT_EQ(SidebarRowAtY(&f.state, c.y, true), c.rowWithHeaders);
    EXPECT_EQ(SidebarRowAtY(&f.state, c.y, false), c.row);
  }
  // Icon mode: rows of the icon size plus the label band.
  f.state.sidebarAsList = 0;
  EXPECT_EQ(SidebarRowHeight(&f.state), 64);
  // In list mode this y would fall on row 2, as 64 / 24 is 2; with rows of 64 pixels it is the
  // first pixel of row 1.
  EXPECT_EQ(SidebarRowAtY(&f.state, 22 + 64, false), 1);
}

TEST(SelectorSidebar, FiveRecentsShowFourRowsAndMoreWhichDroppedOnTheListKeepsFour) {
  SidebarFixture f;
  f.Recents(6);
  RebuildSidebar(&f.state);
  EXPECT_EQ(SidebarShown(kSidebarRecents), 5);
  // There are no favourites, so the recents start at row 0 and "More" is row 4, after four of the
  // six.
  const SelectorEntry* more = EntryAt(SidebarRows(), 4);
  EXPECT_STREQ(more->name, "More");
  EXPECT_EQ(more->kind, kEntryKindPlace);
  FinishSidebarDrag(&f.state, 4, 12, kSelectorItemList);
  EXPECT_EQ(RecentsCount(), 4);
  EXPECT_STREQ(LastSelectorSound(), "out");
  // A recent row dropped elsewhere removes that one recent.
  FinishSidebarDrag(&f.state, 0, -1, kSelectorItemPath);
  EXPECT_EQ(RecentsCount(), 3);
}

TEST(SelectorSidebar, DropsOnTheFavorites) {
  SidebarFixture f;
  f.Favorites(3);
  f.Recents(1);
  RebuildSidebar(&f.state);
  const std::string first = f.FavoriteAt(0), recent = PathListText(RecentsList(), 0);

  // On itself, or just after itself: nothing moves and nothing sounds.
  FinishSidebarDrag(&f.state, 0, 0, kSelectorItemSidebar);
  // A drop index names the gap before that row, so gap 1 is also the one just below row 0.
  FinishSidebarDrag(&f.state, 0, 1, kSelectorItemSidebar);
  EXPECT_EQ(f.FavoriteAt(0), first);
  EXPECT_STREQ(LastSelectorSound(), "");

  // The first favourite dropped before the third one lands second.
  FinishSidebarDrag(&f.state, 0, 2, kSelectorItemSidebar);
  EXPECT_STREQ(LastSelectorSound(), "move");
  // With row 0 taken out, gap 2 becomes position 1, and the order is fav1, fav0, fav2.
  EXPECT_EQ(f.FavoriteAt(1), first);
  EXPECT_EQ(FavoritesCount(), 3);

  // Past the favourites (the recents' first row is nF + 1 away) nothing happens.
  FinishSidebarDrag(&f.state, 3, 4, kSelectorItemSidebar);
  // Row 3 is the recent, and gap 4 lies beyond the three favourites, whose last valid gap is 3.
  EXPECT_EQ(FavoritesCount(), 3);

  // The recent dropped just below the last favourite is appended.
  FinishSidebarDrag(&f.state, 3, 3, kSelectorItemSidebar);
  ASSERT_EQ(FavoritesCount(), 4);
  EXPECT_EQ(f.FavoriteAt(3), recent);
  EXPECT_STREQ(LastSelectorSound(), "insert");
  EXPECT_TRUE(f.state.sectionExpanded[kSidebarFavorites]);

  // A path already a favourite: "forbidden", nothing changes.
  AddFavoriteAt(&f.state, 0, recent.c_str());
  // PathListAdd alone would move a path it already holds; here the duplicate is refused before it
  // gets that far.
  EXPECT_STREQ(LastSelectorSound(), "forbidden");
  EXPECT_EQ(FavoritesCount(), 4);

  // A favourite dropped on another item leaves the list.
  FinishSidebarDrag(&f.state, 0, 2, kSelectorItemList);
  EXPECT_EQ(FavoritesCount(), 3);
  EXPECT_STREQ(LastSelectorSound(), "out");
}

TEST(SelectorSidebar, LocationsAndLockedRows) {
  SidebarFixture f;
  gSidebarFolders = {f.Folder("handler")};
  f.state.previewProc = AddFoldersHandler;
  RebuildSidebar(&f.state);
  ASSERT_EQ(SidebarShown(kSidebarLocations), 3);
  EXPECT_EQ(gCommandSixCalls, 1);
  // Favourites and recents are empty, so the locations start at row 0: "Recents", "Root", then the
  // handler's folder.
  const SelectorEntry* recents = EntryAt(SidebarRows(), 0);
  EXPECT_STREQ(recents->name, "Recents");
  EXPECT_EQ(recents->kind, kEntryKindPlace);
  char label[300];
  SidebarRowLabel(EntryAt(SidebarRows(), 1), label, sizeof label);
  EXPECT_STREQ(label, "Root");
  const SelectorEntry* locked = EntryAt(SidebarRows(), 2);
  EXPECT_STREQ(locked->name, "handler");
  EXPECT_TRUE(locked->attributes & kEntryLocked);

  // The locked row cannot be removed; the Root row is hidden when dropped elsewhere.
  FinishSidebarDrag(&f.state, 2, -1, kSelectorItemList);
  EXPECT_STREQ(LastSelectorSound(), "forbidden");
  EXPECT_EQ(SidebarShown(kSidebarLocations), 3);
  FinishSidebarDrag(&f.state, 1, -1, kSelectorItemList);
  // The row of a built-in location is not deleted: its flag is cleared, which leaves it out of the
  // next rebuild.
  EXPECT_EQ(f.state.locationShown[6], 0);
  EXPECT_EQ(SidebarShown(kSidebarLocations), 2);

  // Collapsed, no location is looked up and the handler is not asked.
  f.state.sectionExpanded[kSidebarLocations] = 0;
  RebuildSidebar(&f.state);
  EXPECT_EQ(SidebarShown(kSidebarLocations), 0);
  EXPECT_EQ(SidebarRowCount(), 0);
  // One call came from the first rebuild and two during the drops above; the collapsed rebuild
  // added none.
  EXPECT_EQ(gCommandSixCalls, 3);
}

TEST(SelectorSidebar, MissingFavoriteAndLabels) {
  SidebarFixture f;
  const std::string gone = f.Folder("gone");
  PathListAdd(FavoritesList(), false, gone.c_str(), 0, 32);
  PathListAdd(FavoritesList(), false, f.Folder("here").c_str(), 1, 32);
  std::filesystem::remove(gone.substr(0, gone.size() - 1));
  // Leaves the two favourites as the only rows, so their numbers are 0 and 1.
  f.state.sectionExpanded[kSidebarLocations] = 0;
  RebuildSidebar(&f.state);
  // The favourite whose folder is gone keeps its row and is merely reported as missing.
  ASSERT_EQ(SidebarRowCount(), 2);
  EXPECT_FALSE(SidebarRowExists(0));
  EXPECT_TRUE(SidebarRowExists(1));
  char path[1024];
  ASSERT_TRUE(SidebarRowPath(1, path, sizeof path));
  EXPECT_EQ(std::string(path), f.temp.path + "/here/");

  // A "/media/" with text before it shortens the label to the last part, but one at the very start
  // does not. An empty name is labelled "Root".
  struct Case {
    const char* name;
    int32_t stringId;
    const char* label;
  } cases[] = {
      {"x/media/usbkey", -1, "usbkey"},
      {"/media/usbkey", -1, "/media/usbkey"},
      {"Desktop", 91, "Desktop"},
      {"", -1, "Root"},
      {"Scores", -1, "Scores"},
  };
  for (const Case& c : cases) {
    SelectorEntry row{};
    snprintf(row.name, sizeof row.name, "%s", c.name);
    // In a sidebar row this field carries a string number, with -1 for none.
    row.itemCount = c.stringId;
    char label[300];
    SidebarRowLabel(&row, label, sizeof label);
    EXPECT_STREQ(label, c.label) << c.name;
  }
}

TEST(SelectorSidebar, AnimationTakesItsTimeAndSaysSo) {
  SidebarFixture f;
  testing::internal::CaptureStdout();
  const double seconds = AnimateSidebar(&f.state, true, 6, 0, 0, 132);
  // The capture ends before the checks, so that their failure messages are not swallowed.
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("(attendu 0.60)"), std::string::npos) << out;
  // The margins around 0.60 s are uneven, because a busy machine makes an animation late far more
  // easily than early.
  EXPECT_GE(seconds, 0.55);
  EXPECT_LT(seconds, 0.9);
}
