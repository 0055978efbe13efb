// Menus: records with their items.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

struct MenuItemRecord {
  char text[256];
  int16_t style;  // text style value of the item
};

struct MenuRecord {
  int16_t menuID;
  char title[256];
  int16_t itemCount;
  Handle items;  // itemCount MenuItemRecord elements
};
typedef MenuRecord** MenuHandle;

// Item position that stands for the end of the menu.
constexpr int16_t kMenuItemAtEnd = 9999;

MenuHandle NewMenu(int16_t id, const char* title);
void DisposeMenu(MenuHandle menu);
int16_t CountMenuItems(MenuHandle menu);
// Inserts the text as one item after item afterItem (0: at the top; past the
// last item: at the end), with style 0.
void InsertMenuItem(MenuHandle menu, const char* text, int16_t afterItem);
// Item n (from 1), or null. The record moves when the menu's items change.
MenuItemRecord* GetMenuItemRecord(MenuHandle menu, int16_t item);
// Shows an item's changed record.
void UpdateMenuItem(MenuHandle menu, int16_t item);
// Appends the names of the resources of a type (and, for 'FONT', the fonts).
void AppendResMenu(MenuHandle menu, ResType type);
