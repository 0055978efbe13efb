#include "dialogs/selector/SelectorDrag.h"

#include <algorithm>

#include "dialogs/selector/SelectorIdle.h"
#include "dialogs/selector/SelectorInternal.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelCopyBits.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/events/IxelBackEndServices.h"
#include "toolkit/images/IxelPortImages.h"
#include "toolkit/windows/IxelWindowDef.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

constexpr int16_t kDragCursor = 8;

void RedrawItem(DialogPtr dialog, int16_t item) {
  if (!dialog || item < 0) return;
  if (item == kSelectorItemList) {
    DrawSelectorList(dialog);
    return;
  }
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(&dialog->window.port);
  InvalDialogItemRect(dialog, item);
  SetPort(saved);
  ProcessUpdateRects();
}

// Moves a scroll bar by one step; whether its value changed.
bool ScrollBy(DialogPtr dialog, int16_t barItem, int32_t step) {
  ControlHandle bar = nullptr;
  if (GetDialogItemAsControl(dialog, barItem, &bar) != noErr || !bar) return false;
  const int32_t before = GetControlValue(bar);
  SetControlValue(bar, before + step);
  return GetControlValue(bar) != before;
}

// The drag window over rect (dialog coordinates) with the dragged image; null when it
// cannot be made.
WindowPtr NewDragWindow(DialogPtr dialog, int64_t value, SelectorDragDrawProc drawProc, const Rect& rect) {
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(&dialog->window.port);
  Rect global = rect;
  LocalToGlobalRect(&global);
  WindowPtr window = NewCWindow(nullptr, &global, "", false, 2, kInFront, false, nullptr);
  if (!window) {
    SetPort(saved);
    return nullptr;
  }
  // In front of the modal layer the selector's own window is in.
  IxelSetWindowClass(window, kMenuPaneClass);
  SetWindowEffectValue(window, kDragEffectValue);
  IxelShowWindow(window);
  SetPort(&window->port);
  Rect local{0, 0, static_cast<int16_t>(rect.bottom - rect.top), static_cast<int16_t>(rect.right - rect.left)};
  if (drawProc) {
    drawProc(value, &local);
  } else {
    CopyBits(GetPortBitMapForCopyBits(&dialog->window.port), GetPortBitMapForCopyBits(&window->port), &rect, &local,
             kCopyMode, nullptr);
  }
  SetPort(saved);
  return window;
}

void MoveDragWindow(WindowPtr window, DialogPtr dialog, Point mouse, Point grab) {
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(&dialog->window.port);
  Point corner{static_cast<int16_t>(mouse.v - grab.v), static_cast<int16_t>(mouse.h - grab.h)};
  LocalToGlobal(&corner);
  SetPort(saved);
  MacMoveWindow(window, corner.h, corner.v, false);
}

// Waits up to 20 ms for the mouse to move or the button to rise, so that a mouse held
// still near an edge keeps scrolling; the mouse in the dialog.
Point NextMouse(DialogPtr dialog, Point last) {
  const uint64_t end = GetMilliseconds() + 20;
  for (;;) {
    Point now = SelectorMouseIn(dialog);
    if (GetMouseButtons() == 0 || now.h != last.h || now.v != last.v || GetMilliseconds() >= end) return now;
    MicroSleep(2);
  }
}

void DrawFeedback(SelectorDragRecord* record, const Rect& rect, bool into, int16_t item) {
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(&record->dialog->window.port);
  PenNormal();
  PenSize(2, 2);
  RGBForeColor24(kDragFeedbackColour);
  if (into) {
    FrameRect(&rect);
  } else {
    MoveTo(rect.left, rect.top);
    LineTo(static_cast<int16_t>(rect.right - 2), rect.top);
  }
  PenNormal();
  SetPort(saved);
  record->feedback = rect;
  record->feedbackItem = item;
  record->into = into ? 1 : 0;
}

}  // namespace

Point SelectorMouseIn(DialogPtr dialog) {
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(&dialog->window.port);
  Point p;
  GetMouse(&p);
  SetPort(saved);
  return p;
}

void InitSelectorDragRecord(SelectorDragRecord* record, DialogPtr dialog, int32_t sourceDepth, Boolean allowInsert,
                            Boolean acceptListAndPathBar) {
  if (!record) return;
  *record = SelectorDragRecord{};
  record->dialog = dialog;
  record->allowInsert = allowInsert ? 1 : 0;
  record->acceptListAndPathBar = acceptListAndPathBar ? 1 : 0;
  record->target = record->lastTarget = -1;
  record->sourceDepth = sourceDepth;
  record->targetItem = record->lastTargetItem = -1;
  record->feedbackItem = -1;
}

