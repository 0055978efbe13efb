// The drag loop that moves an object with the mouse.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

// Called at each new mouse position with the start point of the drag.
typedef void (*RappelGlisseObjet)(void* data, PorteeHandle staff, Point start, Point now);
// Follows the mouse until the button is released; true when it moved.
bool GlisseObjet(DocumentPartition* doc, Point start, PorteeHandle staff, int16_t index, int16_t angle,
                 int16_t cursor, RappelGlisseObjet move, void* data);
