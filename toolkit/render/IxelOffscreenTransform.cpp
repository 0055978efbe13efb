/*
 * Moves pixels by working backwards: for each pixel it writes, the source position is computed and
 * read, so a turn or skew leaves no holes. Rotation and perspective sample through SampleBilinear,
 * the horizontal skew through SampleRow, the vertical skew blends two rows of one column itself,
 * and the distortion copies single pixels. Rotation and skews write to a new port from NewResult;
 * perspective and distortion write into the given port and therefore read from a clone. Blending
 * weights colours by alpha, which keeps the colour of transparent pixels out of their neighbours.
 */
#include "toolkit/render/IxelOffscreenTransform.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/render/IxelAlpha.h"
#include "toolkit/render/IxelOffscreenResize.h"
#include "toolkit/render/RenderInternal.h"

namespace {

constexpr float kDegreesToRadians = 3.1415926f / 180.0f;

bool Open(const PortRecord* port, PortPixels* p) { return OpenPortPixels(port, p, false); }

// A pixel as blue, green, red, alpha; a source without channel reads opaque.
struct Sample {
  // Widened to 32 bits so that weight, alpha and colour can be multiplied together: 255 * 255 *
  // 255 is about 16.6 million.
  uint32_t c[3];
  uint32_t a;
};

// Does not check x and y; the callers test them against the source's size first.
Sample Read(const PortPixels& p, int32_t x, int32_t y) {
  const uint8_t* px = PixelAt(p, x, y);
  return {{px[0], px[1], px[2]}, p.alpha ? px[3] : 255u};
}

void Write(uint8_t* out, const uint32_t c[3], uint32_t a) {
  for (int i = 0; i < 3; ++i) out[i] = static_cast<uint8_t>(c[i]);
  out[3] = static_cast<uint8_t>(a);
}

// One source row between columns x0 and x0 + 1 at weight kx of 255; the background
// stands for the columns -1 and width. J is the weight sum.
bool BlendRow(const PortPixels& s, int32_t x0, int32_t row, uint32_t kx, const Sample& bg, uint32_t c[3], uint32_t* J) {
  // One of the two columns may lie outside, but not both on the same side. On false neither c nor
  // J has been written, and the callers take the background instead.
  if (row < 0 || row >= s.height || x0 < -1 || x0 >= s.width) return false;
  Sample left = x0 == -1 ? bg : Read(s, x0, row);
  Sample right = x0 + 1 == s.width ? bg : Read(s, x0 + 1, row);
  // Each weight is the distance share times the alpha. With kx = 127, an opaque left pixel of
  // value 100 and a transparent right one, wl = 128 * 255 = 32640 and wr = 0, so the colour stays
  // 100 and only the alpha falls, to 32640 >> 8 = 127.
  uint32_t wl = (255 - kx) * left.a, wr = kx * right.a;
  *J = wl + wr;
  for (int i = 0; i < 3; ++i) c[i] = *J ? (wl * left.c[i] + wr * right.c[i]) / *J : 0;
  return true;
}

// One source row sampled into out: the background where the row is unusable.
void SampleRow(const PortPixels& s, int32_t x0, int32_t row, uint32_t kx, const Sample& bg, uint8_t* out) {
  uint32_t c[3], J;
  if (!BlendRow(s, x0, row, kx, bg, c, &J)) return Write(out, bg.c, bg.a);
  // Without any weight there is no colour to divide out, so the pixel becomes fully clear.
  if (J == 0) return std::memset(out, 0, 4), void();
  Write(out, c, J >> 8);
}

// Alpha-weighted bilinear sample at column u, row v of the source into out.
void SampleBilinear(const PortPixels& s, float u, float v, const Sample& bg, uint8_t* out) {
  float fx = std::floor(u), fy = std::floor(v);
  int32_t x0 = static_cast<int32_t>(fx), y0 = static_cast<int32_t>(fy);
  uint32_t kx = static_cast<uint32_t>((u - fx) * 256), ky = static_cast<uint32_t>((v - fy) * 256);
  // On an exact row the second row has no weight; leaving it out also keeps a second rounding of
  // the alpha away.
  if (ky == 0) return SampleRow(s, x0, y0, kx, bg, out);
  uint32_t c[3], J, upper[3], lower[3], wU, wL;
  if (BlendRow(s, x0, y0, kx, bg, upper, &J)) {
    // J is brought back to the range of an alpha before the second weighting, so that a blended
    // row and a background row, which uses bg.a directly, count on the same footing.
    wU = (255 - ky) * (J >> 8);
  } else {
    std::memcpy(upper, bg.c, sizeof upper);
    wU = (255 - ky) * bg.a;
  }
  if (BlendRow(s, x0, y0 + 1, kx, bg, lower, &J)) {
    wL = ky * (J >> 8);
  } else {
    std::memcpy(lower, bg.c, sizeof lower);
    wL = ky * bg.a;
  }
  uint32_t P = wU + wL;
  if (P == 0) return std::memset(out, 0, 4), void();
  for (int i = 0; i < 3; ++i) c[i] = (upper[i] * wU + lower[i] * wL) / P;
  Write(out, c, P >> 8);
}

PortRecord* NewResult(PortRecord* port, int32_t width, int32_t height, PortPixels* out) {
  // The size goes into a Rect of 16-bit coordinates, so larger results are refused rather than
  // wrapped.
  if (width < 0 || height < 0 || width > 32767 || height > 32767) return nullptr;
  Rect size = {0, 0, static_cast<int16_t>(height), static_cast<int16_t>(width)};
  PortRecord* result = NewOffscreenLikePort(&size, port);
  // A result whose pixels cannot be opened is still returned, with out reset to a default
  // PortPixels.
  if (result && !Open(result, out)) *out = PortPixels();
  return result;
}

// The result of a skew, grown across the slant by the source's other side x |tan|;
// t is the tangent of the angle limited to -45..45.
PortRecord* NewSkewResult(PortRecord* port, float angle, bool horizontal, PortPixels* s, PortPixels* d, float* t) {
  if (!Open(port, s)) return nullptr;
  // The limit keeps the tangent within about -1..1, so the result grows by no more than the
  // source's other side.
  angle = angle < -45 ? -45 : angle > 45 ? 45 : angle;
  *t = static_cast<float>(std::tan(static_cast<double>(angle * kDegreesToRadians)));
  const Rect& b = port->bounds;
  // A source of 100 x 40 skewed horizontally at 45 degrees becomes int(40 * 1 + 100 + 0.5) = 140
  // units wide.
  int32_t across = horizontal ? static_cast<int32_t>(b.bottom * std::fabs(*t) + b.right + 0.5f) - b.left
                              : static_cast<int32_t>(b.right * std::fabs(*t) + b.bottom + 0.5f) - b.top;
  return horizontal ? NewResult(port, across, b.bottom - b.top, d) : NewResult(port, b.right - b.left, across, d);
}

}  // namespace

