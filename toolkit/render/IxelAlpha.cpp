/*
 * Reads, fills, combines and measures the pixels of ports, working on four-byte pixels that hold
 * blue, green, red and alpha in that order. A port has an alpha channel when its alphaPlane is
 * set; kAlphaInPixels marks one whose values sit in the fourth byte of the pixels. The pixel loops
 * first open an Area on the port, which fails when there is nothing to work on, and then count in
 * device pixels from its first one. Several operations turn the channel on themselves, and a newly
 * enabled channel starts fully opaque.
 */
#include "toolkit/render/IxelAlpha.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "toolkit/drawing/IxelDisplayScale.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/render/RenderInternal.h"

namespace {

// Width and height are in device pixels, scale is the device pixels per port unit, and alpha tells
// whether the fourth byte counts as opacity.
typedef PortPixels Area;

// The whole-port area from the first pixel, or the bounds' own size when sized.
bool OpenArea(const PortRecord* port, Area* a, bool boundsSize = false) {
  return OpenPortPixels(port, a, !boundsSize);
}

uint8_t* At(const Area& a, int32_t x, int32_t y) { return PixelAt(a, x, y); }

// The rectangle in device pixels, cut at the area's edges; false when empty.
bool RectSpan(const Area& a, const Rect* r, int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1) {
  // On a null rectangle the four outputs stay unset, so callers must test the result before using
  // them.
  if (!r) return false;
  *x0 = r->left * a.scale;
  *y0 = r->top * a.scale;
  *x1 = r->right * a.scale;
  *y1 = r->bottom * a.scale;
  // At scale 2 a rectangle from left -5 to right 20 becomes -10 to 40 and is cut to 0 to 40, so
  // the loops that follow need no bounds checks of their own.
  if (*x0 < 0) *x0 = 0;
  if (*y0 < 0) *y0 = 0;
  if (*x1 > a.width) *x1 = a.width;
  if (*y1 > a.height) *y1 = a.height;
  return *x0 < *x1 && *y0 < *y1;
}

// Writes the whole four-byte pixel, alpha byte included, whether or not the port has a channel.
// The span must already be cut to the area, as RectSpan does.
void FillWords(const Area& a, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t word) {
  for (int32_t y = y0; y < y1; ++y) {
    uint8_t* row = At(a, x0, y);
    if (word == 0) {
      std::memset(row, 0, static_cast<size_t>(x1 - x0) * 4);
      continue;
    }
    for (int32_t x = 0; x < x1 - x0; ++x) std::memcpy(row + x * 4, &word, 4);
  }
}

// Alpha goes in the top byte, so on a little-endian machine the word lands in memory as blue,
// green, red, alpha. Each part is masked to its low 8 bits.
uint32_t Word(int blue, int green, int red, int alpha) {
  return (static_cast<uint32_t>(alpha & 255) << 24) | (static_cast<uint32_t>(red & 255) << 16) |
         (static_cast<uint32_t>(green & 255) << 8) | static_cast<uint32_t>(blue & 255);
}

void SetAllAlpha(const Area& a, uint8_t value) {
  ForEachPixel(a, [value](uint8_t* p) { p[3] = value; });
}

// On null or unreadable text the output keeps its old value, so a caller that ignores the result
// must set it beforehand.
bool ReadHex(const char* text, unsigned* out) {
  unsigned v = 0;
  if (!text || std::sscanf(text, "%x", &v) != 1) return false;
  *out = v;
  return true;
}
}  // namespace

Boolean HasAlphaChannel(const PortRecord* port) { return port && port->alphaPlane != nullptr; }

void EnableAlphaChannel(PortRecord* port) {
  // An existing channel is left as it is, so calling this again never wipes transparency already
  // set.
  if (!port || port->alphaPlane) return;
  port->alphaPlane = kAlphaInPixels;
  FillAlphaChannel(port, 100);
}

