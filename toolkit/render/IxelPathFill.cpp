#include "toolkit/render/IxelPathFill.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <vector>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <emmintrin.h>
#define IXEL_PATH_SSE2 1
#endif

#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelDisplayScale.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelPixelMath.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRaster.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelTextMode.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/text/IxelTextMeasure.h"
#include "toolkit/platform/IxelFreeTypeText.h"
#include "toolkit/platform/IxelPortStore.h"
#include "toolkit/windows/IxelPortAccessors.h"
#include "toolkit/render/RenderInternal.h"

namespace {
constexpr OSType kSegmentTag = FourCC("kelv");

// Truncation toward zero of a value that may lie far outside the int range.
int32_t Trunc(double v) {
  if (!(v > -1e9)) return -1000000000;
  if (v > 1e9) return 1000000000;
  return static_cast<int32_t>(v);
}

// A 'kelv' handle of records of T with room to grow; the handle is trimmed to its
// records when taken.
template <typename T>
struct RecordList {
  Handle handle = nullptr;
  int32_t count = 0;
  int32_t capacity = 0;
  bool failed = false;

  ~RecordList() { IxelDisposeHandle(handle); }
  bool Reserve(int32_t n) {
    if (failed) return false;
    if (n <= capacity) return true;
    int32_t want = capacity < 16 ? 16 : capacity;
    while (want < n) {
      if (want > (1 << 26)) return failed = true, false;
      want *= 2;
    }
    if (!handle) handle = IxelNewHandle(want * static_cast<int32_t>(sizeof(T)), kSegmentTag);
    else IxelSetHandleSize(handle, want * static_cast<int32_t>(sizeof(T)));
    if (!handle || IxelGetHandleSize(handle) < want * static_cast<int32_t>(sizeof(T))) {
      failed = true;
      return false;
    }
    capacity = want;
    return true;
  }
  bool Push(const T& value) {
    if (!Reserve(count + 1)) return false;
    std::memcpy(*handle + static_cast<size_t>(count) * sizeof(T), &value, sizeof(T));
    ++count;
    return true;
  }
  T* Data() const { return handle ? reinterpret_cast<T*>(*handle) : nullptr; }
  // The handle holding exactly the records, handed to the caller.
  Handle Take() {
    if (failed) return nullptr;
    if (!handle) {
      handle = IxelNewHandle(0, kSegmentTag);
      if (!handle) return nullptr;
    }
    IxelSetHandleSize(handle, count * static_cast<int32_t>(sizeof(T)));
    Handle h = handle;
    handle = nullptr;
    count = capacity = 0;
    return h;
  }
};

// One write of the renderer into its pixels: a blend of one pixel by t, or a run of full
// coverage along a row (run 1, from x to `to` on line y) or a column (run 2, from y to `to`
// on column x).
struct PathOp {
  int16_t x, y, to;
  int16_t run;
  float t;
};

// While a small path is drawn into `buffer` for the cache, its writes are kept instead,
// relative to the origin (originX, originY).
struct PathRecorder {
  const PathPixelBuffer* buffer = nullptr;
  std::vector<PathOp>* ops = nullptr;
  int32_t originX = 0, originY = 0;
};
thread_local PathRecorder gRecorder;

bool Recording(const PathPixelBuffer* b) { return gRecorder.buffer != nullptr && b == gRecorder.buffer; }

void Record(int32_t x, int32_t y, int32_t to, int16_t run, float t) {
  gRecorder.ops->push_back(PathOp{static_cast<int16_t>(x - gRecorder.originX), static_cast<int16_t>(y - gRecorder.originY),
                                  static_cast<int16_t>(to), run, t});
}

// One pixel's bytes blended toward the colour: t of the old value is kept.
inline void BlendPixelBytes(uint8_t* px, int32_t bytesPerPixel, const PathColour* c, float t) {
  float tp = static_cast<float>((static_cast<double>(t) - 1) * c->opacityFactor + 1);
  float u = 1 - tp;
  px[0] = static_cast<uint8_t>(px[0] * tp + c->blue * u);
  if (bytesPerPixel == 1) return;
  px[1] = static_cast<uint8_t>(px[1] * tp + c->green * u);
  px[2] = static_cast<uint8_t>(px[2] * tp + c->red * u);
  if (bytesPerPixel == 4) px[3] = static_cast<uint8_t>(u * 255 + tp * px[3]);
}

struct Piece {
  PointF p0, p1, p2;
};

void Flatten(RecordList<Piece>* out, PointF p0, PointF p1, PointF p2, PointF p3, int16_t depth) {
  double cx = static_cast<double>(p3.h) - p0.h, cy = static_cast<double>(p3.v) - p0.v;
  bool flat = depth > 6 || cx * cx + cy * cy < 4;
  if (!flat) {
    bool split;
    if (cx != 0 && cy != 0) {
      // Squared distance of q to the chord's line.
      double len2 = cx * cx + cy * cy;
      auto dist = [&](PointF q) {
        double cross = (static_cast<double>(q.h) - p0.h) * cy - (static_cast<double>(q.v) - p0.v) * cx;
        return cross * cross / len2;
      };
      split = dist(p1) >= 4 || !(dist(p2) < 0.05);
    } else if (cx == 0) {
      double d1 = static_cast<double>(p1.h) - p0.h, d2 = static_cast<double>(p2.h) - p0.h;
      split = d1 * d1 >= 4 || !(d2 * d2 < 0.05);
    } else {
      double d1 = static_cast<double>(p1.v) - p0.v, d2 = static_cast<double>(p2.v) - p0.v;
      split = d1 * d1 >= 4 || !(d2 * d2 < 0.05);
    }
    flat = !split;
  }
  if (flat) {
    out->Push(Piece{p0, p1, p2});
    return;
  }
  auto mid = [](PointF a, PointF b) { return PointF{(a.h + b.h) / 2, (a.v + b.v) / 2}; };
  PointF a = mid(p0, p1), b = mid(p1, p2), c = mid(p2, p3), d = mid(a, b), e = mid(b, c), m = mid(d, e);
  Flatten(out, p0, a, d, m, static_cast<int16_t>(depth + 1));
  Flatten(out, m, e, c, p3, static_cast<int16_t>(depth + 1));
}

int32_t Prepare(PathSegment* s, int32_t n, bool closed, bool keepDegenerate) {
  if (n <= 1) return n;
  int32_t i = 0;
  while (i < n) {
    PathSegment& r = s[i];
    if (i + 1 < n) {
      r.endX = s[i + 1].startX;
      r.endY = s[i + 1].startY;
    } else if (closed) {
      r.endX = s[0].startX;
      r.endY = s[0].startY;
    } else {
      r.endX = r.startX;
      r.endY = r.startY;
    }
    if (!keepDegenerate && n > 1 && r.endX == r.startX && r.endY == r.startY) {
      std::memmove(s + i, s + i + 1, static_cast<size_t>(n - i - 1) * sizeof *s);
      --n;
      continue;
    }
    ++i;
  }
  for (i = 0; i < n; ++i) {
    PathSegment& r = s[i];
    float dx = r.endX - r.startX, dy = r.endY - r.startY;
    r.mostlyHorizontal = std::fabs(dx) > std::fabs(dy) ? 1 : 0;
    r.dxPerDy = dy == 0 ? 0 : dx / dy;
    r.dyPerDx = dx == 0 ? 0 : dy / dx;
  }
  return n;
}

struct Crossing {
  int16_t mostlyHorizontal;
  float position;
  float halfWidth;
  int32_t segment;  // ties in position keep the segments' order
};

// The scan lines a segment crosses: line + 0.5 from its low end, the high end excluded.
struct LineSpan {
  int32_t first;
  int32_t last;
};

int32_t PixelWidth(const PathPixelBuffer* b) { return b->width * b->scale; }
int32_t PixelHeight(const PathPixelBuffer* b) { return b->height * b->scale; }

void Cover(const PathPixelBuffer* b, int32_t x, int32_t y, double coverage, const PathColour* c) {
  // Coordinates beyond the float range can leave no number: such a pixel is skipped.
  if (x < 0 || y < 0 || !(coverage > 0) || x > 32767 || y > 32767) return;
  if (coverage > 1) coverage = 1;
  BlendPixel(b, static_cast<int16_t>(x), static_cast<int16_t>(y), c, static_cast<float>(1.0 - coverage));
}

// Full coverage writes the colour itself (what BlendPixel gives for t = 0 at factor 1).
void CoverRun(const PathPixelBuffer* b, int32_t from, int32_t to, int32_t line, bool rows,
              const PathColour* c) {
  int32_t limit = rows ? PixelWidth(b) : PixelHeight(b);
  if (from < 0) from = 0;
  if (to > limit) to = limit;
  if (from >= to || line < 0 || line >= (rows ? PixelHeight(b) : PixelWidth(b))) return;
  if (Recording(b) && c->opacityFactor == 1.0f) {
    if (rows) Record(from, line, to - gRecorder.originX, 1, 0);
    else Record(line, from, to - gRecorder.originY, 2, 0);
    return;
  }
  if (c->opacityFactor != 1.0f) {
    for (int32_t i = from; i < to; ++i) {
      if (rows) Cover(b, i, line, 1.0, c);
      else Cover(b, line, i, 1.0, c);
    }
    return;
  }
  const uint8_t px[4] = {static_cast<uint8_t>(c->blue), static_cast<uint8_t>(c->green),
                         static_cast<uint8_t>(c->red), 255};
  int32_t bpp = b->bytesPerPixel;
  int64_t step = rows ? bpp : b->rowBytes;
  if (bpp == 1) {
    uint8_t* m = rows ? b->data + static_cast<int64_t>(line) * b->rowBytes + from
                      : b->data + static_cast<int64_t>(from) * b->rowBytes + line;
    if (rows) std::memset(m, px[0], static_cast<size_t>(to - from));
    else
      for (int32_t i = from; i < to; ++i, m += step) *m = px[0];
    return;
  }
  uint8_t* d = rows ? b->data + static_cast<int64_t>(line) * b->rowBytes + static_cast<int64_t>(from) * bpp
                    : b->data + static_cast<int64_t>(from) * b->rowBytes + static_cast<int64_t>(line) * bpp;
  if (bpp == 4) {
    uint32_t word;
    std::memcpy(&word, px, 4);
    for (int32_t i = from; i < to; ++i, d += step) std::memcpy(d, &word, 4);
  } else {
    for (int32_t i = from; i < to; ++i, d += step) std::memcpy(d, px, 3);
  }
}

// One scan pass of the even-odd fill: rows (crossings along h) or columns (along v). The
// segments enter an active list at their first line and leave it after their last.
bool ScanPass(const PathPixelBuffer* b, const PathSegment* s, int32_t n, bool rows, double lo, double hi,
              Crossing* crossings, int32_t* order, int32_t* active, LineSpan* spans, const PathColour* c) {
  int32_t first = Trunc(lo - 1);
  int32_t limit = rows ? PixelHeight(b) : PixelWidth(b);
  if (first < 0) first = 0;
  auto cover = [&](int32_t along, int32_t line, double coverage) {
    if (rows) Cover(b, along, line, coverage, c);
    else Cover(b, line, along, coverage, c);
  };
  int32_t m = 0;
  for (int32_t i = 0; i < n; ++i) {
    float a0 = rows ? s[i].startY : s[i].startX, a1 = rows ? s[i].endY : s[i].endX;
    if (a0 == a1) continue;
    double mn = a0 < a1 ? a0 : a1, mx = a0 < a1 ? a1 : a0;
    // Half-open, so a corner on a scan line counts once: with both ends counted, a corner
    // where the outline passes straight through paired the crossings wrongly (a streak).
    double f = std::ceil(mn - 0.5), l = std::ceil(mx - 0.5) - 1;
    if (!(f <= l)) continue;
    spans[i] = LineSpan{Trunc(f), Trunc(l)};
    order[m++] = i;
  }
  std::stable_sort(order, order + m, [&](int32_t x, int32_t y) { return spans[x].first < spans[y].first; });
  int32_t next = 0, live = 0;
  for (int32_t line = first; line < limit && (rows ? line < Trunc(hi + 1) : line < hi + 1); ++line) {
    while (next < m && spans[order[next]].first <= line) active[live++] = order[next++];
    double g = line + 0.5;
    int32_t k = 0, kept = 0;
    for (int32_t j = 0; j < live; ++j) {
      int32_t i = active[j];
      if (spans[i].last < line) continue;
      active[kept++] = i;
      const PathSegment& r = s[i];
      float a0 = rows ? r.startY : r.startX;
      float slope = rows ? r.dxPerDy : r.dyPerDx;
      float start = rows ? r.startX : r.startY;
      crossings[k].position = static_cast<float>(start + (g - a0) * static_cast<double>(slope));
      crossings[k].halfWidth = std::fabs(slope) / 2;
      crossings[k].mostlyHorizontal = r.mostlyHorizontal;
      crossings[k].segment = i;
      ++k;
    }
    live = kept;
    if (k == 0) {
      if (next >= m) break;
      continue;
    }
    if (k & 1) {
      crossings[k] = crossings[k - 1];
      ++k;
    }
    std::sort(crossings, crossings + k, [](const Crossing& x, const Crossing& y) {
      return x.position < y.position || (x.position == y.position && x.segment < y.segment);
    });
    for (int32_t j = 0; j + 1 < k; j += 2) {
      const Crossing& left = crossings[j];
      const Crossing& right = crossings[j + 1];
      double xl = left.position, xr = right.position;
      // The pass that crosses an edge more squarely gives it its partial pixel.
      bool leftPartial = rows ? !left.mostlyHorizontal : left.mostlyHorizontal;
      bool rightPartial = rows ? !right.mostlyHorizontal : right.mostlyHorizontal;
      int32_t from, to;
      if (leftPartial) {
        int32_t ix = Trunc(xl);
        if (ix + 1 >= xr) {
          cover(ix, line, xr - xl);
          continue;
        }
        cover(ix, line, ix + 1 - xl);
        from = ix + 1;
      } else {
        from = Trunc(xl + left.halfWidth);
      }
      if (rightPartial) {
        int32_t ex = Trunc(xr);
        cover(ex, line, xr - std::floor(xr));
        to = ex;
      } else {
        to = Trunc(xr - 0.1 * right.halfWidth);
      }
      CoverRun(b, from, to, line, rows, c);
    }
  }
  return true;
}

// Distance of pixel centre (px, py) to segment s as the stroke counts it, or a negative
// value when the segment does not count for that pixel.
double StrokeDistance(const PathSegment& s, int32_t index, int32_t n, bool simple, double e, double px,
                      double py) {
  double dx = static_cast<double>(s.endX) - s.startX, dy = static_cast<double>(s.endY) - s.startY;
  double vx = px - s.startX, vy = py - s.startY;
  double p = vx * dx + vy * dy;
  double l2 = dx * dx + dy * dy, l = std::sqrt(l2);
  auto perp = [&] {
    double cross = vx * dy - vy * dx;
    return cross * cross / l2;
  };
  bool firstSeg = index == 0, lastSeg = index == n - 1;
  if (simple || (!firstSeg && !lastSeg)) {
    if (p <= 0) return vx * vx + vy * vy;
    if (p > l2) {
      double ex = px - s.endX, ey = py - s.endY;
      return ex * ex + ey * ey;
    }
    return perp();
  }
  if (l2 == 0) return -1;  // a zero-length end counts nothing
  if (firstSeg) {
    if (p < 0) return std::sqrt(-p) <= e ? perp() : -1;
    if (n > 1 && std::sqrt(p) > l) {
      double ex = px - s.endX, ey = py - s.endY;
      return ex * ex + ey * ey;
    }
    if (n == 1 && std::sqrt(p) > l + e) return -1;
    return perp();
  }
  if (p < 0) return -1;  // left to the previous segment
  if (std::sqrt(p) > l + e) return -1;
  return perp();
}
}  // namespace

