/*
 * Builds the selector's pop-up menus, applies the item chosen in them and draws the colour-label
 * button and dot. Each menu is a pair: a build function appends items in a fixed order, marked and
 * disabled from the SelectorState, and an apply function acts on the item's position, which
 * therefore has to match the enums. The functions that pop a menu up run the pair around
 * PopupMenuTrackAndEnd. Applying changes the state first, then sorts, loads again or invalidates
 * what the change touches. It repeats the tests behind the disabled items, so it does not depend
 * on the menu for them.
 */
#include "dialogs/selector/SelectorMenus.h"

#include <cstdio>
#include <cstring>

#include "dialogs/selector/SelectorInternal.h"
#include "dialogs/selector/SelectorMouse.h"
#include "dialogs/selector/SelectorPreview.h"
#include "dialogs/selector/SelectorSidebar.h"
#include "dialogs/selector/SelectorViews.h"
#include "toolkit/dialoghelpers/IxelDialogHelpers.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/files/IxelDesktopFiles.h"
#include "toolkit/files/IxelFiles.h"

namespace {

// A separator counts as an item, so adding or removing one shifts the number of every item after
// it and the enums have to follow.
void Separator() {
  PopupMenuAppend("-", false);
  PopupMenuDisableLast();
}

// No focus, or an index past the end of the list, counts as "not a folder", so Detailed view stays
// enabled then.
bool FocusedEntryIsFolder(const SelectorState* state) {
  const int32_t f = state->focusedEntry;
  if (f < 0 || f >= EntryCount(gSelector.list)) return false;
  return (EntryAt(gSelector.list, f)->attributes & kEntryFolder) != 0;
}

// Any non-zero value becomes 0, so a flag leaves here as 0 or 1.
void Toggle(uint8_t* flag) { *flag = *flag ? 0 : 1; }

// Leaves normalOrder alone, so a new key is sorted in the direction already chosen.
void SortBy(SelectorState* state, int32_t key) {
  state->sortKey = key;
  SelectorSortList(state);
  InvalidateSelectorItem(state, kSelectorItemList);
}

// For options that change which entries belong in the list or what is gathered about them, such as
// hidden items or folder sizes; sorting or redrawing the present entries would not be enough for
// these.
void ListAgain(SelectorState* state) {
  SelectorLoadFolder(state);
  InvalidateSelectorItem(state, kSelectorItemList);
  InvalidateSelectorItem(state, kSelectorItemStatus);
}

// For changes to the sidebar's rows or their size: list mode, icon size, shown locations, factory
// settings. Changes of the font or of the pictures alone do not go through the layout.
void RedrawSidebar(SelectorState* state) {
  LayoutSidebar(state);
  RebuildSidebar(state);
}

// Sort keys of items 14 to 19.
constexpr int32_t kSortOfItem[6] = {kSortByName, kSortByDate, kSortBySize, kSortByKind, kSortByInformation, kSortByPath};

}  // namespace

// PopupMenuMarkLast and PopupMenuDisableLast act on the item appended last, so they have to follow
// their own append directly. A keyChar of 0 means no key.
void AppendSelectorMenuItem(int16_t stringId, const char* defaultText, bool checked, char keyChar, bool enabled) {
  PopupMenuAppend(SelectorString(stringId, defaultText), checked);
  if (keyChar > 0) PopupMenuMarkLast(static_cast<uint8_t>(keyChar));
  if (!enabled) PopupMenuDisableLast();
}

void AppendSelectorString(int16_t stringId, const char* defaultText, bool checked) {
  PopupMenuAppend(SelectorString(stringId, defaultText), checked);
}

// ---- Options menu -------------------------------------------------------------------------

