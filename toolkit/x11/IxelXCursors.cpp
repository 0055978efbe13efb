/*
 * Sets the mouse cursor of the display window from a font shape, from an image with a mask, or
 * from a port's pixels, and polls the pointer buttons. Image and port cursors first ask
 * LoadXRender for the run-time library and go through RenderCursor; when that yields nothing,
 * SetImageCursor builds a two-colour bitmap cursor, while SetPortCursor returns false. The three
 * setters end in InstallCursor, which owns the current cursor and records its shape. A failure
 * inside RenderCursor is remembered in gRender, so later calls stop trying the library.
 */
#include "toolkit/platform/IxelXCursors.h"

#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "toolkit/drawing/IxelDisplayScale.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/render/IxelAlpha.h"
#include "toolkit/windows/IxelEmbedded.h"
#include "toolkit/platform/IxelDisplayWindow.h"
#include "toolkit/platform/IxelEventPump.h"
#include "toolkit/x11/IxelX11Internal.h"
#include "toolkit/x11/IxelXCursorsInternal.h"

namespace {

// The library is opened at run time, so its types are declared here by their shape.
using RenderPicture = XID;
using FindVisualFormatFn = void* (*)(Display*, const Visual*);
using FindStandardFormatFn = void* (*)(Display*, int);
using CreatePictureFn = RenderPicture (*)(Display*, Drawable, const void*, unsigned long,
                                          const void*);
using CreateCursorFn = Cursor (*)(Display*, RenderPicture, unsigned, unsigned);
using FreePictureFn = void (*)(Display*, RenderPicture);
// The value of PictStandardARGB32 in the XRender headers, repeated here because those headers are
// not included.
constexpr int kPictStandardARGB32 = 0;

// A non-null handle means that the function pointers RenderCursor calls were all found. The failed
// flag is set by RenderCursor and nothing here clears it; unavailableForTest can be switched both
// ways.
struct XRenderLibrary {
  void* handle = nullptr;
  FindVisualFormatFn findVisualFormat = nullptr;
  FindStandardFormatFn findStandardFormat = nullptr;
  CreatePictureFn createPicture = nullptr;
  CreateCursorFn createCursor = nullptr;
  FreePictureFn freePicture = nullptr;
  bool failed = false;
  bool unavailableForTest = false;
};
// Stays across resets: the render library, and the cursor defined on the display window.
XRenderLibrary gRender;
// Owned here: InstallCursor frees it when a successor is in place. 0 means none has been installed
// yet.
Cursor gCursor = 0;
// Font shape now installed, or -1 for no cursor yet and for image cursors. No font shape is
// negative, so after an image cursor the next font request is never mistaken for a repeat.
int16_t gShape = -1;
int32_t gDefineCount = 0;
int32_t gLastImage[4] = {0, 0, 0, 0};  // width, height, hot x, hot y

// Called before the cursor is built, so the record shows the last image attempted, even if
// building it then failed.
void NoteImage(int32_t width, int32_t height, int32_t hotX, int32_t hotY) {
  gLastImage[0] = width, gLastImage[1] = height, gLastImage[2] = hotX, gLastImage[3] = hotY;
}

// Indexed by the caller's cursor number, 0 to 25. Some shapes appear twice: 3 and 10 are both
// XC_arrow, so going from one to the other installs nothing new.
const unsigned kFontShapes[26] = {
    XC_left_ptr,          XC_right_ptr,          XC_center_ptr,         XC_arrow,
    XC_xterm,             XC_crosshair,          XC_cross,              XC_watch,
    XC_hand1,             XC_hand2,              XC_arrow,              XC_question_arrow,
    XC_X_cursor,          XC_fleur,              XC_left_side,          XC_top_side,
    XC_right_side,        XC_bottom_side,        XC_top_left_corner,    XC_top_right_corner,
    XC_bottom_right_corner, XC_bottom_left_corner, XC_sb_h_double_arrow, XC_sb_v_double_arrow,
    XC_sizing,            XC_sizing};

// Defines the new cursor on the display window and frees the one it replaces.
void InstallCursor(Display* display, Cursor cursor, int16_t shape) {
  // The new cursor is defined before the old one is freed, so the window is never left pointing at
  // an id already given up. The flush sends the change at once instead of leaving it in Xlib's
  // output buffer.
  XDefineCursor(display, X11DisplayWindow(), cursor);
  ++gDefineCount;
  XFlush(display);
  if (gCursor) XFreeCursor(display, gCursor);
  gCursor = cursor;
  gShape = shape;
}

// Colour distance that counts the difference of the smallest channels twice, on top of the three
// channel differences. The argument orders differ: the first is blue first, the second red first.
// For the bytes 10, 20, 30 against black it gives 2 * 10 + 30 + 20 + 10 = 80.
int Distance(const uint8_t* bgr, const uint8_t* rgb) {
  int pr = bgr[2], pg = bgr[1], pb = bgr[0];
  int pmin = pr < pg ? (pr < pb ? pr : pb) : (pg < pb ? pg : pb);
  int cmin = rgb[0] < rgb[1] ? (rgb[0] < rgb[2] ? rgb[0] : rgb[2])
                             : (rgb[1] < rgb[2] ? rgb[1] : rgb[2]);
  return 2 * abs(pmin - cmin) + abs(pr - rgb[0]) + abs(pg - rgb[1]) + abs(pb - rgb[2]);
}

// ARGB cursor from blue, green, red, alpha pixels; 0 (and the failed flag) on any failure.
Cursor RenderCursor(Display* display, const uint8_t* bgra, int32_t width, int32_t height,
                    int32_t hotX, int32_t hotY) {
  // Needs a LoadXRender call that returned true beforehand, because the library pointers are used
  // below without a test.
  Window window = X11DisplayWindow();
  Pixmap pixmap = XCreatePixmap(display, window, static_cast<unsigned>(width),
                                static_cast<unsigned>(height), 32);
  if (!pixmap) {
    gRender.failed = true;
    return 0;
  }
  // Made on the pixmap and not on the window, since a graphics context can only draw on drawables
  // of its own depth, here 32.
  GC gc = XCreateGC(display, pixmap, 0, nullptr);
  size_t bytes = static_cast<size_t>(width) * height * 4;
  auto* buffer = static_cast<char*>(malloc(bytes));
  Cursor cursor = 0;
  if (gc && buffer) {
    memcpy(buffer, bgra, bytes);
    XImage* image = XCreateImage(display, DefaultVisual(display, DefaultScreen(display)), 32,
                                 ZPixmap, 0, buffer, static_cast<unsigned>(width),
                                 static_cast<unsigned>(height), 32, width * 4);
    if (image) {
      XPutImage(display, pixmap, gc, image, 0, 0, 0, 0, static_cast<unsigned>(width),
                static_cast<unsigned>(height));
      void* format = gRender.findStandardFormat(display, kPictStandardARGB32);
      RenderPicture picture = format ? gRender.createPicture(display, pixmap, format, 0, nullptr) : 0;
      if (picture) {
        cursor = gRender.createCursor(display, picture, static_cast<unsigned>(hotX),
                                      static_cast<unsigned>(hotY));
        gRender.freePicture(display, picture);
      }
      // XDestroyImage would free the data as well. Detaching it leaves one owner, and the single
      // free below also covers the paths where no image was created.
      image->data = nullptr;  // the buffer is freed below
      XDestroyImage(image);
    }
  }
  // One failure turns the library off for later calls: LoadXRender then returns false, image
  // cursors take the bitmap path and port cursors are refused.
  if (!cursor) gRender.failed = true;
  if (gc) XFreeGC(display, gc);
  XFreePixmap(display, pixmap);
  free(buffer);
  return cursor;
}

}  // namespace

