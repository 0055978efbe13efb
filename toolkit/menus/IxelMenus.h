// Menus: records with linked items, the menu list of the bar and of the submenus, menus
// from 'MENU' and 'MBAR' resources or from item texts with metacharacters, item
// attributes, key equivalents and the edit-menu search.
#pragma once

#include <cstdint>
#include "toolkit/core/IxelTypes.h"

struct MenuRecord;
typedef MenuRecord* MenuRef;
typedef MenuRef MenuHandle;

struct MenuItemRecord {
  char* itemText;  // UTF-8, own block 'amm2'; null until set
  uint8_t itemIcon;
  void* itemImage;
  uint8_t itemCmd;        // 27: submenu id in itemMark; 29, 30: small icon
  uint8_t itemModifiers;  // 0x01 Shift, 0x02 Alt, 0x04 bit 0x1000, 0x08 no command key
  uint8_t itemMark;       // 18: check mark
  uint8_t itemStyle;
  int16_t itemSubmenuID;
  int16_t itemWidth;
  int16_t itemHeight;
  Rect itemRect;  // relative to the pane's top-left corner
  uint8_t itemEnabled;
  int16_t itemMnemonicIndex;
  uint8_t itemMnemonic;
  uint8_t itemBadge;
  MenuItemRecord* nextItem;
  OSType itemCommandID;
};

// Definition procedure messages.
enum : int16_t { kMenuDrawMsg = 0, kMenuChooseMsg = 1, kMenuSizeMsg = 2, kMenuPopUpMsg = 3 };
typedef void (*MenuDefProcPtr)(int16_t message, MenuRef menu, Rect* rect, int32_t point, int16_t* item);
// (-1, item rect) from the size routine: extra width; (item, item rect) after drawing.
typedef int16_t (*MenuItemCallback)(MenuRef menu, int16_t item, const Rect* rect);

// A Carbon-style handler: -9874 lets the event go on.
typedef OSErr (*MenuEventHandler)(MenuRef menu, int16_t kind, int16_t item, void* user);
constexpr int16_t kMaxHandlersMenu = 4;

struct MenuRecord {
  int16_t menuID;
  int16_t menuWidth;
  int16_t menuHeight;
  MenuDefProcPtr menuProc;
  MenuItemCallback itemCallback;
  int16_t menuFont;
  int16_t menuFontSize;
  uint32_t enableFlags;  // bit 0: the whole menu
  char menuTitle[256];   // UTF-8
  MenuItemRecord* firstItem;
  int16_t isHierarchical;
  Rect titleRect;
  int16_t titleMnemonicIndex;
  uint8_t titleMnemonic;
  void* paneWindow;
  uint8_t opensLeftward;
  struct {
    int16_t kind;
    MenuEventHandler handler;
    void* user;
  } handlers[kMaxHandlersMenu];
};

// Menus and the menu list. Texts without a UTF-8 byte-order mark are in the interface
// encoding.
void InitMenus();
MenuRef NewMenu(int16_t id, const char* title);
MenuRef GetMenu(int16_t resourceId);
// A menu from 'MENU' bytes; null, with a report, for bytes that do not hold one.
MenuRef NewMenuFromMENU(const uint8_t* data, int32_t size, int16_t id);
// Handle 'Amm3' laid out as the menu list (int16 regular, int16 hierarchical, MenuRef[]).
Handle GetNewMBar(int16_t resourceId);
Handle NewMBarFromBytes(const uint8_t* data, int32_t size);
void DisposeMenu(MenuRef menu);
void DisposeTemporaryMenu(MenuRef menu);
// Inserts into the menu list (-1: the hierarchical part); DeleteMenu takes it out.
void InsertMenu(MenuRef menu, int16_t beforeId);
void DeleteMenu(int16_t id);
MenuRef GetMenuHandle(int16_t id);
int16_t GetMenuID(MenuRef menu);
void ClearMenuBar();
Handle GetMenuBar();
void SetMenuBar(Handle list);
// Regular menus (bar order) then hierarchical ones; null entries are possible.
int16_t CountMenuListRegular();
int16_t CountMenuListHierarchical();
MenuRef GetMenuListEntry(int16_t index);  // 0-based over both parts
void HiliteMenu(int16_t id);
void HiliteMenuTitle(int16_t id);
int16_t GetHilitedMenuTitle();
// No title highlighted, no choice, no tracking or tracking input, no pop-up scripts, no
// mnemonics shown; the menus stay.
void ResetMenuState();
// Regular menu whose items 3 to 5 carry 'X', 'C' and 'V' (the first plain 'X' decides).
bool FindEditMenu(int16_t* id);
// Saves the bar menus' enable flags in the dialog and disables them; the restore puts them
// back when the bar is still the one saved.
struct DialogRecord;
void DisableMenuBarForModal(DialogRecord* dialog);
void RestoreMenuBarAfterModal(DialogRecord* dialog);
void SetMenuItemCallback(MenuRef menu, MenuItemCallback callback);
int32_t MenuChoice();
void SetMenuChoice(int32_t choice);
bool IsMenuTracking();

