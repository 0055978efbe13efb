// The running selector's mouse: the list view's header (column edges, sorting and moving
// columns, its cursors), folders opened in place, the list's contextual menu, entry drags,
// tooltips, the wheel, dropped paths, the window's frame and the panels' animations.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dialogs/selector/FileSelector.h"

struct DialogRecord;
struct EventRecord;
struct IxelWindowRecord;
typedef DialogRecord* DialogPtr;
typedef IxelWindowRecord* WindowPtr;

// ---- The list view's header ---------------------------------------------------------------

// Parts of the header: a column's title, the sort zone 8 to 15 pixels inside its right edge,
// the edge itself (within 7 pixels).
enum : int32_t { kHeaderOutside = 0, kHeaderTitle = 1, kHeaderSortZone = 2, kHeaderEdge = 3 };
constexpr int32_t kMinimumColumnWidth = 32;

struct ListHeaderHit {
  int32_t part;
  int32_t id;     // the column's identifier (0 name .. 5 path)
  int16_t left;   // its title cell
  int16_t right;
};
// The part of the list view's header under a point of the dialog.
void HitListHeader(DialogPtr dialog, Point point, ListHeaderHit* hit);
// The toolkit cursor over a header part: 8 a title, 22 an edge, 9 the sort zone, else 0.
int16_t ListHeaderCursor(int32_t part);
// The width of a column whose edge is dragged to h: h - left, at least 32.
int32_t DraggedColumnWidth(int16_t left, int16_t h);
// Sorts by the column; the column already sorted by inverts the order.
void SortByColumn(SelectorState* state, int32_t id);
// Moves the column of the identifier to the place of the target's (the others shift).
void MoveListColumn(SelectorState* state, int32_t id, int32_t targetId);
// Widths 220, 40, 100, 100, 200, 400 and the order 0 to 5.
void DefaultListColumns(SelectorState* state);
// A press in the header: right button the default-display menu, an edge dragged, a sort, a
// title dragged onto another; false when the point is not in the header.
bool ListHeaderClick(SelectorState* state, Point point, bool rightButton);

// ---- Rows of the list -----------------------------------------------------------------------

// Whether h lies left of a folder row's disclosure limit (mirrored right to left).
bool InDisclosureArea(const SelectorState* state, const Rect* listRect, int32_t hScroll, int32_t depth, int16_t h);
// A click left of a folder row's disclosure limit opens or closes the folder in place, the
// scroll kept; false when the point is not there.
bool DisclosureClick(SelectorState* state, int32_t index, Point point);
// Drags the entry from a press at point; the drop moves it (or adds a favourite), a drop
// outside every target plays "forbidden".
void SelectorListDrag(SelectorState* state, int32_t index, Point point);

// The contextual menu of the list: built as the pop-up under construction, and applied.
enum : int16_t {
  kContextSortByName = 1,  // through kContextSortByPath, in the order of the menu
  kContextSortByPath = 6,
  kContextRename = 8,
  kContextTrash = 9,
  kContextDuplicate = 10,
  kContextShowInSystem = 11,
  kContextAddFavorite = 12,
  kContextDetailedView = 13,
};
void BuildSelectorContextMenu(const SelectorState* state);
void ApplySelectorContextItem(SelectorState* state, int32_t item);
void SelectorContextMenu(SelectorState* state);

// ---- Tooltips -------------------------------------------------------------------------------

// Whether a tooltip may show: the flag set, nothing pending, no button, the mouse still
// and more than 59 ticks since the last event.
bool TooltipDue(const SelectorState* state, uint32_t ticksSinceEvent, bool buttonDown, bool mouseMoved);
// The text for a point of the dialog: the entry's name under it, else the item's tooltip;
// false when there is none.
bool SelectorTooltipText(SelectorState* state, Point point, char* dst, size_t size);
// The tooltip window's global rect for a mouse point and a text.
void TooltipBounds(Point globalMouse, const char* text, Rect* out);
// Every mouse or key event hides the tooltip and restarts its delay; each idle pass may show it.
void SelectorTooltipEvent(const EventRecord* event);
void SelectorTooltipIdle(SelectorState* state);
void HideSelectorTooltip();
// The tooltip window shown, or null.
WindowPtr SelectorTooltipWindow();

// ---- Wheel, drops and the window ------------------------------------------------------------

// Scrolls the item under the local point by the wheel's delta (up positive): the sidebar, the
// columns over the column scroll bar, else the list; the item is redrawn.
void ScrollSelectorByWheel(SelectorState* state, Point point, int32_t delta);
void InstallSelectorWheelHandler(SelectorState* state);
void RemoveSelectorWheelHandler(SelectorState* state);
// A pasted or dropped text taken as a path: 1 to 1022 bytes, no control character.
bool IsAcceptablePathText(const char* text, size_t length);
// The dialog's file-drop handler: an acceptable path dropped on the sidebar joins it.
int16_t SelectorFileDrop(WindowPtr window, Point where, int32_t item, const char* path, Boolean checkOnly);
// A press on the window's frame: drag, grow (at least 200 + the preview width by 200, at
// most the screen), close (the Cancel item) and zoom; false when not on the frame.
bool SelectorFrameClick(SelectorState* state, const EventRecord* event, int16_t* item);

// ---- Panels ---------------------------------------------------------------------------------

// Opening or closing the preview pane (or the sidebar) changes its width by 64 pixels a pass.
void StartPanelAnimation(SelectorState* state, bool preview, bool opening);
// One step of each running animation; whether one ran.
bool StepPanelAnimations(SelectorState* state);
bool PanelAnimationRunning(bool preview);

// Forgets the tooltip and the animations.
int32_t ResetSelectorMouse();
