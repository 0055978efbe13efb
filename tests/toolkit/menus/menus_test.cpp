/*
 * Checks menu records, the menu bar list, key equivalents, item sizing and drawing by calling the
 * toolkit directly and reading back its state and pixels. The Menus fixture clears the global bar
 * before and after a test; menus that a test creates but leaves out of the bar are disposed by the
 * test itself. Resource tests build 'MENU' and 'MBAR' bytes in memory, and some pass them through
 * a temporary resource file. Drawing tests make an offscreen port current, sample pixels or the
 * pen, then put the former port back. Layout direction, the title highlight and the current port
 * are shared state, so tests that change them restore them before the next check depends on them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRaster.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/render/IxelAlpha.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/menus/IxelMenuBar.h"
#include "toolkit/menus/IxelMenuDef.h"
#include "toolkit/platform/IxelRefresh.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/menus/MenusInternal.h"
#include "toolkit/themes/IxelThemeMenus.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/events/IxelCarbonEvents.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/windows/IxelWindows.h"
#include "support/DrawingPort.h"
#include "support/TempFolder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// 'MENU' bytes: flags, title, then items of (text, icon, key, mark, style).
struct ItemSpec {
  // Both this length and the title's are written as a single byte, so a text here must stay within
  // 255 bytes for the following fields to line up.
  std::string text;
  uint8_t icon, key, mark, style;
};
// Lays out ten zero bytes, the flags at offsets 10 to 13 with the high byte first, the title's
// length at 14, the title, the items and a closing zero. With the title "Edit" the first item's
// length byte is therefore at 15 + 4 = 19, which the damaged-resource test relies on.
Bytes MenuBytes(uint32_t flags, const std::string& title, const std::vector<ItemSpec>& items) {
  Bytes b(10, 0);
  for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(flags >> s));
  b.push_back(static_cast<uint8_t>(title.size()));
  b.insert(b.end(), title.begin(), title.end());
  for (const ItemSpec& it : items) {
    b.push_back(static_cast<uint8_t>(it.text.size()));
    b.insert(b.end(), it.text.begin(), it.text.end());
    b.insert(b.end(), {it.icon, it.key, it.mark, it.style});
  }
  b.push_back(0);
  return b;
}

std::string Text(MenuRef m, int16_t n) {
  char out[256];
  GetMenuItemTextUTF8(m, n, out, sizeof out);
  return out;
}

class Menus : public ::testing::Test {
 protected:
  // The bar list is global, so it is emptied here as well: a test then starts from no menus
  // whatever ran before it.
  void SetUp() override {
    IxelInitGraphics(nullptr, 0);
    InitMenus();
    ClearMenuBar();
  }
  // The loop ends only because disposing a menu also takes it out of the list, which moves the
  // next one to entry 0. Some tests call this themselves between cases; a second run finds an
  // empty list and does nothing.
  void TearDown() override {
    while (GetMenuListEntry(0)) DisposeMenu(GetMenuListEntry(0));
    ClearMenuBar();
  }
  // Inserting before id 0 puts the menu after the regular ones, so successive calls give the bar's
  // order from left to right. The bar list then holds the menu and TearDown disposes it.
  MenuRef Bar(int16_t id, const char* items) {
    MenuRef m = NewMenu(id, "T");
    InsertMenuItemUTF8(m, items, 0);
    InsertMenu(m, 0);
    return m;
  }
};

TEST_F(Menus, ItemTextsSplitAtSemicolonsWithPrefixes) {
  MenuRef m = NewMenu(1, "File");
  InsertMenuItemUTF8(m, "/Aone;/Btwo;-", 0);
  ASSERT_EQ(CountMenuItems(m), 3);
  EXPECT_EQ(Text(m, 1), "one");
  EXPECT_EQ(Text(m, 2), "two");
  EXPECT_EQ(GetMenuItemRecord(m, 1)->itemCmd, 'A');
  EXPECT_EQ(GetMenuItemRecord(m, 2)->itemCmd, 'B');
  // Enabled and selectable are separate answers: a separator among other items keeps its enable
  // flag but still cannot be chosen.
  EXPECT_TRUE(IsMenuItemEnabled(m, 3));
  EXPECT_FALSE(IsMenuItemSelectable(m, 3));
  EXPECT_TRUE(IsMenuItemSelectable(m, 1));
  DisposeMenu(m);

  // The rows give the count and the first item's state. In "a;;b" the empty piece ends the
  // insertion, so only "a" is added. In "(\\(word" the first parenthesis disables the item, and
  // the backslash makes the second one plain text.
  struct Case {
    const char* text;
    int16_t count;
    const char* first;
    uint8_t cmd, style;
    bool enabled;
  } cases[] = {
      {"one/A", 1, "one/A", 0, 0, true},   // a prefix only
      {"", 1, "", 0, 0, true},
      {"a;;b", 1, "a", 0, 0, true},
      {"(\\(word", 1, "(word", 0, 0, false},
      {"<Bword", 1, "word", 0, 1, true},
      {"-", 1, "-", 0, 0, false},          // a lone separator is made disabled
      {"!\x12<Z/", 1, "", 0, 0, true},     // prefix running into the end
  };
  for (const Case& c : cases) {
    MenuRef k = NewMenu(2, "K");
    InsertMenuItemUTF8(k, c.text, 0);
    EXPECT_EQ(CountMenuItems(k), c.count) << c.text;
    EXPECT_EQ(Text(k, 1), c.first) << c.text;
    EXPECT_EQ(GetMenuItemRecord(k, 1)->itemCmd, c.cmd) << c.text;
    EXPECT_EQ(GetMenuItemRecord(k, 1)->itemStyle, c.style) << c.text;
    EXPECT_EQ(IsMenuItemEnabled(k, 1), c.enabled) << c.text;
    DisposeMenu(k);
  }

  MenuRef s = NewMenu(3, "S");
  InsertMenuItemUTF8(s, "<Bword", 0);
  // The style from the new prefix replaces the old one: bold is 1 and italic 2, so adding them
  // would have given 3.
  SetMenuItemTextUTF8(s, 1, "<Iword");
  EXPECT_EQ(GetItemStyle(s, 1), 2);
  // Position 0 inserts at the front and a position past the end appends, giving top, word, end.
  // Deleting item 2 then renumbers "end" from 3 to 2.
  InsertMenuItemUTF8(s, "top", 0);
  InsertMenuItemUTF8(s, "end", 99);
  EXPECT_EQ(Text(s, 1), "top");
  EXPECT_EQ(Text(s, 3), "end");
  DeleteMenuItem(s, 2);
  EXPECT_EQ(Text(s, 2), "end");
  DisposeMenu(s);
}

TEST_F(Menus, MenuResourcesSetItemsAndEnableFlags) {
  std::vector<ItemSpec> items;
  for (int i = 1; i <= 40; i++) items.push_back({"Item" + std::to_string(i), 0, 0, 0, 0});
  // Index 1 of the vector is item 2 of the menu, since item numbers start at 1.
  items[1] = {"Copy", 0, 'C', 18, 1};
  // Flag bit n belongs to item n and bit 0 to the menu as a whole, so clearing bit 5 disables item
  // 5 alone. Items 32 to 40 have no bit in the 32-bit word and are expected to be enabled.
  Bytes fifth = MenuBytes(0xFFFFFFFFu & ~(1u << 5), "Edit", items);
  MenuRef m = NewMenuFromMENU(fifth.data(), static_cast<int32_t>(fifth.size()), 130);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->menuID, 130);
  EXPECT_STREQ(m->menuTitle, "Edit");
  ASSERT_EQ(CountMenuItems(m), 40);
  for (int16_t n = 1; n <= 40; n++) EXPECT_EQ(IsMenuItemEnabled(m, n), n != 5) << n;
  EXPECT_TRUE(IsMenuItemEnabled(m, 0));
  MenuItemRecord* copy = GetMenuItemRecord(m, 2);
  EXPECT_EQ(copy->itemCmd, 'C');
  EXPECT_EQ(copy->itemMark, 18);
  EXPECT_EQ(copy->itemStyle, 1);
  DisposeMenu(m);

  Bytes whole = MenuBytes(0xFFFFFFFEu, "Edit", items);
  m = NewMenuFromMENU(whole.data(), static_cast<int32_t>(whole.size()), 131);
  ASSERT_NE(m, nullptr);
  // Asking for item 0 asks about the whole menu. With bit 0 clear the menu is disabled, yet item
  // 31 still answers enabled.
  EXPECT_FALSE(IsMenuItemEnabled(m, 0));
  EXPECT_TRUE(IsMenuItemEnabled(m, 31));
  DisableMenuItem(m, 30);
  DisableMenuItem(m, 31);  // past the 30th an item answers enabled whatever its state
  EXPECT_FALSE(IsMenuItemEnabled(m, 30));
  EXPECT_TRUE(IsMenuItemEnabled(m, 31));
  EXPECT_FALSE(IsMenuItemEnabledCore(m, 31));
  // Item 1's own bit is set, but a disabled menu makes its items unselectable.
  EXPECT_FALSE(IsMenuItemSelectable(m, 1));
  DisposeMenu(m);
}

TEST_F(Menus, ItemTextAndShortcutSwapSidesRightToLeft) {
  testsupport::CurrentDrawingPort port(200, 20);
  TextSize(10);  // 6 pixels a character
  MenuRef m = NewMenu(4, "M");
  InsertMenuItemUTF8(m, "Open;/OSave", 0);
  const Rect r{0, 10, 20, 190};
  // The pen's final position shows which part was drawn last and where it ended. "Open" is 4 * 6 =
  // 24 pixels wide and starts 2 inside the left edge: 10 + 2 + 24 = 36. Right to left, "Ctrl+O"
  // comes to the left side and ends at 10 + 2 + 36 = 48.
  const struct {
    bool rightToLeft;
    int16_t item;
    float penAfter;
  } cases[] = {{false, 1, 36}, {true, 1, 190},                    // the text alone
               {false, 2, 190 - 2}, {true, 2, 10 + 2 + 6 * 6}};  // "Ctrl+O" last
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rightToLeft << " " << c.item);
    SetLayoutRightToLeft(c.rightToLeft);
    DrawMenuItemText(&r, GetMenuItemRecord(m, c.item));
    float pen[2];
    GetPenF(pen);
    EXPECT_FLOAT_EQ(pen[0], c.penAfter);
  }
  // The layout direction is global, so leaving it set would mirror the tests that run afterwards.
  SetLayoutRightToLeft(false);
  DisposeMenu(m);
}

TEST_F(Menus, PlainIconsDrawWhenNoColourIconHasTheId) {
  testsupport::TempFolder dir;
  const std::string path = dir.path + "/icon.rsr";
  ASSERT_EQ(CreateResFile(path.c_str()), noErr);
  const int16_t file = OpenResFile(path.c_str());
  ASSERT_GT(file, 0);
  // A plain icon is 32 by 32 at one bit a pixel, 32 * 32 / 8 = 128 bytes. Setting every bit makes
  // a solid black square, so one sample inside it is enough.
  Handle bits = IxelNewHandle(128, FourCC("test"));
  std::memset(*bits, 0xFF, 128);
  AddResource(bits, FourCC("ICON"), 300, "");
  testsupport::CurrentDrawingPort port(40, 40);
  BackColor(30);
  // The port is cleared to the white background first, so the pixel at 35, 35, outside the icon,
  // must still read 0xFF after the drawing.
  EraseRect(&port.get()->portRect);
  auto red = [](int16_t h, int16_t v) {
    RGBColor c;
    GetCPixel(h, v, &c);
    return c.red >> 8;
  };
  const Rect r{0, 0, 32, 32};
  PlotMenuItemIcon(&r, 300, true);
  EXPECT_EQ(red(5, 5), 0);
  EXPECT_EQ(red(35, 35), 0xFF);
  PlotMenuItemIcon(&r, 301, true);  // neither icon: nothing
  CloseResFile(file);
}

// The handler is a plain function that captures nothing, so its count lives outside the test and
// has to be reset before the run that is checked.
int gTrackedRuns = 0;
OSStatus CountTracked(const EventDescriptor*, Collection, void*) {
  ++gTrackedRuns;
  return noErr;
}

TEST_F(Menus, DisposingAMenuDropsItsTargetAndQueuedEvents) {
  MenuRef m = NewMenu(7, "M");
  EventTargetRef target = GetMenuEventTarget(m);
  const EventTypeSpec tracked{kEventClassMenu, kEventMenuTracked};
  ASSERT_EQ(InstallEventHandler(target, CountTracked, 1, &tracked, nullptr, nullptr), noErr);
  const EventDescriptor event{m, target, kEventClassMenu, kEventMenuTracked};
  ASSERT_EQ(PostDeferredEvent(&event, nullptr), noErr);
  // The count is compared with itself before and after the disposal, so events that something else
  // left in the queue do not disturb the result.
  const int32_t queued = CountDeferredEvents();
  DisposeMenu(m);
  EXPECT_EQ(CountDeferredEvents(), queued - 1);
  EXPECT_EQ(FindMenuEventTarget(m), nullptr);  // a later menu at the same address starts afresh
  gTrackedRuns = 0;
  // The queue is run after the disposal to show that the handler is not reached; the smaller count
  // alone would not prove that.
  RunDeferredEventCallbacks();
  EXPECT_EQ(gTrackedRuns, 0);
}

TEST_F(Menus, DamagedMenuResourcesAreRefusedWithAReport) {
  // This resource has 28 bytes: 14 of header and flags, 5 for the title, 8 for the item and the
  // closing zero. Each damaged copy changes one thing, so a refusal points to a single check.
  Bytes good = MenuBytes(~0u, "Edit", {{"Cut", 0, 'X', 0, 0}});
  Bytes titlePast = good;
  // A title of 200 bytes from offset 15 would run far past the 28 bytes present.
  titlePast[14] = 200;
  Bytes itemPast = good;
  itemPast[19] = 60;  // the item's length byte
  Bytes noTail = good;
  // Leaves 25 bytes: the closing zero and two of the item's four attribute bytes are gone.
  noTail.resize(good.size() - 3);  // the item's attributes cut off
  const Bytes* damaged[] = {&titlePast, &itemPast, &noTail};
  for (const Bytes* b : damaged) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(NewMenuFromMENU(b->data(), static_cast<int32_t>(b->size()), 7), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("MENU"), std::string::npos);
  }
  testing::internal::CaptureStdout();
  // Fourteen bytes end just before the title's length byte, so not even that may be read. The
  // output is captured to keep it out of the log and is not checked.
  EXPECT_EQ(NewMenuFromMENU(good.data(), 14, 7), nullptr);
  testing::internal::GetCapturedStdout();
  // A list that ends with the data, without its zero, is whole.
  MenuRef m = NewMenuFromMENU(good.data(), static_cast<int32_t>(good.size() - 1), 7);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(CountMenuItems(m), 1);
  DisposeMenu(m);
}

TEST_F(Menus, MenuBarFromResourcesPutsTheHelpTitleLast) {
  testsupport::TempFolder folder;
  std::string path = folder.path + "/Bar.rsr";
  ASSERT_EQ(CreateResFile(path.c_str()), 0);
  int16_t ref = OpenResFile(path.c_str());
  ASSERT_GT(ref, 0);
  auto add = [](ResType type, int16_t id, const Bytes& b) {
    Handle h = IxelNewHandle(static_cast<int32_t>(b.size()), FourCC("test"));
    std::memcpy(*h, b.data(), b.size());
    AddResource(h, type, id, "");
  };
  // A title made of the single character 0x14 marks the help menu. It is listed first in bar 128
  // but must come last, with "?" as its title.
  add(FourCC("MENU"), 200, MenuBytes(~0u, "\x14", {{"About", 0, 0, 0, 0}}));
  add(FourCC("MENU"), 201, MenuBytes(~0u, "File", {{"Open", 0, 'O', 0, 0}}));
  add(FourCC("MENU"), 202, MenuBytes(~0u, "Edit", {}));
  // The bytes are a two-byte count, high byte first, then that many two-byte menu ids. Menu 99
  // does not exist, and its place in the list is kept as an empty entry, hence the count of four
  // below.
  add(FourCC("MBAR"), 128, Bytes{0, 4, 0, 200, 0, 201, 0, 202, 0, 99});
  add(FourCC("MBAR"), 129, Bytes{0, 2, 0, 201, 0, 200});
  ASSERT_EQ(UpdateResFile(ref), 0);  // released resources load again from the file

  Handle bar = GetNewMBar(128);
  ASSERT_NE(bar, nullptr);
  SetMenuBar(bar);
  // The handle only describes the bar; the menus stay installed after it is disposed, as the
  // checks that follow show.
  IxelDisposeHandle(bar);
  ASSERT_EQ(CountMenuListRegular(), 4);
  EXPECT_EQ(GetMenuListEntry(0)->menuID, 201);
  EXPECT_EQ(GetMenuListEntry(1)->menuID, 202);
  EXPECT_EQ(GetMenuListEntry(2), nullptr);  // the missing 'MENU' 99
  ASSERT_NE(GetMenuListEntry(3), nullptr);
  EXPECT_EQ(GetMenuListEntry(3)->menuID, 200);
  EXPECT_STREQ(GetMenuListEntry(3)->menuTitle, "?");
  // The choice is packed with the menu id in the high 16 bits and the item number in the low 16.
  // The key is compared without regard to case: 'o' finds the item stored with 'O'.
  EXPECT_EQ(MenuKeyWithModifiers('o', 0x100), 201 << 16 | 1);

  bar = GetNewMBar(129);  // the first title only counts
  SetMenuBar(bar);
  IxelDisposeHandle(bar);
  EXPECT_EQ(GetMenuListEntry(0)->menuID, 201);
  EXPECT_EQ(GetMenuListEntry(1)->menuID, 200);
  // Installing the second bar dropped menu 202, which only the first one listed.
  EXPECT_EQ(GetMenuHandle(202), nullptr);
  EXPECT_EQ(GetNewMBar(300), nullptr);
  EXPECT_EQ(GetMenu(300), nullptr);

  testing::internal::CaptureStdout();
  // The count promises three ids but the data holds one. The next array has the count 0x8000,
  // which is negative as a signed 16-bit number.
  Bytes shortBar{0, 3, 0, 1};
  EXPECT_EQ(NewMBarFromBytes(shortBar.data(), 4), nullptr);
  Bytes negative{0x80, 0};
  EXPECT_EQ(NewMBarFromBytes(negative.data(), 2), nullptr);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("MBAR"), std::string::npos);
  // The menus are disposed while their resource file is still open; the fixture's own call
  // afterwards finds nothing left.
  TearDown();
  CloseResFile(ref);
}

TEST_F(Menus, ListInsertsDeletesAndReinstallsSavedBars) {
  MenuRef a = Bar(1, "a"), b = Bar(2, "b");
  MenuRef sub = NewMenu(3, "sub");
  InsertMenu(sub, -1);
  MenuRef c = NewMenu(4, "c");
  InsertMenu(c, 0);   // after the last regular, before the submenu
  InsertMenu(c, 1);   // already there: nothing
  MenuRef first = NewMenu(5, "first");
  InsertMenu(first, 1);
  EXPECT_EQ(CountMenuListRegular(), 4);
  EXPECT_EQ(CountMenuListHierarchical(), 1);
  // An insertion before id 1 puts "first" at the front, 0 adds at the end of the regular menus,
  // and -1 files "sub" with the submenus, which follow the regular ones.
  MenuRef order[] = {first, a, b, c, sub};
  for (int16_t i = 0; i < 5; i++) EXPECT_EQ(GetMenuListEntry(i), order[i]) << i;
  EXPECT_EQ(sub->isHierarchical, 1);
  DeleteMenu(99);
  DeleteMenu(5);
  EXPECT_EQ(GetMenuHandle(5), nullptr);
  EXPECT_EQ(CountMenuListRegular(), 3);
  // DeleteMenu only took the menu out of the list, so TearDown can no longer reach it and it has
  // to be disposed here.
  DisposeMenu(first);

  Handle saved = GetMenuBar();
  MenuRef later = Bar(6, "later");
  (void)later;
  SetMenuBar(saved);  // keeps a, b, c and sub; disposes the one added after the save
  IxelDisposeHandle(saved);
  EXPECT_EQ(GetMenuHandle(6), nullptr);
  ASSERT_EQ(GetMenuHandle(1), a);
  EXPECT_STREQ(a->menuTitle, "T");
  EXPECT_EQ(GetMenuHandle(3), sub);
  // Saving and reinstalling an unchanged bar must leave its menus alive; reading an item's text
  // afterwards would fail if they had been disposed.
  Handle again = GetMenuBar();
  SetMenuBar(again);
  IxelDisposeHandle(again);
  EXPECT_EQ(Text(GetMenuHandle(2), 1), "b");
}

TEST_F(Menus, FindEditMenuNeedsCutCopyPasteOnItemsThreeToFive) {
  // The keys X, C and V must sit on items 3, 4 and 5. In the third row the first menu has X on
  // item 3 but K on item 4, and the answer is false even though the second menu fits.
  struct Case {
    std::vector<const char*> menus;
    bool found;
    int16_t id;
  } cases[] = {
      {{"Undo;-;/XCut;/CCopy;/VPaste"}, true, 1},
      {{"Undo;/XCut;/CCopy;/VPaste", "Undo;-;/XCut;/CCopy;/VPaste"}, true, 2},  // item 2 skipped
      {{"Undo;-;/XCut;/KCopy;/VPaste", "Undo;-;/XCut;/CCopy;/VPaste"}, false, 0},
      {{"Open;Save"}, false, 0},
  };
  for (const Case& c : cases) {
    int16_t id = 1;
    for (const char* items : c.menus) Bar(id++, items);
    // Starts at 0 so that the failing rows also check that no id is written.
    int16_t got = 0;
    EXPECT_EQ(FindEditMenu(&got), c.found) << c.menus[0];
    EXPECT_EQ(got, c.id) << c.menus[0];
    TearDown();
  }
}

TEST_F(Menus, KeyEquivalentsMatchModifiersAndSubmenus) {
  MenuRef file = Bar(1, "/SSave;/SSave Shifted;/>Next");
  // Modifier 0x01 asks for Shift, and 0x08 below means the item works without the command key.
  // Items 1 and 2 share the letter S, so only the modifiers tell them apart.
  SetMenuItemModifiers(file, 2, 0x01);
  MenuRef edit = Bar(2, "/KDisabled Kill;/QQuit;/UPlain");
  DisableMenuItem(edit, 1);
  SetMenuItemModifiers(edit, 3, 0x08);
  Bar(3, "/KKill");
  MenuRef sub = NewMenu(40, "Sub");
  InsertMenuItemUTF8(sub, "x;/JJump", 0);
  InsertMenu(sub, -1);
  InsertMenuItemUTF8(file, "More", 99);
  GetMenuItemRecord(file, 4)->itemSubmenuID = 40;

  // In the key's modifiers 0x100 is the command key and 0x200 the left Shift. '>' is found with
  // Shift down although its item does not ask for Shift, unlike the letters. 'U' answers only
  // without the command key, as its item demands.
  struct Case {
    int16_t key;
    uint16_t modifiers;
    int32_t choice;
  } cases[] = {
      {'s', 0x100 | 0x200, 1 << 16 | 2},  // left Shift: the Shift item
      {'S', 0x100 | 0x2000, 1 << 16 | 1}, // right Shift is not compared
      {'S', 0x100, 1 << 16 | 1},
      {'S', 0x200, 0},                    // no command key
      {'>', 0x100 | 0x200, 1 << 16 | 3},
      {'K', 0x100, 3 << 16 | 1},          // disabled match ends its menu only
      {'U', 0, 2 << 16 | 3},
      {'U', 0x100, 0},
      {'J', 0x100, 40 << 16 | 2},
      {0x85, 0x100, 0},
      {'Q', 0x100 | 0x800, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(MenuKeyWithModifiers(c.key, c.modifiers), c.choice) << c.key;
  // A key that finds an item also highlights its title, so the highlight left by the table is
  // cleared before the next one is read.
  HiliteMenu(0);
  MenuKeyWithModifiers('J', 0x100);
  EXPECT_EQ(GetHilitedMenuTitle(), 1);  // the bar menu that holds the submenu
  HiliteMenu(0);
  EXPECT_EQ(GetHilitedMenuTitle(), 0x7FFF);
  // MenuKey takes no modifiers and behaves as if the command key alone were down: 's' finds the
  // item without Shift, and the item that refuses the command key is not found.
  EXPECT_EQ(MenuKey('s'), 1 << 16 | 1);
  EXPECT_EQ(MenuKey('U'), 0);
  EXPECT_EQ(FindMenuKeyInMenu(file, 'j', 0x100, false, true), 0);
  // The first flag lets the search go into submenus. The second makes disabled items not count:
  // without it the disabled K item of the Edit menu is returned.
  EXPECT_EQ(FindMenuKeyInMenu(file, 'j', 0x100, true, true), 40 << 16 | 2);
  EXPECT_EQ(FindMenuKeyInMenu(edit, 'K', 0x100, false, true), 0);
  EXPECT_EQ(FindMenuKeyInMenu(edit, 'K', 0x100, false, false), 2 << 16 | 1);
  HiliteMenu(0);
}

TEST_F(Menus, ShortcutLabelsAndItemSizes) {
  MenuItemRecord it{};
  char out[32];
  struct Case {
    uint8_t cmd, mods;
    const char* label;
  } cases[] = {{0, 0, ""}, {'S', 0, "Ctrl+S"}, {'S', 0x09, "Shift+S"}, {'Z', 0x03, "Ctrl+Alt+Shift+Z"}};
  for (const Case& c : cases) {
    // Bit 0x01 adds Shift, 0x02 adds Alt and 0x08 takes Ctrl away, so 0x09 gives "Shift+S".
    // Without a command character the label is empty whatever the modifiers.
    it.itemCmd = c.cmd;
    it.itemModifiers = c.mods;
    FormatKeyEquivalent(&it, out);
    EXPECT_STREQ(out, c.label);
  }
  MenuRef m = NewMenu(1, "M");
  InsertMenuItemUTF8(m, "Open;^3Small", 0);
  MenuItemRecord* open = GetMenuItemRecord(m, 1);
  int16_t w = open->itemWidth;
  EXPECT_GT(w, 22);
  SetItemCmd(m, 1, 'O');
  EXPECT_GT(open->itemWidth, w);
  MenuItemRecord* small = GetMenuItemRecord(m, 2);
  int16_t withIcon = small->itemWidth;
  // This command value makes the item narrower, unlike the 'O' above that widened one: the
  // expected change is -32 - 22 + 38 = -16 pixels.
  SetItemCmd(m, 2, 29);
  EXPECT_EQ(small->itemWidth, withIcon - 32 - 22 + 38);
  EXPECT_GE(small->itemHeight, 20);
  MenuItemRecord none{};
  CalcMenuItemSize(m, &none);
  EXPECT_EQ(none.itemWidth, 0);
  EXPECT_EQ(none.itemHeight, 0);
  // Without a port of its own the item takes the current port's font as it stands.
  GrafPtr saved = nullptr;
  GetPort(&saved);
  // A port with a much larger font is made current so that a height taken from it cannot be
  // mistaken for the themed one.
  PortRecord* big = NewOffscreenPort(10, 10, 32, 1);
  SetPort(big);
  TextSize(36);
  MenuItemRecord* plain = GetMenuItemRecord(m, 1);
  int16_t themed = plain->itemHeight;
  CalcMenuItemSizeNoPort(m, plain);
  EXPECT_GT(plain->itemHeight, themed);
  EXPECT_EQ(GetPortTextSizeF(), 36);
  // The former port is made current before the big one is disposed, so the current port does not
  // point to a freed record.
  SetPort(saved);
  DisposePort(big);
  DisposeMenu(m);
}

TEST_F(Menus, ColumnsSlideUpThenWrap) {
  Rect screen;
  GetScreenRectAt(0, 0, &screen);
  MenuRef m = NewMenu(1, "M");
  int16_t h = 0;
  // Two hundred items are meant to be taller than the screen, so moving the pane up is not enough
  // and a second column is needed.
  for (int i = 0; i < 200; i++) AppendMenuItemTextUTF8(m, "Item");
  h = GetMenuItemRecord(m, 1)->itemHeight;
  ASSERT_GT(h, 0);
  int16_t top = static_cast<int16_t>(screen.bottom / 2);
  int16_t newTop = CalcColumnMenuSize(m, top);
  EXPECT_LT(newTop, top);  // slid up first
  MenuItemRecord* last = GetMenuItemRecord(m, 200);
  EXPECT_GT(last->itemRect.left, 0);  // and wrapped
  EXPECT_EQ(GetMenuItemRecord(m, 1)->itemRect.top, 0);
  EXPECT_EQ(m->menuWidth, last->itemRect.right);
  DisposeMenu(m);

  MenuRef few = NewMenu(2, "F");
  InsertMenuItemUTF8(few, "a;b;c", 0);
  // Three items fit below 40, so the top comes back unchanged and they stay in one column. The
  // height is the three items plus 4 pixels.
  EXPECT_EQ(CalcColumnMenuSize(few, 40), 40);
  EXPECT_EQ(few->menuHeight, 3 * h + 4);
  EXPECT_EQ(GetMenuItemRecord(few, 3)->itemRect.left, 0);
  DisposeMenu(few);
}

// A hidden item keeps its number but takes no room and is never chosen; the items after it
// move up; a text set again shows it.
TEST_F(Menus, AHiddenItemKeepsItsNumberAndTakesNoRoom) {
  MenuRef m = NewMenu(8, "H");
  InsertMenuItemUTF8(m, "One;Two;Three", 0);
  CalcMenuSize(m);
  const int16_t hauteur = m->menuHeight;
  // Taken as a copy, because the layout after the hiding changes the record, and the old position
  // is needed to check that item 3 has moved into it.
  const Rect deux = GetMenuItemRecord(m, 2)->itemRect;
  HideMenuItem(m, 2);
  CalcMenuSize(m);
  EXPECT_EQ(CountMenuItems(m), 3);
  EXPECT_TRUE(IsMenuItemHidden(m, 2));
  EXPECT_FALSE(IsMenuItemHidden(m, 3));
  EXPECT_FALSE(IsMenuItemEnabled(m, 2));
  EXPECT_EQ(m->menuHeight, hauteur - (deux.bottom - deux.top));
  EXPECT_EQ(GetMenuItemRecord(m, 3)->itemRect.top, deux.top);
  Rect pane{0, 0, m->menuHeight, m->menuWidth};
  int16_t current = 0;
  const Rect& trois = GetMenuItemRecord(m, 3)->itemRect;
  // The point is packed with the horizontal part in the high 16 bits. It lies 2 pixels below item
  // 3's new top, where item 2 used to be, so a hidden item that still took hits would be chosen.
  ColumnMenuDefProc(kMenuChooseMsg, m, &pane, static_cast<int32_t>((trois.left + 4) << 16 | (trois.top + 2)), &current);
  EXPECT_EQ(current, 3);
  SetMenuItemTextUTF8(m, 2, "Two");
  EnableMenuItem(m, 2);
  CalcMenuSize(m);
  EXPECT_FALSE(IsMenuItemHidden(m, 2));
  EXPECT_EQ(m->menuHeight, hauteur);
  DisposeMenu(m);
}

TEST_F(Menus, DrawingChoosingAndPopUpPlacement) {
  GrafPtr saved = nullptr;
  GetPort(&saved);
  MenuRef m = NewMenu(9, "M");
  InsertMenuItemUTF8(m, "One;(Two;-;Four", 0);
  CalcMenuSize(m);
  PortRecord* port = NewOffscreenPort(m->menuWidth, m->menuHeight, 32, 1);
  SetPort(port);
  Rect pane{0, 0, m->menuHeight, m->menuWidth};
  ColumnMenuDefProc(kMenuDrawMsg, m, &pane, 0, nullptr);
  auto grey = [](int16_t h, int16_t v) {
    RGBColor c;
    GetCPixel(h, v, &c);
    return c.red >> 8;
  };
  const Rect& one = GetMenuItemRecord(m, 1)->itemRect;
  const int paper = grey(0, 0);  // the pane's background
  // The sample lies near the right end of the row, away from the text, so it shows paper until the
  // row is highlighted.
  EXPECT_EQ(grey(one.right - 3, one.top + 1), paper);
  int16_t current = 0;
  auto at = [](const Rect& r) { return static_cast<int32_t>((r.left + 4) << 16 | (r.top + 2)); };
  // The current item goes in and out through the last argument: the call reads which row was
  // highlighted, removes that highlight if the mouse has left it, and stores the new item or 0.
  ColumnMenuDefProc(kMenuChooseMsg, m, &pane, at(one), &current);
  EXPECT_EQ(current, 1);
  EXPECT_NE(grey(one.right - 3, one.top + 1), paper);  // highlighted
  const Rect& two = GetMenuItemRecord(m, 2)->itemRect;
  ColumnMenuDefProc(kMenuChooseMsg, m, &pane, at(two), &current);
  EXPECT_EQ(current, 0);  // disabled: nothing highlighted, the hit recorded
  EXPECT_EQ(GetMenuHit(), 9 << 16 | 2);
  EXPECT_EQ(grey(one.right - 3, one.top + 1), paper);
  ColumnMenuDefProc(kMenuChooseMsg, m, &pane, at(GetMenuItemRecord(m, 3)->itemRect), &current);
  EXPECT_EQ(current, 0);  // the separator
  SetPort(saved);
  DisposePort(port);

  Rect screen;
  GetScreenRectAt(0, 0, &screen);
  // Each row is a requested point and the item to put there. Item 4 must be centred on 200, and
  // item 0 puts the pane's top at 200. The second and third points are too close to the bottom and
  // left edges, so the pane has to be moved to keep its margins of 4 and 2 pixels.
  struct Case {
    int16_t top, left, item;
  } cases[] = {{200, 300, 4}, {static_cast<int16_t>(screen.bottom - 2), 300, 1}, {5, 1, 1}, {200, 300, 0}};
  for (const Case& c : cases) {
    Rect r{};
    int16_t item = c.item;
    ColumnMenuDefProc(kMenuPopUpMsg, m, &r, (static_cast<int32_t>(c.left) << 16) | c.top, &item);
    EXPECT_EQ(r.bottom - r.top, m->menuHeight);
    EXPECT_LE(r.bottom, screen.bottom - 4);
    EXPECT_GE(r.left, screen.left + 2);
    if (c.item == 4 && c.top == 200) {
      const Rect& four = GetMenuItemRecord(m, 4)->itemRect;
      EXPECT_EQ(r.top + (four.top + four.bottom) / 2, 200);
    }
    if (c.item == 0) {
      EXPECT_EQ(r.top, 200);
    }
  }
  DisposeMenu(m);
}

}  // namespace

namespace {

TEST_F(Menus, BarTitlesLaidOutAndHighlighted) {
  MenuRef file = Bar(1, "Open");
  MenuRef edit = Bar(2, "Cut");
  // Bar gives its menus the title "T", so the real titles are written into the records before the
  // layout measures them.
  std::snprintf(file->menuTitle, sizeof file->menuTitle, "File");
  std::snprintf(edit->menuTitle, sizeof edit->menuTitle, "Edit");
  DisableMenuItem(edit, 0);
  GrafPtr saved = nullptr;
  GetPort(&saved);
  PortRecord* port = NewOffscreenPort(300, 22, 32, 1);
  DrawMenuBarTitlesInPort(port);
  EXPECT_EQ(file->titleRect.left, 0);
  EXPECT_EQ(edit->titleRect.left, file->titleRect.right);
  EXPECT_GT(file->titleRect.right, 16);
  EXPECT_EQ(file->titleRect.bottom, 22);
  SetPort(port);
  auto red = [](int16_t h) {
    RGBColor c;
    GetCPixel(h, 12, &c);
    return c.red >> 8;
  };
  EXPECT_EQ(red(299), IsDarkMode() ? 0xE0 : 0xEC);  // the bar background past the titles
  HiliteMenu(1);
  EXPECT_EQ(GetHilitedMenuTitle(), 1);
  // Highlighting the menu that is already highlighted turns it off again, leaving 0x7FFF for none.
  HiliteMenu(1);
  EXPECT_EQ(GetHilitedMenuTitle(), 0x7FFF);
  Rect root{};
  GetRootBounds(&root);
  // The search takes screen coordinates while the title rectangles are relative to the bar, so the
  // root's origin is added. A menu that is disabled as a whole is still found.
  EXPECT_EQ(FindMenuBarMenuAtPoint(Point{static_cast<int16_t>(root.top + 5), static_cast<int16_t>(root.left + edit->titleRect.left + 2)}), edit);
  EXPECT_EQ(FindMenuBarMenuAtPoint(Point{static_cast<int16_t>(root.top + 5), static_cast<int16_t>(root.left + 299)}), nullptr);

  // Right to left: the first title at the right end, the text ending half the inset inside it.
  const int16_t fileWidth = static_cast<int16_t>(file->titleRect.right - file->titleRect.left);
  SetLayoutRightToLeft(true);
  DrawMenuBarTitlesInPort(port);
  EXPECT_EQ(file->titleRect.right, 300);
  EXPECT_EQ(file->titleRect.left, 300 - fileWidth);
  EXPECT_EQ(edit->titleRect.right, file->titleRect.left);
  SetPort(port);
  // Drawn again on its own because the pen then stays at the end of this title's text, which is
  // what the next check reads.
  DrawMenuTitleText(&file->titleRect, file);
  Point pen{};
  GetPen(&pen);
  EXPECT_EQ(pen.h, 300 - GetThemeMenuTitleInset() / 2);
  SetLayoutRightToLeft(false);
  SetPort(saved);
  DisposePort(port);
}

}  // namespace

namespace {

TEST_F(Menus, IdenticalItemImagesAreSharedAndFreedWithTheirItems) {
  MenuRef m = NewMenu(1, "M");
  InsertMenuItemUTF8(m, "a;b;c", 0);
  PortRecord* one = NewOffscreenPort(10, 8, 32, 1);
  PortRecord* same = NewOffscreenPort(10, 8, 32, 1);
  int16_t plain = GetMenuItemRecord(m, 1)->itemWidth;
  SetItemOffscreen(m, 1, one);
  SetItemOffscreen(m, 2, same);
  SetItemOffscreen(m, 9, one);  // no such item: nothing
  // The two ports have the same size and were left unpainted, so they count as one image although
  // they are different records.
  EXPECT_EQ(CountItemImages(), 1);
  EXPECT_EQ(GetItemOffscreen(m, 1), GetItemOffscreen(m, 2));
  // The item keeps a record of its own, so the ports passed in still belong to the test, which
  // disposes them at the end.
  EXPECT_NE(GetItemOffscreen(m, 1), one);
  EXPECT_EQ(GetItemOffscreen(m, 3), nullptr);
  EXPECT_EQ(GetMenuItemRecord(m, 1)->itemWidth, plain + 10);
  DeleteMenuItem(m, 1);
  // Item 2 still uses the shared image after item 1 is deleted; disposing the menu releases the
  // last use and frees it.
  EXPECT_EQ(CountItemImages(), 1);
  DisposeMenu(m);
  EXPECT_EQ(CountItemImages(), 0);
  DisposePort(one);
  DisposePort(same);
}

TEST_F(Menus, AnItemsImageIsDrawnFromItsSharedRecord) {
  MenuRef m = NewMenu(1, "M");
  InsertMenuItemUTF8(m, "a", 0);
  PortRecord* red = NewOffscreenPort(10, 8, 32, 1);
  GrafPtr before = nullptr;
  GetPort(&before);
  SetPort(red);
  const Rect all{0, 0, 8, 10};
  ForeColor(kRedColor);
  PaintRect(&all);
  SetPort(before);
  SetItemOffscreen(m, 1, red);
  // The source is disposed before the drawing, so the red pixel below can only come from the
  // item's own copy.
  DisposePort(red);
  ASSERT_NE(GetItemRecordOffscreen(GetMenuItemRecord(m, 1)), nullptr);
  testsupport::CurrentDrawingPort port(120, 20);
  const Rect r{0, 0, 20, 120};
  DrawThemeMenuItem(&r, 0, false, DrawMenuItemText, GetMenuItemRecord(m, 1));
  // The image sits 16 pixels in, centred on the row.
  uint8_t cr = 0, cg = 0, cb = 0, ca = 0;
  // The image covers 16 to 26 across and, centred in 20 rows, (20 - 8) / 2 = 6 to 14 down, so the
  // point 20, 10 is well inside it.
  GetPortPixel(CurrentPort(), 20, 10, &cr, &cg, &cb, &ca);
  EXPECT_EQ(cr, 255);
  EXPECT_EQ(cg, 0);
  DisposeMenu(m);
}

TEST_F(Menus, KeyDownEventsAndItemMarks) {
  MenuRef m = Bar(1, "/SSave;/SShifted");
  SetMenuItemModifiers(m, 2, 0x01);
  EventRecord e{};
  // The value 3 is a key-down event, whose character is in the low byte of the message.
  e.what = 3;
  e.message = 's';
  e.modifiers = 0x100 | 0x200;
  EXPECT_EQ(MenuEvent(&e), 1 << 16 | 2);
  e.modifiers = 0x100 | 0x2000;
  EXPECT_EQ(MenuEvent(&e), 1 << 16 | 1);
  HiliteMenu(0);
  CheckItem(m, 1, true);
  int16_t mark = 0;
  GetItemMark(m, 1, &mark);
  EXPECT_EQ(mark, 18);
  EXPECT_TRUE(IsItemChecked(m, 1));
  uint8_t flags = 0;
  // Setting the modifiers an item already has is answered with the same error as asking for an
  // item that does not exist.
  EXPECT_EQ(SetMenuItemModifiers(m, 2, 0x01), -50);  // unchanged
  EXPECT_EQ(GetMenuItemModifiers(m, 7, &flags), -50);
  EXPECT_EQ(SetMenuItemTextCore(nullptr, 1, "x"), -109);
}

}  // namespace

namespace {

TEST_F(Menus, ModalDialogsDisableTheBarAndRestoreIt) {
  MenuRef a = Bar(1, "a");
  MenuRef b = Bar(2, "b");
  DisableMenuItem(b, 0);
  // Zeroed so that savedMenuFlags is null, which means that no flags are saved yet.
  DialogRecord dialog{};
  DisableMenuBarForModal(&dialog);
  EXPECT_EQ(a->enableFlags, 0u);
  EXPECT_EQ(MenuKeyWithModifiers('A', 0x100), 0);
  // If this second call saved again, it would replace the saved flags with the zeros now in the
  // menus, and the restore would leave the bar disabled.
  DisableMenuBarForModal(&dialog);  // already saved: nothing
  RestoreMenuBarAfterModal(&dialog);
  EXPECT_EQ(a->enableFlags, 0xFFFFFFFFu);
  // Menu b was disabled before the dialog, so only its bit 0 is clear: the restore brings back the
  // former state and does not simply enable everything.
  EXPECT_EQ(b->enableFlags, 0xFFFFFFFEu);
  EXPECT_EQ(dialog.savedMenuFlags, nullptr);
  DisableMenuBarForModal(&dialog);
  Bar(3, "c");  // the bar changed: its flags are not written back
  RestoreMenuBarAfterModal(&dialog);
  // The saved flags no longer match the list, so they are released without being used and the menu
  // stays disabled.
  EXPECT_EQ(a->enableFlags, 0u);
  EXPECT_EQ(dialog.savedMenuFlags, nullptr);
}

}  // namespace

namespace {

// The state flags a control carries while it is drawn.
uint16_t gDrawnFlags = 0;
int gDraws = 0;
// Stands in for the control's drawing code. Message 0 asks for a drawing, and the flags are copied
// at that moment because they are cleared again before the caller can look.
int32_t RecordingDef(int16_t, ControlHandle c, int16_t message, intptr_t) {
  if (message == 0) {
    gDrawnFlags = (*c)->stateFlags;
    gDraws++;
  }
  return 0;
}

TEST_F(Menus, ControlHoverHighlightLastsOneDrawing) {
  Rect bounds{100, 100, 200, 300};
  WindowPtr w = NewWindow(nullptr, &bounds, "Hover", true, 0, kInFront, false, nullptr);
  Rect r{10, 10, 30, 90};
  ControlHandle c = NewControl(w, &r, "OK", true, 0, 0, 1, 0, 0);
  ASSERT_NE(c, nullptr);
  (*c)->defProc = RecordingDef;
  // Feature 0x04 turns the hover tracking on; without it the last call on this control draws
  // nothing.
  SetControlFeatures(c, 0x04);
  struct Case {
    int16_t part;
    bool on;
    uint16_t drawn;
  } cases[] = {{20, true, 0x200}, {21, true, 0x400}, {22, true, 0}, {129, true, 0x100}, {5, true, 0x40}, {20, false, 0}};
  for (const Case& k : cases) {
    gDraws = 0;
    PaintHoverHighlight(3, w, c, k.part, k.on);
    EXPECT_EQ(gDraws, 1) << k.part;
    // The mask 0x0740 is the sum of the four flags in the table: 0x400, 0x200, 0x100 and 0x40.
    // Part 22 and a highlight turned off still cause one drawing, but with none of them set.
    EXPECT_EQ(gDrawnFlags & 0x0740, k.drawn) << k.part;
    EXPECT_EQ((*c)->stateFlags & 0x0740, 0) << k.part;  // cleared after the drawing
  }
  SetControlFeatures(c, 0);
  gDraws = 0;
  PaintHoverHighlight(3, w, c, 20, true);
  EXPECT_EQ(gDraws, 0);  // no highlight tracking: nothing drawn
  PaintHoverHighlight(1, nullptr, nullptr, -5, true);  // negative menu ids are ignored
  DisposeWindow(w);
}

}  // namespace
