// Rectangle tests of the drawing core.
#pragma once

#include "toolkit/core/IxelTypes.h"

// True when the point lies inside r (right and bottom edges excluded).
Boolean PtInRect(Point pt, const Rect* r);
// True when both rectangles have the same four coordinates.
Boolean EqualRect(const Rect* a, const Rect* b);
