// The selector's entry points and its dialog: building the window and its items, the layout,
// the modal loop with its double-click detection and the checks made on confirming.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "dialogs/selector/FileSelector.h"
#include "dialogs/selector/SelectorIdle.h"
#include "dialogs/selector/SelectorInternal.h"
#include "dialogs/selector/SelectorMenus.h"
#include "dialogs/selector/SelectorMouse.h"
#include "dialogs/selector/SelectorPreview.h"
#include "dialogs/selector/SelectorSidebar.h"
#include "dialogs/selector/SelectorViews.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/dialoghelpers/IxelDialogHelpers.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/dialogs/IxelStandardAlert.h"
#include "toolkit/drawing/IxelDrawCore.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/files/IxelDesktopFiles.h"
#include "toolkit/files/IxelFileBasics.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/files/IxelOpenURL.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/namedpictures/IxelNamedPictures.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/events/IxelBackEndServices.h"
#include "toolkit/images/IxelPortImages.h"
#include "toolkit/windows/IxelHighLevelEvents.h"
#include "toolkit/windows/IxelMouseKeys.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

// Narrows without clamping: a value beyond 16 bits changes instead of stopping at the limit, so
// callers must keep their sums in range.
int16_t S16(int32_t v) { return static_cast<int16_t>(v); }

// These are compared with the second byte of an event's message, which holds the key code; the
// character sits in the lowest byte.
constexpr uint16_t kKeyCodeReturn = 36;
constexpr uint16_t kKeyCodeEnter = 76;
constexpr uint16_t kKeyCodeEscape = 53;
constexpr const char* kSelectorHelpHost = "https://www.tessaro.app";

// Where the hits of the running dialog were; reset with the selector.
struct SelectorRunGlobals {
  SelectorHitRecord lastHit;
  Point mouse;        // the last mouse-down, local
  // ModalLoop clears this before each wait and the event filter sets it on a mouse press, so the
  // item handlers can tell a click from a hit made with the keyboard, which has no point of its
  // own.
  bool mouseValid;
  uint16_t modifiers;  // of the last mouse-down
  bool rightButton;    // the last mouse-down was the right button's
  // Kept so that the cursor is set only when the part under the mouse changes, not on every idle
  // pass.
  int16_t cursor;      // the header cursor set last
};
SelectorRunGlobals gRun = {};

SelectorState* Current() { return gSelector.current; }

// The rectangle is kept in up to three places: the dialog item, its control and its edit field.
// All of them must move together, or an item would draw in one place and take clicks in another.
// Kind and handle are read only to be written back unchanged.
void SetItemRect(DialogPtr dialog, int16_t item, Rect rect) {
  int16_t kind = 0;
  Handle handle = nullptr;
  GetDialogItem(dialog, item, &kind, &handle, nullptr);
  SetDialogItem(dialog, item, kind, handle, &rect);
  ControlHandle control = nullptr;
  if (GetDialogItemAsControl(dialog, item, &control) == noErr && control) IxelSetControlBounds(control, &rect);
  if (GetDialogEditTE(dialog, item)) SetDialogEditRect(dialog, item, &rect);
}

// ---- Drawing of the user panes ---------------------------------------------------------

int16_t PaneItem(ControlHandle control) { return control ? S16(GetControlReferenceValue(control)) : 0; }

void DrawPane(ControlHandle control, int16_t) {
  SelectorState* state = Current();
  if (!state || !state->window) return;
  DialogPtr d = state->window;
  const int16_t item = PaneItem(control);
  Rect r;
  if (!GetDialogItemRect(d, item, &r)) return;
  // Items up to the status line have constant numbers and are handled in the switch; those after
  // it shift with the mode and have to be looked up for the running state.
  SelectorItems items;
  GetSelectorItems(state, &items);
  WindowPtr w = &d->window;
  switch (item) {
    case kSelectorItemList: DrawSelectorList(d); return;
    case kSelectorItemSidebar: DrawSidebarItem(d); return;
    case kSelectorItemPath: DrawPathBar(state, r); return;
    case kSelectorItemStatus: {
      char text[256];
      FormatSelectorStatus(state, text, sizeof text);
      DrawTruncatedText(text, &r, 1, true, 0, false, true, kTruncateKeepEnd, true);
      return;
    }
    case kSelectorItemBack: DrawToolbarButton(w, &r, kToolbarBack, CanGoBack(), false); return;
    case kSelectorItemForward: DrawToolbarButton(w, &r, kToolbarForward, CanGoForward(), false); return;
    case kSelectorItemUp:
      // The parent button is active from two characters on: "/" has no parent, while "/a" has one.
      DrawToolbarButton(w, &r, kToolbarParent, strlen(state->folderPath) >= 2, false);
      return;
    case kSelectorItemNewFolder: DrawToolbarButton(w, &r, kToolbarNewFolder, true, false); return;
    case kSelectorItemDetailedView: DrawToolbarButton(w, &r, kToolbarDetailedView, true, false); return;
    case kSelectorItemSearch: DrawToolbarButton(w, &r, kToolbarSearch, true, state->searchRunning); return;
    case kSelectorItemDisplayMenu:
    case kSelectorItemSidebarMenu: DrawToolbarButton(w, &r, kToolbarMenu, true, false); return;
    case kSelectorItemHelp: DrawToolbarButton(w, &r, kToolbarHelp, true, false); return;
    default: break;
  }
  // An item that this mode lacks has the number 0, so the test item > 0 keeps a pane without a
  // number from passing for the preview.
  if (item == items.preview && item > 0) {
    // The pane shows its entry at zoom 1 without pan, and the rectangle drawn is stored for
    // PreviewPaneClick.
    if (state->previewShown) DrawPreviewPane(true, state->focusedEntry, &r, true, &state->previewImageRect, 1, 0, 0);
    return;
  }
  if (item == items.typeMenu) {
    const int32_t n = FileTypeCount(state->typeFilter);
    const char* label = "";
    // The index is checked against the list because the type list may be empty; the label is then
    // empty. The button is active only when there is a choice between two types or more.
    if (n > 0 && state->chosenFilter >= 0 && state->chosenFilter < n)
      label = reinterpret_cast<SelectorFileType*>(*state->typeFilter)[state->chosenFilter].name;
    DrawLabelButton(d, &r, label, n > 1);
    return;
  }
  if (item == items.nameLabel) {
    DrawTruncatedText(SelectorString(88, "File name:"), &r, 1, true, 0, false, true, kTruncateKeepEnd, true);
    return;
  }
}

// ---- Building ---------------------------------------------------------------------------

int16_t AddPane(DialogPtr d, int16_t n, UserPaneDrawProc draw = DrawPane) {
  const Rect empty{0, 0, 0, 0};
  return AddUserPaneItem(d, n, draw, &empty);
}

// A scroll bar whose arrows and pages scroll its view while the button is held.
int16_t AddScrollBar(DialogPtr d, int16_t n, ControlActionProc action) {
  const Rect r{0, 0, 16, 16};
  ControlHandle c = NewControl(&d->window, &r, "", true, 0, 0, 0, kScrollBarProc, 0);
  if (c) SetControlActionProc(c, action);
  InsertDialogItem(d, n, kResourceControlDialogItem, c, &r);
  return S16(n + 1);
}

int16_t AddButton(DialogPtr d, int16_t n, const char* title) {
  const Rect r{0, 0, 20, 60};
  ControlHandle c = NewControl(&d->window, &r, "", true, 0, 0, 1, kThemePushButtonProc, 0);
  SetControlTitleUTF8(c, title);
  InsertDialogItem(d, n, kButtonDialogItem, c, &r);
  return S16(n + 1);
}

