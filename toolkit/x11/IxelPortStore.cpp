/*
 * Gives each port an in-memory pixel store, holds the single screen port, and gathers the
 * rectangles that drawing has touched. PortPlatformInit starts a port without a store,
 * ResizeWindowBackingStore allocates one and aims the port's pixel fields into it, and
 * PortPlatformClose ends by releasing it. The screen port takes no part in this, since its pixels
 * belong to the screen buffer. Touched areas pass through InvalRectCoords into a small shared list
 * that GetUpdateRects reads and ClearUpdateRects empties.
 */
#include "toolkit/x11/IxelPortStore.h"

#include <cstring>
#include <ctime>

#include "toolkit/drawing/IxelPortPixels.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRaster.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/windows/IxelScreen.h"

namespace {
// The store of a port: an in-memory pixel buffer until the display is opened.
struct PortSurface {
  // Owned by this record: ReleasePortSurface frees the pixels first, then the record that points
  // to them.
  Ptr pixels;
  int32_t size;
};

PortRecord gScreenPort;
bool gScreenReady = false;
bool gDrawingReady = false;
int16_t gSwitches[2] = {0, 0};

constexpr int32_t kMaxUpdateRects = 5;
Rect gUpdate[kMaxUpdateRects];
int32_t gUpdateCount = 0;
int32_t gInvalCount = 0;

int32_t Area(const Rect& r) {
  return (static_cast<int32_t>(r.right) - r.left) * (static_cast<int32_t>(r.bottom) - r.top);
}

// Runs its body once. Later size changes reach this port through ResizeScreenBuffer, which writes
// the fields directly.
void PrepareScreenPort() {
  if (gScreenReady) return;
  gScreenReady = true;
  PortRecord& p = gScreenPort;
  std::memset(&p, 0, sizeof p);
  GetScreenRect(&p.portRect);
  p.bounds = p.portRect;
  p.scale = 1;
  p.pixelBase = kPixelsInStore;
  p.pnSize = Point{1, 1};
  p.penSizeF[0] = p.penSizeF[1] = 1.0f;
  p.pnMode = 8;
  std::memset(p.pnPat, 0xFF, 8);
  p.foreAlpha = p.backAlpha = 255;
  p.backColor = RGBColor{0xFFFF, 0xFFFF, 0xFFFF};
  p.fgColor = 33;
  p.bkColor = 30;
  p.txSize = 12.0f;
  p.depth = 32;
}
}  // namespace

PortRecord* GetScreenPort() {
  PrepareScreenPort();
  return &gScreenPort;
}

// The store pointers are overwritten without being freed, so the port must not hold a store yet.
void PortPlatformInit(PortRecord* port, int16_t scale) {
  if (!port) return;
  // The screen port must be filled before its portRect is copied into screenRect below; otherwise
  // the first port would get an empty screen.
  PrepareScreenPort();
  port->scale = scale;
  port->alphaPlane = nullptr;
  port->surface = port->surfaceAlias = nullptr;
  port->pixelBuffer = nullptr;
  port->deviceWidth = port->deviceHeight = 0;
  port->drawBase = nullptr;
  port->globalOrigin = Point{0, 0};
  port->pixelBase = kPixelsInStore;
  port->screenRect = gScreenPort.portRect;
  port->textRenderFlag = 0;
  port->platformSpare = 0;
}

void ReleasePortSurface(PortRecord* port) {
  // The screen port's surface is the screen buffer, not a PortSurface, so the cast below would not
  // fit it.
  if (!port || port == &gScreenPort) return;
  if (port->surface) {
    auto* s = static_cast<PortSurface*>(port->surface);
    if (s->pixels) IxelDisposePtr(s->pixels);
    IxelDisposePtr(reinterpret_cast<Ptr>(s));
    port->surface = port->surfaceAlias = nullptr;
    port->pixelBuffer = nullptr;
    port->drawBase = nullptr;
  }
  if (port->sharedRef > 0) --port->sharedRef;
  port->sharedRef = 0;
}

