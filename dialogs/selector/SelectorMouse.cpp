/*
 * Handles the mouse in the selector's window: header clicks that size, move and sort columns, row
 * drags, the context menu, tooltips, the wheel, dropped paths, the window frame and the sliding
 * panels. Hit tests and geometry sit in functions of their own, which the click handlers call
 * before they change the SelectorState and invalidate the dialog items concerned. What lasts
 * between calls, namely the tooltip with its timing and the two panel animations, is kept in
 * gMouse. SelectorTooltipIdle and StepPanelAnimations do a small part per call, so they have to be
 * called repeatedly.
 */
#include "dialogs/selector/SelectorMouse.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "dialogs/selector/SelectorDrag.h"
#include "dialogs/selector/SelectorInternal.h"
#include "dialogs/selector/SelectorMenus.h"
#include "dialogs/selector/SelectorPreview.h"
#include "dialogs/selector/SelectorSidebar.h"
#include "dialogs/selector/SelectorViews.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/collections/IxelCollections.h"
#include "toolkit/dialoghelpers/IxelDialogHelpers.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/events/IxelBackEndServices.h"
#include "toolkit/events/IxelCarbonEvents.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/images/IxelPortImages.h"
#include "toolkit/text/IxelTextMeasure.h"
#include "toolkit/windows/IxelHighLevelEvents.h"
#include "toolkit/windows/IxelMouseKeys.h"
#include "toolkit/windows/IxelScreen.h"
#include "toolkit/windows/IxelWindowTracking.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

// Narrows without clamping; callers pass values that are expected to fit a coordinate.
int16_t S16(int32_t v) { return static_cast<int16_t>(v); }

// Indexed by column id, not by position on screen, as columnWidths is; columnOrder is what maps a
// position to an id.
constexpr int32_t kDefaultColumnWidths[6] = {220, 40, 100, 100, 200, 400};
// The test is "more than", so a tip comes from the 60th tick on.
constexpr uint32_t kTooltipDelayTicks = 59;
// Pixels a panel's width changes in one pass of StepPanelAnimations.
constexpr int16_t kAnimationStep = 64;

struct PanelAnimation {
  bool active;
  bool opening;
  int16_t target;  // the saved width
};

// The tooltip and the two panel animations (0 the preview pane, 1 the sidebar).
struct MouseGlobals {
  // Owned here: HideSelectorTooltip disposes of it, and null means no tip is shown.
  WindowPtr tooltip;
  char tooltipText[512];
  // Time of the last mouse movement or user event; the tooltip delay counts from it.
  uint32_t lastEventTicks;
  Point lastMouse;
  PanelAnimation panels[2];
};
MouseGlobals gMouse = {};

// Draws at once instead of invalidating, because the column drag in ListHeaderClick keeps control
// until the button is up. The scroll bar is set up first, as the total width of the columns has
// changed.
void RedrawList(SelectorState* state) {
  if (!state->window) return;
  SetupColumnScrollBar(state->window);
  DrawSelectorList(state->window);
}

// The lowest selected index, or -1. With several entries selected, the context menu takes its
// single entry from here.
int32_t FirstSelected() {
  for (int32_t i = 0; i < EntryCount(gSelector.list); ++i)
    if (EntryAt(gSelector.list, i)->selected) return i;
  return -1;
}

// Turns a column id into its position on screen, or -1 for an id that is not in the order.
int32_t SlotOf(const SelectorState* state, int32_t id) {
  for (int32_t slot = 0; slot < 6; ++slot)
    if (state->columnOrder[slot] == id) return slot;
  return -1;
}

// Indexed by dialog item number. A null entry has no fixed tip, and SelectorTooltipText then tries
// the items whose numbers it has to look up.
const char* const kItemTips[] = {
    nullptr,  // 0
    nullptr,  // sidebar
    "Manage the sidebar display mode", nullptr, nullptr, "Current path", "Manage the list display mode",
    "Go back in the history", "Go forward in the history", "Go one level up in hierarchy", "New folder",
    "Detailed view", "Launch search", "String to search", nullptr, nullptr, nullptr, nullptr,
    "Informations about the current path",
};
// Runs parallel to kItemTips, so the two have to grow together: item 2 takes string 138, item 18
// string 137.
constexpr int16_t kItemTipStrings[] = {0, 0, 138, 0, 0, 136, 129, 131, 110, 132, 133, 37, 134, 135, 0, 0, 0, 0, 137};

}  // namespace

