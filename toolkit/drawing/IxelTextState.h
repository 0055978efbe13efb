// Cached state of the text layer.
#pragma once

#include "toolkit/core/IxelTypes.h"

// Font number cached by the text layer, -1 when none is cached.
extern int16_t CachedTextFont;

// Forgets the cached font state so that the next text call looks it up again.
void ResetTextStateCaches();
