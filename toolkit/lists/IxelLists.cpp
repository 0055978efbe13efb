/*
 * Keeps a scrollable grid of text cells, draws it through a replaceable drawing procedure and
 * handles clicks, selection and scroll bars. All cell bytes lie end to end in one handle; a table
 * of 16-bit entries gives each cell's start, its top bit marks the cell selected, and one extra
 * entry at the end holds the total length. Editing a cell moves bytes and shifts later entries,
 * while adding or deleting rows and columns builds a new table and swaps it in. Changes of the
 * visible cells go through ComputeVisible, which clamps them, and ScrollBy, which moves the pixels
 * and redraws the uncovered strip. Structural changes set needsLayout, and the next drawing then
 * lays the list out first.
 */
#include "toolkit/lists/IxelLists.h"

#include <cstring>
#include <vector>

#include "toolkit/clock/IxelClock.h"
#include "toolkit/controls/IxelControlDefs.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRegionDraw.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/events/IxelInputState.h"
#include "toolkit/platform/PlatformInput.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/themes/IxelThemeControls.h"
#include "toolkit/themes/IxelThemeFrames.h"

namespace {

// In both colours 0 stands for the default of the light or dark mode, so pure black cannot be
// asked for.
uint32_t gHiliteColor = 0;
uint32_t gTextColor = 0;
ListHandle gClickedList = nullptr;  // the list whose bars are being tracked
// The flag shares its 16 bits with the offset, which leaves 15 bits and so at most 32767 bytes of
// text in a list.
constexpr uint16_t kSelected = 0x8000;
constexpr uint16_t kOffsetMask = 0x7FFF;

int32_t Rows(const ListRecord* l) { return l->dataBounds.bottom - l->dataBounds.top; }
int32_t Columns(const ListRecord* l) { return l->dataBounds.right - l->dataBounds.left; }

// The cell's index in the offset table, or -1 when it is outside the data.
int32_t CellIndex(const ListRecord* l, Cell c) {
  if (c.v < l->dataBounds.top || c.v >= l->dataBounds.bottom || c.h < l->dataBounds.left ||
      c.h >= l->dataBounds.right)
    return -1;
  // Cells are numbered row by row: with 3 columns, v = 2 and h = 1 give 2 * 3 + 1 = 7.
  int32_t index = c.v * Columns(l) + c.h;
  // The last table entry is the end of the data and no cell, hence the - 1. An index accepted here
  // can safely be followed by a read of index + 1.
  if (index < 0 || index >= l->offsetCount - 1) return -1;
  return index;
}

// Offsets must be read through this mask; a raw entry of a selected cell is 32768 too large.
int32_t OffsetAt(const ListRecord* l, int32_t index) { return l->offsets[index] & kOffsetMask; }
int32_t TotalLength(const ListRecord* l) {
  return l->offsetCount > 0 ? OffsetAt(l, l->offsetCount - 1) : 0;
}
// A cell ends where the next begins, so two equal neighbouring offsets mean an empty cell.
int32_t CellLength(const ListRecord* l, int32_t index) {
  return OffsetAt(l, index + 1) - OffsetAt(l, index);
}

// Adds d to the offsets of entries first..last (selected bits kept).
void ShiftOffsets(ListRecord* l, int32_t first, int32_t d) {
  // Runs through the closing entry as well, which keeps TotalLength in step with the data. d may
  // be negative.
  for (int32_t i = first; i < l->offsetCount; ++i)
    l->offsets[i] = static_cast<uint16_t>((l->offsets[i] & kSelected) |
                                          ((OffsetAt(l, i) + d) & kOffsetMask));
}

uint16_t* NewOffsets(int32_t count, OSType tag) {
  // The count has to fit the signed 16-bit offsetCount. The zeroed table already describes cells
  // that are all empty and unselected.
  if (count < 1 || count > 0x7FFF) return nullptr;
  return reinterpret_cast<uint16_t*>(IxelNewPtrClear(count * 2, tag));
}

// Draws in the list's port within its view. The port's visible region is the view's part of
// it meanwhile, so that a row drawer that clips to its own cell (a cut last row reaches past
// the view) still draws nothing over the list's frame; the port's own region is left untouched
// (callers may hold its bytes) and put back afterwards.
struct PortSaver {
  GrafPtr saved;
  RgnHandle clip = nullptr;
  RgnHandle vis = nullptr;
  PortRecord* port = nullptr;
  PortSaver(ListRecord* l, bool clipToView) {
    saved = GetPort(nullptr);
    SetPort(l->port);
    if (!clipToView) return;
    clip = NewRgn();
    if (clip) GetClip(clip);
    ClipRect(&l->viewRect);
    // Without a visible region to narrow, the clip set above is the only limit on the drawing.
    if (l->port->visRgn == nullptr) return;
    RgnHandle view = NewRgn();
    RgnHandle narrowed = NewRgn();
    if (view && narrowed) {
      RectRgn(view, &l->viewRect);
      SectRgn(l->port->visRgn, view, narrowed);
      port = l->port;
      vis = port->visRgn;
      port->visRgn = narrowed;
      // The port holds this region now; clearing the local keeps the cleanup below from disposing
      // of it.
      narrowed = nullptr;
    }
    if (view) DisposeRgn(view);
    if (narrowed) DisposeRgn(narrowed);
  }
  // SetClip acts on the current port, so the clip goes back before the port is switched. Savers
  // nest, as when ScrollBy draws through DrawCellsInRgn, and each puts back the regions it found.
  ~PortSaver() {
    if (port != nullptr) {
      DisposeRgn(port->visRgn);
      port->visRgn = vis;
    }
    if (clip) {
      SetClip(clip);
      DisposeRgn(clip);
    }
    SetPort(saved);
  }
};

// Takes the wanted top-left cell from visible and returns two ranges: visible counts cells that
// are cut off, full only whole ones. With a view 100 high and cells of 30 that is 4 and 3 rows.
void ComputeVisible(ListRecord* l, Rect* visible, Rect* full) {
  int32_t w = l->cellSize.h, h = l->cellSize.v;
  int32_t vw = l->viewRect.right - l->viewRect.left, vh = l->viewRect.bottom - l->viewRect.top;
  int32_t t = visible->top, left = visible->left;
  // Empty ranges for a cell without size, which also keeps the divisions below from dividing by
  // zero.
  if (w <= 0 || h <= 0) {
    *visible = Rect{static_cast<int16_t>(t), static_cast<int16_t>(left), static_cast<int16_t>(t),
                    static_cast<int16_t>(left)};
    *full = *visible;
    return;
  }
  Rect vis{static_cast<int16_t>(t), static_cast<int16_t>(left),
           static_cast<int16_t>(t + (vh + h - 1) / h), static_cast<int16_t>(left + (vw + w - 1) / w)};
  Rect fr{static_cast<int16_t>(t), static_cast<int16_t>(left), static_cast<int16_t>(t + vh / h),
          static_cast<int16_t>(left + vw / w)};
  // Pulls the range back when it passes the end of the data. With 10 rows, 3 of them whole in the
  // view, and a wanted top of 9, full ends at 12, so both move by -2 and the top becomes 7.
  // Visible then ends at 11, one past the data, and CellIndex rejects that row.
  int16_t dh = static_cast<int16_t>(l->dataBounds.right - fr.right < 0 ? l->dataBounds.right - fr.right : 0);
  int16_t dv = static_cast<int16_t>(l->dataBounds.bottom - fr.bottom < 0 ? l->dataBounds.bottom - fr.bottom : 0);
  OffsetRect(&vis, dh, dv);
  OffsetRect(&fr, dh, dv);
  // When the data is smaller than the view the step above makes the start negative; this one
  // brings it back to 0.
  dh = static_cast<int16_t>(fr.left < 0 ? -fr.left : 0);
  dv = static_cast<int16_t>(fr.top < 0 ? -fr.top : 0);
  OffsetRect(&vis, dh, dv);
  OffsetRect(&fr, dh, dv);
  *visible = vis;
  *full = fr;
}

// Sets a bar without drawing it: maximum max(0, count - page), the value and the view size.
void SetBar(ControlHandle bar, int32_t count, int32_t page, int32_t value) {
  if (!bar) return;
  Boolean shown = IxelIsControlVisible(bar);
  // Hidden while its values change and given its former visibility at the end, both without
  // drawing.
  IxelSetControlVisibility(bar, false, false);
  SetControl32BitMinimum(bar, 0);
  SetControl32BitMaximum(bar, count - page > 0 ? count - page : 0);
  SetControlValue(bar, value);
  SetControlData(bar, 0, FourCC("view"), 4, &page);
  IxelSetControlVisibility(bar, false, shown);
}

// Works on a copy of the visible range and leaves the list's own alone. The page is the number of
// whole cells, so 10 rows with 3 whole ones give a maximum of 7, at which the last row shows
// completely.
void SetBars(ListRecord* l) {
  Rect vis = l->visible, full{};
  ComputeVisible(l, &vis, &full);
  SetBar(l->vScroll, Rows(l), full.bottom - vis.top, vis.top);
  SetBar(l->hScroll, Columns(l), full.right - vis.left, vis.left);
}

// The procedure gets an offset into the cell data, not a pointer, and must look the bytes up
// itself. A cell outside the data, possible with the init and close messages, is passed as offset
// 0 and length 0.
void CallDef(ListHandle list, int16_t message, Boolean selected, Rect* rect, Cell cell) {
  ListRecord* l = *list;
  if (!l->defProc) return;
  int32_t index = CellIndex(l, cell);
  int16_t offset = 0, length = 0;
  if (index >= 0) {
    offset = static_cast<int16_t>(OffsetAt(l, index));
    length = static_cast<int16_t>(CellLength(l, index));
  }
  l->defProc(message, selected, rect, PackCell(cell), offset, length, list);
}

// Cells cut by the edge of the view count as visible.
bool CellVisible(const ListRecord* l, Cell c) {
  return c.v >= l->visible.top && c.v < l->visible.bottom && c.h >= l->visible.left &&
         c.h < l->visible.right;
}

// The frame goes round the cells and the scroll bars beside them.
void DrawFrame(ListRecord* l) {
  if (l->frameProc == nullptr) return;
  Rect r = l->viewRect;
  if (l->vScroll) r.right = static_cast<int16_t>(r.right + 15);
  if (l->hScroll) r.bottom = static_cast<int16_t>(r.bottom + 15);
  GrafPtr saved = GetPort(nullptr);
  SetPort(l->port);
  l->frameProc(&r, l->active != 0, 0);
  SetPort(saved);
}

// Draws the cells that touch the region, or all visible ones when it is null, then the bars and
// the frame.
void DrawCellsInRgn(ListHandle list, RgnHandle region) {
  ListRecord* l = *list;
  if (!l->shown || !l->port) return;
  {
    // This scope ends before the bars and the frame are drawn, since they lie outside the view to
    // which the saver clips.
    PortSaver saver(l, true);
    // Done with the list's port current, because a cell height of 0 is taken from that port's
    // font.
    if (l->needsLayout) LCellSize(l->cellSize, list);
    for (int16_t v = l->visible.top; v < l->visible.bottom; ++v) {
      for (int16_t h = l->visible.left; h < l->visible.right; ++h) {
        Cell c{v, h};
        int32_t index = CellIndex(l, c);
        // With drawing off only the cells are left out; the bars and the frame below are still
        // brought up to date.
        if (index < 0 || !l->drawingOn) continue;
        Rect r{};
        LRect(&r, PackCell(c), list);
        if (region && !RectInRgn(&r, region)) continue;
        uint32_t color = gTextColor ? gTextColor : (IsDarkMode() ? 0xFFFFFF : 0x000000);
        // Set again for each cell, so that a colour left behind by the procedure does not carry
        // over to the next.
        ForeColorRGB24(color);
        // Selection is shown only while the list is active; the bit itself stays set.
        CallDef(list, kListDraw, (l->offsets[index] & kSelected) && l->active, &r, c);
      }
    }
  }
  SetBars(l);
  DrawFrame(l);
  if (l->vScroll) Draw1Control(l->vScroll);
  if (l->hScroll) Draw1Control(l->hScroll);
}

void RedrawAll(ListHandle list) {
  ListRecord* l = *list;
  if (!l->drawingOn || !l->shown || !l->port) return;
  GrafPtr saved = GetPort(nullptr);
  SetPort(l->port);
  DrawingState state{};
  SaveDrawingState(&state);
  BackColor(30);
  // Cells paint only their own rectangles, so the space after the last row or column is cleared
  // here.
  EraseRect(&l->viewRect);
  RgnHandle rgn = NewRgn();
  if (rgn) {
    RectRgn(rgn, &l->viewRect);
    DrawCellsInRgn(list, rgn);
    DisposeRgn(rgn);
  } else {
    IxelErreur("LUpdate rgn NULL");
  }
  RestoreDrawingState(&state);
  SetPort(saved);
}

// Moves the visible range by whole cells as far as the data allows. From top row 6 of 10 with 3
// whole rows, a request for 5 more wants 11, is clamped to 7 and moves the pixels by one row.
void ScrollBy(ListHandle list, int16_t dCols, int16_t dRows) {
  ListRecord* l = *list;
  Rect old = l->visible;
  Rect vis = old, full{};
  vis.left = static_cast<int16_t>(vis.left + dCols);
  vis.top = static_cast<int16_t>(vis.top + dRows);
  ComputeVisible(l, &vis, &full);
  int16_t dh = static_cast<int16_t>(old.left - vis.left), dv = static_cast<int16_t>(old.top - vis.top);
  // Stored before drawing, because LRect places the cells by it. It is stored without movement
  // too, as the far edges may have changed.
  l->visible = vis;
  if (dh == 0 && dv == 0) return;
  if (l->drawingOn && l->shown && l->port) {
    PortSaver saver(l, true);
    RgnHandle uncovered = NewRgn();
    if (uncovered) {
      // Pixels that stay in view are shifted, and only the strip this uncovers is drawn anew.
      ScrollRect(&l->viewRect, static_cast<int16_t>(dh * l->cellSize.h),
                 static_cast<int16_t>(dv * l->cellSize.v), uncovered);
      DrawCellsInRgn(list, uncovered);
      DisposeRgn(uncovered);
    } else {
      IxelErreur("LUpdate rgn NULL");
    }
  }
  // The bars follow even when drawing is off or the list is hidden.
  if (l->vScroll) SetControlValue(l->vScroll, l->visible.top);
  if (l->hScroll) SetControlValue(l->hScroll, l->visible.left);
}

// The same message, with selected true, goes out whether the bit was just set or cleared, so that
// argument does not tell the procedure which happened.
void HiliteCell(ListHandle list, Cell c) {
  ListRecord* l = *list;
  int32_t index = CellIndex(l, c);
  if (index < 0 || !CellVisible(l, c) || !l->port) return;
  PortSaver saver(l, true);
  Rect r{};
  LRect(&r, PackCell(c), list);
  CallDef(list, kListHilite, true, &r, c);
}

// The index must already have been checked with CellIndex.
void SetSelectBit(ListHandle list, int32_t index, Cell c, bool value) {
  ListRecord* l = *list;
  bool now = (l->offsets[index] & kSelected) != 0;
  // Leaving here when nothing changes keeps a cell from being highlighted a second time.
  if (now == value) return;
  l->offsets[index] = static_cast<uint16_t>(value ? (l->offsets[index] | kSelected)
                                                  : (l->offsets[index] & kOffsetMask));
  if (l->active && l->drawingOn) HiliteCell(list, c);
}

// Replaces the bytes of cell index [start, start + oldLength) by newLength bytes (copied from
// data when not null), keeping the offsets; false, with a report, when the data would pass the
// 15-bit offsets or the handle cannot change. The handle grows before any offset moves.
bool ReplaceCellBytes(ListRecord* l, int32_t index, int32_t at, int32_t oldLength,
                      const void* data, int32_t newLength, OSType tag, const char* who) {
  // An example with the texts "ab", "cde" and "f", offsets 0, 2, 5, 6: putting "x" in the middle
  // cell gives d = -2, moves the one tail byte from 5 to 3, shrinks the data to 4 bytes and leaves
  // the offsets 0, 2, 3, 4.
  int32_t total = TotalLength(l);
  int32_t d = newLength - oldLength;
  if (total + d > kMaxListData) {
    IxelErreur("%s: donnees de liste trop longues (%d octets)", who, total + d);
    return false;
  }
  // The data handle is made with the first text, and the tag is used only then.
  if (!l->cellData) {
    l->cellData = IxelNewHandle(total + d > 0 ? total + d : 0, tag);
    if (!l->cellData) {
      IxelErreur("%s: Sethandlesize fail (1)", who);
      return false;
    }
  } else if (d > 0) {
    IxelSetHandleSize(l->cellData, total + d);
    // The resize reports nothing, so the size is read back; at this point neither bytes nor
    // offsets have changed.
    if (IxelGetHandleSize(l->cellData) != total + d) {
      IxelErreur("%s: Sethandlesize fail (1)", who);
      return false;
    }
  }
  // Looked up only after the growth, which may have moved the block.
  char* bytes = *l->cellData;
  int32_t tail = total - (at + oldLength);
  if (d != 0 && tail > 0) memmove(bytes + at + newLength, bytes + at + oldLength, static_cast<size_t>(tail));
  // Shrinking has to wait until the tail has moved down, or its last bytes would be cut off.
  if (d < 0) IxelSetHandleSize(l->cellData, total + d);
  if (newLength > 0 && data) memcpy(*l->cellData + at, data, static_cast<size_t>(newLength));
  if (d != 0) ShiftOffsets(l, index + 1, d);
  return true;
}

// The theme's list-box frame.
void ThemeListFrame(const Rect* rect, Boolean active, int32_t) { IxelDrawThemeListBoxFrame(rect, active ? 1 : 0); }

// Builds the record, the offset table and the bars, lays everything out and only then installs the
// drawing procedure. Returns null when a rectangle is missing or the record or table cannot be
// had.
ListHandle MakeList(const Rect* viewRect, const Rect* dataBounds, Point cellSize, ListDefProc proc,
                    WindowPtr window, Boolean drawingOn, Boolean hasGrow, Boolean scrollHoriz,
                    Boolean scrollVert) {
  if (!viewRect || !dataBounds) return nullptr;
  auto list = reinterpret_cast<ListHandle>(IxelNewHandleClear(sizeof(ListRecord), FourCC("Als1")));
  if (!list) return nullptr;
  ListRecord* l = *list;
  l->drawingOn = drawingOn ? 1 : 0;
  l->active = 1;
  l->shown = 1;
  l->viewRect = *viewRect;
  // The view is kept in its mirrored form, and the bars below are placed beside that.
  MirrorRectRTL(&l->viewRect, window);
  l->dataBounds = *dataBounds;
  l->port = reinterpret_cast<PortRecord*>(window);
  l->frameProc = ThemeListFrame;
  // One entry more than there are cells, for the end of the data: 4 rows of 3 columns need 13.
  int32_t count = Rows(l) * Columns(l) + 1;
  // Negative bounds are turned into a count of 0, which NewOffsets refuses.
  l->offsets = NewOffsets(Rows(l) < 0 || Columns(l) < 0 ? 0 : count, FourCC("als1"));
  if (!l->offsets) {
    IxelDisposeHandle(reinterpret_cast<Handle>(list));
    return nullptr;
  }
  l->offsetCount = static_cast<int16_t>(count);
  if (drawingOn && l->port) {
    GrafPtr saved = GetPort(nullptr);
    SetPort(l->port);
    EraseRect(&l->viewRect);
    SetPort(saved);
  }
  // Only a single bar is shortened for the grow box, by 13 pixels: for a view ending at 200 the
  // horizontal bar ends at 201 - 13 = 188.
  int16_t grow = (hasGrow && (scrollHoriz != 0) != (scrollVert != 0)) ? 1 : 0;
  const Rect& v = l->viewRect;
  if (scrollHoriz && window) {
    Rect r{v.bottom, static_cast<int16_t>(v.left - 1), static_cast<int16_t>(v.bottom + 16),
           static_cast<int16_t>(v.right + 1 - 13 * grow)};
    l->hScroll = NewControl(window, &r, "ListScrollH", true, 0, 0, 100, 16, 0);
  }
  if (scrollVert && window) {
    Rect r{static_cast<int16_t>(v.top - 1), v.right, static_cast<int16_t>(v.bottom + 1 - 13 * grow),
           static_cast<int16_t>(v.right + 16)};
    l->vScroll = NewControl(window, &r, "ListScrollV", true, 0, 0, 100, 16,
                            static_cast<int64_t>(reinterpret_cast<intptr_t>(list)));
    if (l->vScroll) {
      ListHandle owner = list;
      // The bar carries its list, which ListVScrollProc reads back when the thumb is dragged.
      SetControlData(l->vScroll, 0, FourCC("lsth"), sizeof owner, &owner);
      (*l->vScroll)->defProc = ListVScrollProc;
    }
  }
  // LSize ends by laying out with the stored cell size, so the size must be in place first.
  l->cellSize = cellSize;
  // Called with the size the view already has, to place the bars and compute the first visible
  // range.
  LSize(static_cast<int16_t>(v.right - v.left), static_cast<int16_t>(v.bottom - v.top), list);
  LCellSize(cellSize, list);
  (*list)->lastClick = Cell{-1, -1};
  (*list)->defProc = proc;
  Rect empty{};
  // CallDef does nothing until the procedure is set, so this is the first message it receives.
  CallDef(list, kListInit, false, &empty, Cell{0, 0});
  return list;
}

}  // namespace