int32_t ResetSelectorMouse() {
  // Has to come before the clearing, which would otherwise drop the only pointer to the tooltip's
  // window without disposing of it.
  HideSelectorTooltip();
  gMouse = MouseGlobals{};
  return 0;
}

// ---- The list view's header ---------------------------------------------------------------

void HitListHeader(DialogPtr dialog, Point point, ListHeaderHit* hit) {
  *hit = ListHeaderHit{kHeaderOutside, -1, 0, 0};
  // The result is already set to "outside", so each early return below is a valid answer. Icon
  // view, viewMode 1, has no header.
  SelectorState* state = gSelector.current;
  Rect item, inner;
  if (!state || state->viewMode == 1 || !dialog || !GetDialogItemRect(dialog, kSelectorItemList, &item)) return;
  ListInnerRect(state, &item, &inner);
  if (point.v < inner.top || point.v >= inner.top + kListHeaderHeight || point.h < inner.left ||
      point.h >= inner.right)
    return;
  ListColumn columns[6];
  // A negative column scroll is taken as 0, so the columns then start at the left edge.
  const int32_t n = ListColumns(state, &inner, std::max(0, GetColumnScroll(state)), columns);
  // Edges first: the 7 pixels after an edge lie in the gap before the next title.
  for (int32_t c = 0; c < n; ++c) {
    // With a right edge at 220, 213 to 227 is the edge, 205 to 212 the sort zone, and what lies
    // further left in the column the title. Where two edges are both within reach, the column
    // earlier in the order wins.
    const int32_t d = columns[c].right - point.h;
    if (d >= -7 && d <= 7) {
      *hit = ListHeaderHit{kHeaderEdge, columns[c].id, columns[c].left, columns[c].right};
      return;
    }
  }
  for (int32_t c = 0; c < n; ++c) {
    if (point.h < columns[c].left || point.h >= columns[c].right) continue;
    const int32_t d = columns[c].right - point.h;
    *hit = ListHeaderHit{d >= 8 && d <= 15 ? kHeaderSortZone : kHeaderTitle, columns[c].id, columns[c].left,
                         columns[c].right};
    return;
  }
}

int16_t ListHeaderCursor(int32_t part) {
  switch (part) {
    case kHeaderTitle: return 8;
    case kHeaderEdge: return 22;
    case kHeaderSortZone: return 9;
    default: return 0;
  }
}

// A mouse left of the column gives a negative difference, which the minimum replaces, so a column
// cannot be dragged away to nothing.
int32_t DraggedColumnWidth(int16_t left, int16_t h) { return std::max<int32_t>(kMinimumColumnWidth, h - left); }

void SortByColumn(SelectorState* state, int32_t id) {
  if (!state || id < 0 || id > 5) return;
  // A column id doubles as a sort key. Clicking the current column turns the direction round;
  // another column takes over the direction in force.
  if (state->sortKey == id) state->normalOrder = state->normalOrder ? 0 : 1;
  else state->sortKey = id;
  SelectorSortList(state);
  // Sorting can move the selection out of sight, so its first entry is looked up again in the new
  // order and scrolled to.
  const int32_t first = FirstSelected();
  if (first >= 0) ScrollEntryIntoView(state, first);
  InvalidateSelectorItem(state, kSelectorItemList);
}

