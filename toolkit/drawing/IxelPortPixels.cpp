/*
 * Paints spans straight into the pixel memory of the current port, reads single pixels and moves
 * rows. The drawing calls fill a fresh Store through OpenStore and limit the rectangle to it;
 * FillPortSpan then picks Fill8, Span32 or Span32Mode by depth and pen mode. Port units are
 * multiplied by the window scale on the way, except in FillSpan32 and FillSpan32Mode, which take
 * device pixels. The limits are those of the store; the port's clip region is not consulted here.
 * The highlight colour is one value shared by all ports.
 */
#include "toolkit/drawing/IxelPortPixels.h"

#include <cstring>

#include "toolkit/drawing/DrawingInternal.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelDisplayScale.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPixelMath.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/platform/IxelPortStore.h"
#include "toolkit/render/IxelPathFill.h"

namespace {
constexpr RGBColor kDefaultHilite = {0x0000, 0xF000, 0x8000};
RGBColor gHilite = kDefaultHilite;

// The store of the current port seen from drawBase, in device pixels.
struct Store {
  PortRecord* port;
  uint8_t* base;
  int32_t rowBytes;
  int32_t width;   // device pixels from drawBase to the store's right edge
  int32_t height;
  // Bytes per pixel, not bits.
  int32_t bpp;
};

bool OpenStore(Store* s) {
  PortRecord* p = CurrentPort();
  if (!p) return false;
  // Comes first, because the extent, drawBase, rowBytes and depth are read from the port after it.
  UpdateGWorld(p);
  if (!GetPortStoreExtent(p, &s->width, &s->height)) return false;
  s->port = p;
  s->base = reinterpret_cast<uint8_t*>(p->drawBase);
  s->rowBytes = p->rowBytes;
  // Depths 24 and 32 both take 4 bytes; depths under 8 divide to 0 and are raised to 1.
  s->bpp = p->depth >= 24 ? 4 : p->depth / 8;
  if (s->bpp < 1) s->bpp = 1;
  return s->width > 0 && s->height > 0;
}

// Limits an inclusive device rectangle to the store; false when nothing is left.
bool Limit(const Store& s, int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1) {
  // With a width of 100, x1 = 120 becomes 99; a rectangle starting at 110 then has x0 > x1 and is
  // reported empty.
  if (x0 < 0) x0 = 0;
  if (y0 < 0) y0 = 0;
  if (x1 > s.width - 1) x1 = s.width - 1;
  if (y1 > s.height - 1) y1 = s.height - 1;
  return x0 <= x1 && y0 <= y1;
}

uint8_t Hi(uint16_t c) { return static_cast<uint8_t>(c >> 8); }

// Mix(200, 100, 51) is (100 * 51 + 200 * 204) / 255 = 180.
uint8_t Mix(uint8_t pixel, uint8_t colour, uint32_t a) { return BlendByte(pixel, colour, a); }

uint8_t PatternByte(const PortRecord* p, int32_t y, bool invert) {
  uint8_t b = p->pnPat[y & 7];
  return invert ? static_cast<uint8_t>(~b) : b;
}

// Tells whether the pattern, after inversion, is all ones (*fore true) or all zeros (*fore false);
// a mixed one returns false and leaves *fore alone.
bool SolidPattern(const uint8_t pattern[8], bool invert, bool* fore) {
  uint8_t first = invert ? static_cast<uint8_t>(~pattern[0]) : pattern[0];
  if (first != 0xFF && first != 0x00) return false;
  for (int i = 1; i < 8; ++i)
    if ((invert ? static_cast<uint8_t>(~pattern[i]) : pattern[i]) != first) return false;
  *fore = first == 0xFF;
  return true;
}

void Put(uint8_t* px, const RGBColor& c) {
  px[0] = Hi(c.blue);
  px[1] = Hi(c.green);
  px[2] = Hi(c.red);
}

// Laid out so that a little-endian store gives the blue, green, red order of Put, followed by 255.
uint32_t Opaque(const RGBColor& c) {
  return 0xFF000000u | (static_cast<uint32_t>(Hi(c.red)) << 16) |
         (static_cast<uint32_t>(Hi(c.green)) << 8) | Hi(c.blue);
}

void FillRows32(const Store& s, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t value) {
  for (int32_t y = y0; y <= y1; ++y) {
    uint8_t* row = s.base + static_cast<int64_t>(y) * s.rowBytes + static_cast<int64_t>(x0) * 4;
    if (y == y0) {
      uint32_t* px = reinterpret_cast<uint32_t*>(row);
      for (int32_t x = 0; x <= x1 - x0; ++x) std::memcpy(px + x, &value, 4);
    } else {  // later rows copy the first one
      std::memcpy(row, s.base + static_cast<int64_t>(y0) * s.rowBytes + static_cast<int64_t>(x0) * 4,
                  static_cast<size_t>(x1 - x0 + 1) * 4);
    }
  }
}

void Fill8(const Store& s, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  const PortRecord* p = s.port;
  int16_t mode = p->pnMode;
  bool invert = (mode & 4) != 0;
  uint8_t fore = static_cast<uint8_t>(p->foreIndex), back = static_cast<uint8_t>(p->backIndex);
  const uint8_t* inverse = GetInversionMap();
  // The low two bits choose copy (0), paint set bits only (1), invert under set bits (2) or
  // nothing (3); the value 4 in the mode inverts the pattern beforehand.
  int op = mode & 3;
  for (int32_t y = y0; y <= y1; ++y) {
    uint8_t* row = s.base + static_cast<int64_t>(y) * s.rowBytes;
    if (mode & 128) {
      for (int32_t x = x0; x <= x1; ++x) {
        if (row[x] == 10) row[x] = back;
        else if ((p->backIndex & 0xFFFF) != 0) row[x] = 10;
      }
      continue;
    }
    uint8_t pat = PatternByte(p, y, invert);
    // Copy must go on with an empty pattern row, as its clear bits paint the background.
    if (op == 3 || (pat == 0 && (op == 1 || op == 2))) continue;
    for (int32_t x = x0; x <= x1; ++x) {
      // The high bit is the leftmost pixel: a row of AA sets the even columns.
      bool set = (pat & (0x80 >> (x & 7))) != 0;
      switch (op) {
        case 0: row[x] = set ? fore : back; break;
        case 1: if (set) row[x] = fore; break;
        case 2: if (set && inverse) row[x] = inverse[row[x]]; break;
        default: break;
      }
    }
  }
}

// FillPortSpan sends only the copy and set-bits modes here. foreAlpha counts in the solid copy
// alone; patterned spans are written opaque.
void Span32(const Store& s, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  const PortRecord* p = s.port;
  int op = p->pnMode & 3;
  bool fore = false;
  bool solid = SolidPattern(p->pnPat, false, &fore);
  if (op == 0 && solid) {
    const RGBColor& c = fore ? p->foreColor : p->backColor;
    int32_t a = p->foreAlpha;
    if (a > 254) {
      FillRows32(s, x0, y0, x1, y1, Opaque(c));
    } else if (a > 0) {
      // Source over: colour channels mixed at the opacity, alpha accumulated.
      for (int32_t y = y0; y <= y1; ++y) {
        uint8_t* px = s.base + static_cast<int64_t>(y) * s.rowBytes + static_cast<int64_t>(x0) * 4;
        for (int32_t x = x0; x <= x1; ++x, px += 4) {
          px[0] = Mix(px[0], Hi(c.blue), a);
          px[1] = Mix(px[1], Hi(c.green), a);
          px[2] = Mix(px[2], Hi(c.red), a);
          // An opacity of 128 over a stored alpha of 128 gives 128 + 63 = 191; over 255 it stays
          // 255.
          px[3] = static_cast<uint8_t>(a + Div255(px[3] * (255 - a)));
        }
      }
    }
    return;
  }
  uint32_t f = Opaque(p->foreColor), b = Opaque(p->backColor);
  for (int32_t y = y0; y <= y1; ++y) {
    uint8_t pat = p->pnPat[y & 7];
    if (op == 1 && pat == 0) continue;
    uint32_t* px = reinterpret_cast<uint32_t*>(s.base + static_cast<int64_t>(y) * s.rowBytes) ;
    for (int32_t x = x0; x <= x1; ++x) {
      bool set = (pat & (0x80 >> (x & 7))) != 0;
      if (set) std::memcpy(px + x, &f, 4);
      else if (op == 0) std::memcpy(px + x, &b, 4);
    }
  }
}

// Serves 24-bit ports and the modes that FillPortSpan keeps from Span32. Unlike Span32 it leaves
// the fourth byte, alpha, untouched in every branch.
void Span32Mode(const Store& s, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  const PortRecord* p = s.port;
  int16_t mode = p->pnMode;
  bool invert = (mode & 4) != 0;
  const RGBColor& fc = p->foreColor;
  const RGBColor& bc = p->backColor;
  if (mode & 128) {
    // Darkens the highlight on dark backgrounds: a white background gives k = 1.0, a black one
    // 0.5, so a green of 240 becomes 120.
    double k = ((Hi(bc.red) + Hi(bc.green) + Hi(bc.blue)) / 3) / 510.0 + 0.5;
    uint8_t h[3] = {static_cast<uint8_t>(Hi(gHilite.blue) * k), static_cast<uint8_t>(Hi(gHilite.green) * k),
                    static_cast<uint8_t>(Hi(gHilite.red) * k)};
    uint8_t bk[3] = {Hi(bc.blue), Hi(bc.green), Hi(bc.red)};
    for (int32_t y = y0; y <= y1; ++y) {
      uint8_t* px = s.base + static_cast<int64_t>(y) * s.rowBytes + static_cast<int64_t>(x0) * 4;
      for (int32_t x = x0; x <= x1; ++x, px += 4) {
        // Exchanges exact matches of the two colours and leaves other pixels alone, so a second
        // pass with the same colours restores the first state.
        if (std::memcmp(px, h, 3) == 0) std::memcpy(px, bk, 3);
        else if (std::memcmp(px, bk, 3) == 0) std::memcpy(px, h, 3);
      }
    }
    return;
  }
  if (mode == kModeBlend) {
    uint8_t o[3] = {Hi(p->opColor.blue), Hi(p->opColor.green), Hi(p->opColor.red)};
    uint8_t fb[3] = {Hi(fc.blue), Hi(fc.green), Hi(fc.red)};
    uint8_t bb[3] = {Hi(bc.blue), Hi(bc.green), Hi(bc.red)};
    for (int32_t y = y0; y <= y1; ++y) {
      uint8_t pat = PatternByte(p, y, invert);
      if (pat == 0) continue;
      uint8_t* px = s.base + static_cast<int64_t>(y) * s.rowBytes + static_cast<int64_t>(x0) * 4;
      for (int32_t x = x0; x <= x1; ++x, px += 4) {
        const uint8_t* c = (pat & (0x80 >> (x & 7))) ? fb : bb;
        // opColor is a weight per channel: 255 takes the pattern's colour, 0 keeps the pixel.
        for (int i = 0; i < 3; ++i) px[i] = Mix(px[i], c[i], o[i]);
      }
    }
    return;
  }
  int op = mode & 3;
  bool fore = false;
  if (op == 0 && SolidPattern(p->pnPat, invert, &fore)) {
    const RGBColor& c = fore ? fc : bc;
    int32_t a = p->foreAlpha;
    if (a <= 0) return;
    for (int32_t y = y0; y <= y1; ++y) {
      uint8_t* px = s.base + static_cast<int64_t>(y) * s.rowBytes + static_cast<int64_t>(x0) * 4;
      for (int32_t x = x0; x <= x1; ++x, px += 4) {
        if (a > 254) {
          Put(px, c);
        } else {
          px[0] = Mix(px[0], Hi(c.blue), a);
          px[1] = Mix(px[1], Hi(c.green), a);
          px[2] = Mix(px[2], Hi(c.red), a);
        }
      }
    }
    return;
  }
  if (op == 3) return;
  for (int32_t y = y0; y <= y1; ++y) {
    uint8_t pat = PatternByte(p, y, invert);
    if (pat == 0 && op != 0) continue;
    uint8_t* px = s.base + static_cast<int64_t>(y) * s.rowBytes + static_cast<int64_t>(x0) * 4;
    for (int32_t x = x0; x <= x1; ++x, px += 4) {
      bool set = (pat & (0x80 >> (x & 7))) != 0;
      if (op == 1) {
        if (set) Put(px, fc);
      } else if (op == 2) {
        if (set) {
          px[0] = static_cast<uint8_t>(~px[0]);
          px[1] = static_cast<uint8_t>(~px[1]);
          px[2] = static_cast<uint8_t>(~px[2]);
        }
      } else {
        Put(px, set ? fc : bc);
      }
    }
  }
}

// Device rectangle of inclusive units, limited to the store.
bool DeviceRect(const Store& s, int16_t left, int16_t top, int16_t right, int16_t bottom,
                int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1) {
  // Units are inclusive, so the far edge is the last device pixel of its unit: at scale 2, units 3
  // to 5 become pixels 6 to 11.
  int32_t sc = GetWindowScale(s.port);
  *x0 = left * sc;
  *y0 = top * sc;
  *x1 = (right + 1) * sc - 1;
  *y1 = (bottom + 1) * sc - 1;
  return Limit(s, *x0, *y0, *x1, *y1);
}
}  // namespace