void BuildSelectorOptionsMenu(const SelectorState* state) {
  // Begun before the null test, so the caller has a menu under construction in either case, an
  // empty one for a null state.
  PopupMenuBegin();
  if (!state) return;
  AppendSelectorMenuItem(80, "Create folder", false, 'N', true);
  Separator();
  AppendSelectorMenuItem(40, "Show sidebar", state->sidebarShown, 0, true);
  AppendSelectorMenuItem(41, "Show preview", state->previewShown, 0, state->previewProc != nullptr);
  Separator();
  AppendSelectorMenuItem(42, "Show items as list", state->viewMode == 0, 'M', true);
  Separator();
  AppendSelectorMenuItem(37, "Detailed view", false, 'P', !FocusedEntryIsFolder(state));
  Separator();
  AppendSelectorMenuItem(43, "Increase items size", false, '+', true);
  AppendSelectorMenuItem(44, "Decrease items size", false, '-', true);
  AppendSelectorMenuItem(66, "Small font", state->smallFont, 0, true);
  Separator();
  AppendSelectorMenuItem(45, "Sort by name", state->sortKey == kSortByName, 'T', true);
  AppendSelectorMenuItem(46, "Sort by date", state->sortKey == kSortByDate, 'D', true);
  AppendSelectorMenuItem(47, "Sort by size", state->sortKey == kSortBySize, 'S', true);
  AppendSelectorMenuItem(48, "Sort by kind", state->sortKey == kSortByKind, 'K', true);
  AppendSelectorMenuItem(49, "Sort by information", state->sortKey == kSortByInformation, 'H', true);
  // Enabled only while the list holds search results; the key can still be the current one, and is
  // then marked though disabled.
  AppendSelectorMenuItem(50, "Sort by path", state->sortKey == kSortByPath, 'F', state->searchResults != 0);
  Separator();
  AppendSelectorMenuItem(70, "Inverted sort", state->normalOrder == 0, 'I', true);
  Separator();
  char tool[kIxelPathBufferSize] = {};
  if (GetSystemSearchToolName(tool)) {
    // A tool name that fills its own buffer still leaves 64 bytes for the words of the translated
    // format; snprintf cuts what goes beyond.
    char text[kIxelPathBufferSize + 64];
    // The tool's name is an argument, never part of the format.
    snprintf(text, sizeof text, SelectorFormat(55, "Search using %s"), tool);
    PopupMenuAppend(text, state->systemSearch);
  } else {
    // A disabled line takes the place of the search item, so it still counts as item 23 and "Allow
    // icons preview" stays item 24. Without it, each later choice would apply the option before
    // the one chosen.
    PopupMenuAppend("-", state->systemSearch);
    PopupMenuDisableLast();
  }
  AppendSelectorString(51, "Allow icons preview", state->loadIcons);
  AppendSelectorString(52, "Show hidden items", state->showHidden);
  AppendSelectorString(53, "Explore packages", state->browsePackages);
  AppendSelectorString(39, "Compute folders size", state->showFolderSizes);
  AppendSelectorString(59, "Contextual help", state->showTooltips);
  AppendSelectorString(112, "Allow items to move", state->allowMove);
  Separator();
  AppendSelectorMenuItem(54, "Revert to factory settings", false, '0', true);
  AppendSelectorString(149, "Erase banned files list", false);
}

// Changes only the size the current view uses; the other view keeps its own.
void ChangeSelectorItemSize(SelectorState* state, int32_t delta) {
  if (!state || delta == 0) return;
  if (state->viewMode == 1) {
    // Added and clamped in 32 bits before narrowing, so the sum does not wrap in the 16-bit field.
    // The height follows the width: 120 with delta 8 gives cells 128 wide and 70 high, while 252
    // with delta 8 stops at 256 and 198.
    int32_t w = state->iconCellWidth + delta;
    w = w < 60 ? 60 : (w > 256 ? 256 : w);
    state->iconCellWidth = static_cast<int16_t>(w);
    state->iconCellHeight = static_cast<int16_t>(w - 58);
  } else {
    int32_t h = state->rowHeight + delta;
    // A row of 98 with delta 8 stops at 100, one of 24 with delta -8 at 22.
    state->rowHeight = static_cast<int16_t>(h < 22 ? 22 : (h > 100 ? 100 : h));
  }
  InvalidateSelectorItem(state, kSelectorItemList);
}

