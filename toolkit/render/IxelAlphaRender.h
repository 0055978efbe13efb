// Drawing into new 32-bit offscreens with a true alpha channel.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

struct PortRecord;

// Draws into port (the current port while it runs); flag and userData are the caller's.
typedef void (*AlphaDrawProc)(PortRecord* port, uint8_t flag, void* userData);

// A new port of rect's size with an alpha channel: proc draws once on opaque black and
// once on opaque white, and the difference gives each pixel's opacity. It draws at
// scale when drawAtScale is set (else at 1, then resampled to scale). Null when the
// rect is empty, proc is null or memory is short. The current port is restored.
PortRecord* RenderToAlphaOffscreen(const Rect* rect, int16_t scale, uint8_t drawAtScale, AlphaDrawProc proc,
                                   void* userData);
