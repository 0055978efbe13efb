/*
 * Draws the selector's views, icons and glyphs into an offscreen port and checks pixels, layout,
 * scroll ranges and hit tests, along with the texts of the size and date columns. The SelectorView
 * fixture owns the port, the state and the entry list: Open makes a dialog around a list
 * rectangle, Add appends entries, and drawing reads both through gSelector and writes layout
 * results such as iconsPerRow back into the state. Single pixels are read where a rule fixes their
 * place, and golden images cover whole views. Icon tests work on real files in temporary folders,
 * since icons are made from paths.
 */
#include "dialogs/selector/SelectorViews.h"
#include "engine/CablageMoteur.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/shell/Shell.h"
#include "support/FilesAndPrograms.h"
#include "support/GoldenImage.h"
#include "support/SelectorDialog.h"
#include "support/TempFolder.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/namedpictures/IxelNamedPictures.h"
#include "toolkit/render/IxelAlpha.h"
#include "toolkit/render/IxelOffscreenStore.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

// 0xRRGGBB of a pixel of a port.
uint32_t PixelOf(PortRecord* port, int h, int v) {
  // The alpha is dropped here, so a transparent pixel looks like an opaque one of the same colour;
  // AlphaOf tells them apart.
  uint8_t r, g, b, a;
  GetPortPixel(port, static_cast<int16_t>(h), static_cast<int16_t>(v), &r, &g, &b, &a);
  return static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | b;
}

uint8_t AlphaOf(PortRecord* port, int h, int v) {
  uint8_t r, g, b, a;
  GetPortPixel(port, static_cast<int16_t>(h), static_cast<int16_t>(v), &r, &g, &b, &a);
  return a;
}

// Keeps the high byte of a 16-bit level and repeats it in the three channels: 0xF000 gives
// 0xF0F0F0.
uint32_t Grey(uint16_t level) {
  const uint32_t c = level >> 8;
  return c << 16 | c << 8 | c;
}

// A selector with a dialog whose item 14 is the list and items 16 and 17 its scroll bars,
// drawn into an offscreen port of 900 x 700.
class SelectorView : public ::testing::Test {
 protected:
  void SetUp() override {
    IxelInitGraphics(nullptr, 0);
    InstalleHooksMoteur();
    InstallShellHooks();  // the image decoder of type icons
    InitSelectorState(&state, false);
    gSelector.current = &state;
    gSelector.list = NewEntryList();
    // The current port is noted before the offscreen one replaces it, for TearDown to put back.
    GetPort(&saved);
    port = NewOffscreenPort(900, 700, 32, 1);
    SetPort(port);
    // Gives the white ground that the tests expect wherever nothing has been drawn.
    EraseRect(&port->portRect);
    // Returns the former mode, which TearDown restores, since the setting is global and outlives
    // the test.
    dark = SetDarkModeActive(0);
  }
  void TearDown() override {
    SetDarkModeActive(dark);
    // The saved port becomes current again before the offscreen one is disposed, so that the
    // current port never points to freed memory.
    SetPort(saved);
    if (dialog) DisposeDialog(dialog);
    DisposePort(port);
    DisposeEntryList(&gSelector.list);
    gSelector.current = nullptr;
  }
  // The dialog with the list item at rect.
  void Open(const Rect& list) {
    // Top, left, bottom, right: 900 wide and 700 high, the size of the offscreen port.
    const Rect bounds{40, 40, 740, 940};
    dialog = testsupport::NewSelectorTestDialog(&state, bounds, false, list);
    ASSERT_NE(dialog, nullptr);
    // Selects the offscreen port again, whatever port the making of the dialog left current.
    SetPort(port);
  }
  ControlHandle Bar(int16_t item) {
    ControlHandle c = nullptr;
    GetDialogItemAsControl(dialog, item, &c);
    return c;
  }
  SelectorEntry* Add(const char* name, uint32_t attributes = 0, int64_t size = 100, int32_t depth = 0) {
    SelectorEntry e = {};
    snprintf(e.name, sizeof e.name, "%s", name);
    e.attributes = attributes;
    e.size = size;
    // A fixed time, so that the date column does not change from one run to the next.
    e.modTime = 1700000000;
    e.depth = depth;
    e.ownFolder = -1;
    e.itemCount = -1;
    e.filtered = 1;
    // An entry holds a name and a folder number but no path, so a test that needs the real file
    // sets folderId before calling Add.
    e.ownerFolder = folderId;
    AppendEntry(gSelector.list, &e);
    return EntryAt(gSelector.list, EntryCount(gSelector.list) - 1);
  }
  // Row by row, with the right and bottom edges left out, as for a Rect. Alpha is forced to 0xFF,
  // so images are compared by colour alone.
  testsupport::Image Shot(const Rect& r) {
    testsupport::Image image;
    image.width = r.right - r.left;
    image.height = r.bottom - r.top;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) image.pixels.push_back(0xFF000000u | PixelOf(port, x, y));
    return image;
  }

  SelectorState state;
  DialogPtr dialog = nullptr;
  PortRecord* port = nullptr;
  GrafPtr saved = nullptr;
  uint16_t dark = 0;
  int32_t folderId = 0;
};

}  // namespace