// The moved column takes the target's slot and those between shift by one. From 0 1 2 3 4 5,
// moving 1 onto 3 gives 0 2 3 1 4 5, and moving 3 onto 1 gives 0 3 1 2 4 5. An unknown id, or a
// column dropped on itself, changes nothing.
void MoveListColumn(SelectorState* state, int32_t id, int32_t targetId) {
  if (!state) return;
  const int32_t from = SlotOf(state, id), to = SlotOf(state, targetId);
  if (from < 0 || to < 0 || from == to) return;
  // Kept aside because the first step of the shift overwrites this slot.
  const int32_t moved = state->columnOrder[from];
  if (from < to) {
    for (int32_t s = from; s < to; ++s) state->columnOrder[s] = state->columnOrder[s + 1];
  } else {
    for (int32_t s = from; s > to; --s) state->columnOrder[s] = state->columnOrder[s - 1];
  }
  state->columnOrder[to] = moved;
  InvalidateSelectorItem(state, kSelectorItemList);
}

void DefaultListColumns(SelectorState* state) {
  if (!state) return;
  for (int32_t i = 0; i < 6; ++i) {
    state->columnWidths[i] = kDefaultColumnWidths[i];
    state->columnOrder[i] = i;
  }
  if (state->window) SetupColumnScrollBar(state->window);
  InvalidateSelectorItem(state, kSelectorItemList);
}

// Returns true when the click is used up, even if nothing changed, so false means the click was
// not in the header. The right button is dealt with before the parts, and brings the same menu on
// titles, edges and the space beside them.
bool ListHeaderClick(SelectorState* state, Point point, bool rightButton) {
  if (!state || !state->window) return false;
  DialogPtr d = state->window;
  ListHeaderHit hit;
  HitListHeader(d, point, &hit);
  if (hit.part == kHeaderOutside) {
    Rect item, inner;
    if (state->viewMode == 1 || !GetDialogItemRect(d, kSelectorItemList, &item)) return false;
    ListInnerRect(state, &item, &inner);
    // The header beside the titles takes the right button's menu only.
    if (point.v < inner.top || point.v >= inner.top + kListHeaderHeight || !PtInRect(point, &inner)) return false;
    if (!rightButton) return true;
  }
  if (rightButton) {
    PopupMenuBegin();
    AppendSelectorString(115, "Go back to default display", false);
    if (PopupMenuTrackAndEnd(1) == 1) DefaultListColumns(state);
    return true;
  }
  if (hit.part == kHeaderEdge) {
    // A start value no real position should have makes the first pass set a width. The loop tests
    // the button at its end, so it runs once even if the button is already up.
    Point last{-32768, -32768};
    do {
      const Point now = SelectorMouseIn(d);
      if (now.h != last.h) {
        last = now;
        // The left edge is the one found at the click, so the width follows the mouse and does not
        // add up small errors from pass to pass.
        state->columnWidths[hit.id] = DraggedColumnWidth(hit.left, now.h);
        RedrawList(state);
      }
      MicroSleep(10);
    } while (Button());
    return true;
  }
  // Only the title starts a move; a press in the sort zone goes straight to sorting, dragged or
  // not. The target is looked up after the button is released, and a release outside the header
  // leaves the order alone but still uses up the click.
  if (hit.part == kHeaderTitle && WaitDragOrClick()) {
    while (Button()) MicroSleep(10);
    ListHeaderHit target;
    HitListHeader(d, SelectorMouseIn(d), &target);
    if (target.part != kHeaderOutside) MoveListColumn(state, hit.id, target.id);
    return true;
  }
  Rect item, inner;
  GetDialogItemRect(d, kSelectorItemList, &item);
  ListInnerRect(state, &item, &inner);
  // The Rect fields run top, left, bottom, right, so this is the clicked column's part of the
  // header.
  const Rect cell{inner.top, hit.left, S16(inner.top + kListHeaderHeight), hit.right};
  FlashRect(&cell, 1, 100);
  SortByColumn(state, hit.id);
  return true;
}

// ---- Rows of the list -----------------------------------------------------------------------

bool InDisclosureArea(const SelectorState* state, const Rect* listRect, int32_t hScroll, int32_t depth, int16_t h) {
  if (!state || !listRect) return false;
  // Each level indents by the row height plus 4. With left 10, no scroll, rows of 22 and depth 2
  // the limit is 10 + 52 + 27 = 89, so 88 is inside and 89 is not. The indentation itself counts
  // as inside too.
  const int32_t limit = listRect->left - hScroll + (state->rowHeight + 4) * std::max(0, depth) + 27;
  // In a right-to-left layout the position is mirrored within the list: between 10 and 410, a
  // click at 400 is tested as 20.
  const int32_t x = IsLayoutRightToLeft() ? listRect->left + listRect->right - h : h;
  return x < limit;
}

