/*
 * Gives drawing ports their pixel stores and collects the rectangles changed since the last clear.
 * A port starts with InitPortPlatform and no store, gets one from ResizeWindowBackingStore, and
 * loses it in ClosePortPlatform. The screen port is a static record filled on first use; its
 * resizing goes to the screen buffer and disposal leaves its store fields alone. InvalRectCoords
 * passes each change to the port's own list or to the shared slots, which a toolkit reset empties.
 * Nothing here takes a lock.
 */
#include "toolkit/platform/IxelPortStore.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/platform/IxelFreeTypeText.h"

#include <cstring>
#include <ctime>

#include "toolkit/drawing/IxelDisplayScale.h"
#include "toolkit/drawing/IxelPortPixels.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRaster.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/windows/IxelScreen.h"
#include "toolkit/windows/IxelWindowSettings.h"
#include "toolkit/windows/IxelWindows.h"
#include "toolkit/platform/IxelEventPump.h"
#include "toolkit/platform/IxelRefresh.h"
#include "toolkit/platform/IxelWindowGeometry.h"
#include "toolkit/platform/KelvoDrawArea.h"
#include "toolkit/render/IxelPathFill.h"

namespace {
// Stays across resets: the screen port, set up once with the display.
PortRecord gScreenPort;
bool gScreenReady = false;
bool gDrawingReady = false;
int16_t gSwitches[2] = {0, 0};

constexpr int32_t kMaxUpdateRects = 5;

struct UpdateRectsState {
  Rect update[kMaxUpdateRects];  // offscreen ports; empty when free
  int32_t invalCount = 0;
};
UpdateRectsState gUpdateRects;
void ResetUpdateRectsState() { gUpdateRects = UpdateRectsState{}; }
[[maybe_unused]] const bool kUpdateRectsStateReset =
    RegisterStateReset(StateLayer::kToolkit, ResetUpdateRectsState);

// Runs its body once: the screen rectangle is read on the first call, and later calls here do not
// refresh it. Fields not set below stay zero from the memset.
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
// The screen port, the root record and the windows keep their own update rectangles.
bool KeepsOwnUpdateRects(const PortRecord* port) {
  if (port == &gScreenPort || port == &GetRootWindowRecord()->port) return true;
  // Stays across resets: the last port asked, good while no window entered or left the
  // lists (their generation never goes back).
  static const PortRecord* lastPort = nullptr;
  static uint32_t lastGeneration = 0;
  static bool lastAnswer = false;
  // Spares the walk through both lists when the same port reports many changes in a row. Both the
  // port and the generation must match, because a port's answer can change when a window enters or
  // leaves.
  if (port == lastPort && lastGeneration == WindowListGeneration()) return lastAnswer;
  bool own = false;
  for (const IxelWindowRecord* w = GetWindowListHead(); w && !own; w = w->nextWindow)
    own = &w->port == port;
  // So do the menu panes, kept out of the window list.
  for (const IxelWindowRecord* w = FirstMenuWindow(); w && !own; w = w->nextWindow)
    own = &w->port == port;
  lastPort = port;
  lastGeneration = WindowListGeneration();
  lastAnswer = own;
  return own;
}
}  // namespace

PortRecord* GetScreenPort() {
  PrepareScreenPort();
  return &gScreenPort;
}

// Overwrites the store pointers without freeing anything, so a port that still has a store must go
// through KelvoDisposePortDrawArea first. The screen port is prepared beforehand because its
// rectangle is copied into screenRect.
void InitPortPlatform(PortRecord* port, int16_t scale) {
  if (!port) return;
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
  port->drawingText = 0;
  port->textCache = 0.0f;
}

void InitPortPlatformDefaultScale(PortRecord* port) { InitPortPlatform(port, GetDefaultWindowScale()); }

void ReleasePortDrawArea(PortRecord* port) { KelvoDisposePortDrawArea(port); }

