/*
 * Turns SVG bytes into 32-bit offscreens with alpha and draws them into the current port. The file
 * variants read the bytes into a handle and pass them to the memory variants, which all end in
 * IxelRenderSVG. That function checks the data, reads the nominal size, works out scale and turned
 * box, has the kit render, then copies the premultiplied bitmap into a new port owned by the
 * caller. The kit's memory comes from handles through the hook at the end of the file.
 */
#include "toolkit/images/IxelSvgPictures.h"

#include <cmath>
#include <cstring>
#include <strings.h>

#include "toolkit/drawing/IxelCopyBits.h"
#include "toolkit/drawing/IxelDisplayScale.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/platform/IxelSvgKit.h"
#include "toolkit/render/IxelAlpha.h"

namespace {

// The last offset is inclusive and four bytes are compared there, so callers keep it at least four
// bytes before the end. A last offset below from, as short data gives, means no search.
const uint8_t* FindSvgTag(const uint8_t* d, int32_t from, int32_t last) {
  for (int32_t i = from; i <= last; ++i)
    if (std::memcmp(d + i, "<svg", 4) == 0) return d + i;
  return nullptr;
}

// The remaining length is tested before the compare, so a word cut off by the end of the data
// never matches.
bool SvgWordAt(const uint8_t* p, const uint8_t* end, const char* word) {
  const size_t n = std::strlen(word);
  return static_cast<size_t>(end - p) >= n && std::memcmp(p, word, n) == 0;
}

// After the word: the next quote or '>' (its position, end when none).
const uint8_t* SvgSkipToQuote(const uint8_t* p, const uint8_t* end) {
  while (p < end && *p != '"' && *p != '\'' && *p != '>') ++p;
  return p;
}

// Moves the caller's position past all the digits, even those no longer added to the value.
// Without a digit the result is 0 and the position stays.
int32_t SvgReadDigits(const uint8_t** at, const uint8_t* end) {
  const uint8_t* p = *at;
  int64_t v = 0;
  while (p < end && *p >= '0' && *p <= '9') {
    if (v < 1000000000) v = v * 10 + (*p - '0');
    ++p;
  }
  *at = p;
  return static_cast<int32_t>(v);
}

// Four whole numbers of a viewBox value; a separator other than a space ends the reading.
void SvgReadViewBox(const uint8_t* p, const uint8_t* end, int32_t numbers[4]) {
  for (int k = 0; k < 4 && p < end; ++k) {
    const bool negative = *p == '-';
    if (negative) ++p;
    const int32_t v = SvgReadDigits(&p, end);
    numbers[k] = negative ? -v : v;
    // The fraction is read only to step over it: "0 0 24.7 16" gives 0, 0, 24, 16.
    if (p < end && *p == '.') {
      ++p;
      SvgReadDigits(&p, end);
    }
    if (k == 3 || p >= end || *p >= '!' || *p == 0) break;
    while (p < end && *p < '!' && *p != 0) ++p;
  }
}

// The blocks the kit holds are really handles, so both adapters only cast between the two.
void* SvgKitAllocAdapter(void* block, size_t size) { return SVGAllocHook(static_cast<Handle>(block), size); }
void SvgKitReleaseAdapter(void* block) { IxelDisposeHandle(static_cast<Handle>(block)); }

// The rotated box of w x h, each side made to differ from the unrotated one by an even count.
void SvgTurnedBox(int32_t w, int32_t h, double angle, int32_t* bw, int32_t* bh) {
  const double r = angle * M_PI / 180.0, c = std::fabs(std::cos(r)), s = std::fabs(std::sin(r));
  *bw = static_cast<int32_t>(std::lround(w * c + h * s));
  *bh = static_cast<int32_t>(std::lround(w * s + h * c));
  // An even difference splits into two equal whole margins. For example 100 x 51 at 45 degrees
  // gives 107 x 107; 107 - 100 is odd, so the width becomes 108, while 107 - 51 is already even.
  if ((*bw - w) % 2 != 0) ++*bw;
  if ((*bh - h) % 2 != 0) ++*bh;
}

// Copies the kit's premultiplied pixels into a new port as straight alpha. The caller still owns
// the bitmap and gets the port.
PortRecord* SvgBitmapToOffscreen(const SvgKitBitmap& bitmap) {
  PortRecord* port = NewOffscreenPort(static_cast<int16_t>(bitmap.width), static_cast<int16_t>(bitmap.height), 32, 1);
  if (port == nullptr) return nullptr;
  EnableAlphaChannel(port);
  int32_t rowBytes = 0;
  auto* base = reinterpret_cast<uint8_t*>(GetPortPixels(port, nullptr, &rowBytes));
  int32_t w = 0, h = 0;
  // The loops below write the bitmap's full width and height, so a pixel store smaller than that
  // is refused.
  if (base == nullptr || !GetPortStoreExtent(port, &w, &h) || w < bitmap.width || h < bitmap.height) {
    DisposePort(port);
    return nullptr;
  }
  for (int32_t y = 0; y < bitmap.height; ++y) {
    const uint8_t* src = bitmap.pixels + static_cast<size_t>(y) * bitmap.stride;
    uint8_t* dst = base + static_cast<size_t>(y) * rowBytes;
    for (int32_t x = 0; x < bitmap.width; ++x, src += 4, dst += 4) {
      const uint32_t a = src[3];
      // Fully clear and fully opaque pixels are the same in both forms, and alpha 0 must not reach
      // the division.
      if (a == 0 || a == 255) {
        std::memcpy(dst, src, 4);
        continue;
      }
      for (int c = 0; c < 3; ++c) {
        // A channel of 64 under alpha 128 becomes 64 * 255 / 128 = 127. The clamp covers a channel
        // larger than its alpha.
        const uint32_t v = src[c] * 255u / a;
        dst[c] = static_cast<uint8_t>(v > 255 ? 255 : v);
      }
      dst[3] = static_cast<uint8_t>(a);
    }
  }
  return port;
}

}  // namespace

