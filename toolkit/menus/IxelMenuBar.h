// The menu bar: its height, the titles laid out and drawn on the menu-bar surface, title
// states and the title under a point.
#pragma once

#include <cstdint>
#include "toolkit/core/IxelTypes.h"

struct MenuRecord;
struct PortRecord;

// Height of the menu bar in pixels; 32 until UpdateMenuBarHeight.
int16_t GetMBarHeight();
// Measures the bar's font and gives the menu-bar surface that height, then draws the bar.
void UpdateMenuBarHeight();
// The same, for a change of theme or of interface language.
void UpdateMenuBarMetrics();
// Draws the bar on the menu-bar surface (nothing while it has no pixels); the InPort form
// draws into the caller's port, the bar filling its rectangle.
void DrawMenuBarTitles();
void DrawMenuBarTitlesInPort(PortRecord* port);
void DrawMenuBar();
void InvalMenuBar();
// State 0 normal, 1 highlighted, 3 disabled, 4 mouse-over; regular menus only.
void DrawMenuTitle(MenuRecord* menu, int16_t state);
void DrawMenuTitleText(const Rect* rect, MenuRecord* menu);
void SetShowMenuMnemonics(bool on);
// The regular menu whose title contains the global point; null when none.
MenuRecord* FindMenuBarMenuAtPoint(Point where);
// Mouse-over feedback, on or off: kind 1 a bar title (part = menu id), 2 a title-bar box of
// the window, 3 a part of the control.
struct IxelWindowRecord;
void PaintHoverHighlight(int16_t kind, IxelWindowRecord* window, void* control, int16_t part, bool on);
// Every menu of the list: item sizes, then the size message.
void RecalcAllMenus();
// Text size of the items' font.
float GetMenuItemFontSize();