int16_t IxelCurvesAvailable() { return 1; }

bool BlendPathCoverage(const PathPixelBuffer* store, const Rect& box, int32_t offH, int32_t offV,
                       const CurvePointF* points, int16_t count, uint16_t red, uint16_t green, uint16_t blue,
                       float width, int16_t opacity, int16_t kind, int16_t cap) {
  if (!store || !store->data || store->bytesPerPixel != 4) return false;
  int32_t left = std::max<int32_t>(box.left + offH, 0), top = std::max<int32_t>(box.top + offV, 0);
  int32_t right = std::min<int32_t>(box.right + offH, store->width);
  int32_t bottom = std::min<int32_t>(box.bottom + offV, store->height);
  if (left >= right || top >= bottom) return true;
  int32_t scale = store->scale;
  int64_t w = static_cast<int64_t>(right - left) * scale, h = static_cast<int64_t>(bottom - top) * scale;
  if (w * h > INT32_MAX) return false;
  auto* mask = reinterpret_cast<uint8_t*>(IxelNewPtrClear(static_cast<int32_t>(w * h), kSegmentTag));
  if (!mask) return false;
  PathPixelBuffer coverage{right - left, bottom - top, 1, static_cast<int32_t>(w), mask, scale};
  bool ok = RenderPathPixels(&coverage, static_cast<float>(offH - left), static_cast<float>(offV - top), points,
                             count, 0xFFFF, static_cast<float>(scale), width, 0xFFFF, 0xFFFF, kind, cap);
  if (ok) {
    // The layer's opacity as its alpha channel held it: a whole percent.
    uint32_t a = static_cast<uint32_t>(static_cast<uint8_t>((opacity < 0 ? 0 : opacity) * 100 / 255)) * 255 / 100;
    const uint32_t colour[3] = {static_cast<uint32_t>(blue >> 8), static_cast<uint32_t>(green >> 8),
                                static_cast<uint32_t>(red >> 8)};
    for (int64_t y = 0; y < h; ++y) {
      const uint8_t* m = mask + y * w;
      int64_t from = 0, to = w;
      while (from < to && m[from] == 0) ++from;
      while (to > from && m[to - 1] == 0) --to;
      uint8_t* d = store->data + (top * scale + y) * store->rowBytes + (static_cast<int64_t>(left) * scale + from) * 4;
      // Branch-free so that it vectorises: no coverage leaves a byte as it is.
      for (int64_t x = from; x < to; ++x, d += 4) {
        uint32_t k = m[x];
        for (int i = 0; i < 3; ++i) d[i] = BlendByte(d[i], BlendByte(d[i], colour[i], k), a);
      }
    }
  }
  IxelDisposePtr(reinterpret_cast<Ptr>(mask));
  return ok;
}

void BlendPixel(const PathPixelBuffer* b, int16_t x, int16_t y, const PathColour* c, float t) {
  if (Recording(b)) {
    if (c && x >= 0 && x < PixelWidth(b) && y >= 0 && y < PixelHeight(b)) Record(x, y, 0, 0, t);
    return;
  }
  // Negative x is refused too: the row's bytes before the buffer are not ours.
  if (!b || !c || !b->data || x < 0 || x >= PixelWidth(b) || y < 0 || y >= PixelHeight(b)) return;
  BlendPixelBytes(b->data + static_cast<int64_t>(y) * b->rowBytes + static_cast<int64_t>(x) * b->bytesPerPixel,
                  b->bytesPerPixel, c, t);
}

int32_t PrepareSegments(Handle segments, Boolean closed, Boolean keepDegenerate) {
  if (!segments) return 0;
  int32_t n = IxelGetHandleSize(segments) / static_cast<int32_t>(sizeof(PathSegment));
  int32_t kept = Prepare(reinterpret_cast<PathSegment*>(*segments), n, closed, keepDegenerate);
  if (kept != n) IxelSetHandleSize(segments, kept * static_cast<int32_t>(sizeof(PathSegment)));
  return kept;
}

bool FlattenCubic(Handle out, PointF p0, PointF p1, PointF p2, PointF p3, int16_t depth) {
  if (!out) return false;
  RecordList<Piece> pieces;
  Flatten(&pieces, p0, p1, p2, p3, depth);
  if (pieces.failed) return false;
  if (pieces.count == 0) return true;
  return IxelPtrAndHand(pieces.Data(), out, pieces.count * static_cast<int32_t>(sizeof(Piece))) == noErr;
}

