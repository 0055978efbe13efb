// The rotation handle of an object: the user turns it with the mouse.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

typedef void (*RappelPoignee)(void* data, int16_t angle);
// Turns the rectangle with the mouse until release: the angle follows the mouse's turn
// around the centre from where it was pressed, held within maximum / 2 of 0 (maximum above
// 359: free); the callback sees each new angle. True when it changed.
bool DeplacePoignee(DocumentPartition* doc, const Rect* rect, int16_t* angle, RappelPoignee callback, void* data,
                    int16_t maximum);
