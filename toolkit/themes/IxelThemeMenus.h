// Theme menus: the menu bar and its titles, the pane of open menus, items (icon, mark,
// text, submenu arrow), separators and the menu metrics; and the calls of the menu
// manager.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/drawing/IxelRegions.h"

struct PortRecord;

// What an item draws with (read only).
struct MenuItemDrawRecord {
  const char* text;       // UTF-8
  uint8_t iconId;
  PortRecord* iconImage;  // or null
  uint8_t iconKind;       // 27, 29, 30 or other
  uint8_t mark;           // 18: check mark
  Rect rect;
};

// (rect, depth, colour device, data).
typedef void (*ThemeMenuDrawProc)(const Rect* r, int16_t depth, Boolean colour, void* data);

// States: bar 0 normal, 1 selected, 4 under the mouse; items 0 normal, 1 selected,
// 3 disabled, 4 under the mouse. Item type 1 has a submenu.
void IxelDrawThemeMenuBarBackground(const Rect* rect, int16_t state);
void IxelDrawThemeMenuTitle(const Rect* rect, int16_t state, ThemeMenuDrawProc draw, void* data);
void IxelDrawThemeMenuBackground(const Rect* rect, int16_t menuType);
void IxelGetThemeMenuBackgroundRegion(const Rect* rect, int16_t menuType, RgnHandle region);
// data is the item's record (the draw procedure gets it as its data).
void IxelDrawThemeMenuItem(const Rect* rect, int16_t state, int16_t itemType, ThemeMenuDrawProc draw,
                           MenuItemDrawRecord* item);
void IxelDrawThemeMenuSeparator(const Rect* rect);
// The height of the back end's root drawing surface.
int16_t IxelGetThemeMenuBarHeight();
int16_t IxelGetThemeMenuSeparatorHeight();
void IxelGetThemeMenuItemExtra(int16_t itemType, int16_t* height, int16_t* width);
void IxelGetThemeMenuTitleExtra(int16_t* width, Boolean squished);

// ---- Calls of the menu manager, drawing in the current port --------------------------

struct MenuItemRecord;
// Draws the item's text inside the item frame.
typedef void (*ThemeMenuItemTextProc)(const Rect* rect, MenuItemRecord* item);

void DrawThemeMenuBackground(const Rect* rect);
void DrawThemeMenuItem(const Rect* rect, int16_t state, bool hasSubmenu, ThemeMenuItemTextProc text,
                       MenuItemRecord* item);
void DrawThemeMenuColumnSeparator(const Rect* rect);
int16_t GetThemeMenuSeparatorWidth();
// Makes the theme font (100 titles, 101 items) the current port's font.
void UseThemeMenuFont(int16_t themeFontId);

struct MenuRecord;
// Draws a title's text inside the title rectangle.
typedef void (*ThemeMenuTitleTextProc)(const Rect* rect, MenuRecord* menu);
// Title states: 0 normal, 1 highlighted, 3 disabled, 4 mouse-over.
void DrawThemeMenuBarBackground(const Rect* rect);
void DrawThemeMenuTitle(const Rect* rect, int16_t state, ThemeMenuTitleTextProc text, MenuRecord* menu);
// Room around a title's text in the bar.
int16_t GetThemeMenuTitleInset();