// The unnamed argument is ignored; every list made here draws with ixel_vectList.
ListHandle LNew(const Rect* viewRect, const Rect* dataBounds, Point cellSize, int16_t,
                WindowPtr window, Boolean drawingOn, Boolean hasGrow, Boolean scrollHoriz,
                Boolean scrollVert) {
  return MakeList(viewRect, dataBounds, cellSize, ixel_vectList, window, drawingOn, hasGrow,
                  scrollHoriz, scrollVert);
}

// Without a def the list works but draws no cells. When the list cannot be made, outList gets null
// and the result is -50.
OSErr CreateCustomList(const Rect* viewRect, const Rect* dataBounds, Point cellSize,
                       const ListDefSpec* def, WindowPtr window, Boolean drawingOn, Boolean hasGrow,
                       Boolean scrollHoriz, Boolean scrollVert, ListHandle* outList) {
  ListHandle list = MakeList(viewRect, dataBounds, cellSize, def ? def->proc : nullptr, window,
                             drawingOn, hasGrow, scrollHoriz, scrollVert);
  if (outList) *outList = list;
  return list ? 0 : -50;
}

// The user handle is not released here and stays with whoever set it.
void LDispose(ListHandle list) {
  if (!list || !*list) return;
  if ((*list)->hScroll) DisposeControl((*list)->hScroll);
  if ((*list)->vScroll) DisposeControl((*list)->vScroll);
  Rect empty{};
  // Sent while the cell data and offsets still exist, so the procedure can still read them.
  CallDef(list, kListClose, false, &empty, Cell{0, 0});
  IxelDisposeHandle((*list)->cellData);
  IxelDisposePtr(reinterpret_cast<Ptr>((*list)->offsets));
  IxelDisposeHandle(reinterpret_cast<Handle>(list));
}