void GetRotatedBounds(const Rect* rect, Rect* out, float angle) {
  if (!rect || !out) return;
  float b = rect->right, d = rect->bottom;
  float c = std::cos(angle * kDegreesToRadians), e = std::sin(angle * kDegreesToRadians);
  float minX = 0, maxX = 0, minY = 0, maxY = 0;
  const float corners[4][2] = {{0, 0}, {b, 0}, {0, d}, {b, d}};
  for (int k = 0; k < 4; ++k) {
    float x = corners[k][0] - b / 2, y = corners[k][1] - d / 2;
    float xr = b / 2 + x * c - y * e, yr = d / 2 + x * e + y * c;
    if (k == 0 || xr < minX) minX = xr;
    if (k == 0 || xr > maxX) maxX = xr;
    if (k == 0 || yr < minY) minY = yr;
    if (k == 0 || yr > maxY) maxY = yr;
  }
  // Each extreme is rounded before the subtraction, which absorbs the small errors of sine and
  // cosine: 100 x 50 turned by 90 spans 25..75 across and -25..75 down, giving 50 x 100.
  auto round = [](float v) { return static_cast<int32_t>(std::floor(v + 0.5f)); };
  out->top = 0;
  out->left = 0;
  out->bottom = static_cast<int16_t>(round(maxY) - round(minY));
  out->right = static_cast<int16_t>(round(maxX) - round(minX));
}

