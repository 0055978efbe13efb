// What the running selector does with the user's keys and its navigation between folders.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "dialogs/selector/FileSelector.h"
#include "dialogs/selector/SelectorInternal.h"
#include "dialogs/selector/SelectorMouse.h"
#include "dialogs/selector/SelectorPreview.h"
#include "dialogs/selector/SelectorViews.h"
#include "toolkit/dialoghelpers/IxelDialogHelpers.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/files/IxelDesktopFiles.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/scrap/IxelScrap.h"
#include "toolkit/windows/IxelWindowTracking.h"

namespace {

// These codes are matched against bits 8 to 15 of an event message, which name the key pressed,
// while the typed character sits in the low byte.
constexpr uint16_t kCodeLeft = 123, kCodeRight = 124, kCodeDown = 125, kCodeUp = 126;
constexpr uint16_t kCodePageUp = 116, kCodePageDown = 121, kCodeF5 = 96;

// Adds the trailing '/' that folder paths carry here, unless it is already there, and returns
// false when the buffer has no room for it. "/tmp/" is left alone, "/tmp" becomes "/tmp/", and an
// empty path becomes "/".
bool FitsWithSlash(char* path, size_t size) {
  size_t n = strlen(path);
  if (n > 0 && path[n - 1] == '/') return true;
  return AppendSelectorText(path, size, "/");
}

// Hands the chosen path to the caller's preview procedure. It needs the procedure, a shown pane
// and a window, and does nothing if one is missing. The pane's rectangle is looked up on each
// call, since a new layout can move it.
void TellPreview(SelectorState* state, const char* path) {
  if (!state->previewProc || !state->previewShown || !state->window) return;
  SelectorItems items;
  GetSelectorItems(state, &items);
  Rect pane{0, 0, 0, 0};
  GetDialogItemRect(state->window, items.preview, &pane);
  state->previewProc(kPreviewEntryChosen, path, &pane, nullptr, nullptr, state->previewValue);
  InvalidateSelectorItem(state, items.preview);
}

// Rows the list shows and the row of an entry, in the view mode.
void VisibleRows(const SelectorState* state, int32_t index, int32_t* row, int32_t* rows) {
  // The rectangle starts empty, so without a window the height is 0 and the row count ends at the
  // minimum of 1.
  Rect item{0, 0, 0, 0};
  if (state->window) GetDialogItemRect(state->window, kSelectorItemList, &item);
  const int32_t height = item.bottom - item.top;
  if (state->viewMode == 1) {
    // Zero or negative cell sizes become 1 so the divisions below hold. The cell width also serves
    // as the height of an icon row, as in SelectorVisibleRange. With a list 400 high, cells of 100
    // and 5 per row, entry 12 is in row 2 and 4 rows fit.
    const int32_t cell = state->iconCellWidth > 0 ? state->iconCellWidth : 1;
    const int32_t perRow = state->iconsPerRow > 0 ? state->iconsPerRow : 1;
    *row = index / perRow;
    *rows = height / cell;
  } else {
    // In the list view a row is one entry, and the column header plus 4 pixels are not available
    // to rows.
    const int32_t h = state->rowHeight > 0 ? state->rowHeight : 1;
    *row = index;
    *rows = (height - kListHeaderHeight - 4) / h;
  }
  // At least one row is reported, so ScrollPage moves by something and ScrollEntryIntoView has a
  // range to compare with.
  if (*rows < 1) *rows = 1;
}

// The scroll bar is set up again before the list is invalidated, so both are drawn from the same
// state.
void Redraw(SelectorState* state) {
  if (state->window) SetupListScrollBar(state->window);
  InvalidateSelectorItem(state, kSelectorItemList);
  InvalidateSelectorItem(state, kSelectorItemListScroll);
}

// Tells whether keys belong to a text field, the search field or the name field. A dialog without
// a name field gives an item number of 0 or less, which must not match focusItem, hence the test
// for name > 0.
bool EditHasFocus(const SelectorState* state) {
  if (!state->window) return false;
  const int16_t name = SelectorNameFieldItem(state);
  return state->focusItem == kSelectorItemSearchField || (name > 0 && state->focusItem == name);
}

// A negative key keeps the current sort key and sorts again, which is how a change of direction is
// applied.
void Resort(SelectorState* state, int32_t key) {
  if (key >= 0) state->sortKey = key;
  SelectorSortList(state);
  Redraw(state);
}

// Puts the folder path on the clipboard, followed by the first selected entry in list order.
// Further selected entries are ignored, and with no selection the folder path stands alone.
void CopyPathToClipboard(SelectorState* state) {
  char text[kIxelPathBufferSize * 2];
  snprintf(text, sizeof text, "%s", state->folderPath);
  for (int32_t i = 0; i < EntryCount(gSelector.list); ++i) {
    SelectorEntry* e = EntryAt(gSelector.list, i);
    if (!e->selected) continue;
    // No separator is added, because SelectorNavigate stores folderPath with its trailing '/'.
    AppendSelectorText(text, sizeof text, e->name);
    break;
  }
  // The old contents must go first, since PutScrap adds a type to what the clipboard already
  // holds.
  ZeroScrap();
  PutScrap(static_cast<int32_t>(strlen(text)), FourCC("TEXT"), text);
  PlaySelectorSound("copy");
}

// Goes to the folder named by the clipboard text and then picks the entry named after the last
// '/'. The text has to pass as a path and its folder has to exist before the selector changes
// anything.
void PastePath(SelectorState* state) {
  Handle h = IxelNewHandle(0, FourCC("TEXT"));
  int32_t offset = 0;
  // A missing handle gives -1, which fails the length test below before *h is read.
  const int32_t n = h ? GetScrap(h, FourCC("TEXT"), &offset) : -1;
  char text[1024] = "";
  // A pasted text is a path only: no control character, never run.
  bool ok = n >= 1 && n <= 1022 && IsAcceptablePathText(*h, static_cast<size_t>(n));
  if (ok) {
    memcpy(text, *h, static_cast<size_t>(n));
    text[n] = 0;
  }
  // The text was copied out above, so the handle can go here for both good and refused text.
  if (h) IxelDisposeHandle(h);
  char folder[kSelectorPathSize] = "";
  const char* name = "";
  if (ok) {
    // The text is split after its last '/': "/a/b.txt" gives the folder "/a/" and the name
    // "b.txt". "/a/" gives an empty name and only changes folder, and text without a '/' is
    // refused.
    const char* slash = strrchr(text, '/');
    ok = slash && static_cast<size_t>(slash - text) + 1 < sizeof folder;
    if (ok) {
      memcpy(folder, text, static_cast<size_t>(slash - text) + 1);
      folder[slash - text + 1] = 0;
      name = slash + 1;
      ok = IsFolder(folder);
    }
  }
  if (!ok) {
    PlaySelectorSound("forbidden");
    return;
  }
  PlaySelectorSound("move");
  char typed[kSelectorNameSize];
  snprintf(typed, sizeof typed, "%s", name);
  SelectorNavigate(state, 0, folder, false, true);
  if (*typed) {
    // The lookup has to follow SelectorNavigate, which reloads the list. When no entry has exactly
    // this name, its characters are fed one by one to the type-ahead selection, which can settle
    // on a near match.
    int32_t index = FindEntryByName(gSelector.list, typed);
    if (index >= 0) FocusEntry(state, index);
    else
      for (const char* p = typed; *p; ++p) TypeAheadSelect(state, *p);
  }
}

// Moves the focus by one step of an arrow key. The icon view moves by one entry sideways and by a
// full row up or down. The list view leaves the step at 0 for Left and Right, so those keys change
// nothing.
void MoveFocus(SelectorState* state, uint16_t code) {
  const int32_t n = EntryCount(gSelector.list);
  if (n == 0) return;
  int32_t step = 0;
  const int32_t perRow = state->viewMode == 1 && state->iconsPerRow > 0 ? state->iconsPerRow : 1;
  if (state->viewMode == 1) {
    if (code == kCodeLeft) step = -1;
    if (code == kCodeRight) step = 1;
    if (code == kCodeUp) step = -perRow;
    if (code == kCodeDown) step = perRow;
  } else {
    if (code == kCodeUp) step = -1;
    if (code == kCodeDown) step = 1;
  }
  if (step == 0) return;
  // Without a focused entry the first arrow key lands on entry 0. Otherwise a step past either end
  // is dropped rather than shortened: with 10 entries, 4 per row and the focus on 8, Down aims at
  // 12 and the focus stays on 8.
  int32_t target = state->focusedEntry < 0 ? 0 : state->focusedEntry + step;
  if (target < 0 || target >= n) {
    if (state->focusedEntry >= 0) return;  // the focus stays within the list
    target = 0;
  }
  FocusEntry(state, target);
}

// Scrolls by as many rows as are visible, with direction -1 or 1. The focus and the selection stay
// where they are.
void ScrollPage(SelectorState* state, int32_t direction) {
  int32_t row = 0, rows = 1;
  VisibleRows(state, 0, &row, &rows);
  int32_t value = GetListScroll(state) + direction * rows;
  // Page Up near the top would give a negative position: at row 3 with 10 rows visible, 3 - 10
  // becomes 0.
  if (value < 0) value = 0;
  SetListScroll(state, value);
  Redraw(state);
}

// Changes the icon cell or the list row, whichever the current view uses. A step beyond the limits
// is ignored without a redraw, so an icon cell of 256 stays at 256 when asked for 257.
void ChangeCellSize(SelectorState* state, int32_t delta) {
  if (state->viewMode == 1) {
    const int32_t w = state->iconCellWidth + delta;
    if (w < 60 || w > 256) return;
    state->iconCellWidth = static_cast<int16_t>(w);
    // The height is derived from the width, so the two have to change together. The pictures were
    // made for the old size and are marked stale, which makes the idle pass build them again.
    state->iconCellHeight = static_cast<int16_t>(w - kIconCellMargin);
    MarkAllPicturesStale(gSelector.list);
  } else {
    const int32_t h = state->rowHeight + delta;
    if (h < 22 || h > 100) return;
    state->rowHeight = static_cast<int16_t>(h);
  }
  Redraw(state);
}

void SwitchView(SelectorState* state) {
  // The selection is kept as paths, because SelectorRefresh reloads the list and an index or entry
  // pointer from before it would no longer be reliable.
  Handle selection = SaveSelectionPaths(state);
  state->viewMode = state->viewMode == 1 ? 0 : 1;
  // The layout reads the new viewMode, so it comes after the switch and before the refresh that
  // sets up the scroll bars.
  LayoutSelectorDialog(state);
  SelectorRefresh(state);
  RestoreSelectionPaths(state, &selection);
  if (state->focusedEntry >= 0) FocusEntry(state, state->focusedEntry);
  if (state->window) InvalRect(&state->window->window.port.portRect);
}

}  // namespace