void RevertSelectorSettings(SelectorState* state) {
  if (!state) return;
  // The defaults are built in a separate state, the values that must survive are copied into it,
  // and the whole is assigned back. A field added to SelectorState is therefore reset here unless
  // a copy is added below.
  SelectorState fresh;
  // The save mode is handed over by this call, not by the copies below.
  InitSelectorState(&fresh, state->saveMode != 0);
  // What the caller and the navigation set stays; every setting of the settings file resets.
  memcpy(fresh.folderPath, state->folderPath, sizeof fresh.folderPath);
  memcpy(fresh.fileName, state->fileName, sizeof fresh.fileName);
  memcpy(fresh.title, state->title, sizeof fresh.title);
  fresh.window = state->window;
  fresh.windowBounds = state->windowBounds;
  fresh.chosenFilter = state->chosenFilter;
  fresh.rootFolderId = state->rootFolderId;
  fresh.fileCount = state->fileCount;
  fresh.folderCount = state->folderCount;
  fresh.totalSize = state->totalSize;
  fresh.listedFolderId = state->listedFolderId;
  fresh.typeFilter = state->typeFilter;
  fresh.multiple = state->multiple;
  fresh.chooseFolder = state->chooseFolder;
  fresh.nameRequired = state->nameRequired;
  fresh.focusItem = state->focusItem;
  fresh.filter = state->filter;
  fresh.filterData = state->filterData;
  fresh.previewProc = state->previewProc;
  fresh.previewValue = state->previewValue;
  fresh.previewAnswer = state->previewAnswer;
  fresh.previewLimitKB = state->previewLimitKB;
  fresh.focusedEntry = state->focusedEntry;
  fresh.anchorEntry = state->anchorEntry;
  // The entries on display are not loaded again here, so the flags and the text that describe a
  // search stay with them.
  fresh.searchResults = state->searchResults;
  fresh.searchFromSystem = state->searchFromSystem;
  fresh.searchRunning = state->searchRunning;
  memcpy(fresh.searchText, state->searchText, sizeof fresh.searchText);
  fresh.digestState = state->digestState;
  fresh.digest = state->digest;
  fresh.active = state->active;
  fresh.confirmed = state->confirmed;
  memcpy(fresh.volumeMountPath, state->volumeMountPath, sizeof fresh.volumeMountPath);
  memcpy(fresh.volumeName, state->volumeName, sizeof fresh.volumeName);
  *state = fresh;
  // Recents and favourites live outside SelectorState, so the assignment above does not reach
  // them.
  PathListDeleteAll(RecentsList());
  PathListDeleteAll(FavoritesList());
  MarkAllPicturesStale(gSelector.list);
  ResetSelectorViewGlobals();
  // The sort key and the direction are back at their defaults, so the entries have to be put in
  // that order before the list is drawn.
  SelectorSortList(state);
  RedrawSidebar(state);
  InvalidateSelectorItem(state, kSelectorItemList);
}