void KelvoDisposePortDrawArea(PortRecord* port) {
  if (!port) return;
  // The store pointers are cleared after freeing, so a second call finds no surface and frees
  // nothing twice.
  if (port != &gScreenPort && port->surface) {
    KelvoDisposeDrawArea(static_cast<KelvoDrawArea*>(port->surfaceAlias));
    port->surface = port->surfaceAlias = nullptr;
    port->pixelBuffer = nullptr;
    port->drawBase = nullptr;
  }
  ReleasePortSharedBlock(port);
}

void ReleasePortSharedBlock(PortRecord* port) {
  if (!port) return;
  if (port->sharedRef > 0) --port->sharedRef;
  port->sharedRef = 0;
}

void ClosePortPlatform(PortRecord* port) {
  if (!port) return;
  // Pixel patterns are not made yet: only their handles are let go.
  if (port->penPixPat) IxelDisposeHandle(port->penPixPat);
  // Both handles are set to null below, so closing the port again does not dispose of them twice.
  if (port->backPixPat) IxelDisposeHandle(port->backPixPat);
  port->penPixPat = port->backPixPat = nullptr;
  port->alphaPlane = nullptr;
  ReleasePortTextSelection(port);
  ReleasePortDrawArea(port);
}

OSErr ResizeWindowBackingStore(PortRecord* port, int16_t width, int16_t height, int16_t dx,
                               int16_t dy, Boolean force) {
  if (!port) return noErr;
  if (port == &gScreenPort) {
    ResizeScreenBuffer(width, height);
    return noErr;
  }
  // Insets are ordered top, left, bottom, right. A port of 100 x 50 with insets 2, 3, 4, 5 outside
  // frame mode becomes 108 x 56 units, and at scale 2 its store is 216 x 112 device pixels.
  int32_t w = width, h = height;
  if (!port->frameMode) {
    w += port->frameInsets[1] + port->frameInsets[3];
    h += port->frameInsets[0] + port->frameInsets[2];
  }
  int32_t scale = port->scale > 0 ? port->scale : 1;
  int64_t dw = static_cast<int64_t>(w) * scale, dh = static_cast<int64_t>(h) * scale;
  // With force, a port without a store gets its first one, and a store of unchanged size is made
  // anew.
  if (!force && (!port->surface || (dw == port->deviceWidth && dh == port->deviceHeight)))
    return noErr;
  // Keeps the int16_t casts below from wrapping. No port field has been written yet, so this
  // return and the one after a failed allocation leave the old store in use.
  if (w < 0 || h < 0 || w > 32767 || h > 32767) return -108;
  int16_t depth = port->depth > 0 ? port->depth : 32;
  // Sizes are checked wide before anything is allocated; a refused size leaves the port as it was.
  KelvoDrawArea* area = KelvoNewScaledDrawArea(port->portKind, static_cast<int16_t>(w),
                                               static_cast<int16_t>(h), scale, depth, nullptr, nullptr);
  if (!area) return -108;
  auto* old = static_cast<KelvoDrawArea*>(port->surfaceAlias);
  // The old pixels must be copied before the old area is freed just below. Both areas exist for a
  // moment, so memory has to hold the two together.
  if (port->surface && old) KelvoCopyDrawArea(old, 0, 0, w, h, area, dx, dy, 0);
  if (port->surface) {
    // Disposing of the draw area also zeroes sharedRef, but the port keeps its shared object
    // through a resize, so the count is saved and put back.
    int32_t shared = port->sharedRef;
    KelvoDisposePortDrawArea(port);
    port->sharedRef = shared;
  }
  const int32_t bpp = area->bytesPerPixel;
  port->surface = port->surfaceAlias = area;
  port->pixelBuffer = reinterpret_cast<Ptr>(area->pixels);
  // Row bytes kept whole: a 15-bit row would wrap past 8191 pixels of 4 bytes.
  port->rowBytes = area->rowBytes;
  // Outside frame mode drawBase points past the top and left insets, so content coordinate (0, 0)
  // lands inside the frame. With insets 2 and 3, scale 2 and 4 bytes per pixel, that is 4 rows and
  // 24 bytes into the store. It points into pixelBuffer and is never freed by itself.
  port->drawBase = port->pixelBuffer;
  if (!port->frameMode)
    port->drawBase += static_cast<int64_t>(port->frameInsets[0]) * scale * area->rowBytes +
                      static_cast<int64_t>(port->frameInsets[1]) * scale * bpp;
  port->pixelMapFlag = depth > 1 ? 1 : 0;
  port->deviceWidth = static_cast<int16_t>(dw);
  port->deviceHeight = static_cast<int16_t>(dh);
  std::memset(port->changedBlock, 0, sizeof port->changedBlock);
  port->changedMask = 0;
  ResetPortTextCache(port);
  return noErr;
}

