// Menu panes tracked from the bar without a display: the test input moves the mouse and
// posts events into the queue at given turns of given panes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "support/TempFolder.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/collections/IxelCollections.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/events/IxelCarbonEvents.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/themes/IxelThemeFrames.h"
#include "toolkit/windows/IxelScreen.h"
#include "toolkit/windows/IxelWindowSettings.h"
#include "toolkit/menus/IxelMenuTracking.h"
#include "toolkit/platform/IxelRefresh.h"
#include "toolkit/platform/PlatformInput.h"

namespace {

struct Pane {
  int16_t id;
  Rect rect;
  uint32_t openedAt;
};

// One step of the input: at turn `turn` of the n-th pane opened (counted from 0); turn -1
// is the first turn of that pane after a later pane (its submenu) opened.
using Step = std::function<void(MenuRef, const Rect&)>;
struct Script {
  struct At {
    size_t pane;
    int32_t turn;
    Step step;
  };
  std::vector<At> steps;
  std::vector<Pane> panes;
  size_t current = 0;
};

Script* gScript = nullptr;

void Input(MenuRef m, const Rect* pane, int32_t turn, void*) {
  Script& s = *gScript;
  if (turn == 0) {
    s.panes.push_back({m->menuID, *pane, TickCount()});
    s.current = s.panes.size() - 1;
  } else {
    // A parent pane goes on after its submenu closed.
    for (size_t i = s.panes.size(); i-- > 0;)
      if (s.panes[i].id == m->menuID) {
        s.current = i;
        break;
      }
  }
  for (auto& at : s.steps)
    if (at.pane == s.current && at.step && (at.turn == turn || (at.turn == -1 && s.panes.size() > at.pane + 1))) {
      Step step = at.step;
      at.step = nullptr;
      step(m, *pane);
    }
  if (turn > 400) PostEvent(keyDown, 27);  // a script that went wrong ends
}

Point Centre(MenuRef m, const Rect& pane, int16_t n) {
  const Rect& r = GetMenuItemRecord(m, n)->itemRect;
  return Point{static_cast<int16_t>(pane.top + (r.top + r.bottom) / 2), static_cast<int16_t>(pane.left + (r.left + r.right) / 2)};
}
void Move(Point p) { UpdatePlatformInputState(0, p, 0); }
void Click(uint16_t kind, Point p) {
  Move(p);
  PostEventFull(kind, 0, 0, TickCount(), &p);
}
void Key(uint8_t c) { PostEvent(keyDown, c); }
Step MoveTo(int16_t n) { return [n](MenuRef m, const Rect& r) { Move(Centre(m, r, n)); }; }
Step Release(int16_t n) { return [n](MenuRef m, const Rect& r) { Click(mouseUp, Centre(m, r, n)); }; }
Step Press(int16_t n) { return [n](MenuRef m, const Rect& r) { Click(mouseDown, Centre(m, r, n)); }; }
Step Type(std::vector<uint8_t> keys) {
  return [keys](MenuRef, const Rect&) {
    for (uint8_t k : keys) Key(k);
  };
}

int32_t Packed(Point p) { return (static_cast<int32_t>(p.h) << 16) | static_cast<uint16_t>(p.v); }

class MenuTracking : public ::testing::Test {
 protected:
  Rect savedRoot{};
  MenuRef file = nullptr, edit = nullptr, view = nullptr, sub = nullptr;
  void SetUp() override {
    IxelInitGraphics(nullptr, 0);
    InitMenus();
    ClearMenuBar();
    // A bar strip of 20 pixels at the top of the screen.
    savedRoot = GetRootWindowRecord()->port.portRect;
    GetRootWindowRecord()->port.portRect = Rect{0, 0, 20, 800};
    file = Add(1, "File", "Open;-;(Disabled;More;Close", 10);
    edit = Add(2, "Edit", "Cut;Copy", 60);
    view = Add(3, "View", "Zoom", 110);
    sub = NewMenu(40, "More");
    InsertMenuItemUTF8(sub, "Alpha;Beta", 0);
    InsertMenu(sub, -1);
    GetMenuItemRecord(file, 4)->itemSubmenuID = 40;
    Move(Point{10, 20});
    SetMenuTrackingInput(Input, nullptr);
  }
  void TearDown() override {
    SetMenuTrackingInput(nullptr, nullptr);
    HiliteMenu(0);
    if (GetHilitedMenuTitle() != 0x7FFF) HiliteMenuTitle(GetHilitedMenuTitle());
    while (GetMenuListEntry(0)) DisposeMenu(GetMenuListEntry(0));
    ClearMenuBar();
    GetRootWindowRecord()->port.portRect = savedRoot;
    RemoveCollectionItem(GetThemeCollection(), FourCC("tval"), 2);
    RemoveCollectionItem(GetThemeCollection(), FourCC("tval"), 3);
    Move(Point{0, 0});
    FlushEvents(everyEvent, 0);
    gScript = nullptr;
  }
  MenuRef Add(int16_t id, const char* title, const char* items, int16_t left) {
    MenuRef m = NewMenu(id, title);
    InsertMenuItemUTF8(m, items, 0);
    InsertMenu(m, 0);
    m->titleRect = Rect{0, left, 20, static_cast<int16_t>(left + 50)};
    return m;
  }
  // Presses on the title of m and tracks with the script.
  int32_t Select(Script& s, MenuRef m) {
    gScript = &s;
    Point at{10, static_cast<int16_t>(m->titleRect.left + 5)};
    Move(at);
    return MenuSelect(Packed(at));
  }
};

// A key typed right after the release stays queued for what the choice opens; the clicks of
// the tracking go.
TEST_F(MenuTracking, KeysTypedAfterTheChoiceStayQueued) {
  Script s;
  s.steps = {{0, 0, [](MenuRef m, const Rect& r) {
                Click(mouseUp, Centre(m, r, 1));
                Key('x');
                Click(mouseDown, Centre(m, r, 1));
              }}};
  EXPECT_EQ(Select(s, file), 1 << 16 | 1);
  EventRecord e{};
  ASSERT_TRUE(GetNextEvent(EventKindMask(keyDown), &e, 0));
  EXPECT_EQ(e.message & 0xFF, static_cast<uint32_t>('x'));
  EXPECT_FALSE(GetNextEvent(EventKindMask(mouseDown), &e, 0));
}

TEST_F(MenuTracking, MouseChoosesOnReleaseOverAnEnabledItem) {
  struct Case {
    const char* what;
    std::vector<Script::At> steps;
    int32_t choice;
  };
  Point bar{10, 15};
  std::vector<Case> cases = {
      {"drag and release on an item", {{0, 0, MoveTo(1)}, {0, 2, Release(1)}}, 1 << 16 | 1},
      {"release on a disabled item", {{0, 0, MoveTo(3)}, {0, 2, Release(3)}}, 0},
      {"release on the separator", {{0, 0, MoveTo(2)}, {0, 2, Release(2)}}, 0},
      // The menu stays open after a release on the bar; the next click chooses.
      {"release on the bar, then click",
       {{0, 0, [bar](MenuRef, const Rect&) { Click(mouseUp, bar); }},
        {0, 3, MoveTo(5)},
        {0, 4, Press(5)},
        {0, 6, Release(5)}},
       1 << 16 | 5},
      {"release on the bar, click on the title",
       {{0, 0, [bar](MenuRef, const Rect&) { Click(mouseUp, bar); }},
        {0, 3, [bar](MenuRef, const Rect&) { Click(mouseDown, bar); }}},
       0},
      // Released over the submenu item, the submenu opens at once; its item then chooses.
      {"release over a submenu item",
       {{0, 0, MoveTo(4)}, {0, 2, Release(4)}, {1, 0, MoveTo(2)}, {1, 2, Release(2)}},
       40 << 16 | 2},
      {"release outside every pane",
       {{0, 0, [](MenuRef, const Rect&) { Move(Point{600, 600}); }},
        {0, 2, [](MenuRef, const Rect&) { Click(mouseUp, Point{600, 600}); }}},
       0},
  };
  for (Case& c : cases) {
    Script s;
    s.steps = c.steps;
    EXPECT_EQ(Select(s, file), c.choice) << c.what;
    EXPECT_EQ(FirstMenuWindow(), nullptr) << c.what;  // every pane closed
    EXPECT_FALSE(IsMenuTracking());
    EXPECT_EQ(GetHilitedMenuTitle(), c.choice ? (c.choice >> 16 == 40 ? 1 : c.choice >> 16) : 0x7FFF) << c.what;
    if (c.choice) HiliteMenu(0);
    EXPECT_NE(GetHilitedMenuTitle(), 1) << c.what;
  }
}

TEST_F(MenuTracking, KeysMoveChooseAndSwitchMenus) {
  SetMenuItemMnemonic(file, 5, 'C');
  SetMenuItemMnemonic(file, 3, 'D');
  struct Case {
    const char* what;
    std::vector<Script::At> steps;
    int32_t choice;
    std::vector<int16_t> panes;
  } cases[] = {
      // Down from item 5 wraps to item 1 over nothing disabled.
      {"down skips what cannot be chosen", {{0, 0, Type({31, 31, 31, 13})}}, 1 << 16 | 5, {1}},
      {"down wraps to the first", {{0, 0, Type({31, 31, 31, 31, 13})}}, 1 << 16 | 1, {1}},
      {"up skips the disabled item", {{0, 0, Type({30, 30, 30, 13})}}, 1 << 16 | 1, {1}},
      {"escape closes everything", {{0, 0, Type({27})}}, 0, {1}},
      {"left from the first goes to the last", {{0, 0, Type({28})}, {1, 0, Type({31, 13})}}, 3 << 16 | 1, {1, 3}},
      {"right from the last goes to the first", {{0, 0, Type({29})}, {1, 0, Type({27})}}, 0, {3, 1}},
      {"mnemonic chooses", {{0, 0, Type({'c'})}}, 1 << 16 | 5, {1}},
      {"mnemonic of a disabled item", {{0, 0, Type({'d'})}}, 0, {1}},
      // Escape in the submenu closes it only: the parent goes on and chooses.
      {"escape in a submenu",
       {{0, 0, Type({31, 31, 29})}, {1, 0, Type({27})}, {0, -1, Type({30, 13})}},
       1 << 16 | 1,
       {1, 40}},
      // The submenu opened by key starts on its first item.
      {"return in a submenu", {{0, 0, Type({31, 31, 13})}, {1, 0, Type({31, 13})}}, 40 << 16 | 2, {1, 40}},
  };
  for (Case& c : cases) {
    Script s;
    s.steps = c.steps;
    MenuRef start = std::string(c.what).rfind("right", 0) == 0 ? view : file;
    EXPECT_EQ(Select(s, start), c.choice) << c.what;
    std::vector<int16_t> ids;
    for (const Pane& p : s.panes) ids.push_back(p.id);
    EXPECT_EQ(ids, c.panes) << c.what;
    EXPECT_EQ(FirstMenuWindow(), nullptr) << c.what;
    HiliteMenu(0);
  }
}

TEST_F(MenuTracking, SubmenuOpensAfterTheHoverDelay) {
  struct Case {
    int16_t fast;  // 'tval' 2, 0 for none
    uint32_t least, most;
  } cases[] = {{0, 25, 60}, {100, 0, 20}};
  // The upper bounds leave room for a loaded machine's late turns; the fast delay still opens
  // before the default one could.
  for (const Case& c : cases) {
    if (c.fast) AddCollectionItem(GetThemeCollection(), FourCC("tval"), 2, 2, &c.fast);
    Script s;
    uint32_t rested = 0;
    s.steps = {{0, 0, [&rested](MenuRef m, const Rect& r) {
                  Move(Centre(m, r, 4));
                  rested = TickCount();
                }},
               {1, 0, Type({27})},
               {0, -1, Type({27})}};
    EXPECT_EQ(Select(s, file), 0);
    ASSERT_EQ(s.panes.size(), 2u) << c.fast;
    EXPECT_EQ(s.panes[1].id, 40);
    EXPECT_GE(s.panes[1].openedAt - rested, c.least) << c.fast;
    EXPECT_LE(s.panes[1].openedAt - rested, c.most) << c.fast;
    // Beside its item, top to top.
    const Rect& more = GetMenuItemRecord(file, 4)->itemRect;
    EXPECT_EQ(s.panes[1].rect.left, s.panes[0].rect.left + more.right);
    EXPECT_EQ(s.panes[1].rect.top, s.panes[0].rect.top + more.top);
    RemoveCollectionItem(GetThemeCollection(), FourCC("tval"), 2);
  }
}

TEST_F(MenuTracking, RightToLeftSubmenusOpenToTheLeftWhileThereIsRoom) {
  MenuRef far = Add(5, "Far", "More", 600);
  GetMenuItemRecord(far, 1)->itemSubmenuID = 40;
  const struct {
    MenuRef menu;
    int16_t item;
    bool leftward;  // ends at the parent pane's left edge
  } cases[] = {{far, 1, true}, {file, 4, false}};  // near the screen's left edge: to the right
  SetLayoutRightToLeft(true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.menu->menuID);
    Script s;
    s.steps = {{0, 0, MoveTo(c.item)}, {1, 0, Type({27})}, {0, -1, Type({27})}};
    EXPECT_EQ(Select(s, c.menu), 0);
    ASSERT_EQ(s.panes.size(), 2u);
    const Rect& item = GetMenuItemRecord(c.menu, c.item)->itemRect;
    if (c.leftward) EXPECT_EQ(s.panes[1].rect.right, s.panes[0].rect.left);
    else EXPECT_EQ(s.panes[1].rect.left, s.panes[0].rect.left + item.right);
  }
  SetLayoutRightToLeft(false);
}

