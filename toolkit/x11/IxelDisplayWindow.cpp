/*
 * Opens the X connection and one top-level window, holds a screen buffer, and copies rectangles of
 * it to the window, resampled when the buffer's scale and the display percentage differ. Callers
 * work in units; the percentage turns them into window pixels and the buffer's scale into buffer
 * pixels. A copy needs both the window from CreateDisplayWindow and the pixels from
 * CreateScreenBuffer. The two root scroll bars are painted straight onto the window in strips that
 * the copy leaves out, and TrackRootScrollBars keeps a press that began on a bar away from its
 * caller.
 */
#include "toolkit/platform/IxelDisplayWindow.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "toolkit/clock/IxelClock.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelDisplayScale.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/platform/IxelPortStore.h"
#include "toolkit/images/IxelPngCodec.h"
#include "toolkit/platform/IxelRefresh.h"
#include "toolkit/platform/IxelWindowGeometry.h"
#include "toolkit/x11/IxelX11Internal.h"
#include "toolkit/platform/KelvoDrawArea.h"

namespace {

// Stays across resets: the display connection with its window, buffers and scroll bars.
Display* gDisplay = nullptr;
// One attempt is made in the process, shared by X11OpenDisplay and OpenPlatformDisplay; after a
// failure both keep reporting no display.
bool gDisplayTried = false;
Window gWindow = 0;
Window gRoot = 0;
GC gGC = nullptr;
KelvoDrawArea* gScreenBuffer = nullptr;
XImage* gImage = nullptr;  // persistent image when the window scale matches the display scale

struct RootScrollBar {
  bool shown = false;
  Rect rect{0, 0, 0, 0};
  int32_t minimum = 0, maximum = 0, value = 0, page = 0;
};
// Stays across resets: the display window's scroll bars.
RootScrollBar gBars[2];  // 0 vertical, 1 horizontal

// One press is tracked at a time, so both bars share this. grabOffset, trackStart and trackLength
// are taken at the press and hold for the whole thumb drag.
struct BarTrackState {
  int32_t dragValue = 0;
  int16_t trackState = 0;  // 0 none, 1 decrement, 2 thumb, 3 increment
  bool trackHorizontal = false;
  bool buttonWasDown = false;
  uint32_t lastStep = 0;
  int16_t grabOffset = 0;
  int16_t trackStart = 0;
  int16_t trackLength = 0;
};
BarTrackState gBarTrack;
void ResetBarTrackState() { gBarTrack = BarTrackState{}; }
[[maybe_unused]] const bool kBarTrackStateReset =
    RegisterStateReset(StateLayer::kToolkit, ResetBarTrackState);

// Stays across resets: colours allocated on the connection.
bool gColours = false;
unsigned long gThumbPixel = 0, gTrackPixel = 0;

constexpr int16_t kBarSize = 6;

// A percentage of 0 or less counts as 100, which also keeps the divisions by it valid.
int32_t Percent() {
  int32_t s = GetDisplayScalePercent();
  return s > 0 ? s : 100;
}

int32_t WindowScale() { return gScreenBuffer ? gScreenBuffer->scale : 1; }

int32_t ToPixels(int32_t units) { return units * Percent() / 100; }

RootScrollBar& Bar(Boolean horizontal) { return gBars[horizontal ? 1 : 0]; }

// Track (bar inset by 1), thumb and the two light parts, in units; false when hidden.
struct BarParts {
  Rect track, thumb, before, after;
};

// The thumb covers value to value + page, scaled to the track. With a track from 1 to 101, values
// 0 to 200, value 50 and page 40 it runs from 1 + 25 = 26 to 1 + 45 = 46; before ends at 25 and
// after starts at 47, and the unit left free on either side shows the black below. With an empty
// range the thumb fills the track and the outer parts come out empty.
bool PartsOf(Boolean horizontal, BarParts* p) {
  const RootScrollBar& b = Bar(horizontal);
  if (!b.shown) return false;
  p->track = b.rect;
  p->track.left += 1;
  p->track.top += 1;
  p->track.right -= 1;
  p->track.bottom -= 1;
  int32_t start = horizontal ? p->track.left : p->track.top;
  int32_t end = horizontal ? p->track.right : p->track.bottom;
  float length = static_cast<float>(end - start);
  float range = static_cast<float>(b.maximum - b.minimum);
  int32_t t0 = start, t1 = end;
  if (range > 0) {
    t0 = start + static_cast<int32_t>((b.value - b.minimum) * length / range);
    t1 = start + static_cast<int32_t>((b.value + b.page - b.minimum) * length / range);
  }
  if (t0 < start) t0 = start;
  if (t1 > end) t1 = end;
  p->thumb = p->before = p->after = p->track;
  if (horizontal) {
    p->thumb.left = static_cast<int16_t>(t0);
    p->thumb.right = static_cast<int16_t>(t1);
    p->before.right = static_cast<int16_t>(t0 - 1);
    p->after.left = static_cast<int16_t>(t1 + 1);
  } else {
    p->thumb.top = static_cast<int16_t>(t0);
    p->thumb.bottom = static_cast<int16_t>(t1);
    p->before.bottom = static_cast<int16_t>(t0 - 1);
    p->after.top = static_cast<int16_t>(t1 + 1);
  }
  return true;
}

bool Inside(const Rect& r, int32_t x, int32_t y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// Both edges are converted and then subtracted, so neighbouring rectangles meet without a gap. At
// 150 percent, units 1 to 3 cover pixels 1 to 4, and 3 to 5 cover 4 to 7. Empty parts from PartsOf
// are dropped first, as a negative width would turn into a huge unsigned one.
void FillUnits(unsigned long pixel, const Rect& r) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  XSetForeground(gDisplay, gGC, pixel);
  int32_t x = ToPixels(r.left), y = ToPixels(r.top);
  XFillRectangle(gDisplay, gWindow, gGC, x, y, static_cast<unsigned>(ToPixels(r.right) - x),
                 static_cast<unsigned>(ToPixels(r.bottom) - y));
}

void DrawRootScrollBar(Boolean horizontal) {
  BarParts p;
  if (!gDisplay || !gWindow || !PartsOf(horizontal, &p)) return;
  // Colours are asked for once; if the server refuses one, its pixel value stays 0 and is used as
  // such.
  if (!gColours) {
    gColours = true;
    Colormap map = DefaultColormap(gDisplay, DefaultScreen(gDisplay));
    XColor thumb{0, 0xFFFF, 0x8000, 0, DoRed | DoGreen | DoBlue, 0};
    XColor track{0, 0xE000, 0xE000, 0xE000, DoRed | DoGreen | DoBlue, 0};
    if (XAllocColor(gDisplay, map, &thumb)) gThumbPixel = thumb.pixel;
    if (XAllocColor(gDisplay, map, &track)) gTrackPixel = track.pixel;
  }
  FillUnits(BlackPixel(gDisplay, DefaultScreen(gDisplay)), Bar(horizontal).rect);
  FillUnits(gTrackPixel, p.before);
  FillUnits(gTrackPixel, p.after);
  FillUnits(gThumbPixel, p.thumb);
}

void DestroyImage() {
  if (gImage) XDestroyImage(gImage);  // frees the pixel memory too
  gImage = nullptr;
}

// The memory comes from calloc because XDestroyImage releases it with free. Until XCreateImage
// succeeds it belongs to this function, hence the free on failure. The 0 for bytes per line lets
// Xlib work it out from the width and the 32-bit padding.
XImage* NewImage(int32_t width, int32_t height) {
  int32_t rowBytes = 0;
  size_t bytes = 0;
  if (!DrawAreaBufferSize(width, height, 4, &rowBytes, &bytes)) return nullptr;
  char* data = static_cast<char*>(calloc(bytes, 1));
  if (!data) return nullptr;
  int screen = DefaultScreen(gDisplay);
  XImage* image = XCreateImage(gDisplay, DefaultVisual(gDisplay, screen), 24, ZPixmap, 0, data,
                               static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
  if (!image) free(data);
  return image;
}

// True when the image stores a pixel as the bytes blue, green, red and one spare, so that buffer
// bytes can be copied without conversion.
bool DirectImage(const XImage* image) {
  return image->bits_per_pixel == 32 && image->byte_order == LSBFirst &&
         image->red_mask == 0xFF0000 && image->green_mask == 0xFF00 && image->blue_mask == 0xFF;
}

void PutPixel(XImage* image, int32_t x, int32_t y, const uint8_t* bgr) {
  if (DirectImage(image)) {
    std::memcpy(image->data + static_cast<int64_t>(y) * image->bytes_per_line + x * 4, bgr, 3);
    return;
  }
  XPutPixel(image, x, y, (static_cast<unsigned long>(bgr[2]) << 16) | (bgr[1] << 8) | bgr[0]);
}

// Device pixel (x, y) of the screen buffer.
const uint8_t* BufferPixel(int32_t x, int32_t y) {
  return gScreenBuffer->pixels + static_cast<int64_t>(y) * gScreenBuffer->rowBytes +
         static_cast<int64_t>(x) * gScreenBuffer->bytesPerPixel;
}

// Resamples the rectangle (units) into a temporary image and puts it.
void PutScaled(int32_t x, int32_t y, int32_t w, int32_t h) {
  const int32_t s = Percent(), wscale = WindowScale();
  const int32_t dw = w * s / 100, dh = h * s / 100;
  if (dw < 1 || dh < 1) return;
  XImage* image = NewImage(dw, dh);
  if (!image) return;
  const int64_t bw = static_cast<int64_t>(gScreenBuffer->width) * wscale;
  const int64_t bh = static_cast<int64_t>(gScreenBuffer->height) * wscale;
  const int64_t ox = static_cast<int64_t>(x) * wscale, oy = static_cast<int64_t>(y) * wscale;
  // Side of the square of buffer pixels averaged when shrinking: scale 2 at 100 percent gives 2,
  // so four pixels make one.
  const int32_t n = wscale * 100 / s;
  for (int32_t j = 0; j < dh; ++j) {
    for (int32_t i = 0; i < dw; ++i) {
      uint8_t px[3];
      if (wscale * 100 == s) {
        std::memcpy(px, BufferPixel(static_cast<int32_t>(ox + i), static_cast<int32_t>(oy + j)), 3);
      } else if (wscale * 100 < s) {
        // Enlarging blends the four nearest buffer pixels. From x 0 with scale 1 at 200 percent, i
        // = 1 falls on 0.5, half of column 0 and half of column 1. At the right and bottom edges
        // x1 and y1 stay on the last pixel, so nothing beyond the buffer is read.
        double fx = ox + static_cast<double>(i) * wscale * 100 / s;
        double fy = oy + static_cast<double>(j) * wscale * 100 / s;
        int64_t x0 = static_cast<int64_t>(fx), y0 = static_cast<int64_t>(fy);
        if (x0 > bw - 1) x0 = bw - 1;
        if (y0 > bh - 1) y0 = bh - 1;
        int64_t x1 = x0 + 1 < bw ? x0 + 1 : x0, y1 = y0 + 1 < bh ? y0 + 1 : y0;
        double ax = fx - x0, ay = fy - y0;
        const uint8_t* p00 = BufferPixel(static_cast<int32_t>(x0), static_cast<int32_t>(y0));
        const uint8_t* p10 = BufferPixel(static_cast<int32_t>(x1), static_cast<int32_t>(y0));
        const uint8_t* p01 = BufferPixel(static_cast<int32_t>(x0), static_cast<int32_t>(y1));
        const uint8_t* p11 = BufferPixel(static_cast<int32_t>(x1), static_cast<int32_t>(y1));
        for (int k = 0; k < 3; ++k) {
          double top = p00[k] * (1 - ax) + p10[k] * ax, bottom = p01[k] * (1 - ax) + p11[k] * ax;
          px[k] = static_cast<uint8_t>(top * (1 - ay) + bottom * ay);
        }
      } else {
        int64_t sx = ox + static_cast<int64_t>(i) * wscale * 100 / s;
        int64_t sy = oy + static_cast<int64_t>(j) * wscale * 100 / s;
        uint32_t sum[3] = {0, 0, 0};
        int32_t count = 0;
        for (int32_t v = 0; v < n; ++v)
          for (int32_t u = 0; u < n; ++u) {
            // Pixels past the edge are left out of both the sum and the count, so colours there
            // are not darkened.
            if (sx + u >= bw || sy + v >= bh) continue;
            const uint8_t* p = BufferPixel(static_cast<int32_t>(sx + u), static_cast<int32_t>(sy + v));
            for (int k = 0; k < 3; ++k) sum[k] += p[k];
            ++count;
          }
        for (int k = 0; k < 3; ++k) px[k] = static_cast<uint8_t>(count ? sum[k] / count : 0);
      }
      PutPixel(image, i, j, px);
    }
  }
  XPutImage(gDisplay, gWindow, gGC, image, 0, 0, x * s / 100, y * s / 100,
            static_cast<unsigned>(dw), static_cast<unsigned>(dh));
  XDestroyImage(image);
}

}  // namespace

// Prints a message on failure, where OpenPlatformDisplay hands the display name to its caller
// instead. gRoot is set together with gDisplay, so a non-null gDisplay means that both are valid.
Display* X11OpenDisplay() {
  if (gDisplay || gDisplayTried) return gDisplay;
  gDisplayTried = true;
  gDisplay = XOpenDisplay(nullptr);
  if (!gDisplay) {
    const char* name = getenv("DISPLAY");
    fprintf(stderr, "X11: cannot open the display \"%s\"; running without a window\n",
            name ? name : "");
  } else {
    gRoot = DefaultRootWindow(gDisplay);
  }
  return gDisplay;
}

Boolean OpenPlatformDisplay(char* tried, size_t size) {
  if (gDisplay) return true;
  const char* name = getenv("DISPLAY");
  if (tried && size) snprintf(tried, size, "%s", name ? name : "");
  if (gDisplayTried) return false;
  gDisplayTried = true;
  gDisplay = XOpenDisplay(nullptr);
  if (gDisplay) gRoot = DefaultRootWindow(gDisplay);
  return gDisplay != nullptr;
}

// Asks the server for the current state and so does not depend on the events handled so far. It
// gives false when the pointer is on another screen, as XQueryPointer then returns False.
Boolean IsPlatformShiftDown() {
  if (!gDisplay) return false;
  Window root, child;
  int rx, ry, wx, wy;
  unsigned mask = 0;
  if (!XQueryPointer(gDisplay, DefaultRootWindow(gDisplay), &root, &child, &rx, &ry, &wx, &wy, &mask))
    return false;
  return (mask & ShiftMask) != 0;
}

Display* X11Display() { return gDisplay; }
Window X11DisplayWindow() { return gWindow; }
GC X11DisplayGC() { return gGC; }

// Drag sources look for this property before they send Xdnd messages. The version is an unsigned
// long since Xlib reads format 32 data as longs.
void SetupXdnd(Display* display, Window window) {
  Atom aware = XInternAtom(display, "XdndAware", False);
  unsigned long version = 3;
  XChangeProperty(display, window, aware, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&version), 1);
}

