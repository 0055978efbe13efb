// Not for use outside toolkit/render/: the renderer's access to port stores and the copies
// of its layers into and out of them.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/render/IxelPathFill.h"

struct PortRecord;

// The port's whole store as a pixel buffer; false without a store of 24 or 32 bits.
bool PortStoreBuffer(PortRecord* port, PathPixelBuffer* out);
// The size of the port's store in units; false without a store.
bool StoreUnits(PortRecord* port, int32_t* width, int32_t* height);
// A new 32-bit float offscreen at the port's scale holding the store area r (units from the
// store's first pixel), converted from a store of another depth; null when memory is short
// or the store cannot be read.
PortRecord* OffscreenOfStoreArea(PortRecord* port, const Rect& r);
// Copies the offscreen (of the store area r's size) onto that area of the current port
// through the drawing clip, blended at opacity 0..255.
void CopyLayerOntoPort(PortRecord* port, const Rect& r, PortRecord* layer, int16_t opacity);
