/*
 * Paints gradients straight into the pixels of a 32-bit port and works out flat colours for pen
 * patterns. The path gradient draws its shape as a grey mask in an offscreen, turns that into
 * alpha, lays two four-corner gradients over the colours with the alpha left as it is, and copies
 * the result to the port that was current. Both rectangle gradients clip through PixelRect and mix
 * through Blend. The pattern functions only compute a colour and touch no pixels.
 */
#include "toolkit/render/IxelGradientFill.h"

#include <cmath>
#include <initializer_list>

#include "toolkit/drawing/IxelCopyBits.h"
#include "toolkit/drawing/IxelDisplayScale.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/render/IxelAlpha.h"
#include "toolkit/render/IxelComposite.h"
#include "toolkit/render/IxelPathFill.h"
#include "toolkit/render/RenderInternal.h"

namespace {

struct Rgb {
  int r, g, b;
};

// The device-pixel rectangle of rect in the port's area; false when nothing is left.
bool PixelRect(const PortPixels& px, const Rect* rect, int32_t* l, int32_t* t, int32_t* r, int32_t* b) {
  *l = rect->left * px.scale;
  *t = rect->top * px.scale;
  *r = rect->right * px.scale;
  *b = rect->bottom * px.scale;
  // The callers span their gradients over the clipped rectangle, so a rect hanging over the port's
  // edge shows its whole colour range in the part that is left.
  if (*l < 0) *l = 0;
  if (*t < 0) *t = 0;
  if (*r > px.width) *r = px.width;
  if (*b > px.height) *b = px.height;
  return *l < *r && *t < *b;
}

// Puts the colour into the pixel: replaced at full opacity, else blended.
void Blend(const PortPixels& px, uint8_t* p, const int c[3], int a, bool updateAlpha) {
  // c is in red, green, blue order while the pixel bytes run blue, green, red, hence the reversed
  // indexes. Full opacity needs no mixing with the old pixel.
  if (a == 255 && !updateAlpha) {
    p[0] = static_cast<uint8_t>(c[2]);
    p[1] = static_cast<uint8_t>(c[1]);
    p[2] = static_cast<uint8_t>(c[0]);
    return;
  }
  // Integer mix, rounded down: an old byte of 100 with colour 200 at a = 127 gives (100 * 128 +
  // 127 * 200) / 255 = 149. The alpha below grows as a union of coverages: 100 becomes 100 + 127 -
  // 49 = 178.
  p[0] = static_cast<uint8_t>((p[0] * (255 - a) + a * c[2]) / 255);
  p[1] = static_cast<uint8_t>((p[1] * (255 - a) + a * c[1]) / 255);
  p[2] = static_cast<uint8_t>((p[2] * (255 - a) + a * c[0]) / 255);
  // A port without a channel has no alpha bytes to keep.
  if (updateAlpha && px.alpha) p[3] = static_cast<uint8_t>(p[3] + a - a * p[3] / 255);
}

void FourCorners(PortRecord* port, const Rect& r, const Rgb& tl, const Rgb& tr, const Rgb& bl, const Rgb& br,
                 int percent, bool updateAlpha) {
  FourCornerGradientRect(port, &r, tl.r, tl.g, tl.b, tr.r, tr.g, tr.b, bl.r, bl.g, bl.b, br.r, br.g, br.b, percent,
                         updateAlpha);
}

}  // namespace

void FourCornerGradientRect(PortRecord* port, const Rect* rect, int tlR, int tlG, int tlB, int trR, int trG, int trB,
                            int blR, int blG, int blB, int brR, int brG, int brB, int percent, bool updateAlpha) {
  PortPixels px;
  if (!port || !rect || !OpenPortPixels(port, &px, true)) return;
  int32_t l, t, r, b;
  if (!PixelRect(px, rect, &l, &t, &r, &b)) return;
  // 50 percent gives 127, and 100 percent gives exactly 255, the value Blend needs for plain
  // replacement.
  const int a = percent * 255 / 100;
  const float tl[3] = {float(tlR), float(tlG), float(tlB)}, tr[3] = {float(trR), float(trG), float(trB)};
  const float bl[3] = {float(blR), float(blG), float(blB)}, br[3] = {float(brR), float(brG), float(brB)};
  // A side one pixel long has no span to interpolate over: it takes the first colour.
  const float spanV = static_cast<float>(b - 1 - t), spanH = static_cast<float>(r - 1 - l);
  // The span is one less than the number of rows, so the last row reaches the bottom colours
  // exactly: with five rows it is 4, and the third row gets v = 0.5.
  for (int32_t y = t; y < b; ++y) {
    const float v = spanV > 0 ? static_cast<float>(y - t) / spanV : 0.0f;
    uint8_t* p = PixelAt(px, l, y);
    for (int32_t x = l; x < r; ++x, p += 4) {
      const float u = spanH > 0 ? static_cast<float>(x - l) / spanH : 0.0f;
      int c[3];
      // The four weights sum to 1, so corner colours in the byte range give a result in the byte
      // range.
      for (int k = 0; k < 3; ++k)
        c[k] = static_cast<int>(tl[k] * (1 - u) * (1 - v) + tr[k] * u * (1 - v) + bl[k] * (1 - u) * v +
                                br[k] * u * v);
      Blend(px, p, c, a, updateAlpha);
    }
  }
}

