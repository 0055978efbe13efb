// Not for use outside toolkit/render/: the renderer's access to port stores. The copies
// into and out of offscreens go through these functions only, so that they can move to the
// pixel copier when it is linked.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/render/IxelPathFill.h"

struct PortRecord;

// The port's whole store as a pixel buffer; false without a store of 24 or 32 bits.
bool PortStoreBuffer(PortRecord* port, PathPixelBuffer* out);
// Units from the store's first pixel to the first pixel of the drawing clip's coordinates.
void StoreToClipOffset(const PortRecord* port, int32_t* dh, int32_t* dv);
// A new 32-bit float offscreen at the port's scale holding the store area r (units from the
// store's first pixel); null when memory is short or the store cannot be read.
PortRecord* OffscreenOfStoreArea(PortRecord* port, const Rect& r);
// Copies the offscreen (of the store area r's size) onto that area of the current port
// through the drawing clip, blended at opacity 0..255.
void CopyLayerOntoPort(PortRecord* port, const Rect& r, PortRecord* layer, int16_t opacity);
// Blends src (an offscreen of r's size) onto the store area r of port inside the drawing
// clip: at opacity alpha (0..255), scaled per pixel by mask's green byte when mask is given
// (every covered pixel counts fully when solidMask).
void BlendOntoStoreArea(PortRecord* port, const Rect& r, const PortRecord* src, uint8_t alpha,
                        const PortRecord* mask, bool solidMask);