void ResetSelectorToDefaults(SelectorState* state) {
  // The defaults are built for the same save or open mode and then copied field by field. Copying
  // the whole structure would also overwrite the window, the folder path and the preview
  // procedure.
  SelectorState defaults;
  InitSelectorState(&defaults, state->saveMode != 0);
  // Every setting takes its default; what the caller asked for stays.
  state->showHidden = defaults.showHidden;
  state->showOtherKind = defaults.showOtherKind;
  state->showLocked = defaults.showLocked;
  state->browsePackages = defaults.browsePackages;
  state->showFolderSizes = defaults.showFolderSizes;
  state->showTooltips = defaults.showTooltips;
  state->viewMode = defaults.viewMode;
  state->treeOrder = defaults.treeOrder;
  state->iconCellWidth = defaults.iconCellWidth;
  state->iconCellHeight = defaults.iconCellHeight;
  memcpy(state->columnWidths, defaults.columnWidths, sizeof state->columnWidths);
  memcpy(state->columnOrder, defaults.columnOrder, sizeof state->columnOrder);
  state->rowHeight = defaults.rowHeight;
  state->sortKey = defaults.sortKey;
  state->normalOrder = defaults.normalOrder;
  state->loadIcons = defaults.loadIcons;
  state->previewShown = defaults.previewShown;
  state->previewWidth = defaults.previewWidth;
  state->sidebarShown = defaults.sidebarShown;
  state->sidebarAsList = defaults.sidebarAsList;
  state->sidebarWidth = defaults.sidebarWidth;
  state->sidebarIconSize = defaults.sidebarIconSize;
  state->sidebarSmallFont = defaults.sidebarSmallFont;
  state->smallFont = defaults.smallFont;
  memcpy(state->locationShown, defaults.locationShown, sizeof state->locationShown);
  memcpy(state->sectionExpanded, defaults.sectionExpanded, sizeof state->sectionExpanded);
  // The bounds are given as top, left, bottom, right. With a preview procedure they are 100, 100,
  // 500, 1100, which matches the 1000 by 400 passed to IxelSizeWindow below; the two places have
  // to agree.
  const int16_t width = static_cast<int16_t>(state->previewProc ? 1000 : 700);
  state->windowBounds = Rect{100, 100, 500, static_cast<int16_t>(100 + width)};
  MarkAllPicturesStale(gSelector.list);
  // Without a window the settings and bounds are still stored, and just the work on screen is left
  // out.
  if (!state->window) return;
  IxelMoveWindow(&state->window->window, 100, 100, false);
  IxelSizeWindow(&state->window->window, width, 400, true);
  // The items are laid out after the window has its new size, and the list is refreshed after the
  // layout.
  LayoutSelectorDialog(state);
  SelectorRefresh(state);
  InvalRect(&state->window->window.port.portRect);
}

