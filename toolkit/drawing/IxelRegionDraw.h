// Drawing regions with the pen of the current port, scrolling pixels of a rectangle,
// and recording regions: between OpenRgn and CloseRgn the drawing calls of the
// current port also define the outline of a new region.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/drawing/IxelRegions.h"

void FrameRgn(RgnHandle rgn);
void PaintRgn(RgnHandle rgn);
void EraseRgn(RgnHandle rgn);
void InvertRgn(RgnHandle rgn);
void FillRgn(RgnHandle rgn, const uint8_t pattern[8]);

// Moves the pixels of rect by (dh, dv), erases the uncovered area and copies it into
// updateRgn (may be null). A zero move only empties updateRgn.
void ScrollRect(const Rect* rect, int16_t dh, int16_t dv, RgnHandle updateRgn);

// Region recording on the current port; pairs do not nest. The calls between them
// draw as usual; CloseRgn gives rgn the outline they traced.
void OpenRgn();
void CloseRgn(RgnHandle rgn);