void AngledGradientRect(PortRecord* port, int width, const Rect* rect, int redA, int greenA, int blueA, float angle,
                        int redB, int greenB, int blueB, int percent, bool updateAlpha) {
  PortPixels px;
  if (!port || !rect || !OpenPortPixels(port, &px, true)) return;
  int32_t l, t, r, b;
  if (!PixelRect(px, rect, &l, &t, &r, &b)) return;
  const int a = percent * 255 / 100;
  // The band is centred on the middle of the clipped rectangle, in device pixels.
  const float cx = (l + r) / 2.0f, cy = (t + b) / 2.0f;
  const float theta = angle * 3.14159265f / 180.0f, s = std::sin(theta), co = std::cos(theta);
  const float ca[3] = {float(redA), float(greenA), float(blueA)}, cb[3] = {float(redB), float(greenB), float(blueB)};
  for (int32_t y = t; y < b; ++y) {
    uint8_t* p = PixelAt(px, l, y);
    for (int32_t x = l; x < r; ++x, p += 4) {
      // Signed distance from the centre along (sin, cos): downwards at angle 0, to the right at
      // 90. With width 10 and angle 0, a pixel 3 below the centre has tt = 0.3 and takes 0.8 of B
      // and 0.2 of A; beyond half a width either way the colour is plain.
      const float d = s * (static_cast<float>(x) - cx) + co * (static_cast<float>(y) - cy);
      // Without a band the colours meet at a hard edge.
      const float tt = width > 0 ? d / static_cast<float>(width) : (d > 0 ? 1.0f : d < 0 ? -1.0f : 0.0f);
      int c[3];
      for (int k = 0; k < 3; ++k) {
        if (tt < -0.5f) c[k] = static_cast<int>(ca[k]);
        else if (tt > 0.5f) c[k] = static_cast<int>(cb[k]);
        else c[k] = static_cast<int>((tt + 0.5f) * cb[k] + (0.5f - tt) * ca[k]);
      }
      Blend(px, p, c, a, updateAlpha);
    }
  }
}

