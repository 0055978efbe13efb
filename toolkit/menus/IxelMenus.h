// Menus: item lists with enabled and checked states, and pop-up selection.
#pragma once

#include <cstdint>
#include "toolkit/core/IxelTypes.h"

struct IxelMenu;
typedef IxelMenu* MenuRef;

MenuRef NewMenu(int16_t id, const char* title);
void DisposeMenu(MenuRef menu);
int16_t GetMenuID(MenuRef menu);
// Menu list: -1 inserts into the hierarchical part.
void InsertMenu(MenuRef menu, int16_t beforeId);
void DeleteMenu(int16_t id);
MenuRef GetMenuHandle(int16_t id);
// Inserts an item after item `after` (0 first, a large value last).
void InsertMenuItem(MenuRef menu, const char* text, int16_t after);
int16_t CountMenuItems(MenuRef menu);
void GetMenuItemText(MenuRef menu, int16_t item, char* text, int32_t size);
void DisableMenuItem(MenuRef menu, int16_t item);
void EnableMenuItem(MenuRef menu, int16_t item);
bool IsMenuItemEnabled(MenuRef menu, int16_t item);
void CheckItem(MenuRef menu, int16_t item, bool on);
bool IsItemChecked(MenuRef menu, int16_t item);
void SetItemStyle(MenuRef menu, int16_t item, int16_t style);
int16_t GetItemStyle(MenuRef menu, int16_t item);  // 0 for an unknown item
// Appends the names of the resources of a type (and, for 'FONT', the fonts).
void AppendResMenu(MenuRef menu, ResType type);
void SetMenuSystemFont(MenuRef menu, int16_t size);
// Tracks the menu at a position: (menu id << 16) | item, 0 for none.
int32_t PopUpMenuSelect(MenuRef menu, int16_t top, int16_t left, int16_t item);
// Until menus are shown, a script (set by tests or callers that drive a menu) answers
// the item chosen; without one nothing is chosen.
typedef int16_t (*PopUpMenuScript)(MenuRef menu, void* user);
void SetPopUpMenuScript(PopUpMenuScript script, void* user);