void DisableAlphaChannel(PortRecord* port) {
  if (!port) return;
  // kAlphaInPixels is a marker and owns no memory; only a separately allocated plane may be
  // disposed. The alpha bytes in the pixels are not touched, but enabling the channel again
  // overwrites them with 255.
  if (port->alphaPlane && port->alphaPlane != kAlphaInPixels) IxelDisposePtr(port->alphaPlane);
  port->alphaPlane = nullptr;
}

void FillAlphaChannel(PortRecord* port, int16_t percent) {
  if (!port) return;
  if (!port->alphaPlane) port->alphaPlane = kAlphaInPixels;
  Area a;
  if (!OpenArea(port, &a)) return;
  // Percent is meant to be 0 to 100, rounded down: 50 gives 12750 / 100 = 127 and 100 gives 255.
  SetAllAlpha(a, static_cast<uint8_t>(static_cast<uint8_t>(percent) * 255 / 100));
}

PortRecord* NewAlphaOffscreen(const Rect* rect) {
  if (!rect) return nullptr;
  // The size is the rectangle's right and bottom, not its width and height: left 10, right 50
  // makes a port 50 wide. The channel is only marked here, so the alpha bytes stay as the new port
  // has them.
  PortRecord* port = NewOffscreenPort(rect->right, rect->bottom, 32, 1);
  if (port) port->alphaPlane = kAlphaInPixels;
  return port;
}

PortRecord* NewOffscreenLikePort(const Rect* rect, const PortRecord* like) {
  if (!rect) return nullptr;
  PortRecord* port = NewOffscreenPort(static_cast<int16_t>(rect->right - rect->left),
                                      static_cast<int16_t>(rect->bottom - rect->top), 32,
                                      GetWindowScale(like));
  // Goes through EnableAlphaChannel, so unlike NewAlphaOffscreen the new port starts opaque.
  if (port && HasAlphaChannel(like)) EnableAlphaChannel(port);
  return port;
}

void GetPortPixelsAndAlpha(const PortRecord* port, Rect* outBounds, Ptr* outBase,
                           int32_t* outRowBytes, int16_t* outPixelStep, Ptr* outAlpha,
                           int32_t* outAlphaRowBytes, int16_t* outAlphaStep,
                           Rect* outScaledBounds) {
  if (!port) return;
  Rect bounds;
  int32_t rowBytes;
  Ptr base = GetPortPixels(port, &bounds, &rowBytes);
  bool alpha = port->alphaPlane != nullptr;
  int16_t s = GetWindowScale(port);
  if (outBounds) *outBounds = bounds;
  if (outBase) *outBase = base;
  if (outRowBytes) *outRowBytes = rowBytes;
  if (outPixelStep) *outPixelStep = 4;
  // The alpha is described as a plane of its own that overlays the pixels: it starts at their
  // fourth byte, with a step of 4 and the same row length. Without a channel the three alpha
  // values are null, 0 and 0.
  if (outAlpha) *outAlpha = alpha && base ? base + 3 : nullptr;
  if (outAlphaRowBytes) *outAlphaRowBytes = alpha ? rowBytes : 0;
  if (outAlphaStep) *outAlphaStep = alpha ? 4 : 0;
  if (outScaledBounds)
    *outScaledBounds = Rect{static_cast<int16_t>(bounds.top * s), static_cast<int16_t>(bounds.left * s),
                            static_cast<int16_t>(bounds.bottom * s), static_cast<int16_t>(bounds.right * s)};
}

void GetPortPixel(const PortRecord* port, int16_t h, int16_t v, uint8_t* outRed, uint8_t* outGreen,
                  uint8_t* outBlue, uint8_t* outAlpha) {
  // Stays transparent black when the port cannot be opened or the point lies outside. The point is
  // in device pixels, not scaled port units.
  uint8_t px[4] = {0, 0, 0, 0};
  Area a;
  if (OpenArea(port, &a) && h >= 0 && v >= 0 && h < a.width && v < a.height) {
    std::memcpy(px, At(a, h, v), 4);
    if (!a.alpha) px[3] = 255;  // no channel: opaque
  }
  if (outRed) *outRed = px[2];
  if (outGreen) *outGreen = px[1];
  if (outBlue) *outBlue = px[0];
  if (outAlpha) *outAlpha = px[3];
}