// Also the test for a usable window: null until both the window and its buffer exist.
void* GetDisplayWindowRecord() { return gWindow ? gScreenBuffer : nullptr; }

// An existing window is left unchanged and gives 1; a missing rectangle or display gives 0. rect
// is in units and includes the frame: the window is first made that large, then shrunk by the
// frame's extents after mapping.
int16_t CreateDisplayWindow(const Rect* rect, const char* title) {
  if (!rect || !X11OpenDisplay() || gWindow) return gWindow ? 1 : 0;
  if (!title) title = "";
  const int32_t s = Percent();
  int32_t x = rect->left * s / 100, y = rect->top * s / 100;
  int32_t w = (rect->right - rect->left) * s / 100, h = (rect->bottom - rect->top) * s / 100;
  if (w < 1) w = 1;
  if (h < 1) h = 1;
  gWindow = XCreateWindow(gDisplay, gRoot, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h),
                          0, CopyFromParent, CopyFromParent, CopyFromParent, 0, nullptr);
  gGC = XCreateGC(gDisplay, gWindow, 0, nullptr);
  XStoreName(gDisplay, gWindow, title);
  // The class hint stops before " - 64"; the title shown keeps the whole text.
  char className[256];
  std::snprintf(className, sizeof className, "%s", title);
  if (char* cut = strstr(className, " - 64")) *cut = 0;
  XClassHint hint{className, className};
  XSetClassHint(gDisplay, gWindow, &hint);
  // Selected before XMapWindow, so the first expose and configure events are not lost. With
  // PointerMotionHintMask the server may send one motion event and then hold back more until the
  // pointer is queried.
  XSelectInput(gDisplay, gWindow,
               KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                   PointerMotionHintMask | EnterWindowMask | LeaveWindowMask | ExposureMask |
                   StructureNotifyMask | FocusChangeMask);
  RegisterDeleteWindowProtocol();
  XSizeHints* sizes = XAllocSizeHints();
  if (sizes) {
    sizes->flags = PPosition | PSize | PMinSize;
    sizes->x = x;
    sizes->y = y;
    sizes->width = w;
    sizes->height = h;
    sizes->min_width = sizes->min_height = 64 * s / 100;
    XSetWMNormalHints(gDisplay, gWindow, sizes);
    XFree(sizes);
  }
  XMapWindow(gDisplay, gWindow);
  SetupXdnd(gDisplay, gWindow);
  XFlush(gDisplay);
  Rect extents;
  GetFrameExtents(&extents);
  // A width of 800 pixels with 4 pixels of frame on either side leaves 792. Unknown extents are
  // zero and leave the size as it is.
  int32_t fw = w - extents.left - extents.right, fh = h - extents.top - extents.bottom;
  if (fw < 1) fw = 1;
  if (fh < 1) fh = 1;
  XResizeWindow(gDisplay, gWindow, static_cast<unsigned>(fw), static_cast<unsigned>(fh));
  SetForceRootResize();
  ResizeRootSurface(static_cast<int16_t>(rect->right - rect->left - (extents.left + extents.right) * 100 / s),
                    static_cast<int16_t>(rect->bottom - rect->top - (extents.top + extents.bottom) * 100 / s));
  return 1;
}

