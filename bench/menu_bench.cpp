// A 40-item menu, every fourth item holding a 10-item submenu: built, sized, opened in pane
// windows and drawn with its submenus (BM_OpenAndDrawMenu), against as many plain fills of
// the same panes in an offscreen (BM_FillMenuPanes).
#include <benchmark/benchmark.h>

#include <string>

#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/menus/IxelMenuDef.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/windows/IxelWindowSettings.h"

namespace {

constexpr int kItems = 40;
constexpr int kSubItems = 10;

// Keeps an offscreen port current for as long as the object lives, so it must be constructed
// before any menu is built, drawn or filled.
struct Canvas {
  Canvas() {
    IxelInitGraphics(nullptr, 0);
    InitMenus();
    port = NewOffscreenPort(800, 900, 32, 1);
    SetPort(port);
  }
  ~Canvas() {
    // Detached first, so the current port never points at a disposed one.
    SetPort(nullptr);
    DisposePort(port);
  }
  PortRecord* port;
};

MenuRef BuildMenu(int16_t id, int count, const char* word) {
  MenuRef m = NewMenu(id, "Menu");
  // Item 1 starts with "/B", item 25 with "/Z" and item 26 with "/A"; the letters repeat in longer
  // menus.
  for (int i = 1; i <= count; i++) AppendMenuItemTextUTF8(m, (std::string("/") + char('A' + i % 26) + word).c_str());
  return m;
}

// Opens the menu's pane window at the left edge given, draws the items and closes it.
void DrawPane(MenuRef m, int16_t left) {
  // Must run before the bounds are built, because they read the menu's height and width.
  CalcMenuSize(m);
  Rect bounds{30, left, static_cast<int16_t>(30 + m->menuHeight), static_cast<int16_t>(left + m->menuWidth)};
  WindowPtr pane = NewMenuPaneWindow(&bounds, nullptr, m->isHierarchical ? 11 : 10);
  m->paneWindow = pane;
  Rect local = pane->port.portRect;
  ColumnMenuDefProc(kMenuDrawMsg, m, &local, 0, nullptr);
  // Cleared before the window goes, so the menu keeps no pointer to a disposed pane.
  m->paneWindow = nullptr;
  DisposeMenuPaneWindow(pane);
}

void BM_OpenAndDrawMenu(benchmark::State& state) {
  Canvas canvas;
  for (auto _ : state) {
    MenuRef m = BuildMenu(1, kItems, "Item of the menu");
    MenuRef subs[kItems / 4];
    for (int k = 0; k < kItems / 4; k++) {
      subs[k] = BuildMenu(static_cast<int16_t>(100 + k), kSubItems, "Submenu item");
      InsertMenu(subs[k], -1);
      // Items count from 1, so k = 0, 1, 9 hang submenus 100, 101, 109 on items 1, 5, 37.
      GetMenuItemRecord(m, static_cast<int16_t>(4 * k + 1))->itemSubmenuID = static_cast<int16_t>(100 + k);
    }
    DrawPane(m, 10);
    // The main pane is already closed here, but its DrawPane call left the menuWidth that places
    // the submenus at its right edge.
    for (MenuRef s : subs) DrawPane(s, static_cast<int16_t>(10 + m->menuWidth));
    for (MenuRef s : subs) DisposeMenu(s);
    DisposeMenu(m);
  }
}

void BM_FillMenuPanes(benchmark::State& state) {
  Canvas canvas;
  MenuRef m = BuildMenu(1, kItems, "Item of the menu");
  MenuRef s = BuildMenu(2, kSubItems, "Submenu item");
  // Both menus are sized once outside the timed loop, which leaves only fills to measure.
  CalcMenuSize(m);
  CalcMenuSize(s);
  const uint8_t white[8] = {};
  for (auto _ : state) {
    Rect pane{0, 0, m->menuHeight, m->menuWidth};
    FillRect(&pane, white);
    for (int i = 0; i < kItems; i++) {
      const Rect& r = GetMenuItemRecord(m, static_cast<int16_t>(i + 1))->itemRect;
      FillRect(&r, white);
    }
    // One submenu serves for all ten, giving 1 + 40 + 10 * (1 + 10) = 151 fills a pass.
    for (int k = 0; k < kItems / 4; k++) {
      Rect sub{0, 0, s->menuHeight, s->menuWidth};
      FillRect(&sub, white);
      for (int i = 0; i < kSubItems; i++) FillRect(&GetMenuItemRecord(s, static_cast<int16_t>(i + 1))->itemRect, white);
    }
  }
  DisposeMenu(s);
  DisposeMenu(m);
}

BENCHMARK(BM_OpenAndDrawMenu)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FillMenuPanes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