// Items must be added in the order in which GetSelectorItems counts them, as nothing else ties the
// numbers to the panes. Saving without a preview handler gives, after the status line, type menu
// +1, name field +2, label +3, cancel +4 and default +5.
void BuildSelectorItems(SelectorState* state, DialogPtr d) {
  int16_t n = 0;
  for (int16_t item = 1; item <= kSelectorItemStatus; ++item) {
    if (item == kSelectorItemSidebarScroll)
      n = AddScrollBar(d, n, SidebarScrollAction);
    else if (item == kSelectorItemListScroll)
      n = AddScrollBar(d, n, ListScrollAction);
    else if (item == kSelectorItemColumnScroll)
      n = AddScrollBar(d, n, ColumnScrollAction);
    else
      n = AddPane(d, n, item == kSelectorItemSearchField ? nullptr : DrawPane);
  }
  // The search field is a pane without a draw callback, to which an edit field is attached here;
  // the name field below is made the same way.
  NewDialogEditItem(d, kSelectorItemSearchField, "", kDialogEditReturnConfirms | kDialogEditEscapeCancels, 0, 1024);
  if (state->previewProc) {
    n = AddPane(d, n);
    n = AddPane(d, n);
  }
  // Choosing a folder has no type menu, so this item is left out and the later numbers move down
  // by one.
  if (!state->chooseFolder) n = AddPane(d, n);
  if (state->saveMode) {
    n = AddPane(d, n, nullptr);
    NewDialogEditItem(d, n, state->fileName, 0, 1, 1024);
    n = AddPane(d, n);
  }
  n = AddButton(d, n, SelectorString(2, "Cancel"));
  SetDialogCancelItem(d, n);
  const char* ok = state->chooseFolder ? SelectorString(3, "Select")
                   : state->saveMode  ? SelectorString(4, "Save")
                                      : SelectorString(5, "Open");
  n = AddButton(d, n, ok);
  SetDialogDefaultItem(d, n);
}

}  // namespace

// Computes all rectangles for the present window size and applies them. It can be called as often
// as needed, as DragSplitter does on each mouse move.
void LayoutSelectorDialog(SelectorState* state) {
  DialogPtr d = state->window;
  if (!d) return;
  Rect content;
  GetWindowContentRect(&d->window, &content);
  SelectorLayout layout;
  LayoutSelector(state, S16(content.right - content.left), S16(content.bottom - content.top), &layout);
  for (int16_t item = 1; item <= layout.count; ++item) {
    const Rect& r = layout.rects[item];
    SetItemRect(d, item, r);
    // An empty rectangle is how the layout says that an item has no place now, such as the sidebar
    // when it is switched off. The item is hidden but keeps its number and comes back once it has
    // a size again.
    if (EmptyRect(&r)) HideDialogItem(d, item);
    else ShowDialogItem(d, item);
  }
}

