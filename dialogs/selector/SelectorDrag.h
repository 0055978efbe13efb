// Dragging inside the file selector: the translucent image that follows the mouse, the
// targets under it (sidebar rows, list entries, path bar segments) with their marks, and
// the scrolling of the sidebar and the list near their edges.
#pragma once

#include <cstdint>

#include "dialogs/selector/SelectorViews.h"

// Draws the dragged thing into rect of the current port.
typedef void (*SelectorDragDrawProc)(int64_t value, const Rect* rect);
// Phase 0 start (may refuse), 1 move (false ends the drag), 2 end; right and bottom are the
// drag window's global edges at the start.
typedef Boolean (*SelectorDragTracker)(int16_t phase, Point point, void* data, int16_t right, int16_t bottom);

constexpr int16_t kDragEffectValue = 500;
constexpr uint32_t kDragFeedbackColour = 0x80F0FF;

// One drag's target finding, owned by the caller.
struct SelectorDragRecord {
  DialogPtr dialog;
  uint8_t allowInsert;           // a drop may fall between favorites
  uint8_t acceptListAndPathBar;
  int32_t target;                // -1 none
  int32_t lastTarget;
  int32_t sourceDepth;           // tree depth of the dragged entry
  uint8_t into;                  // 1 into the target, 0 before it
  int16_t targetItem;            // sidebar, list or path bar item, -1 none
  int16_t lastTargetItem;
  uint8_t headerMode;            // the target is the Favorites header
  uint8_t lastHeaderMode;
  Rect feedback;                 // empty when nothing is marked
  int16_t feedbackItem;          // the item the mark was drawn over
};

// A record for a drag in the dialog: no target yet.
void InitSelectorDragRecord(SelectorDragRecord* record, DialogPtr dialog, int32_t sourceDepth,
                            Boolean allowInsert, Boolean acceptListAndPathBar);

// Drags an image of rect (dialog coordinates) from startPoint while the button is down;
// dropPoint gets the last mouse point. False only when the window could not be made.
Boolean DragImage(DialogPtr dialog, int64_t value, SelectorDragDrawProc drawProc, const Rect* rect,
                  Point startPoint, Point* dropPoint, SelectorDragTracker tracker, void* trackerData);
// The tracker of list entry drags; data is a SelectorDragRecord. Always true.
Boolean ListDragTracker(int16_t phase, Point point, void* data, int16_t right, int16_t bottom);
// A whole drag with target finding; the target index (-1 none), its item and its mode.
int32_t TrackSelectorDrag(DialogPtr dialog, int32_t sourceIndex, SelectorDragDrawProc drawProc,
                          int32_t sourceDepth, const Rect* rect, Boolean allowInsert,
                          Boolean acceptListAndPathBar, uint8_t* into, int16_t* targetItem);
// The target under a point of the dialog, marked (the previous mark erased first).
void FindSelectorDragTarget(SelectorDragRecord* record, Point point);
// Erases the mark: the item that held it is redrawn.
void EraseSelectorDragFeedback(SelectorDragRecord* record);
// The "before" mark along the top of rect.
void InsertionLine(SelectorDragRecord* record, const Rect* rect);
// Redraws an item, then runs the selector's idle work until ms milliseconds have passed.
void RedrawAndIdle(DialogPtr dialog, int16_t item, int32_t ms);
