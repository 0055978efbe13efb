// Window coordinates of a document's score view: bars and times under window x, points and
// rectangles between the score and the window in the scrolled view and on pages, and the
// clip and cursor helpers of the drawing code.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelLongRect.h"
#include "toolkit/core/IxelTypes.h"

// Width of the icon strip left of the staff headers in the scrolled view (24 or 12).
int32_t LargeurBandeIcones();
// The bar under a window x of the scrolled view.
int32_t BarIndexAtWindowX(DocumentPartition* doc, int16_t x);
// The times at the left and right edges of the document's score area.
void GetVisibleTimeRange(DocumentPartition* doc, int32_t* first, int32_t* last);