namespace {

// ---- The modal loop ---------------------------------------------------------------------

void UpdateButtons(SelectorState* state) {
  DialogPtr d = state->window;
  SelectorItems items;
  GetSelectorItems(state, &items);
  ControlHandle ok = nullptr;
  if (GetDialogItemAsControl(d, items.defaultButton, &ok) != noErr || !ok) return;
  bool enabled;
  // A folder can be chosen without a selection, since the listed folder itself is then the answer.
  // When saving, the name field decides; otherwise one selected entry is enough, and the search
  // stops at the first.
  if (state->chooseFolder) {
    enabled = true;
  } else if (state->nameRequired && items.nameField > 0) {
    enabled = GetDialogEditText(d, items.nameField, nullptr, 0);
  } else {
    enabled = false;
    for (int32_t i = 0; i < EntryCount(gSelector.list) && !enabled; ++i)
      enabled = EntryAt(gSelector.list, i)->selected != 0;
  }
  const int16_t hilite = enabled ? 0 : kControlInactive;
  // The control is touched only when its state changes, which avoids a redraw on every turn of the
  // loop.
  if ((*ok)->hilite != hilite) HiliteControl(ok, hilite);
}

// Reads the state that UpdateButtons last wrote, so that must run first whenever the selection or
// the name may have changed.
bool DefaultButtonEnabled(const SelectorState* state, int16_t item) {
  ControlHandle c = nullptr;
  return GetDialogItemAsControl(state->window, item, &c) == noErr && c && (*c)->hilite != kControlInactive;
}

// The cursor follows the list view's header.
void FollowHeaderCursor(SelectorState* state) {
  ListHeaderHit hit;
  HitListHeader(state->window, SelectorMouseIn(state->window), &hit);
  const int16_t cursor = ListHeaderCursor(hit.part);
  if (cursor == gRun.cursor) return;
  gRun.cursor = cursor;
  SetStandardCursor(cursor);
}

// The work of every pass of the loop.
void IdlePass(SelectorState* state) {
  SelectorIdleCompletion(false);
  // A running search advances by one slice on each idle pass, so the dialog can go on answering
  // events in between; the path bar is redrawn each time.
  if (IsSearchRunning()) {
    ContinueRecursiveSearch(state, 10);
    InvalidateSelectorItem(state, kSelectorItemPath);
  }
  FollowHeaderCursor(state);
  CheckVolumesChanged(state);
  StepPanelAnimations(state);
  SelectorTooltipIdle(state);
}

Boolean SelectorEventFilter(DialogPtr dialog, EventRecord* event, int16_t* item) {
  SelectorState* state = Current();
  // Without a running selector the event is left to the dialog.
  if (!state) return false;
  SelectorTooltipEvent(event);
  SelectorItems items;
  GetSelectorItems(state, &items);
  if (event->what == keyDown || event->what == autoKey) {
    const uint16_t code = static_cast<uint16_t>((event->message >> 8) & 0xFF);
    if (code == kKeyCodeReturn || code == kKeyCodeEnter) {
      // The search runs only while the user is in its field: the field keeps the caret while
      // the list has the focus, and Return then answers the list's selection.
      if (state->focusItem == kSelectorItemSearchField && GetDialogActiveEdit(dialog) == kSelectorItemSearchField) {
        *item = kSelectorItemSearch;
        return true;
      }
      // The button follows the selection first: a type-ahead just made leaves it stale.
      UpdateButtons(state);
      // With the button inactive the key is swallowed: true is returned, but no item is written,
      // so nothing is confirmed.
      if (!DefaultButtonEnabled(state, items.defaultButton)) return true;
      *item = items.defaultButton;
      return true;
    }
    if (code == kKeyCodeEscape) {
      *item = items.cancelButton;
      return true;
    }
    // Keys that change the selection update the buttons at once: a click may follow before
    // the modal loop's next turn.
    if (SelectorKey(state, event, item)) {
      UpdateButtons(state);
      return true;
    }
    const char ch = static_cast<char>(event->message & 0xFF);
    const bool editing = state->focusItem == kSelectorItemSearchField ||
                         (items.nameField > 0 && state->focusItem == items.nameField);
    // Type-ahead takes keys only while neither edit field has the focus. The comparison is
    // unsigned so that bytes from 0x80 up, which UTF-8 uses for other letters, count as printable;
    // as a signed char, 0xC3 would be negative and fail.
    if (!editing && !(event->modifiers & cmdKey) && (static_cast<unsigned char>(ch) >= 0x20 || ch == '\t')) {
      TypeAheadSelect(state, ch);
      UpdateButtons(state);
      return true;
    }
  }
  // A click taken by the frame ends here, and it counts as an item hit only if an item number was
  // written.
  if (event->what == mouseDown && SelectorFrameClick(state, event, item)) return *item > 0;
  if (event->what == mouseDown) {
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPort(&dialog->window.port);
    Point p = event->where;
    GlobalToLocal(&p);
    SetPort(saved);
    // The press is recorded before the edit filter runs, because that filter may return at once
    // and ModalLoop still needs the point for the hit it then handles.
    gRun.mouse = p;
    gRun.mouseValid = true;
    gRun.modifiers = event->modifiers;
    gRun.rightButton = (GetMouseButtons() & 2) != 0;
  }
  if (DialogEditFilter(dialog, event, item)) return true;
  if (event->what == nullEvent) IdlePass(state);
  return false;
}

// The list: a click selects and focuses the entry under the mouse; true asks to confirm.
bool SelectorListClick(SelectorState* state, bool doubleClick) {
  if (!gRun.mouseValid) return false;
  const bool right = gRun.rightButton;
  // View mode 1 has no header. In the others a click on the header is dealt with there and must
  // not select the entry below.
  if (state->viewMode != 1 && ListHeaderClick(state, gRun.mouse, right)) return false;
  const int32_t index = ListEntryAtPoint(state->window, gRun.mouse, nullptr);
  state->focusItem = kSelectorItemList;
  // A click below the last entry leaves the selection alone; with the right button it still opens
  // the menu.
  if (index < 0) {
    if (right) SelectorContextMenu(state);
    return false;
  }
  // The disclosure control answers only a single left click, so a double click on it goes on and
  // opens the entry.
  if (!doubleClick && !right && DisclosureClick(state, index, gRun.mouse)) return false;
  SelectorEntry* entry = EntryAt(gSelector.list, index);
  if (right) {
    // An entry that is already selected keeps the whole selection, so the menu applies to all
    // selected entries; any other entry becomes the selection first.
    if (!entry->selected) FocusEntry(state, index);
    DrawSelectorList(state->window);
    SelectorContextMenu(state);
    return false;
  }
  // Waits to see whether the press turns into a drag. As with the menu, a drag that starts on a
  // selected entry takes the selection along unchanged.
  if (!doubleClick && WaitDragOrClick()) {
    if (!entry->selected) FocusEntry(state, index);
    SelectorListDrag(state, index, gRun.mouse);
    return false;
  }
  if (state->multiple && !doubleClick && (gRun.modifiers & (shiftKey | cmdKey))) {
    if ((gRun.modifiers & shiftKey) && state->anchorEntry >= 0) {
      // The range works in both directions and replaces the old selection: with the anchor at 5, a
      // shift-click on 2 gives a = 2 and b = 5, so 2 to 5 are selected and all others are not.
      const int32_t a = state->anchorEntry < index ? state->anchorEntry : index;
      const int32_t b = state->anchorEntry < index ? index : state->anchorEntry;
      for (int32_t i = 0; i < EntryCount(gSelector.list); ++i) EntryAt(gSelector.list, i)->selected = i >= a && i <= b;
    } else {
      entry->selected = entry->selected ? 0 : 1;
      // A toggled entry becomes the anchor for the next shift-click. A shift-click itself leaves
      // the anchor in place, so the range can be drawn again from the same end.
      state->anchorEntry = index;
    }
    state->focusedEntry = index;
    InvalidateSelectorItem(state, kSelectorItemList);
  } else {
    FocusEntry(state, index);
  }
  if (!doubleClick) {
    // Clicking a file hands it on so that its name is shown; folders are skipped, which keeps a
    // typed name while the user only selects one.
    if (!(entry->attributes & kEntryFolder)) ShowSelectionName(state);
    return false;
  }
  if (EntryIsOpenable(entry)) {
    char name[kSelectorNameSize];
    // Copied because navigation replaces the list that holds the entry.
    strcpy(name, entry->name);
    SelectorNavigate(state, 0, name, true, true);
    return false;
  }
  // A double click on an entry that doesn't open confirms it, except while a folder is being
  // chosen, when a file is no answer.
  return !state->chooseFolder;
}

// Folder of a full path (ending with '/') and its name; false when either does not fit.
bool SplitChosenPath(const char* path, SelectorState* state) {
  const char* slash = strrchr(path, '/');
  if (!slash) return false;
  // The slash stays with the folder: in "/a/b.txt" the last slash is at 2, so 3 characters, "/a/",
  // go to the folder and "b.txt" to the name. Both lengths are tested before anything is written,
  // so a failure leaves the state untouched.
  const size_t folder = static_cast<size_t>(slash - path) + 1;
  if (folder >= sizeof state->folderPath || strlen(slash + 1) >= sizeof state->fileName) return false;
  memcpy(state->folderPath, path, folder);
  state->folderPath[folder] = 0;
  strcpy(state->fileName, slash + 1);
  return true;
}

// A typed name is one path component the file system takes.
bool NameIsComponent(const char* name) {
  // The limit counts bytes, not characters: 255 pass and 256 are refused. "." and ".." are refused
  // as well, since they name folders.
  if (!*name || strcmp(name, ".") == 0 || strcmp(name, "..") == 0 || strlen(name) > 255) return false;
  for (const char* p = name; *p; ++p)
    if (*p == '/' || static_cast<unsigned char>(*p) < 0x20 || *p == 0x7F) return false;
  return true;
}

// Puts the answer into folderPath and fileName, then tests it against the disk. The answer comes
// from the name field, the focused entry or, with none focused, the listed folder. False keeps the
// dialog open, in several cases after a message.
bool ConfirmChoice(SelectorState* state) {
  SelectorItems items;
  GetSelectorItems(state, &items);
  if (state->saveMode) {
    char text[1100];
    ReadSelectorEditText(state, items.nameField, text, sizeof text);
    // A name that does not fit or is not one component is refused rather than cut or
    // written elsewhere than the listed folder.
    if (strlen(text) >= sizeof state->fileName || !NameIsComponent(text)) {
      SelectorMessage(0, "This name can't be used for a file, sorry.");
      return false;
    }
    strcpy(state->fileName, text);
  } else if (state->focusedEntry < 0 || state->focusedEntry >= EntryCount(gSelector.list)) {
    // Opening a file needs a focused entry. Choosing a folder does not: folderPath then already
    // holds the listed folder.
    if (!state->chooseFolder) return false;
    state->fileName[0] = 0;
  } else {
    char path[kIxelPathBufferSize];
    if (!GetEntryPathByIndex(state->focusedEntry, path, sizeof path, true)) return false;
    if (state->chooseFolder) {
      size_t n = strlen(path);
      // Leaves room for both the added slash and the terminator, so the strcat below can't run
      // over.
      if (n + 1 >= sizeof state->folderPath) return false;
      strcpy(state->folderPath, path);
      if (n == 0 || path[n - 1] != '/') strcat(state->folderPath, "/");
      state->fileName[0] = 0;
    } else if (!SplitChosenPath(path, state)) {
      return false;
    }
  }
  if (state->chooseFolder) {
    // Tested again at the moment of confirming, since the folder may have gone since it was
    // listed.
    if (!IsFolder(state->folderPath)) {
      SelectorMessage(6, "This folder can't be opened, sorry.");
      return false;
    }
    return true;
  }
  if (!state->fileName[0]) return false;
  char full[kIxelPathBufferSize];
  // snprintf returns the length it would have needed, so a result of the buffer's size or more
  // means that the path was cut, and it is refused.
  if (snprintf(full, sizeof full, "%s%s", state->folderPath, state->fileName) >= static_cast<int>(sizeof full))
    return false;
  if (!state->saveMode) {
    if (!FileExists(full)) {
      SelectorMessage(8, "This file doesn't exist. Please select a valid file.");
      return false;
    }
    return true;
  }
  // When saving, a free name is accepted at once and a taken one only after the user agrees to
  // replace it.
  return ConfirmReplace(state->folderPath, state->fileName);
}

void ChooseTypeFilter(SelectorState* state) {
  const int32_t n = FileTypeCount(state->typeFilter);
  if (n <= 1) return;
  PopupMenuBegin();
  for (int32_t i = 0; i < n; ++i)
    PopupMenuAppend(reinterpret_cast<SelectorFileType*>(*state->typeFilter)[i].name, i == state->chosenFilter);
  // Menu items count from 1 and types from 0, so type 2 is shown as item 3 and the answer goes
  // back by one. Closing the menu without a choice gives a number outside the range and changes
  // nothing.
  const int32_t chosen = PopupMenuTrackAndEnd(S16(state->chosenFilter + 1));
  if (chosen < 1 || chosen > n) return;
  state->chosenFilter = S16(chosen - 1);
  SelectorItems items;
  GetSelectorItems(state, &items);
  InvalidateSelectorItem(state, items.typeMenu);
  // The list depends on the chosen type, so it is read again.
  SelectorRefresh(state);
}

// A box of the size centred on the dialog (the screen without one).
Rect CentredOnDialog(const SelectorState* state, int16_t width, int16_t height) {
  Rect around;
  if (state && state->window) {
    GetWindowContentRect(&state->window->window, &around);
  } else {
    const Rect* screen = GetMainScreenRect();
    around = screen ? *screen : Rect{0, 0, 768, 1024};
  }
  const int16_t left = S16((around.left + around.right - width) / 2);
  const int16_t top = S16((around.top + around.bottom - height) / 2);
  return Rect{top, left, S16(top + height), S16(left + width)};
}

// The new-folder button: a name asked, the folder made in the listed folder and listed again.
void NewFolderButton(SelectorState* state) {
  char name[kSelectorPathSize] = {};
  const Rect bounds = CentredOnDialog(state, 400, 100);
  if (!AskTextDialog(&bounds, SelectorString(18, "Please enter a name for the new folder"), name, sizeof name, 0, true))
    return;
  // The list is read again only when the folder was really made; otherwise a second box tells the
  // user and the list stays as it is.
  if (CreateFolderChecked(state, name)) {
    SelectorRefresh(state);
    return;
  }
  const Rect box = CentredOnDialog(state, 200, 80);
  AskTextDialog(&box, SelectorString(19, "Sorry, impossible to create a folder with this name"), nullptr, 0, 0, false);
}

// Follows the mouse while the button is down, the dialog laid out again at each step.
void DragSplitter(SelectorState* state, bool sidebar) {
  if (!gRun.mouseValid) return;
  const Point start = gRun.mouse;
  // The width at the start of the drag is kept and each step is measured from it, so moving back
  // past a limit picks up again at the mouse.
  const int16_t width = sidebar ? state->sidebarWidth : state->previewWidth;
  Rect content;
  GetWindowContentRect(&state->window->window, &content);
  // The same width that LayoutSelector leaves for the list and preview together: a content of 900
  // with a sidebar of 180 gives 900 - 192 - 6 = 702. The list keeps 200 of it, so the preview can
  // grow to 502.
  const int32_t listArea = content.right - content.left - (state->sidebarShown ? state->sidebarWidth + 12 : 12) - 6;
  Point last = start;
  do {
    Point now;
    GetMouse(&now);
    if (now.h != last.h) {
      last = now;
      const int32_t delta = now.h - start.h;
      if (sidebar) state->sidebarWidth = SplitterWidth(width + delta, 70, 400);
      else state->previewWidth = SplitterWidth(width - delta, 0, listArea - 200);
      LayoutSelectorDialog(state);
      InvalRect(&state->window->window.port.portRect);
      // This loop holds the program until the button is released, so the redraw has to be run from
      // inside it for the change to show during the drag.
      ProcessUpdateRects();
    }
  } while (Button());
}

// The preview pane: the handler takes the click (command 8); otherwise a PDF's page buttons.
void PreviewPaneClick(SelectorState* state, int16_t pane) {
  if (!state->previewProc || !state->previewShown || !gRun.mouseValid) return;
  Rect rect;
  GetDialogItemRect(state->window, pane, &rect);
  Point where = gRun.mouse;
  // Any answer but 0 means the handler dealt with the click, so the page buttons are not tried.
  if (state->previewProc(kPreviewClick, "", &rect, nullptr, &where, state->previewValue)) return;
  char path[kIxelPathBufferSize];
  if (state->focusedEntry < 0 || state->focusedEntry >= EntryCount(gSelector.list)) return;
  if (!GetEntryPathByIndex(state->focusedEntry, path, sizeof path, true) || !HasFileExtension(path, "pdf")) return;
  // The click is compared with the rectangle from the last draw; the pane is redrawn only when a
  // page button was hit.
  if (PreviewPageClick(where, &state->previewImageRect)) InvalidateSelectorItem(state, pane);
}

void HelpButton(SelectorState* state) {
  // The handler may show help of its own; the general page opens only when it answers 0 or there
  // is no handler.
  if (state->previewProc && state->previewProc(kPreviewHelpPage, "", nullptr, nullptr, nullptr, state->previewValue)) return;
  char url[256];
  snprintf(url, sizeof url, "%s/resources/docs/selector/", kSelectorHelpHost);
  OpenURL(url);
}

// The default button: a selected folder opens, otherwise the choice is checked.
int16_t DefaultButtonHit(SelectorState* state) {
  if (!state->chooseFolder && !state->saveMode) {
    int32_t folder = -1;
    for (int32_t i = 0; i < EntryCount(gSelector.list) && folder < 0; ++i)
      if (EntryAt(gSelector.list, i)->selected && EntryIsFolder(i)) folder = i;
    if (folder >= 0) {
      char name[kSelectorNameSize];
      strcpy(name, EntryAt(gSelector.list, folder)->name);
      SelectorNavigate(state, 0, name, true, true);
      return 0;
    }
  }
  if (!ConfirmChoice(state)) return 0;
  // Only a choice that passed the checks enters the recent locations, with folderPath already set
  // to the chosen folder.
  AddRecentLocation(state->folderPath);
  return 1;
}

int16_t ModalLoop(SelectorState* state) {
  DialogPtr d = state->window;
  for (;;) {
    UpdateButtons(state);
    int16_t item = -1;
    // Cleared before each wait, so a hit from the keyboard can't reuse the point of an earlier
    // click.
    gRun.mouseValid = false;
    ModalDialog(SelectorEventFilter, &item);
    if (item < 0) {
      // Nothing can answer: the dialog ends as cancelled instead of waiting for good.
      if (ModalDialogCannotBeAnswered(d, SelectorEventFilter)) return 0;
      continue;
    }
    // A hit without a mouse press is recorded at 0, 0. Each hit replaces the last one, even when
    // it completed a double click.
    SelectorHitRecord hit{item, gRun.mouseValid ? gRun.mouse : Point{0, 0}, TickCount()};
    const bool doubleClick = IsSelectorDoubleClick(&gRun.lastHit, &hit, GetDblTime());
    gRun.lastHit = hit;
    const int16_t answer = SelectorItemHit(d, item, doubleClick);
    // The item handler answers -1 for cancel, while the dialog's own result is 0 for it; only 0
    // from the handler keeps the loop turning.
    if (answer != 0) return answer > 0 ? 1 : 0;
  }
}

// Formats the text and shows it in a box of the height centred on the dialog (the screen
// without one); true for OK.
bool ShowSelectorText(int16_t n, const char* format, va_list args, int16_t height, bool question) {
  char text[1024];
  // The format is looked up by number with the caller's text as fallback, so both must take the
  // same arguments. Results beyond 1023 bytes are cut.
  vsnprintf(text, sizeof text, SelectorFormat(n, format ? format : ""), args);
  const Rect bounds = CentredOnDialog(Current(), 400, height);
  return AskTextDialog(&bounds, text, nullptr, 0, 0, question);
}

}  // namespace

