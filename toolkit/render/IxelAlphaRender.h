// Drawing into new 32-bit offscreens with an alpha channel.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

struct PortRecord;

// Draws into the current port inside r; arg is the caller's.
typedef void (*AlphaDrawProc)(const Rect* r, void* arg);

// A new 32-bit offscreen of r's size with an alpha channel, fully transparent,
// then drawn by proc with the offscreen current and r moved to 0,0. alpha and
// options are 1 and 0 for every caller so far. Null when r is empty, proc is
// null or memory is short. The current port is restored.
PortRecord* RenderToAlphaOffscreen(const Rect* r, int16_t alpha, int16_t options,
                                   AlphaDrawProc proc, void* arg);