void ApplySelectorOption(SelectorState* state, int32_t item) {
  if (!state) return;
  // The six sort items are handled as a range: item 16 gives index 2, which is kSortBySize.
  // kSortOfItem and the enum have to keep the same order.
  if (item >= kOptionSortByName && item <= kOptionSortByPath) {
    if (item == kOptionSortByPath && !state->searchResults) return;
    SortBy(state, kSortOfItem[item - kOptionSortByName]);
    return;
  }
  switch (item) {
    case kOptionNewFolder:
      NewFolderInSelector(state);
      break;
    case kOptionShowSidebar:
      // With a window the sidebar opens and closes over the next passes of the loop.
      if (state->window) StartPanelAnimation(state, false, !state->sidebarShown);
      else Toggle(&state->sidebarShown);
      InvalidateSelectorItem(state, kSelectorItemSidebar);
      InvalidateSelectorItem(state, kSelectorItemList);
      break;
    case kOptionShowPreview:
      if (!state->previewProc) return;
      if (state->window) StartPanelAnimation(state, true, !state->previewShown);
      else Toggle(&state->previewShown);
      InvalidateSelectorItem(state, kSelectorItemList);
      break;
    case kOptionListView:
      // The result is 0 or 1: icon view (1) goes to 0, any other value to 1.
      state->viewMode = state->viewMode == 1 ? 0 : 1;
      ListAgain(state);
      break;
    case kOptionDetailedView:
      if (FocusedEntryIsFolder(state)) return;
      OpenDetailedViewer();
      break;
    case kOptionIncreaseSize:
      ChangeSelectorItemSize(state, 8);
      break;
    case kOptionDecreaseSize:
      ChangeSelectorItemSize(state, -8);
      break;
    case kOptionSmallFont:
      Toggle(&state->smallFont);
      InvalidateSelectorItem(state, kSelectorItemList);
      break;
    case kOptionInvertedSort:
      state->normalOrder = state->normalOrder == 1 ? 0 : 1;
      SelectorSortList(state);
      InvalidateSelectorItem(state, kSelectorItemList);
      break;
    case kOptionSystemSearch:
      if (!SelectorHasSystemSearch()) return;
      Toggle(&state->systemSearch);
      break;
    case kOptionIconsPreview:
      Toggle(&state->loadIcons);
      // Pictures obtained under the previous setting are marked stale before the redraw, and the
      // sidebar is rebuilt for the same reason. Its layout can stay, since the rows keep their
      // size.
      MarkAllPicturesStale(gSelector.list);
      ResetSelectorViewGlobals();
      RebuildSidebar(state);
      InvalidateSelectorItem(state, kSelectorItemList);
      break;
    case kOptionShowHidden:
      Toggle(&state->showHidden);
      ListAgain(state);
      break;
    case kOptionPackages:
      Toggle(&state->browsePackages);
      ListAgain(state);
      break;
    case kOptionFolderSizes:
      Toggle(&state->showFolderSizes);
      ListAgain(state);
      break;
    case kOptionContextualHelp:
      Toggle(&state->showTooltips);
      break;
    case kOptionAllowMove:
      Toggle(&state->allowMove);
      break;
    case kOptionRevert:
      // Asked first because the revert also empties the recents and favourites, and nothing here
      // can bring them back.
      if (SelectorQuestion(126, "Do you confirm you want to reset the dialog to default values?"))
        RevertSelectorSettings(state);
      break;
    case kOptionEraseBanned:
      // Cleared before the folder is loaded again, so that the new listing already works with the
      // empty list.
      ClearCrashSafeList();
      MarkAllPicturesStale(gSelector.list);
      ResetSelectorViewGlobals();
      ListAgain(state);
      break;
    default:
      break;
  }
}

void SelectorOptionsMenu(SelectorState* state) {
  if (!state) return;
  BuildSelectorOptionsMenu(state);
  // The menu is tracked right after it is built, so its marks show the state at that moment. A
  // result of 0 or less is no choice.
  const int32_t chosen = PopupMenuTrackAndEnd(1);
  if (chosen > 0) ApplySelectorOption(state, chosen);
}

// ---- Sidebar menu -------------------------------------------------------------------------

void BuildSidebarOptionsMenu(const SelectorState* state) {
  PopupMenuBegin();
  if (!state) return;
  const bool list = state->sidebarAsList != 0;
  AppendSelectorString(40, "Show sidebar", state->sidebarShown);
  AppendSelectorString(36, "Show as list", list);
  // Sizes move one at a time between 16 and 128: 127 can still grow to 128 and 17 can still shrink
  // to 16. In list mode both items are disabled.
  AppendSelectorMenuItem(57, "Increase icon size", false, 0, !list && state->sidebarIconSize <= 127);
  AppendSelectorMenuItem(58, "Decrease icon size", false, 0, !list && state->sidebarIconSize > 16);
  AppendSelectorString(66, "Small font", state->sidebarSmallFont);
  Separator();
  // The row order fixes the item numbers: row 0 becomes item 7, which is
  // kSidebarMenuFirstLocation.
  for (int32_t row = 0; row < kSelectorLocationRows; ++row) {
    const SidebarLocation& location = SidebarLocationAt(row);
    AppendSelectorString(location.stringId, location.label, state->locationShown[row]);
  }
}

