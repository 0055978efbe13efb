/*
 * Keeps one zoom setting and turns it, with the device percentage, into the integer scale stored
 * in the port of each window. A changed setting flows through RescaleAllWindows, which refreshes
 * that scale, places the windows and redraws them. The port helpers then read the scale to convert
 * rectangles and points, and treat a port that is recording a picture as unscaled. The blit
 * functions at the end clip and align a copy before handing it to the platform.
 */
#include "toolkit/drawing/IxelDisplayScale.h"

#include "toolkit/drawing/DrawingInternal.h"
#include "toolkit/drawing/IxelCopyBits.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/windows/IxelWindows.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/themes/IxelThemeFrames.h"
#include "toolkit/platform/IxelPortStore.h"
#include "toolkit/platform/IxelWindowGeometry.h"

namespace {
// 0 means no explicit setting and reads as 100; negative input is stored as 0 too.
int32_t gSetting = 0;
RescaleHook gHook = nullptr;

int32_t Setting() { return gSetting == 0 ? 100 : gSetting; }

// Saturates instead of wrapping: 40000 becomes 32767, so an overscaled side keeps its sign.
int16_t Truncate(int32_t v) {
  return static_cast<int16_t>(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
}
}  // namespace

int32_t GetDisplayScalePercent() { return Setting() * GetDevicePercent() / 100; }
int32_t GetDisplayScaleSetting() { return Setting(); }

// Adding 9999 before dividing rounds up: 100 x 150 gives 24999 / 10000 = 2, and an exact 100 x 200
// stays 2. The result is held to 1..64.
int16_t GetDefaultWindowScale() {
  int64_t f = (static_cast<int64_t>(Setting()) * GetDevicePercent() + 9999) / 10000;
  return static_cast<int16_t>(f < 1 ? 1 : f > 64 ? 64 : f);
}

void SetDisplayScalePercent(int32_t percent) {
  // Compares with the raw stored value, so going from 0 to 100 still rescales although both read
  // as 100.
  if (percent == gSetting) return;
  gSetting = percent < 0 ? 0 : percent;
  RescaleAllWindows();
}

void RefreshDisplayScale() { RescaleAllWindows(); }
void ResetDisplayScale() { RescaleAllWindows(); }

int16_t GetWindowScale(const PortRecord* port) {
  if (!port || port->picSave) return 1;
  return port->scale > 0 ? port->scale : 1;
}

int16_t GetCurrentPortScale() { return GetWindowScale(CurrentPort()); }

int16_t GetBitMapScale(const BitMap* bits) { return bits != nullptr && bits->scale != 0 ? bits->scale : 1; }

void SetPortScale(PortRecord* port, int16_t scale) {
  if (!port || port->picSave) return;
  port->scale = scale;
  ReleasePortDrawArea(port);
}

void ScaleRectPercent(Rect* r, int32_t percent) {
  if (!r) return;
  r->top = Truncate(r->top * percent / 100);
  r->left = Truncate(r->left * percent / 100);
  r->bottom = Truncate(r->bottom * percent / 100);
  r->right = Truncate(r->right * percent / 100);
}

void UnscaleRectPercent(Rect* r, int32_t percent) {
  // A percentage of 0 would divide by zero: the rectangle is left as it is.
  if (!r || percent == 0) return;
  r->top = Truncate(r->top * 100 / percent);
  r->left = Truncate(r->left * 100 / percent);
  r->bottom = Truncate(r->bottom * 100 / percent);
  r->right = Truncate(r->right * 100 / percent);
}

Rect* ScaleRectByPort(const PortRecord* port, const Rect* r) {
  // Stays across resets: a scratch answer.
  static Rect scaled;
  if (!r) return &scaled;
  scaled = *r;
  if (port && !port->picSave && port->scale != 0 && port->scale != 1) {
    float s = port->scale;
    scaled.top = Truncate(static_cast<int32_t>(scaled.top * s));
    scaled.left = Truncate(static_cast<int32_t>(scaled.left * s));
    scaled.bottom = Truncate(static_cast<int32_t>(scaled.bottom * s));
    scaled.right = Truncate(static_cast<int32_t>(scaled.right * s));
  }
  return &scaled;
}

void ScalePointByPort(const PortRecord* port, int16_t* h, int16_t* v) {
  if (!port || port->picSave || port->scale <= 1) return;
  if (h) *h = Truncate(*h * port->scale);
  if (v) *v = Truncate(*v * port->scale);
}

void SetRescaleHook(RescaleHook hook) { gHook = hook; }

void ResetDisplayScaleState() {
  gSetting = 0;
  gHook = nullptr;
}

// The next window is read from w after the hook and the window's own procedure have run, so
// neither may free w.
void RescaleAllWindows() {
  PortRecord* saved = CurrentPort();
  ResetScreenRects();
  for (WindowPtr w = GetWindowListHead(); w; w = w->nextWindow) {
    PortRecord* port = &w->port;
    if (!port->picSave) {
      port->scale = GetDefaultWindowScale();
      ReleasePortDrawArea(port);
    }
    WindowDevicePlacement placement;
    placement.windowRect = port->portRect;
    OffsetRect(&placement.windowRect, port->globalOrigin.h, port->globalOrigin.v);
    GetDeviceRectFor(nullptr, &placement.deviceRect);
    // A non-zero answer means the hook placed the window itself. Otherwise the window is pulled
    // left or up by what sticks out: a right side of 1300 on a device ending at 1200 gives dh =
    // -100.
    if (!gHook || gHook(w, &placement) == 0) {
      int16_t dh = 0, dv = 0;
      if (placement.windowRect.right > placement.deviceRect.right)
        dh = static_cast<int16_t>(placement.deviceRect.right - placement.windowRect.right);
      if (placement.windowRect.bottom > placement.deviceRect.bottom)
        dv = static_cast<int16_t>(placement.deviceRect.bottom - placement.windowRect.bottom);
      OffsetRect(&placement.windowRect, dh, dv);
      SetWindowBounds(w, nullptr, &placement.windowRect, true, true, true, true);
    }
    SetPort(port);
    IxelSetThemeBackground(1, 24, true);
    EraseRect(&port->portRect);
    if (w->defProc) w->defProc(static_cast<int16_t>(w->procID & 0x0F), w, kWindowDrawMsg, 0);
    InvalRect(&port->portRect);
  }
  ResizeRootSurface(-1, -1);
  SetPort(saved);
}

ScaledBlitRects BlitScaledRects(int32_t b, int32_t x, int32_t y, int32_t w, int32_t h, int32_t surfaceW,
                                int32_t surfaceH, int32_t f, int32_t sx, int32_t sy) {
  // Clipping a negative start moves both sides of the copy together: x = -10, w = 50, sx = 0
  // becomes x = 0, w = 40, sx = 10.
  if (x < 0) { sx -= x; w += x; x = 0; }
  if (sx < 0) { x -= sx; w += sx; sx = 0; }
  if (y < 0) { sy -= y; h += y; y = 0; }
  if (sy < 0) { y -= sy; h += sy; sy = 0; }
  if (f < 1) f = 1;
  int32_t scaledW = 0;
  const bool sized = surfaceW > 0 && surfaceH > 0;
  if (sized) {
    surfaceW /= f;
    surfaceH /= f;
    if (x + w > surfaceW) w = surfaceW - x;
    if (y + h > surfaceH) h = surfaceH - y;
    scaledW = surfaceW * b / 100;
  }
  Rect src{static_cast<int16_t>(sy), static_cast<int16_t>(sx), static_cast<int16_t>(sy + h),
           static_cast<int16_t>(sx + w)};
  Rect dst{static_cast<int16_t>(y), static_cast<int16_t>(x), static_cast<int16_t>(y + h),
           static_cast<int16_t>(x + w)};
  if (b != 100 || f != 1) {
    const int32_t frac = b % 100;
    // a is the smallest step that quarter and half percentages map to whole pixels: 4 units at 125
    // give 5, 2 at 150 give 3. Other fractions use 1 and simply truncate.
    const int32_t a = frac == 25 || frac == 75 ? 4 : frac == 50 ? 2 : 1;
    // Source starts move back to a multiple of a and the destination follows by the same amount:
    // at 150 a left of 3 moves to 2.
    const int32_t ml = src.left % a, mt = src.top % a;
    src.left = static_cast<int16_t>(src.left - ml);
    dst.left = static_cast<int16_t>(dst.left - ml);
    src.top = static_cast<int16_t>(src.top - mt);
    dst.top = static_cast<int16_t>(dst.top - mt);
    // The right edge grows to the next multiple of a, 5 to 6 when a is 2, but backs off while the
    // scaled edge would pass the scaled surface width.
    int32_t grow = (a - src.right % a) % a;
    while (sized && grow > 0 && (dst.right + grow) * b / 100 > scaledW) --grow;
    src.right = static_cast<int16_t>(src.right + grow);
    dst.right = static_cast<int16_t>(dst.right + grow);
    src = Rect{static_cast<int16_t>(src.top * f), static_cast<int16_t>(src.left * f),
               static_cast<int16_t>(src.bottom * f), static_cast<int16_t>(src.right * f)};
    dst = Rect{static_cast<int16_t>(dst.top * b / 100), static_cast<int16_t>(dst.left * b / 100),
               static_cast<int16_t>(dst.bottom * b / 100), static_cast<int16_t>(dst.right * b / 100)};
  }
  return ScaledBlitRects{src, dst};
}

void BlitScaled(PortRecord* destination, int32_t b, int16_t x, int16_t y, int16_t w, int16_t h,
                const void* surface, int16_t f, int16_t sx, int16_t sy, int32_t option) {
  int32_t surfaceW = 0, surfaceH = 0;
  // An unknown size becomes 0 x 0, which switches off the clipping to the surface and the limit on
  // grow.
  if (PlatformSurfaceSize(surface, &surfaceW, &surfaceH) == 0) surfaceW = surfaceH = 0;
  const ScaledBlitRects r = BlitScaledRects(b, x, y, w, h, surfaceW, surfaceH, f, sx, sy);
  PlatformSurfaceBlit(destination, surface, &r.source, &r.dest, option);
}