bool DisclosureClick(SelectorState* state, int32_t index, Point point) {
  if (!state || !state->window || state->viewMode == 1 || index < 0 || index >= EntryCount(gSelector.list))
    return false;
  SelectorEntry* entry = EntryAt(gSelector.list, index);
  if (!EntryIsOpenable(entry)) return false;
  Rect item;
  if (!GetDialogItemRect(state->window, kSelectorItemList, &item)) return false;
  if (!InDisclosureArea(state, &item, std::max(0, GetColumnScroll(state)), entry->depth, point.h)) return false;
  // Read before the folder is loaded again and put back once the scroll bar is set up for the new
  // rows, so the list does not jump. A negative value is not put back.
  const int32_t scroll = GetListScroll(state);
  ToggleFolderExpanded(index);
  SelectorLoadFolder(state);
  SetupListScrollBar(state->window);
  if (scroll >= 0) SetListScroll(state, scroll);
  InvalidateSelectorItem(state, kSelectorItemList);
  InvalidateSelectorItem(state, kSelectorItemListScroll);
  InvalidateSelectorItem(state, kSelectorItemStatus);
  return true;
}

void SelectorListDrag(SelectorState* state, int32_t index, Point point) {
  if (!state || !state->window || index < 0 || index >= EntryCount(gSelector.list)) return;
  DialogPtr d = state->window;
  Rect rect;
  ListEntryRect(d, index, &rect);
  // An entry without a visible rectangle still needs an outline to drag, so an 80 by 20 one is
  // centred on the mouse.
  if (EmptyRect(&rect)) rect = Rect{S16(point.v - 10), S16(point.h - 40), S16(point.v + 10), S16(point.h + 40)};
  const int32_t depth = EntryAt(gSelector.list, index)->depth;
  uint8_t into = 0;
  int16_t item = -1;
  const int32_t target = TrackSelectorDrag(d, index, nullptr, depth, &rect, true, true, &into, &item);
  // Dropped on itself: nothing.
  if ((target == index && item == kSelectorItemList) || ListEntryAtPoint(d, SelectorMouseIn(d), nullptr) == index) return;
  // No target at all: only a sound is played, and neither the selection nor the favourites are
  // touched.
  if (target < 0) {
    PlaySelectorSound("forbidden");
    return;
  }
  if (item == kSelectorItemSidebar && !into) {
    // Between rows of the favourites: the entry becomes a favourite.
    AddEntryToFavorites(state, EntryAt(gSelector.list, index));
    return;
  }
  // Any other target ends in a move of the whole selection, not just of the dragged index. The
  // list is refreshed only if the move reports success.
  if (MoveSelectedEntries(state)) SelectorRefresh(state);
}

// ApplySelectorContextItem works by position, so the order here and the kContext constants have to
// agree. The items that need an entry look at the first selected one.
void BuildSelectorContextMenu(const SelectorState* state) {
  PopupMenuBegin();
  if (!state) return;
  const int32_t key = state->sortKey;
  AppendSelectorMenuItem(45, "Sort by name", key == kSortByName, 'T', true);
  AppendSelectorMenuItem(46, "Sort by date", key == kSortByDate, 'D', true);
  AppendSelectorMenuItem(47, "Sort by size", key == kSortBySize, 'S', true);
  AppendSelectorMenuItem(48, "Sort by kind", key == kSortByKind, 'K', true);
  AppendSelectorMenuItem(49, "Sort by information", key == kSortByInformation, 'H', true);
  AppendSelectorMenuItem(50, "Sort by path", key == kSortByPath, 'F', state->searchResults != 0);
  PopupMenuAppend("-", false);
  PopupMenuDisableLast();
  const int32_t first = FirstSelected();
  const SelectorEntry* entry = first >= 0 ? EntryAt(gSelector.list, first) : nullptr;
  AppendSelectorMenuItem(81, "Rename", false, 0, entry != nullptr);
  AppendSelectorMenuItem(82, "Move to trash", false, 0, entry != nullptr);
  AppendSelectorMenuItem(83, "Duplicate", false, 0, entry != nullptr && !entry->unreadable);
  AppendSelectorMenuItem(84, "Show in system", false, 0, entry != nullptr);
  // Enabled even with no selection; AddEntryToFavorites is then given a null entry.
  AppendSelectorMenuItem(113, "Add to favorites", false, 0, true);
  AppendSelectorMenuItem(37, "Detailed view", false, 'P', !entry || !(entry->attributes & kEntryFolder));
}