// The item hit of the running dialog; 1 confirmed, -1 cancelled, 0 to go on.
int16_t SelectorItemHit(DialogPtr dialog, int16_t item, bool doubleClick) {
  SelectorState* state = Current();
  // A hit for any dialog but that of the current selector is ignored.
  if (!state || state->window != dialog) return 0;
  SelectorItems items;
  GetSelectorItems(state, &items);
  // The item hit takes the focus, which decides whether later keys go to an edit field or to
  // type-ahead.
  state->focusItem = item;
  if (item == items.cancelButton) return -1;
  if (item == kSelectorItemList) {
    if (!SelectorListClick(state, doubleClick)) return 0;
    // A confirming double click is turned into a hit of the default button, so it passes the same
    // checks at the end of this method.
    item = items.defaultButton;
  } else if (item == kSelectorItemSidebar) {
    // The sidebar gets the item number by address and can replace it; if that makes it the default
    // button, the last line confirms the choice.
    if (!state->sidebarShown || !SidebarClick(dialog, &item, state->chooseFolder)) return 0;
  } else if (item == kSelectorItemDetailedView) {
    OpenDetailedViewer();
  } else if (item == items.typeMenu) {
    ChooseTypeFilter(state);
  } else if (item == kSelectorItemSidebarSplitter || (item == items.previewSplitter && item > 0)) {
    DragSplitter(state, item == kSelectorItemSidebarSplitter);
  } else if (item == kSelectorItemUp) {
    SelectorNavigate(state, 0, "..", true, true);
  } else if (item == kSelectorItemBack) {
    GoBack(state);
  } else if (item == kSelectorItemForward) {
    GoForward(state);
  } else if (item == kSelectorItemPath) {
    // While search results are listed, clicks on the path bar do nothing.
    if (gRun.mouseValid && !state->searchResults) PathBarClick(state, gRun.mouse);
  } else if (item == kSelectorItemSearchField || item == items.nameField) {
    ActivateDialogEdit(dialog, item);
  } else if (item == kSelectorItemDisplayMenu) {
    SelectorOptionsMenu(state);
  } else if (item == kSelectorItemSidebarMenu) {
    SidebarOptionsMenu(state);
  } else if (item == kSelectorItemNewFolder) {
    NewFolderButton(state);
  } else if (item == kSelectorItemSearch) {
    ApplySearchText(state);
  } else if (item == kSelectorItemListScroll) {
    state->listChanged = 1;
    InvalidateSelectorItem(state, kSelectorItemList);
  } else if (item == kSelectorItemColumnScroll) {
    InvalidateSelectorItem(state, kSelectorItemList);
  } else if (item == kSelectorItemSidebarScroll) {
    InvalidateSelectorItem(state, kSelectorItemSidebar);
  } else if (item == kSelectorItemHelp) {
    HelpButton(state);
  } else if (item == items.preview && item > 0) {
    PreviewPaneClick(state, item);
  }
  return item == items.defaultButton ? DefaultButtonHit(state) : 0;
}