void SetPortPixel(PortRecord* port, int16_t h, int16_t v, int red, int green, int blue, int16_t alpha) {
  Area a;
  if (!OpenArea(port, &a) || h < 0 || v < 0 || h >= a.width || v >= a.height) return;
  uint8_t* p = At(a, h, v);
  p[0] = static_cast<uint8_t>(blue);
  p[1] = static_cast<uint8_t>(green);
  p[2] = static_cast<uint8_t>(red);
  // A negative alpha changes the colour only.
  if (alpha >= 0 && a.alpha) p[3] = static_cast<uint8_t>(alpha);
}

void ReadPortBGRA(const PortRecord* port, uint8_t* buffer) {
  Area a;
  if (!buffer || !OpenArea(port, &a, true)) return;
  // Rows are packed without padding, so the buffer must hold width * height * 4 bytes at the size
  // of the port's bounds.
  size_t rowLength = static_cast<size_t>(a.width) * 4;
  for (int32_t y = 0; y < a.height; ++y) {
    uint8_t* out = buffer + rowLength * y;
    std::memcpy(out, At(a, 0, y), rowLength);
    if (!a.alpha)
      for (int32_t x = 0; x < a.width; ++x) out[x * 4 + 3] = 255;
  }
}

void WritePortBGRA(PortRecord* port, const uint8_t* data) {
  Area a;
  if (!data || !OpenArea(port, &a, true)) return;
  size_t rowLength = static_cast<size_t>(a.width) * 4;
  // Expects the packed layout ReadPortBGRA produces. The fourth byte is copied too, even when the
  // port has no channel.
  for (int32_t y = 0; y < a.height; ++y) std::memcpy(At(a, 0, y), data + rowLength * y, rowLength);
}

void HexToRGBColor(const char* text, RGBColor* outColor) {
  if (!outColor) return;
  unsigned v = 0;
  // The result is ignored on purpose of the preset 0: unreadable text gives black. Each 8-bit part
  // moves to the high byte, so "FF8000" gives red 0xFF00, green 0x8000 and blue 0.
  ReadHex(text, &v);
  outColor->red = static_cast<uint16_t>(((v >> 16) & 255) << 8);
  outColor->green = static_cast<uint16_t>(((v >> 8) & 255) << 8);
  outColor->blue = static_cast<uint16_t>((v & 255) << 8);
}

void AlphaFillRect(PortRecord* port, const Rect* rect, int red, int green, int blue, int16_t percent,
                   int16_t mode) {
  if (!port) return;
  // Enabling fills the whole port with opaque alpha first, so the pixels outside the rectangle
  // stay opaque after a mode 2 fill.
  if (mode == 2 && !port->alphaPlane) EnableAlphaChannel(port);
  Area a;
  int32_t x0, y0, x1, y1;
  if (!OpenArea(port, &a) || !RectSpan(a, rect, &x0, &y0, &x1, &y1)) return;
  uint32_t A = PercentToAlpha(percent);
  const uint8_t n[3] = {static_cast<uint8_t>(blue), static_cast<uint8_t>(green), static_cast<uint8_t>(red)};
  // Mode 2 replaces colour and alpha without blending. Mode 3 ignores the given colour and percent
  // and multiplies each pixel's colour by its own alpha. The other modes blend the colour in, and
  // mode 1 also builds up the alpha when there is a channel.
  if (mode == 2) {
    FillWords(a, x0, y0, x1, y1, Word(blue, green, red, static_cast<int>(A)));
    return;
  }
  if (mode == 3 && !a.alpha) return;  // every pixel opaque: the colours stay
  bool accumulate = mode == 1 && a.alpha;
  for (int32_t y = y0; y < y1; ++y) {
    uint8_t* p = At(a, x0, y);
    for (int32_t x = x0; x < x1; ++x, p += 4) {
      if (mode == 3) {
        // The alpha itself is kept, so running mode 3 twice darkens translucent pixels twice.
        for (int i = 0; i < 3; ++i) p[i] = static_cast<uint8_t>(Div255(p[i] * p[3]));
        continue;
      }
      if (A == 255) {
        std::memcpy(p, n, 3);
      } else {
        for (int i = 0; i < 3; ++i) p[i] = BlendByte(p[i], n[i], A);
      }
      // Adds the two opacities less their product: 128 over 128 gives 256 - 64 = 192, and the sum
      // never passes 255.
      if (accumulate) p[3] = static_cast<uint8_t>(A + p[3] - Div255(A * p[3]));
    }
  }
}