PortRecord* RotateOffscreen(PortRecord* port, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha, float angle) {
  PortPixels s, d;
  if (!Open(port, &s)) return nullptr;
  int32_t W = port->bounds.right - port->bounds.left, H = port->bounds.bottom - port->bounds.top;
  Rect size;
  // These exact values are copied pixel by pixel without resampling. The comparison is literal, so
  // 270 or -180 take the general route below.
  if (angle == 90 || angle == -90) {
    size = {0, 0, static_cast<int16_t>(W), static_cast<int16_t>(H)};
  } else if (angle == 180) {
    size = {0, 0, static_cast<int16_t>(H), static_cast<int16_t>(W)};
  } else {
    Rect turned = {0, 0, static_cast<int16_t>(H), static_cast<int16_t>(W)};
    GetRotatedBounds(&turned, &size, -angle);
  }
  PortRecord* result = NewResult(port, size.right, size.bottom, &d);
  if (!result) return nullptr;
  if (angle == 90 || angle == -90 || angle == 180) {
    for (int32_t y = 0; y < d.height; ++y)
      for (int32_t x = 0; x < d.width; ++x) {
        // For 90 degrees the output corner (0, 0) reads column 0 of the last source row, so the
        // bottom left corner arrives at the top left: a clockwise quarter turn.
        int32_t sx = angle == 90 ? y : s.width - 1 - (angle == 180 ? x : y);
        int32_t sy = angle == 90 ? s.height - 1 - x : angle == 180 ? s.height - 1 - y : x;
        if (sx >= 0 && sy >= 0 && sx < s.width && sy < s.height) std::memcpy(PixelAt(d, x, y), PixelAt(s, sx, sy), 4);
      }
    return result;
  }
  float rad = angle * kDegreesToRadians;
  float sn = static_cast<float>(std::sin(static_cast<double>(rad)));
  float cs = static_cast<float>(std::cos(static_cast<double>(rad)));
  // c0 and r0 are the source position of output pixel (0, 0), chosen so that the centre of the
  // output falls on the centre of the source: at x = (d.width - 1) / 2 and y = (d.height - 1) / 2
  // the sampled column is (s.width - 1) / 2.
  float c0 = ((s.width - 1) - (d.height - 1) * sn - (d.width - 1) * cs) / 2;
  float r0 = ((s.height - 1) + (d.width - 1) * sn - (d.height - 1) * cs) / 2;
  const Sample bg = {{blue, green, red}, alpha};
  for (int32_t y = 0; y < d.height; ++y) {
    uint8_t* out = PixelAt(d, 0, y);
    for (int32_t x = 0; x < d.width; ++x, out += 4)
      SampleBilinear(s, c0 + x * cs + y * sn, r0 - x * sn + y * cs, bg, out);
  }
  return result;
}

PortRecord* SkewOffscreenHorizontal(PortRecord* port, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha,
                                    float angle) {
  PortPixels s, d;
  float t;
  PortRecord* result = NewSkewResult(port, angle, true, &s, &d, &t);
  if (!result) return nullptr;
  const Sample bg = {{blue, green, red}, alpha};
  // L is the source column under output column 0. With 40 rows and t = 1 it starts at -40, so the
  // top row begins at output column 40, and it reaches -1 in the last source row. For a negative t
  // it starts at 0 and falls.
  float L = t > 0 ? -(s.height * t) : 0;
  for (int32_t y = 0; y < d.height; ++y, L += t) {
    float fl = std::floor(L);
    // The shift is constant along a row, so one weight serves all its pixels and no other row is
    // needed.
    uint32_t f = static_cast<uint32_t>((L - fl) * 255);
    uint8_t* out = PixelAt(d, 0, y);
    for (int32_t x = 0; x < d.width; ++x, out += 4) SampleRow(s, static_cast<int32_t>(fl) + x, y, f, bg, out);
  }
  return result;
}

