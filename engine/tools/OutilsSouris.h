// The score view's mouse dispatcher: a press in a score area goes to the tool of the edit
// mode at the staff under it.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

// A mouse-down at a global point in the document pane's window; 1 when a tool took it.
int16_t OnInjectScore(DocumentPartition* doc, Point global);
// Follows the mouse while the button is down: true as soon as it moves from where the
// press began (`where`, may be null, gets the position reached), false when it is released
// first.
bool WaitClickOrDoubleClick(Point* where = nullptr);
// The point on the staff (score x, y from the staff's top) under a packed window point
// (h high, v low).
Point PointPorteeFenetre(DocumentPartition* doc, PorteeHandle staff, int32_t point);