// Returns the row at which the new rows start, or -1 when the list is null or the table cannot be
// had. The cell data is not touched, as new cells have no bytes.
int16_t LAddRow(int16_t count, int16_t rowNum, ListHandle list) {
  if (!list || !*list) return -1;
  ListRecord* l = *list;
  if (count < 0) return l->dataBounds.bottom;
  int32_t cols = Columns(l);
  uint16_t* table = NewOffsets((Rows(l) + count) * cols + 1, FourCC("als3"));
  if (!table) return -1;
  int32_t at;
  // A row number outside the data appends instead, and the returned row is then the old bottom.
  if (CellIndex(l, Cell{rowNum, 0}) >= 0 && rowNum >= l->dataBounds.top) {
    at = rowNum * cols;
  } else {
    at = l->offsetCount - 1;
    rowNum = l->dataBounds.bottom;
  }
  int32_t added = count * cols;
  memcpy(table, l->offsets, static_cast<size_t>(at) * 2);
  // The new cells repeat the offset of the entry they are put before, which makes them empty.
  // Adding one row at 1 to the offsets 0, 2, 5 gives 0, 2, 2, 5.
  for (int32_t i = 0; i < added; ++i) table[at + i] = l->offsets[at];
  memcpy(table + at + added, l->offsets + at, static_cast<size_t>(l->offsetCount - at) * 2);
  IxelDisposePtr(reinterpret_cast<Ptr>(l->offsets));
  l->offsets = table;
  // CellIndex tests against both the bounds and this count, so the two must change together with
  // the table.
  l->offsetCount = static_cast<int16_t>(l->offsetCount + added);
  l->dataBounds.bottom = static_cast<int16_t>(l->dataBounds.bottom + count);
  l->needsLayout = 1;
  // Rows added below the view change nothing on screen; needsLayout has the bars corrected at the
  // next drawing.
  if (rowNum < l->visible.bottom) RedrawAll(list);
  return rowNum;
}

