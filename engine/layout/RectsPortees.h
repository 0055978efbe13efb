// Rectangles of staves in a document's view.
#pragma once

#include <cstdint>
#include "toolkit/core/IxelTypes.h"
#include "engine/score/PorteeOps.h"

// Rectangle of staff n (or of the next shown one) of the current score; false
// when there is none.
bool GetRectPorteeVue(DocumentPartition* doc, int16_t n, int32_t option, Rect* out);
// Rectangle of staff n when shown, else a zero-height rectangle at the top of
// the next shown staff (or at the bottom of the last).
void GetRectPorteeOuVoisine(DocumentPartition* doc, int16_t n, LongRect* out);
// The rectangle of staff n (or of its neighbour, as above) where the view shows it: in the page
// and print views the layout's line of that staff in the system holding the measure's start;
// false with an empty rectangle when none is found.
bool GetRectPorteeAfficheeOuVoisine(DocumentPartition* doc, int16_t n, int32_t measure, Rect* out);