void SetDisplayWindowTitle(const char* title) {
  if (gDisplay && gWindow && title) XStoreName(gDisplay, gWindow, title);
}

void RaiseDisplayWindow() {
  if (!gDisplay || !gWindow) return;
  XWindowAttributes attributes;
  // XSetInputFocus needs a viewable window; on an unmapped one the server answers with a BadMatch
  // error.
  if (XGetWindowAttributes(gDisplay, gWindow, &attributes) && attributes.map_state == IsViewable) {
    XRaiseWindow(gDisplay, gWindow);
    XSetInputFocus(gDisplay, gWindow, RevertToNone, CurrentTime);
  }
}

// out is zeroed first, so callers can go on as if there were no frame when the property is missing
// or malformed. The result tells the two cases apart.
Boolean GetFrameExtents(Rect* out) {
  Rect zero{0, 0, 0, 0};
  if (out) *out = zero;
  if (!gDisplay || !gWindow) return false;
  Atom property = XInternAtom(gDisplay, "_NET_FRAME_EXTENTS", False);
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  bool ok = XGetWindowProperty(gDisplay, gWindow, property, 0, 16, False, XA_CARDINAL, &type,
                               &format, &items, &after, &data) == Success &&
            data && type == XA_CARDINAL && format == 32 && items == 4;
  if (ok && out) {
    // 32-bit items arrive as longs; a hostile value is limited to the 16-bit fields.
    const long* v = reinterpret_cast<const long*>(data);
    auto clip = [](long x) { return static_cast<int16_t>(x < 0 ? 0 : x > 4096 ? 4096 : x); };
    out->left = clip(v[0]);
    out->right = clip(v[1]);
    out->top = clip(v[2]);
    out->bottom = clip(v[3]);
  }
  if (data) XFree(data);
  return ok;
}