void ApplySelectorContextItem(SelectorState* state, int32_t item) {
  if (!state) return;
  static constexpr int32_t kKeys[6] = {kSortByName, kSortByDate, kSortBySize, kSortByKind, kSortByInformation,
                                       kSortByPath};
  if (item >= kContextSortByName && item <= kContextSortByPath) {
    if (item == kContextSortByPath && !state->searchResults) return;
    // Unlike a click on a header, choosing the current key again does not turn the direction
    // round.
    state->sortKey = kKeys[item - kContextSortByName];
    SelectorSortList(state);
    InvalidateSelectorItem(state, kSelectorItemList);
    return;
  }
  // The selection is looked up again instead of being carried over from the build, so the menu and
  // the action share no index.
  const int32_t first = FirstSelected();
  SelectorEntry* entry = first >= 0 ? EntryAt(gSelector.list, first) : nullptr;
  switch (item) {
    case kContextRename:
      if (entry) RenameEntry(state, first);
      break;
    case kContextTrash:
      if (entry) TrashSelectedEntries(state);
      break;
    case kContextDuplicate:
      if (entry && !entry->unreadable) DuplicateEntry(state, first);
      break;
    case kContextShowInSystem: ShowEntryInSystem(entry); break;
    case kContextAddFavorite: AddEntryToFavorites(state, entry); break;
    case kContextDetailedView:
      if (!entry || !(entry->attributes & kEntryFolder)) OpenDetailedViewer();
      break;
    default: break;
  }
}

void SelectorContextMenu(SelectorState* state) {
  if (!state) return;
  BuildSelectorContextMenu(state);
  // The result is passed on without a test, since a number that matches no item ends in the
  // default branch.
  ApplySelectorContextItem(state, PopupMenuTrackAndEnd(1));
}

// ---- Tooltips -------------------------------------------------------------------------------

bool TooltipDue(const SelectorState* state, uint32_t ticksSinceEvent, bool buttonDown, bool mouseMoved) {
  // No tip appears while the list is marked changed or folder sizes are pending, or with a button
  // down. At 59 ticks it is still too early, at 60 it is due.
  return state && state->showTooltips && !state->listChanged && !state->folderSizesPending && !buttonDown &&
         !mouseMoved && ticksSinceEvent > kTooltipDelayTicks;
}

bool SelectorTooltipText(SelectorState* state, Point point, char* dst, size_t size) {
  if (!dst || size == 0) return false;
  // Set first, so that dst is a valid empty string whenever the answer is false for want of a tip.
  dst[0] = 0;
  if (!state || !state->window) return false;
  const int32_t index = ListEntryAtPoint(state->window, point, nullptr);
  if (index >= 0) {
    // A name from the disk is shown as text only.
    snprintf(dst, size, "%s", EntryAt(gSelector.list, index)->name);
    return true;
  }
  // FindDialogItem counts from 0 and is negative for no item, while item numbers count from 1;
  // after adding 1, anything not above 0 is no item.
  const int16_t item = S16(FindDialogItem(state->window, point) + 1);
  if (item <= 0) return false;
  SelectorItems items;
  GetSelectorItems(state, &items);
  const char* text = nullptr;
  if (item < static_cast<int16_t>(sizeof kItemTips / sizeof kItemTips[0]) && kItemTips[item])
    text = SelectorString(kItemTipStrings[item], kItemTips[item]);
  else if (item == items.typeMenu) text = SelectorString(130, "Filters on files");
  else if (item == items.cancelButton) text = SelectorString(128, "Cancel");
  else if (item == items.defaultButton) text = SelectorString(127, "Validate your selection");
  if (!text || !*text) return false;
  snprintf(dst, size, "%s", text);
  return true;
}