TEST(SelectorTexts, FormatSize) {
  // The unit is chosen before rounding: 1048575 is one byte short of a megabyte, stays in KB and
  // prints as 1024.0. KB has one decimal, MB and GB two, and -1 stands for an unknown size.
  const struct {
    int64_t bytes;
    const char* text;
  } cases[] = {
      {-1, "--"},
      {0, "zero byte"},
      {1, "1 byte"},
      {1023, "1023 bytes"},
      {1536, "1.5 KB"},
      {1048575, "1024.0 KB"},
      {1048576, "1.00 MB"},
      {1073741823, "1024.00 MB"},
      {1073741824, "1.00 GB"},
  };
  for (const auto& c : cases) {
    char text[64];
    FormatSize(c.bytes, text, sizeof text);
    EXPECT_STREQ(text, c.text) << c.bytes;
  }
  char tiny[4];
  // Four bytes hold three characters and the terminator, so "1.00 GB" is cut to "1.0".
  FormatSize(1073741824, tiny, sizeof tiny);
  EXPECT_STREQ(tiny, "1.0");
}

TEST(SelectorTexts, ExtensionPictureNames) {
  // The extension is what follows the last '.', but the first character is never taken as one.
  // When no other '.' is found, the text from the second character on is used, so "README" loses
  // its R. Letter case is kept.
  const struct {
    const char* name;
    const char* picture;
  } cases[] = {
      {"x.vor", "ext.vor"},
      {"README", "ext.EADME"},
      {".profile", "ext.profile"},  // a '.' counts from the second character on
      {"a.b.mid", "ext.mid"},
      {"Song.KAR", "ext.KAR"},
  };
  for (const auto& c : cases) {
    char text[300];
    ExtensionPictureName(c.name, text, sizeof text);
    EXPECT_STREQ(text, c.picture) << c.name;
  }
}

namespace {

struct DateCall {
  // Starting values that no case expects, so a handler that is never called fails the first case.
  int32_t style = 0, withTime = -1;
  uint32_t time = 0;
};
DateCall gDateCall;

uint8_t DateHandler(int32_t command, const char*, const Rect*, void* pointer, void*, uint64_t user) {
  if (command != 14) return 0;
  auto* request = static_cast<SelectorDateRequest*>(pointer);
  // Recorded before the user value is looked at, so a call that ends without a text is noted as
  // well.
  gDateCall = DateCall{request->style, request->withTime, request->time};
  // The user value is the state's previewValue: 0 makes the handler decline, which is how the last
  // part of the test reaches the locale's date.
  if (user == 0) return 0;
  snprintf(request->text, sizeof request->text, "style %d", request->style);
  return 1;
}

}  // namespace

TEST(SelectorTexts, DateColumnStyleFollowsItsWidth) {
  SelectorState state;
  InitSelectorState(&state, false);
  state.previewProc = DateHandler;
  state.previewValue = 1;
  // Widths on both sides of each limit: up to 100 gives style 1, up to 120 style 2, up to 170
  // style 3, and beyond that style 4, the one with the time of day.
  const struct {
    int32_t width;
    int32_t style, withTime;
  } cases[] = {{60, 1, 0}, {100, 1, 0}, {101, 2, 0}, {120, 2, 0}, {121, 3, 0}, {170, 3, 0}, {171, 4, 1}, {400, 4, 1}};
  for (const auto& c : cases) {
    char text[64];
    FormatEntryDate(&state, 1700000000, c.width, text, sizeof text);
    EXPECT_EQ(gDateCall.style, c.style) << c.width;
    EXPECT_EQ(gDateCall.withTime, c.withTime) << c.width;
    // The sum is 3782844800, which fits uint32_t but would overflow a signed 32-bit value.
    EXPECT_EQ(gDateCall.time, 1700000000u + 2082844800u);
    EXPECT_EQ(text, "style " + std::to_string(c.style));
  }
  char text[64];
  // A time of 0 means no date and gives dashes even in a wide column.
  FormatEntryDate(&state, 0, 200, text, sizeof text);
  EXPECT_STREQ(text, "--");
  // A handler that gives no text leaves the locale's date.
  state.previewValue = 0;
  FormatEntryDate(&state, 1700000000, 200, text, sizeof text);
  // The text depends on the locale, so the test settles for what it must not be.
  EXPECT_STRNE(text, "");
  EXPECT_STRNE(text, "--");
  EXPECT_EQ(std::string(text).find("style"), std::string::npos);
}

TEST_F(SelectorView, FrameAndPaneGreysFollowTheDrawingMode) {
  const Rect list{20, 20, 420, 580};
  Open(list);
  state.viewMode = 0;
  const struct {
    uint16_t dark;
    uint32_t frame, pane;
  } cases[] = {{0, 0xA0A0A0, 0xF9F9F9}, {1, 0x606060, 0x101010}};
  for (const auto& c : cases) {
    SetDarkModeActive(c.dark);
    DrawListView(dialog, &list);
    // The first and the last pixel of the item: right and bottom lie just outside a Rect, hence
    // the - 1 in the next check.
    EXPECT_EQ(PixelOf(port, list.left, list.top), c.frame) << c.dark;
    EXPECT_EQ(PixelOf(port, list.right - 1, list.bottom - 1), c.frame) << c.dark;
    // One pixel inside the frame at the lower left. The list has no entries, so no row covers the
    // pane there.
    EXPECT_EQ(PixelOf(port, list.left + 1, list.bottom - 2), c.pane) << c.dark;
    EXPECT_EQ(PixelOf(port, list.left - 1, list.top), 0xFFFFFFu) << "nothing outside the item";
  }
}

