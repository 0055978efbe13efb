// Placing a staff for the measure about to be drawn, on a page system or in the scrolled view.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

// Places the staff for drawing the measure. Page views: makes mirrored drawing current for the
// page that shows the measure, sets the staff's window rectangle, screen base line and
// tablature offset from its line on that system, and gives the system's x offset (layout x to
// window x; the mirrored-drawing form in xMirror). Scrolled view: the window x of layout x 0.
// A non-zero clip also clips to the system (or the score area). False when the measure lies on
// no placed page or the system has no line of the staff; the staff is then untouched. Both
// outputs may be null.
bool PreparePorteePourMesure(PorteeHandle staff, int32_t measure, int32_t clip, int32_t* offset,
                             int32_t* xMirror = nullptr);
