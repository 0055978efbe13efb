/*
 * Forwards the double-click time, in ticks, straight from the platform layer.
 */
#include "toolkit/drawing/IxelDrawCore.h"

#include "toolkit/clock/IxelClock.h"

uint32_t GetDblTime() { return GetPlatformDblTime(); }