namespace {
// Whether a pixel centre (k + 0.5) lies strictly between lo and hi.
bool CentreEntre(float lo, float hi) {
  float centre = std::floor(lo + 0.5f) + 0.5f;
  if (centre <= lo) centre += 1;
  return centre < hi;
}

// A polygon that lies between the pixel centres in both directions (a dot under a pixel wide)
// meets no scan line: each pixel it touches takes the share of it that an 8 x 8 grid of samples
// finds inside (even-odd, as the scan passes fill).
void FillBetweenCentres(const PathPixelBuffer* b, const PathSegment* s, int32_t n, float minX, float maxX,
                        float minY, float maxY, const PathColour* c) {
  for (int32_t y = static_cast<int32_t>(std::floor(minY)); y <= static_cast<int32_t>(std::floor(maxY)); ++y)
    for (int32_t x = static_cast<int32_t>(std::floor(minX)); x <= static_cast<int32_t>(std::floor(maxX)); ++x) {
      int32_t inside = 0;
      for (int32_t j = 0; j < 8; ++j)
        for (int32_t i = 0; i < 8; ++i) {
          const float px = static_cast<float>(x) + (static_cast<float>(i) + 0.5f) / 8,
                      py = static_cast<float>(y) + (static_cast<float>(j) + 0.5f) / 8;
          bool in = false;
          for (int32_t k = 0; k < n; ++k) {
            const PathSegment& g = s[k];
            if ((g.startY > py) != (g.endY > py) &&
                px < g.startX + (py - g.startY) * (g.endX - g.startX) / (g.endY - g.startY))
              in = !in;
          }
          inside += in;
        }
      if (inside > 0 && x >= 0 && y >= 0 && x <= 32767 && y <= 32767)
        BlendPixel(b, static_cast<int16_t>(x), static_cast<int16_t>(y), c, 1 - static_cast<float>(inside) / 64);
    }
}
}  // namespace

bool FillPolyline(const PathPixelBuffer* b, Handle polyline, const PathColour* c) {
  if (!b || !polyline || !c) return false;
  int32_t n = PrepareSegments(polyline, true, false);
  if (n <= 1) return true;
  const PathSegment* s = reinterpret_cast<const PathSegment*>(*polyline);
  float minX = s[0].startX, maxX = minX, minY = s[0].startY, maxY = minY;
  for (int32_t i = 1; i < n; ++i) {
    minX = MinOfFloats(minX, s[i].startX);
    maxX = MaxOfFloats(maxX, s[i].startX);
    minY = MinOfFloats(minY, s[i].startY);
    maxY = MaxOfFloats(maxY, s[i].startY);
  }
  if (n > (1 << 24)) return false;
  auto* crossings = reinterpret_cast<Crossing*>(
      IxelNewPtr(static_cast<int32_t>(sizeof(Crossing)) * (n + 1), kSegmentTag));
  auto* order = reinterpret_cast<int32_t*>(IxelNewPtr(static_cast<int32_t>(sizeof(int32_t)) * n, kSegmentTag));
  auto* active = reinterpret_cast<int32_t*>(IxelNewPtr(static_cast<int32_t>(sizeof(int32_t)) * n, kSegmentTag));
  auto* spans = reinterpret_cast<LineSpan*>(IxelNewPtr(static_cast<int32_t>(sizeof(LineSpan)) * n, kSegmentTag));
  bool ok = crossings && order && active && spans;
  if (ok) {
    s = reinterpret_cast<const PathSegment*>(*polyline);
    ScanPass(b, s, n, true, minY, maxY, crossings, order, active, spans, c);
    ScanPass(b, s, n, false, minX, maxX, crossings, order, active, spans, c);
    if (!CentreEntre(minY, maxY) && !CentreEntre(minX, maxX) && maxX - minX < 2 && maxY - minY < 2)
      FillBetweenCentres(b, s, n, minX, maxX, minY, maxY, c);
  }
  IxelDisposePtr(reinterpret_cast<Ptr>(crossings));
  IxelDisposePtr(reinterpret_cast<Ptr>(order));
  IxelDisposePtr(reinterpret_cast<Ptr>(active));
  IxelDisposePtr(reinterpret_cast<Ptr>(spans));
  return ok;
}

bool StrokePolyline(const PathPixelBuffer* b, Handle polyline, Boolean closed, int16_t cap,
                    const PathColour* c) {
  if (!b || !polyline || !c) return false;
  if (IxelGetHandleSize(polyline) / static_cast<int32_t>(sizeof(PathSegment)) <= 1) return true;
  double w = (static_cast<double>(c->scaledWidth) + 1) / 2;
  int32_t n = PrepareSegments(polyline, closed, false);
  if (n <= 0) return true;
  const PathSegment* s = reinterpret_cast<const PathSegment*>(*polyline);
  double minX = s[n - 1].endX, maxX = minX, minY = s[n - 1].endY, maxY = minY;
  for (int32_t i = 0; i < n; ++i) {
    minX = MinOfFloats(minX, s[i].startX);
    maxX = MaxOfFloats(maxX, s[i].startX);
    minY = MinOfFloats(minY, s[i].startY);
    maxY = MaxOfFloats(maxY, s[i].startY);
  }
  double k = std::max(w * w, 1.0);
  double e = cap == kCapButt ? 0 : w / 2;
  bool simple = closed || cap == kCapRound;
  auto* candidates = reinterpret_cast<int16_t*>(IxelNewPtr(static_cast<int32_t>(sizeof(int16_t)) * n, kSegmentTag));
  if (!candidates) return false;
  s = reinterpret_cast<const PathSegment*>(*polyline);
  int32_t rowFrom = std::max(Trunc(minY - w - 1), 0), rowTo = std::min(Trunc(maxY + w + 1), PixelHeight(b));
  int32_t colFrom = std::max(Trunc(minX - w - 1), 0), colTo = std::min(Trunc(maxX + w + 1), PixelWidth(b) - 1);
  for (int32_t y = rowFrom; y < rowTo; ++y) {
    double g = y + 0.5;
    int32_t m = 0;
    for (int32_t i = 0; i < n && i < 32767; ++i) {
      double lo = MinOfFloats(s[i].startY, s[i].endY) - w, hi = MaxOfFloats(s[i].startY, s[i].endY) + w;
      if (g >= lo && g <= hi) candidates[m++] = static_cast<int16_t>(i);
    }
    if (m == 0) continue;
    for (int32_t x = colFrom; x <= colTo; ++x) {
      double cx = x + 0.5;
      double q = k + 0.01;
      for (int32_t j = 0; j < m; ++j) {
        const PathSegment& seg = s[candidates[j]];
        double lo = MinOfFloats(seg.startX, seg.endX) - w, hi = MaxOfFloats(seg.startX, seg.endX) + w;
        if (cx < lo || cx > hi) continue;
        double d = StrokeDistance(seg, candidates[j], n, simple, e, cx, g);
        if (d >= 0 && d < q) q = d;
      }
      if (q > k) continue;
      double d = std::sqrt(q);
      if (d <= w - 1) Cover(b, x, y, 1.0, c);
      else if (d <= w) Cover(b, x, y, w - d, c);
    }
  }
  IxelDisposePtr(reinterpret_cast<Ptr>(candidates));
  return true;
}

bool RenderPathPixels(const PathPixelBuffer* b, float offsetH, float offsetV, const CurvePointF* points,
                      int16_t count, uint16_t red, float scale, float width, uint16_t green, uint16_t blue,
                      int16_t kind, int16_t cap) {
  if (!b || !points || count < 2) return true;
  RecordList<PathSegment> records;
  if (!records.Reserve(3 * count)) return false;
  auto put = [&](PointF p) {
    PathSegment r{};
    r.startX = (p.h + offsetH) * scale;
    r.startY = (p.v + offsetV) * scale;
    records.Push(r);
  };
  for (int32_t k = 0; k < count; ++k) {
    put(points[k].anchor);
    put(points[k].out);
    put(points[(k + 1) % count].in);
  }
  PathColour colour{0, static_cast<uint16_t>(red >> 8), static_cast<uint16_t>(green >> 8),
                    static_cast<uint16_t>(blue >> 8), width * scale, 1.0f};
  int32_t n = records.count;
  if (n <= 5 || n % 3 != 0) return true;
  Prepare(records.Data(), n, kind != kPathOpenStroke, true);
  RecordList<Piece> pieces;
  const PathSegment* r = records.Data();
  for (int32_t g = 0; g + 2 < n; g += 3) {
    Flatten(&pieces, PointF{r[g].startX, r[g].startY}, PointF{r[g + 1].startX, r[g + 1].startY},
            PointF{r[g + 2].startX, r[g + 2].startY}, PointF{r[g + 2].endX, r[g + 2].endY}, 0);
    if (pieces.failed) return false;
  }
  RecordList<PathSegment> line;
  if (!line.Reserve(pieces.count)) return false;
  for (int32_t i = 0; i < pieces.count; ++i) {
    PathSegment seg{};
    seg.startX = pieces.Data()[i].p0.h;
    seg.startY = pieces.Data()[i].p0.v;
    line.Push(seg);
  }
  Handle polyline = line.Take();
  if (!polyline) return false;
  bool ok;
  if (kind == kPathOpenStroke) ok = StrokePolyline(b, polyline, false, cap, &colour);
  else if (kind == kPathClosedStroke) ok = StrokePolyline(b, polyline, true, cap, &colour);
  else ok = FillPolyline(b, polyline, &colour);
  IxelDisposeHandle(polyline);
  return ok;
}

