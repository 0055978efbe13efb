// Resampling and scale changes of 32-bit offscreen ports: resizing (alpha-weighted block
// reduction then bilinear), clones, re-rendering at another scale, relabelling the
// scale, and flipping and mirroring in place. Sizes are logical units; the new ports
// returned belong to the caller (DisposePort) and carry an alpha channel like the source.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

struct PortRecord;

// Each size rounds up (x + 0.999); 1 or less gives an empty 0 x 0 port. In mask mode
// (alphaOnly) only the alpha is resampled and the colours are 0.
PortRecord* ResizeOffscreen(PortRecord* port, uint8_t alphaOnly, float width, float height);
// To the rect's size; the source first gets an opaque alpha channel when it has none.
PortRecord* ResizeOffscreenToRect(PortRecord* port, const Rect* rect);
PortRecord* ScaleOffscreenPercent(PortRecord* port, float horizontalPercent, float verticalPercent);
PortRecord* CloneOffscreenPort(const PortRecord* port);
// The same logical bounds resampled at another scale; a source without alpha channel
// keeps the opaque one it is given.
PortRecord* RescaleOffscreen(PortRecord* port, int16_t scale);
// The same pixels labelled with another scale (bounds converted by old / new scale).
PortRecord* ChangeOffscreenScale(const PortRecord* port, int16_t scale);
void FlipOffscreen(PortRecord* port);
void MirrorOffscreen(PortRecord* port);