void InsertionLine(SelectorDragRecord* record, const Rect* rect) {
  if (!record || !record->dialog || !rect) return;
  DrawFeedback(record, *rect, false, record->targetItem);
}

void EraseSelectorDragFeedback(SelectorDragRecord* record) {
  if (!record || EmptyRect(&record->feedback)) return;
  const int16_t item = record->feedbackItem;
  record->feedback = Rect{0, 0, 0, 0};
  record->feedbackItem = -1;
  RedrawItem(record->dialog, item);
}

void RedrawAndIdle(DialogPtr dialog, int16_t item, int32_t ms) {
  RedrawItem(dialog, item);
  const uint64_t end = GetMilliseconds() + static_cast<uint64_t>(std::max(0, ms));
  while (GetMilliseconds() < end) {
    if (!SelectorIdleCompletion(true)) MicroSleep(2);
  }
}

void FindSelectorDragTarget(SelectorDragRecord* record, Point point) {
  if (!record || !record->dialog) return;
  DialogPtr dialog = record->dialog;
  SelectorState* state = gSelector.current;
  record->targetItem = -1;
  record->target = -1;
  record->headerMode = 0;
  Rect targetRect{0, 0, 0, 0};

  Rect sidebar{0, 0, 0, 0}, list{0, 0, 0, 0};
  const bool hasSidebar = GetDialogItemRect(dialog, kSelectorItemSidebar, &sidebar) && (!state || state->sidebarShown);
  GetDialogItemRect(dialog, kSelectorItemList, &list);
  if (hasSidebar && point.h >= sidebar.left && point.h < sidebar.right) {
    int32_t step = 0;
    if (point.v >= sidebar.top - 32 && point.v < sidebar.top) step = -1;
    else if (point.v >= sidebar.bottom && point.v <= sidebar.bottom + 31) step = 1;
    if (step != 0) {
      if (ScrollBy(dialog, kSelectorItemSidebarScroll, step)) RedrawItem(dialog, kSelectorItemSidebar);
      MicroSleep(10);
      record->targetItem = kSelectorItemSidebar;
    }
  }
  if (hasSidebar && PtInRect(point, &sidebar)) {
    Rect header;
    SidebarHeaderRect(state, 0, &header);
    if (!EmptyRect(&header) && PtInRect(point, &header)) {
      record->target = 0;
      record->headerMode = 1;
      record->targetItem = kSelectorItemSidebar;
      targetRect = header;
    } else {
      record->target = SidebarRowAt(state, point.v, true);
      if (record->target >= 0) {
        record->targetItem = kSelectorItemSidebar;
        SidebarRowRect(state, record->target, &targetRect);
      }
    }
  }
  if (record->acceptListAndPathBar && record->targetItem < 0) {
    Rect segment{0, 0, 0, 0}, bar{0, 0, 0, 0};
    GetDialogItemRect(dialog, kSelectorItemPath, &bar);
    const int32_t index = state ? PathBarHit(state, point, bar, nullptr, 0, &segment) : -1;
    if (index >= 0) {
      record->target = index;
      record->targetItem = kSelectorItemPath;
      targetRect = segment;
    } else if (PtInRect(point, &list)) {
      record->target = ListEntryAtPoint(dialog, point, &targetRect);
      record->targetItem = kSelectorItemList;
    }
  }
  // The path bar lies in the band above the list: over one of its segments the list does not
  // scroll, or the segment could never be a target.
  if (point.h >= list.left && point.h < list.right && record->targetItem != kSelectorItemPath) {
    int32_t step = 0;
    if (point.v >= list.top - 31 && point.v <= list.top + 23) step = -1;
    else if (point.v >= list.bottom && point.v <= list.bottom + 31) step = 1;
    if (step != 0) {
      // The scroll hides the old mark.
      if (ScrollBy(dialog, kSelectorItemListScroll, step)) {
        if (record->feedbackItem == kSelectorItemList) record->feedback = Rect{0, 0, 0, 0};
        RedrawAndIdle(dialog, kSelectorItemList, 200);
      }
      record->targetItem = kSelectorItemList;
      record->lastTarget = -1;
    }
  }

  if (record->targetItem != record->lastTargetItem) {
    EraseSelectorDragFeedback(record);
    record->lastTarget = -1;
  }
  // A list entry that is a file at the dragged entry's depth is no target.
  if (record->targetItem == kSelectorItemList && record->target >= 0 && record->target < EntryCount(gSelector.list)) {
    const SelectorEntry* entry = EntryAt(gSelector.list, record->target);
    if (!EntryIsOpenable(entry) && entry->depth == record->sourceDepth) record->target = -1;
  }
  if (record->target != record->lastTarget || record->headerMode != record->lastHeaderMode) {
    EraseSelectorDragFeedback(record);
    if (record->target >= 0 && !EmptyRect(&targetRect)) {
      bool into = true;
      if (record->targetItem == kSelectorItemSidebar) {
        if (record->headerMode) {
          into = false;
        } else {
          const bool nearTop = !record->acceptListAndPathBar || point.v <= targetRect.top + 3;
          into = !(record->allowInsert && state && state->sectionExpanded[0] &&
                   record->target <= FavoritesCount() && nearTop);
        }
      } else if (record->targetItem == kSelectorItemList) {
        into = EntryIsOpenable(EntryAt(gSelector.list, record->target));
      }
      if (into) DrawFeedback(record, targetRect, true, record->targetItem);
      else InsertionLine(record, &targetRect);
    }
  }
  record->lastTarget = record->target;
  record->lastTargetItem = record->targetItem;
  record->lastHeaderMode = record->headerMode;
}