int32_t FileTypeCount(Handle typeFilter) {
  // No count is stored: it follows from the size of the handle, so the handle must hold whole
  // records and nothing else. A null handle counts as no types.
  return typeFilter ? IxelGetHandleSize(typeFilter) / static_cast<int32_t>(sizeof(SelectorFileType)) : 0;
}

void ResetSelectorRun() { gRun = {}; }

// ---- Pure parts -------------------------------------------------------------------------

void GetSelectorItems(const SelectorState* state, SelectorItems* items) {
  *items = {};
  // Numbers the items after the status line; an item missing in this mode stays 0. Choosing a
  // folder with a preview handler gives preview +1, splitter +2, cancel +3 and default +4. A
  // change here needs the same change in BuildSelectorItems.
  int16_t n = kSelectorItemStatus;
  if (state->previewProc) {
    items->preview = ++n;
    items->previewSplitter = ++n;
  }
  if (!state->chooseFolder) items->typeMenu = ++n;
  if (state->saveMode) {
    items->nameField = ++n;
    items->nameLabel = ++n;
  }
  items->cancelButton = ++n;
  items->defaultButton = ++n;
}

// Turns saved bounds into usable ones: a default size or a minimum first, then the preview's
// width, then the fit to the screen. Without a screen the fit is skipped.
void SelectorWindowBounds(const Rect* saved, bool withPreview, int16_t previewWidth, const Rect* screen, Rect* out) {
  Rect r = *saved;
  if (EmptyRect(&r)) {
    int16_t top = r.top, left = r.left;
    // An empty saved rectangle still counts as a position when its corner isn't 0, 0: the window
    // then opens there at 700 by 400.
    if (top == 0 && left == 0) top = left = 100;
    r = Rect{top, left, S16(top + 400), S16(left + 700)};
  } else {
    if (r.right - r.left < 200) r.right = S16(r.left + 200);
    if (r.bottom - r.top < 200) r.bottom = S16(r.top + 200);
  }
  if (withPreview) r.right = S16(r.right + previewWidth);
  if (screen) {
    // No wider or taller than the screen less its margins (15 pixels, 30 at the top).
    r.right = S16(std::min<int32_t>(r.right, r.left + std::max<int32_t>(200, screen->right - screen->left - 30)));
    r.bottom = S16(std::min<int32_t>(r.bottom, r.top + std::max<int32_t>(200, screen->bottom - screen->top - 45)));
    // Moves the window back without resizing it: on a screen ending at 1024, a window from 700 to
    // 1200 is 191 past 1009 and goes to 509 to 1009. The left and top tests come last, so the top
    // left corner wins when not everything fits.
    const int16_t dx = S16(r.right - (screen->right - 15));
    if (dx > 0) OffsetRect(&r, S16(-dx), 0);
    const int16_t dy = S16(r.bottom - (screen->bottom - 15));
    if (dy > 0) OffsetRect(&r, 0, S16(-dy));
    if (r.left < 15) OffsetRect(&r, S16(15 - r.left), 0);
    if (r.top < 30) OffsetRect(&r, 0, S16(30 - r.top));
  }
  *out = r;
}