namespace {
// Small opaque paths (a mark's dot, an accent's strokes) recur at whole-pixel offsets. Their
// pixels are computed from differences of coordinates, so the same shape at the same
// fractions, with every coordinate in the same power-of-two range (the same float rounding),
// writes the same blends moved by the offset: the first drawing's writes are kept and replayed.
// One that crosses a power of two is replayed where it was drawn only (a redraw).
constexpr int32_t kSmallPathPoints = 8;
constexpr float kSmallPathExtent = 48;
constexpr int32_t kSmallPathSlots = 4096;
constexpr size_t kSmallPathOps = size_t{1} << 20;

struct SmallPathKey {
  int16_t kind, cap, scale, count;
  uint32_t rangeH, rangeV;  // the coordinates' float exponents
  float width;
  float coords[kSmallPathPoints * 6];
};

struct SmallPathEntry {
  SmallPathKey key;
  uint32_t hash;
  int32_t first, count;
  int16_t left, top, right, bottom;  // the pixels its writes reach, from the origin
  bool used;
};

struct SmallPathCache {
  std::vector<SmallPathEntry> slots;
  std::vector<PathOp> ops;
  int32_t used = 0;
};
thread_local SmallPathCache gSmallPaths;

void ResetSmallPathCache() {
  gSmallPaths.slots.clear();
  gSmallPaths.slots.shrink_to_fit();
  gSmallPaths.ops.clear();
  gSmallPaths.ops.shrink_to_fit();
  gSmallPaths.used = 0;
}
[[maybe_unused]] const bool kSmallPathCacheReset = RegisterStateReset(StateLayer::kToolkit, ResetSmallPathCache);

uint32_t FloatExponent(float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return (bits >> 23) & 0xFF;
}

// The key of the path as RenderPathPixels places it, relative to its whole-pixel origin;
// false when the path is not small or not well inside the pixels.
bool SmallPathKeyOf(const CurvePointF* points, int32_t count, int32_t offH, int32_t offV, int32_t scale, float width,
                    int16_t kind, int16_t cap, SmallPathKey* key, int32_t* originX, int32_t* originY) {
  if (count < 2 || count > kSmallPathPoints) return false;
  const float sc = static_cast<float>(scale), oh = static_cast<float>(offH), ov = static_cast<float>(offV);
  float xs[kSmallPathPoints * 3], ys[kSmallPathPoints * 3];
  for (int32_t k = 0; k < count; ++k) {
    const PointF* q[3] = {&points[k].anchor, &points[k].in, &points[k].out};
    for (int i = 0; i < 3; ++i) {
      xs[k * 3 + i] = (q[i]->h + oh) * sc;
      ys[k * 3 + i] = (q[i]->v + ov) * sc;
    }
  }
  const int32_t n = count * 3;
  float minX = xs[0], maxX = xs[0], minY = ys[0], maxY = ys[0];
  // A NaN anywhere makes the sum one (an infinity fails the range test below).
  float sum = 0;
  for (int32_t i = 0; i < n; ++i) sum += xs[i] + ys[i];
  const bool number = sum == sum;
  for (int32_t i = 0; i < n; ++i) {
    minX = xs[i] < minX ? xs[i] : minX;
    maxX = xs[i] > maxX ? xs[i] : maxX;
    minY = ys[i] < minY ? ys[i] : minY;
    maxY = ys[i] > maxY ? ys[i] : maxY;
  }
  if (!number || !(minX >= 1 && maxX < 16384 && minY >= 1 && maxY < 16384)) return false;
  const float pen = width * sc;
  if (!(pen >= 0 && pen < kSmallPathExtent) || maxX - minX + pen > kSmallPathExtent ||
      maxY - minY + pen > kSmallPathExtent || minX < pen + 4 || minY < pen + 4)
    return false;
  *originX = static_cast<int32_t>(minX);
  *originY = static_cast<int32_t>(minY);
  // A path across a power of two rounds as it does only where it is: its key holds its
  // origin on that axis, so it is replayed in that place only.
  uint32_t rangeH = FloatExponent(minX), rangeV = FloatExponent(minY);
  if (FloatExponent(maxX) != rangeH) rangeH = 0x80000000u | static_cast<uint32_t>(*originX);
  if (FloatExponent(maxY) != rangeV) rangeV = 0x80000000u | static_cast<uint32_t>(*originY);
  // Only the header and the coordinates in use are compared and hashed.
  key->kind = kind;
  key->cap = cap;
  key->scale = static_cast<int16_t>(scale);
  key->count = static_cast<int16_t>(count);
  key->rangeH = rangeH;
  key->rangeV = rangeV;
  key->width = width;
  for (int32_t i = 0; i < n; ++i) {
    key->coords[i * 2] = xs[i] - static_cast<float>(*originX);
    key->coords[i * 2 + 1] = ys[i] - static_cast<float>(*originY);
  }
  return true;
}

size_t SmallPathKeyBytes(const SmallPathKey& key) {
  return offsetof(SmallPathKey, coords) + static_cast<size_t>(key.count) * 6 * sizeof(float);
}

uint32_t HashSmallPath(const SmallPathKey& key) {
  // Eight bytes a step, then the last four (the key's size is a multiple of four).
  const size_t bytes = SmallPathKeyBytes(key), n = bytes / sizeof(uint64_t);
  const auto* o = reinterpret_cast<const uint8_t*>(&key);
  uint64_t h = 0x9E3779B97F4A7C15u;
  for (size_t i = 0; i < n; ++i) {
    uint64_t w;
    std::memcpy(&w, o + i * sizeof w, sizeof w);
    h = (h ^ w) * 0xFF51AFD7ED558CCDu;
    h ^= h >> 29;
  }
  if (bytes % sizeof(uint64_t) != 0) {
    uint32_t w;
    std::memcpy(&w, o + n * sizeof(uint64_t), sizeof w);
    h = (h ^ w) * 0xFF51AFD7ED558CCDu;
    h ^= h >> 29;
  }
  return static_cast<uint32_t>(h ^ (h >> 32));
}

// Writes wholly inside 32-bit pixels need no test each.
bool ReachInside(const PathPixelBuffer* store, int32_t originX, int32_t originY, int32_t left, int32_t top,
                 int32_t right, int32_t bottom) {
  return store->bytesPerPixel == 4 && originX + left >= 0 && originY + top >= 0 && originX + right < PixelWidth(store) &&
         originY + bottom < PixelHeight(store);
}

#ifdef IXEL_PATH_SSE2
// One 32-bit pixel blended toward the colour: BlendPixelBytes' products and sums, lane by lane
// in the same order and rounding.
inline void BlendPixel32(uint8_t* px, const PathColour* colour, float t, __m128 target, __m128i zero) {
  const float tp = static_cast<float>((static_cast<double>(t) - 1) * colour->opacityFactor + 1);
  const float u = 1 - tp;
  uint32_t word;
  std::memcpy(&word, px, sizeof word);
  const __m128i v = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int32_t>(word)), zero), zero);
  const __m128 mixed = _mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(v), _mm_set1_ps(tp)), _mm_mul_ps(target, _mm_set1_ps(u)));
  __m128i packed = _mm_cvttps_epi32(mixed);
  packed = _mm_packus_epi16(_mm_packs_epi32(packed, packed), packed);
  word = static_cast<uint32_t>(_mm_cvtsi128_si32(packed));
  std::memcpy(px, &word, sizeof word);
}
#endif

void ReplayPathOps(const PathPixelBuffer* store, const PathOp* ops, int32_t n, int32_t originX, int32_t originY,
                   const PathColour* colour, bool inside) {
  if (inside) {
#ifdef IXEL_PATH_SSE2
    const __m128 target = _mm_set_ps(255.0f, static_cast<float>(colour->red), static_cast<float>(colour->green),
                                     static_cast<float>(colour->blue));
    const __m128i zero = _mm_setzero_si128();
#endif
    for (int32_t i = 0; i < n; ++i) {
      const PathOp& op = ops[i];
      const int32_t x = op.x + originX, y = op.y + originY;
      if (op.run != 0) {
        CoverRun(store, op.run == 1 ? x : y, op.to + (op.run == 1 ? originX : originY), op.run == 1 ? y : x,
                 op.run == 1, colour);
        continue;
      }
      uint8_t* px = store->data + static_cast<int64_t>(y) * store->rowBytes + static_cast<int64_t>(x) * 4;
#ifdef IXEL_PATH_SSE2
      BlendPixel32(px, colour, op.t, target, zero);
#else
      BlendPixelBytes(px, 4, colour, op.t);
#endif
    }
    return;
  }
  for (int32_t i = 0; i < n; ++i) {
    const PathOp& op = ops[i];
    const int32_t x = op.x + originX, y = op.y + originY;
    if (op.run == 1) {
      CoverRun(store, x, op.to + originX, y, true, colour);
    } else if (op.run == 2) {
      CoverRun(store, y, op.to + originY, x, false, colour);
    } else if (x >= 0 && y >= 0 && x <= 32767 && y <= 32767) {
      BlendPixel(store, static_cast<int16_t>(x), static_cast<int16_t>(y), colour, op.t);
    }
  }
}

// A stamp's write, with what it leaves on an opaque white pixel.
struct StampedOp {
  PathOp op;
  uint32_t onWhite;
};
constexpr uint32_t kWhite32 = 0xFFFFFFFFu;

// The word a blend of the colour at `t` leaves on `word`, as ReplayStampOps blends it.
uint32_t BlendedWord(uint32_t word, const PathColour* colour, float t) {
  uint8_t px[4];
  std::memcpy(px, &word, sizeof px);
#ifdef IXEL_PATH_SSE2
  const __m128 target = _mm_set_ps(255.0f, static_cast<float>(colour->red), static_cast<float>(colour->green),
                                   static_cast<float>(colour->blue));
  BlendPixel32(px, colour, t, target, _mm_setzero_si128());
#else
  BlendPixelBytes(px, 4, colour, t);
#endif
  std::memcpy(&word, px, sizeof word);
  return word;
}

// A glyph's blend of coverage v on the first three bytes, as the text renderer blends it.
inline void BlendGlyphPixel(uint8_t* d, const PathColour* colour, int32_t v) {
  d[0] = static_cast<uint8_t>((colour->blue * v + d[0] * (255 - v)) / 255);
  d[1] = static_cast<uint8_t>((colour->green * v + d[1] * (255 - v)) / 255);
  d[2] = static_cast<uint8_t>((colour->red * v + d[2] * (255 - v)) / 255);
}

// The writes of a stamp, wholly inside 32-bit pixels at full opacity: ReplayPathOps' blends,
// with the runs written in place and a blend onto opaque white written as its known result.
// A write of kind 3 is a glyph's blend of coverage t.
void ReplayStampOps(const PathPixelBuffer* store, const StampedOp* ops, int32_t n, int32_t originX, int32_t originY,
                    const PathColour* colour) {
  uint8_t* const base = store->data + static_cast<int64_t>(originY) * store->rowBytes + static_cast<int64_t>(originX) * 4;
  const int64_t rowBytes = store->rowBytes;
  const uint8_t bytes4[4] = {static_cast<uint8_t>(colour->blue), static_cast<uint8_t>(colour->green),
                             static_cast<uint8_t>(colour->red), 255};
  uint32_t solid;
  std::memcpy(&solid, bytes4, sizeof solid);
#ifdef IXEL_PATH_SSE2
  const __m128 target = _mm_set_ps(255.0f, static_cast<float>(colour->red), static_cast<float>(colour->green),
                                   static_cast<float>(colour->blue));
  const __m128i zero = _mm_setzero_si128();
#endif
  for (int32_t i = 0; i < n; ++i) {
    const PathOp& op = ops[i].op;
    uint8_t* px = base + op.y * rowBytes + static_cast<int64_t>(op.x) * 4;
    if (op.run != 0) {
      if (op.run == 3) {
        uint32_t word;
        std::memcpy(&word, px, sizeof word);
        if (word == kWhite32) std::memcpy(px, &ops[i].onWhite, sizeof word);
        else BlendGlyphPixel(px, colour, static_cast<int32_t>(op.t));
        continue;
      }
      const int64_t step = op.run == 1 ? 4 : rowBytes;
      const int32_t count = op.to - (op.run == 1 ? op.x : op.y);
      for (int32_t k = 0; k < count; ++k, px += step) std::memcpy(px, &solid, 4);
      continue;
    }
    uint32_t word;
    std::memcpy(&word, px, sizeof word);
    if (word == kWhite32) {
      std::memcpy(px, &ops[i].onWhite, sizeof word);
      continue;
    }
#ifdef IXEL_PATH_SSE2
    BlendPixel32(px, colour, op.t, target, zero);
#else
    BlendPixelBytes(px, 4, colour, op.t);
#endif
  }
}

