// Lists: a grid of cells in a rectangle of a window, each holding a short run of bytes,
// with a selection and optional scroll bars. Cell data live back to back in one handle,
// located by a table of 16-bit offsets whose top bit marks a selected cell.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/windows/IxelWindows.h"

// v (row) and h (column). Passed by value as one word: v in the low half, h in the high half.
struct Cell {
  int16_t v;
  int16_t h;
};
inline uint32_t PackCell(Cell c) {
  return static_cast<uint16_t>(c.v) | static_cast<uint32_t>(static_cast<uint16_t>(c.h)) << 16;
}
inline Cell UnpackCell(uint32_t word) {
  return Cell{static_cast<int16_t>(word & 0xFFFF), static_cast<int16_t>(word >> 16)};
}

struct ListRecord;
typedef ListRecord** ListHandle;

// (message, selected, cell rect, cell, data offset, data length, list).
typedef void (*ListDefProc)(int16_t message, Boolean selected, Rect* rect, uint32_t cell,
                            int16_t dataOffset, int16_t dataLength, ListHandle list);
typedef void (*ListClickLoopProc)();
typedef void (*ListFrameProc)(const Rect* rect, Boolean active, int32_t rectWord);
typedef int32_t (*ListSearchProc)(const void* data, const void* cellData, int16_t length,
                                  int16_t cellLength);

enum : int16_t { kListInit = 0, kListDraw = 1, kListHilite = 2, kListClose = 3 };

struct ListRecord {
  Rect viewRect;
  PortRecord* port;
  Point cellSize;
  Rect visible;
  ControlHandle vScroll;
  ControlHandle hScroll;
  uint8_t selectionFlags;
  uint8_t active;
  uint8_t needsLayout;
  uint32_t lastClickTime;
  Point lastClickPoint;
  ListClickLoopProc clickLoopProc;
  Cell lastClick;
  ListDefProc defProc;
  Handle userHandle;
  Rect dataBounds;
  Handle cellData;
  int16_t offsetCount;
  uint16_t* offsets;
  int16_t drawingOn;
  uint8_t shown;
  ListFrameProc frameProc;
};

struct ListDefSpec {
  uint32_t kind;
  ListDefProc proc;
};

// All cell data of one list stay below this many bytes.
constexpr int32_t kMaxListData = 0x7FFF;

ListHandle LNew(const Rect* viewRect, const Rect* dataBounds, Point cellSize, int16_t procId,
                WindowPtr window, Boolean drawingOn, Boolean hasGrow, Boolean scrollHoriz,
                Boolean scrollVert);
OSErr CreateCustomList(const Rect* viewRect, const Rect* dataBounds, Point cellSize,
                       const ListDefSpec* def, WindowPtr window, Boolean drawingOn, Boolean hasGrow,
                       Boolean scrollHoriz, Boolean scrollVert, ListHandle* outList);
void LDispose(ListHandle list);

int16_t LAddRow(int16_t count, int16_t rowNum, ListHandle list);
void LDelRow(int16_t count, int16_t rowNum, ListHandle list);
int16_t LAddColumn(int16_t count, int16_t colNum, ListHandle list);
void LDelColumn(int16_t count, int16_t colNum, ListHandle list);

void LSetCell(const void* data, int16_t length, uint32_t cell, ListHandle list);
void LAddToCell(const void* data, int16_t length, uint32_t cell, ListHandle list);
void LClrCell(uint32_t cell, ListHandle list);
void LGetCell(void* buffer, int16_t* length, uint32_t cell, ListHandle list);
void LGetCellDataLocation(int16_t* offset, int16_t* length, uint32_t cell, ListHandle list);

void LSetSelect(Boolean select, uint32_t cell, ListHandle list);
Boolean LGetSelect(Boolean next, Cell* cell, ListHandle list);
void ListSelectRange(Cell a, Cell b, Boolean value, ListHandle list);
Boolean LClick(Point point, uint16_t modifiers, ListHandle list);
uint32_t LLastClick(ListHandle list);
// Arrow and page parts of the clicked list's bars: 20, 21 one cell; 22, 23 one view.
void ListHScrollAction(ControlHandle control, int16_t part);
void ListVScrollAction(ControlHandle control, int16_t part);
// The definition procedure of a list's vertical bar: dragging the thumb scrolls the list
// under 'lsth' live, row by row; other messages go to the standard scroll bar.
int32_t ListVScrollProc(int16_t variation, ControlHandle control, int16_t message, intptr_t param);

Boolean LNextCell(Boolean hNext, Boolean vNext, Cell* cell, ListHandle list);
Boolean LSearch(const void* data, int16_t length, ListSearchProc compare, Cell* cell,
                ListHandle list);
void LRect(Rect* out, uint32_t cell, ListHandle list);
Boolean LCellFromPoint(Point point, Cell* out, ListHandle list);

void LDraw(uint32_t cell, ListHandle list);
void LUpdate(RgnHandle region, ListHandle list);
void LActivate(Boolean active, ListHandle list);
void LSetDrawingMode(Boolean drawingOn, ListHandle list);
void LSetShown(Boolean shown, ListHandle list);
void LScroll(int16_t dCols, int16_t dRows, ListHandle list);
void LAutoScroll(ListHandle list);
void LSize(int16_t width, int16_t height, ListHandle list);
void LMove(int16_t h, int16_t v, ListHandle list);
void LCellSize(Point cellSize, ListHandle list);
void LSetFrameProc(Boolean on, ListHandle list);

void SetListUserHandle(ListHandle list, Handle h);
Handle GetListUserHandle(ListHandle list);
void GetListViewBounds(ListHandle list, Rect* out);
void SetListViewBounds(ListHandle list, const Rect* rect);
void GetListVisibleCells(ListHandle list, Rect* out);
int32_t GetListCellSize(ListHandle list, Point* out);

// The default definition procedure: the cell's bytes as text.
void ixel_vectList(int16_t message, Boolean selected, Rect* rect, uint32_t cell, int16_t dataOffset,
                   int16_t dataLength, ListHandle list);

// Colours shared by every list (0xRRGGBB; 0 selects the default).
uint32_t SetListHiliteColor24(uint32_t color);
// The highlight and text colours back to those of the theme; no list tracked.
void ResetListState();
void GetListHiliteColor(RGBColor* out);
void ApplyListHiliteBackColor();
uint32_t SetListTextColor24(uint32_t color);
void ApplyListForeColor();
uint32_t GetListOddRowColor();
void ApplyListOddRowBackColor();
uint32_t GetListEvenRowColor();
void ApplyListEvenRowBackColor();
void ApplyListMarkForeColor();