void LayoutSelector(const SelectorState* state, int16_t w, int16_t h, SelectorLayout* layout) {
  *layout = {};
  SelectorItems items;
  GetSelectorItems(state, &items);
  // The default button has the highest number, so it also serves as the count of items.
  layout->count = items.defaultButton;
  Rect* r = layout->rects;
  // Literals here run top, left, bottom, right. Rectangles that aren't set stay empty from the
  // clearing above, which hides their items.
  r[kSelectorItemHelp] = Rect{S16(h - 26), 26, S16(h - 6), 46};
  int16_t listLeft = 12;
  int16_t menuLeft = 6;
  if (state->sidebarShown) {
    // The parts follow one another from the sidebar's width: at 180 the sidebar ends at 170, its
    // scroll bar at 186 and the splitter at 192, where the list begins.
    const int16_t s = state->sidebarWidth;
    r[kSelectorItemSidebarMenu] = Rect{6, 6, 26, 38};
    r[kSelectorItemBack] = Rect{8, 44, 24, 60};
    r[kSelectorItemForward] = Rect{8, 66, 24, 82};
    r[kSelectorItemSidebar] = Rect{32, 6, S16(h - 32), S16(s - 10)};
    r[kSelectorItemSidebarScroll] = Rect{32, S16(s - 10), S16(h - 32), S16(s + 6)};
    const int16_t mid = S16((32 + h - 32) / 2);
    r[kSelectorItemSidebarSplitter] = Rect{S16(mid - 12), S16(s + 6), S16(mid + 12), S16(s + 12)};
    listLeft = S16(s + 12);
    menuLeft = S16(s + 18);
  }
  const int16_t displayLeft = menuLeft;
  r[kSelectorItemDisplayMenu] = Rect{6, displayLeft, 26, S16(displayLeft + 32)};
  // The search field gets about a third of the space to the right of the menu: with w = 900 and
  // the menu at 6, it starts at 900 - 298 + 4 = 606.
  const int16_t searchLeft = S16(w - (w - displayLeft) / 3 + 4);
  Rect field{4, searchLeft, 28, S16(w - 6)};
  // Brings the field to the rows 6 to 26, in line with the menu and the path bar.
  InsetRect(&field, 1, 2);
  r[kSelectorItemSearchField] = field;
  r[kSelectorItemSearch] = Rect{6, S16(searchLeft - 20), 26, searchLeft};
  const int16_t pathLeft = S16(displayLeft + 32 + 8);
  const int16_t pathRight = S16(searchLeft - 98);
  // In a narrow window the right edge would fall left of the left one; the path bar then gets no
  // width and is hidden, and the buttons follow from its left edge.
  r[kSelectorItemPath] = Rect{6, pathLeft, 26, pathRight > pathLeft ? pathRight : pathLeft};
  const int16_t upLeft = S16(r[kSelectorItemPath].right + 6);
  r[kSelectorItemUp] = Rect{8, upLeft, 24, S16(upLeft + 16)};
  r[kSelectorItemNewFolder] = Rect{8, S16(upLeft + 22), 24, S16(upLeft + 38)};
  r[kSelectorItemDetailedView] = Rect{8, S16(upLeft + 60), 24, S16(upLeft + 76)};

  // Choosing a folder needs no row for the type menu, hence the smaller margin; saving adds 26 for
  // the row with the name.
  const int16_t bottomMargin = state->chooseFolder ? 26 : 52;
  const int16_t extra = state->saveMode ? 26 : 0;
  int16_t listRight = S16(w - 6);
  if (items.preview && state->previewShown) {
    int16_t p = state->previewWidth;
    // The list keeps at least 200 as long as it can: with a space of 582 and a preview of 450 only
    // 132 would remain, so the preview shrinks to 382. The stored width isn't changed, so a wider
    // window brings it back.
    if (listRight - listLeft - p < 200) p = S16(listRight - listLeft - 200);
    if (p < 0) p = 0;
    const int16_t paneLeft = S16(listRight - p);
    r[items.preview] = Rect{32, paneLeft, S16(h - bottomMargin - extra), listRight};
    const int16_t mid = S16((32 + h - bottomMargin - extra) / 2);
    // The splitter covers 3 pixels on each side of the pane's left edge, and the list area ends 6
    // before that edge.
    r[items.previewSplitter] = Rect{S16(mid - 12), S16(paneLeft - 3), S16(mid + 12), S16(paneLeft + 3)};
    listRight = S16(paneLeft - 6);
  }
  // The space kept below the list is exactly what follows it: 6 of gap and 14 of status line make
  // 20, and the column scroll bar adds 16 to give 36. Changing one of these heights means changing
  // this sum.
  const int16_t listBottom = S16(h - bottomMargin - extra - (state->viewMode == 1 ? 20 : 36));
  r[kSelectorItemList] = Rect{32, listLeft, listBottom, S16(listRight - 22)};
  r[kSelectorItemListScroll] = Rect{32, S16(listRight - 22), listBottom, S16(listRight - 6)};
  if (state->viewMode != 1) r[kSelectorItemColumnScroll] = Rect{listBottom, listLeft, S16(listBottom + 16), S16(listRight - 22)};
  const int16_t statusTop = S16(listBottom + (state->viewMode == 1 ? 0 : 16) + 6);
  r[kSelectorItemStatus] = Rect{statusTop, listLeft, S16(statusTop + 14), S16(listRight - 22)};

  const int16_t buttonsTop = S16(h - 32);
  if (state->chooseFolder) {
    // The folder dialog's buttons are 90 wide, those of the other modes 60, both with a gap of 10
    // between them.
    r[items.defaultButton] = Rect{buttonsTop, S16(w - 96), S16(h - 8), S16(w - 6)};
    r[items.cancelButton] = Rect{buttonsTop, S16(w - 196), S16(h - 8), S16(w - 106)};
  } else {
    r[items.defaultButton] = Rect{buttonsTop, S16(w - 66), S16(h - 8), S16(w - 6)};
    r[items.cancelButton] = Rect{buttonsTop, S16(w - 136), S16(h - 8), S16(w - 76)};
    const int16_t typeTop = S16(h - bottomMargin - extra + 4);
    r[items.typeMenu] = Rect{typeTop, listLeft, S16(typeTop + 20), S16(listLeft + 240)};
    if (state->saveMode) {
      r[items.nameLabel] = Rect{buttonsTop, listLeft, S16(h - 8), S16(listLeft + 80)};
      // Ends 10 pixels before the cancel button, which starts at w - 136.
      r[items.nameField] = Rect{S16(buttonsTop + 1), S16(listLeft + 84), S16(h - 9), S16(w - 146)};
    }
  }
}

int16_t SplitterWidth(int32_t wanted, int32_t minimum, int32_t maximum) {
  // When the window leaves no room, the maximum can drop below the minimum; the minimum then wins,
  // so a limit of -50 with a minimum of 0 gives 0.
  if (maximum < minimum) maximum = minimum;
  return S16(wanted < minimum ? minimum : wanted > maximum ? maximum : wanted);
}

bool IsSelectorDoubleClick(const SelectorHitRecord* previous, const SelectorHitRecord* hit, uint32_t interval) {
  // After a reset the previous item is 0, so the very first hit can't count as the second half of
  // a double click.
  if (previous->item <= 0 || previous->item != hit->item) return false;
  int32_t dh = hit->where.h - previous->where.h, dv = hit->where.v - previous->where.v;
  if (dh < 0) dh = -dh;
  if (dv < 0) dv = -dv;
  // The mouse may move up to 7 pixels in each direction between the two hits, while the time has
  // to be strictly shorter than the interval.
  return dh <= 7 && dv <= 7 && hit->ticks - previous->ticks < interval;
}

void FormatSelectorStatus(const SelectorState* state, char* dst, size_t size) {
  if (!dst || size == 0) return;
  dst[0] = 0;
  int used = 0;
  // Each part after the first follows ", ".
  auto part = [&](const char* fmt, auto... args) {
    // snprintf returns the length it wanted, so used can pass the buffer's size once a part is
    // cut; from then on every part returns here instead of writing beyond the end.
    if (used < 0 || static_cast<size_t>(used) >= size) return;
    if (used > 0) used += snprintf(dst + used, size - static_cast<size_t>(used), ", ");
    if (static_cast<size_t>(used) >= size) return;
    used += snprintf(dst + used, size - static_cast<size_t>(used), fmt, args...);
  };
  // Counts of zero are left out: 3 files and 1 folder give "3 files, 1 folder" with the default
  // texts, and an empty folder gives an empty line. The size appears only above 0.
  if (state->fileCount == 1) part("1 %s", "file");
  else if (state->fileCount > 1) part("%d %s", state->fileCount, SelectorString(76, "files"));
  if (state->folderCount == 1) part("1 %s", "folder");
  else if (state->folderCount > 1) part("%d %s", state->folderCount, SelectorString(78, "folders"));
  if (state->totalSize > 0) {
    char sizeText[64];
    FormatSize(state->totalSize, sizeText, sizeof sizeText);
    part("%s", sizeText);
  }
}

void MakeSelectorTitle(const char* prompt, bool saving, char* dst, size_t size) {
  // A saving prompt that names its own icon is taken as it stands. Just "ICON:" with nothing after
  // it is too short for that and gets the default prefix like any other prompt.
  if (saving && prompt && strlen(prompt) > 5 && strncmp(prompt, "ICON:", 5) == 0) {
    snprintf(dst, size, "%s", prompt);
  } else if (prompt && *prompt) {
    snprintf(dst, size, "ICON:drive,%s", prompt);
  } else {
    snprintf(dst, size, "ICON:drive,%s", saving ? SelectorString(11, "Save") : SelectorString(10, "Load"));
  }
}

bool ConfirmReplace(const char* folder, const char* name) {
  char full[kIxelPathBufferSize];
  // A path that doesn't fit is refused, since a cut one would test some other file.
  if (snprintf(full, sizeof full, "%s%s", folder, name) >= static_cast<int>(sizeof full)) return false;
  // A dangling link counts too: saving must never write where a link points unasked.
  if (!FileExists(full) && !IsFolder(full) && !PlatformIsLink(full)) return true;
  char message[1024], detail[1400];
  snprintf(message, sizeof message, SelectorFormat(117, "\"%s\" already exists. Do you want to replace it?"), name);
  snprintf(detail, sizeof detail,
           SelectorFormat(118, "A file or a folder with the same name already exists at location \"%s\". "
                               "Replacing it will overwrite its current contents."),
           folder);
  char cancel[128], replace[128];
  snprintf(cancel, sizeof cancel, "%s", SelectorString(2, "Cancel"));
  snprintf(replace, sizeof replace, "%s", SelectorString(119, "Replace"));
  const SelectorState* state = Current();
  WindowPtr parent = state && state->window ? &state->window->window : nullptr;
  // Only the first button allows the replacement; closing the alert any other way counts as no.
  return StandardAlert(parent, 2, message, detail, replace, cancel, nullptr, 0, 0) == 1;
}

