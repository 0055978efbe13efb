/*
 * Keeps the current-port pointer and runs the life of a port from its regions and pixel store to
 * their release. Offscreen creation goes through BuildOffscreen, which opens the record as a copy
 * of the screen port, then sets its kind, size and depth and asks the back end for a store. Later
 * changes of size, depth or frame insets remake that store under the memory mutex, then mark the
 * drawing clip dirty. Rectangles are kept in coordinate units and store sizes in device pixels,
 * with the port's scale converting between them.
 */
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelPixPat.h"

#include "toolkit/drawing/IxelPictures.h"

#include <cstring>

#include "toolkit/drawing/DrawingInternal.h"
#include "toolkit/drawing/IxelDisplayScale.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelRaster.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/errors/IxelErrors.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/threads/IxelLocks.h"
#include "toolkit/platform/IxelPortStore.h"

namespace {
// The port that calls without a port argument act on; null is a valid state. It is not owned here:
// SetPort replaces it and ClosePort clears it when that very port closes.
PortRecord* gPortCourant = nullptr;

// The surface descriptor decides, not the pixel pointers.
bool HasStore(const PortRecord* port) { return port->surface != nullptr; }

// A scale of zero or less reads as 1, which keeps the divisions of device sizes by it valid.
int16_t ScaleOf(const PortRecord* port) { return port->scale > 0 ? port->scale : 1; }

// Steps 4 to 10 of making an offscreen on a record that has been allocated.
bool BuildOffscreen(PortRecord* port, int16_t width, int16_t height, int16_t kind,
                    int16_t depth, int16_t scale) {
  // This must come first: InitPort copies the whole screen port over the record, so a kind,
  // rectangle or depth set earlier would be lost. It also leaves the port current.
  OpenPortScaled(port, scale);
  port->portKind = kind;
  SetRect(&port->portRect, 0, 0, width, height);
  port->bounds = port->portRect;
  SetRectRgn(port->clipRgn, -32767, -32767, 32767, 32767);
  RectRgn(port->visRgn, &port->portRect);
  port->depth = depth;
  // Colours follow the table of the port's kind, now that it is set.
  SetPortColorConstant(port, 33, true);
  SetPortColorConstant(port, 30, false);
  // The store is remade with the memory mutex held, as around the other ResizeWindowBackingStore
  // calls here.
  LockMemoryMutex();
  OSErr err = ResizeWindowBackingStore(port, width, height, 0, 0, true);
  UnlockMemoryMutex();
  if (port->frameMode) {
    // In frame mode the rectangle spans the whole store, so its far edges are derived from the
    // device size: 600 device pixels at scale 2 with left at 0 put right at 300.
    int16_t s = ScaleOf(port);
    port->portRect.right = static_cast<int16_t>(port->deviceWidth / s + port->portRect.left);
    port->portRect.bottom = static_cast<int16_t>(port->deviceHeight / s + port->portRect.top);
  }
  InvalidateDrawClip();
  return err == noErr;
}

// Only the low byte counts, read as signed: 32 gives 32, 0x0120 also gives 32, and 200 becomes -56
// and so gives 8.
int16_t DepthOfKind(int16_t kind) {
  int8_t low = static_cast<int8_t>(kind & 0xFF);
  return low < 8 ? 8 : low;
}

PortRecord* NewPortOf(int16_t width, int16_t height, int16_t kind, int16_t depth, int16_t scale,
                      OSType tag) {
  PortRecord* saved = gPortCourant;
  auto* port = reinterpret_cast<PortRecord*>(IxelNewPtrClear(sizeof(PortRecord), tag));
  if (!port) return nullptr;
  bool ok = BuildOffscreen(port, width, height, kind, depth, scale);
  // BuildOffscreen left the new port current. Restoring before the result is tested leaves the
  // caller's port current on both the success and the failure path.
  SetPort(saved);
  if (!ok) {  // no store could be made: no port rather than one without pixels
    DisposePort(port);
    return nullptr;
  }
  return port;
}

// The record is wiped without freeing anything, so it must not be an open port: its region handles
// and store pointers would be lost. On failure it still holds the new regions and stays current.
int16_t OpenOn(GrafPtr port, int16_t width, int16_t height, int16_t kind, int16_t depth,
               int16_t scale) {
  if (!port) return 0;
  std::memset(port, 0, sizeof *port);
  return BuildOffscreen(port, width, height, kind, depth, scale) ? 1 : 0;
}

// While a classic port records a picture, the opacity goes into the picture as a one-byte comment
// and the port's own field stays as it was. Otherwise the field is set directly.
void SetAlphaOf(PortRecord* port, int16_t alpha, bool fore) {
  if (!port) return;
  if (port->picSave != nullptr && port->classicDrawing) {
    // RecordPictComment takes no port, so the comment is written just for the current one; for
    // another recording port the call has no effect.
    if (port == gPortCourant) {
      Handle data = IxelNewHandle(1, FourCC("Apc7"));
      if (data == nullptr) return;
      **data = static_cast<char>(alpha < 0 ? 0 : alpha > 255 ? 255 : alpha);
      RecordPictComment(fore ? 5480 : 5481, 1, data);
      IxelDisposeHandle(data);
    }
    return;
  }
  if (fore) port->foreAlpha = alpha;
  else port->backAlpha = alpha;
}
}  // namespace

