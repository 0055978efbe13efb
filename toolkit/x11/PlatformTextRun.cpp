/*
 * Measures a text run and draws it at the current port's pen, then moves the pen to the end of the
 * run. When the font backend is ready and the port's store is usable, the run is drawn in
 * coordinates relative to portRect and the area around it is invalidated. Otherwise nothing is
 * drawn, but the pen still advances by the measured width.
 */
#include "toolkit/x11/PlatformTextRun.h"

#include <algorithm>
#include <cmath>

#include "toolkit/drawing/IxelFloatPen.h"
#include "toolkit/drawing/IxelPenText.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/x11/IxelFontBackend.h"
#include "toolkit/x11/IxelFreeTypeText.h"
#include "toolkit/x11/IxelPortStore.h"
#include "toolkit/x11/KelvoDrawArea.h"

namespace {
// Before the font table is built the fixed advance stands in: 6/10 of the size.
float FixedWidth(int32_t count) {
  int16_t size = GetPortTextSize();
  return static_cast<float>(count) * static_cast<float>(size > 0 ? size : 12) * 0.6f;
}

// The port's store seen from portRect's top-left corner.
bool PortArea(const PortRecord* p, KelvoDrawArea* view) {
  auto* store = static_cast<const KelvoDrawArea*>(p->surfaceAlias);
  if (!store || !store->pixels || !p->drawBase || store->bytesPerPixel < 1) return false;
  *view = *store;
  // drawBase is a byte position inside the store. With 4000 bytes a row, 4 bytes a pixel and scale
  // 2, offset 40080 is row 10, pixel 20, so the view loses 10 units of width and 5 of height.
  int64_t offset = p->drawBase - reinterpret_cast<Ptr>(store->pixels);
  if (offset < 0) return false;
  int32_t scale = store->scale > 0 ? store->scale : 1;
  int64_t dy = offset / store->rowBytes, dx = offset % store->rowBytes / store->bytesPerPixel;
  view->pixels = store->pixels + offset;
  view->width = store->width - static_cast<int32_t>(dx / scale);
  view->height = store->height - static_cast<int32_t>(dy / scale);
  // The pixels still belong to the store; the view only borrows them.
  view->ownsPixels = 0;
  return view->width > 0 && view->height > 0;
}
}  // namespace

float MeasureTextWidth(const void* text, int32_t count, Boolean wide) {
  if (!text || count <= 0) return 0;
  if (!IsFontBackendReady()) return FixedWidth(count);
  return MeasureTextFT(text, count, wide);
}

void PlatformDrawTextRun(const void* text, int32_t count, Boolean wide) {
  PortRecord* p = CurrentPort();
  if (!p || !text || count <= 0) return;
  float x = p->penLocF[0], y = p->penLocF[1];
  KelvoDrawArea view;
  if (IsFontBackendReady() && PortArea(p, &view)) {
    float ex = x, ey = y;
    DrawTextFT(&view, x - p->portRect.left, y - p->portRect.top, text, count, wide, &ex, &ey);
    ex += p->portRect.left;
    ey += p->portRect.top;
    float size = p->txSize > 0 ? p->txSize : 12;
    // An angled run can end left of or above its start, hence the min and max. Size 12 adds 12 at
    // the sides, 18 above and 6 below.
    InvalRectCoords(static_cast<int16_t>(std::floor(std::min(x, ex) - size)),
                    static_cast<int16_t>(std::floor(std::min(y, ey) - size * 1.5f)),
                    static_cast<int16_t>(std::ceil(std::max(x, ex) + size)),
                    static_cast<int16_t>(std::ceil(std::max(y, ey) + size * 0.5f)));
    IxelMoveToF(ex, ey);
    return;
  }
  float w = MeasureTextWidth(text, count, wide);
  if (p->txAngle != 0) {
    // Degrees to radians. y grows downwards, so the sine is subtracted: 90 degrees moves the pen
    // straight up by w.
    float a = p->txAngle * 0.017453294f;
    IxelMoveToF(x + std::cos(a) * w, y - std::sin(a) * w);
  } else {
    IxelMoveToF(x + w, y);
  }
}