TEST_F(MenuTracking, PanesKeepToTheScreen) {
  Rect screen;
  GetScreenRect(&screen);
  // A title at the right edge: the pane ends 8 pixels before it, and the submenu opens to
  // the left of its item.
  file->titleRect = Rect{0, static_cast<int16_t>(screen.right - 40), 20, static_cast<int16_t>(screen.right - 5)};
  Script s;
  s.steps = {{0, 0, Type({31, 31, 29})}, {1, 0, Type({27})}, {0, -1, Type({27})}};
  EXPECT_EQ(Select(s, file), 0);
  ASSERT_EQ(s.panes.size(), 2u);
  EXPECT_EQ(s.panes[0].rect.right, screen.right - 8);
  EXPECT_EQ(s.panes[0].rect.right - s.panes[0].rect.left, file->menuWidth);
  const Rect& more = GetMenuItemRecord(file, 4)->itemRect;
  EXPECT_EQ(s.panes[1].rect.right, s.panes[0].rect.left + more.left);
  EXPECT_EQ(sub->opensLeftward, 1);

  // A press left of the first title, or without titles, selects nothing.
  EXPECT_EQ(MenuSelect(Packed(Point{10, 2})), 0);
  EXPECT_FALSE(IsMenuTracking());
  EXPECT_EQ(FirstMenuWindow(), nullptr);
}

