/*
 * Makes resized, rescaled and plain copies of 32-bit ports, and flips or mirrors a port in place.
 * ResizeOffscreen is the core: it first averages whole blocks when the target is at most half the
 * size on an axis, then resamples bilinearly to the exact size. The functions taking a rectangle,
 * a percentage or a new scale work out a size and hand it on. Results are new ports, while
 * ResizeOffscreenToRect and RescaleOffscreen can also give the source port an alpha channel.
 */
#include "toolkit/render/IxelOffscreenResize.h"

#include <cmath>
#include <cstring>

#include "toolkit/drawing/IxelDisplayScale.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRaster.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/render/IxelAlpha.h"
#include "toolkit/render/RenderInternal.h"

namespace {

typedef PortPixels Pixels;

bool Open(const PortRecord* port, Pixels* p) { return OpenPortPixels(port, p, false); }

uint8_t* At(const Pixels& p, int32_t x, int32_t y) { return PixelAt(p, x, y); }

int16_t LogicalWidth(const PortRecord* port) { return static_cast<int16_t>(port->bounds.right - port->bounds.left); }
int16_t LogicalHeight(const PortRecord* port) { return static_cast<int16_t>(port->bounds.bottom - port->bounds.top); }

// A new 32-bit port at the source's scale with an opaque alpha channel when it has one.
PortRecord* NewLike(const PortRecord* source, int32_t width, int32_t height) {
  // Port sizes are passed as 16-bit values, so a larger size is refused here, before the casts
  // could wrap it.
  if (width < 0 || height < 0 || width > 32767 || height > 32767) return nullptr;
  PortRecord* port = NewOffscreenPort(static_cast<int16_t>(width), static_cast<int16_t>(height), 32,
                                      GetWindowScale(source));
  if (port && source->alphaPlane) EnableAlphaChannel(port);
  return port;
}

PortRecord* BlockReduce(const PortRecord* source, int32_t fx, int32_t fy, bool alphaOnly) {
  int32_t w = LogicalWidth(source), h = LogicalHeight(source);
  // Rounded up so that a remainder gets its own block: 10 units reduced by 3 give 4, the last
  // covering a single unit.
  PortRecord* out = NewLike(source, (w + fx - 1) / fx, (h + fy - 1) / fy);
  Pixels s, d;
  if (!out || !Open(source, &s) || !Open(out, &d)) return out;
  for (int32_t by = 0; by * fy < s.height && by < d.height; ++by) {
    int32_t y0 = by * fy, y1 = y0 + fy < s.height ? y0 + fy : s.height;
    for (int32_t bx = 0; bx * fx < s.width && bx < d.width; ++bx) {
      int32_t x0 = bx * fx, x1 = x0 + fx < s.width ? x0 + fx : s.width;
      uint64_t sumA = 0, sum[3] = {0, 0, 0}, weighted[3] = {0, 0, 0};
      // Blocks at the right and lower edge may be cut short, so the divisor is the number of
      // pixels really summed. It is at least 1, because the loops only start blocks inside the
      // source.
      uint32_t n = static_cast<uint32_t>((y1 - y0) * (x1 - x0));
      for (int32_t y = y0; y < y1; ++y) {
        const uint8_t* p = At(s, x0, y);
        for (int32_t x = x0; x < x1; ++x, p += 4) {
          uint32_t a = s.alpha ? p[3] : 255;
          sumA += a;
          for (int i = 0; i < 3; ++i) {
            sum[i] += p[i];
            // Colours are weighted by alpha so that transparent pixels do not tint the result. A
            // 200 at alpha 255 next to a 0 at alpha 0 gives 51000 / 255 = 200 with alpha 127; a
            // plain mean would darken it to 100.
            weighted[i] += static_cast<uint64_t>(a) * p[i];
          }
        }
      }
      uint8_t* q = At(d, bx, by);
      if (alphaOnly) {
        q[0] = q[1] = q[2] = 0;
        q[3] = static_cast<uint8_t>(sumA / n);
      } else if (s.alpha) {
        // A wholly transparent block has no weights to divide by.
        if (sumA == 0) {
          std::memset(q, 0, 4);
          continue;
        }
        for (int i = 0; i < 3; ++i) q[i] = static_cast<uint8_t>(weighted[i] / sumA);
        q[3] = static_cast<uint8_t>(sumA / n);
      } else {
        for (int i = 0; i < 3; ++i) q[i] = static_cast<uint8_t>(sum[i] / n);
        q[3] = 255;
      }
    }
  }
  return out;
}

// Null when the size is already right.
PortRecord* ResampleBilinear(const PortRecord* source, int32_t width, int32_t height, bool alphaOnly) {
  if (width == LogicalWidth(source) && height == LogicalHeight(source)) return nullptr;
  PortRecord* out = NewLike(source, width, height);
  Pixels s, d;
  if (!out || !Open(source, &s) || !Open(out, &d)) return out;
  // Interpolation reads a right and a lower neighbour, so a source under two units on either axis
  // is copied without it.
  if (LogicalWidth(source) < 2 || LogicalHeight(source) < 2 || width < 1 || height < 1) {
    CopyOffscreenCentered(source, out, 0, 0, 0, 0);
    return out;
  }
  // 16.16 steps that keep every sample's right and lower neighbours inside the source.
  int64_t stepX = d.width > 1 ? ((static_cast<int64_t>(s.width) - 2) * 65536 + 65535) / (d.width - 1) : 0;
  // Four source rows onto three give a step of 196607 / 2 = 98303. The last row then sits at
  // 196606, which is row 2 with fraction 255, and its lower neighbour is row 3, the last one. A
  // single target row needs no step.
  int64_t stepY = d.height > 1 ? ((static_cast<int64_t>(s.height) - 2) * 65536 + 65535) / (d.height - 1) : 0;
  int64_t Y = 0;
  for (int32_t y = 0; y < d.height; ++y, Y += stepY) {
    // The high bits pick the source row, and the top eight bits of the fraction weight the row
    // below it.
    int32_t y0 = static_cast<int32_t>(Y >> 16);
    uint32_t ky = static_cast<uint32_t>((Y >> 8) & 255);
    uint8_t* q = At(d, 0, y);
    int64_t X = 0;
    for (int32_t x = 0; x < d.width; ++x, X += stepX, q += 4) {
      int32_t x0 = static_cast<int32_t>(X >> 16);
      uint32_t kx = static_cast<uint32_t>((X >> 8) & 255);
      const uint8_t* n[4] = {At(s, x0, y0), At(s, x0 + 1, y0), At(s, x0, y0 + 1), At(s, x0 + 1, y0 + 1)};
      // The weights sum to 255 * 255 = 65025, the divisor for alpha further down.
      const uint32_t w[4] = {(255 - kx) * (255 - ky), kx * (255 - ky), (255 - kx) * ky, kx * ky};
      uint64_t N = 0, c[3] = {0, 0, 0};
      for (int k = 0; k < 4; ++k) {
        // As in BlockReduce, each neighbour's colour counts by its alpha, so the colour sums are
        // divided by N and not by the fixed total.
        uint64_t wa = static_cast<uint64_t>(w[k]) * (s.alpha ? n[k][3] : 255);
        N += wa;
        for (int i = 0; i < 3; ++i) c[i] += wa * n[k][i];
      }
      if (alphaOnly) {
        // Divided by 65536, not 65025: a fully opaque area gives 253.
        q[0] = q[1] = q[2] = 0;
        q[3] = static_cast<uint8_t>(N >> 16);
        continue;
      }
      // The neighbours that carry weight are all transparent; dividing by N would fail.
      if (N == 0) {
        std::memset(q, 0, 4);
        continue;
      }
      q[3] = static_cast<uint8_t>(N / 65025);
      for (int i = 0; i < 3; ++i) q[i] = static_cast<uint8_t>(c[i] / N);
    }
  }
  return out;
}

// The visible region and the draw clip have to follow the new rectangle, or later drawing would be
// limited to the old one.
void SetBoundsAndRect(PortRecord* port, const Rect& r) {
  port->bounds = r;
  port->portRect = r;
  if (port->visRgn) RectRgn(port->visRgn, &r);
  InvalidateDrawClip();
}

// Rounds up but forgives small float errors: 10.2 becomes 11, while 10.0005 stays 10.
int32_t RoundUpSize(float x) { return static_cast<int32_t>(std::floor(x + 0.999f)); }
}  // namespace