PortRecord* CurrentPort() { return gPortCourant; }

// A hidden pen (pnVis below 0) gives null too, so callers need a single test before rasterizing.
PortRecord* ClassicPortDrawing() {
  PortRecord* p = gPortCourant;
  return p && p->classicDrawing && p->pnVis >= 0 ? p : nullptr;
}

// True also when there is no current port, so a true result does not prove that a port exists.
bool CallIsRecorded() { return !gPortCourant || DrawLogHasRecorder() || DrawLogTraceOn(); }

// Unlike ClassicPortDrawing this ignores pnVis; a float port with a hidden pen is still returned.
PortRecord* FloatPortDrawing() {
  PortRecord* p = gPortCourant;
  return p && !p->classicDrawing ? p : nullptr;
}

// Selecting the port that is already current does not mark the clip dirty. Code that changes a
// port's regions or geometry therefore calls InvalidateDrawClip itself.
void SetPort(GrafPtr port) {
  if (port == gPortCourant) return;
  gPortCourant = port;
  if (port) InvalidateDrawClip();
}

OSErr MacSetPort(GrafPtr port) {
  SetPort(port);
  return noErr;
}

GrafPtr GetPort(GrafPtr* out) {
  if (out) *out = gPortCourant;
  return gPortCourant;
}

GrafPtr MacGetPort(GrafPtr* out) { return GetPort(out); }
void SetGWorld(GrafPtr port) { SetPort(port); }

void GetGWorld(GrafPtr* outPort, void** outDevice) {
  if (outDevice) *outDevice = reinterpret_cast<void*>(GetMainDevice());
  GetPort(outPort);
}

void OpenPort(GrafPtr port) { OpenPortScaled(port, GetDefaultWindowScale()); }

// The regions are made before InitPort, which keeps the record's handles and fills them.
void OpenPortScaled(GrafPtr port, int16_t scale) {
  if (!port) return;
  port->visRgn = NewRgn();
  port->clipRgn = NewRgn();
  InitPort(port, scale);
}

void InitPortDisplayScale(GrafPtr port) { InitPort(port, GetDefaultWindowScale()); }

void InitPort(GrafPtr port, int16_t scale) {
  if (!port) return;
  // The handles are saved because the copy below overwrites them with the screen's; without
  // putting them back, both ports would share the same regions and RectRgn would change the
  // screen's.
  RgnHandle vis = port->visRgn, clip = port->clipRgn;
  PortRecord* screen = GetScreenPort();
  if (port != screen) {
    std::memcpy(port, screen, sizeof *port);
    port->penPixPat = port->backPixPat = nullptr;  // the screen's patterns stay its own
  }
  port->visRgn = vis;
  port->clipRgn = clip;
  InitPortPlatform(port, scale);
  RectRgn(port->visRgn, &screen->portRect);
  SetRectRgn(port->clipRgn, -32767, -32767, 32767, 32767);
  // PenNormal takes no port and works on the current one, so the port has to be selected before
  // it.
  SetPort(port);
  PenNormal();
  SetPortColorConstant(port, 33, true);
  SetPortColorConstant(port, 30, false);
  port->foreAlpha = 255;
}