// Items (numbered from 1). Item texts may hold several items separated by ';' and
// metacharacter prefixes ("/c" key, "!c" mark, "<c" style, "^c" icon, "(" disabled, "\").
OSErr InsertMenuItemCore(MenuRef menu, const char* utf8, int16_t after);
// Appends (after = count) or inserts an UTF-8 text after item `after`; the first new number.
int16_t InsertMenuItemText(MenuRef menu, const char* text, int16_t after);
void InsertMenuItemTextWithCFString(MenuRef menu, const char* utf8, int16_t after, uint32_t attributes,
                                    OSType command);
// Interface encoding (0 first, a large value last).
void InsertMenuItem(MenuRef menu, const char* text, int16_t after);
void InsertMenuItemUTF8(MenuRef menu, const char* utf8, int16_t after);
void AppendMenu(MenuRef menu, const char* text);
void AppendMenuItemTextUTF8(MenuRef menu, const char* utf8);
void DeleteMenuItem(MenuRef menu, int16_t item);
OSErr SetMenuItemTextCore(MenuRef menu, int16_t item, const char* utf8);
void SetMenuItemText(MenuRef menu, int16_t item, const char* text);
void SetMenuItemTextUTF8(MenuRef menu, int16_t item, const char* utf8);
MenuItemRecord* GetMenuItemRecord(MenuRef menu, int16_t item);
int16_t CountMenuItems(MenuRef menu);
void CheckItem(MenuRef menu, int16_t item, bool on);
bool IsItemChecked(MenuRef menu, int16_t item);
void SetItemMark(MenuRef menu, int16_t item, uint8_t mark);
void GetItemMark(MenuRef menu, int16_t item, int16_t* mark);
void SetItemStyle(MenuRef menu, int16_t item, int16_t style);
int16_t GetItemStyle(MenuRef menu, int16_t item);
void SetItemCmd(MenuRef menu, int16_t item, uint8_t cmd);
void GetItemCmd(MenuRef menu, int16_t item, int16_t* cmd);
OSErr SetMenuItemModifiers(MenuRef menu, int16_t item, uint8_t flags);
OSErr GetMenuItemModifiers(MenuRef menu, int16_t item, uint8_t* flags);
int16_t SetItemIcon(MenuRef menu, int16_t item, uint8_t icon);
int16_t GetItemIcon(MenuRef menu, int16_t item, int16_t* icon);
void SetMenuItemRect(MenuRef menu, int16_t item, const Rect* r);
// n = 0 works on the whole menu (bit 0 of enableFlags).
void DisableMenuItem(MenuRef menu, int16_t item);
void EnableMenuItem(MenuRef menu, int16_t item);
// The item keeps its number but leaves the menu's pane: no room, no text, never chosen, until
// a text is set again.
void HideMenuItem(MenuRef menu, int16_t item);
bool IsMenuItemHidden(MenuRef menu, int16_t item);
void EnableMenuItemRedraw(MenuRef menu, int16_t item);
void DisableMenuItemRedraw(MenuRef menu, int16_t item);
bool IsMenuItemEnabledCore(MenuRef menu, int16_t item);
bool IsMenuItemEnabled(MenuRef menu, int16_t item);
// Enabled, in an enabled menu and not a separator.
bool IsMenuItemSelectable(MenuRef menu, int16_t item);
// At most size - 1 bytes; the empty text for a missing item.
void GetMenuItemTextUTF8(MenuRef menu, int16_t item, char* out, int32_t size);
// The text in the interface encoding.
void GetMenuItemText(MenuRef menu, int16_t item, char* out, int32_t size);
void SetMenuItemCommandID(MenuRef menu, int16_t item, OSType command);
// The menu and item of the list that carry the command; false when none.
bool FindMenuCommand(OSType command, MenuRef* menu, int16_t* item);
// Appends the names of the resources of a type (and, for 'FONT', the fonts).
void AppendResMenu(MenuRef menu, ResType type);
void SetMenuSystemFont(MenuRef menu, int16_t size);
// Removes every item and appends one per font of the font table; the number of fonts.
int16_t FillMenuWithFonts(MenuRef menu);
// A new CFString-like string of the item's text (of the empty text for a missing item).
struct PortRecord;
struct CFStringRecord;
OSErr CopyMenuItemTextAsCFString(MenuRef menu, int16_t item, CFStringRecord** out);
// Gives the item the shared image of the port's pixels; GetItemOffscreen its port or null.
void SetItemOffscreen(MenuRef menu, int16_t item, PortRecord* port);
// The port of the item's shared image, null when it has none.
PortRecord* GetItemRecordOffscreen(const MenuItemRecord* item);
PortRecord* GetItemOffscreen(MenuRef menu, int16_t item);
void MenuManagerNoOp();