// Every store line a stamp's rectangle (store pixels from its origin) covers is asked for
// first, so that their misses overlap: its rows lie a store row apart and seldom in the cache.
// A rectangle holding many more lines than the stamp has writes is left alone.
void PrefetchStampLines(const PathPixelBuffer* store, int32_t originX, int32_t originY, int32_t left, int32_t top,
                        int32_t right, int32_t bottom, int32_t writes) {
  if (static_cast<int64_t>(bottom - top + 1) * ((right - left) / 16 + 2) > 2 * static_cast<int64_t>(writes)) return;
  const uint8_t* const base =
      store->data + static_cast<int64_t>(originY) * store->rowBytes + static_cast<int64_t>(originX) * 4;
  for (int32_t y = top; y <= bottom; ++y) {
    const uint8_t* row = base + static_cast<int64_t>(y) * store->rowBytes;
    const uintptr_t last = reinterpret_cast<uintptr_t>(row + static_cast<int64_t>(right) * 4) >> 6;
    for (const uint8_t* px = row + static_cast<int64_t>(left) * 4;; px += 64) {
      __builtin_prefetch(px, 1);
      if ((reinterpret_cast<uintptr_t>(px) >> 6) >= last) break;
    }
  }
}

// ---- Stamps ---------------------------------------------------------------------------------
// A stamp's writes are kept in store pixels from its origin (the anchor's whole unit in the
// store), in runs of one colour; its invalidated and clip-bound rectangles from the anchor's
// whole unit in bounds-relative local coordinates. A stamped drawing depends on its
// coordinates only through their differences while each stays in one power-of-two range, so the
// key holds the anchor's fractions and ranges, and a stamp is kept and used only where its whole
// extent, with a margin, stays in the anchor's ranges.
constexpr int32_t kStampSlots = 2048;
constexpr size_t kStampOps = size_t{1} << 19;
constexpr int32_t kStampMargin = 8;

struct StampRun {
  PathColour colour;
  int32_t first, count;
};

// What a write reads comes first, in the line the key starts in.
struct StampEntry {
  int32_t keyBytes;
  uint32_t hash;
  int32_t firstRun, runs;
  int16_t left, top, right, bottom;      // store pixels reached, from the origin
  int16_t text;                           // 1: glyphs among its writes
  Rect inval, clip;                       // bounds-relative units, from the anchor's whole unit
  uint8_t key[kStampKeyBytes + 144];  // the caller's bytes, the port's, the text's, the place's; 8 zeros
};

// A slot of the table: its key's hash and its stamp's entry, or -1 when free. The slots are
// small and the entries dense, so that a look-up reads little beside the stamp it finds.
struct StampSlot {
  uint32_t hash;
  int32_t entry;
};

struct StampCache {
  std::vector<StampSlot> slots;
  std::vector<StampEntry> entries;
  std::vector<StampedOp> ops;
  std::vector<StampRun> runs;
  int32_t used = 0;
  int32_t written = 0;
  bool disabled = false;
};
thread_local StampCache gStamps;

// The drawing being recorded.
struct StampCapture {
  bool on = false, failed = false, pending = false;
  PortRecord* port = nullptr;
  int32_t originX = 0, originY = 0;      // store pixels
  int32_t anchorH = 0, anchorV = 0;      // the anchor's whole unit, bounds-relative
  int32_t firstOp = 0, firstRun = 0;
  int32_t left = 0, top = 0, right = -1, bottom = -1;
  Rect inval{}, clip{};
  bool anyInval = false, anyClip = false;
  StampEntry entry{};  // the key for every place of the same fractions and ranges
  float h = 0, v = 0;
  int32_t offH = 0, offV = 0, scale = 1;
  bool text = false, inText = false;     // glyphs allowed; a text run being drawn
  int32_t viewH = 0, viewV = 0, cutH = 0, cutV = 0;
  const uint8_t* base = nullptr;         // the store's first pixel
  int64_t rowBytes = 0;
};
thread_local StampCapture gCapture;

void ResetStamps() {
  gStamps.slots.clear();
  gStamps.slots.shrink_to_fit();
  gStamps.entries.clear();
  gStamps.entries.shrink_to_fit();
  gStamps.ops.clear();
  gStamps.ops.shrink_to_fit();
  gStamps.runs.clear();
  gStamps.runs.shrink_to_fit();
  gStamps.used = 0;
  gStamps.written = 0;
  gStamps.disabled = false;
  gCapture = StampCapture{};
}
[[maybe_unused]] const bool kStampsReset = RegisterStateReset(StateLayer::kToolkit, ResetStamps);

void IxelStampFail() { gCapture.failed = true; }

void UnionRect16(Rect* into, bool* any, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  auto c = [](int32_t v) { return static_cast<int16_t>(v < -32767 ? -32767 : v > 32767 ? 32767 : v); };
  if (!*any) {
    *into = Rect{c(top), c(left), c(bottom), c(right)};
    *any = true;
    return;
  }
  into->left = std::min<int16_t>(into->left, c(left));
  into->top = std::min<int16_t>(into->top, c(top));
  into->right = std::max<int16_t>(into->right, c(right));
  into->bottom = std::max<int16_t>(into->bottom, c(bottom));
}

// One write of the drawing recorded: its invalidation comes before the next write.
bool StampWrite() {
  if (gCapture.pending) gCapture.failed = true;
  gCapture.pending = true;
  return !gCapture.failed && gStamps.ops.size() < kStampOps;
}

void StampRunOf(const PathColour* c) {
  std::vector<StampRun>& runs = gStamps.runs;
  const bool same = static_cast<int32_t>(runs.size()) > gCapture.firstRun && runs.back().colour.red == c->red &&
                    runs.back().colour.green == c->green && runs.back().colour.blue == c->blue &&
                    runs.back().colour.opacityFactor == c->opacityFactor;
  if (!same) runs.push_back(StampRun{*c, static_cast<int32_t>(gStamps.ops.size()), 0});
}

void StampOp(const PathOp& op) {
  // A blend keeping all of the old value writes the same bytes: px x 1 + colour x 0.
  if (op.run == 0 && op.t == 1.0f) return;
  uint32_t onWhite = 0;
  if (op.run == 0) {
    onWhite = BlendedWord(kWhite32, &gStamps.runs.back().colour, op.t);
  } else if (op.run == 3) {
    onWhite = kWhite32;
    BlendGlyphPixel(reinterpret_cast<uint8_t*>(&onWhite), &gStamps.runs.back().colour, static_cast<int32_t>(op.t));
  }
  gStamps.ops.push_back(StampedOp{op, onWhite});
  ++gStamps.runs.back().count;
  const int32_t right = op.run == 1 ? op.to - 1 : op.x, bottom = op.run == 2 ? op.to - 1 : op.y;
  gCapture.left = std::min<int32_t>(gCapture.left, op.x);
  gCapture.top = std::min<int32_t>(gCapture.top, op.y);
  gCapture.right = std::max<int32_t>(gCapture.right, right);
  gCapture.bottom = std::max<int32_t>(gCapture.bottom, bottom);
}

// The writes of a small path at its origin, moved to the stamp's.
void StampPathOps(const PathOp* ops, int32_t n, int32_t originX, int32_t originY, const PathColour* colour) {
  if (!StampWrite()) return;
  if (colour->opacityFactor != 1.0f) {
    gCapture.failed = true;
    return;
  }
  const int32_t dx = originX - gCapture.originX, dy = originY - gCapture.originY;
  if (std::abs(dx) > 8192 || std::abs(dy) > 8192) {
    gCapture.failed = true;
    return;
  }
  StampRunOf(colour);
  for (int32_t i = 0; i < n; ++i) {
    PathOp op = ops[i];
    op.x = static_cast<int16_t>(op.x + dx);
    op.y = static_cast<int16_t>(op.y + dy);
    if (op.run == 1) op.to = static_cast<int16_t>(op.to + dx);
    else if (op.run == 2) op.to = static_cast<int16_t>(op.to + dy);
    StampOp(op);
  }
}

// Eight bytes a step: the eight bytes past the key's length are zero.
uint32_t StampHash(const uint8_t* key, int32_t bytes) {
  uint64_t h = 0x9E3779B97F4A7C15u;
  for (int32_t i = 0; i < bytes; i += 8) {
    uint64_t w;
    std::memcpy(&w, key + i, sizeof w);
    h = (h ^ w) * 0xFF51AFD7ED558CCDu;
    h ^= h >> 29;
  }
  return static_cast<uint32_t>(h ^ (h >> 32));
}

// The slot holding the key, or the free slot where it would go.
uint32_t FindStamp(const StampEntry& e) {
  const std::vector<StampSlot>& slots = gStamps.slots;
  uint32_t slot = e.hash & (kStampSlots - 1);
  while (slots[slot].entry >= 0) {
    if (slots[slot].hash == e.hash) {
      const StampEntry& o = gStamps.entries[static_cast<size_t>(slots[slot].entry)];
      if (o.keyBytes == e.keyBytes && std::memcmp(o.key, e.key, static_cast<size_t>(e.keyBytes)) == 0) break;
    }
    slot = (slot + 1) & (kStampSlots - 1);
  }
  return slot;
}

// The stamp of a slot FindStamp gave, or null when the slot is free.
const StampEntry* StampOfSlot(uint32_t slot) {
  const int32_t i = gStamps.slots[slot].entry;
  return i >= 0 ? &gStamps.entries[static_cast<size_t>(i)] : nullptr;
}