void FillRectColorAlpha(PortRecord* port, const Rect* rect, int red, int green, int blue, int16_t percent) {
  if (!port) return;
  EnableAlphaChannel(port);
  Area a;
  int32_t x0, y0, x1, y1;
  if (!OpenArea(port, &a) || !RectSpan(a, rect, &x0, &y0, &x1, &y1)) return;
  FillWords(a, x0, y0, x1, y1, Word(blue, green, red, PercentToAlpha(percent)));
}

void SetTransparentColor(PortRecord* port, const char* text) {
  if (!port) return;
  EnableAlphaChannel(port);
  // EnableAlphaChannel leaves an existing channel alone, so this fill is what clears transparency
  // from an earlier call.
  FillAlphaChannel(port, 100);
  unsigned v = 0;
  if (!ReadHex(text, &v)) return;  // no colour given: everything stays opaque
  Area a;
  if (!OpenArea(port, &a)) return;
  const uint8_t key[3] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16)};
  // Only an exact match of the three colour bytes becomes transparent; a shade one step away stays
  // opaque.
  ForEachPixel(a, [&key](uint8_t* p) { p[3] = std::memcmp(p, key, 3) == 0 ? 0 : 255; });
}

void CopyOffscreenCentered(const PortRecord* source, PortRecord* destination, int fillRed, int fillBlue,
                           int fillGreen, int fillAlpha) {
  Area s, d;
  if (!OpenArea(source, &s) || !OpenArea(destination, &d)) return;
  // With matching layouts the whole block is copied at once, row padding and alpha included. Equal
  // row bytes are essential here, since the rows are not copied one by one.
  if (source->bounds.right == destination->bounds.right && source->bounds.bottom == destination->bounds.bottom &&
      source->rowBytes == destination->rowBytes && s.scale == d.scale && s.alpha == d.alpha &&
      s.height == d.height) {
    std::memcpy(d.base, s.base, static_cast<size_t>(d.rowBytes) * d.height);
    return;
  }
  if (d.height <= 0) return;
  // Offsets from destination to source: a source 100 high on a destination 60 high gives 20,
  // cropping 20 rows at the top; 60 on 100 gives -20, leaving 20 rows of fill above. Note that the
  // parameters take blue before green.
  int32_t oy = (s.height - d.height) / 2, ox = (s.width - d.width) / 2;
  const uint8_t fill[4] = {static_cast<uint8_t>(fillBlue), static_cast<uint8_t>(fillGreen),
                           static_cast<uint8_t>(fillRed), static_cast<uint8_t>(fillAlpha)};
  for (int32_t y = 0; y < d.height; ++y) {
    int32_t sy = y + oy;
    uint8_t* p = At(d, 0, y);
    for (int32_t x = 0; x < d.width; ++x, p += 4) {
      int32_t sx = x + ox;
      bool inside = sy >= 0 && sy < s.height && sx >= 0 && sx < s.width;
      const uint8_t* from = inside ? At(s, sx, sy) : fill;
      std::memcpy(p, from, 3);
      // Pixels from a source without a channel count as opaque, while the surround takes the
      // fill's alpha. A destination without a channel keeps its fourth byte.
      if (d.alpha) p[3] = inside && !s.alpha ? 255 : from[3];
    }
  }
}

