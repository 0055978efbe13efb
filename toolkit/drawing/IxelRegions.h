// Regions: pixel sets on the 16-bit plane kept as scan lines, their set operations,
// tests and the scan-line engine under them.
//
// Record (host byte order, handle tag 'Arm2'): int16 rgnSize, Rect rgnBBox, then when
// rgnSize > 10 the scan data: lines of (row v, ascending inversion points, 0x7FFF),
// ascending in v, ended by one more 0x7FFF. The pixels of row y are the exclusive or
// of the intervals of every line whose v is at most y. rgnSize 10 is the rectangle
// rgnBBox itself. A record never exceeds 32767 bytes.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

struct PortRecord;

struct MacRegion {
  int16_t rgnSize;
  Rect rgnBBox;
};
static_assert(sizeof(MacRegion) == 10, "region header is 10 bytes");
typedef MacRegion* RgnPtr;
typedef RgnPtr* RgnHandle;

constexpr int16_t kScanEnd = 0x7FFF;      // end mark of point lists and of scan data
constexpr int32_t kRgnMaxBytes = 32767;   // largest region record
constexpr int32_t kScanListWords = 32000; // int16 capacity of each shared scratch list

// ---- Regions --------------------------------------------------------------------

// A new empty region (rgnBBox 0,0,0,0); null when memory is short.
RgnHandle NewRgn();
void DisposeRgn(RgnHandle rgn);
void SetEmptyRgn(RgnHandle rgn);
// The rectangle as it stands (an inverted one gives an empty region).
void RectRgn(RgnHandle rgn, const Rect* r);
void SetRectRgn(RgnHandle rgn, int16_t left, int16_t top, int16_t right, int16_t bottom);
void CopyRgn(RgnHandle src, RgnHandle dst);
// Moves the region; the bounding box saturates as OffsetRect does.
void OffsetRgn(RgnHandle rgn, int16_t dh, int16_t dv);
// Set operations; dst may be an operand. A result that would pass 32767 bytes, or a
// failed allocation, leaves dst unchanged.
void SectRgn(RgnHandle a, RgnHandle b, RgnHandle dst);
void UnionRgn(RgnHandle a, RgnHandle b, RgnHandle dst);
void DiffRgn(RgnHandle a, RgnHandle b, RgnHandle dst);
void XorRgn(RgnHandle a, RgnHandle b, RgnHandle dst);
// True when rgnBBox is empty; null reads as empty.
Boolean RgnIsEmpty(RgnHandle rgn);
Boolean PtInRgn(Point pt, RgnHandle rgn);
// True when the rectangle and the region share a pixel.
Boolean RectInRgn(const Rect* r, RgnHandle rgn);
// True when every pixel of the rectangle lies in the region.
Boolean RectInsideRgn(const Rect* r, RgnHandle rgn);
// A new region of the pixels of the port whose first byte is not 0 (bounding box the
// port's bounds); null when memory is short or the region would pass 32767 bytes.
RgnHandle BitMapToRegion(PortRecord* port);

// ---- Scan-line engine -------------------------------------------------------------
// Interval lists are ascending pairs [start, end) of int16 ended by 0x7FFF; point
// lists are ascending int16 ended by 0x7FFF. Outputs hold up to kScanListWords words
// and stop short (still ended) when full.

// Allocates the five shared scratch lists once; false when they cannot be allocated.
Boolean InitRgnScratch();
// Folds every line from `line` on whose row is at most y into rowSet (exclusive or);
// returns the first line not folded (its row word, or the final 0x7FFF).
const int16_t* AdvanceRegionLines(int16_t* rowSet, int16_t y, const int16_t* line);
typedef void (*ScanListOp)(const int16_t* a, const int16_t* b, int16_t* out);
// Builds dst from a and b over rows top..bottom with the interval operation; false
// (dst unchanged) when memory is short or the result would pass 32767 bytes.
Boolean RegionOp(RgnHandle a, RgnHandle b, RgnHandle dst, int16_t top, int16_t bottom, ScanListOp op);
// Returns the position after the copied end mark.
int16_t* CopyIntervalList(int16_t* dst, const int16_t* src);
void UnionScanLists(const int16_t* a, const int16_t* b, int16_t* out);
void SectScanLists(const int16_t* a, const int16_t* b, int16_t* out);
void DiffScanLists(const int16_t* a, const int16_t* b, int16_t* out);
// Merges two point lists, a point present in both dropped; returns the position just
// after a's end mark (so given a region line's points it steps to the next line).
const int16_t* XorScanPoints(const int16_t* a, const int16_t* b, int16_t* out);
// Joins intervals where one ends where the next starts (an end of 32766 stops it).
void MergeTouchingIntervals(int16_t* list);
int32_t ScanListBytes(const int16_t* list);
// One interval holds [left, right).
Boolean IntervalListCovers(int16_t left, int16_t right, const int16_t* list);
// Some interval meets [left, right).
Boolean IntervalListTouches(int16_t left, int16_t right, const int16_t* list);
// Rectangle form for two-line regions, empty form for no line, else the bounding box.
void NormaliseRegion(RgnHandle rgn);
// Span sink of region recording: toggles x1..x2 on rows y1..y2 of the region that
// the current port records (its rgnSave).
void AddRegionRun(int16_t x1, int16_t y1, int16_t x2, int16_t y2);