Boolean ListDragTracker(int16_t phase, Point point, void* data, int16_t, int16_t) {
  auto* record = static_cast<SelectorDragRecord*>(data);
  if (!record) return true;
  if (phase == 1) FindSelectorDragTarget(record, point);
  else if (phase == 2) EraseSelectorDragFeedback(record);
  return true;
}

Boolean DragImage(DialogPtr dialog, int64_t value, SelectorDragDrawProc drawProc, const Rect* rect, Point startPoint,
                  Point* dropPoint, SelectorDragTracker tracker, void* trackerData) {
  if (dropPoint) *dropPoint = startPoint;
  if (!dialog || !rect) return false;
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetStandardCursor(kDragCursor);
  WindowPtr window = NewDragWindow(dialog, value, drawProc, *rect);
  if (!window) return false;
  const Point grab{static_cast<int16_t>(startPoint.v - rect->top), static_cast<int16_t>(startPoint.h - rect->left)};
  Point last = startPoint;
  bool going = true;
  if (tracker) {
    Rect global = *rect;
    SetPort(&dialog->window.port);
    LocalToGlobalRect(&global);
    going = tracker(0, startPoint, trackerData, global.right, global.bottom);
  }
  while (going && GetMouseButtons() != 0) {
    const Point before = last;
    last = NextMouse(dialog, last);
    if (last.h != before.h || last.v != before.v) MoveDragWindow(window, dialog, last, grab);
    if (tracker && GetMouseButtons() != 0 && !tracker(1, last, trackerData, 0, 0)) break;
  }
  if (tracker) tracker(2, last, trackerData, 0, 0);
  DisposeWindow(window);
  SetStandardCursor(0);
  SetPort(saved);
  if (dropPoint) *dropPoint = last;
  return true;
}

int32_t TrackSelectorDrag(DialogPtr dialog, int32_t sourceIndex, SelectorDragDrawProc drawProc, int32_t sourceDepth,
                          const Rect* rect, Boolean allowInsert, Boolean acceptListAndPathBar, uint8_t* into,
                          int16_t* targetItem) {
  if (into) *into = 0;
  if (targetItem) *targetItem = -1;
  if (!dialog || !rect) return -1;
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetStandardCursor(kDragCursor);
  WindowPtr window = NewDragWindow(dialog, sourceIndex, drawProc, *rect);
  if (!window) return -1;
  SelectorDragRecord record;
  InitSelectorDragRecord(&record, dialog, sourceDepth, allowInsert, acceptListAndPathBar);
  Point last = SelectorMouseIn(dialog);
  const Point grab{static_cast<int16_t>(last.v - rect->top), static_cast<int16_t>(last.h - rect->left)};
  while (GetMouseButtons() != 0) {
    const Point before = last;
    last = NextMouse(dialog, last);
    if (last.h != before.h || last.v != before.v) MoveDragWindow(window, dialog, last, grab);
    if (GetMouseButtons() != 0) FindSelectorDragTarget(&record, last);
  }
  const uint8_t mode = record.into;
  EraseSelectorDragFeedback(&record);
  DisposeWindow(window);
  SetStandardCursor(0);
  SetPort(saved);
  if (into) *into = mode;
  if (targetItem) *targetItem = record.target >= 0 ? record.targetItem : -1;
  return record.target;
}
