/*
 * Drives the selector's mouse handling with made-up points and checks the parts hit, the sort and
 * column state, the entry list, the tooltips and the panel widths. The fixture lays a dialog over
 * a temporary folder and derives its points from the same rectangles it gave the dialog. Handlers
 * take points in dialog coordinates, while a drag or an idle call reads the mouse from the
 * platform input state, which MouseAt sets. Popups are answered by a script. Mouse, popup and
 * expanded-folder state is kept outside SelectorState, so teardown clears it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "dialogs/selector/FileSelector.h"
#include "dialogs/selector/SelectorMouse.h"
#include "dialogs/selector/SelectorViews.h"
#include "support/SelectorDialog.h"
#include "support/TempFolder.h"
#include "toolkit/dialoghelpers/IxelDialogHelpers.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/windows/IxelWindows.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/platform/PlatformInput.h"

namespace {

using testsupport::TempFolder;

// Rect fields run top, left, bottom, right. This one is in screen coordinates; the three below are
// relative to its top left corner.
constexpr Rect kMouseBounds{100, 100, 600, 760};
constexpr Rect kMouseList{30, 220, 414, 620};  // 15 rows of 24 below the header
constexpr Rect kMouseBar{4, 220, 28, 620};
constexpr Rect kMouseSidebar{30, 6, 414, 190};

// A selector in list view with a dialog over a folder: A (holding x and y), B and c.txt.
struct MouseFixture {
  TempFolder t;
  SelectorState state;
  DialogPtr dialog = nullptr;
  MouseFixture() {
    t.MakeFolder("A");
    t.MakeFile("A/x", "1");
    t.MakeFile("A/y", "2");
    t.MakeFolder("B");
    t.MakeFile("c.txt", "3");
    InitSelectorState(&state, false);
    state.viewMode = 0;
    state.normalOrder = 1;
    gSelector.current = &state;
    gSelector.list = NewEntryList();
    dialog = testsupport::NewSelectorTestDialog(&state, kMouseBounds, false, kMouseList, kMouseSidebar, kMouseBar);
    snprintf(state.folderPath, sizeof state.folderPath, "%s/", t.path.c_str());
    SelectorLoadFolder(&state);
    // Comes after the load; a test that adds files repeats both calls in this order.
    SetupListScrollBar(dialog);
    ClearLastSelectorSound();
  }
  // Resets the global state first, then disposes the dialog while its list and gSelector.current
  // still exist. The dialog can be null, which is why tests check it before use.
  ~MouseFixture() {
    SetPopupScript(nullptr, nullptr);
    UpdatePlatformInputState(0, Point{0, 0}, 0);
    ClearExpandedFolders();
    ResetSelectorMouse();
    if (dialog) DisposeDialog(dialog);
    DisposeEntryList(&gSelector.list);
    gSelector.current = nullptr;
  }
  // The shown columns of the header.
  std::vector<ListColumn> Columns() {
    Rect inner;
    ListInnerRect(&state, &kMouseList, &inner);
    ListColumn c[6];
    const int32_t n = ListColumns(&state, &inner, 0, c);
    return std::vector<ListColumn>(c, c + n);
  }
  // An inset of 3 pixels and then 12 into the header: 30 + 3 + 12 is 45.
  int16_t HeaderV() const { return static_cast<int16_t>(kMouseList.top + 3 + 12); }
  // Middle of a row, which holds for rows of 24 pixels and a list that is not scrolled.
  int16_t RowV(int32_t row) const { return static_cast<int16_t>(kMouseList.top + 3 + kListHeaderHeight + row * 24 + 12); }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (int32_t i = 0; i < EntryCount(gSelector.list); ++i) names.push_back(EntryAt(gSelector.list, i)->name);
    return names;
  }
  // Puts the mouse at a point of the dialog, the button released.
  void MouseAt(Point local) {
    // Points are v first, then h. Dialog point (45, 300) becomes (145, 400) on the screen once the
    // top and left of kMouseBounds are added.
    UpdatePlatformInputState(0, Point{static_cast<int16_t>(local.v + kMouseBounds.top),
                                      static_cast<int16_t>(local.h + kMouseBounds.left)}, 0);
  }
};

int32_t gPopupAnswer = 0;
int32_t AnswerPopup(MenuRef, int16_t, int16_t, int16_t, void*) { return gPopupAnswer; }

}  // namespace

TEST(SelectorMouse, HeaderPartsAndTheirCursors) {
  MouseFixture f;
  ASSERT_NE(f.dialog, nullptr);
  const auto columns = f.Columns();
  ASSERT_GE(columns.size(), 2u);
  const ListColumn name = columns[0];
  // Zones are measured from the column's right edge: up to 7 pixels on either side is the edge, 8
  // to 15 to the left the sort zone, and from 16 on the title.
  const struct {
    int16_t h;
    int32_t part;
    int16_t cursor;
  } cases[] = {
      {static_cast<int16_t>(name.right), kHeaderEdge, 22},      {static_cast<int16_t>(name.right - 7), kHeaderEdge, 22},
      {static_cast<int16_t>(name.right + 7), kHeaderEdge, 22},  {static_cast<int16_t>(name.right - 8), kHeaderSortZone, 9},
      {static_cast<int16_t>(name.right - 15), kHeaderSortZone, 9}, {static_cast<int16_t>(name.right - 16), kHeaderTitle, 8},
      {static_cast<int16_t>(name.left + 2), kHeaderTitle, 8},
  };
  for (const auto& c : cases) {
    ListHeaderHit hit;
    HitListHeader(f.dialog, Point{f.HeaderV(), c.h}, &hit);
    EXPECT_EQ(hit.part, c.part) << c.h - name.right;
    EXPECT_EQ(ListHeaderCursor(hit.part), c.cursor);
    // Holds even 7 pixels past the right edge: an edge belongs to the column on its left.
    EXPECT_EQ(hit.id, kSortByName);
  }
  ListHeaderHit below;
  HitListHeader(f.dialog, Point{f.RowV(0), static_cast<int16_t>(name.right)}, &below);
  EXPECT_EQ(below.part, kHeaderOutside) << "a row is not the header";
  EXPECT_EQ(ListHeaderCursor(below.part), 0);
  f.state.viewMode = 1;
  HitListHeader(f.dialog, Point{f.HeaderV(), static_cast<int16_t>(name.right)}, &below);
  EXPECT_EQ(below.part, kHeaderOutside) << "the icon view has no header";
}

TEST(SelectorMouse, ColumnEdgesSortZonesAndTitles) {
  MouseFixture f;
  ASSERT_NE(f.dialog, nullptr);
  // The width is the second number less the first, with 32 as the floor: 110 - 100 is 10 and
  // becomes 32, while 250 - 100 stays 150.
  EXPECT_EQ(DraggedColumnWidth(100, 110), 32);
  EXPECT_EQ(DraggedColumnWidth(100, 250), 150);

  // An edge dragged below 32 pixels stays at 32.
  const ListColumn size = f.Columns()[1];
  // The button is already up at left + 5 when the click on the edge begins, so the drag ends there
  // with a width of 5, raised to 32.
  f.MouseAt(Point{f.HeaderV(), static_cast<int16_t>(size.left + 5)});
  EXPECT_TRUE(ListHeaderClick(&f.state, Point{f.HeaderV(), size.right}, false));
  EXPECT_EQ(f.state.columnWidths[size.id], 32);

  // A click in the sort zone sorts by the column, a second inverts the order.
  const ListColumn sorted = f.Columns()[1];  // the size column, the first that ends inside the list
  // The columns were read again because the narrower width moved the edge; the zone has to lie
  // inside the list to be hit.
  ASSERT_LT(sorted.right, kMouseList.right);
  const Point zone{f.HeaderV(), static_cast<int16_t>(sorted.right - 10)};
  ASSERT_TRUE(ListHeaderClick(&f.state, zone, false));
  EXPECT_EQ(f.state.sortKey, sorted.id);
  // Choosing a new column keeps the order; it takes a second click on the same one to flip it.
  EXPECT_EQ(f.state.normalOrder, 1);
  ASSERT_TRUE(ListHeaderClick(&f.state, zone, false));
  EXPECT_EQ(f.state.sortKey, sorted.id);
  EXPECT_EQ(f.state.normalOrder, 0);
  EXPECT_FALSE(ListHeaderClick(&f.state, Point{f.RowV(1), zone.h}, false)) << "rows are not the header";

  // A title moved onto another takes its place, the others shift.
  MoveListColumn(&f.state, kSortByKind, kSortByName);
  EXPECT_EQ(std::vector<int32_t>(f.state.columnOrder, f.state.columnOrder + 6), (std::vector<int32_t>{3, 0, 1, 2, 4, 5}));
  MoveListColumn(&f.state, kSortByKind, kSortByInformation);
  // From 3, 0, 1, 2, 4, 5 the move to the right puts 3 in the slot of 4, and the ones between
  // close up to the left.
  EXPECT_EQ(std::vector<int32_t>(f.state.columnOrder, f.state.columnOrder + 6), (std::vector<int32_t>{0, 1, 2, 4, 3, 5}));

  // The right button's menu brings the default columns back.
  gPopupAnswer = 1;
  SetPopupScript(AnswerPopup, nullptr);
  // Same point as the sort clicks, but the right button opens the menu, whose item 1 resets both
  // the widths and the order changed above.
  EXPECT_TRUE(ListHeaderClick(&f.state, zone, true));
  EXPECT_EQ(std::vector<int32_t>(f.state.columnWidths, f.state.columnWidths + 6),
            (std::vector<int32_t>{220, 40, 100, 100, 200, 400}));
  EXPECT_EQ(std::vector<int32_t>(f.state.columnOrder, f.state.columnOrder + 6), (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
}

TEST(SelectorMouse, AClickLeftOfTheDisclosureLimitOpensTheFolderInPlace) {
  MouseFixture f;
  ASSERT_NE(f.dialog, nullptr);
  f.state.treeOrder = 1;
  SelectorSortList(&f.state);
  ASSERT_EQ(f.Names(), (std::vector<std::string>{"A", "B", "c.txt"}));
  const int16_t limit = static_cast<int16_t>(kMouseList.left + 27);  // depth 0, no column scroll
  // The limit is exclusive: 220 + 27 is 247, so 246 is inside and 247 is out. At depth 1 it lies
  // further right by more than the row's height.
  EXPECT_TRUE(InDisclosureArea(&f.state, &kMouseList, 0, 0, static_cast<int16_t>(limit - 1)));
  EXPECT_FALSE(InDisclosureArea(&f.state, &kMouseList, 0, 0, limit));
  EXPECT_TRUE(InDisclosureArea(&f.state, &kMouseList, 0, 1, static_cast<int16_t>(limit + f.state.rowHeight + 3)));

  EXPECT_FALSE(DisclosureClick(&f.state, 0, Point{f.RowV(0), static_cast<int16_t>(limit + 40)})) << "on the name";
  EXPECT_FALSE(DisclosureClick(&f.state, 2, Point{f.RowV(2), static_cast<int16_t>(limit - 5)})) << "a file";
  // Opening inserts the children after row 0 at depth 1; the same click again takes them out.
  ASSERT_TRUE(DisclosureClick(&f.state, 0, Point{f.RowV(0), static_cast<int16_t>(limit - 5)}));
  EXPECT_EQ(f.Names(), (std::vector<std::string>{"A", "x", "y", "B", "c.txt"}));
  EXPECT_EQ(EntryAt(gSelector.list, 1)->depth, 1);
  ASSERT_TRUE(DisclosureClick(&f.state, 0, Point{f.RowV(0), static_cast<int16_t>(limit - 5)}));
  EXPECT_EQ(f.Names(), (std::vector<std::string>{"A", "B", "c.txt"}));
}

TEST(SelectorMouse, ContextMenuItemsFollowTheSelection) {
  MouseFixture f;
  ASSERT_NE(f.dialog, nullptr);
  const auto enabled = [](int16_t item) { return IsMenuItemEnabled(GetPopupMenu(), item) != 0; };
  BuildSelectorContextMenu(&f.state);
  EXPECT_EQ(CountMenuItems(GetPopupMenu()), 13);
  EXPECT_FALSE(enabled(kContextSortByPath)) << "only with search results";
  EXPECT_FALSE(enabled(kContextRename));
  EXPECT_FALSE(enabled(kContextDuplicate));
  EXPECT_TRUE(enabled(kContextAddFavorite));
  EXPECT_TRUE(enabled(kContextDetailedView)) << "nothing selected";
  EXPECT_TRUE(IsItemChecked(GetPopupMenu(), kContextSortByName));
  PopupMenuEnd();

  FocusEntry(&f.state, FindEntryByName(gSelector.list, "A"));
  BuildSelectorContextMenu(&f.state);
  EXPECT_TRUE(enabled(kContextRename));
  EXPECT_FALSE(enabled(kContextDetailedView)) << "a folder selected";
  PopupMenuEnd();
  // Set straight on the entry, so no damaged file is needed; the next build of the menu picks the
  // flag up.
  EntryAt(gSelector.list, f.state.focusedEntry)->unreadable = 1;
  BuildSelectorContextMenu(&f.state);
  EXPECT_FALSE(enabled(kContextDuplicate)) << "an unreadable picture";
  PopupMenuEnd();

  ApplySelectorContextItem(&f.state, 2);
  EXPECT_EQ(f.state.sortKey, kSortByDate);
  // Applying checks the item's condition itself and does not rely on the menu having disabled it.
  ApplySelectorContextItem(&f.state, kContextSortByPath);
  EXPECT_EQ(f.state.sortKey, kSortByDate) << "disabled without search results";
}

TEST(SelectorMouse, TooltipsWaitForAStillMouseAndNothingPending) {
  SelectorState state;
  InitSelectorState(&state, false);
  state.showTooltips = 1;
  // The first row meets every condition; each of the others breaks one, such as 59 ticks instead
  // of 60.
  const struct {
    uint8_t flag, changed, pending;
    bool button, moved;
    uint32_t ticks;
    bool due;
  } cases[] = {
      {1, 0, 0, false, false, 60, true},  {1, 0, 0, false, false, 59, false}, {0, 0, 0, false, false, 60, false},
      {1, 1, 0, false, false, 60, false}, {1, 0, 1, false, false, 60, false}, {1, 0, 0, true, false, 60, false},
      {1, 0, 0, false, true, 60, false},
  };
  for (const auto& c : cases) {
    state.showTooltips = c.flag;
    state.listChanged = c.changed;
    state.folderSizesPending = c.pending;
    EXPECT_EQ(TooltipDue(&state, c.ticks, c.button, c.moved), c.due) << c.ticks << " " << int(c.flag);
  }
  Rect r;
  TooltipBounds(Point{300, 400}, "short", &r);
  // The tip starts 8 pixels right of the mouse, is 204 wide and is centred on its height: 400 + 8
  // is 408, and 408 + 204 is 612.
  EXPECT_EQ(r.left, 408);
  EXPECT_EQ(r.right, 612);
  EXPECT_EQ((r.top + r.bottom) / 2, 300);

  MouseFixture f;
  ASSERT_NE(f.dialog, nullptr);
  char text[256];
  ASSERT_TRUE(SelectorTooltipText(&f.state, Point{f.RowV(2), 400}, text, sizeof text));
  EXPECT_STREQ(text, EntryAt(gSelector.list, 2)->name);
  ASSERT_TRUE(SelectorTooltipText(&f.state, Point{10, 300}, text, sizeof text));
  EXPECT_STREQ(text, "Current path");
}

TEST(SelectorMouse, WheelScrollsTheItemUnderTheMouse) {
  MouseFixture f;
  ASSERT_NE(f.dialog, nullptr);
  // With the three entries of the fixture this makes 43 rows where 15 fit, so there is something
  // to scroll.
  for (int i = 0; i < 40; ++i) f.t.MakeFile("f" + std::to_string(i), "x");
  SelectorLoadFolder(&f.state);
  SetupListScrollBar(f.dialog);
  ScrollSelectorByWheel(&f.state, Point{f.RowV(3), 400}, -3);
  EXPECT_EQ(GetListScroll(&f.state), 3);
  // 3 - 5 would be -2, so the value is held at 0.
  ScrollSelectorByWheel(&f.state, Point{f.RowV(3), 400}, 5);
  EXPECT_EQ(GetListScroll(&f.state), 0) << "never above the top";
}

TEST(SelectorMouse, DroppedAndPastedTextsArePathsOnly) {
  // The length limit lies between 1022 and 1023 bytes. The control characters tried, newline and
  // 0x7F among them, are refused, while UTF-8 bytes above 0x7F pass.
  const struct {
    std::string text;
    bool ok;
  } cases[] = {
      {"/home/ann/Scores", true},   {"", false},
      {std::string(1022, 'a'), true}, {std::string(1023, 'a'), false},
      {"/a/\x01", false},           {"/a/\x7F", false},
      {"/a/b\n", false},            {"/\xC3\x89tude", true},
  };
  for (const auto& c : cases) EXPECT_EQ(IsAcceptablePathText(c.text.data(), c.text.size()), c.ok) << c.text.size();
  EXPECT_FALSE(IsAcceptablePathText(nullptr, 4));
  MouseFixture f;
  EXPECT_EQ(SelectorFileDrop(nullptr, Point{f.RowV(0), 400}, 0, "/tmp", true), -1) << "only the sidebar takes drops";
  f.state.sidebarShown = 1;
  const Point onSidebar{100, 50};
  const std::string folder = f.t.path + "/B/";
  // Compared with the count at the start, because this fixture does not empty the favourites.
  const int32_t before = FavoritesCount();
  EXPECT_EQ(SelectorFileDrop(nullptr, onSidebar, 0, (folder + "\x01").c_str(), true), -1);
  // With true as the last argument the call only asks whether the drop would be taken; false
  // performs it.
  EXPECT_EQ(SelectorFileDrop(nullptr, onSidebar, 0, folder.c_str(), true), 0);
  EXPECT_EQ(FavoritesCount(), before) << "asking adds nothing";
  EXPECT_EQ(SelectorFileDrop(nullptr, onSidebar, 0, folder.c_str(), false), 0);
  EXPECT_EQ(FavoritesCount(), before + 1);
}

TEST(SelectorMouse, PanelsOpenAndClose64PixelsAPass) {
  SelectorState state;
  InitSelectorState(&state, false);
  state.previewShown = 0;
  state.previewWidth = 300;
  StartPanelAnimation(&state, true, true);
  EXPECT_EQ(state.previewShown, 1);
  std::vector<int16_t> widths;
  while (StepPanelAnimations(&state)) widths.push_back(state.previewWidth);
  // The last step is cut to the full width: 256 + 64 would be 320.
  EXPECT_EQ(widths, (std::vector<int16_t>{64, 128, 192, 256, 300}));
  widths.clear();
  StartPanelAnimation(&state, true, false);
  while (StepPanelAnimations(&state)) widths.push_back(state.previewWidth);
  // 44 - 64 falls below 0, so the panel is hidden and gets its 300 back for the next opening.
  EXPECT_EQ(widths, (std::vector<int16_t>{236, 172, 108, 44, 300}));
  EXPECT_EQ(state.previewShown, 0) << "hidden once below 0, its width kept";
  EXPECT_FALSE(PanelAnimationRunning(true));
  // This test has no fixture to clear the mouse state for the next one.
  ResetSelectorMouse();
}

TEST(SelectorMouse, ATooltipShowsOnceTheMouseRestsAndGoesWithTheNextEvent) {
  MouseFixture f;
  ASSERT_NE(f.dialog, nullptr);
  f.state.active = 1;
  f.state.showTooltips = 1;
  const Point over{f.RowV(1), 400};
  f.MouseAt(over);
  SelectorTooltipIdle(&f.state);  // the mouse came here: the delay starts
  EXPECT_EQ(SelectorTooltipWindow(), nullptr);
  f.state.listChanged = 1;
  // Longer than the 60 ticks the delay asks for, at about 60 ticks a second.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  SelectorTooltipIdle(&f.state);
  EXPECT_EQ(SelectorTooltipWindow(), nullptr) << "never while the list changed";
  // The rest period has already run, so clearing the flag is enough to bring the tip up without
  // another wait.
  f.state.listChanged = 0;
  SelectorTooltipIdle(&f.state);
  ASSERT_NE(SelectorTooltipWindow(), nullptr);
  // Refers into the tip's window, so it must not be read once the tip is gone.
  const Rect& r = SelectorTooltipWindow()->port.portRect;
  EXPECT_EQ(r.right - r.left, 204);
  // The selector is a modal window: the tip goes over it and takes none of its events.
  EXPECT_EQ(f.dialog->window.windowClass, kMovableModalClass);
  // The tip heads the window list, yet FrontNonFloatingWindow passes over it.
  EXPECT_EQ(GetWindowListHead(), SelectorTooltipWindow());
  EXPECT_NE(FrontNonFloatingWindow(), SelectorTooltipWindow());
  EventRecord event{};
  event.what = updateEvt;
  SelectorTooltipEvent(&event);
  EXPECT_NE(SelectorTooltipWindow(), nullptr) << "its own drawing keeps it";
  event.what = mouseDown;
  SelectorTooltipEvent(&event);
  EXPECT_EQ(SelectorTooltipWindow(), nullptr);
}