// ---- The dialog ---------------------------------------------------------------------------

int16_t RunFileSelector(SelectorState* state, FileFilterProc filter) {
  // Runs one dialog from start to end. The state belongs to the caller and must stay in place
  // until this returns, because callbacks reach it through the global pointer.
  if (!state) return 0;
  LoadCrashSafeList();
  // The selector that was current is remembered and put back on every way out, so a selector can
  // be opened while another is running.
  SelectorState* previous = gSelector.current;
  gSelector.current = state;
  // Made only when there is none. It isn't disposed of here, since callers still read the
  // selection after the dialog has closed; FinishSelector does that.
  if (!gSelector.list) gSelector.list = NewEntryList();
  ReadSelectorSettings(state);
  AddRecentLocation(state->folderPath);
  state->filter = filter;
  EnsureStandardPictures();
  GrafPtr savedPort = nullptr;
  GetPort(&savedPort);

  Rect bounds;
  SelectorWindowBounds(&state->windowBounds, state->previewProc != nullptr, state->previewWidth,
                       GetMainScreenRect(), &bounds);
  DialogPtr d = NewDialog(nullptr, &bounds, state->title, false, 0, kInFront, true, nullptr, nullptr);
  if (!d) {
    // Undoes what has been set up so far, so a failed window looks like a cancelled dialog to the
    // caller.
    gSelector.current = previous;
    ClearCrashSafeList();
    return 0;
  }
  state->window = d;
  // The filter's idle turns between events make the icons, thumbnails and folder sizes.
  d->nullEventsToFilter = 1;
  // A modal window: in front of the dialog that asked for it (a preferences page, say).
  IxelSetWindowClass(&d->window, kMovableModalClass);
  if (state->previewProc) {
    // The handler answers commands 0 and 1 through a record: a byte result cannot carry a
    // pane size limit of 256 KB or more.
    int16_t opening = 0;
    if (state->previewProc(kPreviewOpening, nullptr, nullptr, &opening, nullptr, state->previewValue)) state->previewAnswer = opening;
    int32_t limit = 0;
    // The limit is taken only when the handler answers and names more than 0; otherwise the state
    // keeps the value it had.
    if (state->previewProc(kPreviewPaneSize, nullptr, nullptr, &limit, nullptr, state->previewValue) && limit > 0)
      state->previewLimitKB = limit;
  }
  SetPort(&d->window.port);
  SetWindowFileDropHandler(&d->window, SelectorFileDrop);
  // Items are made with empty or placeholder rectangles, so the layout has to follow before the
  // window is shown.
  BuildSelectorItems(state, d);
  LayoutSelectorDialog(state);
  IxelShowWindow(&d->window);
  BringToFront(&d->window);
  IxelSelectWindow(&d->window);
  SetPort(&d->window.port);
  DrawControls(&d->window);
  InstallSelectorWheelHandler(state);

  SelectorItems items;
  GetSelectorItems(state, &items);
  if (state->saveMode && items.nameField > 0) {
    SetDialogEditText(d, items.nameField, state->fileName);
    ActivateDialogEdit(d, items.nameField);
    // The proposed name is selected whole, so the first key typed replaces it.
    SetDialogEditSelection(d, items.nameField, 0, static_cast<int32_t>(strlen(state->fileName)));
  }
  // Focus on the list lets typed letters find entries at once; when saving they go to the name
  // instead.
  state->focusItem = state->saveMode ? items.nameField : int16_t{kSelectorItemList};
  RebuildSidebar(state);
  SelectorLoadFolder(state);
  SetupListScrollBar(d);
  InvalidateSelectorItem(state, kSelectorItemList);

  const int16_t confirmed = ModalLoop(state);

  // The bounds have to be read while the window still exists, and before the settings are written.
  GetWindowContentRect(&d->window, &state->windowBounds);
  WriteSelectorSettings(state);
  RemoveSelectorWheelHandler(state);
  ResetSelectorMouse();
  DisposeDialogEdits(d);
  DisposeDialog(d);
  state->window = nullptr;
  // The handler hears of the closing after the window is gone and state->window is null, so it
  // can't draw into the dialog any more.
  if (state->previewProc) state->previewProc(kPreviewClosing, nullptr, nullptr, nullptr, nullptr, state->previewValue);
  ClearExpandedFolders();
  DisposeVolumeTable();
  SetPort(savedPort);
  ClearCrashSafeList();
  gSelector.current = previous;
  state->confirmed = static_cast<uint8_t>(confirmed);
  return confirmed;
}

// ---- Entry points -------------------------------------------------------------------------

namespace {

// Frees what outlives the dialog. Every entry point that called InitEntry must end here, also
// after a cancel, and only once it has read all it needs from the list.
void FinishSelector(SelectorState* state) {
  DisposeEntryList(&gSelector.list);
  if (state->typeFilter) IxelDisposeHandle(state->typeFilter);
  state->typeFilter = nullptr;
}

void FillReply(const SelectorState* state, StandardFileReply* reply) {
  // Callers may pass no reply, and nothing is registered then.
  if (!reply) return;
  reply->good = 1;
  const size_t n = strnlen(state->fileName, sizeof reply->name - 1);  // callers checked it fits
  memcpy(reply->name, state->fileName, n);
  reply->name[n] = 0;
  reply->folderId = RegisterSelectorFolder(state->folderPath);
}

void InitEntry(SelectorState* state, bool saving, const char* filterText, SelectorPreviewProc preview,
               uint64_t value) {
  // InitSelectorState comes first because the fields below are set on top of it. The parsed type
  // list belongs to the state from here until FinishSelector disposes of it.
  InitSelectorState(state, saving);
  CallSelectorBusyHook(0);
  state->typeFilter = ParseFileTypeFilter(filterText ? filterText : "");
  state->previewProc = preview;
  state->previewValue = value;
}

}  // namespace

bool SelectorChooseFolder(const char* startPath, char* result, size_t resultSize, SelectorPreviewProc preview,
                          uint64_t value) {
  SelectorState state;
  InitEntry(&state, false, "", preview, value);
  snprintf(state.title, sizeof state.title, "%s", SelectorString(9, "ICON:folder"));
  // A start path that is too long is ignored instead of cut, so the dialog opens where the state
  // already points.
  if (startPath && strlen(startPath) < sizeof state.folderPath) strcpy(state.folderPath, startPath);
  state.chooseFolder = 1;
  bool ok = RunFileSelector(&state, nullptr) != 0;
  // A path longer than the caller's buffer is never returned cut.
  if (ok && result && strlen(state.folderPath) >= resultSize) {
    ok = false;
  }
  if (ok && result) strcpy(result, state.folderPath);
  FinishSelector(&state);
  return ok;
}

bool SelectorOpenFile(const char* prompt, const char* filterText, StandardFileReply* reply, FileFilterProc filter,
                      void* filterData, SelectorPreviewProc preview, uint64_t value) {
  // Cleared first, so after a cancel or a refusal good is still 0.
  if (reply) memset(reply, 0, sizeof *reply);
  SelectorState state;
  InitEntry(&state, false, filterText, preview, value);
  MakeSelectorTitle(prompt, false, state.title, sizeof state.title);
  state.filterData = filterData;
  bool ok = RunFileSelector(&state, filter) != 0;
  if (ok && reply && strlen(state.fileName) >= sizeof reply->name) ok = false;
  if (ok) {
    FillReply(&state, reply);
    // The chosen folder is entered only after a confirmed choice; a cancel leaves it alone.
    EnterSelectorFolder(state.folderPath);
  }
  FinishSelector(&state);
  return ok;
}

