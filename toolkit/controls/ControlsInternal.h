// Control Manager internals shared with its tests.
#pragma once

#include "toolkit/controls/IxelControls.h"
#include "toolkit/controls/IxelIconResources.h"

// A control from the bytes of a 'CNTL' resource; null when they are shorter than its
// fixed part.
ControlHandle NewControlFromCNTL(const void* bytes, int32_t size, int16_t cntlId, WindowPtr window);

// A colour icon from the bytes of a 'cicn' resource; null, with a report, when they do not
// hold one whole.
CIconHandle NewCIconFromBytes(const void* bytes, int32_t size, int16_t id);