// Returns true when the key was used up here and false when it is left to the caller, for example
// for an edit field. Repeats from a held key count as presses.
bool SelectorKey(SelectorState* state, const EventRecord* event, int16_t* item) {
  if (!state || (event->what != keyDown && event->what != autoKey)) return false;
  // A message of 0x7E1E gives the code 0x7E, which is 126 or Up, and the character 0x1E.
  const uint16_t code = static_cast<uint16_t>((event->message >> 8) & 0xFF);
  const char ch = static_cast<char>(event->message & 0xFF);
  if (event->modifiers & cmdKey) {
    if (code == kCodeLeft) return FocusEntry(state, 0), true;
    // This index is one past the end on purpose: FocusEntry brings it back to the last entry.
    if (code == kCodeRight) return FocusEntry(state, EntryCount(gSelector.list)), true;
    if (code == kCodeUp) return SelectorNavigate(state, 0, "..", true, true), true;
    if (code == kCodeDown) return true;
    // Upper case makes Command-c and Command-C the same. The cast matters because toupper is
    // undefined for a negative char.
    const char key = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
    const bool edit = EditHasFocus(state);
    switch (key) {
      case '+':
      // '=' counts as '+', so enlarging needs no Shift on layouts where both share a key.
      case '=': ChangeCellSize(state, 1); return true;
      case '-': ChangeCellSize(state, -1); return true;
      case '0':
        if (SelectorQuestion(126, "Do you confirm you want to reset the dialog to default values?"))
          ResetSelectorToDefaults(state);
        return true;
      case 'A':
        // The entries are selected only when the caller allows several and the list has the focus.
        // In other cases the key is passed on, so a text field can select its own text.
        if (state->multiple && state->focusItem == kSelectorItemList) {
          SelectAllEntries(gSelector.list);
          ShowSelectionName(state);
          Redraw(state);
          return true;
        }
        return false;  // the edit field's, or nothing
      // Used up without a sound, unlike the unknown keys that reach the default case.
      case 'B': return true;
      case 'C':
        // With the focus in a text field, copy and paste act on its text, so the key is passed on.
        if (edit) return false;
        CopyPathToClipboard(state);
        return true;
      case 'V':
        if (edit) return false;
        PastePath(state);
        return true;
      case 'X': return false;
      case 'D': Resort(state, kSortByDate); return true;
      case 'S': Resort(state, kSortBySize); return true;
      case 'T': Resort(state, kSortByName); return true;
      case 'F': state->sortKey = kSortByPath; return true;
      case 'H': state->sortKey = kSortByInformation; return true;
      case 'K': state->sortKey = kSortByKind; return true;
      case 'I':
        // Flips the direction and sorts again by the key already in use.
        state->normalOrder = state->normalOrder ? 0 : 1;
        Resort(state, -1);
        return true;
      case 'M': SwitchView(state); return true;
      case 'P': OpenDetailedViewer(); return true;
      default: PlaySelectorSound("forbidden"); return true;
    }
  }
  switch (code) {
    // Up and Down move through the list even while a text field has the focus. Left and Right go
    // to the text field then, where they move the caret.
    case kCodeUp:
    case kCodeDown: MoveFocus(state, code); return true;
    case kCodeLeft:
    case kCodeRight:
      if (EditHasFocus(state)) return false;
      MoveFocus(state, code);
      return true;
    case kCodePageUp: ScrollPage(state, -1); return true;
    case kCodePageDown: ScrollPage(state, 1); return true;
    case kCodeF5: SelectorRefresh(state); return true;
    default: break;
  }
  (void)item;
  return false;
}