PortRecord* SkewOffscreenVertical(PortRecord* port, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha,
                                  float angle) {
  PortPixels s, d;
  float t;
  PortRecord* result = NewSkewResult(port, angle, false, &s, &d, &t);
  if (!result) return nullptr;
  const Sample bg = {{blue, green, red}, alpha};
  // E is the source row under output row 0, per column. With 40 columns and t = 1 column 0 starts
  // at -40, which puts source row 0 in output row 40, while column 39 starts at -1 and puts it in
  // row 1.
  float E = t > 0 ? -(s.width * t) : 0;
  // The source width is tested too, because Read takes the column unchecked.
  for (int32_t col = 0; col < d.width && col < s.width; ++col, E += t) {
    float M = std::floor(E), g = E - M;
    for (int32_t y = 0; y < d.height; ++y) {
      int32_t upperRow = static_cast<int32_t>(M) + y, lowerRow = upperRow + 1;
      Sample upper = upperRow >= 0 && upperRow < s.height ? Read(s, col, upperRow) : bg;
      Sample lower = lowerRow >= 0 && lowerRow < s.height ? Read(s, col, lowerRow) : bg;
      float Y = upper.a * (1 - g), Z = lower.a * g;
      uint8_t* out = PixelAt(d, col, y);
      // Two transparent pixels would divide by zero below.
      if (Y + Z == 0) {
        std::memset(out, 0, 4);
        continue;
      }
      uint32_t c[3];
      for (int i = 0; i < 3; ++i) c[i] = static_cast<uint32_t>((lower.c[i] * Z + upper.c[i] * Y) / (Y + Z));
      Write(out, c, static_cast<uint32_t>(Y + Z));
    }
  }
  return result;
}

int16_t PerspectiveOffscreen(PortRecord* port, float angle, float distance) {
  PortPixels p, s;
  if (angle == 0 || !Open(port, &p)) return 0;
  PortRecord* source = CloneOffscreenPort(port);
  if (!source || !Open(source, &s)) {
    DisposePort(source);
    return 0;
  }
  // Read decides by this flag whether the fourth byte counts, so the copy must be read the way the
  // port itself would be.
  s.alpha = p.alpha;
  double th = static_cast<double>((90 - angle) * (3.1415927f / 180.0f));
  double sn = std::sin(th), cs = std::cos(th);
  float t = static_cast<float>(sn) / static_cast<float>(cs);
  float H = static_cast<float>(p.height), W = static_cast<float>(p.width), d = distance;
  float invCs = static_cast<float>(1 / cs);
  const Sample none = {{0, 0, 0}, 0};  // outside the source lends no weight
  int16_t top = 0;
  bool found = false;
  for (int32_t r = p.height - 1; r >= 0; --r) {
    // A is the depth at which the line of sight through row r meets the tilted plane, and sr the
    // source row found there. At r = H the formula gives A = d and so sr = H: the bottom edge
    // stays in place, and rows higher up lie deeper.
    float A = (H * 0.5f + t * d) / ((r - H * 0.5f) * (1 / d) + t);
    float sr = H - invCs * (A - d);
    // Rows are visited from the bottom up, so the first one that falls above the source marks the
    // tilted top edge.
    if (!found && sr < 0) {
      top = static_cast<int16_t>(r);
      found = true;
    }
    uint8_t* out = PixelAt(p, 0, r);
    // Down to -1 a row still blends source row 0 with nothing, which softens the top edge. The
    // negated test also clears the row when sr is not a number.
    if (!(sr <= H && sr >= -1)) {
      std::memset(out, 0, static_cast<size_t>(p.width) * 4);
      continue;
    }
    // Deeper rows cover more source columns, so the picture narrows about its middle: with k = 2
    // and W = 100, column 25 reads source column 0 and column 75 reads 100.
    float k = A / d;
    for (int32_t j = 0; j < p.width; ++j, out += 4) SampleBilinear(s, (j - W * 0.5f) * k + W * 0.5f, sr, none, out);
  }
  DisposePort(source);
  return top;
}