void LDelRow(int16_t count, int16_t rowNum, ListHandle list) {
  if (!list || !*list) return;
  ListRecord* l = *list;
  // A count of 0 means every row, whatever rowNum says.
  if (count == 0) {
    rowNum = l->dataBounds.top;
    count = static_cast<int16_t>(Rows(l));
  }
  if (rowNum >= l->dataBounds.bottom || rowNum < l->dataBounds.top || count < 0) return;
  // Asking for more rows than are left deletes up to the end.
  if (rowNum + count > l->dataBounds.bottom) count = static_cast<int16_t>(l->dataBounds.bottom - rowNum);
  int32_t cols = Columns(l);
  int32_t newCount = (Rows(l) - count) * cols + 1;
  uint16_t* table = NewOffsets(newCount, FourCC("als5"));
  // Nothing has been altered yet, so the list stays as it was.
  if (!table) {
    IxelErreur("Plus de place pour le tableau d'offset de la liste");
    return;
  }
  if (l->cellData) {
    auto offsetOf = [&](int16_t v) {
      int32_t i = CellIndex(l, Cell{v, l->dataBounds.left});
      // Just past the last row there is no cell, and the range to remove ends with the data.
      return i < 0 ? TotalLength(l) : OffsetAt(l, i);
    };
    int32_t start = offsetOf(rowNum), end = offsetOf(static_cast<int16_t>(rowNum + count));
    int32_t first = (rowNum - l->dataBounds.top) * cols, removed = count * cols;
    int32_t total = TotalLength(l);
    if (first > 0) memcpy(table, l->offsets, static_cast<size_t>(first) * 2);
    // Later entries move down and lose the removed bytes. With one column, offsets 0, 2, 5, 9 and
    // row 1 deleted, 3 bytes go and the table becomes 0, 2, 6. The closing entry is included and
    // the selected bits are kept.
    for (int32_t i = first; i < newCount; ++i) {
      uint16_t e = l->offsets[i + removed];
      table[i] = static_cast<uint16_t>((e & kSelected) | (((e & kOffsetMask) - (end - start)) & kOffsetMask));
    }
    // Rows of empty texts leave the data empty, its block unallocated.
    char* bytes = *l->cellData;
    if (total > end) memmove(bytes + start, bytes + end, static_cast<size_t>(total - end));
    IxelSetHandleSize(l->cellData, total - (end - start));
  } else {
    // No cell has ever had text, and the cleared table already says so.
    l->cellData = IxelNewHandle(0, FourCC("Als2"));
  }
  IxelDisposePtr(reinterpret_cast<Ptr>(l->offsets));
  l->offsets = table;
  l->offsetCount = static_cast<int16_t>(newCount);
  l->dataBounds.bottom = static_cast<int16_t>(l->dataBounds.bottom - count);
  l->needsLayout = 1;
  if (rowNum < l->visible.bottom) RedrawAll(list);
}

// Returns the column at which the new ones start. A colNum past the right edge appends, and a
// count of 0 or less only reports that edge.
int16_t LAddColumn(int16_t count, int16_t colNum, ListHandle list) {
  if (!list || !*list) return -1;
  ListRecord* l = *list;
  if (count <= 0) return l->dataBounds.right;
  int32_t rows = Rows(l), cols = Columns(l), newCols = cols + count;
  uint16_t* table = NewOffsets(rows * newCols + 1, FourCC("als2"));
  if (!table) return -1;
  bool append = colNum > l->dataBounds.right;
  int32_t insertAt = append ? cols : colNum - l->dataBounds.left;
  if (insertAt < 0) insertAt = 0;
  if (insertAt > cols) insertAt = cols;
  int16_t result = append ? l->dataBounds.right : colNum;
  for (int32_t r = 0; r < rows; ++r) {
    for (int32_t c = 0, out = 0; c < newCols; ++c, ++out) {
      // Chooses the old entry for each new cell. One column put at 1 into a single row with
      // offsets 0, 3, 7 gives 0, 3, 3, 7: the middle cell takes the offset of the one after it and
      // so is empty.
      int32_t src;
      if (c < insertAt) src = r * cols + c;
      else if (c < insertAt + count) src = r * cols + insertAt;  // the cell that follows: empty
      else src = r * cols + c - count;
      uint16_t e = l->offsets[src];
      // The entry is borrowed from the neighbour, whose selection must not come with it.
      table[r * newCols + out] = (c >= insertAt && c < insertAt + count) ? (e & kOffsetMask) : e;
    }
  }
  // No bytes were added or removed, so the total stays the same.
  table[rows * newCols] = static_cast<uint16_t>(TotalLength(l));
  IxelDisposePtr(reinterpret_cast<Ptr>(l->offsets));
  l->offsets = table;
  l->offsetCount = static_cast<int16_t>(rows * newCols + 1);
  l->dataBounds.right = static_cast<int16_t>(l->dataBounds.right + count);
  l->needsLayout = 1;
  if ((append ? -1 : colNum) < l->visible.right) RedrawAll(list);
  return result;
}

// The bytes of a column are scattered through the rows, so the remaining texts are gathered in a
// buffer and written back, instead of closing one gap as LDelRow does. A count of 0 deletes all
// columns.
void LDelColumn(int16_t count, int16_t colNum, ListHandle list) {
  if (!list || !*list) return;
  ListRecord* l = *list;
  if (count == 0) {
    colNum = l->dataBounds.left;
    count = static_cast<int16_t>(Columns(l));
  }
  if (colNum < l->dataBounds.left || colNum >= l->dataBounds.right || count < 0) return;
  if (colNum + count > l->dataBounds.right) count = static_cast<int16_t>(l->dataBounds.right - colNum);
  int32_t rows = Rows(l), cols = Columns(l), newCols = cols - count;
  int32_t first = colNum - l->dataBounds.left;
  uint16_t* table = NewOffsets(rows * newCols + 1, FourCC("als4"));
  if (!table) {
    IxelErreur("Plus de place pour le tableau d'offset de la liste");
    return;
  }
  if (l->cellData) {
    int32_t total = TotalLength(l);
    std::vector<char> kept;
    kept.reserve(static_cast<size_t>(total));
    const char* bytes = *l->cellData;
    int32_t out = 0;
    for (int32_t r = 0; r < rows; ++r) {
      for (int32_t c = 0; c < cols; ++c) {
        if (c >= first && c < first + count) continue;
        int32_t i = r * cols + c;
        // The length gathered so far is where this cell will start. For "a", "bb", "c", "dd" in
        // two columns, deleting the first gathers "bbdd" with offsets 0, 2, 4.
        table[out++] = static_cast<uint16_t>((l->offsets[i] & kSelected) | kept.size());
        kept.insert(kept.end(), bytes + OffsetAt(l, i), bytes + OffsetAt(l, i + 1));
      }
    }
    table[out] = static_cast<uint16_t>(kept.size());
    // The kept bytes are never longer than the old data, so they fit before the handle is shrunk.
    if (!kept.empty()) memcpy(*l->cellData, kept.data(), kept.size());
    IxelSetHandleSize(l->cellData, static_cast<int32_t>(kept.size()));
  }
  IxelDisposePtr(reinterpret_cast<Ptr>(l->offsets));
  l->offsets = table;
  l->offsetCount = static_cast<int16_t>(rows * newCols + 1);
  l->dataBounds.right = static_cast<int16_t>(l->dataBounds.right - count);
  l->needsLayout = 1;
  if (colNum < l->visible.right) RedrawAll(list);
}