// Writes the selected files, without folders, in the form the name field shows. One file is
// written bare, as in a.txt, and several are quoted, as in "a.txt"; "b.txt". With no selected file
// dst is an empty string.
void FormatSelectionNames(Handle list, char* dst, size_t size) {
  if (!dst || size == 0) return;
  dst[0] = 0;
  const auto isFile = [list](int32_t i) {
    const SelectorEntry* e = EntryAt(list, i);
    return e->selected && !(e->attributes & kEntryFolder);
  };
  int32_t count = 0;
  // The files are counted first, because the first name can't be written before it is known
  // whether it needs quotes.
  for (int32_t i = 0; i < EntryCount(list); ++i) count += isFile(i) ? 1 : 0;
  for (int32_t i = 0, shown = 0; i < EntryCount(list); ++i) {
    if (!isFile(i)) continue;
    const char* name = EntryAt(list, i)->name;
    if (count == 1) {
      snprintf(dst, size, "%s", name);
      return;
    }
    if (shown++ > 0) AppendSelectorText(dst, size, "; ");
    AppendSelectorText(dst, size, "\"");
    AppendSelectorText(dst, size, name);
    AppendSelectorText(dst, size, "\"");
  }
}

void ShowSelectionName(SelectorState* state) {
  if (!state || state->chooseFolder) return;
  char names[2048];
  FormatSelectionNames(gSelector.list, names, sizeof names);
  const int16_t field = SelectorNameFieldItem(state);
  // An empty result is not written, so selecting just a folder leaves the name the user typed in
  // place.
  if (field > 0 && *names) WriteSelectorEditText(state, field, names);
}

