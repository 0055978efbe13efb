// Rectangle lists of the window rectangles that cover a score rectangle: one per system
// piece in the page modes, each clipped to its system.
#pragma once

#include <cstdint>

#include "engine/drawing/ListesRectangles.h"
#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelLongRect.h"

// True when the list holds a rectangle afterwards.
bool TimeRangeToRegion(DocumentPartition* doc, const LongRect* r, ListeRects liste);
// The same with each right edge at its left edge plus width (nothing for width <= 0 in the
// page modes).
bool TimeRangeToRegionWidth(DocumentPartition* doc, const LongRect* r, int16_t width, ListeRects liste);
// The rectangle on the staff's current window rectangle, from the x origin.
void AddStaffRectToList(DocumentPartition* doc, PorteeHandle staff, int32_t xOrigin, const LongRect* r,
                        ListeRects liste);
void AddStaffRectWidthToList(DocumentPartition* doc, PorteeHandle staff, int32_t xOrigin, const LongRect* r,
                             int16_t width, ListeRects liste);