// Replaces the whole text of a cell; null data or a length of 0 or less empties it. A cell outside
// the data is ignored.
void LSetCell(const void* data, int16_t length, uint32_t cellWord, ListHandle list) {
  if (!list || !*list) return;
  ListRecord* l = *list;
  Cell cell = UnpackCell(cellWord);
  int32_t index = CellIndex(l, cell);
  if (index < 0) return;
  if (length < 0) length = 0;
  std::vector<char> copy;
  const char* bytes = static_cast<const char*>(data);
  // Line ends become spaces in a private copy, since the caller's bytes are not ours to change.
  // Text without them is used directly.
  if (bytes && length > 0 && (memchr(bytes, 13, static_cast<size_t>(length)) ||
                              memchr(bytes, 10, static_cast<size_t>(length)))) {
    copy.assign(bytes, bytes + length);
    for (char& c : copy)
      if (c == 13 || c == 10) c = ' ';
    bytes = copy.data();
  }
  if (!bytes) length = 0;
  if (!ReplaceCellBytes(l, index, OffsetAt(l, index), CellLength(l, index), bytes, length,
                        FourCC("Als4"), "LSetCell"))
    return;
  if (l->drawingOn) LDraw(cellWord, list);
}

void LAddToCell(const void* data, int16_t length, uint32_t cellWord, ListHandle list) {
  if (!list || !*list || length <= 0 || !data) return;
  ListRecord* l = *list;
  int32_t index = CellIndex(l, UnpackCell(cellWord));
  if (index < 0) return;
  // Replacing zero bytes at the cell's end is an append. The closing entry makes index + 1 valid
  // for the last cell too.
  int32_t end = OffsetAt(l, index + 1);
  if (!ReplaceCellBytes(l, index, end, 0, data, length, FourCC("Als3"), "LAddToCell")) return;
  if (l->drawingOn) LDraw(cellWord, list);
}

void LClrCell(uint32_t cellWord, ListHandle list) {
  if (!list || !*list) return;
  ListRecord* l = *list;
  int32_t index = CellIndex(l, UnpackCell(cellWord));
  if (index < 0 || CellLength(l, index) == 0 || !l->cellData) return;
  // The tag of 0 is never used, because the data handle is known to exist here.
  ReplaceCellBytes(l, index, OffsetAt(l, index), CellLength(l, index), nullptr, 0, 0, "LClrCell");
  if (l->drawingOn) LDraw(cellWord, list);
}

// On entry length holds the room in the buffer, on return the number of bytes: room for 4 and a
// text of 10 give 4. Without a buffer only the length is reported, under the same limit.
void LGetCell(void* buffer, int16_t* length, uint32_t cellWord, ListHandle list) {
  if (!length) return;
  if (!list || !*list) {
    *length = 0;
    return;
  }
  ListRecord* l = *list;
  int32_t index = CellIndex(l, UnpackCell(cellWord));
  if (index < 0) {
    *length = 0;
    return;
  }
  int32_t n = CellLength(l, index);
  if (*length < n) n = *length < 0 ? 0 : *length;
  if (n > 0 && buffer && l->cellData) memcpy(buffer, *l->cellData + OffsetAt(l, index), static_cast<size_t>(n));
  *length = static_cast<int16_t>(n);
}

// Both results are -1 for a cell outside the data, which tells it from an empty cell with length
// 0.
void LGetCellDataLocation(int16_t* offset, int16_t* length, uint32_t cellWord, ListHandle list) {
  int32_t index = list && *list ? CellIndex(*list, UnpackCell(cellWord)) : -1;
  if (offset) *offset = static_cast<int16_t>(index < 0 ? -1 : OffsetAt(*list, index));
  if (length) *length = static_cast<int16_t>(index < 0 ? -1 : CellLength(*list, index));
}

void LSetSelect(Boolean select, uint32_t cellWord, ListHandle list) {
  if (!list || !*list) return;
  Cell c = UnpackCell(cellWord);
  int32_t index = CellIndex(*list, c);
  if (index >= 0) SetSelectBit(list, index, c, select != 0);
}

// With next the search goes row by row and includes the starting cell, so a caller looking for
// further ones must step on with LNextCell first. The cell is changed only when one is found.
Boolean LGetSelect(Boolean next, Cell* cell, ListHandle list) {
  if (!list || !*list || !cell) return false;
  ListRecord* l = *list;
  if (CellIndex(l, *cell) < 0) return false;
  if (!next) return (l->offsets[CellIndex(l, *cell)] & kSelected) != 0;
  for (Cell c = *cell; c.v < l->dataBounds.bottom;) {
    int32_t index = CellIndex(l, c);
    if (index >= 0 && (l->offsets[index] & kSelected)) {
      *cell = c;
      return true;
    }
    if (++c.h >= l->dataBounds.right) {
      c.h = l->dataBounds.left;
      ++c.v;
    }
  }
  return false;
}

// The corners may come in any order. Cells in the rectangle get the value, and selected cells
// outside it are deselected, so a rectangle that holds no cell clears the list.
void ListSelectRange(Cell a, Cell b, Boolean value, ListHandle list) {
  if (!list || !*list) return;
  ListRecord* l = *list;
  int16_t top = a.v < b.v ? a.v : b.v, bottom = a.v < b.v ? b.v : a.v;
  int16_t left = a.h < b.h ? a.h : b.h, right = a.h < b.h ? b.h : a.h;
  for (int16_t v = l->dataBounds.top; v < l->dataBounds.bottom; ++v)
    for (int16_t h = l->dataBounds.left; h < l->dataBounds.right; ++h) {
      Cell c{v, h};
      int32_t index = CellIndex(l, c);
      if (index < 0) continue;
      bool inside = v >= top && v <= bottom && h >= left && h <= right;
      if (inside) SetSelectBit(list, index, c, value != 0);
      else if (l->offsets[index] & kSelected) SetSelectBit(list, index, c, false);
    }
}

