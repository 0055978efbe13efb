/*
 * Checks that the selector's settings survive a write and a read, and that short, damaged or out
 * of range settings are handled as intended. The round trips use a real file whose path is set
 * with SetSelectorSettingsPath, while the other reading tests assemble the bytes by hand and pass
 * them to ReadSelectorSettingsFrom as a memory stream. Recents, favourites and expanded folders
 * are global lists outside SelectorState, so a test resets the ones it depends on.
 * InitSelectorState comes before a read, because a field absent from the file keeps the value it
 * had.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "dialogs/selector/FileSelector.h"
#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"

namespace {

using testsupport::TempFolder;

// Low byte first: 260 is 0x0104 and becomes 04 01. The braces build the string from two
// characters, so a zero byte is kept.
std::string U16(uint16_t v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }

// A count, then a length and the text for each entry, without terminators: {"/a/"} becomes 01 00
// 03 00 and the three characters.
std::string ListBytes(std::initializer_list<std::string> texts) {
  std::string out = U16(static_cast<uint16_t>(texts.size()));
  for (const std::string& t : texts) out += U16(static_cast<uint16_t>(t.size())) + t;
  return out;
}

// The head of a settings file: version, recents, expanded folders, favourites.
std::string SettingsHead(const std::string& recents = ListBytes({})) {
  return U16(260) + recents + U16(0) + ListBytes({});
}

// Fields 5 to 14 with the given row height, icon cell, preview width and sidebar width.
std::string SizeFields(int16_t row, int16_t cell, int16_t preview, int16_t sidebar) {
  std::string out;
  // Widths and orders alternate, one pair per column, so the first pair is 77 and 5.
  for (int i = 0; i < 6; ++i) out += U16(77) + U16(static_cast<uint16_t>(5 - i));
  // The length 2 is given because the text holds a zero byte, at which the plain constructor would
  // stop.
  out += U16(2) + std::string("\x01\x00", 2);
  out += U16(10) + U16(20) + U16(710) + U16(420);
  // Negative values pass through uint16_t: -5 is stored as FB FF and has to be read back as signed
  // to be clamped to 0 and not to the upper limit.
  out += U16(0) + U16(static_cast<uint16_t>(row)) + U16(static_cast<uint16_t>(cell)) +
         U16(static_cast<uint16_t>(preview)) + U16(static_cast<uint16_t>(sidebar));
  return out;
}

// The stream ends exactly with the bytes, which lets a test cut a file at any field. It is opened
// for reading, so the cast constness is not violated, and it is closed here, so the reader has to
// leave it open.
bool ReadFromBytes(const std::string& bytes, SelectorState* state) {
  FILE* f = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
  bool ok = ReadSelectorSettingsFrom(f, state);
  fclose(f);
  return ok;
}

}  // namespace

TEST(SelectorSettings, WriteThenReadGivesBackEveryField) {
  TempFolder t;
  std::string path = t.Sub("settings.pref");
  SetSelectorSettingsPath(path.c_str());
  ResetRecents();
  ResetFavorites();
  AddRecentLocation("/home/ann/");
  AddRecentLocation("/tmp/");
  PathListAdd(FavoritesList(), false, "/fav/", 0, 32);
  ToggleExpandedPath("/home/ann/Scores/");
  SelectorState written;
  InitSelectorState(&written, false);
  for (int i = 0; i < 6; ++i) {
    // Six different widths and a reversed order, so that columns swapped on the way would show.
    written.columnWidths[i] = 50 + i;
    written.columnOrder[i] = 5 - i;
  }
  written.sortKey = 3;
  written.normalOrder = 1;
  // A Rect lists top, left, bottom, right, which makes this left 10, top 20, right 710, bottom
  // 420.
  written.windowBounds = {20, 10, 420, 710};
  written.viewMode = 0;
  written.rowHeight = 30;
  written.iconCellWidth = 100;
  written.previewWidth = 250;
  written.sidebarWidth = 150;
  written.sidebarShown = 0;
  written.previewShown = 0;
  written.showHidden = 1;
  written.browsePackages = 1;
  written.loadIcons = 0;
  written.systemSearch = 1;
  written.sidebarIconSize = 40;
  written.locationShown[3] = 0;
  written.sectionExpanded[2] = 0;
  written.sidebarAsList = 0;
  written.showFolderSizes = 0;
  written.sidebarSmallFont = 1;
  written.smallFont = 0;
  written.showTooltips = 0;
  written.allowMove = 1;
  ASSERT_TRUE(WriteSelectorSettings(&written));
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  // st_mode also holds the file type, so the permission bits are masked out before the comparison.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_FALSE(std::filesystem::exists(path + ".new"));

  // The lists are emptied and a second state is used, so what is found below can only come from
  // the file.
  ResetRecents();
  ResetFavorites();
  ClearExpandedFolders();
  SelectorState read;
  InitSelectorState(&read, false);
  ASSERT_TRUE(ReadSelectorSettings(&read));
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(read.columnWidths[i], 50 + i);
    EXPECT_EQ(read.columnOrder[i], 5 - i);
  }
  EXPECT_EQ(read.sortKey, 3);
  EXPECT_EQ(read.normalOrder, 1);
  EXPECT_EQ(read.windowBounds.left, 10);
  EXPECT_EQ(read.windowBounds.top, 20);
  EXPECT_EQ(read.windowBounds.right, 710);
  EXPECT_EQ(read.windowBounds.bottom, 420);
  EXPECT_EQ(read.viewMode, 0);
  EXPECT_EQ(read.rowHeight, 30);
  EXPECT_EQ(read.iconCellWidth, 100);
  // Never set by this test: the height follows from the cell width, 100 - 58 = 42.
  EXPECT_EQ(read.iconCellHeight, 42);
  EXPECT_EQ(read.previewWidth, 250);
  EXPECT_EQ(read.sidebarWidth, 150);
  EXPECT_EQ(read.sidebarShown, 0);
  EXPECT_EQ(read.previewShown, 0);
  EXPECT_EQ(read.showHidden, 1);
  EXPECT_EQ(read.browsePackages, 1);
  EXPECT_EQ(read.loadIcons, 0);
  EXPECT_EQ(read.systemSearch, 1);
  EXPECT_EQ(read.sidebarIconSize, 40);
  EXPECT_EQ(memcmp(read.locationShown, written.locationShown, sizeof read.locationShown), 0);
  EXPECT_EQ(memcmp(read.sectionExpanded, written.sectionExpanded, sizeof read.sectionExpanded), 0);
  EXPECT_EQ(read.sidebarAsList, 0);
  EXPECT_EQ(read.showFolderSizes, 0);
  EXPECT_EQ(read.sidebarSmallFont, 1);
  EXPECT_EQ(read.smallFont, 0);
  EXPECT_EQ(read.showTooltips, 0);
  EXPECT_EQ(read.allowMove, 1);
  ASSERT_EQ(RecentsCount(), 2);
  // The newest location comes first.
  EXPECT_STREQ(PathListText(RecentsList(), 0), "/tmp/");
  ASSERT_EQ(FavoritesCount(), 1);
  EXPECT_STREQ(PathListText(FavoritesList(), 0), "/fav/");
  ASSERT_EQ(ExpandedFolderCount(), 1);
  EXPECT_STREQ(ExpandedFolderAt(0), "/home/ann/Scores/");
}

TEST(SelectorSettings, ClampsAndMissingFields) {
  // Limits shown by the first two rows: row height 22 to 100, cell width 60 to 256, preview 0 to
  // 800, sidebar 70 to 400. The icon height is taken from the clamped cell width: 40 becomes 60,
  // and 60 - 58 = 2.
  const struct {
    int16_t row, cell, preview, sidebar;
    int16_t wantRow, wantCell, wantIcon, wantPreview, wantSidebar;
  } cases[] = {
      {10, 40, -5, 1000, 22, 60, 2, 0, 400},
      {200, 300, 900, 10, 100, 256, 198, 800, 70},
      {30, 134, 300, 200, 30, 134, 76, 300, 200},
  };
  for (const auto& c : cases) {
    SelectorState s;
    InitSelectorState(&s, false);
    ASSERT_TRUE(ReadFromBytes(SettingsHead() + SizeFields(c.row, c.cell, c.preview, c.sidebar), &s));
    EXPECT_EQ(s.rowHeight, c.wantRow);
    EXPECT_EQ(s.iconCellWidth, c.wantCell);
    EXPECT_EQ(s.iconCellHeight, c.wantIcon);
    EXPECT_EQ(s.previewWidth, c.wantPreview);
    EXPECT_EQ(s.sidebarWidth, c.wantSidebar);
    // The file ends after field 14: the later fields keep their defaults.
    EXPECT_EQ(s.sidebarShown, 1);
    EXPECT_EQ(s.sidebarIconSize, 48);
    EXPECT_EQ(s.allowMove, 0);
    EXPECT_EQ(s.columnWidths[0], 77);
    EXPECT_EQ(s.columnOrder[0], 5);
  }
  // A file that ends after field 12 keeps the defaults of the fields after it.
  SelectorState s;
  InitSelectorState(&s, false);
  std::string cut = SettingsHead() + SizeFields(30, 100, 300, 200);
  // Four bytes are the last two values, preview and sidebar width, so the 300 and 200 expected
  // below are the defaults.
  cut.resize(cut.size() - 4);
  ASSERT_TRUE(ReadFromBytes(cut, &s));
  EXPECT_EQ(s.iconCellWidth, 100);
  EXPECT_EQ(s.previewWidth, 300);
  EXPECT_EQ(s.sidebarWidth, 200);
  EXPECT_EQ(s.viewMode, 0);
}

TEST(SelectorSettings, DamagedListsAndOtherVersions) {
  SelectorState s;
  InitSelectorState(&s, false);
  std::string other = SettingsHead() + SizeFields(30, 100, 300, 200);
  // Changes the low byte of the version from 4 to 5, so 260 becomes 261 and the file is refused
  // before any field is taken.
  other[0] = 5;
  EXPECT_FALSE(ReadFromBytes(other, &s));
  EXPECT_EQ(s.rowHeight, 24);

  // An empty path, a path of 1024 characters, and a path that claims 9 bytes where 3 remain. In
  // the first two, intact fields follow the list, so an unchanged row height proves that reading
  // stopped there.
  const std::string damaged[] = {
      U16(260) + U16(1) + U16(0) + SizeFields(30, 100, 300, 200),
      U16(260) + U16(1) + U16(1024) + std::string(1024, 'a') + SizeFields(30, 100, 300, 200),
      U16(260) + U16(2) + U16(3) + "/a/" + U16(9) + "/b/",
  };
  for (const std::string& bytes : damaged) {
    ResetRecents();
    InitSelectorState(&s, false);
    EXPECT_FALSE(ReadFromBytes(bytes, &s));
    EXPECT_EQ(s.rowHeight, 24) << "the fields after the list keep their values";
  }

  // The same path twice keeps one entry, at the first one's place.
  ResetRecents();
  InitSelectorState(&s, false);
  ASSERT_TRUE(ReadFromBytes(SettingsHead(ListBytes({"/a/", "/b/", "/a/"})), &s));
  ASSERT_EQ(RecentsCount(), 2);
  EXPECT_STREQ(PathListText(RecentsList(), 0), "/a/");
  EXPECT_STREQ(PathListText(RecentsList(), 1), "/b/");
}

TEST(SelectorSettings, RecentsAndPathLists) {
  ResetRecents();
  for (int i = 0; i < 21; ++i) AddRecentLocation(("/r" + std::to_string(i) + "/").c_str());
  ASSERT_EQ(RecentsCount(), 20);
  EXPECT_STREQ(PathListText(RecentsList(), 0), "/r20/");
  // Twenty entries are kept, so the 21st pushed out "/r0/". Adding "/r5/" again moves it to the
  // front without growing the list.
  EXPECT_STREQ(PathListText(RecentsList(), 19), "/r1/");
  AddRecentLocation("/r5/");
  EXPECT_EQ(RecentsCount(), 20);
  EXPECT_STREQ(PathListText(RecentsList(), 0), "/r5/");
  AddRecentLocation("");
  EXPECT_EQ(RecentsCount(), 20);

  Handle list = nullptr;
  NewPathList(&list);
  // The order develops as a; a b, since position 5 is past the end and appends; a c b; then c b a,
  // since adding "/a/" again moves it.
  PathListAdd(list, false, "/a/", 0, 32);
  PathListAdd(list, false, "/b/", 5, 32);
  PathListAdd(list, false, "/c/", 1, 32);
  PathListAdd(list, false, "/a/", 3, 32);
  EXPECT_STREQ(PathListText(list, 0), "/c/");
  EXPECT_STREQ(PathListText(list, 2), "/a/");
  EXPECT_EQ(PathListFind(list, "/b/"), 1);
  EXPECT_FALSE(PathListContains(list, "/B/"));
  PathListDelete(list, 0);
  EXPECT_EQ(PathListCount(list), 2);
  // Clearing blanks the texts but keeps the entries, deleting removes the entries but keeps the
  // handle, and disposing also sets the caller's handle to null, hence its address.
  PathListClearAll(list);
  EXPECT_EQ(PathListCount(list), 2);
  EXPECT_STREQ(PathListText(list, 0), "");
  PathListDeleteAll(list);
  EXPECT_EQ(PathListCount(list), 0);
  EXPECT_NE(list, nullptr);
  DisposePathList(&list);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(PathListCount(nullptr), 0);
}

TEST(SelectorSettings, DefaultPathIsInThePreferencesFolder) {
  char path[1024];
  // Null goes back to the default path. Only its end is compared, as the folder depends on the
  // machine.
  SetSelectorSettingsPath(nullptr);
  ASSERT_TRUE(GetSelectorSettingsPath(path));
  std::string p = path;
  const std::string name = "WixelFileSelector.pref";
  ASSERT_GT(p.size(), name.size());
  EXPECT_EQ(p.substr(p.size() - name.size()), name);
  SetSelectorSettingsPath("/x/KelvoFSTessaroSetup.txt");
  ASSERT_TRUE(GetSelectorSettingsPath(path));
  EXPECT_STREQ(path, "/x/KelvoFSTessaroSetup.txt");
}

TEST(SelectorSettings, StoredRightEdgeLeavesThePreviewOut) {
  TempFolder t;
  SetSelectorSettingsPath(t.Sub("s.pref").c_str());
  SelectorState s;
  InitSelectorState(&s, false);
  s.windowBounds = {0, 0, 500, 1000};
  s.previewWidth = 300;
  // Answers no command; that a handler is set is what matters for the width.
  s.previewProc = [](int32_t, const char*, const Rect*, void*, void*, uint64_t) -> uint8_t { return 0; };
  ASSERT_TRUE(WriteSelectorSettings(&s));
  SelectorState r;
  InitSelectorState(&r, false);
  ASSERT_TRUE(ReadSelectorSettings(&r));
  // 1000 - 300 = 700. The round trip above sets no handler and hides the preview, and its right
  // edge of 710 comes back whole.
  EXPECT_EQ(r.windowBounds.right, 700);
}