void ResetPortTextCache(PortRecord* port) {
  if (port) port->textCache = -1.0f;
}

void RefreshPortOrigin(PortRecord*) {}

// Copies the change marks alone; the store pointers are not shared, so each port still frees only
// its own area.
void CopyPortPlatformState(PortRecord* dst, const PortRecord* src) {
  if (!dst || !src) return;
  dst->changedMask = src->changedMask;
  std::memcpy(dst->changedBlock, src->changedBlock, sizeof dst->changedBlock);
}

int32_t GetDevicePercent() { return 100; }

int32_t PlatformSurfaceSize(const void*, int32_t* width, int32_t* height) {
  if (width) *width = 0;
  if (height) *height = 0;
  return 0;
}

void PlatformSurfaceBlit(PortRecord*, const void*, const Rect*, const Rect*, int32_t) {}

void InvalRectCoords(int16_t left, int16_t top, int16_t right, int16_t bottom) {
  if (IxelStampRecording()) IxelStampInvalidated(left, top, right, bottom);
  PortRecord* port = CurrentPort();
  if (!port || (left == 0 && top == 0 && right == 0 && bottom == 0)) return;
  // Counts reports, not kept rectangles: one that is later clipped away or goes to a window's own
  // list counts too.
  ++gUpdateRects.invalCount;
  if (KeepsOwnUpdateRects(port)) {
    AddUpdateRectToPort(port, left, top, right, bottom);
    return;
  }
  int32_t scale = port->scale > 0 ? port->scale : 1;
  // The port's extent in units, taken back from device pixels: a 216 x 112 store at scale 2 gives
  // 108 x 56.
  Rect area{0, 0, static_cast<int16_t>(port->deviceHeight / scale),
            static_cast<int16_t>(port->deviceWidth / scale)};
  // Turns inclusive edges into exclusive ones: columns 10 to 19 become left 10, right 20. An edge
  // at 32767 stays, since adding 1 would wrap to a negative number.
  Rect r{top, left, static_cast<int16_t>(bottom < 32767 ? bottom + 1 : bottom),
         static_cast<int16_t>(right < 32767 ? right + 1 : right)};
  // A port without a store is not clipped: its device size may be 0, and the empty area would
  // discard every report.
  if (port->surface && !SectRect(&r, &area, &r)) return;
  MergeRectIntoSlots(gUpdateRects.update, kMaxUpdateRects, &r);
}

int32_t GetUpdateRects(Rect* out, int32_t max) {
  return CopyUsedSlots(gUpdateRects.update, kMaxUpdateRects, out, max);
}

int32_t GetInvalRectCount() { return gUpdateRects.invalCount; }

// Empties the shared slots and the count; rectangles kept by windows and the screen port are
// untouched.
void ClearUpdateRects() {
  std::memset(gUpdateRects.update, 0, sizeof gUpdateRects.update);
  gUpdateRects.invalCount = 0;
}

// The display connection needs no preparing here: the program's start opens it before graphics
// start (it must fail early without a display), and elsewhere it opens on first use.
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

void PlatformWaitEvent(int16_t ticks) { X11WaitEvent(ticks); }
void PlatformWaitEventBrief() { X11WaitEventMicro(1000); }