// Handles the whole click, up to the release of the button. True is returned for a double click
// only; a click in a bar, a single click and a drag all return false.
Boolean LClick(Point point, uint16_t modifiers, ListHandle list) {
  if (!list || !*list) return false;
  ListRecord* l = *list;
  const Rect& v = l->viewRect;
  if (point.h < v.left || point.h >= v.right || point.v < v.top || point.v >= v.bottom) {
    // The scroll actions receive only the control and the part, so they find the list through this
    // global.
    gClickedList = list;
    ControlHandle control = nullptr;
    auto window = reinterpret_cast<WindowPtr>(l->port);
    int16_t part = window ? IxelFindControl(point, window, &control) : 0;
    if (part == 0 || !control || GetControl32BitMaximum(control) <= 0) return false;
    if (part == kControlIndicatorPart) {
      // The thumb is tracked without an action, while the other parts scroll repeatedly through
      // one.
      IxelTrackControl(control, point, nullptr);
    } else {
      IxelTrackControl(control, point,
                       control == (*list)->vScroll ? ListVScrollAction : ListHScrollAction);
    }
    return false;
  }
  Cell clicked{};
  bool inData = LCellFromPoint(point, &clicked, list);
  // A double click must fall on the very same point as the click before. It is tested before the
  // last click is overwritten, as that cell is the one selected.
  if (point.h == l->lastClickPoint.h && point.v == l->lastClickPoint.v && inData &&
      GetClickCount() > 1) {
    LSetSelect(true, PackCell(l->lastClick), list);
    return true;
  }
  l->lastClickTime = TickCount();
  l->lastClickPoint = point;
  // The flags become an action word per modifier. On the click, 0x001 takes the opposite of the
  // cell's state, 0x002 clears the rest if the cell was unselected, 0x004 clears it always, 0x008
  // sets and 0x010 inverts the cell, and 0x020 extends a range. While dragging, 0x200 drops what
  // is left behind, 0x400 takes a rectangle and 0x800 the cell under the mouse.
  uint8_t s = l->selectionFlags;
  bool g = (s & 0x04) != 0;
  uint32_t plain, command, shift = g ? 0x625 : 0x624;
  if (!(s & 0x20)) {
    plain = (s & 0x40) ? (g ? 0x411 : 0x408) : (g ? 0xA13 : 0xA0A);
    command = 0x809;
  } else {
    plain = (s & 0x40) ? (g ? 0x415 : 0x40C) : (g ? 0xA15 : 0xA0C);
    command = 0x80D;
  }
  // Dragging then selects the single cells passed over instead of a rectangle.
  if (s & 0x08) {
    plain = (plain & ~0xC00u) | 0x800;
    shift = (shift & ~0xC00u) | 0x800;
  }
  // A shift click then sets the clicked cell instead of extending a range.
  if (s & 0x10) {
    if (!(plain & 0x10)) plain |= 0x08;
    shift = (shift & ~0x20u) | 0x08;
  }
  // Keeps the selection to one cell: the mask removes the range, clearing and dragging bits, and
  // those put in clear the others on each click and drop the previous cell while dragging. With
  // command, 0x001 still lets the selected cell be turned off.
  if (s & 0x80) {
    plain = (plain & 0x10) ? ((plain & 0xF1D9) | 0xA04) : ((plain & 0xF1D9) | 0xA0C);
    command = 0xA0D;
    shift = (shift & 0xF1D9) | 0xA0C;
  }
  // Shift wins when both keys are down.
  uint32_t action = (modifiers & 0x200) ? shift : ((modifiers & 0x100) ? command : plain);
  int32_t index = CellIndex(l, clicked);
  bool selected = index >= 0 && (l->offsets[index] & kSelected);
  // Decided before anything is cleared: a command click on a selected cell gives false and so
  // deselects it.
  bool value = (action & 0x001) ? !selected : true;
  bool range = false;
  Cell anchor = clicked;
  if (action & 0x020) {
    range = true;
    Cell c{l->dataBounds.top, l->dataBounds.left};
    Cell found = c;
    // The anchor is the first selected cell other than the clicked one, in reading order. Without
    // one the range is just the clicked cell.
    while (LGetSelect(true, &found, list)) {
      if (found.v != clicked.v || found.h != clicked.h) {
        anchor = found;
        break;
      }
      Cell next = found;
      if (!LNextCell(true, true, &next, list)) break;
      found = next;
    }
  }
  if ((action & 0x002 && !selected) || (action & 0x004)) {
    // The range call also clears everything outside the range; the -1 corners in the other call
    // match no cell.
    if (range) ListSelectRange(anchor, clicked, value, list);
    else ListSelectRange(Cell{-1, -1}, Cell{-1, -1}, false, list);
  }
  // A click past the last cell may have cleared the selection above but selects nothing.
  if (index >= 0) {
    if (action & 0x008) SetSelectBit(list, index, clicked, value);
    else if (action & 0x010) SetSelectBit(list, index, clicked, !((*list)->offsets[index] & kSelected));
  }
  (*list)->lastClick = clicked;

  // Dragging: the view scrolls towards a point outside it, and the cells passed over follow
  // the action word.
  for (;;) {
    PlatformPumpEvents();
    if (QueryMouseButtons() == 0) break;
    Delay(1, nullptr);
    Point where{};
    GetMouse(&where);
    ListRecord* lr = *list;
    const Rect& view = lr->viewRect;
    int16_t dh = 0, dv = 0;
    // A point outside is moved just inside, so the cell at the edge is taken, and the view scrolls
    // one cell towards it on each pass.
    if (where.h < view.left) where.h = static_cast<int16_t>(view.left + 1), dh = -1;
    else if (where.h >= view.right) where.h = static_cast<int16_t>(view.right - 2), dh = 1;
    if (where.v < view.top) where.v = static_cast<int16_t>(view.top + 1), dv = -1;
    else if (where.v >= view.bottom) where.v = static_cast<int16_t>(view.bottom - 2), dv = 1;
    if (!lr->hScroll) dh = 0;
    if (!lr->vScroll) dv = 0;
    if (dh || dv) ScrollBy(list, dh, dv);
    Cell over{};
    // Over the empty space after the data the selection stays as it is.
    if (!LCellFromPoint(where, &over, list)) continue;
    if ((*list)->clickLoopProc) (*list)->clickLoopProc();
    Cell previous = (*list)->lastClick;
    if (over.v == previous.v && over.h == previous.h) continue;
    if (action & 0x200) LSetSelect(false, PackCell(previous), list);
    if (action & 0x800) LSetSelect(value, PackCell(over), list);
    if (action & 0x400) {
      // With 0x200 the rectangle from the clicked cell is exact and shrinks with the mouse;
      // without it cells are only added and earlier selections stay.
      if (action & 0x200) {
        ListSelectRange(clicked, over, value, list);
      } else {
        int16_t top = clicked.v < over.v ? clicked.v : over.v, bottom = clicked.v < over.v ? over.v : clicked.v;
        int16_t left = clicked.h < over.h ? clicked.h : over.h, right = clicked.h < over.h ? over.h : clicked.h;
        for (int16_t v = top; v <= bottom; ++v)
          for (int16_t h = left; h <= right; ++h) LSetSelect(value, PackCell(Cell{v, h}), list);
      }
    }
    (*list)->lastClick = over;
  }
  return false;
}

namespace {

// Parts 20 and 21 move by one cell, 22 and 23 by the number of visible cells. The target is
// clamped, so from value 2 a page of 4 backwards scrolls by -2, and at either end nothing happens.
void ScrollAction(ControlHandle control, int16_t part, bool vertical) {
  ListHandle list = gClickedList;
  if (!control || !list || !*list || part == 0) return;
  const ListRecord* l = *list;
  int32_t page = vertical ? l->visible.bottom - l->visible.top : l->visible.right - l->visible.left;
  int32_t delta = part == 20 ? -1 : part == 21 ? 1 : part == 22 ? -page : part == 23 ? page : 0;
  int32_t old = GetControlValue(control);
  int32_t value = old + delta, maximum = GetControl32BitMaximum(control);
  if (value > maximum) value = maximum;
  if (value < 0) value = 0;
  if (value == old) return;
  if (vertical) ScrollBy(list, 0, static_cast<int16_t>(value - old));
  else ScrollBy(list, static_cast<int16_t>(value - old), 0);
}

}  // namespace

void ListHScrollAction(ControlHandle control, int16_t part) { ScrollAction(control, part, false); }
void ListVScrollAction(ControlHandle control, int16_t part) { ScrollAction(control, part, true); }

// Only the dragging of the thumb is handled here, to scroll the list while the button is down;
// other messages go to the standard scroll bar.
int32_t ListVScrollProc(int16_t variation, ControlHandle control, int16_t message, intptr_t param) {
  if (message != kDragCntl) return StandardControlDefProc(kScrollBarProc)(variation, control, message, param);
  ListHandle list = nullptr;
  GetControlData(control, 0, FourCC("lsth"), sizeof list, &list, nullptr);
  GrafPtr saved = GetPort(nullptr);
  SetPort(reinterpret_cast<GrafPtr>((*control)->ownerWindow));
  ThemeTrackDrawInfo info;
  FillTrackInfo(&info, control);
  Rect track, thumb;
  GetTrackAndThumbRects(&info, &track, &thumb);
  // The thumb's distance from the track's start when pressed. The mouse movement is added to it:
  // 30 at the start and 12 pixels downwards ask for the value at 42.
  const int32_t offset = thumb.top - track.top;
  Point start;
  GetControlMouse(&start);
  Point last = start;
  HiliteControl(control, kControlIndicatorPart);
  while (MouseButtonStillDown()) {
    Point now;
    GetControlMouse(&now);
    if (now.v != last.v && list != nullptr) {
      int32_t value = 0;
      IxelGetThemeTrackLiveValue(&info, offset + now.v - start.v, &value);
      const int32_t old = GetControlValue(control);
      // Small movements often give the same value, and only a new one scrolls. ScrollBy also sets
      // the bar's value, which the next pass reads as old.
      if (value != old) {
        ScrollBy(list, 0, static_cast<int16_t>(value - old));
        // The moved thumb shows while the button is held.
        DrawWindowControls((*control)->ownerWindow);
      }
    }
    last = now;
    Delay(1, nullptr);
  }
  HiliteControl(control, 0);
  SetPort(saved);
  return 1;
}

uint32_t LLastClick(ListHandle list) {
  return list && *list ? PackCell((*list)->lastClick) : PackCell(Cell{-1, -1});
}

// Both directions together walk in reading order and wrap to the next row, one alone stays in its
// row or column, and neither leaves the cell alone and returns true. The cell has been moved even
// when the result is false.
Boolean LNextCell(Boolean hNext, Boolean vNext, Cell* cell, ListHandle list) {
  if (!list || !*list || !cell) return false;
  const ListRecord* l = *list;
  if (hNext && vNext) {
    if (++cell->h >= l->dataBounds.right) {
      cell->h = l->dataBounds.left;
      ++cell->v;
      return cell->v < l->dataBounds.bottom;
    }
    return true;
  }
  if (hNext) return ++cell->h < l->dataBounds.right;
  if (vNext) return ++cell->v < l->dataBounds.bottom;
  return true;
}