char** SelectorOpenFiles(const char* prompt, const char* filterText, FileFilterProc filter, void* filterData,
                         SelectorPreviewProc preview, uint64_t value) {
  SelectorState state;
  InitEntry(&state, false, filterText, preview, value);
  MakeSelectorTitle(prompt, false, state.title, sizeof state.title);
  size_t n = strlen(state.folderPath);
  // The path gets its closing slash, as names are appended straight to it, but only if there is
  // room for one.
  if (n > 0 && state.folderPath[n - 1] != '/' && n + 1 < sizeof state.folderPath) strcat(state.folderPath, "/");
  state.multiple = 1;
  state.filterData = filterData;
  char** paths = nullptr;
  if (RunFileSelector(&state, filter)) {
    Handle list = SaveSelectionPaths(&state);
    const int32_t count = PathListCount(list);
    // One more pointer than there are paths, all cleared, so a null marks the end: two paths give
    // three pointers. The result is null after a cancel, and otherwise the caller frees it with
    // DisposeSelectorPaths.
    paths = reinterpret_cast<char**>(IxelNewPtrClear(static_cast<int32_t>((count + 1) * sizeof(char*)), FourCC("WSg1")));
    for (int32_t i = 0; paths && i < count; ++i) {
      const char* text = PathListText(list, i);
      const int32_t len = static_cast<int32_t>(strlen(text));
      // Each text is copied because the path list it comes from is disposed of below.
      paths[i] = IxelNewPtr(len + 1, FourCC("WSg1"));
      if (paths[i]) memcpy(paths[i], text, static_cast<size_t>(len) + 1);
    }
    DisposePathList(&list);
    EnterSelectorFolder(state.folderPath);
  }
  FinishSelector(&state);
  return paths;
}

void DisposeSelectorPaths(char** paths) { DisposeStandardPaths(paths); }

// The type of the list whose own patterns (not "*" nor "*.*") take the proposed name, so
// that the type shown is the one the name will be written as; 0 when none does.
namespace {
// Splits each type's pattern at the semicolons and returns the first type that matches. With the
// types "*.*" and "*.png;*.jpg", the name "a.jpg" gives 1: the first type is skipped as a
// catch-all, and the second matches with its second part.
int32_t TypeOfProposedName(Handle typeFilter, const char* name) {
  const int32_t n = FileTypeCount(typeFilter);
  for (int32_t i = 0; i < n && name != nullptr && name[0] != 0; ++i) {
    const char* p = reinterpret_cast<SelectorFileType*>(*typeFilter)[i].pattern;
    for (;;) {
      const char* end = strchr(p, ';');
      const size_t length = end ? static_cast<size_t>(end - p) : strlen(p);
      char one[256];
      // A part of 256 bytes or more is passed over, not cut, since a cut pattern could match other
      // names.
      if (length < sizeof one) {
        memcpy(one, p, length);
        one[length] = 0;
        if (strcmp(one, "*") != 0 && strcmp(one, "*.*") != 0 && WildcardMatch(name, one)) return i;
      }
      if (!end) break;
      p = end + 1;
    }
  }
  return 0;
}
}  // namespace

int16_t SelectorSaveFile(const char* prompt, char* nameBuffer, size_t nameSize, const char* filterText,
                         StandardFileReply* reply, SelectorPreviewProc preview, uint64_t value) {
  if (reply) memset(reply, 0, sizeof *reply);
  SelectorState state;
  InitEntry(&state, true, filterText, preview, value);
  MakeSelectorTitle(prompt, true, state.title, sizeof state.title);
  if (nameBuffer && strlen(nameBuffer) < sizeof state.fileName) strcpy(state.fileName, nameBuffer);
  // Needs the parsed type list and the copied name, so it comes after both.
  state.chosenFilter = S16(TypeOfProposedName(state.typeFilter, state.fileName));
  // Makes UpdateButtons go by the name field instead of the selection.
  state.nameRequired = 1;
  bool ok = RunFileSelector(&state, nullptr) != 0;
  // A chosen name that does not fit the caller's buffer is refused, never returned cut.
  if (ok && ((nameBuffer && strlen(state.fileName) >= nameSize) || (reply && strlen(state.fileName) >= sizeof reply->name)))
    ok = false;
  if (ok) {
    FillReply(&state, reply);
    if (nameBuffer) strcpy(nameBuffer, state.fileName);
    EnterSelectorFolder(state.folderPath);
  }
  // The type counts from 1 and is returned after a cancel as well; whether the user confirmed is
  // told by good in the reply.
  const int16_t chosen = S16(state.chosenFilter + 1);
  FinishSelector(&state);
  return chosen;
}

// ---- The toolkit's standard-file calls -----------------------------------------------------

int16_t RunPlatformFileSelector(Point, const char* prompt, const OSType* types, int16_t typeCount,
                                StandardFileReply* reply, FileFilterProc filter, void* data) {
  char filterText[600];
  // If the types can't be turned into a filter text, the dialog runs without one.
  if (!FileTypeListFilter(types, typeCount, filterText, sizeof filterText)) filterText[0] = 0;
  return SelectorOpenFile(prompt, filterText, reply, filter, data, nullptr, 0) ? 1 : 0;
}

int16_t FileSelectorOpenTyped(Point, const char* promptAndFilter, StandardFileReply* reply, FileFilterProc filter,
                              void* data, SelectorPreviewProc preview, uint64_t value) {
  char prompt[256] = "";
  const char* filterText = "";
  if (promptAndFilter) {
    // Text before the first bar is the prompt and the rest is the filter: "Pick|*.png" gives
    // "Pick" and "*.png". A long prompt is cut at 255 bytes, while the filter is used in place
    // from the caller's string.
    const char* bar = strchr(promptAndFilter, '|');
    size_t n = bar ? static_cast<size_t>(bar - promptAndFilter) : strlen(promptAndFilter);
    if (n >= sizeof prompt) n = sizeof prompt - 1;
    memcpy(prompt, promptAndFilter, n);
    prompt[n] = 0;
    if (bar) filterText = bar + 1;
  }
  return SelectorOpenFile(prompt, filterText, reply, filter, data, preview, value) ? 1 : 0;
}

int16_t FileSelectorSave(Point, const char* prompt, const char* defaultName, StandardFileReply* reply,
                         FileFilterProc, void*) {
  char name[kSelectorPathSize] = "";
  if (defaultName) snprintf(name, sizeof name, "%s", defaultName);
  if (reply) memset(reply, 0, sizeof *reply);
  SelectorSaveFile(prompt, name, sizeof name, "", reply, nullptr, 0);
  // The result is taken from the reply, as SelectorSaveFile returns a type number and not whether
  // the user confirmed.
  return reply ? reply->good : 0;
}

int16_t FileSelectorChooseFolder(Point, const char*, StandardFileReply* reply, FileFilterProc, void*) {
  if (reply) memset(reply, 0, sizeof *reply);
  char path[kSelectorPathSize];
  if (!SelectorChooseFolder(nullptr, path, sizeof path, nullptr, 0)) return 0;
  if (reply) {
    // The path must fit whole: a cut path would name another folder.
    if (strlen(path) >= sizeof reply->name) return 0;
    reply->good = 1;
    strcpy(reply->name, path);
    reply->folderId = RegisterSelectorFolder(path);
  }
  EnterSelectorFolder(path);
  return 1;
}

// ---- Messages -----------------------------------------------------------------------------

void SelectorMessage(int16_t n, const char* format, ...) {
  va_list args;
  va_start(args, format);
  // SelectorMessage and SelectorQuestion share one path and differ in the box height and in
  // whether the user is asked to decide; a message ignores the answer.
  ShowSelectorText(n, format, args, 100, false);
  va_end(args);
}

bool SelectorQuestion(int16_t n, const char* format, ...) {
  va_list args;
  va_start(args, format);
  bool ok = ShowSelectorText(n, format, args, 200, true);
  va_end(args);
  return ok;
}