// The size comes from XGetGeometry but the position from XTranslateCoordinates, since a window
// manager may have put the window into a frame, and x and y would then be relative to that. Both
// rectangles are zero when there is no window record.
void GetDisplayWindowGeometry(Rect* local, Rect* global) {
  Rect zero{0, 0, 0, 0};
  if (local) *local = zero;
  if (global) *global = zero;
  if (!GetDisplayWindowRecord()) return;
  Window root;
  int x, y;
  unsigned w, h, border, depth;
  if (!XGetGeometry(gDisplay, gWindow, &root, &x, &y, &w, &h, &border, &depth)) return;
  const int32_t s = Percent();
  Rect l{0, 0, static_cast<int16_t>(h * 100 / s), static_cast<int16_t>(w * 100 / s)};
  if (local) *local = l;
  int gx = 0, gy = 0;
  Window child;
  XTranslateCoordinates(gDisplay, gWindow, gRoot, 0, 0, &gx, &gy, &child);
  Rect extents;
  GetFrameExtents(&extents);
  if (global) {
    global->left = static_cast<int16_t>(gx * 100 / s - extents.left);
    global->top = static_cast<int16_t>(gy * 100 / s - extents.top);
    global->right = static_cast<int16_t>(global->left + l.right + extents.left + extents.right);
    global->bottom = static_cast<int16_t>(global->top + l.bottom + extents.top + extents.bottom);
  }
}