void PortPlatformClose(PortRecord* port) {
  if (!port) return;
  // Pixel patterns are not made yet: only their handles are let go.
  if (port->penPixPat) IxelDisposeHandle(port->penPixPat);
  if (port->backPixPat) IxelDisposeHandle(port->backPixPat);
  // Cleared so that a second close does not dispose the same handles again.
  port->penPixPat = port->backPixPat = nullptr;
  port->alphaPlane = nullptr;
  ReleasePortSurface(port);
}

// Builds the new store completely before letting the old one go, so a -108 return leaves the port
// with its old pixels and sizes. A null port or the screen port is answered with noErr and left
// alone.
OSErr ResizeWindowBackingStore(PortRecord* port, int16_t width, int16_t height, int16_t dx,
                               int16_t dy, Boolean force) {
  if (!port || port == &gScreenPort) return noErr;
  int32_t w = width, h = height;
  if (!port->frameMode) {
    // Outside frame mode the size is that of the content, and the insets (top, left, bottom,
    // right) are added. A width of 200 with side insets of 4 at scale 2 gives (200 + 8) * 2 = 416
    // device pixels.
    w += port->frameInsets[1] + port->frameInsets[3];
    h += port->frameInsets[0] + port->frameInsets[2];
  }
  int32_t scale = port->scale > 0 ? port->scale : 1;
  int64_t dw = static_cast<int64_t>(w) * scale, dh = static_cast<int64_t>(h) * scale;
  // Without force, a port that has no store yet returns noErr and still has none; the first
  // allocation needs force, as NewWindowBackend passes.
  if (!force && (!port->surface || (dw == port->deviceWidth && dh == port->deviceHeight)))
    return noErr;
  // The device sizes are kept in 16-bit fields, hence the 32767 limit.
  if (dw < 0 || dh < 0 || dw > 32767 || dh > 32767) return -108;
  int32_t bpp = port->depth == 24 ? 4 : port->depth / 8;
  if (bpp < 1) bpp = 1;
  int64_t rowBytes = dw * bpp;
  int64_t size = rowBytes * dh;
  // Both sides can pass the limit above and still be too large together: 32767 * 4 * 32767 is
  // about 4.29 billion, past a 32-bit size.
  if (size > INT32_MAX) return -108;
  auto* s = reinterpret_cast<PortSurface*>(IxelNewPtrClear(sizeof(PortSurface), FourCC("kelv")));
  if (!s) return -108;
  s->size = static_cast<int32_t>(size > 0 ? size : 1);
  s->pixels = IxelNewPtrClear(s->size, FourCC("kelp"));
  if (!s->pixels) {
    IxelDisposePtr(reinterpret_cast<Ptr>(s));
    return -108;
  }
  // Copy the old pixels at the offset, clipped to both stores.
  if (port->surface && port->pixelBuffer) {
    int32_t oldRow = port->rowBytes, oldW = port->deviceWidth, oldH = port->deviceHeight;
    // The old pixel size is worked out from the row, for example 1600 / 400 = 4 bytes. If the
    // depth has changed since, the old pixels are not copied.
    int32_t oldBpp = oldW > 0 ? oldRow / oldW : bpp;
    if (oldBpp == bpp) {
      int32_t ox = dx * scale, oy = dy * scale;
      for (int32_t y = 0; y < oldH; ++y) {
        int32_t ty = y + oy;
        if (ty < 0 || ty >= dh) continue;
        // Trims the row to columns that exist in both stores. With ox = -3 the first three old
        // columns are skipped; with ox = 30, an old width of 100 and a new one of 120, x1 becomes
        // 90.
        int32_t x0 = ox < 0 ? -ox : 0;
        int32_t x1 = oldW;
        if (x1 + ox > dw) x1 = static_cast<int32_t>(dw) - ox;
        if (x1 <= x0) continue;
        std::memcpy(s->pixels + ty * rowBytes + static_cast<int64_t>(x0 + ox) * bpp,
                    port->pixelBuffer + static_cast<int64_t>(y) * oldRow + static_cast<int64_t>(x0) * bpp,
                    static_cast<size_t>(x1 - x0) * bpp);
      }
    }
    // Released after the copy, which still reads the old buffer.
    ReleasePortSurface(port);
  }
  port->surface = port->surfaceAlias = s;
  port->pixelBuffer = s->pixels;
  port->rowBytes = static_cast<int32_t>(rowBytes);
  port->drawBase = port->pixelBuffer;
  // Drawing starts at the content's corner inside the store. At scale 1, with insets 20 and 5, 400
  // bytes a row and 4 bytes a pixel, that is 8000 + 20 = 8020 bytes in.
  if (!port->frameMode)
    port->drawBase += static_cast<int64_t>(port->frameInsets[0]) * scale * rowBytes +
                      static_cast<int64_t>(port->frameInsets[1]) * scale * bpp;
  port->pixelMapFlag = port->depth > 1 ? 1 : 0;
  port->deviceWidth = static_cast<int16_t>(dw);
  port->deviceHeight = static_cast<int16_t>(dh);
  return noErr;
}