void FillPortSpan(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t, int16_t) {
  Store s;
  if (!OpenStore(&s)) return;
  if (IxelStampRecording()) {
    // A stamp repeats a solid opaque span of the fore colour written whole.
    int32_t x0, y0, x1, y1, sc = GetWindowScale(s.port);
    // Comparing with the unlimited values shows whether the store cut the span; a cut or non-plain
    // span is still reported, but with false.
    const bool inside = DeviceRect(s, left, top, right, bottom, &x0, &y0, &x1, &y1) && x0 == left * sc &&
                        y0 == top * sc && x1 == (right + 1) * sc - 1 && y1 == (bottom + 1) * sc - 1;
    bool fore = false;
    const bool plain = s.port->depth >= 32 && (s.port->pnMode & ~8) == 0 && SolidPattern(s.port->pnPat, false, &fore) &&
                       fore && s.port->foreAlpha > 254 && !s.port->penPixPat;
    IxelStampSpan(s.port, x0, y0, x1, y1, inside && plain);
  }
  // Given in port units and before the limit, so the call is made even for a span that lies
  // outside the store.
  InvalRectCoords(left, top, right, bottom);
  int32_t x0, y0, x1, y1;
  if (!DeviceRect(s, left, top, right, bottom, &x0, &y0, &x1, &y1)) return;
  int16_t depth = s.port->depth;
  if (depth >= 32 && ((s.port->pnMode & ~8) == 0 || (s.port->pnMode & ~8) == 1)) Span32(s, x0, y0, x1, y1);
  else if (depth >= 24) Span32Mode(s, x0, y0, x1, y1);
  else Fill8(s, x0, y0, x1, y1);
}