// The pattern fields are cleared once disposed of, and the current-port pointer is dropped so that
// later calls do not draw through a closed port. The record's memory is left to its owner.
void ClosePort(GrafPtr port) {
  if (!port) return;
  DisposeRgn(port->visRgn);
  DisposeRgn(port->clipRgn);
  DisposePixPat(reinterpret_cast<PixPatHandle>(port->penPixPat));
  DisposePixPat(reinterpret_cast<PixPatHandle>(port->backPixPat));
  port->penPixPat = port->backPixPat = nullptr;
  if (port == gPortCourant) gPortCourant = nullptr;
  ClosePortPlatform(port);
}

void ClosePortIfAny(GrafPtr port) { ClosePort(port); }

void DisposePort(GrafPtr port) {
  if (!port) return;
  ClosePort(port);
  IxelDisposePtr(reinterpret_cast<Ptr>(port));
}

void DisposeOffscreenPort(GrafPtr port) { DisposePort(port); }

// Kinds 1 and 2 are tested first because DepthOfKind would turn both into an ordinary 8-bit port.
PortRecord* NewOffscreenPort(int16_t width, int16_t height, int16_t kind, int16_t scale) {
  if (kind == 1) return NewInkPort(width, height, scale);
  if (kind == 2) return NewGreyPort(width, height, scale);
  return NewPortOf(width, height, kPortOrdinary, DepthOfKind(kind), scale, FourCC("AoF2"));
}

PortRecord* NewOffscreenPortDisplayScale(int16_t width, int16_t height, int16_t kind) {
  return NewOffscreenPort(width, height, kind, GetDefaultWindowScale());
}

PortRecord* NewInkPort(int16_t width, int16_t height, int16_t scale) {
  return NewPortOf(width, height, kPortInk, 8, scale, FourCC("AoF1"));
}
PortRecord* NewInkPortDisplayScale(int16_t width, int16_t height) {
  return NewInkPort(width, height, GetDefaultWindowScale());
}
PortRecord* NewGreyPort(int16_t width, int16_t height, int16_t scale) {
  return NewPortOf(width, height, kPortGrey, 8, scale, FourCC("AoF1"));
}
PortRecord* NewGreyPortDisplayScale(int16_t width, int16_t height) {
  return NewGreyPort(width, height, GetDefaultWindowScale());
}

int16_t OpenInkPort(GrafPtr port, int16_t width, int16_t height, int16_t scale) {
  return OpenOn(port, width, height, kPortInk, 8, scale);
}
int16_t OpenInkPortDisplayScale(GrafPtr port, int16_t width, int16_t height) {
  return OpenInkPort(port, width, height, GetDefaultWindowScale());
}
int16_t OpenGreyPort(GrafPtr port, int16_t width, int16_t height, int16_t scale) {
  return OpenOn(port, width, height, kPortGrey, 8, scale);
}
int16_t OpenGreyPortDisplayScale(GrafPtr port, int16_t width, int16_t height) {
  return OpenGreyPort(port, width, height, GetDefaultWindowScale());
}
int16_t OpenOffscreenPort(GrafPtr port, int16_t width, int16_t height, int16_t depth, int16_t scale) {
  return OpenOn(port, width, height, kPortOrdinary, depth < 8 ? 8 : depth, scale);
}
// The depth passes through DepthOfKind here, so its signed low byte is what counts.
int16_t OpenOffscreenPortDisplayScale(GrafPtr port, int16_t width, int16_t height, int16_t depth) {
  return OpenOn(port, width, height, kPortOrdinary, DepthOfKind(depth), GetDefaultWindowScale());
}