void TooltipBounds(Point globalMouse, const char* text, Rect* out) {
  const int32_t width = text ? ThemeTextWidth(text, 1) : 0;
  // Rounds up to whole lines of 200 pixels, with at least one. A text 450 wide gives 3 lines and a
  // height of 72, so with the mouse at 300 the box runs from 264 to 336.
  const int32_t lines = std::max<int32_t>(1, (width + 199) / 200);
  const int32_t height = lines * 16 + 24;
  const int32_t top = globalMouse.v - height / 2;
  *out = Rect{S16(top), S16(globalMouse.h + 8), S16(top + height), S16(globalMouse.h + 212)};
}

void HideSelectorTooltip() {
  if (gMouse.tooltip) DisposeWindow(gMouse.tooltip);
  // Cleared so that hiding twice is harmless and SelectorTooltipIdle can open a new tip.
  gMouse.tooltip = nullptr;
}

WindowPtr SelectorTooltipWindow() { return gMouse.tooltip; }

void SelectorTooltipEvent(const EventRecord* event) {
  // The user's events: the tooltip's own update and activate events leave it shown.
  if (!event || (event->what != mouseDown && event->what != mouseUp && event->what != keyDown &&
                 event->what != keyUp && event->what != autoKey))
    return;
  HideSelectorTooltip();
  gMouse.lastEventTicks = TickCount();
}

// Meant to be called over and over. A movement restarts the delay and hides the tip; once the
// mouse has rested long enough, one tip is opened and later calls leave it alone.
void SelectorTooltipIdle(SelectorState* state) {
  if (!state || !state->window || !state->active) return;
  const Point mouse = SelectorMouseIn(state->window);
  const bool moved = mouse.h != gMouse.lastMouse.h || mouse.v != gMouse.lastMouse.v;
  const uint32_t now = TickCount();
  if (moved) {
    gMouse.lastMouse = mouse;
    gMouse.lastEventTicks = now;
    HideSelectorTooltip();
    return;
  }
  // The unsigned difference stays right when the tick counter wraps round. Movement is passed as
  // false because it was dealt with above.
  if (gMouse.tooltip || !TooltipDue(state, now - gMouse.lastEventTicks, GetMouseButtons() != 0, false)) return;
  if (!SelectorTooltipText(state, mouse, gMouse.tooltipText, sizeof gMouse.tooltipText)) return;
  GrafPtr saved = nullptr;
  GetPort(&saved);
  // LocalToGlobal converts from the current port, so the selector's port has to be set before it.
  // The port saved above is restored at the end, also when no window could be made.
  SetPort(&state->window->window.port);
  Point global = mouse;
  LocalToGlobal(&global);
  Rect bounds;
  TooltipBounds(global, gMouse.tooltipText, &bounds);
  // Created invisible, so that its class is set before it first appears.
  gMouse.tooltip = NewCWindow(nullptr, &bounds, "", false, 2, kInFront, false, nullptr);
  if (gMouse.tooltip) {
    // In front of the modal layer the selector's own window is in.
    IxelSetWindowClass(gMouse.tooltip, kMenuPaneClass);
    IxelShowWindow(gMouse.tooltip);
    SetPort(&gMouse.tooltip->port);
    Rect inside = gMouse.tooltip->port.portRect;
    // Painted right away, without waiting for an update event.
    EraseRect(&inside);
    FrameRect(&inside);
    InsetRect(&inside, 4, 4);
    DrawTruncatedText(gMouse.tooltipText, &inside, 1, true, 0, true, false, kTruncateNever, true);
  }
  SetPort(saved);
}

// ---- Wheel, drops and the window ------------------------------------------------------------