namespace {
// The last geometry asked, until the window is configured again: the pointer poll of every
// pump reads it without three round trips to the server.
struct GeometrieMemorisee {
  bool connue = false;
  Rect local{0, 0, 0, 0}, global{0, 0, 0, 0};
};
GeometrieMemorisee gGeometrie;
void ResetGeometrieMemorisee() { gGeometrie = GeometrieMemorisee{}; }
[[maybe_unused]] const bool kGeometrieReset =
    RegisterStateReset(StateLayer::kToolkit, ResetGeometrieMemorisee);
}  // namespace

// Without a window record nothing is remembered, so the next call asks again.
// ForgetDisplayWindowGeometry must run when the window moves or changes size, or old values are
// returned.
void GetDisplayWindowGeometryCached(Rect* local, Rect* global) {
  if (!gGeometrie.connue || !GetDisplayWindowRecord()) {
    GetDisplayWindowGeometry(&gGeometrie.local, &gGeometrie.global);
    gGeometrie.connue = GetDisplayWindowRecord() != nullptr;
  }
  if (local) *local = gGeometrie.local;
  if (global) *global = gGeometrie.global;
}

void ForgetDisplayWindowGeometry() { gGeometrie.connue = false; }

// Without a display the size is 1600 by 1200. Otherwise pixels become units: a root 3840 wide at
// 200 percent gives 1920. Resolution and depth are fixed answers and are not measured.
void QueryScreenSize(Rect* rect, Rect* rect2, int16_t* hdpi, int16_t* vdpi, int16_t* depth) {
  int32_t w = 1600, h = 1200;
  XWindowAttributes attributes;
  if (gDisplay && XGetWindowAttributes(gDisplay, gRoot, &attributes)) {
    w = attributes.width * 100 / Percent();
    h = attributes.height * 100 / Percent();
  }
  Rect r{0, 0, static_cast<int16_t>(h), static_cast<int16_t>(w)};
  if (rect) *rect = r;
  if (rect2) *rect2 = r;
  if (hdpi) *hdpi = 96;
  if (vdpi) *vdpi = 96;
  if (depth) *depth = 32;
}

