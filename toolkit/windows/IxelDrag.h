// Dragging an outline with the mouse.
#pragma once

#include <cstdint>
#include "toolkit/core/IxelTypes.h"
#include "toolkit/drawing/IxelRegions.h"

constexpr int32_t kGlisserAnnule = static_cast<int32_t>(0x80008000u);

typedef void (*DragActionProc)();

// Drags a gray XOR frame of the region's bounds with the mouse (current port's
// coordinates) while the button is down, kept in limit; axis 1 keeps the vertical position,
// 2 the horizontal one. The action runs every 5 ticks of waiting. Returns
// (dv << 16) | (dh & 0xFFFF) of the clamped last point, kGlisserAnnule when the mouse ends
// outside slop.
int32_t DragGrayRgn(RgnHandle region, Point start, const Rect* limit, const Rect* slop, int16_t axis,
                    DragActionProc action);

// The engine's form over a rectangle: a set answer until its callers track the mouse.
int32_t DragGrayRgn(const Rect* r, const Rect* limit);
void SetReponseGlisser(int32_t answer);