// ---- Navigation -----------------------------------------------------------------------------

void SelectorNavigate(SelectorState* state, int32_t kind, const char* path, bool relative, bool recordHistory) {
  // Builds the whole new path in next and changes the state once that path is accepted. With kind
  // 0 and relative set, path is ".." or a name below the current folder; otherwise it is a volume
  // name or a full path.
  if (!state || !path) return;
  char previous[kSelectorPathSize];
  // Kept so that a folder that fails to load can be undone at the end.
  strcpy(previous, state->folderPath);
  char next[kSelectorPathSize] = {};
  bool fits = true;
  if (kind == 0 && relative) {
    strcpy(next, state->folderPath);
    if (strcmp(path, "..") == 0) {
      size_t n = strlen(next);
      if (n > 1) {
        // The trailing '/' has to go before the search, or strrchr would find that one. "/a/b/"
        // becomes "/a/b" and then "/a/". The root has length 1 and is its own parent.
        if (next[n - 1] == '/') next[--n] = 0;
        char* slash = strrchr(next, '/');
        if (slash) slash[1] = 0;
      }
    } else {
      fits = FitsWithSlash(next, sizeof next) && AppendSelectorText(next, sizeof next, path);
    }
  } else {
    // The volume table maps the name to its mount path; a name it does not know serves itself.
    if (!MountedVolumePath(path, next, sizeof next)) {
      fits = strlen(path) < sizeof next;
      if (fits) strcpy(next, path);
    }
  }
  fits = fits && FitsWithSlash(next, sizeof next);
  // A path that does not fit is not gone to: cut, it would name another folder.
  if (!fits) return;
  char resolved[kIxelPathBufferSize];
  // A link is replaced by its target, so a later ".." leads to the target's real parent. If the
  // target with '/' and terminator does not fit, the link's own path is kept.
  if (PlatformIsLink(next) && PlatformResolveLink(next, resolved) && resolved[0] &&
      strlen(resolved) + 1 < sizeof next) {
    strcpy(next, resolved);
    FitsWithSlash(next, sizeof next);
  }
  // A package counts as a document unless browsing into packages is on. This return comes before
  // PushHistory, so a refused step leaves no trace in the history.
  if (!state->browsePackages && strcmp(next, "/") != 0 && PlatformIsPackage(next)) return;
  // The history takes the old folder, scroll position and focus, so it has to be filled before the
  // lines below overwrite them.
  if (recordHistory) PushHistory(state->folderPath, GetListScroll(state), state->focusedEntry);
  const bool changed = strcmp(next, state->folderPath) != 0;
  strcpy(state->folderPath, next);
  // Going to the same folder again keeps the scroll position.
  if (changed) SetListScroll(state, 0);
  if (!SelectorRefresh(state)) {
    // The failed load may have changed the list, so the old path is put back and its folder loaded
    // again.
    strcpy(state->folderPath, previous);
    SelectorRefresh(state);
  }
  InvalidateSelectorItem(state, kSelectorItemPath);
  InvalidateSelectorItem(state, kSelectorItemStatus);
  InvalidateSelectorItem(state, kSelectorItemBack);
  InvalidateSelectorItem(state, kSelectorItemForward);
  InvalidateSelectorItem(state, kSelectorItemUp);
}