// Least form: in embedded mode answers 0 (no host answer; the program never embeds);
//   `QueryMouseButtons` still reads the event pump's own pointer poll.
int16_t QueryPointerButtons() {
  Display* display = X11Display();
  if (!display || !X11DisplayWindow()) return 0;
  if (IsEmbeddedMode()) return 0;  // no host answers in this back end
  Window root, child;
  int rx, ry, wx, wy;
  unsigned mask = 0;
  if (!XQueryPointer(display, X11DisplayWindow(), &root, &child, &rx, &ry, &wx, &wy, &mask))
    return 0;
  // Window pixels are turned into unscaled coordinates: at 150 percent, pixel 300 becomes 300 *
  // 100 / 150 = 200. A scale of zero or less counts as 100, which also avoids dividing by zero.
  int32_t s = GetDisplayScalePercent();
  if (s <= 0) s = 100;
  int16_t x = static_cast<int16_t>(wx * 100 / s), y = static_cast<int16_t>(wy * 100 / s);
  uint32_t m = mask;
  // Gets the position and button mask by pointer, and the result below is read from m after this
  // call. It runs before the focus test, so it is called even when the answer will be 0.
  TrackRootScrollBars(&x, &y, &m);
  if (!IsAppFocused()) return 0;
  // Bit 1 is the first button; bit 2 is the second or third, which are not told apart. First and
  // third together give 3.
  return static_cast<int16_t>(((m & Button1Mask) ? 1 : 0) |
                              ((m & (Button2Mask | Button3Mask)) ? 2 : 0));
}

