/*
 * Blurs, fades and shades 32-bit ports by working directly on their pixel bytes. A blur is a row
 * pass followed by a column pass, both built on the running sums of BoxSums, with ForEachLine
 * copying each line out before results go back. The two shadow functions move the port's alpha
 * into a second port, blur it there with BlurAlphaChannel, and only then combine it with the
 * picture. Radii and offsets are turned into pixels with the scale of the opened port.
 */
#include "toolkit/render/IxelOffscreenEffects.h"

#include <cstring>
#include <vector>

#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/render/IxelAlpha.h"
#include "toolkit/render/IxelComposite.h"
#include "toolkit/render/RenderInternal.h"

namespace {

bool Open(const PortRecord* port, PortPixels* p) { return OpenPortPixels(port, p, false); }

// Box sums over one line of n samples: out[i] = the samples i - D .. i + D - 1, those
// before the start counting as low and those past the end as high.
void BoxSums(const std::vector<uint8_t>& in, int32_t D, uint32_t low, uint32_t high, std::vector<uint32_t>* out) {
  int32_t n = static_cast<int32_t>(in.size());
  auto sample = [&](int32_t i) { return i < 0 ? low : i >= n ? high : in[static_cast<size_t>(i)]; };
  // Window of sample 0: D samples before the start, then the first D of the line. Each step drops
  // one sample and adds one, so the cost does not grow with D. For 10, 20, 30 with D = 1 and 0
  // outside, the sums are 10, 30, 50.
  uint32_t sum = static_cast<uint32_t>(D) * low;
  for (int32_t i = 0; i < D; ++i) sum += sample(i);
  out->resize(in.size());
  for (int32_t i = 0; i < n; ++i) {
    (*out)[static_cast<size_t>(i)] = sum;
    sum -= sample(i - D);
    sum += sample(i + D);
  }
}

// Byte `channel` of every line of pixels (rows when horizontal, else columns) replaced
// through blur(line samples, sums out).
template <typename F>
void ForEachLine(const PortPixels& p, bool horizontal, int channel, F blur) {
  int32_t lines = horizontal ? p.height : p.width, n = horizontal ? p.width : p.height;
  // The window still needs original values behind the current sample, so the line is read from
  // this copy while the port is overwritten.
  std::vector<uint8_t> in(static_cast<size_t>(n > 0 ? n : 0));
  for (int32_t l = 0; l < lines; ++l) {
    auto at = [&](int32_t i) { return horizontal ? PixelAt(p, i, l) : PixelAt(p, l, i); };
    for (int32_t i = 0; i < n; ++i) in[static_cast<size_t>(i)] = at(i)[channel];
    blur(in, [&](int32_t i, uint8_t v) { at(i)[channel] = v; });
  }
}

void BlurAlphaPass(PortRecord* port, int16_t radius, bool outsideOpaque, bool multiply, bool horizontal) {
  PortPixels p;
  // A radius below 1 would make the divisor 2 * D zero.
  if (!Open(port, &p) || !p.alpha || radius < 1) return;
  int32_t D = radius * p.scale;
  uint32_t outside = outsideOpaque ? 255 : 0;
  std::vector<uint32_t> sums;
  ForEachLine(p, horizontal, 3, [&](const std::vector<uint8_t>& in, auto put) {
    BoxSums(in, D, outside, outside, &sums);
    for (size_t i = 0; i < in.size(); ++i) {
      // For D = 2, a sum of 510 and an own alpha of 128, the plain result is 510 / 4 = 127 and the
      // multiplied one 510 * 128 / 1020 = 64. The product is taken in 64 bits because it can
      // outgrow 32 at large radii.
      uint64_t v = multiply ? static_cast<uint64_t>(sums[i]) * in[i] / (2u * D * 255u) : sums[i] / (2u * D);
      put(static_cast<int32_t>(i), static_cast<uint8_t>(v));
    }
  });
}

void BlurColourPass(const PortPixels& p, int32_t D, bool horizontal) {
  std::vector<uint32_t> sums;
  for (int channel = 0; channel < 3; ++channel)
    ForEachLine(p, horizontal, channel, [&](const std::vector<uint8_t>& in, auto put) {
      // front() and back() need at least one sample; they stand for everything outside the line,
      // so the edges do not darken.
      if (in.empty()) return;
      BoxSums(in, D, in.front(), in.back(), &sums);
      for (size_t i = 0; i < in.size(); ++i) put(static_cast<int32_t>(i), static_cast<uint8_t>(sums[i] / (2u * D)));
    });
}

// A bare cast would wrap, turning 300 into 44.
uint8_t ClampByte(int64_t v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

}  // namespace

void BlurAlphaHorizontal(PortRecord* port, int16_t radius, uint8_t outsideOpaque, uint8_t multiply) {
  BlurAlphaPass(port, radius, outsideOpaque != 0, multiply != 0, true);
}

void BlurAlphaVertical(PortRecord* port, int16_t radius, uint8_t outsideOpaque, uint8_t multiply) {
  BlurAlphaPass(port, radius, outsideOpaque != 0, multiply != 0, false);
}

void BlurAlphaChannel(PortRecord* port, int16_t radius, uint8_t outsideOpaque) {
  if (radius <= 0) return;
  // The second pass reads what the first one wrote, which makes the average cover a square.
  BlurAlphaHorizontal(port, radius, outsideOpaque, 0);
  BlurAlphaVertical(port, radius, outsideOpaque, 0);
}

void InnerBlurAlphaChannel(PortRecord* port, int16_t radius, uint8_t outsideOpaque) {
  if (radius <= 0) return;
  // Each pass multiplies by the alpha it finds, so no pixel gains opacity and transparent pixels
  // stay transparent.
  BlurAlphaHorizontal(port, radius, outsideOpaque, 1);
  BlurAlphaVertical(port, radius, outsideOpaque, 1);
}

void BlurOffscreen(PortRecord* port, int16_t radius) {
  PortPixels p;
  if (radius < 1 || !Open(port, &p)) return;
  BlurColourPass(p, radius * p.scale, true);
  BlurColourPass(p, radius * p.scale, false);
}

double ScaleAlphaChannel(PortRecord* port, float percent) {
  PortPixels p;
  if (!Open(port, &p)) return 0;
  // Without a channel there is nothing to scale: the percentage itself becomes the alpha, 50
  // giving 127. It is written after the channel is enabled, so it replaces whatever the bytes
  // held. The returned value is not clamped.
  if (!p.alpha) {
    double v = static_cast<double>(percent) * 2.55;
    uint8_t a = ClampByte(static_cast<int64_t>(v));
    EnableAlphaChannel(port);
    ForEachPixel(p, [a](uint8_t* px) { px[3] = a; });
    return v;
  }
  double factor = static_cast<double>(percent) * 2.56;
  // Fixed point with 256 as one: 50 percent gives 128, and an alpha of 200 becomes 128 * 200 >> 8
  // = 100. Above 100 percent the alpha rises, up to 255.
  int64_t k = static_cast<int64_t>(factor);
  if (k == 256) return factor;
  if (k < 0) k = 0;
  ForEachPixel(p, [k](uint8_t* px) { px[3] = ClampByte((k * px[3]) >> 8); });
  return factor;
}

void ProgressiveFadeAlpha(PortRecord* port, float topLeft, float topRight, float bottomLeft, float bottomRight) {
  PortPixels p;
  if (!Open(port, &p) || !p.alpha) return;
  for (int32_t y = 0; y < p.height; ++y) {
    // Divided by the height, not the height less one, so the last row stops just short of the
    // bottom values: four rows use 0, 0.25, 0.5 and 0.75.
    float fy = static_cast<float>(y) / static_cast<float>(p.height);
    float left = (1 - fy) * topLeft + fy * bottomLeft, right = (1 - fy) * topRight + fy * bottomRight;
    uint8_t* px = PixelAt(p, 0, y);
    for (int32_t x = 0; x < p.width; ++x, px += 4) {
      float fx = static_cast<float>(x) / static_cast<float>(p.width);
      float v = ((1 - fx) * left + fx * right) * 0.01f * px[3];
      // The limits are tested before the cast, since converting a float outside the byte's range
      // is undefined.
      px[3] = v > 255 ? 255 : v < 0 ? 0 : static_cast<uint8_t>(v);
    }
  }
}

void MakeInnerShadow(PortRecord* port, int16_t dx, int16_t dy, int16_t red, int16_t green, int16_t blue,
                     int16_t radius, int16_t percent) {
  PortPixels p;
  if (!Open(port, &p) || !p.alpha) return;
  Rect size = {0, 0, static_cast<int16_t>(port->bounds.bottom - port->bounds.top),
               static_cast<int16_t>(port->bounds.right - port->bounds.left)};
  PortRecord* shifted = NewOffscreenLikePort(&size, port);
  PortPixels t;
  if (!shifted || !Open(shifted, &t)) {
    DisposePort(shifted);
    return;
  }
  // Pixels that the moved alpha does not reach have to count as uncovered, which is where the
  // shadow falls.
  ForEachPixel(t, [](uint8_t* px) { px[3] = 0; });
  int32_t ox = dx * p.scale, oy = dy * p.scale;
  for (int32_t y = 0; y < p.height; ++y)
    for (int32_t x = 0; x < p.width; ++x) {
      int32_t tx = x + ox, ty = y + oy;
      if (tx >= 0 && ty >= 0 && tx < t.width && ty < t.height) PixelAt(t, tx, ty)[3] = PixelAt(p, x, y)[3];
    }
  BlurAlphaChannel(shifted, radius, 0);
  // In the byte order of the pixels.
  const int32_t shadow[3] = {blue, green, red};
  for (int32_t y = 0; y < p.height && y < t.height; ++y) {
    uint8_t* px = PixelAt(p, 0, y);
    const uint8_t* sx = PixelAt(t, 0, y);
    for (int32_t x = 0; x < p.width && x < t.width; ++x, px += 4, sx += 4) {
      // Shadow strength, 255 being full: at 50 percent, with the moved alpha 0 and the own alpha
      // 255, N is 127. Where the port is transparent N is 0 and the colour stays.
      int64_t N = static_cast<int64_t>(percent) * (255 - sx[3]) * px[3] / 25500;
      for (int i = 0; i < 3; ++i) px[i] = ClampByte((px[i] * (255 - N) + shadow[i] * N) / 255);
    }
  }
  DisposePort(shifted);
}

PortRecord* MakeDropShadow(PortRecord* port, int16_t dx, int16_t dy, uint8_t red, uint8_t green, uint8_t blue,
                           int16_t radius, int16_t percent, int16_t* outH, int16_t* outV) {
  PortPixels p;
  if (!Open(port, &p)) return nullptr;
  Rect bounds = port->bounds, shadow = bounds, all;
  OffsetRect(&shadow, dx, dy);
  // The blur spreads the shadow by the radius, so its rectangle grows by that much on each side.
  InsetRect(&shadow, static_cast<int16_t>(-radius), static_cast<int16_t>(-radius));
  // Room needed left of and above the port: with bounds starting at 0, dx = -5 and radius 3 the
  // shadow begins at -8, so the port moves right by 8.
  int16_t shiftX = shadow.left < 0 ? static_cast<int16_t>(-shadow.left) : 0;
  int16_t shiftY = shadow.top < 0 ? static_cast<int16_t>(-shadow.top) : 0;
  UnionRect(&bounds, &shadow, &all);
  OffsetRect(&all, static_cast<int16_t>(-all.left), static_cast<int16_t>(-all.top));
  PortRecord* result = NewOffscreenLikePort(&all, port);
  PortPixels r;
  if (!result || !Open(result, &r)) {
    DisposePort(result);
    return nullptr;
  }
  // The whole port gets the shadow colour at alpha 0, so the steps below only have to shape the
  // alpha and the blurred edge keeps one colour.
  FillRectColorAlpha(result, &all, red, green, blue, 0);
  r.alpha = true;
  int32_t ox = (dx + shiftX) * p.scale, oy = (dy + shiftY) * p.scale;
  for (int32_t y = 0; y < p.height; ++y)
    for (int32_t x = 0; x < p.width; ++x) {
      // A port without alpha casts the shadow of a solid rectangle.
      uint32_t a = p.alpha ? PixelAt(p, x, y)[3] : 255;
      int32_t tx = x + ox, ty = y + oy;
      if (a != 0 && tx >= 0 && ty >= 0 && tx < r.width && ty < r.height)
        PixelAt(r, tx, ty)[3] = ClampByte(static_cast<int64_t>(percent) * a / 100);
    }
  BlurAlphaChannel(result, radius, 0);
  // The picture goes on after the blur; earlier, its own alpha would be blurred as well.
  CompositeOffscreen(port, result, shiftX, shiftY, kCompositeOver);
  if (outH) *outH = shiftX;
  if (outV) *outV = shiftY;
  return result;
}