// Loads the folder and redraws the list area even when loading failed, and leaves it to the caller
// to act on the result. SelectorNavigate uses that to go back. The column scroll returns to 0.
bool SelectorRefresh(SelectorState* state) {
  if (!state) return false;
  const bool ok = SelectorLoadFolder(state);
  SetColumnScroll(state, 0);
  if (state->window) {
    SetupListScrollBar(state->window);
    SetupColumnScrollBar(state->window);
    SelectorItems items;
    GetSelectorItems(state, &items);
    if (items.preview) InvalidateSelectorItem(state, items.preview);
  }
  InvalidateSelectorItem(state, kSelectorItemList);
  InvalidateSelectorItem(state, kSelectorItemListScroll);
  InvalidateSelectorItem(state, kSelectorItemColumnScroll);
  InvalidateSelectorItem(state, kSelectorItemStatus);
  return ok;
}

// A lighter SelectorRefresh: the column scroll stays where it is and the result of loading is not
// reported.
void SelectorReload(SelectorState* state) {
  if (!state) return;
  SelectorLoadFolder(state);
  if (state->window) SetupListScrollBar(state->window);
  SelectorItems items;
  GetSelectorItems(state, &items);
  if (items.preview) InvalidateSelectorItem(state, items.preview);
  InvalidateSelectorItem(state, kSelectorItemList);
  InvalidateSelectorItem(state, kSelectorItemStatus);
}

// Makes one entry the whole selection and moves the focus and the anchor to it. The index is
// clamped, so with 10 entries -1 gives 0 and 10 gives 9. An empty list changes nothing.
void FocusEntry(SelectorState* state, int32_t index) {
  const int32_t n = EntryCount(gSelector.list);
  if (!state || n == 0) return;
  if (index < 0) index = 0;
  if (index >= n) index = n - 1;
  DeselectAllEntries(gSelector.list);
  SelectorEntry* entry = EntryAt(gSelector.list, index);
  entry->selected = 1;
  state->focusedEntry = index;
  state->anchorEntry = index;
  if (state->previewProc) {
    char path[kIxelPathBufferSize];
    if (GetEntryPathByIndex(index, path, sizeof path, true)) TellPreview(state, path);
  }
  // This also invalidates the list, which is what gets the new selection drawn.
  ScrollEntryIntoView(state, index);
}

// Scrolls as little as needed. With first 5 and 10 rows visible, row 3 scrolls to 3, row 9 changes
// nothing, and row 17 scrolls to 17 - 10 + 1 = 8, where it is the last visible row.
void ScrollEntryIntoView(SelectorState* state, int32_t index) {
  if (!state) return;
  int32_t row = 0, rows = 1;
  VisibleRows(state, index, &row, &rows);
  const int32_t first = GetListScroll(state);
  if (first >= 0) {
    if (row < first) SetListScroll(state, row);
    else if (row >= first + rows) SetListScroll(state, row - rows + 1);
  }
  InvalidateSelectorItem(state, kSelectorItemList);
  InvalidateSelectorItem(state, kSelectorItemListScroll);
}