void AlphaFromLuminance(PortRecord* port) {
  EnableAlphaChannel(port);
  Area a;
  if (!OpenArea(port, &a)) return;
  // A plain mean of the three bytes, unweighted: 30, 60 and 90 give 60. The colours stay.
  ForEachPixel(a, [](uint8_t* p) { p[3] = static_cast<uint8_t>((p[0] + p[1] + p[2]) / 3); });
}

void AlphaToLuminance(PortRecord* port) {
  EnableAlphaChannel(port);
  Area a;
  if (!OpenArea(port, &a)) return;
  ForEachPixel(a, [](uint8_t* p) {
    // The alpha must be copied out before it is set to 255. A port that had no channel turns
    // white, as its new alpha is 255 throughout.
    p[0] = p[1] = p[2] = p[3];
    p[3] = 255;
  });
}

void InvertAlphaChannel(PortRecord* port) {
  EnableAlphaChannel(port);
  Area a;
  if (!OpenArea(port, &a)) return;
  // On a port that had no channel the result is fully transparent, because enabling it set 255
  // first.
  ForEachPixel(a, [](uint8_t* p) { p[3] = static_cast<uint8_t>(255 - p[3]); });
}

void CombineAlphaChannels(PortRecord* source, PortRecord* target, int16_t mode) {
  EnableAlphaChannel(source);
  EnableAlphaChannel(target);
  Area s, t;
  if (!OpenArea(source, &s) || !OpenArea(target, &t) || mode < 0 || mode > 3) return;
  // The source is centred on the target, and only the target's alpha bytes change. Both ports gain
  // a channel if they lacked one.
  int32_t oy = (s.height - t.height) / 2, ox = (s.width - t.width) / 2;
  for (int32_t y = 0; y < t.height; ++y) {
    int32_t sy = y + oy;
    uint8_t* p = At(t, 0, y);
    for (int32_t x = 0; x < t.width; ++x, p += 4) {
      int32_t sx = x + ox;
      if (sy < 0 || sy >= s.height || sx < 0 || sx >= s.width) {
        // Beyond the source, replacing clears the alpha; the other modes keep the target's value.
        if (mode == 0) p[3] = 0;
        continue;
      }
      uint32_t sa = At(s, sx, sy)[3], ta = p[3];
      // With target 200 and source 100: mode 0 gives 100, mode 1 gives 300 - 78 = 222, mode 2
      // gives 100 and mode 3 gives 78. Mode 2 tests first because the unsigned subtraction would
      // wrap below zero.
      switch (mode) {
        case 0: ta = sa; break;
        case 1: ta = ta + sa - Div255(ta * sa); break;
        case 2: ta = ta > sa ? ta - sa : 0; break;
        default: ta = Div255(ta * sa); break;
      }
      p[3] = static_cast<uint8_t>(ta);
    }
  }
}

Boolean IsAlphaOpaque(const PortRecord* port) {
  Area a;
  // A port without a channel or without pixels counts as opaque.
  if (!port || !port->alphaPlane || !OpenArea(port, &a)) return true;
  for (int32_t y = 0; y < a.height; ++y) {
    const uint8_t* p = At(a, 0, y);
    for (int32_t x = 0; x < a.width; ++x, p += 4)
      if (p[3] != 255) return false;
  }
  return true;
}

Boolean IsBlackMaskImage(const PortRecord* port) {
  Area a;
  if (!OpenArea(port, &a, true)) return true;
  for (int32_t y = 0; y < a.height; ++y) {
    const uint8_t* p = At(a, 0, y);
    for (int32_t x = 0; x < a.width; ++x, p += 4) {
      uint32_t alpha = a.alpha ? p[3] : 255;
      // Tests colour times alpha, so near-black passes: on an opaque pixel 1 gives 255 and is
      // accepted, 2 gives 510 and is not. A fully transparent pixel passes whatever its colour.
      if (p[0] * alpha >= 256 || p[1] * alpha >= 256 || p[2] * alpha >= 256) return false;
    }
  }
  return true;
}