// gImage is dropped first because it must match the new buffer's size, and it is made again when
// the buffer's scale and the percentage agree. If the new area fails, the old buffer stays, and
// without an image its copies go through PutScaled.
Boolean CreateScreenBuffer(int16_t width, int16_t height) {
  if (!gDisplay || width <= 0 || height <= 0) return false;
  const int32_t wscale = GetScreenPortScale();
  DestroyImage();
  if (wscale * 100 == Percent()) gImage = NewImage(width * wscale, height * wscale);
  KelvoDrawArea* area = KelvoNewScaledDrawArea(0, width, height, wscale, 32, nullptr, nullptr);
  if (!area) {
    DestroyImage();
    return false;
  }
  KelvoDisposeDrawArea(gScreenBuffer);
  gScreenBuffer = area;
  return true;
}

KelvoDrawArea* GetScreenBuffer() {
  return gScreenBuffer && gScreenBuffer->pixels ? gScreenBuffer : nullptr;
}

void CopyScreenRectToWindow(int16_t x, int16_t y, int16_t width, int16_t height) {
  KelvoDrawArea* b = GetScreenBuffer();
  if (!gDisplay || !gWindow || !b || b->width < 2 || b->height < 2) return;
  int32_t right = b->width, bottom = b->height;
  // The strip of a shown bar is left out, or the copy would paint over the bar.
  if (gBars[1].shown) bottom -= kBarSize;
  if (gBars[0].shown) right -= kBarSize;
  int32_t l = x, t = y, r = static_cast<int32_t>(x) + width, btm = static_cast<int32_t>(y) + height;
  if (l < 0) l = 0;
  if (t < 0) t = 0;
  if (r > right) r = right;
  if (btm > bottom) btm = bottom;
  if (r <= l || btm <= t) return;
  const int32_t wscale = b->scale, s = Percent();
  // The scales are compared again, since the percentage can differ from when gImage was made. In
  // this branch l * wscale equals l * s / 100, so a pixel has the same position in buffer, image
  // and window.
  if (gImage && wscale * 100 == s) {
    const int32_t dx = l * wscale, dy = t * wscale, dw = (r - l) * wscale, dh = (btm - t) * wscale;
    const bool direct = DirectImage(gImage);
    for (int32_t row = 0; row < dh; ++row) {
      const uint8_t* src = BufferPixel(dx, dy + row);
      if (direct && b->bytesPerPixel == 4) {
        std::memcpy(gImage->data + static_cast<int64_t>(dy + row) * gImage->bytes_per_line + dx * 4,
                    src, static_cast<size_t>(dw) * 4);
      } else {
        for (int32_t i = 0; i < dw; ++i) PutPixel(gImage, dx + i, dy + row, src + i * b->bytesPerPixel);
      }
    }
    XPutImage(gDisplay, gWindow, gGC, gImage, l * s / 100, t * s / 100, l * s / 100, t * s / 100,
              static_cast<unsigned>((r - l) * s / 100), static_cast<unsigned>((btm - t) * s / 100));
  } else {
    PutScaled(l, t, r - l, btm - t);
  }
  XFlush(gDisplay);
}