// The key made for one place only: the anchor's whole units and the port's offsets added, and
// for a drawing with glyphs the text view's origin and cut (`text`, four values, or null).
void PlaceStampKey(StampEntry* e, int32_t wholeH, int32_t wholeV, int32_t offH, int32_t offV,
                   const int32_t* text = nullptr) {
  const int32_t place[4] = {wholeH, wholeV, offH, offV};
  std::memcpy(e->key + e->keyBytes, place, sizeof place);
  e->keyBytes += static_cast<int32_t>(sizeof place);
  if (text) {
    std::memcpy(e->key + e->keyBytes, text, 4 * sizeof(int32_t));
    e->keyBytes += static_cast<int32_t>(4 * sizeof(int32_t));
  }
  std::memset(e->key + e->keyBytes, 0, 8);
  e->hash = StampHash(e->key, e->keyBytes);
}

uint32_t FloatRange(float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return bits >> 23;  // sign and exponent
}

// True when every value from whole + low - margin to whole + high + margin (units), in local
// and in store coordinates, has the range of the anchor a.
bool InRanges(float a, int32_t whole, int32_t low, int32_t high, int32_t off, int32_t scale) {
  const float lo = static_cast<float>(whole + low - kStampMargin), hi = static_cast<float>(whole + high + kStampMargin);
  const uint32_t r = FloatRange(a);
  if (FloatRange(lo) != r || FloatRange(hi) != r) return false;
  const float sc = static_cast<float>(scale), o = static_cast<float>(off);
  const uint32_t s = FloatRange((a + o) * sc);
  return FloatRange((lo + o) * sc) == s && FloatRange((hi + o) * sc) == s;
}

// The text renderer's view of a port: its origin (the port's top-left corner) and how far the
// clip's box cuts into it, as the text run finds them.
void TextViewOf(const PortRecord* p, int32_t* h, int32_t* v, int32_t* cutH, int32_t* cutV) {
  *h = p->portRect.left;
  *v = p->portRect.top;
  *cutH = *cutV = 0;
  if (!p->clipRgn || !*p->clipRgn || p->clipAngle != 0) return;
  const Rect box = (*p->clipRgn)->rgnBBox;
  *cutH = std::max<int32_t>(box.left - p->portRect.left, 0);
  *cutV = std::max<int32_t>(box.top - p->portRect.top, 0);
}

// The ranges of a coordinate in the text view: from the port's corner, then from the clip's
// cut, then in device pixels.
void TextRanges(float a, int32_t origin, int32_t cut, int32_t scale, uint32_t out[3]) {
  const float fromCorner = a - static_cast<float>(origin), fromCut = fromCorner - static_cast<float>(cut);
  out[0] = FloatRange(fromCorner);
  out[1] = FloatRange(fromCut);
  out[2] = FloatRange(fromCut * static_cast<float>(scale));
}

// InRanges for the text view's coordinates.
bool InTextRanges(float a, int32_t whole, int32_t low, int32_t high, int32_t origin, int32_t cut, int32_t scale) {
  uint32_t at[3], lo[3], hi[3];
  TextRanges(a, origin, cut, scale, at);
  TextRanges(static_cast<float>(whole + low - kStampMargin), origin, cut, scale, lo);
  TextRanges(static_cast<float>(whole + high + kStampMargin), origin, cut, scale, hi);
  return std::memcmp(at, lo, sizeof at) == 0 && std::memcmp(at, hi, sizeof at) == 0;
}

Rect MovedRect(const Rect& r, int32_t h, int32_t v) {
  auto c = [](int32_t x) { return static_cast<int16_t>(x < -32767 ? -32767 : x > 32767 ? 32767 : x); };
  return Rect{c(r.top + v), c(r.left + h), c(r.bottom + v), c(r.right + h)};
}

// Draws a small opaque path from the cache (recording it first when new); false when the path
// is not one the cache takes, so the caller renders it.
bool DrawSmallPathFromCache(const PathPixelBuffer* store, int32_t offH, int32_t offV, const CurvePointF* points,
                            int32_t count, uint16_t red, uint16_t green, uint16_t blue, int32_t scale, float width,
                            int16_t kind, int16_t cap) {
  if (scale < 1 || scale > 4 || gRecorder.buffer != nullptr) return false;
  SmallPathKey key;
  int32_t originX, originY;
  if (!SmallPathKeyOf(points, count, offH, offV, scale, width, kind, cap, &key, &originX, &originY)) return false;
  SmallPathCache& cache = gSmallPaths;
  if (cache.slots.empty()) cache.slots.resize(kSmallPathSlots);
  const uint32_t hash = HashSmallPath(key);
  const size_t keyBytes = SmallPathKeyBytes(key);
  uint32_t slot = hash & (kSmallPathSlots - 1);
  while (cache.slots[slot].used) {
    const SmallPathEntry& e = cache.slots[slot];
    if (e.hash == hash && std::memcmp(&e.key, &key, keyBytes) == 0) break;
    slot = (slot + 1) & (kSmallPathSlots - 1);
  }
  const PathColour colour{0, static_cast<uint16_t>(red >> 8), static_cast<uint16_t>(green >> 8),
                          static_cast<uint16_t>(blue >> 8), width * static_cast<float>(scale), 1.0f};
  if (cache.slots[slot].used) {
    const SmallPathEntry& e = cache.slots[slot];
    ReplayPathOps(store, cache.ops.data() + e.first, e.count, originX, originY, &colour,
                  ReachInside(store, originX, originY, e.left, e.top, e.right, e.bottom));
    if (IxelStampRecording()) StampPathOps(cache.ops.data() + e.first, e.count, originX, originY, &colour);
    return true;
  }
  if (cache.used >= kSmallPathSlots * 3 / 4 || cache.ops.size() > kSmallPathOps) {
    for (SmallPathEntry& e : cache.slots) e.used = false;
    cache.used = 0;
    cache.ops.clear();
    slot = hash & (kSmallPathSlots - 1);
  }
  // Recorded into an unbounded buffer: the store's own bounds apply at the replay.
  const PathPixelBuffer unbounded{32768 / scale, 32768 / scale, store->bytesPerPixel, 0, store->data, scale};
  const size_t first = cache.ops.size();
  gRecorder = PathRecorder{&unbounded, &cache.ops, originX, originY};
  const bool ok = RenderPathPixels(&unbounded, static_cast<float>(offH), static_cast<float>(offV), points,
                                   static_cast<int16_t>(count), red, static_cast<float>(scale), width, green, blue,
                                   kind, cap);
  gRecorder = PathRecorder{};
  const int32_t n = static_cast<int32_t>(cache.ops.size() - first);
  ReplayPathOps(store, cache.ops.data() + first, n, originX, originY, &colour, false);
  if (IxelStampRecording()) {
    if (ok) StampPathOps(cache.ops.data() + first, n, originX, originY, &colour);
    else IxelStampFail();
  }
  if (ok) {
    SmallPathEntry e{};
    std::memcpy(&e.key, &key, keyBytes);
    e.hash = hash;
    e.first = static_cast<int32_t>(first);
    e.count = n;
    e.used = true;
    for (int32_t i = 0; i < n; ++i) {
      const PathOp& op = cache.ops[first + static_cast<size_t>(i)];
      const int32_t right = op.run == 1 ? op.to - 1 : op.x, bottom = op.run == 2 ? op.to - 1 : op.y;
      e.left = static_cast<int16_t>(std::min<int32_t>(e.left, op.x));
      e.top = static_cast<int16_t>(std::min<int32_t>(e.top, op.y));
      e.right = static_cast<int16_t>(std::max<int32_t>(e.right, right));
      e.bottom = static_cast<int16_t>(std::max<int32_t>(e.bottom, bottom));
    }
    cache.slots[slot] = e;
    ++cache.used;
  } else {
    cache.ops.resize(first);
  }
  return true;
}
}  // namespace

void DrawPathInPort(PortRecord* port, const CurvePointF* points, int32_t count, uint16_t red,
                    uint16_t green, uint16_t blue, float width, float, int16_t opacity, int16_t kind,
                    int16_t cap, int16_t, int16_t, int16_t) {
  if (!port || !points || count <= 0 || count > 32767) return;
  int32_t scale = GetWindowScale(port);
  GrafPtr saved;
  GetPort(&saved);
  SetPort(port);
  UpdateGWorld(port);
  RectF box{32000, 32000, -32000, -32000};
  for (int32_t i = 0; i < count; ++i)
    for (const PointF& p : {points[i].anchor, points[i].in, points[i].out}) {
      // The box never holds a NaN, so these are std::fmin and std::fmax.
      box.left = p.h < box.left ? p.h : box.left;
      box.top = p.v < box.top ? p.v : box.top;
      box.right = p.h + 1 > box.right ? p.h + 1 : box.right;
      box.bottom = p.v + 1 > box.bottom ? p.v + 1 : box.bottom;
    }
  float w = static_cast<double>(width) < 0.2 ? 0.2f : width;
  InsetRectF(&box, -w / 2, -w / 2);
  int32_t offH, offV;
  LocalToStoreOffset(port, &offH, &offV);
  int32_t storeWidth, storeHeight;
  if (EmptyRectF(&box) || !StoreUnits(port, &storeWidth, &storeHeight)) {
    SetPort(saved);
    return;
  }
  Rect r;
  RectFToRect16(&box, &r);
  ValidateDrawClip();
  // The drawing clip counts from the port's bounds, the path from its local coordinates.
  Rect inClip = r;
  OffsetRect(&inClip, static_cast<int16_t>(-port->bounds.left), static_cast<int16_t>(-port->bounds.top));
  PathPixelBuffer store;
  if (GetDrawClipRgn() && RectInsideRgn(&inClip, GetDrawClipRgn()) && port->depth > 23 &&
      PortStoreBuffer(port, &store)) {
    if (opacity == 255) {
      if (IxelStampRecording()) IxelStampNeedsClip(inClip.left, inClip.top, inClip.right, inClip.bottom);
      if (!DrawSmallPathFromCache(&store, offH, offV, points, count, red, green, blue, scale, w, kind, cap))
        RenderPathPixels(&store, static_cast<float>(offH), static_cast<float>(offV), points,
                         static_cast<int16_t>(count), red, static_cast<float>(scale), w, green, blue, kind, cap);
      SetPort(saved);
      return;
    }
    if (BlendPathCoverage(&store, r, offH, offV, points, static_cast<int16_t>(count), red, green, blue, w,
                          opacity, kind, cap)) {
      SetPort(saved);
      return;
    }
  }
  int32_t left = r.left + offH, top = r.top + offV, right = r.right + offH, bottom = r.bottom + offV;
  if (left < 0) left = 0;
  else offH -= left;
  if (top < 0) top = 0;
  else offV -= top;
  if (right > storeWidth) right = storeWidth;
  if (bottom > storeHeight) bottom = storeHeight;
  if (left >= right || top >= bottom) {
    SetPort(saved);
    return;
  }
  Rect area{static_cast<int16_t>(top), static_cast<int16_t>(left), static_cast<int16_t>(bottom),
            static_cast<int16_t>(right)};
  PortRecord* off = OffscreenOfStoreArea(port, area);
  PathPixelBuffer layer;
  if (off && PortStoreBuffer(off, &layer) &&
      RenderPathPixels(&layer, static_cast<float>(offH), static_cast<float>(offV), points,
                       static_cast<int16_t>(count), red, static_cast<float>(scale), w, green, blue, kind, cap)) {
    SetPort(port);
    CopyLayerOntoPort(port, area, off, opacity);
  }
  DisposePort(off);
  SetPort(saved);
}

