// Dragging the grey outline of a region with the mouse.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/drawing/IxelRegions.h"

// Answer of a drag released outside the slop rectangle.
constexpr int32_t kGlisserAnnule = static_cast<int32_t>(0x80008000u);

enum : int16_t { kDragNoAxis = 0, kDragHorizontal = 1, kDragVertical = 2 };

// Called while the outline waits for the mouse, at most every 6 ticks.
typedef void (*DragActionProc)();

// Follows the mouse while a button is down, the outline of the region's bounds kept inside
// limit (current port's coordinates); (dv << 16) | (dh & 0xFFFF) of the clamped last point,
// or kGlisserAnnule when released outside slop.
int32_t DragGrayRgn(RgnHandle region, Point start, const Rect* limit, const Rect* slop, int16_t axis,
                    DragActionProc action);
