// The column menu definition: lays a menu's items out in columns that fit the screen,
// draws them through the theme, finds and highlights the item under the mouse and places
// pop-up menus with their current item under the pop-up point.
#pragma once

#include <cstdint>
#include "toolkit/menus/IxelMenus.h"

// Messages (kMenuDrawMsg ...) as (message, menu, rect, point, item in/out). The point is
// packed with v in the low half and h in the high half; for the pop-up message it is the
// wanted (top, left) and item the item to put under it.
void ColumnMenuDefProc(int16_t message, MenuRef menu, Rect* rect, int32_t point, int16_t* item);
// Lays the items out under top; the top after the menu slid up towards the menu bar.
int16_t CalcColumnMenuSize(MenuRef menu, int16_t top);
// Draws item n normal or highlighted; the item callback's answer (0 without one).
int16_t DrawMenuItemHilite(MenuRef menu, int16_t n, bool on);
void DrawMenuItemText(const Rect* rect, MenuItemRecord* item);
// "Ctrl+", "Alt+", "Shift+" and the key; empty without a key equivalent. out holds 32 bytes.
void FormatKeyEquivalent(const MenuItemRecord* item, char* out);
// The size of the colour icon of id icon + 256; 32 x 32 without one.
void GetMenuItemIconSize(int16_t icon, int16_t* width, int16_t* height);
// Draws the colour icon of the id into rect, blended grey when disabled.
void PlotMenuItemIcon(const Rect* rect, int16_t id, bool enabled);
// (menu id << 16) | item of the last item found under the mouse, also a disabled one.
int32_t GetMenuHit();