TEST_F(SelectorView, ListRowsSelectionAndSortChevron) {
  const Rect list{20, 20, 420, 580};
  Open(list);
  state.viewMode = 0;
  state.sortKey = kSortByName;
  Add("Scores", kEntryFolder, 0);
  Add("a.vor")->selected = 1;
  Add("b.mid");
  Rect inner;
  ListInnerRect(&state, &list, &inner);
  ListColumn columns[6];
  ASSERT_EQ(ListColumns(&state, &inner, 0, columns), 5);
  EXPECT_EQ(columns[0].id, 0);
  EXPECT_EQ(columns[0].left, inner.left + 24 - 2 + 33);
  EXPECT_EQ(columns[1].left, columns[0].right + 12);
  // The chevron sits 16 pixels from the right end of the sorted column, halfway down the header.
  const int cx = columns[0].right - 16, cy = inner.top + 12;
  const uint32_t marker = Grey(0x4000);
  for (uint8_t normal : {0, 1}) {
    state.normalOrder = normal;
    DrawListView(dialog, &list);
    // The selected second row, right of its texts.
    const int rowTop = inner.top + kListHeaderHeight + 24;
    // rowTop is the top of row 1, so + 12 is its middle, + 36 the middle of row 2 and - 12 that of
    // row 0. Rows 0 and 2 share the even grey; the selection replaces the ground of row 1.
    EXPECT_EQ(PixelOf(port, inner.right - 20, rowTop + 12), kSelectionBlue);
    EXPECT_EQ(PixelOf(port, inner.right - 20, rowTop + 36), Grey(0xF000)) << "even rows";
    EXPECT_EQ(PixelOf(port, inner.right - 20, rowTop - 12), Grey(0xF000));
    // Down: the point below the ends; up: above.
    const int tip = normal ? cy - 3 : cy + 2, end = normal ? cy + 2 : cy - 3;
    // Near the centre column the marker colour is found at the tip's height but not at the height
    // of the two ends, which have spread apart there. Testing both heights tells an up chevron
    // from a down one.
    EXPECT_EQ(PixelOf(port, cx - 1, tip), marker) << int(normal);
    EXPECT_NE(PixelOf(port, cx - 1, end), marker) << int(normal);
  }
  // The loop ends with normalOrder 1, so the golden image shows the upward chevron.
  EXPECT_TRUE(testsupport::MatchesGolden("selector_list_view", Shot(list), 8, 40));
}

TEST_F(SelectorView, DeepTreeWidensTheFirstColumnAndPathShowsOnlyWithSearchResults) {
  const Rect list{20, 20, 420, 580};
  Open(list);
  state.viewMode = 0;
  Add("deep.vor", 0, 10, 6);
  DrawListView(dialog, &list);
  // Drawing itself changes the state: an entry six levels deep needs more room, and the wider
  // column is stored in columnWidths.
  EXPECT_EQ(state.columnWidths[0], 232);
  Rect inner;
  ListInnerRect(&state, &list, &inner);
  ListColumn columns[6];
  EXPECT_EQ(ListColumns(&state, &inner, 0, columns), 5);
  state.searchResults = 1;
  ASSERT_EQ(ListColumns(&state, &inner, 0, columns), 6);
  EXPECT_EQ(columns[5].id, kSortByPath);
  // Asked for again because search results reserve a status strip at the bottom, so the rectangle
  // fetched earlier is out of date.
  ListInnerRect(&state, &list, &inner);
  EXPECT_EQ(inner.bottom, list.bottom - 3 - kSearchStatusHeight);
}