void GetRootScrollBarSize(int16_t* width, int16_t* height) {
  if (width) *width = kBarSize;
  if (height) *height = kBarSize;
}

// A null or empty rect hides the bar. shown is cleared before the copy, because
// CopyScreenRectToWindow leaves out the strips of shown bars and the old bar would stay on the
// window.
void ShowRootScrollBar(Boolean horizontal, const Rect* rect) {
  RootScrollBar& b = Bar(horizontal);
  if (rect && rect->right > rect->left && rect->bottom > rect->top) {
    b.shown = true;
    b.rect = *rect;
    DrawRootScrollBar(horizontal);
    return;
  }
  bool was = b.shown;
  b.shown = false;
  if (was)
    CopyScreenRectToWindow(b.rect.left, b.rect.top, static_cast<int16_t>(b.rect.right - b.rect.left),
                           static_cast<int16_t>(b.rect.bottom - b.rect.top));
}

void RedrawRootScrollBars() {
  DrawRootScrollBar(true);
  DrawRootScrollBar(false);
}

Boolean IsRootScrollBarShown(Boolean horizontal) { return Bar(horizontal).shown; }

// The upper limit is applied first and the minimum last, so the minimum wins when the page is
// larger than the range: 0 to 100 with page 120 and value 10 gives -20 and then 0.
void SetRootScrollBarValues(Boolean horizontal, int32_t minimum, int32_t maximum, int32_t value,
                            int32_t page) {
  RootScrollBar& b = Bar(horizontal);
  if (value > maximum - page) value = maximum - page;
  if (value < minimum) value = minimum;
  b.minimum = minimum;
  b.maximum = maximum;
  b.value = value;
  b.page = page;
  if (b.shown) DrawRootScrollBar(horizontal);
}

void GetRootScrollBarValues(Boolean horizontal, int32_t* minimum, int32_t* maximum,
                            int32_t* value, int32_t* page, int32_t* drag) {
  const RootScrollBar& b = Bar(horizontal);
  if (minimum) *minimum = b.minimum;
  if (maximum) *maximum = b.maximum;
  if (value) *value = b.value;
  if (page) *page = b.page;
  if (drag) *drag = gBarTrack.dragValue;
}

