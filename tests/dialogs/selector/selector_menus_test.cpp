/*
 * Checks the selector's popup menus by building one, reading its items back, closing it and
 * applying item numbers straight to the selector state. Menus are built in the one popup that
 * GetPopupMenu returns, so item queries belong between a build call and PopupMenuEnd. Applying
 * needs no open menu, just the state and an item number. The fixture makes its state current
 * through gSelector and loads a real folder, so a changed listing shows in gSelector.list.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "dialogs/selector/FileSelector.h"
#include "dialogs/selector/SelectorMenus.h"
#include "dialogs/selector/SelectorSidebar.h"
#include "support/TempFolder.h"
#include "toolkit/dialoghelpers/IxelDialogHelpers.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/menus/IxelMenus.h"

namespace {

using testsupport::TempFolder;

// Ignores its arguments and returns 0; the tests use its address, which tells a set preview
// callback from a null one.
uint8_t NoPreview(int32_t, const char*, const Rect*, void*, void*, uint64_t) { return 0; }

// A running selector listing a folder with one subfolder and two files.
struct MenuFixture {
  // First member, so destroyed last: the folder outlives the state and the destructor's body.
  TempFolder temp;
  SelectorState state;
  MenuFixture() {
    temp.MakeFolder("Sub");
    temp.MakeFile("a.txt", "aaa");
    temp.MakeFile("b.txt", "bb");
    InitSelectorState(&state, false);
    state.loadIcons = 0;
    state.showFolderSizes = 0;
    snprintf(state.folderPath, sizeof state.folderPath, "%s/", temp.path.c_str());
    gSelector.current = &state;
    // Favourites and recents live outside SelectorState, so entries left by another test would
    // otherwise count here.
    ResetFavorites();
    ResetRecents();
    // EXPECT rather than ASSERT, because a fatal ASSERT returns from the function and gtest does
    // not allow that in a constructor.
    EXPECT_TRUE(SelectorLoadFolder(&state));
  }
  // A failed ASSERT leaves a test with its menu still open; ending the popup here keeps it from
  // reaching the next test.
  ~MenuFixture() {
    PopupMenuEnd();
    gSelector.current = nullptr;
  }
  int32_t Index(const char* name) { return FindEntryByName(gSelector.list, name); }
};

bool Enabled(int16_t item) { return IsMenuItemEnabled(GetPopupMenu(), item); }
bool Checked(int16_t item) { return IsItemChecked(GetPopupMenu(), item); }
std::string Text(int16_t item) {
  char text[256];
  PopupMenuGetItemText(item, text);
  return text;
}

}  // namespace

TEST(SelectorMenus, OptionsMenuEnablesItemsByState) {
  MenuFixture f;
  struct Case {
    const char* what;
    int32_t focus;  // -1 none, 0 the folder, 1 a file
    bool searchResults;
    bool preview;
    bool detailed, sortByPath, showPreview;
  } cases[] = {
      {"nothing focused", -1, false, false, true, false, false},
      {"folder focused", 0, false, true, false, false, true},
      {"file focused, search results", 1, true, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    f.state.focusedEntry = c.focus < 0 ? -1 : f.Index(c.focus == 0 ? "Sub" : "a.txt");
    f.state.searchResults = c.searchResults;
    f.state.previewProc = c.preview ? NoPreview : nullptr;
    BuildSelectorOptionsMenu(&f.state);
    ASSERT_EQ(CountMenuItems(GetPopupMenu()), 32);
    EXPECT_EQ(Text(kOptionDetailedView), "Detailed view");
    EXPECT_EQ(Enabled(kOptionDetailedView), c.detailed);
    EXPECT_EQ(Enabled(kOptionSortByPath), c.sortByPath);
    EXPECT_EQ(Enabled(kOptionShowPreview), c.showPreview);
    EXPECT_TRUE(Checked(kOptionSortByName));
    EXPECT_TRUE(Checked(kOptionShowSidebar));
    EXPECT_FALSE(Checked(kOptionListView));
    EXPECT_EQ(Text(kOptionEraseBanned), "Erase banned files list");
    PopupMenuEnd();
  }
}

// A new selector lists folders first and names from A to Z with "Inverted sort" unticked;
// the option turns both round and ticks it.
TEST(SelectorMenus, ANewSelectorSortsByNameFromAToZAndInvertingTicksTheItem) {
  MenuFixture f;
  auto order = [] {
    std::string names;
    for (int32_t i = 0; i < EntryCount(gSelector.list); ++i) names += std::string(EntryAt(gSelector.list, i)->name) + " ";
    return names;
  };
  EXPECT_EQ(order(), "Sub a.txt b.txt ");
  BuildSelectorOptionsMenu(&f.state);
  EXPECT_TRUE(Checked(kOptionSortByName));
  EXPECT_FALSE(Checked(kOptionInvertedSort));
  PopupMenuEnd();
  ApplySelectorOption(&f.state, kOptionInvertedSort);
  EXPECT_EQ(order(), "b.txt a.txt Sub ");
  // Ticks are set while the menu is built, so it takes a second build to see the new one.
  BuildSelectorOptionsMenu(&f.state);
  EXPECT_TRUE(Checked(kOptionInvertedSort));
  PopupMenuEnd();
}

TEST(SelectorMenus, SystemSearchItemIsADisabledSeparatorKeepingItsCheck) {
  MenuFixture f;
  for (uint8_t on : {0, 1}) {
    f.state.systemSearch = on;
    BuildSelectorOptionsMenu(&f.state);
    // The item reads as a separator, yet its tick still follows the flag, so both values are
    // tried.
    EXPECT_EQ(Text(kOptionSystemSearch), "-");
    EXPECT_FALSE(Enabled(kOptionSystemSearch));
    EXPECT_EQ(Checked(kOptionSystemSearch), on != 0);
    PopupMenuEnd();
    ApplySelectorOption(&f.state, kOptionSystemSearch);
    EXPECT_EQ(f.state.systemSearch, on) << "no tool: the flag stays";
  }
}

TEST(SelectorMenus, OptionsApplySortsSizesAndToggles) {
  MenuFixture f;
  // Sort items follow one another from kOptionSortByName, so offset 2 is the size item.
  ApplySelectorOption(&f.state, kOptionSortByName + 2);
  EXPECT_EQ(f.state.sortKey, kSortBySize);
  ApplySelectorOption(&f.state, kOptionSortByPath);
  EXPECT_EQ(f.state.sortKey, kSortBySize) << "path sort needs search results";
  const uint8_t order = f.state.normalOrder;
  ApplySelectorOption(&f.state, kOptionInvertedSort);
  EXPECT_NE(f.state.normalOrder, order);

  f.state.iconCellWidth = 250;
  ApplySelectorOption(&f.state, kOptionIncreaseSize);
  EXPECT_EQ(f.state.iconCellWidth, 256);
  EXPECT_EQ(f.state.iconCellHeight, 256 - 58);
  // With viewMode 0 the same size items change the row height instead of the icon cell.
  f.state.viewMode = 0;
  f.state.rowHeight = 26;
  ApplySelectorOption(&f.state, kOptionDecreaseSize);
  EXPECT_EQ(f.state.rowHeight, 22);

  // Showing hidden items lists the folder again.
  f.temp.MakeFile("new.txt");
  // Made on disk after the load, the file stays unknown to the list until the folder is read
  // again, so finding it below proves a new load.
  EXPECT_LT(f.Index("new.txt"), 0);
  ApplySelectorOption(&f.state, kOptionShowHidden);
  EXPECT_EQ(f.state.showHidden, 1);
  EXPECT_GE(f.Index("new.txt"), 0);

  // Separators and numbers past the menu change nothing.
  const SelectorState before = f.state;
  // The menu has 32 items, so 33 is the first number past it, while 0 and -1 lie before item 1.
  // The byte comparison that follows covers the whole state, with pointers compared by address.
  for (int32_t item : {0, 2, 5, 30, 33, -1}) ApplySelectorOption(&f.state, item);
  EXPECT_EQ(memcmp(&before, &f.state, sizeof before), 0);
}

TEST(SelectorMenus, SidebarIconSizeMovesByOneBetween16And128) {
  MenuFixture f;
  f.state.sidebarAsList = 0;
  struct Case {
    int32_t size;
    int16_t item;
    bool enabled;
    int32_t after;
  } cases[] = {
      {127, kSidebarMenuBigger, true, 128},
      {128, kSidebarMenuBigger, false, 128},
      {17, kSidebarMenuSmaller, true, 16},
      {16, kSidebarMenuSmaller, false, 16},
  };
  for (const Case& c : cases) {
    f.state.sidebarIconSize = c.size;
    BuildSidebarOptionsMenu(&f.state);
    EXPECT_EQ(Enabled(c.item), c.enabled) << c.size;
    PopupMenuEnd();
    // Applied even when the menu shows the item disabled, so the limit has to hold here as well:
    // Bigger at 128 stays 128.
    ApplySidebarOption(&f.state, c.item);
    EXPECT_EQ(f.state.sidebarIconSize, c.after) << c.size;
  }
  // Shown as a list, the sidebar takes no new icon size: both items are disabled and applying one
  // leaves 48.
  f.state.sidebarAsList = 1;
  f.state.sidebarIconSize = 48;
  BuildSidebarOptionsMenu(&f.state);
  EXPECT_FALSE(Enabled(kSidebarMenuBigger));
  EXPECT_FALSE(Enabled(kSidebarMenuSmaller));
  // Locations fill the menu from kSidebarMenuFirstLocation to its end, so item first + 3 toggles
  // locationShown[3].
  EXPECT_EQ(CountMenuItems(GetPopupMenu()), kSidebarMenuFirstLocation - 1 + kSelectorLocationRows);
  EXPECT_EQ(Checked(kSidebarMenuFirstLocation), f.state.locationShown[0] != 0);
  PopupMenuEnd();
  ApplySidebarOption(&f.state, kSidebarMenuBigger);
  EXPECT_EQ(f.state.sidebarIconSize, 48);
  const uint8_t shown = f.state.locationShown[3];
  ApplySidebarOption(&f.state, kSidebarMenuFirstLocation + 3);
  EXPECT_NE(f.state.locationShown[3], shown);
}

// Label numbers are one less than item numbers: item 8 searches for colorlabel=7, while item 1
// clears the search and brings the plain folder listing back.
TEST(SelectorMenus, ColourLabelsSearchForTheirNumber) {
  MenuFixture f;
  BuildColourLabelMenu();
  ASSERT_EQ(CountMenuItems(GetPopupMenu()), 8);
  EXPECT_EQ(Text(1), "No color");
  EXPECT_EQ(Text(8), "Orange");
  PopupMenuEnd();
  ApplyColourLabel(&f.state, 8);
  EXPECT_STREQ(f.state.searchText, "colorlabel=7");
  EXPECT_TRUE(f.state.searchResults);
  StopRecursiveSearch(&f.state);
  ApplyColourLabel(&f.state, 1);
  EXPECT_STREQ(f.state.searchText, "");
  EXPECT_FALSE(f.state.searchResults);
  EXPECT_GE(f.Index("a.txt"), 0);
}

TEST(SelectorMenus, EraseBannedListDeletesTheListFileAndListsAgain) {
  MenuFixture f;
  char path[kIxelPathBufferSize] = {};
  ASSERT_TRUE(GetErrorListPath(1, path));
  // fopen creates the file but not its folder, which may not exist yet.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  FILE* file = fopen(path, "w");
  ASSERT_NE(file, nullptr);
  fputs("x\n", file);
  fclose(file);
  f.temp.MakeFile("c.txt");
  ApplySelectorOption(&f.state, kOptionEraseBanned);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_GE(f.Index("c.txt"), 0);
}

TEST(SelectorMenus, RevertRestoresDefaultsAndEmptiesThePathLists) {
  MenuFixture f;
  PathListAdd(FavoritesList(), false, (f.temp.path + "/Sub/").c_str(), 0, 32);
  AddRecentLocation((f.temp.path + "/Sub/").c_str());
  // Without an entry to remove, the empty count at the end would prove nothing.
  ASSERT_GT(FavoritesCount(), 0);
  // Copied, since folderPath is a buffer inside the state about to be reverted.
  const std::string folder = f.state.folderPath;
  f.state.viewMode = 0;
  f.state.sortKey = kSortByDate;
  f.state.sidebarIconSize = 100;
  f.state.previewProc = NoPreview;
  RevertSelectorSettings(&f.state);
  EXPECT_EQ(f.state.viewMode, 1);
  EXPECT_EQ(f.state.sortKey, kSortByName);
  EXPECT_EQ(f.state.sidebarIconSize, 48);
  // The callback and the folder belong to the running selector, not to its settings, so the revert
  // keeps them.
  EXPECT_EQ(f.state.previewProc, NoPreview);
  EXPECT_EQ(folder, f.state.folderPath);
  EXPECT_EQ(FavoritesCount(), 0);
  EXPECT_EQ(RecentsCount(), 0);
}
