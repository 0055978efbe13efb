// Menu panes on Linux: every open menu in a pane window of its own, the mouse and keyboard
// tracking inside it, submenus beside their items and the mnemonic letters of menus and
// items ('wmnu' resources or automatic letters).
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/menus/IxelMenus.h"

// Tracks a menu in a pane over the global rectangle; result gets 0 or a choice (menu id << 16
// | item). Answers the bar menu to switch to, or null when the tracking is over.
MenuRef TrackMenu(MenuRef menu, const Rect* pane, int32_t unused, int32_t* result, bool popUp, bool fromBar);
MenuRef TrackMenuPane(MenuRef menu, const Rect* pane, bool* done, int32_t* result, bool popUp, bool fromBar);
// Opens and tracks the submenu of the highlighted item of the parent's pane.
void OpenSubmenu(MenuRef parent, const Rect* parentPane, int16_t* item, bool* done, int32_t* result, bool popUp);
// The next selectable item after start in the direction (+1, -1), wrapping; 0 for none.
int16_t FindNextEnabledItem(MenuRef menu, int16_t start, int16_t direction);
bool ItemHasOpenableSubmenu(MenuRef menu, int16_t item, int16_t* id);
void AbortMenuTracking();
// Set for the whole of TrackMenu.
bool IsMenuTrackingActive();
// Union of the global rectangles of the open panes; empty when none is open.
void GetMenuPanesBounds(Rect* out);
// Called at every turn of a pane's tracking, bar menus and pop-ups alike, with (menu id << 16)
// | the item under the mouse (0 none); the port is kept around it. Null: none.
typedef void (*MenuHelpHook)(int32_t menuAndItem);
void SetMenuHelpHook(MenuHelpHook hook);

// The contextual edit menu (id -2867): its 'MENU' resource, else the built-in items in the
// interface language (French for language 0, else English). Null when memory is short.
MenuRef NewContextualEditMenu();
// Shows the contextual edit menu with item 1 on the global point (v low, h high) and runs
// the chosen edit command on the dialog; 1 when a command was chosen.
struct DialogRecord;
Boolean DoContextualEditMenu(DialogRecord* dialog, int32_t point);

// Mnemonics. The title rectangle of the first bar menu whose title letter is the character.
bool FindMenuTitleByMnemonic(int16_t character, Rect* out);
// Item 0 is the title; false when the text is empty or lacks the character.
bool SetMenuItemMnemonic(MenuRef menu, int16_t item, int16_t character);
void SetMenuMnemonicOptions(bool automaticItems, bool keyTablePass);
void AssignMenuMnemonics(MenuRef menu, int16_t id);

// Test input: called at the start of every turn of a pane's tracking (turn 0 first); it may
// move the mouse and post events to the queue.
typedef void (*MenuTrackingInput)(MenuRef menu, const Rect* pane, int32_t turn, void* user);
void SetMenuTrackingInput(MenuTrackingInput input, void* user);