// Takes device pixels, so nothing is scaled, and unlike FillPortSpan it makes no InvalRectCoords
// call. Stores without 4-byte pixels are left alone.
void FillSpan32(int16_t left, int16_t top, int16_t right, int16_t bottom) {
  Store s;
  int32_t x0 = left, y0 = top, x1 = right, y1 = bottom;
  if (OpenStore(&s) && s.bpp == 4 && Limit(s, x0, y0, x1, y1)) Span32(s, x0, y0, x1, y1);
}

void FillSpan32Mode(int16_t left, int16_t top, int16_t right, int16_t bottom) {
  Store s;
  int32_t x0 = left, y0 = top, x1 = right, y1 = bottom;
  if (OpenStore(&s) && s.bpp == 4 && Limit(s, x0, y0, x1, y1)) Span32Mode(s, x0, y0, x1, y1);
}

// Reads the top left device pixel of the unit. Without a store, or outside it, the colour is white
// and the result -1.
int16_t ReadPortPixel(int16_t x, int16_t y, RGBColor* out) {
  Store s;
  RGBColor c{0xFFFF, 0xFFFF, 0xFFFF};
  int16_t result = -1;
  if (OpenStore(&s)) {
    int32_t sc = GetWindowScale(s.port);
    int32_t dx = x * sc, dy = y * sc;
    if (dx >= 0 && dy >= 0 && dx < s.width && dy < s.height) {
      const uint8_t* px = s.base + static_cast<int64_t>(dy) * s.rowBytes + static_cast<int64_t>(dx) * s.bpp;
      if (s.port->depth >= 24) c = RGBColor{static_cast<uint16_t>(px[2] << 8), static_cast<uint16_t>(px[1] << 8),
                                            static_cast<uint16_t>(px[0] << 8)};
      else Index2Color(px[0], &c);
      result = 0;
    }
  }
  if (out) *out = c;
  return result;
}