// Starts with the given cell itself and goes on in reading order, so to find a further match the
// caller first steps past the last one. The cell is changed only on a match.
Boolean LSearch(const void* data, int16_t length, ListSearchProc compare, Cell* cell,
                ListHandle list) {
  if (!list || !*list || !cell) return false;
  Cell c = *cell;
  do {
    const ListRecord* l = *list;
    int32_t index = CellIndex(l, c);
    if (index >= 0) {
      const char* cellBytes = l->cellData ? *l->cellData + OffsetAt(l, index) : nullptr;
      int16_t cellLength = static_cast<int16_t>(CellLength(l, index));
      bool match;
      if (compare) {
        // A compare procedure reports equality with 0 in the low 16 bits. It may be given null
        // bytes when the list has no data yet.
        match = (compare(data, cellBytes, length, cellLength) & 0xFFFF) == 0;
      } else {
        match = cellLength == length;
        const auto* a = static_cast<const uint8_t*>(data);
        const auto* b = reinterpret_cast<const uint8_t*>(cellBytes);
        // Ignoring bit 0x20 makes letters match in either case: 0x61 and 0x41 differ in that bit
        // alone. The lengths must already be equal, so no byte is read for an empty cell.
        for (int16_t i = 0; match && i < length; ++i) match = ((a[i] ^ b[i]) & ~0x20) == 0;
      }
      if (match) {
        *cell = c;
        return true;
      }
    }
  } while (LNextCell(true, true, &c, list));
  return false;
}

// The rectangle is not clipped and may lie outside the view. With a view starting at 10, a first
// visible column of 2 and cells 50 wide, column 3 spans 60 to 110. A null list gives an empty
// rectangle.
void LRect(Rect* out, uint32_t cellWord, ListHandle list) {
  if (!out) return;
  *out = Rect{};
  if (!list || !*list) return;
  const ListRecord* l = *list;
  Cell c = UnpackCell(cellWord);
  out->left = static_cast<int16_t>(l->viewRect.left + (c.h - l->visible.left) * l->cellSize.h);
  out->top = static_cast<int16_t>(l->viewRect.top + (c.v - l->visible.top) * l->cellSize.v);
  out->right = static_cast<int16_t>(out->left + l->cellSize.h);
  out->bottom = static_cast<int16_t>(out->top + l->cellSize.v);
}

// The reverse of LRect. The cell is filled in even when it lies outside the data and the result is
// false.
Boolean LCellFromPoint(Point point, Cell* out, ListHandle list) {
  if (!list || !*list || !out) return false;
  const ListRecord* l = *list;
  if (l->cellSize.h <= 0 || l->cellSize.v <= 0) return false;
  out->h = static_cast<int16_t>((point.h - l->viewRect.left) / l->cellSize.h + l->visible.left);
  out->v = static_cast<int16_t>((point.v - l->viewRect.top) / l->cellSize.v + l->visible.top);
  return CellIndex(l, *out) >= 0;
}

void LDraw(uint32_t cellWord, ListHandle list) {
  if (!list || !*list) return;
  ListRecord* l = *list;
  if (!l->shown || !l->port) return;
  PortSaver saver(l, true);
  // May scroll, so whether the cell is visible is tested only afterwards.
  if (l->needsLayout) LCellSize(l->cellSize, list);
  Cell c = UnpackCell(cellWord);
  int32_t index = CellIndex(l, c);
  if (index < 0 || !CellVisible(l, c) || !l->drawingOn) return;
  Rect r{};
  LRect(&r, cellWord, list);
  CallDef(list, kListDraw, (l->offsets[index] & kSelected) && l->active, &r, c);
}

void LUpdate(RgnHandle region, ListHandle list) {
  if (!list || !*list) return;
  if (!region) {
    IxelErreur("LUpdate rgn NULL");
    return;
  }
  DrawCellsInRgn(list, region);
}

void LActivate(Boolean active, ListHandle list) {
  if (!list || !*list) return;
  ListRecord* l = *list;
  for (ControlHandle bar : {l->vScroll, l->hScroll}) {
    if (!bar) continue;
    // An active bar with nothing to scroll gets 255, and any bar of an inactive list 254.
    HiliteControl(bar, active ? (GetControl32BitMaximum(bar) == 0 ? 255 : 0) : 254);
  }
  // Set before the redraw, because LDraw decides by it whether to show the selection. Only
  // selected cells look different, so the others are left alone.
  l->active = active ? 1 : 0;
  for (int16_t v = l->visible.top; v < l->visible.bottom; ++v)
    for (int16_t h = l->visible.left; h < l->visible.right; ++h) {
      int32_t index = CellIndex(*list, Cell{v, h});
      if (index >= 0 && ((*list)->offsets[index] & kSelected)) LDraw(PackCell(Cell{v, h}), list);
    }
}

// Only the low byte is changed. Turning drawing on does not redraw what changed meanwhile; that is
// up to the caller.
void LSetDrawingMode(Boolean drawingOn, ListHandle list) {
  if (list && *list)
    (*list)->drawingOn = static_cast<int16_t>(((*list)->drawingOn & ~0xFF) | (drawingOn ? 1 : 0));
}

void LSetShown(Boolean shown, ListHandle list) {
  if (list && *list) (*list)->shown = shown ? 1 : 0;
}

void LScroll(int16_t dCols, int16_t dRows, ListHandle list) {
  if (!list || !*list || (dCols == 0 && dRows == 0)) return;
  ScrollBy(list, dCols, dRows);
}

// Brings the first selected cell to the top left, as far as the data allows. Nothing moves when
// none is selected or it shows at least partly.
void LAutoScroll(ListHandle list) {
  if (!list || !*list) return;
  ListRecord* l = *list;
  Cell c{l->dataBounds.top, l->dataBounds.left};
  if (!LGetSelect(true, &c, list) || CellVisible(l, c)) return;
  ScrollBy(list, static_cast<int16_t>(c.h - l->visible.left), static_cast<int16_t>(c.v - l->visible.top));
}

namespace {

// Erases and invalidates the corner square beside the view's bottom-right corner.
void EraseCorner(ListRecord* l) {
  if (!l->port) return;
  Rect r{static_cast<int16_t>(l->viewRect.bottom - 16), static_cast<int16_t>(l->viewRect.right - 16),
         l->viewRect.bottom, l->viewRect.right};
  // Without bars the square lies inside the view; each bar pushes it out by its own 16 pixels.
  if (l->vScroll) OffsetRect(&r, 16, 0);
  if (l->hScroll) OffsetRect(&r, 0, 16);
  GrafPtr saved = GetPort(nullptr);
  SetPort(l->port);
  EraseRect(&r);
  InvalRect(&r);
  SetPort(saved);
}

}  // namespace

void LSize(int16_t width, int16_t height, ListHandle list) {
  if (!list || !*list) return;
  ListRecord* l = *list;
  // Must come first, while the view still says where the old corner is.
  EraseCorner(l);
  Rect old = l->viewRect;
  // Sized from the unmirrored view, so that a mirrored list keeps its side of the window.
  WindowPtr window = reinterpret_cast<WindowPtr>(l->port);
  Rect base = old;
  MirrorRectRTL(&base, window);
  l->viewRect = Rect{base.top, base.left, static_cast<int16_t>(base.top + height),
                     static_cast<int16_t>(base.left + width)};
  MirrorRectRTL(&l->viewRect, window);
  if (l->hScroll) {
    Rect bar{};
    IxelGetControlBounds(l->hScroll, &bar);
    // The bar keeps its difference from the view: 202 beside a width of 200 becomes 302 for 300,
    // and a bar shortened for the grow box stays shortened.
    int16_t length = static_cast<int16_t>(width - ((old.right - old.left) - (bar.right - bar.left)));
    SizeControl(l->hScroll, length, 16);
    MoveControl(l->hScroll, static_cast<int16_t>(l->viewRect.left - 1), l->viewRect.bottom);
  }
  if (l->vScroll) {
    Rect bar{};
    IxelGetControlBounds(l->vScroll, &bar);
    int16_t length = static_cast<int16_t>(height - ((old.bottom - old.top) - (bar.bottom - bar.top)));
    SizeControl(l->vScroll, 16, length);
    MoveControl(l->vScroll, l->viewRect.right, static_cast<int16_t>(l->viewRect.top - 1));
  }
  // The stored size is no longer 0 after the first layout, so cells keep their size and only the
  // visible range and the bars are recomputed.
  LCellSize(l->cellSize, list);
}