TEST_F(SelectorView, IconViewLayoutLabelAndPadlock) {
  const Rect list{10, 10, 410, 570};  // 560 wide
  Open(list);
  state.viewMode = 1;
  for (int i = 0; i < 6; ++i) Add(("f" + std::to_string(i) + ".txt").c_str());
  SelectorEntry* first = EntryAt(gSelector.list, 0);
  first->colourLabel = 7;
  first->attributes |= kEntryLocked;
  DrawIconView(dialog, &list);
  // Four cells of 134 take 536 of the 560 pixels, and a fifth would need 670.
  EXPECT_EQ(state.iconsPerRow, 4);
  EXPECT_EQ(state.iconCellSpacing, 4);
  EXPECT_EQ(state.iconCellHeight, 76);
  Rect cell;
  // Cell 5 is row 1, column 1. Its left is 4 + 134 + 4 = 142, and with a cell height of 76 + 50 =
  // 126 its top is 4 + 126 + 4 = 134.
  IconCellRect(&state, &list, 5, 0, &cell);
  EXPECT_EQ(cell.left, list.left + 142);
  EXPECT_EQ(cell.top, list.top + 134);
  EXPECT_EQ(cell.right - cell.left, 134);
  IconCellRect(&state, &list, 0, 0, &cell);
  // The 76 pixel icon is centred across the cell, above the 50 pixels kept for the name.
  const int iconLeft = (cell.left + cell.right - 76) / 2, iconBottom = cell.bottom - 50;
  EXPECT_EQ(PixelOf(port, iconLeft + 12, iconBottom - 12), 0xF4A214u) << "colour label 7";
  // 76 / 10 gives a padlock of 7 pixels, placed 4 pixels in from the icon's lower right corner;
  // the colour label was sampled at the lower left, clear of it.
  const int s = 76 / 10, lockLeft = iconLeft + 76 - s - 4, lockTop = iconBottom - s - 4;
  EXPECT_EQ(PixelOf(port, lockLeft + s / 2, lockTop + s / 2), 0xFFDDDDu) << "padlock";
  EXPECT_TRUE(testsupport::MatchesGolden("selector_icon_view", Shot(list), 8, 40));

  // An empty folder draws no cell and divides by nothing.
  DisposeEntryList(&gSelector.list);
  gSelector.list = NewEntryList();
  DrawIconView(dialog, &list);
  // Zero columns is a valid layout that the cell and scroll bar code below has to accept, although
  // both divide entries into rows.
  EXPECT_EQ(state.iconsPerRow, 0);
  IconCellRect(&state, &list, 0, 0, &cell);
  EXPECT_TRUE(EmptyRect(&cell));
  SetupListScrollBar(dialog);
  EXPECT_EQ(GetControl32BitMaximum(Bar(kSelectorItemListScroll)), 0);
}

TEST_F(SelectorView, ASelectedNameIsHighlightedOverItsLinesOnly) {
  const Rect list{10, 10, 410, 570};
  Open(list);
  state.viewMode = 1;
  Add("a.txt")->selected = 1;
  Add("a-name-long-enough-to-wrap-onto-a-second-line.txt")->selected = 1;
  DrawIconView(dialog, &list);
  for (int32_t i = 0; i < 2; ++i) {
    Rect cell;
    IconCellRect(&state, &list, i, 0, &cell);
    // Four pixels into the cell is left of the centred text, so the sample meets the ground of the
    // name and not a letter.
    const int x = cell.left + 4, nameTop = cell.bottom - 50;
    EXPECT_EQ(PixelOf(port, x, nameTop + 3), kSelectionBlue) << i;
    // One line ends the box within 20 pixels; two lines reach past it.
    EXPECT_EQ(PixelOf(port, x, nameTop + 24) == kSelectionBlue, i == 1) << i;
    EXPECT_NE(PixelOf(port, x, cell.bottom - 4), kSelectionBlue) << i;
  }
}

TEST_F(SelectorView, ScrollBarsFollowTheEntriesAndTheView) {
  const Rect list{0, 0, 400, 500};
  Open(list);
  // The maximum is the number of rows less the page, and never negative: 100 - 15 = 85. In icon
  // view the rows are rounded up, so 101 cells in 4 columns make 26 rows, and 26 - 2 = 24. The
  // page is 0 when there are no entries.
  const struct {
    int32_t viewMode, entries;
    int16_t columns;
    int32_t maximum, page;
  } cases[] = {
      {0, 100, 0, 85, 15},
      {1, 100, 4, 23, 2},  // 25 rows, two of them whole in 400 pixels
      {1, 101, 4, 24, 2},  // a last row of one cell still scrolls into view
      {1, 6, 4, 0, 2},     // two rows that fit: nothing to scroll
      {1, 100, 0, 1, 2},   // no column count yet
      {0, 0, 0, 0, 0},
      {1, 0, 4, 0, 0},
      {0, 10, 0, 0, 15},
  };
  for (const auto& c : cases) {
    // A new list for each case, as the entries would otherwise add up.
    DisposeEntryList(&gSelector.list);
    gSelector.list = NewEntryList();
    for (int i = 0; i < c.entries; ++i) Add("x");
    state.viewMode = c.viewMode;
    state.iconsPerRow = c.columns;
    SetupListScrollBar(dialog);
    EXPECT_EQ(GetControl32BitMaximum(Bar(kSelectorItemListScroll)), c.maximum) << c.viewMode << " " << c.entries;
    EXPECT_EQ(GetControlViewSize(Bar(kSelectorItemListScroll)), c.page) << c.viewMode << " " << c.entries;
  }
  // Arrows and pages.
  ControlHandle bar = Bar(kSelectorItemListScroll);
  // The last case left a maximum of 0, which would not let the bar hold 50.
  SetControl32BitMaximum(bar, 100);
  // Parts 20 and 21 move by one, 22 and 23 by four, and 24 leaves the value alone.
  for (auto [part, value] : std::vector<std::pair<int16_t, int32_t>>{{20, 49}, {21, 51}, {22, 46}, {23, 54}, {24, 50}}) {
    SetControlValue(bar, 50);
    ListScrollAction(bar, part);
    EXPECT_EQ(GetControlValue(bar), value) << part;
  }
  // The horizontal bar shows only while the columns are wider than the item.
  state.viewMode = 0;
  ControlHandle columns = Bar(kSelectorItemColumnScroll);
  SetupColumnScrollBar(dialog);
  EXPECT_TRUE(IxelIsControlVisible(columns));
  // The columns add up to 660 pixels in an item of 500, so 160 can be scrolled.
  EXPECT_EQ(GetControl32BitMaximum(columns), 660 - 500);
  EXPECT_EQ(GetControlViewSize(columns), 500);
  // Narrows one column until the sum fits, and the bar hides.
  state.columnWidths[4] = 40;
  SetupColumnScrollBar(dialog);
  EXPECT_FALSE(IxelIsControlVisible(columns));
  state.viewMode = 1;
  SetupColumnScrollBar(dialog);
  // Hiding belongs to the list view: in icon view the bar is shown again, but with nothing to
  // scroll.
  EXPECT_TRUE(IxelIsControlVisible(columns));
  EXPECT_EQ(GetControl32BitMaximum(columns), 0);
}