// Works from successive pointer states. The press decides what is tracked, and that holds until
// the release even when the pointer leaves the bar. A press that began elsewhere leaves x, y and
// mask alone, also when it later crosses a bar.
void TrackRootScrollBars(int16_t* x, int16_t* y, uint32_t* mask) {
  if (!x || !y || !mask) return;
  const bool down = (*mask & Button1Mask) != 0;
  if (down && !gBarTrack.buttonWasDown) {
    gBarTrack.trackHorizontal = gBars[1].shown && Inside(gBars[1].rect, *x, *y);
    BarParts p;
    gBarTrack.trackState = 0;
    if (PartsOf(gBarTrack.trackHorizontal, &p) &&
        Inside(Bar(gBarTrack.trackHorizontal).rect, *x, *y)) {
      int16_t along = gBarTrack.trackHorizontal ? *x : *y;
      int16_t thumbStart = gBarTrack.trackHorizontal ? p.thumb.left : p.thumb.top;
      int16_t thumbEnd = gBarTrack.trackHorizontal ? p.thumb.right : p.thumb.bottom;
      if (along < thumbStart) {
        gBarTrack.trackState = 1;
      } else if (along < thumbEnd) {
        gBarTrack.trackState = 2;
        gBarTrack.grabOffset = static_cast<int16_t>(along - thumbStart);
        gBarTrack.trackStart = gBarTrack.trackHorizontal ? p.track.left : p.track.top;
        gBarTrack.trackLength = static_cast<int16_t>(
            (gBarTrack.trackHorizontal ? p.track.right : p.track.bottom) - gBarTrack.trackStart);
        gBarTrack.dragValue = 0;
      } else {
        gBarTrack.trackState = 3;
      }
      // 0 lets the first step happen at once as long as TickCount is above 10; later steps follow
      // after more than 10 ticks.
      gBarTrack.lastStep = 0;
    }
  }
  gBarTrack.buttonWasDown = down;
  if (gBarTrack.trackState == 0) return;
  const RootScrollBar& b = Bar(gBarTrack.trackHorizontal);
  // While a tracked button is held, the caller gets an empty mask and a position of -2000, so the
  // press does not look like one on a window.
  if (down) {
    if ((gBarTrack.trackState == 1 || gBarTrack.trackState == 3) && b.shown) {
      uint32_t now = TickCount();
      if (now - gBarTrack.lastStep > 10) {
        gBarTrack.lastStep = now;
        ScrollDesktop(gBarTrack.trackHorizontal ? 1 : 0, 1, gBarTrack.trackState == 1 ? -1 : 1);
      }
    } else if (gBarTrack.trackState == 2 && gBarTrack.trackLength > 0) {
      int32_t position = gBarTrack.trackHorizontal ? *x : *y;
      // Stored before ScrollDesktop is called, as GetRootScrollBarValues hands it out. The product
      // is taken in 64 bits because a large range times the distance can exceed 32.
      gBarTrack.dragValue =
          b.minimum +
          static_cast<int32_t>(static_cast<int64_t>(b.maximum - b.minimum - b.page) *
                               (position - gBarTrack.grabOffset - gBarTrack.trackStart) /
                               gBarTrack.trackLength);
      ScrollDesktop(gBarTrack.trackHorizontal ? 1 : 0, 2, 0);
    }
    *mask = 0;
    *x = *y = -2000;
    return;
  }
  // Reached on the release: one closing call with 0, while the caller keeps the true position and
  // mask.
  ScrollDesktop(gBarTrack.trackHorizontal ? 1 : 0, 0, 0);
  gBarTrack.trackState = 0;
}

// Saves the buffer and not the window, so the root scroll bars are missing from the picture. The
// size is in buffer pixels, units times scale.
Boolean SaveScreenCapture(const char* path) {
  KelvoDrawArea* b = GetScreenBuffer();
  if (!b || !path || !b->pixels || b->bytesPerPixel < 3) return false;
  const PNGPixels pixels{b->pixels, b->rowBytes, b->bytesPerPixel, b->width * b->scale,
                         b->height * b->scale, nullptr};
  Handle png = PNGHandleFromPixels(&pixels, false, false, "Screen Capture Vorlane 2018", "", "", "");
  if (!png) return false;
  FILE* f = fopen(path, "wb");
  // The file must take all bytes and also close without error, since buffered data may fail to be
  // written as late as fclose.
  bool ok = f && fwrite(*png, 1, static_cast<size_t>(IxelGetHandleSize(png)), f) ==
                     static_cast<size_t>(IxelGetHandleSize(png));
  if (f && fclose(f) != 0) ok = false;
  IxelDisposeHandle(png);
  return ok;
}
