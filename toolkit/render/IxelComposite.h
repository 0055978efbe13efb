// Compositing of 32-bit offscreen ports: one laid onto another in nine modes, parts cut
// out, margins added, and the alpha-aware copy of an offscreen into the current port.
// Offsets and rectangles are logical units; new ports belong to the caller.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

struct PortRecord;

enum : int16_t {
  kCompositeOver = 0,      // alpha-over
  kCompositeCopy = 1,      // colour and alpha
  kCompositeColour = 2,    // colour only
  kCompositeAdd = 3,
  kCompositeSubtract = 4,  // destination minus source
  kCompositeDarken = 5,
  kCompositeLighten = 6,
  kCompositeMultiply = 7,
  kCompositeOverlay = 8,   // (D x S) >> 7 blended by the source alpha
};

// Lays source onto destination with its bounds' top-left at (h, v) of the
// destination's; a source of another scale is resampled first. Modes above 8 do nothing.
void CompositeOffscreen(PortRecord* source, PortRecord* destination, int16_t h, int16_t v, int16_t mode);
// A new port of the rect (in the port's coordinates), same scale, with an alpha channel;
// what lies outside the port is transparent black.
PortRecord* CopyOffscreenPart(PortRecord* port, const Rect* rect);
// A new port grown by margins (its top, left, bottom and right hold the four widths),
// filled with the colour at the opacity where the source does not cover it.
PortRecord* PadOffscreen(PortRecord* port, const Rect* margins, int red, int green, int blue, int16_t percent);
// Copies sourceRect of the offscreen into destRect of the current port, blended by alpha
// when the flag is set and both sides have an alpha channel, else with CopyBits.
void CopyBitsAlpha(PortRecord* source, const Rect* sourceRect, const Rect* destRect, uint8_t alpha);