TEST_F(MenuTracking, PopUpsStayOpenNearTheirPointAndChooseInside) {
  MenuRef pop = NewMenu(50, "Pop");
  InsertMenuItemUTF8(pop, "One;Two;Three", 0);
  Point at{300, 400};
  struct Case {
    const char* what;
    std::vector<Script::At> steps;
    int32_t choice;
  } cases[] = {
      {"release at the point", {{0, 0, [at](MenuRef, const Rect&) { Click(mouseUp, Point{static_cast<int16_t>(at.v + 1), at.h}); }}, {0, 3, Type({27})}}, 0},
      {"release on an item", {{0, 0, MoveTo(3)}, {0, 2, Release(3)}}, 50 << 16 | 3},
      {"release outside", {{0, 0, [](MenuRef, const Rect&) { Click(mouseUp, Point{10, 10}); }}}, 0},
      // The release came with the last moves: the loop has not looked at the mouse there.
      {"release on an item before the move is seen",
       {{0, 0, [](MenuRef m, const Rect& r) {
          const Point p = Centre(m, r, 3);
          PostEventFull(mouseUp, 0, 0, TickCount(), &p);
        }}},
       50 << 16 | 3},
  };
  for (Case& c : cases) {
    Script s;
    s.steps = c.steps;
    gScript = &s;
    Move(at);
    EXPECT_EQ(PopUpMenuSelect(pop, at.v, at.h, 2), c.choice) << c.what;
    ASSERT_EQ(s.panes.size(), 1u);
    const Rect& two = GetMenuItemRecord(pop, 2)->itemRect;
    EXPECT_EQ(s.panes[0].rect.top + (two.top + two.bottom) / 2, at.v) << c.what;
    EXPECT_EQ(FirstMenuWindow(), nullptr);
  }
  DisposeMenu(pop);
}