// Moves x2 - x1 units, x2 itself not included, one device row at a time.
void MovePortRow(int16_t x1, int16_t y, int16_t x2, int16_t dx, int16_t dy) {
  Store s;
  if (!OpenStore(&s)) return;
  int32_t b = s.port->depth == 8 ? 1 : 4;
  InvalRectCoords(dx, dy, static_cast<int16_t>(dx + x2 - x1), dy);
  int32_t sc = GetWindowScale(s.port);
  int32_t n = (x2 - x1) * sc;  // device pixels per row
  int32_t sx = x1 * sc, tx = dx * sc;
  // Keep both ends inside the store.
  if (sx < 0) { n += sx; tx -= sx; sx = 0; }
  // Cutting one end shifts the other by as much: tx = -4, sx = 10, n = 20 becomes tx = 0, sx = 14,
  // n = 16.
  if (tx < 0) { n += tx; sx -= tx; tx = 0; }
  if (sx + n > s.width) n = s.width - sx;
  if (tx + n > s.width) n = s.width - tx;
  if (n <= 0) return;
  for (int32_t k = 0; k < sc; ++k) {
    int32_t from = y * sc + k, to = dy * sc + k;
    if (from < 0 || to < 0 || from >= s.height || to >= s.height) continue;
    // memmove, since source and target overlap when a row is shifted within itself.
    std::memmove(s.base + static_cast<int64_t>(to) * s.rowBytes + static_cast<int64_t>(tx) * b,
                 s.base + static_cast<int64_t>(from) * s.rowBytes + static_cast<int64_t>(sx) * b,
                 static_cast<size_t>(n) * b);
  }
}

void LMGetHiliteRGB(RGBColor* out) {
  if (out) *out = gHilite;
}

void ResetPortPixelsState() { gHilite = kDefaultHilite; }

// The new colour serves from the next highlight on; pixels painted with a different old one no
// longer match and are not turned back by Span32Mode.
void LMSetHiliteRGB(const RGBColor* color) {
  if (color) gHilite = *color;
}