void RefreshPortOrigin(PortRecord*) {}

void CopyPortBackEndState(PortRecord* dst, const PortRecord* src) {
  if (!dst || !src) return;
  dst->changedMask = src->changedMask;
  std::memcpy(dst->changedBlock, src->changedBlock, sizeof dst->changedBlock);
}

int32_t GetDevicePercent() { return 100; }

void InvalRectCoords(int16_t left, int16_t top, int16_t right, int16_t bottom) {
  PortRecord* port = CurrentPort();
  if (!port || (left == 0 && top == 0 && right == 0 && bottom == 0)) return;
  // Counted before clipping and merging, so the count can exceed the number of rectangles held.
  ++gInvalCount;
  int32_t scale = port->scale > 0 ? port->scale : 1;
  Rect area{0, 0, static_cast<int16_t>(port->deviceHeight / scale),
            static_cast<int16_t>(port->deviceWidth / scale)};
  // The incoming right and bottom are inclusive and become exclusive here: columns 10 to 19 are
  // stored as 10 to 20. 32767 stays as it is, since one more would wrap.
  Rect r{top, left, static_cast<int16_t>(bottom < 32767 ? bottom + 1 : bottom),
         static_cast<int16_t>(right < 32767 ? right + 1 : right)};
  if (port->surface && !SectRect(&r, &area, &r)) return;
  for (int32_t i = 0; i < gUpdateCount; ++i) {
    Rect u;
    // If the union equals the slot, the new rectangle adds nothing to it.
    UnionRect(&gUpdate[i], &r, &u);
    if (EqualRect(&u, &gUpdate[i])) return;  // already covered
  }
  if (gUpdateCount < kMaxUpdateRects) {
    gUpdate[gUpdateCount++] = r;
    return;
  }
  // With the list full, the slot that grows least takes the rectangle. A 10 by 10 slot stretched
  // to 10 by 20 grows by 100; on a tie the earlier slot is kept.
  int32_t best = 0;
  int64_t growth = INT64_MAX;
  for (int32_t i = 0; i < gUpdateCount; ++i) {
    Rect u;
    UnionRect(&gUpdate[i], &r, &u);
    int64_t g = Area(u) - Area(gUpdate[i]);
    if (g < growth) {
      growth = g;
      best = i;
    }
  }
  UnionRect(&gUpdate[best], &r, &gUpdate[best]);
}

// Returns the number held, not the number copied: with 3 held and max 2, two are written and 3 is
// returned. A null out just asks for the count.
int32_t GetUpdateRects(Rect* out, int32_t max) {
  int32_t n = gUpdateCount < max ? gUpdateCount : max;
  for (int32_t i = 0; out && i < n; ++i) out[i] = gUpdate[i];
  return gUpdateCount;
}

int32_t GetInvalRectCount() { return gInvalCount; }

void ClearUpdateRects() {
  gUpdateCount = 0;
  gInvalCount = 0;
}

void KelvoInstallDrawCallbacks(int16_t) {
  SpanCallbacks callbacks{nullptr, FillPortSpan, ReadPortPixel, MovePortRow};
  InstallSpanCallbacks(&callbacks);
}

void SetDrawingReadyFlag() { gDrawingReady = true; }
Boolean GetDrawingReadyFlag() { return gDrawingReady; }

void SetPlatformStartupSwitches(int16_t flag, int16_t value) {
  gSwitches[0] = flag;
  gSwitches[1] = value;
}

void WaitForPlatformEvents(int16_t ticks) {
  if (ticks <= 0) return;
  timespec t{0, 1000000000L / 60};
  nanosleep(&t, nullptr);
}