TEST_F(MenuTracking, NextEnabledItemWrapsOverWhatCannotBeChosen) {
  struct Case {
    int16_t start, direction, next;
  } cases[] = {{0, 1, 1}, {1, 1, 4}, {4, 1, 5}, {5, 1, 1}, {1, -1, 5}, {4, -1, 1}};
  for (const Case& c : cases) EXPECT_EQ(FindNextEnabledItem(file, c.start, c.direction), c.next) << c.start;
  EXPECT_TRUE(ItemHasOpenableSubmenu(file, 4, nullptr));
  EXPECT_FALSE(ItemHasOpenableSubmenu(file, 1, nullptr));
  DisableMenuItem(file, 0);
  EXPECT_EQ(FindNextEnabledItem(file, 1, 1), 0);
  EXPECT_FALSE(ItemHasOpenableSubmenu(file, 4, nullptr));
  MenuRef one = NewMenu(9, "One");
  InsertMenuItemUTF8(one, "Only;-", 0);
  EXPECT_EQ(FindNextEnabledItem(one, 1, 1), 0);  // back at the start
  DisposeMenu(one);
}

class Mnemonics : public ::testing::Test {
 protected:
  testsupport::TempFolder folder;
  int16_t ref = -1;
  void SetUp() override {
    IxelInitGraphics(nullptr, 0);
    InitMenus();
    ClearMenuBar();
    std::string path = folder.path + "/Letters.rsr";
    ASSERT_EQ(CreateResFile(path.c_str()), 0);
    ref = OpenResFile(path.c_str());
    ASSERT_GT(ref, 0);
  }
  void TearDown() override {
    SetMenuMnemonicOptions(false, false);
    while (GetMenuListEntry(0)) DisposeMenu(GetMenuListEntry(0));
    ClearMenuBar();
    CloseResFile(ref);
  }
  void Letters(int16_t id, const std::string& text) {
    Handle h = IxelNewHandle(static_cast<int32_t>(text.size() + 1), FourCC("test"));
    std::memcpy(*h, text.c_str(), text.size() + 1);
    UseResFile(ref);
    AddResource(h, FourCC("wmnu"), id, "");
  }
  MenuRef Make(int16_t id, const char* title, const char* items) {
    MenuRef m = NewMenu(id, title);
    InsertMenuItemUTF8(m, items, 0);
    AssignMenuMnemonics(m, id);
    return m;
  }
  static std::string Text(MenuRef m, int16_t n) {
    char out[256];
    GetMenuItemTextUTF8(m, n, out, sizeof out);
    return out;
  }
};

