// Accessors of the port record used by drawing code outside toolkit/drawing/.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

struct PortRecord;

// True while a picture is recorded in the port.
Boolean IxelIsPortPictureBeingDefined(const PortRecord* port);
Boolean IsPortPictureBeingDefined(const PortRecord* port);
// Copies the current port's integer pen size into out (may be null) and returns the
// larger of its two sides; 1 without a port.
int16_t GetPenSizeMax(Point* out);