namespace {

// A 64 x 32 red PNG, written with libpng.
void WriteRedPng(const std::string& path, int width = 64, int height = 32) {
  // The assertion at the end returns from this function alone, so a failed write is reported while
  // the calling test runs on.
  testsupport::Image image;
  image.width = width;
  image.height = height;
  image.pixels.assign(static_cast<size_t>(width) * height, 0xFFFF0000u);
  ASSERT_TRUE(testsupport::WritePng(path, image));
}

// A PNG whose header declares width x height pixels, with no pixel data to speak of.
void WriteHugePng(const std::string& path, uint32_t width, uint32_t height) {
  std::vector<uint8_t> b = {0x89, 'P', 'N', 'G', 13, 10, 26, 10};
  // Appends one chunk: the data length with the high byte first, four type letters, the data, and
  // a checksum.
  auto chunk = [&b](const char* type, std::vector<uint8_t> data) {
    for (int shift : {24, 16, 8, 0}) b.push_back(static_cast<uint8_t>(data.size() >> shift));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    b.insert(b.end(), body.begin(), body.end());
    // The checksum covers type and data but not the length. It has to be right, or the file could
    // be refused as corrupt before its declared size is looked at.
    const uLong crc = crc32(0, body.data(), static_cast<uInt>(body.size()));
    for (int shift : {24, 16, 8, 0}) b.push_back(static_cast<uint8_t>(crc >> shift));
  };
  std::vector<uint8_t> ihdr;
  for (uint32_t v : {width, height})
    for (int shift : {24, 16, 8, 0}) ihdr.push_back(static_cast<uint8_t>(v >> shift));
  // Eight bits a channel, colour type 6 for RGB with alpha, then compression, filter and interlace
  // at 0.
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
  chunk("IHDR", ihdr);
  chunk("IDAT", {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});
  chunk("IEND", {});
  ASSERT_TRUE(testsupport::WriteFile(path, b.data(), b.size()));
}

// A home whose desktop data gives ".tst" and ".png" files a green 64 x 64 type icon, for
// the life of the object.
struct MimeHome {
  testsupport::TempFolder home;
  std::string saved;
  MimeHome() {
    // A null from getenv must not reach std::string, so an unset HOME is kept as an empty text.
    saved = getenv("HOME") ? getenv("HOME") : "";
    const std::string share = home.path + "/.local/share/";
    std::filesystem::create_directories(share + "mime");
    std::filesystem::create_directories(share + "icons/hicolor/64x64/mimetypes");
    // Each line is weight:type:pattern and ties a file name pattern to a type.
    EXPECT_TRUE(testsupport::WriteFileText(share + "mime/globs2", "60:application/x-test-score:*.tst\n60:image/png:*.png\n"));
    testsupport::Image green;
    green.width = green.height = 64;
    green.pixels.assign(64 * 64, 0xFF00FF00u);
    // An icon file is named after its type with '-' in place of '/': "image/png" looks for
    // image-png.png.
    for (const char* type : {"application-x-test-score", "image-png"})
      EXPECT_TRUE(testsupport::WritePng(share + "icons/hicolor/64x64/mimetypes/" + type + ".png", green));
    // Done once the files are in place, so a lookup through HOME finds a complete tree. The object
    // has to live as long as the test looks up types.
    setenv("HOME", home.path.c_str(), 1);
  }
  ~MimeHome() { setenv("HOME", saved.c_str(), 1); }
};

}  // namespace

