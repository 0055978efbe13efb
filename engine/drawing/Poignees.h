// The rotation handle of an object: the user turns it with the mouse.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

typedef void (*RappelPoignee)(void* data, int16_t angle);
// Follows the mouse until release, the angle (degrees, 0 to maximum) that of the mouse
// around the rectangle's centre; the callback sees each new angle. True when it changed.
bool DeplacePoignee(DocumentPartition* doc, const Rect* rect, int16_t* angle, RappelPoignee callback, void* data,
                    int16_t maximum);