void DrawLineInPort(PortRecord* port, uint16_t red, uint16_t green, uint16_t blue, int16_t opacity,
                    float startH, float startV, float endH, float endV, float width, int16_t, int16_t cap,
                    int16_t flag) {
  CurvePointF line[2] = {{{startH, startV}, {startH, startV}, {startH, startV}},
                         {{endH, endV}, {endH, endV}, {endH, endV}}};
  DrawPathInPort(port, line, 2, red, green, blue, width, 1.0f, opacity, kPathOpenStroke, cap, 0, flag, 0);
}

// ---- Stamps ---------------------------------------------------------------------------------

void IxelPrefetchArea(float left, float top, float right, float bottom) {
  PortRecord* p = CurrentPort();
  if (!p || !(left <= right && top <= bottom && left > -16384 && right < 16384 && top > -16384 && bottom < 16384))
    return;
  PathPixelBuffer store;
  if (!PortStoreBuffer(p, &store) || store.bytesPerPixel != 4) return;
  int32_t offH, offV;
  LocalToStoreOffset(p, &offH, &offV);
  const int32_t scale = GetWindowScale(p);
  // Cut toward zero, one unit wider on each side.
  const int32_t x0 = std::max(0, (static_cast<int32_t>(left) + offH - 1) * scale);
  const int32_t x1 = std::min(PixelWidth(&store) - 1, (static_cast<int32_t>(right) + offH + 2) * scale - 1);
  const int32_t y0 = std::max(0, (static_cast<int32_t>(top) + offV - 1) * scale);
  const int32_t y1 = std::min({PixelHeight(&store) - 1, (static_cast<int32_t>(bottom) + offV + 2) * scale - 1, y0 + 63});
  if (x0 > x1) return;
  for (int32_t y = y0; y <= y1; ++y) {
    const uint8_t* row = store.data + static_cast<int64_t>(y) * store.rowBytes;
    for (int32_t x = x0 & ~15; x <= x1; x += 16) __builtin_prefetch(row + static_cast<int64_t>(x) * 4, 1);
  }
}

bool IxelDrawClipBox(RectF* box) {
  PortRecord* p = CurrentPort();
  if (!box || !p || p->pnVis < 0 || p->picSave || p->rgnSave || gRecorder.buffer != nullptr ||
      IxelIsPortPictureBeingDefined(p) || DrawLogTraceOn() || DrawLogHasRecorder())
    return false;
  ValidateDrawClip();
  RgnHandle clip = GetDrawClipRgn();
  if (!clip || !*clip) return false;
  // The drawing clip counts from the port's bounds.
  const Rect& r = (*clip)->rgnBBox;
  const float h = static_cast<float>(p->bounds.left), v = static_cast<float>(p->bounds.top);
  *box = RectF{r.left + h, r.top + v, r.right + h, r.bottom + v};
  return true;
}

bool IxelRectOutsideDrawClip(float left, float top, float right, float bottom) {
  RectF box;
  return left <= right && top <= bottom && IxelDrawClipBox(&box) && IxelRectOutsideClipBox(box, left, top, right, bottom);
}

void SetStampsEnabled(bool on) { gStamps.disabled = !on; }

int32_t IxelStampsWritten() { return gStamps.written; }

bool IxelStampRecording() { return gCapture.on; }

void IxelStampInvalidated(int16_t left, int16_t top, int16_t right, int16_t bottom) {
  if (!gCapture.on) return;
  if (!gCapture.pending || CurrentPort() != gCapture.port) gCapture.failed = true;
  gCapture.pending = false;
  gCapture.inText = false;
  UnionRect16(&gCapture.inval, &gCapture.anyInval, left - gCapture.anchorH, top - gCapture.anchorV,
              right - gCapture.anchorH, bottom - gCapture.anchorV);
}

void IxelStampNeedsClip(int16_t left, int16_t top, int16_t right, int16_t bottom) {
  if (!gCapture.on) return;
  const Rect r{top, left, bottom, right};
  RgnHandle clip = GetDrawClipRgn();
  if (!clip || !RectInsideRgn(&r, clip)) gCapture.failed = true;
  UnionRect16(&gCapture.clip, &gCapture.anyClip, left - gCapture.anchorH, top - gCapture.anchorV,
              right - gCapture.anchorH, bottom - gCapture.anchorV);
}

void IxelStampSpan(const PortRecord* port, int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool whole) {
  if (!gCapture.on || !StampWrite()) return;
  if (!whole || port != gCapture.port || !port->drawBase || !port->pixelBuffer || port->rowBytes <= 0 || x1 < x0 ||
      y1 < y0) {
    gCapture.failed = true;
    return;
  }
  const int64_t offset = port->drawBase - port->pixelBuffer;
  const int32_t dx = static_cast<int32_t>((offset % port->rowBytes) / 4) - gCapture.originX;
  const int32_t dy = static_cast<int32_t>(offset / port->rowBytes) - gCapture.originY;
  if (std::abs(x0 + dx) > 8192 || std::abs(x1 + dx) > 8192 || std::abs(y0 + dy) > 8192 || std::abs(y1 + dy) > 8192) {
    gCapture.failed = true;
    return;
  }
  const PathColour c{0, static_cast<uint16_t>(port->foreColor.red >> 8), static_cast<uint16_t>(port->foreColor.green >> 8),
                     static_cast<uint16_t>(port->foreColor.blue >> 8), 0.0f, 1.0f};
  StampRunOf(&c);
  for (int32_t y = y0; y <= y1; ++y)
    StampOp(PathOp{static_cast<int16_t>(x0 + dx), static_cast<int16_t>(y + dy), static_cast<int16_t>(x1 + 1 + dx), 1, 0});
}

void IxelStampTextRun(const PortRecord* port, bool plain) {
  if (!gCapture.on || !StampWrite()) return;
  PathPixelBuffer store;
  if (!gCapture.text || !plain || port != gCapture.port || !PortStoreBuffer(gCapture.port, &store) ||
      store.bytesPerPixel != 4) {
    gCapture.failed = true;
    return;
  }
  gCapture.inText = true;
  gCapture.base = store.data;
  gCapture.rowBytes = store.rowBytes;
}

void IxelStampGlyphBox(const uint8_t* first, int32_t columns, int32_t rows, int32_t bytesPerPixel, bool whole) {
  if (!gCapture.on || gCapture.failed) return;
  StampCapture& c = gCapture;
  if (!c.inText || !whole || bytesPerPixel != 4 || CurrentPort() != c.port || first < c.base || columns <= 0 ||
      rows <= 0) {
    c.failed = true;
    return;
  }
  const int64_t offset = first - c.base;
  const int32_t x0 = static_cast<int32_t>((offset % c.rowBytes) / 4), y0 = static_cast<int32_t>(offset / c.rowBytes);
  const int32_t s = c.scale;
  const PortRecord* p = c.port;
  // Whole units from the glyph's pixels, a unit wider on each side, bounds-relative.
  const int32_t left = x0 / s - c.offH - p->bounds.left - 1, top = y0 / s - c.offV - p->bounds.top - 1;
  const int32_t right = (x0 + columns + s - 1) / s - c.offH - p->bounds.left + 1;
  const int32_t bottom = (y0 + rows + s - 1) / s - c.offV - p->bounds.top + 1;
  if (left < -32767 || top < -32767 || right > 32767 || bottom > 32767) {
    c.failed = true;
    return;
  }
  // Nothing before the glyphs made the drawing clip right for this port.
  ValidateDrawClip();
  IxelStampNeedsClip(static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
                     static_cast<int16_t>(bottom));
}

void IxelStampGlyphPixel(const uint8_t* pixel, uint8_t red, uint8_t green, uint8_t blue, int32_t v) {
  if (!gCapture.on || gCapture.failed) return;
  StampCapture& c = gCapture;
  if (!c.inText || pixel < c.base || v < 1 || v > 255 || gStamps.ops.size() >= kStampOps) {
    c.failed = true;
    return;
  }
  const int64_t offset = pixel - c.base;
  const int32_t x = static_cast<int32_t>((offset % c.rowBytes) / 4) - c.originX;
  const int32_t y = static_cast<int32_t>(offset / c.rowBytes) - c.originY;
  if (std::abs(x) > 8192 || std::abs(y) > 8192) {
    c.failed = true;
    return;
  }
  const PathColour colour{0, red, green, blue, 0.0f, 1.0f};
  StampRunOf(&colour);
  StampOp(PathOp{static_cast<int16_t>(x), static_cast<int16_t>(y), 0, 3, static_cast<float>(v)});
}