void ApplySidebarOption(SelectorState* state, int32_t item) {
  if (!state) return;
  switch (item) {
    case kSidebarMenuShow:
      // Switched at once, without the animation that the options menu starts when there is a
      // window.
      Toggle(&state->sidebarShown);
      InvalidateSelectorItem(state, kSelectorItemSidebar);
      InvalidateSelectorItem(state, kSelectorItemList);
      return;
    case kSidebarMenuAsList:
      Toggle(&state->sidebarAsList);
      RedrawSidebar(state);
      return;
    case kSidebarMenuBigger:
      if (state->sidebarAsList || state->sidebarIconSize > 127) return;
      ++state->sidebarIconSize;
      RedrawSidebar(state);
      return;
    case kSidebarMenuSmaller:
      if (state->sidebarAsList || state->sidebarIconSize <= 16) return;
      --state->sidebarIconSize;
      RedrawSidebar(state);
      return;
    case kSidebarMenuSmallFont:
      Toggle(&state->sidebarSmallFont);
      InvalidateSelectorItem(state, kSelectorItemSidebar);
      return;
    default:
      break;
  }
  // Item 7 gives row 0. The separator, item 6, gives -1 and is refused, as are numbers past the
  // last location.
  const int32_t row = item - kSidebarMenuFirstLocation;
  if (row < 0 || row >= kSelectorLocationRows) return;
  Toggle(&state->locationShown[row]);
  RedrawSidebar(state);
}

void SidebarOptionsMenu(SelectorState* state) {
  if (!state) return;
  BuildSidebarOptionsMenu(state);
  const int32_t chosen = PopupMenuTrackAndEnd(1);
  if (chosen > 0) ApplySidebarOption(state, chosen);
}

// ---- Colour labels ------------------------------------------------------------------------

void BuildColourLabelMenu() {
  PopupMenuBegin();
  static const char* const kNames[8] = {"No color", "Grey", "Green", "Purple", "Blue", "Yellow", "Red", "Orange"};
  // Entry i uses string 140 + i and becomes item i + 1, so "Green" is string 142 and item 3.
  for (int16_t i = 0; i < 8; ++i) AppendSelectorString(static_cast<int16_t>(140 + i), kNames[i], false);
}

// The search is for the item number less one: "Green", item 3, gives "colorlabel=2". Item 1 leaves
// the text empty.
void ApplyColourLabel(SelectorState* state, int32_t item) {
  if (!state || item < 1 || item > 8) return;
  char text[kSelectorSearchSize] = {};
  if (item > 1) snprintf(text, sizeof text, "%s%d", "colorlabel=", static_cast<int>(item - 1));
  WriteSelectorEditText(state, kSelectorItemSearchField, text);
  // The field is the search text's source; without a dialog the text is set here.
  strcpy(state->searchText, text);
  ApplySearchText(state);
  SetSidebarHighlight(state, -1);
}

void ColourLabelMenu(SelectorState* state) {
  if (!state) return;
  BuildColourLabelMenu();
  const int32_t chosen = PopupMenuTrackAndEnd(1);
  if (chosen > 0) ApplyColourLabel(state, chosen);
}

void DrawColourLabelButton(WindowPtr window, const Rect* rect) {
  if (rect) DrawToolbarButton(window, rect, kToolbarColourLabel, true, false);
}

void DrawLabelDot(int32_t label, const Rect* rect) {
  if (!rect) return;
  // A value of 0 stands for "no colour" in this test, so a label cannot have pure black as its own
  // colour.
  if (ColourLabelRGB(label) != 0) SetSelectorColour(ColourLabelRGB(label));
  PaintOval(rect);
}
