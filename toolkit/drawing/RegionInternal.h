// Not for use outside toolkit/drawing/: the region scratch lists and record access.
#pragma once

#include "toolkit/drawing/IxelRegions.h"

// The five shared scratch lists (row set of a, row set of b, result row, previous
// result row, merge buffer); null until InitRgnScratch succeeded.
int16_t* RgnScratch(int index);
// Frees the scratch lists so that the next use allocates them again (tests).
void ReleaseRgnScratch();
// The scan data of a region (after its 10-byte header).
inline int16_t* RgnScanData(RgnHandle rgn) { return reinterpret_cast<int16_t*>(*rgn) + 5; }
inline bool RgnIsRect(RgnHandle rgn) { return (*rgn)->rgnSize <= 10; }
// Builds the nine-word scan image of a rectangle into image.
void RectScanImage(const Rect& r, int16_t image[9]);
// Forgets the last span of AddRegionRun (at the start and end of a recording).
void ResetToggleSpanMemory();
// The union of a region and a rectangle, folding only the rows the rectangle spans:
// done, refused (dst unchanged: memory short or the result past 32767 bytes), or not
// taken (the rectangle is wider than the fold's window; RegionOp does it).
constexpr int kUnionRectDone = 0, kUnionRectRefused = 1, kUnionRectNotTaken = 2;
int UnionRectIntoRgn(RgnHandle a, const Rect& box, RgnHandle dst);