namespace {
int16_t BeginStamp(IxelStamp* stamp, const void* key, int32_t keyBytes, float h, float v, bool text) {
  if (!stamp) return kStampDraw;
  *stamp = IxelStamp{};
  PortRecord* p = CurrentPort();
  if (!p) return kStampDraw;
  stamp->port = p;
  stamp->penLoc[0] = p->penLocF[0];
  stamp->penLoc[1] = p->penLocF[1];
  stamp->penSize[0] = p->penSizeF[0];
  stamp->penSize[1] = p->penSizeF[1];
  stamp->pnLoc = p->pnLoc;
  stamp->pnSize = p->pnSize;
  const int32_t scale = GetWindowScale(p);
  if (gStamps.disabled || gCapture.on || gRecorder.buffer != nullptr || !key || keyBytes < 0 ||
      keyBytes > kStampKeyBytes || p->classicDrawing || p->pnVis < 0 || p->penPixPat ||
      IxelIsPortPictureBeingDefined(p) || DrawLogTraceOn() || DrawLogHasRecorder() || scale < 1 || scale > 4 ||
      !(h > -16384 && h < 16384 && v > -16384 && v < 16384))
    return kStampDraw;
  PathPixelBuffer store;
  if (!PortStoreBuffer(p, &store) || store.bytesPerPixel != 4) return kStampDraw;
  const int32_t wholeH = static_cast<int32_t>(std::floor(h)), wholeV = static_cast<int32_t>(std::floor(v));
  int32_t offH, offV;
  LocalToStoreOffset(p, &offH, &offV);
  // The caller's bytes, then the port's pen, colour, scale and the anchor's fractions and ranges.
  StampEntry e;
  std::memcpy(e.key, key, static_cast<size_t>(keyBytes));
  int32_t n = keyBytes;
  auto put = [&](const void* bytes, size_t size) {
    std::memcpy(e.key + n, bytes, size);
    n += static_cast<int32_t>(size);
  };
  const uint16_t colour[3] = {p->foreColor.red, p->foreColor.green, p->foreColor.blue};
  put(colour, sizeof colour);
  put(&p->foreAlpha, sizeof p->foreAlpha);
  put(&p->pnMode, sizeof p->pnMode);
  put(p->pnPat, sizeof p->pnPat);
  put(p->penSizeF, sizeof p->penSizeF);
  const int16_t cap = static_cast<int16_t>(p->lineCap), sc = static_cast<int16_t>(scale);
  put(&cap, sizeof cap);
  put(&sc, sizeof sc);
  const float frac[2] = {h - static_cast<float>(wholeH), v - static_cast<float>(wholeV)};
  put(frac, sizeof frac);
  const float fs = static_cast<float>(scale);
  const uint32_t ranges[4] = {FloatRange(h), FloatRange(v), FloatRange((h + static_cast<float>(offH)) * fs),
                              FloatRange((v + static_cast<float>(offV)) * fs)};
  put(ranges, sizeof ranges);
  // A drawing with glyphs: the text view's ranges and the settings the glyphs follow.
  int32_t viewH = 0, viewV = 0, cutH = 0, cutV = 0;
  if (text) {
    TextViewOf(p, &viewH, &viewV, &cutH, &cutV);
    uint32_t textRanges[6];
    TextRanges(h, viewH, cutH, scale, textRanges);
    TextRanges(v, viewV, cutV, scale, textRanges + 3);
    put(textRanges, sizeof textRanges);
    const float hScale = GetTextHScale();
    const int16_t settings[3] = {GetEffectiveTextRenderMode(), static_cast<int16_t>(GetPortPreciseWidths(p) ? 1 : 0),
                                 static_cast<int16_t>(IsUnicodeTextMode() ? 1 : 0)};
    put(&hScale, sizeof hScale);
    put(settings, sizeof settings);
    put(&p->spExtra, sizeof p->spExtra);
    put(&p->txAngle, sizeof p->txAngle);
    put(&p->txFace, sizeof p->txFace);
  }
  std::memset(e.key + n, 0, 8);
  e.keyBytes = n;
  e.hash = StampHash(e.key, n);
  StampCache& cache = gStamps;
  if (cache.slots.empty()) cache.slots.assign(kStampSlots, StampSlot{0, -1});
  const int32_t originX = (wholeH + offH) * scale, originY = (wholeV + offV) * scale;
  const int32_t anchorH = wholeH - p->bounds.left, anchorV = wholeV - p->bounds.top;
  auto units = [&](int32_t px) { return px >= 0 ? px / scale : -((-px + scale - 1) / scale); };
  // The extent of a stamp in the ranges of its anchor, in the text view too when it holds glyphs.
  auto inRanges = [&](const StampEntry& o) {
    return InRanges(h, wholeH, units(o.left), units(o.right) + 1, offH, scale) &&
           InRanges(v, wholeV, units(o.top), units(o.bottom) + 1, offV, scale) &&
           (o.text == 0 || (InTextRanges(h, wholeH, units(o.left), units(o.right) + 1, viewH, cutH, scale) &&
                            InTextRanges(v, wholeV, units(o.top), units(o.bottom) + 1, viewV, cutV, scale)));
  };
  // Written from the stamp when its writes stay in the store and its rectangles in the clip.
  auto write = [&](const StampEntry& o) {
    ValidateDrawClip();
    RgnHandle clip = GetDrawClipRgn();
    const Rect need = MovedRect(o.clip, anchorH, anchorV);
    if (!ReachInside(&store, originX, originY, o.left, o.top, o.right, o.bottom) || !clip || !RectInsideRgn(&need, clip))
      return false;
    int32_t writes = 0;
    for (int32_t i = 0; i < o.runs; ++i) writes += cache.runs[static_cast<size_t>(o.firstRun + i)].count;
    PrefetchStampLines(&store, originX, originY, o.left, o.top, o.right, o.bottom, writes);
    for (int32_t i = 0; i < o.runs; ++i) {
      const StampRun& run = cache.runs[static_cast<size_t>(o.firstRun + i)];
      ReplayStampOps(&store, cache.ops.data() + run.first, run.count, originX, originY, &run.colour);
    }
    const Rect in = MovedRect(o.inval, anchorH, anchorV);
    InvalRectCoords(in.left, in.top, in.right, in.bottom);
    stamp->state = 2;
    ++cache.written;
    return true;
  };
  if (const StampEntry* found = StampOfSlot(FindStamp(e))) {
    if (inRanges(*found)) return write(*found) ? kStampWritten : kStampDraw;
  }
  // Across a power of two the drawing is written from a stamp of this place only.
  StampEntry placed = e;
  const int32_t textPlace[4] = {viewH, viewV, cutH, cutV};
  PlaceStampKey(&placed, wholeH, wholeV, offH, offV, text ? textPlace : nullptr);
  const uint32_t here = FindStamp(placed);
  if (const StampEntry* found = StampOfSlot(here)) return write(*found) ? kStampWritten : kStampDraw;
  if (cache.used >= kStampSlots * 3 / 4 || cache.ops.size() > kStampOps) {
    cache.slots.assign(kStampSlots, StampSlot{0, -1});
    cache.entries.clear();
    cache.used = 0;
    cache.ops.clear();
    cache.runs.clear();
  }
  gCapture = StampCapture{};
  gCapture.on = true;
  gCapture.port = p;
  gCapture.originX = originX;
  gCapture.originY = originY;
  gCapture.anchorH = anchorH;
  gCapture.anchorV = anchorV;
  gCapture.firstOp = static_cast<int32_t>(cache.ops.size());
  gCapture.firstRun = static_cast<int32_t>(cache.runs.size());
  gCapture.left = gCapture.top = INT32_MAX;
  gCapture.right = gCapture.bottom = INT32_MIN;
  gCapture.entry = e;
  gCapture.h = h;
  gCapture.v = v;
  gCapture.offH = offH;
  gCapture.offV = offV;
  gCapture.scale = scale;
  gCapture.text = text;
  gCapture.viewH = viewH;
  gCapture.viewV = viewV;
  gCapture.cutH = cutH;
  gCapture.cutV = cutV;
  stamp->state = 1;
  return kStampDraw;
}
}  // namespace

int16_t IxelBeginStamp(IxelStamp* stamp, const void* key, int32_t keyBytes, float h, float v) {
  return BeginStamp(stamp, key, keyBytes, h, v, false);
}

int16_t IxelBeginTextStamp(IxelStamp* stamp, const void* key, int32_t keyBytes, float h, float v) {
  return BeginStamp(stamp, key, keyBytes, h, v, true);
}

void IxelEndStamp(IxelStamp* stamp) {
  if (!stamp) return;
  PortRecord* p = stamp->port;
  if (stamp->state == 1 && gCapture.on) {
    StampCapture& c = gCapture;
    c.on = false;
    StampCache& cache = gStamps;
    const int32_t runs = static_cast<int32_t>(cache.runs.size()) - c.firstRun;
    const bool whole = !c.failed && !c.pending && CurrentPort() == p && runs > 0 && c.anyInval && c.anyClip &&
                       c.left <= c.right && c.top <= c.bottom && c.right - c.left < 512 && c.bottom - c.top < 512;
    bool kept = false;
    if (whole) {
      const int32_t scale = c.scale;
      auto units = [&](int32_t px) { return px >= 0 ? px / scale : -((-px + scale - 1) / scale); };
      const int32_t wholeH = c.anchorH + p->bounds.left, wholeV = c.anchorV + p->bounds.top;
      StampEntry e = c.entry;
      if (!InRanges(c.h, wholeH, units(c.left), units(c.right) + 1, c.offH, scale) ||
          !InRanges(c.v, wholeV, units(c.top), units(c.bottom) + 1, c.offV, scale) ||
          (c.text && (!InTextRanges(c.h, wholeH, units(c.left), units(c.right) + 1, c.viewH, c.cutH, scale) ||
                      !InTextRanges(c.v, wholeV, units(c.top), units(c.bottom) + 1, c.viewV, c.cutV, scale)))) {
        const int32_t textPlace[4] = {c.viewH, c.viewV, c.cutH, c.cutV};
        PlaceStampKey(&e, wholeH, wholeV, c.offH, c.offV, c.text ? textPlace : nullptr);
      }
      const uint32_t slot = FindStamp(e);
      if (cache.slots[slot].entry < 0) {
        e.firstRun = c.firstRun;
        e.runs = runs;
        e.left = static_cast<int16_t>(c.left);
        e.top = static_cast<int16_t>(c.top);
        e.right = static_cast<int16_t>(c.right);
        e.bottom = static_cast<int16_t>(c.bottom);
        e.text = c.text ? 1 : 0;
        e.inval = c.inval;
        e.clip = c.clip;
        cache.slots[slot] = StampSlot{e.hash, static_cast<int32_t>(cache.entries.size())};
        cache.entries.push_back(e);
        ++cache.used;
        kept = true;
      }
    }
    if (!kept) {
      cache.ops.resize(static_cast<size_t>(c.firstOp));
      cache.runs.resize(static_cast<size_t>(c.firstRun));
    }
    c = StampCapture{};
  }
  if (p) {
    p->penLocF[0] = stamp->penLoc[0];
    p->penLocF[1] = stamp->penLoc[1];
    p->penSizeF[0] = stamp->penSize[0];
    p->penSizeF[1] = stamp->penSize[1];
    p->pnLoc = stamp->pnLoc;
    p->pnSize = stamp->pnSize;
  }
  stamp->state = 0;
}