// A port that already has a store returns at once, so this does not resize or change depth. The
// port is made current for the work and the caller's port is selected again at the end.
void UpdateGWorld(GrafPtr port) {
  if (!port || HasStore(port)) return;
  PortRecord* saved = gPortCourant;
  SetPort(port);
  // Depth 0 becomes 32, other values under 8 become 8, and the rest stay.
  port->depth = port->depth == 0 ? 32 : port->depth < 8 ? 8 : port->depth;
  LockMemoryMutex();
  ResizeWindowBackingStore(port, static_cast<int16_t>(port->portRect.right - port->portRect.left),
                           static_cast<int16_t>(port->portRect.bottom - port->portRect.top), 0, 0,
                           true);
  UnlockMemoryMutex();
  // The resize result is not kept, so the store is tested again before the device size is used for
  // the rectangle.
  if (port->frameMode && HasStore(port)) {
    int16_t s = ScaleOf(port);
    port->portRect.right = static_cast<int16_t>(port->deviceWidth / s + port->portRect.left);
    port->portRect.bottom = static_cast<int16_t>(port->deviceHeight / s + port->portRect.top);
  }
  InvalidateDrawClip();
  SetPort(saved);
}

void SetPortDepth(GrafPtr port, int16_t depth) {
  if (!port) return;
  port->depth = depth < 8 ? 8 : depth;
  int16_t s = ScaleOf(port);
  int16_t w = static_cast<int16_t>(port->portRect.right - port->portRect.left);
  int16_t h = static_cast<int16_t>(port->portRect.bottom - port->portRect.top);
  if (HasStore(port)) {  // the store's own size, so that the content keeps its place
    w = static_cast<int16_t>(port->deviceWidth / s);
    h = static_cast<int16_t>(port->deviceHeight / s);
    // The store includes the frame, but outside frame mode the size asked for is the content's.
    // With 640 device pixels at scale 2 and side insets of 4 and 4, 320 units become 312.
    if (!port->frameMode) {
      w = static_cast<int16_t>(w - port->frameInsets[1] - port->frameInsets[3]);
      h = static_cast<int16_t>(h - port->frameInsets[0] - port->frameInsets[2]);
    }
  }
  LockMemoryMutex();
  // Pixels of another depth are not converted: the new store starts cleared.
  ReleasePortDrawArea(port);
  ResizeWindowBackingStore(port, w, h, 0, 0, true);
  UnlockMemoryMutex();
  if (port->frameMode && HasStore(port)) {
    port->portRect.right = static_cast<int16_t>(port->deviceWidth / s + port->portRect.left);
    port->portRect.bottom = static_cast<int16_t>(port->deviceHeight / s + port->portRect.top);
  }
  InvalidateDrawClip();
}

void PortSize(int16_t width, int16_t height) {
  PortRecord* port = gPortCourant;
  if (!port) return;
  // Compared before the edges move; afterwards the sizes would match and the store would not be
  // remade.
  bool changed = port->portRect.right - port->portRect.left != width ||
                 port->portRect.bottom - port->portRect.top != height;
  port->portRect.right = static_cast<int16_t>(port->portRect.left + width);
  port->portRect.bottom = static_cast<int16_t>(port->portRect.top + height);
  port->bounds.right = static_cast<int16_t>(port->bounds.left + width);
  port->bounds.bottom = static_cast<int16_t>(port->bounds.top + height);
  // The visible region is reset to the full rectangle even when the size is unchanged.
  RectRgn(port->visRgn, &port->portRect);
  if (changed) {
    LockMemoryMutex();
    ResizeWindowBackingStore(port, width, height, 0, 0, false);
    UnlockMemoryMutex();
  }
  InvalidateDrawClip();
}

// pixelBase is either the marker, with the address in drawBase, or the pixel address itself. For a
// null port the out-arguments are left untouched.
Ptr GetPortPixels(const PortRecord* port, Rect* outBounds, int32_t* outRowBytes, int16_t* outDepth) {
  if (!port) return nullptr;
  if (outBounds) *outBounds = port->bounds;
  if (outRowBytes) *outRowBytes = port->rowBytes;
  if (outDepth) *outDepth = port->depth;
  return port->pixelBase == kPixelsInStore ? port->drawBase : port->pixelBase;
}

// Taken from the store, so it includes any frame insets and can exceed portRect's width. The
// division truncates: 801 device pixels at scale 2 give 400.
int16_t GetPortLogicalWidth(const PortRecord* port) {
  if (!port) return 0;
  return static_cast<int16_t>(port->deviceWidth / GetWindowScale(port));
}

int16_t GetPortLogicalHeight(const PortRecord* port) {
  if (!port) return 0;
  return static_cast<int16_t>(port->deviceHeight / GetWindowScale(port));
}