void DistortOffscreen(PortRecord* map, PortRecord* target, int16_t dx, int16_t dy, float amplitude, float shading,
                      float highlight) {
  PortPixels m, t, q;
  if (!Open(map, &m) || !Open(target, &t)) return;
  PortRecord* copy = CloneOffscreenPort(target);
  if (!copy || !Open(copy, &q)) {
    DisposePort(copy);
    return;
  }
  q.alpha = t.alpha;
  auto height = [&m](int32_t y, int32_t x) { return static_cast<float>(PixelAt(m, x, y)[0]); };
  // The outermost pixels of the map are left out because the slope needs a neighbour on each side.
  for (int32_t i = 1; i <= m.height - 2; ++i)
    for (int32_t l = 1; l <= m.width - 2; ++l) {
      // dx and dy are logical units and become pixels through the target's scale; the map is laid
      // down pixel for pixel.
      int32_t ty = i + dy * t.scale, tx = l + dx * t.scale;
      if (ty < 0 || tx < 0 || ty >= t.height || tx >= t.width) continue;
      const uint8_t* centre = PixelAt(m, l, i);
      float R = std::max(centre[0], std::max(centre[1], centre[2]));
      // The slope across is the right side minus the left, the diagonal neighbours counting 0.707
      // each. gy does the same for below minus above.
      float gx = (height(i, l + 1) - height(i, l - 1)) +
                 0.707f * (height(i - 1, l + 1) + height(i + 1, l + 1) - height(i - 1, l - 1) - height(i + 1, l - 1));
      float gy = (height(i + 1, l) - height(i - 1, l)) +
                 0.707f * (height(i + 1, l - 1) + height(i + 1, l + 1) - height(i - 1, l - 1) - height(i - 1, l + 1));
      if (gx == 0 && gy == 0) continue;
      // The brightest byte of the map pixel scales the relief, so a black map pixel displaces
      // nothing.
      float k = R * t.scale * 0.0004901961f;
      gx *= k;
      gy *= k;
      float hq = 0;
      // Only a slope with the same sign in both directions gets a highlight; the others keep hq at
      // 0.
      if (highlight != 0 && gx > 0 && gy > 0) hq = std::min(1.0f, std::pow(gx * gy * 0.3f * highlight, 2.0f));
      if (highlight != 0 && gx < 0 && gy < 0) hq = std::min(1.0f, std::pow(gx * gy * 0.16f * highlight, 4.0f));
      float py = ty + gy * amplitude, px = tx + gx * amplitude;
      // The negated form also refuses a displacement that is not a number before it is converted
      // to an index.
      if (!(py >= 0 && px >= 0 && py < q.height && px < q.width)) continue;
      const uint8_t* from = PixelAt(q, static_cast<int32_t>(px), static_cast<int32_t>(py));
      int32_t c[3] = {from[0], from[1], from[2]};
      if (shading != 0) {
        float z = std::sqrt((gx * amplitude) * (gx * amplitude) + (gy * amplitude) * (gy * amplitude)) * shading * 0.05f;
        for (int n = 0; n < 3; ++n)
          c[n] = shading > 0 ? c[n] + static_cast<int32_t>((255 - c[n]) * std::min(z, 1.0f))
                             : -static_cast<int32_t>(c[n] * std::max(z, -1.0f));
      }
      // The highlight moves each channel towards white: hq = 0.5 takes 55 to 55 + 100 = 155.
      if (hq != 0)
        for (int n = 0; n < 3; ++n) c[n] = static_cast<int32_t>((255 - c[n]) * hq + c[n]);
      uint8_t* out = PixelAt(t, tx, ty);
      for (int n = 0; n < 3; ++n) out[n] = static_cast<uint8_t>(c[n] < 0 ? 0 : c[n] > 255 ? 255 : c[n]);
      // The alpha comes along from the displaced pixel, untouched by shading and highlight.
      out[3] = from[3];
    }
  DisposePort(copy);
}