// h and v are the new top-left of the view, not a distance. The cells are not redrawn at the new
// place.
void LMove(int16_t h, int16_t v, ListHandle list) {
  if (!list || !*list) return;
  ListRecord* l = *list;
  EraseCorner(l);
  OffsetRect(&l->viewRect, static_cast<int16_t>(h - l->viewRect.left), static_cast<int16_t>(v - l->viewRect.top));
  if (l->hScroll) MoveControl(l->hScroll, static_cast<int16_t>(l->viewRect.left - 1), l->viewRect.bottom);
  if (l->vScroll) MoveControl(l->vScroll, l->viewRect.right, static_cast<int16_t>(l->viewRect.top - 1));
  LCellSize(l->cellSize, list);
}

// Sets the cell size, brings the visible range back within the data and updates the bars. A height
// of 0 comes from the current port's font, a width of 0 from the view.
void LCellSize(Point cellSize, ListHandle list) {
  if (!list || !*list) return;
  ListRecord* l = *list;
  // Cleared first, because the scrolling below can draw cells, and the drawing would otherwise
  // come back here again.
  l->needsLayout = 0;
  int16_t height = cellSize.v, width = cellSize.h;
  if (height == 0) {
    FontInfo info{};
    GetFontInfo(&info);
    height = static_cast<int16_t>(info.ascent + info.descent + info.leading + 0.5);
  }
  if (width == 0) {
    int32_t vw = l->viewRect.right - l->viewRect.left;
    // The view is shared out evenly and the remainder left over: 200 for 3 columns gives 66 each.
    width = static_cast<int16_t>(Columns(l) > 0 ? vw / Columns(l) : vw);
  }
  l->cellSize = Point{height, width};
  Rect vis = l->visible, full{};
  ComputeVisible(l, &vis, &full);
  // With the same first cell only the far edges can differ, and storing them is enough; otherwise
  // ScrollBy moves the pixels too.
  if (vis.top == l->visible.top && vis.left == l->visible.left) l->visible = vis;
  else ScrollBy(list, static_cast<int16_t>(vis.left - l->visible.left), static_cast<int16_t>(vis.top - l->visible.top));
  SetBars(*list);
}

void LSetFrameProc(Boolean on, ListHandle list) {
  if (list && *list) (*list)->frameProc = on ? ThemeListFrame : nullptr;
}

void SetListUserHandle(ListHandle list, Handle h) {
  if (list && *list) (*list)->userHandle = h;
}
Handle GetListUserHandle(ListHandle list) { return list && *list ? (*list)->userHandle : nullptr; }

void GetListViewBounds(ListHandle list, Rect* out) {
  if (out) *out = list && *list ? (*list)->viewRect : Rect{};
}
// Stores the rectangle and nothing more: bars and visible cells stay as they are until the list is
// laid out.
void SetListViewBounds(ListHandle list, const Rect* rect) {
  if (list && *list && rect) (*list)->viewRect = *rect;
}
void GetListVisibleCells(ListHandle list, Rect* out) {
  if (out) *out = list && *list ? (*list)->visible : Rect{};
}
// Besides filling out, returns the size packed with the height in the low half: 16 high and 100
// wide give 100 * 65536 + 16 = 6553616.
int32_t GetListCellSize(ListHandle list, Point* out) {
  if (!list || !*list) return 0;
  if (out) *out = (*list)->cellSize;
  return static_cast<uint16_t>((*list)->cellSize.v) |
         static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>((*list)->cellSize.h)) << 16);
}

// The standard cell drawer: one line of text, tried first as it is, then with face bit 0x20 added,
// and at last cut off and closed by character 0xC9.
void ixel_vectList(int16_t message, Boolean selected, Rect* rect, uint32_t, int16_t dataOffset,
                   int16_t dataLength, ListHandle list) {
  switch (message) {
    case kListInit:
    case kListClose:
      return;
    case kListHilite:
      HiliteRect(rect);
      return;
    case kListDraw:
      break;
    default:
      IxelErreur("ixel_vectList : Bad lMessage");
      return;
  }
  EraseRect(rect);
  FontInfo info{};
  GetFontInfo(&info);
  MoveTo(static_cast<int16_t>(rect->left + 4), static_cast<int16_t>(rect->top + info.ascent));
  if (list && *list && (*list)->cellData) {
    // The cell's bytes are copied: measuring and drawing may move the data handle.
    std::vector<char> text(*(*list)->cellData + dataOffset, *(*list)->cellData + dataOffset + dataLength);
    int16_t length = static_cast<int16_t>(text.size());
    // The text must be narrower than the cell less 3: a cell of 100 takes at most 96.
    int16_t room = static_cast<int16_t>(rect->right - rect->left - 3);
    int16_t face = GetPortTextFace();
    if (TextWidth(text.data(), 0, length) < room) {
      IxelDrawText(text.data(), 0, length);
    } else {
      TextFace(static_cast<int16_t>(face | 0x20));
      if (TextWidth(text.data(), 0, length) < room) {
        IxelDrawText(text.data(), 0, length);
      } else {
        RgnHandle saved = NewRgn();
        if (saved) GetClip(saved);
        Rect clip = *rect;
        // Leaves room at the right for the closing character and 2 pixels.
        clip.right = static_cast<int16_t>(clip.right - (CharWidth(0xC9) + 2));
        if (saved) {
          RgnHandle narrowed = NewRgn();
          if (narrowed) {
            RectRgn(narrowed, &clip);
            // Joined with the clip already in force, so the text still cannot leave the view.
            SectRgn(narrowed, saved, narrowed);
            SetClip(narrowed);
            DisposeRgn(narrowed);
          }
        }
        IxelDrawText(text.data(), 0, length);
        if (saved) {
          // Restored before the closing character is drawn, as that lies outside the narrowed
          // clip.
          SetClip(saved);
          DisposeRgn(saved);
        }
        MoveTo(clip.right, static_cast<int16_t>(rect->top + info.ascent));
        IxelDrawChar(0xC9);
      }
      // Puts back the port's own face, which the next cell starts from.
      TextFace(face);
    }
  }
  if (selected) HiliteRect(rect);
}

void ResetListState() {
  gHiliteColor = 0;
  gTextColor = 0;
  gClickedList = nullptr;
}

// Returns the old setting so that a caller can put it back; 0 returns to the default colour.
uint32_t SetListHiliteColor24(uint32_t color) {
  uint32_t previous = gHiliteColor;
  gHiliteColor = color;
  return previous;
}

namespace {
uint32_t HiliteColor() { return gHiliteColor ? gHiliteColor : (IsDarkMode() ? 0x0058D0 : 0x92F857); }
// Multiplying by 257 repeats the byte in both halves, so 0xFF becomes 0xFFFF and 0x80 becomes
// 0x8080.
RGBColor Rgb(uint32_t c) {
  return RGBColor{static_cast<uint16_t>(((c >> 16) & 0xFF) * 257), static_cast<uint16_t>(((c >> 8) & 0xFF) * 257),
                  static_cast<uint16_t>((c & 0xFF) * 257)};
}
}  // namespace

void GetListHiliteColor(RGBColor* out) {
  if (out) *out = Rgb(HiliteColor());
}
void ApplyListHiliteBackColor() { BackColorRGB24(HiliteColor()); }
uint32_t SetListTextColor24(uint32_t color) {
  uint32_t previous = gTextColor;
  gTextColor = color;
  return previous;
}
// The same choice as DrawCellsInRgn makes for each cell, for procedures that changed the colour
// meanwhile.
void ApplyListForeColor() { ForeColorRGB24(gTextColor ? gTextColor : (IsDarkMode() ? 0xFFFFFF : 0x000000)); }
uint32_t GetListOddRowColor() { return IsDarkMode() ? 0x1B1B1B : 0xB2E1F9; }
void ApplyListOddRowBackColor() { BackColorRGB24(GetListOddRowColor()); }
uint32_t GetListEvenRowColor() { return IsDarkMode() ? 0x262626 : 0xF0F0F0; }
void ApplyListEvenRowBackColor() { BackColorRGB24(GetListEvenRowColor()); }
void ApplyListMarkForeColor() { ForeColorRGB24(IsDarkMode() ? 0x00FFFF : 0x0000FF); }