TEST_F(SelectorView, ThumbnailsAndMimeIconsReadOnlyRegularFilesWithinTheLimit) {
  MimeHome mime;
  testsupport::TempFolder folder;
  const std::string score = folder.File("a.tst");
  ASSERT_TRUE(testsupport::WriteFileText(score, "score"));
  Handle typeIcon = MakeMimeIcon(score.c_str(), 64);
  ASSERT_NE(typeIcon, nullptr);
  // The loaded port belongs to the caller and is disposed apart from the handle it was made from.
  PortRecord* green = LoadOffscreenFromHandle(typeIcon);
  ASSERT_NE(green, nullptr);
  EXPECT_EQ(PixelOf(green, 32, 32), 0x00FF00u);
  DisposePort(green);
  IxelDisposeHandle(typeIcon);
  // An image declaring 60000 x 60000 pixels is not decoded: it gets its type's icon.
  const std::string huge = folder.File("huge.png");
  // At four bytes a pixel this would take 14.4 GB, so the declared size has to be judged before
  // any pixel memory is asked for.
  WriteHugePng(huge, 60000, 60000);
  // Set before Add, which copies it into the entry; MakeEntryIcon finds the file through that
  // folder and the name.
  folderId = GetFolderIDForPath((folder.path + "/").c_str());
  SelectorEntry* entry = Add("huge.png");
  ASSERT_TRUE(MakeEntryIcon(entry, 64, false));
  PortRecord* typeIconOfHuge = LoadOffscreenFromHandle(entry->picture);
  ASSERT_NE(typeIconOfHuge, nullptr);
  // Green is the colour of the type icon, so the huge image was passed over and its type used
  // instead.
  EXPECT_EQ(PixelOf(typeIconOfHuge, 32, 32), 0x00FF00u);
  DisposePort(typeIconOfHuge);

  const std::string png = folder.File("red.png");
  WriteRedPng(png);
  // The switch stops type icons but not image thumbnails, as the next lines show.
  state.loadIcons = 0;
  EXPECT_EQ(MakeMimeIcon(score.c_str(), 64), nullptr) << "no MIME icon while icons preview is off";
  Handle thumbnail = MakeImageThumbnail(png.c_str(), 64);
  ASSERT_NE(thumbnail, nullptr);
  PortRecord* icon = LoadOffscreenFromHandle(thumbnail);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(PixelOf(icon, 32, 32), 0xFF0000u);
  EXPECT_EQ(AlphaOf(icon, 32, 32), 255);
  // The 64 x 32 image fills the width and is centred in the 64 pixel square, covering rows 16 to
  // 47. Row 32 is therefore red and row 4 is transparent.
  EXPECT_EQ(AlphaOf(icon, 32, 4), 0) << "transparent around the fitted image";
  DisposePort(icon);
  const Rect shown{200, 200, 264, 264};
  DrawSavedIcon(thumbnail, &shown);
  // Drawn at 200, 200: v 232 is row 32 of the icon, and v 204 is the transparent row 4.
  EXPECT_EQ(PixelOf(port, 232, 232), 0xFF0000u);
  EXPECT_EQ(PixelOf(port, 232, 204), 0xFFFFFFu) << "the port shows through around the image";
  IxelDisposeHandle(thumbnail);

  // A FIFO named like an image is never opened; a file above the preview limit is not read.
  const std::string fifo = folder.File("x.png");
  // Opening a FIFO for reading waits until something opens it for writing, so touching it would
  // hang the test.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Type icons are switched on again, so that the null from MakeMimeIcon below is due to the kind
  // of file and not to the switch.
  state.loadIcons = 1;
  EXPECT_EQ(MakeImageThumbnail(fifo.c_str(), 64), nullptr) << "a FIFO is never opened";
  EXPECT_EQ(MakeMimeIcon(fifo.c_str(), 64), nullptr);
  const std::string big = folder.File("big.png");
  WriteRedPng(big);
  testsupport::Bytes bytes = testsupport::ReadFile(big);
  // 2048 more bytes put the file above the limit of 2 KB set below. The check made before that
  // limit applies shows that the padding alone does no harm.
  bytes.resize(bytes.size() + 2048, 0);  // past the image's end: it still decodes
  ASSERT_TRUE(testsupport::WriteFile(big, bytes));
  // The handle is null when no thumbnail was made; after the disposal it is only compared, never
  // followed.
  auto made = [](const std::string& path) {
    Handle h = MakeImageThumbnail(path.c_str(), 64);
    IxelDisposeHandle(h);
    return h != nullptr;
  };
  EXPECT_TRUE(made(big));
  state.previewLimitKB = 2;
  EXPECT_FALSE(made(big));
  // The same picture without padding stays under the limit, so it is the size that decides.
  EXPECT_TRUE(made(png));
  EXPECT_EQ(MakeImageThumbnail(folder.File("absent.png").c_str(), 64), nullptr);
}