TEST_F(Mnemonics, TitlesTakeTheirLetterOrGetItAppended) {
  Letters(10, "F");
  Letters(11, "F");
  Letters(12, "_");
  MenuRef file = Make(10, "File", "Open");
  EXPECT_STREQ(file->menuTitle, "File");
  EXPECT_EQ(file->titleMnemonicIndex, 0);
  EXPECT_EQ(file->titleMnemonic, 'F');
  MenuRef edit = Make(11, "Edit", "Cut");
  EXPECT_STREQ(edit->menuTitle, "Edit (F)");
  EXPECT_EQ(edit->titleMnemonicIndex, 6);
  MenuRef none = Make(12, "None", "x");
  EXPECT_EQ(none->titleMnemonic, 0);
  EXPECT_EQ(none->titleMnemonicIndex, -1);
  MenuRef missing = Make(13, "Help", "x");
  EXPECT_EQ(missing->titleMnemonicIndex, -1);
  EXPECT_EQ(GetMenuItemRecord(missing, 1)->itemMnemonicIndex, -1);

  InsertMenu(none, 0);
  InsertMenu(edit, 0);
  InsertMenu(file, 0);
  edit->titleRect = Rect{0, 40, 20, 80};
  Rect r{};
  EXPECT_TRUE(FindMenuTitleByMnemonic('f', &r));
  EXPECT_EQ(r.left, 40);  // the first of the two F menus in the bar
  EXPECT_FALSE(FindMenuTitleByMnemonic('n', &r));
  DisposeMenu(missing);
}

