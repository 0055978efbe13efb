/*
 * Gives access to a port's backing pixels in unscaled units and moves areas between those pixels
 * and offscreen layers. Sizes come from dividing device pixels by the window scale. Rectangles
 * passed in are in store coordinates, which LocalToStoreOffset relates to the port's local ones.
 * OffscreenOfStoreArea lifts an area out, and CopyLayerOntoPort puts a layer back.
 */
#include <cstring>

#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelCopyBits.h"
#include "toolkit/drawing/IxelDisplayScale.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRaster.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/render/IxelAlpha.h"
#include "toolkit/render/RenderInternal.h"

namespace {
int32_t ScaleOf(const PortRecord* port) { return GetWindowScale(port); }

}  // namespace

// Fails below 24 bits because the result promises four bytes per pixel. UpdateGWorld runs first,
// so the checks see the fields as it leaves them.
bool PortStoreBuffer(PortRecord* port, PathPixelBuffer* out) {
  if (!port || !out) return false;
  UpdateGWorld(port);
  if (!port->surface || !port->pixelBuffer || port->rowBytes <= 0 || port->depth < 24) return false;
  // A device width of 800 at scale 2 is reported as 400, while rowBytes still spans a full device
  // row.
  int32_t scale = ScaleOf(port);
  *out = PathPixelBuffer{port->deviceWidth / scale, port->deviceHeight / scale, 4, port->rowBytes,
                         reinterpret_cast<uint8_t*>(port->pixelBuffer), scale};
  return out->width > 0 && out->height > 0;
}

// The result is added to a local coordinate to reach the store: with a left inset of 8 and
// portRect.left 0, local 10 is store 18. In frame mode both offsets are 0.
void LocalToStoreOffset(const PortRecord* port, int32_t* h, int32_t* v) {
  *h = *v = 0;
  if (port && !port->frameMode) {
    *h = port->frameInsets[1] - port->portRect.left;
    *v = port->frameInsets[0] - port->portRect.top;
  }
}

// Unlike PortStoreBuffer this has no depth test, so ports of lower depth also report a size.
bool StoreUnits(PortRecord* port, int32_t* width, int32_t* height) {
  if (!port) return false;
  UpdateGWorld(port);
  if (!port->surface || !port->pixelBuffer || port->rowBytes <= 0) return false;
  int32_t scale = ScaleOf(port);
  *width = port->deviceWidth / scale;
  *height = port->deviceHeight / scale;
  return *width > 0 && *height > 0;
}

// The caller owns the returned port and disposes of it. The area r is expected to lie within the
// store.
PortRecord* OffscreenOfStoreArea(PortRecord* port, const Rect& r) {
  int32_t width, height;
  if (!StoreUnits(port, &width, &height) || r.right <= r.left || r.bottom <= r.top) return nullptr;
  int32_t scale = ScaleOf(port);
  PortRecord* off = NewOffscreenPort(static_cast<int16_t>(r.right - r.left),
                                     static_cast<int16_t>(r.bottom - r.top), 32, static_cast<int16_t>(scale));
  PathPixelBuffer from, to;
  if (!off || !PortStoreBuffer(off, &to)) {
    DisposePort(off);
    return nullptr;
  }
  if (!PortStoreBuffer(port, &from)) {
    // Another depth: converted by a copy into the offscreen, made current for its clip.
    int32_t offH, offV;
    LocalToStoreOffset(port, &offH, &offV);
    Rect local{static_cast<int16_t>(r.top - offV), static_cast<int16_t>(r.left - offH),
               static_cast<int16_t>(r.bottom - offV), static_cast<int16_t>(r.right - offH)};
    Rect whole = off->portRect;
    GrafPtr saved;
    GetPort(&saved);
    SetPort(off);
    SuspendDrawLog();
    CopyBits(GetPortBitMapForCopyBits(port), GetPortBitMapForCopyBits(off), &local, &whole, kCopyMode, nullptr);
    ResumeDrawLog();
    SetPort(saved);
    return off;
  }
  // A 10 by 5 area at scale 2 is 10 rows of 80 bytes. Rows are copied singly because the two
  // buffers may have different rowBytes.
  int32_t rows = (r.bottom - r.top) * scale, bytes = (r.right - r.left) * scale * 4;
  for (int32_t y = 0; y < rows; ++y)
    std::memcpy(to.data + static_cast<int64_t>(y) * to.rowBytes,
                from.data + static_cast<int64_t>(r.top * scale + y) * from.rowBytes +
                    static_cast<int64_t>(r.left) * scale * 4,
                static_cast<size_t>(bytes));
  return off;
}

void CopyLayerOntoPort(PortRecord* port, const Rect& r, PortRecord* layer, int16_t opacity) {
  if (!port || !layer) return;
  int32_t offH, offV;
  LocalToStoreOffset(port, &offH, &offV);
  Rect from = layer->portRect;
  Rect to{static_cast<int16_t>(r.top - offV), static_cast<int16_t>(r.left - offH), static_cast<int16_t>(r.bottom - offV),
          static_cast<int16_t>(r.right - offH)};
  // The copy's own colour settings are no drawing of the caller's: nothing is recorded.
  SuspendDrawLog();
  DrawingState state;
  SaveDrawingState(&state);
  ForeColor(33);
  BackColor(30);
  // Turns 0 to 255 into a percentage, so 128 gives 50; 255 leaves the layer's alpha as it is.
  if (opacity != 255) FillAlphaChannel(layer, static_cast<int16_t>((opacity < 0 ? 0 : opacity) * 100 / 255));
  CopyBits(GetPortBitMapForCopyBits(layer), GetPortBitMapForCopyBits(port), &from, &to, kCopyMode, nullptr);
  RestoreDrawingState(&state);
  ResumeDrawLog();
}