PortRecord* ResizeOffscreen(PortRecord* port, uint8_t alphaOnly, float width, float height) {
  if (!port) return nullptr;
  int32_t nw = RoundUpSize(width), nh = RoundUpSize(height);
  // A target of one unit or less on either axis yields an empty port, not null.
  if (nw <= 1 || nh <= 1) return NewLike(port, 0, 0);
  // Whole-number ratio for each axis: 1000 to 300 gives 3, so the blocks bring it to 334 and the
  // resampling does the rest. Enlarging gives 0, raised to 1.
  int32_t fx = LogicalWidth(port) / nw, fy = LogicalHeight(port) / nh;
  if (fx < 1) fx = 1;
  if (fy < 1) fy = 1;
  PortRecord* reduced = nullptr;
  const PortRecord* from = port;
  if (fx >= 2 || fy >= 2) {
    reduced = BlockReduce(port, fx, fy, alphaOnly != 0);
    if (!reduced) return nullptr;
    from = reduced;
  }
  PortRecord* out = ResampleBilinear(from, nw, nh, alphaOnly != 0);
  if (out) {
    DisposePort(reduced);
    return out;
  }
  // The blocks already hit the size, as with 900 to 300. With no reduction either, the size was
  // right from the start, and a clone still gives the caller a port separate from the source.
  if (reduced) return reduced;
  return CloneOffscreenPort(port);
}

