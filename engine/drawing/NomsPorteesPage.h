// The staff names of the page view's systems under the mouse.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

// View mode 1: the first staff line of a system of a shown page whose name area holds the
// packed point (h high, v low): its staff, its item, whether Option is down and the name area,
// which gets the selection frame.
bool TrouveNomPorteeAuPoint(DocumentPartition* doc, int32_t point, int16_t* staff, int16_t* item, bool* option,
                            Rect* area);