Boolean IsPlatformBitMap(const PortRecord* port) { return port && port->pixelBase == kPixelsInStore; }
Ptr GetBitMapBaseAddr(const PortRecord* port) { return GetPortPixels(port); }
int32_t GetBitMapRowBytes(const PortRecord* port) { return port ? port->rowBytes : 0; }

void GetPortBoundsRect(const PortRecord* port, Rect* out) {
  if (port && out) *out = port->portRect;
}

// The start of the whole store; GetPortPixels can return a later address when the frame insets are
// skipped.
Ptr GetPortPixelBuffer(const PortRecord* port) { return port ? port->pixelBuffer : nullptr; }
int32_t GetPortRowBytes(const PortRecord* port) { return port ? port->rowBytes : 0; }

Boolean GetPortStoreExtent(const PortRecord* port, int32_t* width, int32_t* height) {
  int32_t w = 0, h = 0;
  // The rowBytes test also guards the division and remainder below.
  bool ok = port && port->surface && port->pixelBuffer && port->drawBase && port->rowBytes > 0;
  if (ok) {
    int32_t bpp = port->depth >= 24 ? 4 : port->depth / 8;
    if (bpp < 1) bpp = 1;
    // The byte offset is split back into rows and columns. With 400-byte rows of 4-byte pixels, an
    // offset of 812 is 2 rows and 12 bytes, or 3 pixels, so a 100-pixel-wide store leaves 97.
    int64_t offset = port->drawBase - port->pixelBuffer;
    w = port->deviceWidth - static_cast<int32_t>((offset % port->rowBytes) / bpp);
    h = port->deviceHeight - static_cast<int32_t>(offset / port->rowBytes);
    if (w < 0) w = 0;
    if (h < 0) h = 0;
  }
  if (width) *width = w;
  if (height) *height = h;
  return ok;
}

// In frame mode what rgn held is replaced by the port's clip, limited to the whole store.
// Otherwise rgn itself is cut to portRect moved to the origin: left 10, right 110 becomes 0 to
// 100.
void ClipToPortArea(PortRecord* port, RgnHandle rgn) {
  if (!port || !rgn) return;
  Rect limit;
  if (port->frameMode) {
    CopyRgn(port->clipRgn, rgn);
    int16_t s = ScaleOf(port);
    limit = Rect{0, 0, static_cast<int16_t>(port->deviceHeight / s),
                 static_cast<int16_t>(port->deviceWidth / s)};
  } else {
    limit = port->portRect;
    OffsetRect(&limit, static_cast<int16_t>(-limit.left), static_cast<int16_t>(-limit.top));
  }
  RgnHandle temp = NewRgn();
  if (!temp) {  // no memory: nothing drawable rather than an unlimited clip
    SetEmptyRgn(rgn);
    return;
  }
  RectRgn(temp, &limit);
  SectRgn(rgn, temp, rgn);
  DisposeRgn(temp);
}

// Moves drawBase between the start of the store and the content inside the frame, and moves the
// right and bottom edges to match while left and top stay. Side insets of 4 and 4 add 8 units on
// entering frame mode and take 8 off on returning to 0.
uint8_t SetPortFrameMode(GrafPtr port, uint8_t mode) {
  if (!port) return 0;
  uint8_t previous = port->frameMode;
  if (previous == mode) return previous;
  int16_t w = static_cast<int16_t>(port->frameInsets[1] + port->frameInsets[3]);
  int16_t h = static_cast<int16_t>(port->frameInsets[0] + port->frameInsets[2]);
  int16_t s = ScaleOf(port);
  int32_t bpp = port->depth == 24 ? 4 : port->depth / 8;
  if (mode == 0) {
    // Skips the top inset in rows and the left inset in pixels, both scaled. Insets of 20 and 4 at
    // scale 2, with 1600-byte rows and 4 bytes per pixel, give 64000 + 32 bytes.
    if (HasStore(port))
      port->drawBase = port->pixelBuffer + static_cast<int64_t>(port->frameInsets[0]) * port->rowBytes * s +
                       static_cast<int64_t>(port->frameInsets[1]) * bpp * s;
    w = static_cast<int16_t>(-w);
    h = static_cast<int16_t>(-h);
  } else if (HasStore(port)) {
    port->drawBase = port->pixelBuffer;
  }
  port->portRect.right = static_cast<int16_t>(port->portRect.right + w);
  port->bounds.right = static_cast<int16_t>(port->bounds.right + w);
  port->portRect.bottom = static_cast<int16_t>(port->portRect.bottom + h);
  port->bounds.bottom = static_cast<int16_t>(port->bounds.bottom + h);
  port->frameMode = mode;
  PortRecord* saved = gPortCourant;
  SetPort(port);
  // SetPort does nothing if the port was already current, so the clip is marked dirty explicitly
  // before it is rebuilt for this port.
  InvalidateDrawClip();
  ValidateDrawClip();
  SetPort(saved);
  return previous;
}