Boolean IsDonneesSVG(const void* data, int32_t length) {
  if (data == nullptr) return 0;
  const auto* d = static_cast<const uint8_t*>(data);
  // An XML opening alone is enough here; whether an svg element follows is found out by
  // SVGReadSize.
  if (length > 10 && (std::memcmp(d, "<?xml", 5) == 0 || std::memcmp(d, "<svg", 4) == 0)) return 1;
  return length > 20 && FindSvgTag(d, 1, length - 21) != nullptr;
}

// True means that the tag was found, not that a size was: both results may still be 0, which
// IxelRenderSVG refuses.
Boolean SVGReadSize(const void* data, int32_t length, int32_t* width, int32_t* height) {
  int32_t w = 0, h = 0;
  if (width) *width = 0;
  if (height) *height = 0;
  if (data == nullptr || length < 20) return 0;
  const auto* d = static_cast<const uint8_t*>(data);
  const uint8_t* end = d + length;
  const uint8_t* p = FindSvgTag(d, 0, length - 20);
  if (p == nullptr) return 0;
  // Walks the opening tag up to its '>'. With width="120" and viewBox="0 0 24 16" the result is
  // 120 x 16, the viewBox filling only the height.
  for (p += 4; p < end && *p != '>'; ++p) {
    if (SvgWordAt(p, end, "viewBox")) {
      p = SvgSkipToQuote(p + 7, end);
      if (p >= end || *p == '>') break;
      int32_t numbers[4] = {0, 0, 0, 0};
      SvgReadViewBox(p + 1, end, numbers);
      if (w == 0) w = numbers[2];
      if (h == 0) h = numbers[3];
    } else if (SvgWordAt(p, end, "width") || SvgWordAt(p, end, "height")) {
      // The side is cleared before reading, so an explicit attribute replaces what an earlier
      // viewBox supplied.
      const bool isWidth = *p == 'w';
      (isWidth ? w : h) = 0;
      p = SvgSkipToQuote(p + (isWidth ? 5 : 6), end);
      if (p >= end || *p == '>') break;
      const uint8_t* q = p + 1;
      (isWidth ? w : h) = SvgReadDigits(&q, end);
    }
  }
  if (width) *width = w;
  if (height) *height = h;
  return 1;
}