PortRecord* ResizeOffscreenToRect(PortRecord* port, const Rect* rect) {
  if (!port || !rect) return nullptr;
  // This changes the source port too; the copy takes its alpha channel from it.
  EnableAlphaChannel(port);
  return ResizeOffscreen(port, 0, static_cast<float>(rect->right - rect->left),
                         static_cast<float>(rect->bottom - rect->top));
}

PortRecord* ScaleOffscreenPercent(PortRecord* port, float horizontalPercent, float verticalPercent) {
  if (!port) return nullptr;
  float fx = static_cast<float>(horizontalPercent * 0.01), fy = static_cast<float>(verticalPercent * 0.01);
  // The right and bottom edges serve as the size, which fits bounds that start at 0.
  return ResizeOffscreen(port, 0, port->bounds.right * fx, port->bounds.bottom * fy);
}

PortRecord* CloneOffscreenPort(const PortRecord* port) {
  if (!port) return nullptr;
  PortRecord* out = NewLike(port, LogicalWidth(port), LogicalHeight(port));
  Pixels s, d;
  if (!out || !Open(port, &s) || !Open(out, &d)) return out;
  // Only the area common to both ports is copied, row by row, because each port has its own row
  // addresses.
  int32_t rows = s.height < d.height ? s.height : d.height;
  size_t bytes = static_cast<size_t>(s.width < d.width ? s.width : d.width) * 4;
  for (int32_t y = 0; y < rows; ++y) std::memcpy(At(d, 0, y), At(s, 0, y), bytes);
  return out;
}

PortRecord* RescaleOffscreen(PortRecord* port, int16_t scale) {
  if (!port) return nullptr;
  int16_t s = GetWindowScale(port);
  if (scale < 1) scale = 1;
  if (scale == s) return CloneOffscreenPort(port);
  EnableAlphaChannel(port);
  const Rect logical = port->bounds;
  // The field is saved as well as s, so that exactly what it held goes back afterwards.
  const int16_t ownScale = port->scale;
  // Relabelled as a scale-1 port of its pixels for the resize.
  Rect pixels{static_cast<int16_t>(logical.top * s), static_cast<int16_t>(logical.left * s),
              static_cast<int16_t>(logical.bottom * s), static_cast<int16_t>(logical.right * s)};
  // With scale 1 the resize counts in pixels: 100 units at scale 2 are 200 wide, and a new scale
  // of 3 asks for 300. The source's fields are put back below even when the resize returns null.
  port->scale = 1;
  port->bounds = port->portRect = pixels;
  PortRecord* out = ResizeOffscreen(port, 0, static_cast<float>(scale * (logical.right - logical.left)),
                                    static_cast<float>(scale * (logical.bottom - logical.top)));
  port->scale = ownScale;
  port->bounds = port->portRect = logical;
  if (out) {
    // The result was made as a scale-1 port; it now gets its real scale and the source's logical
    // size.
    out->scale = scale;
    SetBoundsAndRect(out, logical);
  }
  return out;
}

PortRecord* ChangeOffscreenScale(const PortRecord* port, int16_t scale) {
  if (!port) return nullptr;
  PortRecord* out = CloneOffscreenPort(port);
  if (!out) return nullptr;
  if (scale < 1) scale = 1;
  // The pixels stay the same and only the units change: 100 units at scale 1 become 50 at scale 2.
  // Fractions are cut off.
  float k = static_cast<float>(GetWindowScale(port)) / static_cast<float>(scale);
  auto conv = [k](Rect r) {
    return Rect{static_cast<int16_t>(r.top * k), static_cast<int16_t>(r.left * k), static_cast<int16_t>(r.bottom * k),
                static_cast<int16_t>(r.right * k)};
  };
  out->scale = scale;
  out->bounds = conv(out->bounds);
  out->portRect = conv(out->portRect);
  if (out->visRgn) RectRgn(out->visRgn, &out->portRect);
  InvalidateDrawClip();
  return out;
}

void FlipOffscreen(PortRecord* port) {
  Pixels p;
  if (!Open(port, &p) || p.height < 2) return;
  // Swapping stops halfway, or the rows would be swapped back; the middle row of an odd height
  // stays put. The fourth byte moves only when the port has alpha.
  for (int32_t i = 0; i < p.height / 2; ++i) {
    uint8_t* a = At(p, 0, i);
    uint8_t* b = At(p, 0, p.height - 1 - i);
    for (int32_t x = 0; x < p.width; ++x, a += 4, b += 4)
      for (int k = 0; k < (p.alpha ? 4 : 3); ++k) {
        uint8_t t = a[k];
        a[k] = b[k];
        b[k] = t;
      }
  }
}

void MirrorOffscreen(PortRecord* port) {
  Pixels p;
  if (!Open(port, &p) || p.width < 2) return;
  for (int32_t y = 0; y < p.height; ++y)
    for (int32_t i = 0; i < p.width / 2; ++i) {
      uint8_t* a = At(p, i, y);
      uint8_t* b = At(p, p.width - 1 - i, y);
      for (int k = 0; k < (p.alpha ? 4 : 3); ++k) {
        uint8_t t = a[k];
        a[k] = b[k];
        b[k] = t;
      }
    }
}