Boolean SetXFontCursor(int16_t index) {
  // An index outside the table falls back to entry 3, the arrow.
  int16_t shapeIndex = (index >= 0 && index < 26) ? index : 3;
  int16_t shape = static_cast<int16_t>(kFontShapes[shapeIndex]);
  Display* display = X11Display();
  // Asking again for the current shape costs no server request. The answer is true here too, so
  // true does not prove that a cursor was defined.
  if (!display || !X11DisplayWindow() || shape == gShape) return true;
  Cursor cursor = XCreateFontCursor(display, static_cast<unsigned>(shape));
  InstallCursor(display, cursor, shape);
  return true;
}

// Reduces an image to the two one-bit planes and two colours of a core X cursor. The darkest
// masked pixel gives the foreground and the brightest the background, both stored red first. If no
// pixel is masked, the planes stay zero and the colours are left as the caller passed them.
void BuildBitmapCursorPlanes(const uint8_t* image, const uint8_t* mask, int32_t width,
                             int32_t height, BitmapCursorPlanes* out) {
  // Rows are padded to whole bytes: a width of 17 takes 3 bytes.
  int32_t rowBytes = (width + 7) / 8;
  out->source.assign(static_cast<size_t>(rowBytes) * height, 0);
  out->mask.assign(static_cast<size_t>(rowBytes) * height, 0);
  // Channel sums run from 0 to 765, so the first masked pixel replaces both start values. On equal
  // sums the earlier pixel is kept.
  int darkest = 1000, brightest = -1;
  for (int32_t i = 0; i < width * height; ++i) {
    if (!mask[i]) continue;
    const uint8_t* p = image + static_cast<size_t>(i) * 4;
    int sum = p[0] + p[1] + p[2];
    if (sum < darkest) {
      darkest = sum;
      out->foreground[0] = p[2], out->foreground[1] = p[1], out->foreground[2] = p[0];
    }
    if (sum > brightest) {
      brightest = sum;
      out->background[0] = p[2], out->background[1] = p[1], out->background[2] = p[0];
    }
  }
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      size_t i = static_cast<size_t>(y) * width + x;
      if (!mask[i]) continue;
      size_t byte = static_cast<size_t>(y) * rowBytes + x / 8;
      // XCreateBitmapFromData expects the leftmost pixel in the lowest bit. Pixel x = 10 is bit 2
      // of byte 1, value 4.
      uint8_t bit = static_cast<uint8_t>(1u << (x % 8));
      out->mask[byte] |= bit;
      const uint8_t* p = image + i * 4;
      // A tie leaves the bit clear, which means background. An image of a single colour therefore
      // has an empty source plane and is drawn wholly in the background colour.
      if (Distance(p, out->foreground) < Distance(p, out->background)) out->source[byte] |= bit;
    }
  }
}

Boolean SetImageCursor(const uint8_t* image, const uint8_t* mask, int32_t width, int32_t height,
                       int32_t hotX, int32_t hotY) {
  Display* display = X11Display();
  if (!display || !X11DisplayWindow() || !image || !mask || width < 1 || height < 1) return true;
  NoteImage(width, height, hotX, hotY);
  Cursor cursor = 0;
  if (LoadXRender()) {
    size_t count = static_cast<size_t>(width) * height;
    auto* bgra = static_cast<uint8_t*>(malloc(count * 4));
    if (bgra) {
      for (size_t i = 0; i < count; ++i) {
        // The image's own fourth byte is ignored and the mask value becomes the alpha. A mask of
        // 128 is thus partial here, while the bitmap path below treats any nonzero mask as fully
        // shown.
        memcpy(bgra + i * 4, image + i * 4, 3);
        bgra[i * 4 + 3] = mask[i];
      }
      cursor = RenderCursor(display, bgra, width, height, hotX, hotY);
      free(bgra);
    }
  }
  // Reached when the library is unavailable, memory ran out, or RenderCursor failed.
  if (!cursor) {
    BitmapCursorPlanes planes;
    BuildBitmapCursorPlanes(image, mask, width, height, &planes);
    Window window = X11DisplayWindow();
    Pixmap source = XCreateBitmapFromData(display, window,
                                          reinterpret_cast<const char*>(planes.source.data()),
                                          static_cast<unsigned>(width), static_cast<unsigned>(height));
    Pixmap maskMap = XCreateBitmapFromData(display, window,
                                           reinterpret_cast<const char*>(planes.mask.data()),
                                           static_cast<unsigned>(width), static_cast<unsigned>(height));
    XColor fg{}, bg{};
    // X colour channels have 16 bits, so the 8-bit value moves to the high byte: 255 becomes
    // 65280.
    fg.red = static_cast<unsigned short>(planes.foreground[0] * 256);
    fg.green = static_cast<unsigned short>(planes.foreground[1] * 256);
    fg.blue = static_cast<unsigned short>(planes.foreground[2] * 256);
    bg.red = static_cast<unsigned short>(planes.background[0] * 256);
    bg.green = static_cast<unsigned short>(planes.background[1] * 256);
    bg.blue = static_cast<unsigned short>(planes.background[2] * 256);
    fg.flags = bg.flags = DoRed | DoGreen | DoBlue;
    cursor = XCreatePixmapCursor(display, source, maskMap, &fg, &bg, static_cast<unsigned>(hotX),
                                 static_cast<unsigned>(hotY));
    XFreePixmap(display, source);
    XFreePixmap(display, maskMap);
  }
  // With no cursor made, the previous one stays installed and the result is still true.
  if (cursor) InstallCursor(display, cursor, -1);
  return true;
}