void PaintPathGradient(Handle path, const RectF* bounds, FillStyle* style, uint8_t opacity) {
  // Kept because SetPort below makes the offscreen current; the target has to be put back before
  // the copy.
  PortRecord* target = CurrentPort();
  if (!path || !*path || !bounds || !style || !target) return;
  // Whole pixels around the bounds: a bottom of 10.2 gives 11, and so does 10.0, which leaves a
  // spare row.
  const Rect r{static_cast<int16_t>(std::floor(bounds->top)), static_cast<int16_t>(std::floor(bounds->left)),
               static_cast<int16_t>(std::floor(bounds->bottom + 1.0f)),
               static_cast<int16_t>(std::floor(bounds->right + 1.0f))};
  Rect r0 = r;
  OffsetRect(&r0, static_cast<int16_t>(-r.left), static_cast<int16_t>(-r.top));
  PortRecord* off = NewOffscreenLikePort(&r0, target);
  if (!off) return;
  SetPort(off);
  // The offscreen is filled before the path is drawn because its brightness is turned into alpha
  // afterwards.
  AlphaFillRect(off, &off->portRect, 0, 0, 0, 100, 0);
  const int32_t count = IxelGetHandleSize(path) / static_cast<int32_t>(sizeof(CurvePointF));
  auto* pts = reinterpret_cast<CurvePointF*>(*path);
  // The shift is a whole number, so the points keep their fractions and the edge keeps its
  // antialiasing: 12.3 becomes 0.3.
  const float dh = -static_cast<float>(r.left), dv = -static_cast<float>(r.top);
  for (int32_t i = 0; i < count; ++i) {
    for (PointF* q : {&pts[i].anchor, &pts[i].in, &pts[i].out}) {
      q->h += dh;
      q->v += dv;
    }
  }
  // 257 spreads a byte over 16 bits: 255 becomes 65535 and 128 becomes 32896.
  const uint16_t grey = static_cast<uint16_t>(opacity * 257);
  DrawPathInPort(off, pts, count, grey, grey, grey, 0, 1.0f, 255, 0, 0, 2, 0, 0);
  AlphaFromLuminance(off);  // the alpha now holds coverage x opacity

  Rgb c[4];
  for (int i = 0; i < 4; ++i)
    c[i] = Rgb{style->stops[i].red >> 8, style->stops[i].green >> 8, style->stops[i].blue >> 8};
  // The four colours are the start and end of the first half, then of the second. One stop fills
  // them all.
  if (style->stopCount == 1) {
    c[1] = c[2] = c[3] = c[0];
  } else if (style->stopCount == 2) {
    // Both inner colours are the midpoint, so the two halves join without a step.
    const Rgb m{(c[0].r + c[1].r) / 2, (c[0].g + c[1].g) / 2, (c[0].b + c[1].b) / 2};
    c[3] = c[1];
    c[1] = c[2] = m;
  } else if (style->stopCount == 3) {
    // The middle stop ends one half and starts the other. c[2] has to move to c[3] before it is
    // overwritten. With four stops the halves meet in a step wherever stops 1 and 2 differ.
    c[3] = c[2];
    c[2] = c[1];
  }
  const Rect& pr = off->portRect;
  // updateAlpha is false in these fills, since the alpha already holds the path's mask.
  if (style->direction) {
    const int16_t mid = static_cast<int16_t>((pr.left + pr.right) / 2);
    FourCorners(off, Rect{pr.top, pr.left, pr.bottom, mid}, c[0], c[1], c[0], c[1], 100, false);
    FourCorners(off, Rect{pr.top, mid, pr.bottom, pr.right}, c[2], c[3], c[2], c[3], 100, false);
  } else {
    const int16_t mid = static_cast<int16_t>((pr.top + pr.bottom) / 2);
    FourCorners(off, Rect{pr.top, pr.left, mid, pr.right}, c[0], c[0], c[1], c[1], 100, false);
    FourCorners(off, Rect{mid, pr.left, pr.bottom, pr.right}, c[2], c[2], c[3], c[3], 100, false);
  }
  SetPort(target);
  if (target->frameMode) CopyBitsAlpha(off, &r0, &r, 1);
  else CopyBits(GetPortBitMapForCopyBits(off), GetPortBitMapForCopyBits(target), &r0, &r, 0, nullptr);
  DisposePort(off);
}

void PatternBlendColour(const uint8_t* pattern, const RGBColor* fore, const RGBColor* back, RGBColor* out) {
  if (!fore || !back || !out) return;
  if (!pattern) {
    *out = *fore;
    return;
  }
  bool ones = true, zeros = true;
  int n = 0;
  for (int i = 0; i < 8; ++i) {
    ones &= pattern[i] == 0xFF;
    zeros &= pattern[i] == 0;
    // n counts the set bits of the 64, which is the share of the foreground.
    for (int bit = 0; bit < 8; ++bit) n += (pattern[i] >> bit) & 1;
  }
  if (ones) {
    *out = *fore;
    return;
  }
  if (zeros) {
    *out = *back;
    return;
  }
  // 0.015625 is 1/64. With 16 bits set, a foreground of 65535 on 0 gives 16383.75, cut to 16383.
  auto mix = [n](uint16_t f, uint16_t b) {
    return static_cast<uint16_t>(std::floor((static_cast<float>(b) * static_cast<float>(64 - n) +
                                             static_cast<float>(f) * static_cast<float>(n)) * 0.015625f));
  };
  const RGBColor f = *fore, b = *back;
  *out = RGBColor{mix(f.red, b.red), mix(f.green, b.green), mix(f.blue, b.blue)};
}

void PortPenColour(const PortRecord* port, RGBColor* out) {
  // With a null argument, out keeps what the caller had in it.
  if (!port || !out) return;
  if (port->penPixPat) *out = port->foreColor;
  else PatternBlendColour(port->pnPat, &port->foreColor, &port->backColor, out);
}
