// The theme's menu drawing: pane background, item frames and highlight, column
// separators, and the fonts of the menu bar (100) and of the items (101).
#pragma once

#include <cstdint>
#include "toolkit/core/IxelTypes.h"

struct MenuItemRecord;
// Draws the item's text inside the item frame.
typedef void (*ThemeMenuItemTextProc)(const Rect* rect, MenuItemRecord* item);

// Item states: 0 normal, 1 highlighted, 3 disabled.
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
