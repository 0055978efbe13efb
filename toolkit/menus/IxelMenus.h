// Menus: items with texts, marks, styles and commands; the menu list; popups.
#pragma once

#include <cstdint>
#include "toolkit/core/IxelTypes.h"

struct MenuItemRecord {
  char text[256];  // UTF-8
  uint8_t enabled;
  uint8_t checked;
  int16_t style;
  OSType command;
};

struct MenuRecord;
typedef MenuRecord* MenuRef;
// A Carbon-style handler: -9874 lets the event go on.
typedef OSErr (*MenuEventHandler)(MenuRef menu, int16_t kind, int16_t item, void* user);

constexpr int16_t kMaxHandlersMenu = 4;

struct MenuRecord {
  int16_t id;
  char title[256];
  int16_t count;
  MenuItemRecord* items;  // pointer block of `capacity` items
  int16_t capacity;
  uint8_t systemFont;
  int16_t fontSize;
  int16_t width, height;  // set by the definition's sizing message
  struct {
    int16_t kind;
    MenuEventHandler handler;
    void* user;
  } handlers[kMaxHandlersMenu];
};

MenuRef NewMenu(int16_t id, const char* title);
void DisposeMenu(MenuRef menu);
// Inserts into the menu list (-1: the hierarchical part); DeleteMenu takes it out.
void InsertMenu(MenuRef menu, int16_t beforeId);
void DeleteMenu(int16_t id);
MenuRef GetMenuHandle(int16_t id);
int16_t GetMenuID(MenuRef menu);

// Appends (after = count) or inserts an item after item `after`; its number.
int16_t InsertMenuItemText(MenuRef menu, const char* text, int16_t after);
void InsertMenuItemTextWithCFString(MenuRef menu, const char* utf8, int16_t after, uint32_t attributes,
                                    OSType command);
// The same for callers that do not need the number (0 first, a large value last).
void InsertMenuItem(MenuRef menu, const char* text, int16_t after);
int16_t CountMenuItems(MenuRef menu);
void CheckItem(MenuRef menu, int16_t item, bool on);
bool IsItemChecked(MenuRef menu, int16_t item);
void SetItemStyle(MenuRef menu, int16_t item, int16_t style);
int16_t GetItemStyle(MenuRef menu, int16_t item);
void DisableMenuItem(MenuRef menu, int16_t item);
void EnableMenuItem(MenuRef menu, int16_t item);
bool IsMenuItemEnabled(MenuRef menu, int16_t item);
void GetMenuItemTextUTF8(MenuRef menu, int16_t item, char* out, int32_t size);
void GetMenuItemText(MenuRef menu, int16_t item, char* out, int32_t size);
void SetMenuItemCommandID(MenuRef menu, int16_t item, OSType command);
// The menu and item of the list that carry the command; false when none.
bool FindMenuCommand(OSType command, MenuRef* menu, int16_t* item);
// Appends the names of the resources of a type (and, for 'FONT', the fonts).
void AppendResMenu(MenuRef menu, ResType type);
void SetMenuSystemFont(MenuRef menu, int16_t size);
// The definition's sizing message (2): fills width and height.
void CalcMenuSize(MenuRef menu);

// Tracks the popup at (top, left) with item under the mouse; (menu id << 16) | item,
// 0 for none. Until menus are shown, a script answers.
int32_t PopUpMenuSelect(MenuRef menu, int16_t top, int16_t left, int16_t item);
typedef int32_t (*PopupScript)(MenuRef menu, int16_t top, int16_t left, int16_t item, void* user);
void SetPopupScript(PopupScript script, void* user);
// A simpler script that answers only the item chosen in the menu (0 for none).
typedef int16_t (*PopUpMenuScript)(MenuRef menu, void* user);
void SetPopUpMenuScript(PopUpMenuScript script, void* user);

OSErr InstallMenuEventHandler(MenuRef menu, int16_t kind, MenuEventHandler handler, void* user);
// Delivers a menu event to the menu's handlers; kEventNotHandledErr when none takes it.
OSErr SendMenuEvent(MenuRef menu, int16_t kind, int16_t item);