void SetPortFrameInsets(GrafPtr port, const Rect* insets) {
  if (!port || !insets) return;
  const int16_t fresh[4] = {insets->top, insets->left, insets->bottom, insets->right};
  // Without a store there are no pixels to move, so the widths are just recorded.
  if (!HasStore(port)) {
    std::memcpy(port->frameInsets, fresh, sizeof fresh);
    return;
  }
  uint8_t previous = port->frameMode;
  // Frame mode makes the size and drawBase cover the entire store while it is remade.
  if (previous != 1) SetPortFrameMode(port, 1);
  int16_t s = ScaleOf(port);
  int16_t* old = port->frameInsets;
  // Swaps the old insets for the new ones: 816 device pixels at scale 2 are 408 units, and going
  // from 4 + 4 to 6 + 6 gives 412. The inset differences are passed as the offset of the content.
  int16_t w = static_cast<int16_t>(port->deviceWidth / s - old[1] - old[3] + fresh[1] + fresh[3]);
  int16_t h = static_cast<int16_t>(port->deviceHeight / s - old[0] - old[2] + fresh[0] + fresh[2]);
  LockMemoryMutex();
  OSErr err = ResizeWindowBackingStore(port, w, h, static_cast<int16_t>(fresh[1] - old[1]),
                                       static_cast<int16_t>(fresh[0] - old[0]), false);
  UnlockMemoryMutex();
  // The new insets are recorded only once the store matches them. On failure the old ones remain,
  // so the switch back below still computes drawBase for the old store.
  if (err == noErr) {
    port->portRect.right = static_cast<int16_t>(w + port->portRect.left);
    port->portRect.bottom = static_cast<int16_t>(h + port->portRect.top);
    std::memcpy(port->frameInsets, fresh, sizeof fresh);
  }
  // Leaving frame mode takes the recorded insets off again: the 412 units above return to the
  // content's 400.
  if (previous != 1) SetPortFrameMode(port, previous);
  InvalidateDrawClip();
}

void SetForeAlpha(int16_t alpha) { SetAlphaOf(gPortCourant, alpha, true); }
void SetBackAlpha(int16_t alpha) { SetAlphaOf(gPortCourant, alpha, false); }
void SetPortForeAlpha(GrafPtr port, int16_t alpha) { SetAlphaOf(port, alpha, true); }
void SetPortBackAlpha(GrafPtr port, int16_t alpha) { SetAlphaOf(port, alpha, false); }
int16_t GetForeAlpha() { return GetPortForeAlpha(gPortCourant); }
int16_t GetBackAlpha() { return GetPortBackAlpha(gPortCourant); }
int16_t GetPortForeAlpha(const PortRecord* port) { return port ? port->foreAlpha : 255; }
int16_t GetPortBackAlpha(const PortRecord* port) { return port ? port->backAlpha : 255; }

void CheckPort(const PortRecord* port) {
  if (port) IxelErreur("CheckPort");
}

// The sides are checked before the product, so the multiplication cannot overflow. 8192 x 2048
// just reaches the pixel limit and passes, while 8192 x 8192 passes the side tests but fails on
// the count.
Boolean OutsideOffscreenSizeAllowed(int64_t width, int64_t height) {
  return width > 0 && height > 0 && width <= kMaxOutsideOffscreenSide &&
         height <= kMaxOutsideOffscreenSide && width * height <= kMaxOutsideOffscreenPixels;
}
