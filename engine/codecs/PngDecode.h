// Reading PNG images into offscreens.
#pragma once

#include "toolkit/core/IxelTypes.h"

struct PortRecord;

// A 32-bit offscreen with alpha holding the image of a handle of PNG file
// bytes, or null when the bytes are not a readable PNG.
PortRecord* DecodePNGToOffscreen(Handle png);