// ".svg" files get thumbnails of their picture, and a type whose theme icon is SVG gets it drawn.
TEST_F(SelectorView, SvgPicturesAndSvgTypeIconsAreDrawn) {
  MimeHome mime;
  const std::string share = mime.home.path + "/.local/share/";
  // Replaces the list written by MimeHome, so this home now ties types to ".mid" and ".svg"
  // instead.
  ASSERT_TRUE(testsupport::WriteFileText(share + "mime/globs2", "60:audio/midi:*.mid\n60:image/svg+xml:*.svg\n"));
  ASSERT_TRUE(testsupport::WriteFileText(share + "icons/hicolor/64x64/mimetypes/audio-midi.svg",
                                         "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'>"
                                         "<rect width='16' height='16' fill='#0000FF'/></svg>"));
  testsupport::TempFolder folder;
  const std::string svg = folder.File("wide.svg"), midi = folder.File("song.mid");
  ASSERT_TRUE(testsupport::WriteFileText(svg, "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='20'>"
                                              "<rect width='40' height='20' fill='#FF0000'/></svg>"));
  // Four letters are no playable file, but they are enough, as the type is found by the name's
  // pattern.
  ASSERT_TRUE(testsupport::WriteFileText(midi, "MThd"));
  Handle thumbnail = MakeImageThumbnail(svg.c_str(), 64);
  ASSERT_NE(thumbnail, nullptr);
  PortRecord* icon = LoadOffscreenFromHandle(thumbnail);
  ASSERT_NE(icon, nullptr);
  // The 40 x 20 picture grows 1.6 times to 64 x 32 and covers rows 16 to 47, so row 32 is red and
  // row 8 above it is empty.
  EXPECT_EQ(PixelOf(icon, 32, 32), 0xFF0000u);
  EXPECT_EQ(AlphaOf(icon, 32, 32), 255);
  EXPECT_EQ(AlphaOf(icon, 32, 8), 0) << "the 64 x 32 picture is centred, transparent above";
  DisposePort(icon);
  IxelDisposeHandle(thumbnail);
  Handle typeIcon = MakeMimeIcon(midi.c_str(), 64);
  ASSERT_NE(typeIcon, nullptr);
  PortRecord* blue = LoadOffscreenFromHandle(typeIcon);
  ASSERT_NE(blue, nullptr);
  // The theme file is 16 pixels wide, so blue in the middle of the 64 pixel icon shows that it was
  // scaled up and not left in a corner.
  EXPECT_EQ(PixelOf(blue, 32, 32), 0x0000FFu);
  DisposePort(blue);
  IxelDisposeHandle(typeIcon);
}

TEST_F(SelectorView, CrashSafeListGuardsIconMaking) {
  testsupport::TempFolder folder;
  const std::string bad = folder.File("bad.png"), good = folder.File("good.png");
  WriteRedPng(bad);
  WriteRedPng(good);
  folderId = GetFolderIDForPath((folder.path + "/").c_str());
  LoadCrashSafe();
  // A record bans a file only while the modification time matches. This one carries the file's
  // present time; the next is 10 seconds older than its file, so good.png counts as changed and
  // gets another try.
  AddToErrorList(kCrashList, bad.c_str(), GetFileModTime(bad.c_str()));
  AddToErrorList(kCrashList, good.c_str(), GetFileModTime(good.c_str()) - 10);  // an older record
  SelectorEntry* banned = Add("bad.png");
  // Worked on as a copy, so the entry in the list keeps its state.
  SelectorEntry copy = *banned;
  EXPECT_FALSE(MakeEntryIcon(&copy, 32, false));
  EXPECT_TRUE(copy.unreadable);
  EXPECT_EQ(copy.picture, nullptr);
  const Rect r{100, 100, 132, 132};
  DrawEntryIcon(&copy, &r);
  // Halfway down the left edge, where the frame is the only thing drawn.
  EXPECT_EQ(PixelOf(port, 100, 116), 0xFF0000u) << "red frame";

  SelectorEntry* fine = Add("good.png");
  char state1[kIxelPathBufferSize];
  ASSERT_TRUE(GetCrashSafePath(kCrashList, state1));
  EXPECT_TRUE(MakeEntryIcon(fine, 32, false));
  EXPECT_NE(fine->picture, nullptr);
  // The file that marks an attempt must not outlast it, or the path would look like the cause of a
  // crash later on.
  EXPECT_FALSE(FileExists(state1)) << "the crash-safe state is deleted after the attempt";
  EXPECT_EQ(GetErrorListValue(kCrashList, good.c_str()), 0) << "the path left the list";
  CloseCrashSafeList();
}

TEST_F(SelectorView, FileIconsAreTheNamedPicturesOfTheirExtensions) {
  // An extension's picture is drawn at 32 pixels, centred in the 64 pixel square: (64 - 32) / 2 =
  // 16 on each side.
  const Rect icon{100, 100, 164, 164}, centred{116, 116, 148, 148};
  auto drawn = [&](const char* name) {
    // The port is erased before each shot, so two shots can be equal only through the picture
    // itself.
    EraseRect(&port->portRect);
    SelectorEntry* e = Add(name);
    DrawEntryIcon(e, &icon);
    return Shot(icon);
  };
  auto picture = [&](const char* name) {
    EraseRect(&port->portRect);
    EXPECT_EQ(DrawNamedPicture(nullptr, name, &centred, true), 1) << name;
    return Shot(icon);
  };
  const testsupport::Image vor = drawn("x.vor"), readme = drawn("README");
  EXPECT_EQ(vor.pixels, picture("ext.vor").pixels);
  EXPECT_EQ(readme.pixels, picture("file").pixels) << "no ext.EADME picture: the plain file";
  // Without this check a fallback to the plain file for both names would pass unnoticed.
  EXPECT_NE(vor.pixels, readme.pixels);
  // Folders draw the folder picture at the whole rect.
  EraseRect(&port->portRect);
  SelectorEntry* folder = Add("Scores", kEntryFolder);
  DrawEntryIcon(folder, &icon);
  const testsupport::Image folderIcon = Shot(icon);
  EraseRect(&port->portRect);
  DrawNamedPicture(nullptr, "folder-big", &icon, true);
  EXPECT_EQ(folderIcon.pixels, Shot(icon).pixels);
}