void ScrollSelectorByWheel(SelectorState* state, Point point, int32_t delta) {
  // The sidebar moves by whole rows, the columns by 16 pixels and the list by one unit per step. A
  // positive delta lowers the value, which stops at 0: columns at 40 with delta 3 would reach -8
  // and end at 0.
  if (!state || !state->window || delta == 0) return;
  // Empty to begin with, so an item whose rectangle cannot be had contains no point and the wheel
  // falls through to the list.
  Rect sidebar{0, 0, 0, 0}, columns{0, 0, 0, 0};
  GetDialogItemRect(state->window, kSelectorItemSidebar, &sidebar);
  GetDialogItemRect(state->window, kSelectorItemColumnScroll, &columns);
  if (state->sidebarShown && PtInRect(point, &sidebar)) {
    const int32_t value = GetSidebarScroll(state);
    if (value >= 0) SetSidebarScroll(state, std::max(0, value - delta * SidebarRowHeight(state)));
    InvalidateSelectorItem(state, kSelectorItemSidebar);
    InvalidateSelectorItem(state, kSelectorItemSidebarScroll);
  } else if (state->viewMode != 1 && PtInRect(point, &columns)) {
    const int32_t value = GetColumnScroll(state);
    if (value >= 0) SetColumnScroll(state, std::max(0, value - delta * 16));
    InvalidateSelectorItem(state, kSelectorItemList);
    InvalidateSelectorItem(state, kSelectorItemColumnScroll);
  } else {
    const int32_t value = GetListScroll(state);
    if (value >= 0) SetListScroll(state, std::max(0, value - delta));
    InvalidateSelectorItem(state, kSelectorItemList);
    InvalidateSelectorItem(state, kSelectorItemListScroll);
  }
}

namespace {

constexpr EventTypeSpec kWheelEvent{kEventClassMouse, kEventMouseWheelMoved};

OSStatus WheelHandler(const EventDescriptor*, Collection parameters, void* user) {
  auto* state = static_cast<SelectorState*>(user);
  // The pointer is compared with the current selector before it is followed, so a state that is no
  // longer current is not read. Unhandled events are left to other handlers.
  if (!state || state != gSelector.current || !state->window) return eventNotHandledErr;
  int16_t where[2] = {0, 0};  // v, h
  int32_t delta = 0;
  if (GetEventParameter(parameters, FourCC("mloc"), FourCC("qdpt"), nullptr, sizeof where, nullptr, where) != noErr ||
      GetEventParameter(parameters, FourCC("mwdl"), FourCC("long"), nullptr, sizeof delta, nullptr, &delta) != noErr)
    return eventNotHandledErr;
  GrafPtr saved = nullptr;
  GetPort(&saved);
  // GlobalToLocal works in the current port, so the window's port is set just for the conversion
  // and the old one put back before scrolling.
  SetPort(&state->window->window.port);
  Point p{where[0], where[1]};
  GlobalToLocal(&p);
  SetPort(saved);
  ScrollSelectorByWheel(state, p, delta);
  return noErr;
}

}  // namespace

void InstallSelectorWheelHandler(SelectorState* state) {
  if (!state || !state->window) return;
  // The handler receives this same pointer as its user data, so the state has to stay at its
  // address as long as the handler can run.
  InstallEventHandler(GetWindowEventTarget(&state->window->window), WheelHandler, 1, &kWheelEvent, state, nullptr);
}

void RemoveSelectorWheelHandler(SelectorState* state) {
  if (!state || !state->window) return;
  RemoveEventTypesFromHandler(GetWindowEventTarget(&state->window->window), 1, &kWheelEvent);
}