void GetPortAverageRGB(const PortRecord* port, uint8_t* outRed, uint8_t* outGreen, uint8_t* outBlue,
                       uint8_t* outAlpha) {
  uint64_t sumA = 0, sumR = 0, sumG = 0, sumB = 0;
  Area a;
  bool open = OpenArea(port, &a);
  if (open) {
    ForEachPixel(a, [&](uint8_t* p) {
      uint32_t alpha = a.alpha ? p[3] : 255;
      sumA += alpha;
      // Colours are weighted by opacity, so transparent pixels do not tint the average. An opaque
      // red of 200 beside a fully transparent pixel gives 200 * 255 / 255 = 200, with an average
      // alpha of 255 / 2 = 127.
      sumR += Div255(p[2] * alpha);
      sumG += Div255(p[1] * alpha);
      sumB += Div255(p[0] * alpha);
    });
  }
  uint64_t pixels = open ? static_cast<uint64_t>(a.width) * a.height : 0;
  // No pixel or no opacity: transparent black rather than a division by zero.
  bool none = sumA == 0 || pixels == 0;
  if (outRed) *outRed = none ? 0 : static_cast<uint8_t>(sumR * 255 / sumA);
  if (outGreen) *outGreen = none ? 0 : static_cast<uint8_t>(sumG * 255 / sumA);
  if (outBlue) *outBlue = none ? 0 : static_cast<uint8_t>(sumB * 255 / sumA);
  if (outAlpha) *outAlpha = none ? 0 : static_cast<uint8_t>(sumA / pixels);
}

// Likeness of two ports as a percentage, 100 for equal colours; alpha is not compared. Ports that
// cannot be opened also answer 100.
float ComparePorts(const PortRecord* a, const PortRecord* b) {
  Area pa, pb;
  if (!OpenArea(a, &pa) || !OpenArea(b, &pb)) return 100.0f;
  auto scaled = [](const PortRecord* p, int32_t s) {
    return Rect{static_cast<int16_t>(p->bounds.top * s), static_cast<int16_t>(p->bounds.left * s),
                static_cast<int16_t>(p->bounds.bottom * s), static_cast<int16_t>(p->bounds.right * s)};
  };
  Rect ra = scaled(a, pa.scale), rb = scaled(b, pb.scale), common;
  SectRect(&ra, &rb, &common);
  // The common right and bottom serve as counts from each area's first pixel, then are limited to
  // both areas so neither pointer runs past its rows.
  int32_t rows = common.bottom, columns = common.right;
  if (rows > pa.height) rows = pa.height;
  if (rows > pb.height) rows = pb.height;
  if (columns > pa.width) columns = pa.width;
  if (columns > pb.width) columns = pb.width;
  if (rows <= 0 || columns <= 0) return 100.0f;  // nothing to compare: no difference
  float sum = 0.0f;
  for (int32_t y = 0; y < rows; ++y) {
    const uint8_t* p = At(pa, 0, y);
    const uint8_t* q = At(pb, 0, y);
    for (int32_t x = 0; x < columns; ++x, p += 4, q += 4) {
      float worst = 0.0f;
      for (int i = 0; i < 3; ++i) {
        int32_t dp = p[i] > 128 ? p[i] - 128 : 128 - p[i];
        int32_t dq = q[i] > 128 ? q[i] - 128 : 128 - q[i];
        int32_t diff = p[i] > q[i] ? p[i] - q[i] : q[i] - p[i];
        // The same difference weighs more near mid-grey: 118 against 138 gives 20 / 138, about
        // 0.14, while 0 against 20 gives 20 / 236, about 0.08. The quotient never exceeds 1, which
        // keeps the result between 0 and 100.
        float d = static_cast<float>(diff) / static_cast<float>(128 + (dp < dq ? dp : dq));
        if (d > worst) worst = d;
      }
      // Only the worst of the three channels counts, and squaring it makes a few strong
      // differences outweigh many faint ones.
      sum += worst * worst;
    }
  }
  return 100.0f * (1.0f - sum / static_cast<float>(rows * columns));
}