// Sizes: the item size routine, all items then the size message, the size message alone.
void CalcMenuItemSize(MenuRef menu, MenuItemRecord* item);
void UpdateMenuItemSize(MenuRef menu, MenuItemRecord* item);
// The same rules in the current port with its font as it stands.
void CalcMenuItemSizeNoPort(MenuRef menu, MenuItemRecord* item);
// The item sizes in that font, style and size, then the size message.
void CalcMenuSizeWithFont(MenuRef menu, int16_t font, int16_t style, float size);
void CalcMenuItemSizes(MenuRef menu);
void CalcMenuSize(MenuRef menu);

// Key equivalents: a choice (menu id << 16 | item), 0 for none. Modifier word bits:
// 0x100 Control (the command key), 0x200 left Shift, 0x800 Alt, 0x1000 the further bit.
int32_t MenuKeyWithModifiers(int16_t character, uint16_t modifiers);
int32_t MenuKey(int16_t character);
struct EventRecord;
int32_t MenuEvent(const EventRecord* event);
int32_t FindMenuKeyInMenu(MenuRef menu, int16_t character, uint16_t modifiers, bool searchSubmenus,
                          bool selectableOnly);

// Tracks the menus after a mouse-down in the menu bar (global point, h high, v low); the
// choice, 0 for none. The chosen title stays highlighted until HiliteMenu(0).
int32_t MenuSelect(int32_t start);
// Shows the menu in a pane with item at (top, left) and tracks it; (menu id << 16) | item,
// 0 for none.
int32_t PopUpMenuSelect(MenuRef menu, int16_t top, int16_t left, int16_t item);
// Test input for pop-ups: the script sees the request when the pane opens; the item it
// answers is then clicked (0: Escape) through the event queue.
typedef int32_t (*PopupScript)(MenuRef menu, int16_t top, int16_t left, int16_t item, void* user);
void SetPopupScript(PopupScript script, void* user);
// The same with an answer that names only the item (0 for none).
typedef int16_t (*PopUpMenuScript)(MenuRef menu, void* user);
void SetPopUpMenuScript(PopUpMenuScript script, void* user);

OSErr InstallMenuEventHandler(MenuRef menu, int16_t kind, MenuEventHandler handler, void* user);
// Delivers a menu event to the menu's handlers; kEventNotHandledErr when none takes it.
OSErr SendMenuEvent(MenuRef menu, int16_t kind, int16_t item);