TEST_F(Mnemonics, ItemLettersFromTheStringAndAutomatic) {
  // Item 1 none, 2 the x of Exit, 3 a Q that Close lacks, the others automatic.
  Letters(20, "F_xQ*");
  MenuRef m = Make(20, "File", "Open;Exit;Close;-;Save;Save As;Send");
  struct Case {
    int16_t item;
    const char* text;
    uint8_t letter;
    int16_t index;
  } cases[] = {{1, "Open", 0, -1},    {2, "Exit", 'X', 1},   {3, "Close (Q)", 'Q', 7}, {4, "-", 0, -1},
               {5, "Save", 'S', 0},   {6, "Save As", 'A', 5}, {7, "Send", 'E', 1}};
  for (const Case& c : cases) {
    const MenuItemRecord* it = GetMenuItemRecord(m, c.item);
    EXPECT_EQ(Text(m, c.item), c.text) << c.item;
    EXPECT_EQ(it->itemMnemonic, c.letter) << c.item;
    EXPECT_EQ(it->itemMnemonicIndex, c.index) << c.item;
  }
  MenuRef plain = NewMenu(21, "File");
  InsertMenuItemUTF8(plain, "Close", 0);
  EXPECT_GT(GetMenuItemRecord(m, 3)->itemWidth, GetMenuItemRecord(plain, 1)->itemWidth);  // resized
  DisposeMenu(plain);
  DisposeMenu(m);

  // Automatic items ignore the item letters: Save, Save As, Close, Send get S, A, C and E.
  SetMenuMnemonicOptions(true, false);
  Letters(22, "F_xy");
  m = Make(22, "File", "Save;Save As;Close;Send");
  const char* letters = "SACE";
  for (int16_t n = 1; n <= 4; n++) EXPECT_EQ(GetMenuItemRecord(m, n)->itemMnemonic, letters[n - 1]) << n;
  EXPECT_EQ(m->titleMnemonic, 'F');
  DisposeMenu(m);

  // Without a free letter the key table serves in the fifth pass only.
  m = Make(23, "Digits", "1;1");
  EXPECT_EQ(GetMenuItemRecord(m, 2)->itemMnemonic, 0);
  DisposeMenu(m);
  SetMenuMnemonicOptions(true, true);
  m = Make(23, "Digits", "1;1");
  EXPECT_EQ(GetMenuItemRecord(m, 1)->itemMnemonic, '1' & ~0x20);  // typed keys compare the same way
  EXPECT_EQ(GetMenuItemRecord(m, 2)->itemMnemonic, 'A');
  EXPECT_EQ(Text(m, 2), "1 (a)");
  DisposeMenu(m);
}

TEST_F(Mnemonics, SetMenuItemMnemonicFindsTheCharacter) {
  MenuRef m = NewMenu(30, "View");
  InsertMenuItemUTF8(m, "Zoom in", 0);
  AppendMenuItemTextUTF8(m, "");
  struct Case {
    int16_t item;
    char c;
    bool answer;
  } cases[] = {{0, 'i', true}, {0, 'q', false}, {1, 'i', true}, {1, 'x', false}, {2, 'a', false}, {9, 'a', true}};
  for (const Case& c : cases) EXPECT_EQ(SetMenuItemMnemonic(m, c.item, c.c), c.answer) << c.item << c.c;
  EXPECT_EQ(m->titleMnemonicIndex, 1);
  EXPECT_EQ(m->titleMnemonic, 'I');
  EXPECT_EQ(GetMenuItemRecord(m, 1)->itemMnemonicIndex, 5);
  DisposeMenu(m);
}

}  // namespace

namespace {
int gTrackedTurns = 0;
OSStatus CountTurn(const EventDescriptor*, Collection, void*) {
  ++gTrackedTurns;
  return noErr;
}
}  // namespace

TEST_F(MenuTracking, EachTurnPostsTheMenusTrackedEvent) {
  const EventTypeSpec tracked{kEventClassMenu, kEventMenuTracked};
  ASSERT_EQ(InstallEventHandler(GetMenuEventTarget(file), CountTurn, 1, &tracked, nullptr, nullptr), noErr);
  gTrackedTurns = 0;
  Script s;
  s.steps = {{0, 0, MoveTo(1)}, {0, 2, Release(1)}};
  EXPECT_EQ(Select(s, file), 1 << 16 | 1);
  RunDeferredEventCallbacks();
  EXPECT_GE(gTrackedTurns, 2);
  // A menu without a target posts nothing.
  EXPECT_EQ(FindMenuEventTarget(edit), nullptr);
  RemoveDeferredEvents(file);
  DisposeMenuEventTarget(file);
}

namespace {
std::vector<int32_t> gAides;
}  // namespace

// The help hook hears the item under the mouse at every turn of the tracking.
TEST_F(MenuTracking, TheHelpHookHearsTheItemUnderTheMouse) {
  gAides.clear();
  SetMenuHelpHook([](int32_t code) { gAides.push_back(code); });
  Script s;
  s.steps = {{0, 0, MoveTo(1)}, {0, 3, MoveTo(5)}, {0, 6, Release(5)}};
  EXPECT_EQ(Select(s, file), 1 << 16 | 5);
  SetMenuHelpHook(nullptr);
  auto entendu = [](int32_t code) { return std::find(gAides.begin(), gAides.end(), code) != gAides.end(); };
  EXPECT_TRUE(entendu(1 << 16 | 1));
  EXPECT_TRUE(entendu(1 << 16 | 5));
  for (int32_t code : gAides) EXPECT_EQ(code >> 16, 1);
}