PortRecord* IxelRenderSVG(const void* data, int32_t length, int32_t width, int32_t height, int32_t deviceScale,
                          double angle, Boolean keepAspect, int32_t* marginX, int32_t* marginY) {
  if (marginX) *marginX = 0;
  if (marginY) *marginY = 0;
  if (!IsDonneesSVG(data, length)) return nullptr;
  int32_t w0 = 0, h0 = 0;
  if (!SVGReadSize(data, length, &w0, &h0) || w0 <= 0 || h0 <= 0) return nullptr;
  if (deviceScale < 1) deviceScale = 1;
  const int32_t H = height > 0 ? height : h0, W = width > 0 ? width : w0;
  double sx = static_cast<double>(W) / w0, sy = static_cast<double>(H) / h0;
  // The smaller factor fits both ways: a 100 x 50 picture for 200 x 200 has factors 2 and 4 and is
  // scaled by 2.
  if (keepAspect) sx = sy = sx < sy ? sx : sy;
  int32_t bw = W, bh = H;
  if (angle != 0) SvgTurnedBox(W, H, angle, &bw, &bh);
  // Multiplied in 64 bits, so that the limit below judges the true size before it is narrowed to
  // 32.
  const int64_t pw = static_cast<int64_t>(bw) * deviceScale, ph = static_cast<int64_t>(bh) * deviceScale;
  // Sizes come from outside data: the offscreen stays within what such data may ask for.
  if (!OutsideOffscreenSizeAllowed(pw, ph)) return nullptr;
  SetSvgKitAllocator(SvgKitAllocAdapter, SvgKitReleaseAdapter);
  SvgKitBitmap bitmap;
  if (!SvgKitRender(static_cast<const uint8_t*>(data), static_cast<size_t>(length), static_cast<int32_t>(pw),
                    static_cast<int32_t>(ph), sx * deviceScale, sy * deviceScale, angle, &bitmap))
    return nullptr;
  PortRecord* port = SvgBitmapToOffscreen(bitmap);
  if (port != nullptr) {
    // Back in units: a 216 pixel wide bitmap at scale 2 for a width of 100 gives (108 - 100) / 2 =
    // 4. A margin is negative when turning makes that side shorter, as with 100 x 50 at 90
    // degrees, where it is -25 across and 25 down.
    if (marginX) *marginX = (bitmap.width / deviceScale - W) / 2;
    if (marginY) *marginY = (bitmap.height / deviceScale - H) / 2;
  }
  SvgKitReleaseBitmap(&bitmap);
  return port;
}

PortRecord* IxelSVGToOffscreen(const void* data, int32_t length, int32_t width, int32_t height, Boolean keepAspect) {
  return IxelRenderSVG(data, length, width, height, 1, 0, keepAspect, nullptr, nullptr);
}

// The angle loses its fraction, so 12.7 draws as 12 degrees.
Boolean IxelDrawSVGInRect(const void* data, int32_t length, const Rect* rect, Boolean keepAspect, double angle) {
  if (rect == nullptr || rect->left >= rect->right || rect->top >= rect->bottom) return 0;
  PortRecord* current = GetPort(nullptr);
  if (current == nullptr) return 0;
  int32_t mx = 0, my = 0;
  PortRecord* off = IxelRenderSVG(data, length, rect->right - rect->left, rect->bottom - rect->top,
                                  GetDefaultWindowScale(), std::trunc(angle), keepAspect, &mx, &my);
  if (off == nullptr) return 0;
  // Grown by the margins on both sides, the target holds the whole turned box, still centred on
  // rect and not squeezed into it.
  const Rect dst{static_cast<int16_t>(rect->top - my), static_cast<int16_t>(rect->left - mx),
                 static_cast<int16_t>(rect->bottom + my), static_cast<int16_t>(rect->right + mx)};
  const Rect src = off->portRect;
  DrawingState state;
  SaveDrawingState(&state);
  PenNormal();
  CopyBits(GetPortBitMapForCopyBits(off), GetPortBitMapForCopyBits(current), &src, &dst, 0, nullptr);
  DisposePort(off);
  RestoreDrawingState(&state);
  return 1;
}

Boolean IsSVGFileName(const char* path) {
  if (path == nullptr) return 0;
  const size_t n = std::strlen(path);
  // A path that is just ".svg" passes too.
  return n >= 4 && strcasecmp(path + n - 4, ".svg") == 0;
}

PortRecord* IxelSVGFileToOffscreen(const char* path, int32_t width, int32_t height, Boolean keepAspect) {
  if (!IsSVGFileName(path)) return nullptr;
  // The handle belongs to this function and is disposed of whether or not the rendering worked.
  Handle bytes = ReadFileToHandle(path);
  if (bytes == nullptr) return nullptr;
  PortRecord* port = IxelSVGToOffscreen(*bytes, IxelGetHandleSize(bytes), width, height, keepAspect);
  IxelDisposeHandle(bytes);
  return port;
}

Boolean IxelDrawSVGFileInRect(const char* path, const Rect* rect, Boolean keepAspect, double angle) {
  if (!IsSVGFileName(path)) return 0;
  Handle bytes = ReadFileToHandle(path);
  if (bytes == nullptr) return 0;
  const Boolean drawn = IxelDrawSVGInRect(*bytes, IxelGetHandleSize(bytes), rect, keepAspect, angle);
  IxelDisposeHandle(bytes);
  return drawn;
}

Handle SVGAllocHook(Handle block, size_t size) {
  if (size > static_cast<size_t>(INT32_MAX)) return nullptr;
  const auto n = static_cast<int32_t>(size == 0 ? 1 : size);
  if (block == nullptr) return IxelNewHandle(n, FourCC("aSVG"));
  IxelSetHandleSize(block, n);
  // The resize reports nothing itself, so the size is read back. On failure the block is not
  // disposed of and stays with the caller.
  return IxelGetHandleSize(block) == n ? block : nullptr;
}