bool IsAcceptablePathText(const char* text, size_t length) {
  if (!text || length < 1 || length > 1022) return false;
  for (size_t i = 0; i < length; ++i) {
    // Compared as unsigned, because a plain char may be signed and the bytes of a UTF-8 name would
    // then look smaller than 0x20 and be refused.
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

int16_t SelectorFileDrop(WindowPtr, Point where, int32_t, const char* path, Boolean checkOnly) {
  SelectorState* state = gSelector.current;
  // A dropped path is a path only: never run, never a format.
  if (!state || !path || !IsAcceptablePathText(path, strlen(path)) || !PointInSidebar(state, where)) return -1;
  // A check returns the same answer as the drop itself but changes nothing. -1 refuses the path, 0
  // accepts it.
  if (!checkOnly) DropOnSidebar(state, where, path);
  return 0;
}

// True means that the click was on this window's frame and has been used up, even if the user let
// go elsewhere; false leaves it to the caller.
bool SelectorFrameClick(SelectorState* state, const EventRecord* event, int16_t* item) {
  if (!state || !state->window || !event || event->what != mouseDown) return false;
  WindowPtr w = nullptr;
  const int16_t part = FindWindow(event->where, &w);
  if (w != &state->window->window) return false;
  switch (part) {
    case inDrag: IxelDragWindow(w, event->where, nullptr); return true;
    case inGrow: {
      Rect screen;
      GetScreenRect(&screen);
      const int16_t preview = S16(state->previewProc && state->previewShown ? state->previewWidth : 0);
      // The limits are no area: top and left hold the least height and width, bottom and right the
      // greatest. A shown preview adds its width to the least, so with 180 pixels of preview it is
      // 380.
      const Rect limits{200, S16(200 + preview), S16(screen.bottom - screen.top), S16(screen.right - screen.left)};
      if (IxelGrowWindow(w, event->where, &limits) != 0) {
        LayoutSelectorDialog(state);
        InvalRect(&w->port.portRect);
      }
      return true;
    }
    case inGoAway:
      // The close box closes nothing itself; it reports the cancel button's item, so the caller
      // can treat it as a press of that button.
      if (TrackGoAway(w, event->where) && item) {
        SelectorItems items;
        GetSelectorItems(state, &items);
        *item = items.cancelButton;
      }
      return true;
    case inZoomIn:
    case inZoomOut:
      if (TrackBox(w, event->where, part)) {
        IxelZoomWindow(w, part);
        LayoutSelectorDialog(state);
        InvalRect(&w->port.portRect);
      }
      return true;
    default: return false;
  }
}

// ---- Panels ---------------------------------------------------------------------------------

void StartPanelAnimation(SelectorState* state, bool preview, bool opening) {
  if (!state) return;
  PanelAnimation& a = gMouse.panels[preview ? 0 : 1];
  int16_t& width = preview ? state->previewWidth : state->sidebarWidth;
  uint8_t& shown = preview ? state->previewShown : state->sidebarShown;
  // During an animation the width holds a value in between, so the saved width is taken only when
  // none is running. A sidebar of 200 turned round at 72 still aims for 200.
  if (!a.active) a.target = width;
  a.active = true;
  a.opening = opening;
  // A hidden panel starts from width 0. One that is still closing is shown, so it grows again from
  // where it is.
  if (opening && !shown) {
    shown = 1;
    width = 0;
  }
}

bool StepPanelAnimations(SelectorState* state) {
  if (!state) return false;
  bool stepped = false;
  for (int i = 0; i < 2; ++i) {
    PanelAnimation& a = gMouse.panels[i];
    if (!a.active) continue;
    int16_t& width = i == 0 ? state->previewWidth : state->sidebarWidth;
    uint8_t& shown = i == 0 ? state->previewShown : state->sidebarShown;
    stepped = true;
    if (a.opening) {
      // To open to 200 takes four passes: 64, 128, 192, 200.
      width = S16(std::min<int32_t>(width + kAnimationStep, a.target));
      if (width >= a.target) a.active = false;
    } else {
      width = S16(width - kAnimationStep);
      // From 200 the width goes 136, 72, 8, and the next step falls below 0. Only then is the
      // panel hidden and its full width put back, so that the setting keeps it for the next
      // opening. A width of exactly 0 takes one more pass.
      if (width < 0) {
        shown = 0;
        width = a.target;
        a.active = false;
      }
    }
  }
  // Both panels may move in the same pass, so the layout is done once after the loop. Without a
  // window only the state changes.
  if (stepped && state->window) {
    LayoutSelectorDialog(state);
    InvalRect(&state->window->window.port.portRect);
  }
  return stepped;
}

bool PanelAnimationRunning(bool preview) { return gMouse.panels[preview ? 0 : 1].active; }