TEST_F(SelectorView, EntriesAreFoundUnderPointsOfBothViews) {
  const Rect list{10, 10, 410, 570};
  Open(list);
  for (int i = 0; i < 30; ++i) Add("x");
  state.viewMode = 1;
  // Nothing is drawn in this test, so the layout that IconCellRect relies on has to be computed by
  // hand.
  ComputeIconLayout(&state, &list, 30);
  Rect cell, hit;
  IconCellRect(&state, &list, 6, 0, &cell);
  EXPECT_EQ(ListEntryAtPoint(dialog, Point{static_cast<int16_t>(cell.top + 5), static_cast<int16_t>(cell.left + 5)}, &hit), 6);
  EXPECT_EQ(hit.left, cell.left);
  // Cells lie 4 pixels apart, so 2 pixels left of one is in no cell. A null rectangle is accepted
  // when only the index is wanted.
  EXPECT_EQ(ListEntryAtPoint(dialog, Point{static_cast<int16_t>(cell.top + 5), static_cast<int16_t>(cell.left - 2)}, nullptr), -1)
      << "the gap between cells";
  state.viewMode = 0;
  SetControl32BitMaximum(Bar(kSelectorItemListScroll), 20);
  SetControlValue(Bar(kSelectorItemListScroll), 3);
  const int16_t rowsTop = static_cast<int16_t>(list.top + 3 + kListHeaderHeight);
  // The bar stands at 3, so the third row in view is entry 3 + 2 = 5.
  EXPECT_EQ(ListEntryAtPoint(dialog, Point{static_cast<int16_t>(rowsTop + 2 * 24 + 1), 200}, &hit), 5);
  EXPECT_EQ(hit.top, rowsTop + 2 * 24);
  EXPECT_EQ(ListEntryAtPoint(dialog, Point{static_cast<int16_t>(rowsTop - 3), 200}, nullptr), -1) << "the header";
  // Twenty-seven rows down would be entry 3 + 27 = 30, while the last index is 29.
  EXPECT_EQ(ListEntryAtPoint(dialog, Point{static_cast<int16_t>(rowsTop + 27 * 24), 200}, nullptr), -1) << "past the last";
}

TEST_F(SelectorView, GlyphsOfTheSelector) {
  const Rect strip{0, 0, 72, 900};
  // A grid of 36 pixel cells with a margin of 4: column i and row 0 or 1, so the strip needs a
  // height of 72.
  auto at = [](int i, int row, int size) {
    return Rect{static_cast<int16_t>(4 + row * 36), static_cast<int16_t>(4 + i * 36),
                static_cast<int16_t>(4 + row * 36 + size), static_cast<int16_t>(4 + i * 36 + size)};
  };
  Rect r = at(0, 0, 32);
  DrawDocumentGlyph(&r, true);
  r = at(1, 0, 32);
  DrawDriveGlyph(&r, true, true);
  r = at(2, 0, 32);
  DrawDriveGlyph(&r, false, false);
  SetSelectorGrey(kGreyMarker);
  DrawPadlockGlyph(4 + 3 * 36 + 8, 16, 16);
  DrawDisclosureTriangle(4 + 4 * 36, 8, 12, true);
  DrawDisclosureTriangle(4 + 4 * 36 + 16, 8, 12, false);
  DrawEjectGlyph(4 + 5 * 36 + 4, 24, 20);
  r = at(6, 0, 32);
  DrawAliasBadge(&r);
  r = at(7, 0, 32);
  DrawMoreSidebarIcon(&r);
  // The loop relies on the toolbar glyphs being numbered without gaps. The first flag alternates,
  // so both looks are in the image, and the last is set for the search button alone.
  for (int g = kToolbarMenu; g <= kToolbarColourLabel; ++g) {
    Rect b = at(g, 1, 28);
    DrawToolbarButton(nullptr, &b, static_cast<SelectorToolbarGlyph>(g), g % 2 == 0, g == kToolbarSearch);
  }
  EXPECT_TRUE(testsupport::MatchesGolden("selector_glyphs", Shot(strip), 8, 20));
}

TEST_F(SelectorView, EraseColourAndFlashes) {
  RGBColor c;
  for (uint16_t dark : {0, 1}) {
    SetDarkModeActive(dark);
    GetSelectorEraseColour(nullptr, &c);
    EXPECT_EQ(c.red, dark ? 0x2000 : 0xF800);
    EXPECT_EQ(c.blue, c.red);
  }
  SetDarkModeActive(0);
  const Rect r{10, 10, 30, 30};
  EXPECT_EQ(PixelOf(port, 20, 20), 0xFFFFFFu);
  // Each flash inverts the rectangle once and does not undo it, so an odd count leaves it
  // inverted. A caller that wants its pixels back has to ask for an even number.
  FlashRect(&r, 1, 10);
  EXPECT_EQ(PixelOf(port, 20, 20), 0x000000u) << "inverted once";
  FlashRect(&r, 2, 10);
  EXPECT_EQ(PixelOf(port, 20, 20), 0x000000u) << "twice: as it was";
  // The rectangle ends at 30, so this pixel lies outside and has kept its white.
  EXPECT_EQ(PixelOf(port, 31, 20), 0xFFFFFFu);
}
