// The file selector's pop-up menus: the options menu, the sidebar menu and the colour-label
// menu, each built afresh with the current state marked and applied at once.
#pragma once

#include <cstdint>

#include "dialogs/selector/FileSelector.h"

struct IxelWindowRecord;
typedef IxelWindowRecord* WindowPtr;

// Items of the options menu.
enum : int16_t {
  kOptionNewFolder = 1,
  kOptionShowSidebar = 3,
  kOptionShowPreview = 4,
  kOptionListView = 6,
  kOptionDetailedView = 8,
  kOptionIncreaseSize = 10,
  kOptionDecreaseSize = 11,
  kOptionSmallFont = 12,
  kOptionSortByName = 14,   // through kOptionSortByPath, in the order of the menu
  kOptionSortByPath = 19,
  kOptionInvertedSort = 21,
  kOptionSystemSearch = 23,
  kOptionIconsPreview = 24,
  kOptionShowHidden = 25,
  kOptionPackages = 26,
  kOptionFolderSizes = 27,
  kOptionContextualHelp = 28,
  kOptionAllowMove = 29,
  kOptionRevert = 31,
  kOptionEraseBanned = 32,
};

// Items of the sidebar menu; the locations follow from kSidebarMenuFirstLocation.
enum : int16_t {
  kSidebarMenuShow = 1,
  kSidebarMenuAsList = 2,
  kSidebarMenuBigger = 3,
  kSidebarMenuSmaller = 4,
  kSidebarMenuSmallFont = 5,
  kSidebarMenuFirstLocation = 7,
};

// Appends string n (or the default) as an item of the pop-up menu under construction;
// keyChar above 0 is shown as its key, a disabled item is disabled after appending.
void AppendSelectorMenuItem(int16_t stringId, const char* defaultText, bool checked, char keyChar, bool enabled);
void AppendSelectorString(int16_t stringId, const char* defaultText, bool checked);

// Build the menu as the pop-up under construction (PopupMenuEnd disposes of it).
void BuildSelectorOptionsMenu(const SelectorState* state);
void BuildSidebarOptionsMenu(const SelectorState* state);
void BuildColourLabelMenu();

// Apply a chosen item; separators and disabled items do nothing.
void ApplySelectorOption(SelectorState* state, int32_t item);
void ApplySidebarOption(SelectorState* state, int32_t item);
// Item 1 clears the search; item n (2..8) searches for "colorlabel=" n - 1.
void ApplyColourLabel(SelectorState* state, int32_t item);

// Pop up at the mouse and apply the choice (none: nothing changes).
void SelectorOptionsMenu(SelectorState* state);
void SidebarOptionsMenu(SelectorState* state);
void ColourLabelMenu(SelectorState* state);

// Grows (delta > 0) or shrinks the icon cells (60 to 256 wide) or the list rows (22 to 100).
void ChangeSelectorItemSize(SelectorState* state, int32_t delta);
// Every setting takes its default, the recents and favourites are emptied; the folder, the
// window and what the caller asked for stay.
void RevertSelectorSettings(SelectorState* state);

// The colour-label button in rect, and a dot of label 1..7 (others: the current colour).
void DrawColourLabelButton(WindowPtr window, const Rect* rect);
void DrawLabelDot(int32_t label, const Rect* rect);

// Asks a name and creates the folder in the listed folder; false when none is made.
bool NewFolderInSelector(SelectorState* state);