// Unlike SetImageCursor there is no bitmap fallback: false tells the caller that the cursor was
// left unchanged.
Boolean SetPortCursor(const PortRecord* port, int32_t hotX, int32_t hotY) {
  Display* display = X11Display();
  if (!port || !display || !X11DisplayWindow() || !LoadXRender()) return false;
  int32_t rowBytes = 0;
  int16_t depth = 0;
  Rect bounds{};
  const auto* pixels = reinterpret_cast<const uint8_t*>(
      GetPortPixels(port, &bounds, &rowBytes, &depth));
  int32_t width = 0, height = 0;
  if (!pixels || depth != 32 || !GetPortStoreExtent(port, &width, &height) || width < 1 ||
      height < 1)
    return false;
  NoteImage(width, height, hotX, hotY);
  bool alpha = HasAlphaChannel(port);
  auto* bgra = static_cast<uint8_t*>(malloc(static_cast<size_t>(width) * height * 4));
  if (!bgra) return false;
  // Copied row by row because the port's rows may be longer than width * 4, while RenderCursor
  // expects them packed. Without an alpha channel the fourth byte is set to 255, making each pixel
  // opaque.
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* row = pixels + static_cast<size_t>(y) * rowBytes;
    uint8_t* out = bgra + static_cast<size_t>(y) * width * 4;
    memcpy(out, row, static_cast<size_t>(width) * 4);
    if (!alpha)
      for (int32_t x = 0; x < width; ++x) out[x * 4 + 3] = 255;
  }
  Cursor cursor = RenderCursor(display, bgra, width, height, hotX, hotY);
  free(bgra);
  if (!cursor) return false;
  InstallCursor(display, cursor, -1);
  return true;
}

Boolean LoadXRender() {
  // Tested before the handle, so either flag disables a library that is already open.
  if (gRender.unavailableForTest || gRender.failed) return false;
  if (gRender.handle) return true;
  void* handle = dlopen("libXrender.so", RTLD_NOW | RTLD_GLOBAL);
  // Tries the plain name first, then suffixes 1 to 9 until one opens. Finding none does not set
  // the failed flag, so the next call searches again.
  for (int i = 1; !handle && i <= 9; ++i) {
    char name[32];
    snprintf(name, sizeof name, "libXrender.so.%d", i);
    handle = dlopen(name, RTLD_NOW | RTLD_GLOBAL);
  }
  if (!handle) return false;
  gRender.findVisualFormat =
      reinterpret_cast<FindVisualFormatFn>(dlsym(handle, "XRenderFindVisualFormat"));
  gRender.findStandardFormat =
      reinterpret_cast<FindStandardFormatFn>(dlsym(handle, "XRenderFindStandardFormat"));
  gRender.createPicture = reinterpret_cast<CreatePictureFn>(dlsym(handle, "XRenderCreatePicture"));
  gRender.createCursor = reinterpret_cast<CreateCursorFn>(dlsym(handle, "XRenderCreateCursor"));
  gRender.freePicture = reinterpret_cast<FreePictureFn>(dlsym(handle, "XRenderFreePicture"));
  if (!gRender.findStandardFormat || !gRender.createPicture || !gRender.createCursor ||
      !gRender.freePicture) {
    dlclose(handle);
    return false;
  }
  // Stored only after the symbol check, because a non-null handle makes later calls return true
  // without checking again.
  gRender.handle = handle;
  return true;
}

void XCursorHookHide() {}
void XCursorHookShow() {}
void XCursorHookBitmap() {}

int32_t XCursorDefineCount() { return gDefineCount; }
int16_t XCursorCurrentShape() { return gShape; }
void XCursorLastImage(int32_t* width, int32_t* height, int32_t* hotX, int32_t* hotY) {
  *width = gLastImage[0], *height = gLastImage[1], *hotX = gLastImage[2], *hotY = gLastImage[3];
}
// The open library is kept, so passing false makes it usable again without reloading, unless
// RenderCursor has failed meanwhile.
void SetXRenderUnavailableForTest(bool unavailable) { gRender.unavailableForTest = unavailable; }
