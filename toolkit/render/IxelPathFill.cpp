/*
 * Rasterises curved outlines into pixel buffers with softened edges. DrawPathInPort chooses a
 * route, straight onto the store, through a coverage mask or through a layer, and RenderPathPixels
 * does the rendering: it flattens the cubics into a polyline of PathSegment records and hands it
 * to FillPolyline or StrokePolyline. Both of those first derive the ends and slopes in Prepare,
 * because a record arrives with only its start point. Partial pixels go through BlendPixel and
 * solid runs through CoverRun, and both divert to the thread's recorder when it is set to their
 * buffer.
 */
#include "toolkit/render/IxelPathFill.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <vector>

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
#include "toolkit/render/PathFillInternal.h"
#include "toolkit/render/RenderInternal.h"

namespace {
constexpr OSType kSegmentTag = FourCC("kelv");

// Truncation toward zero of a value that may lie far outside the int range.
int32_t Trunc(double v) {
  // Written as a negation so that a value that is not a number also takes this exit; converting
  // it, or one outside the int range, would be undefined.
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
  // Stays set once memory has run out. Reserve, Push and Take then all fail, so a caller may push
  // many records and look at this only at the end.
  bool failed = false;

  ~RecordList() { IxelDisposeHandle(handle); }
  // Capacity starts at 16 and doubles, so the 17th record makes room for 32. Growing may move the
  // block: a pointer from Data() must not be kept across a Push that can grow.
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
    // Both a missing handle and one that stayed too small count as failure; the size is read back
    // to find out.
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
    // An empty list gives a handle of length 0, so that null from Take means failure and nothing
    // else.
    if (!handle) {
      handle = IxelNewHandle(0, kSegmentTag);
      if (!handle) return nullptr;
    }
    IxelSetHandleSize(handle, count * static_cast<int32_t>(sizeof(T)));
    Handle h = handle;
    // The list lets go of the handle, otherwise the destructor would free what the caller now
    // owns.
    handle = nullptr;
    count = capacity = 0;
    return h;
  }
};

// While a small path is drawn into `buffer` for the cache, its writes are kept instead,
// relative to the origin (originX, originY).
struct PathRecorder {
  // Compared by address: only writes through this very buffer object are kept, and drawing into
  // other buffers on the same thread goes on as usual.
  const PathPixelBuffer* buffer = nullptr;
  std::vector<pathfill::PathOp>* ops = nullptr;
  int32_t originX = 0, originY = 0;
};
// Stays across resets: set only while a small path is recorded.
thread_local PathRecorder gRecorder;

bool Recording(const PathPixelBuffer* b) { return gRecorder.buffer != nullptr && b == gRecorder.buffer; }

// The run value tells the kinds apart: 0 is a single pixel with its t, 1 a run along x and 2 a run
// along y, with an exclusive end on that axis. The origin is taken off x and y here, but off the
// end by the caller, which knows the axis.
void Record(int32_t x, int32_t y, int32_t to, int16_t run, float t) {
  gRecorder.ops->push_back(pathfill::PathOp{static_cast<int16_t>(x - gRecorder.originX),
                                            static_cast<int16_t>(y - gRecorder.originY), static_cast<int16_t>(to), run,
                                            t});
}

// The start and the two control points of a flattened part. Its end is not kept, because it is the
// start of the next part.
struct Piece {
  PointF p0, p1, p2;
};

void Flatten(RecordList<Piece>* out, PointF p0, PointF p1, PointF p2, PointF p3, int16_t depth) {
  double cx = static_cast<double>(p3.h) - p0.h, cy = static_cast<double>(p3.v) - p0.v;
  // A chord shorter than 2 pixels is accepted as it is. The depth limit ends the halving at 7
  // levels, so a cubic started at depth 0 gives at most 128 pieces.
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
      // The first control point may stray by up to 2 pixels (squared, 4), the second by only about
      // 0.22 (squared, 0.05). The negated test splits on a value that is not a number, and the
      // depth limit then ends it.
      split = dist(p1) >= 4 || !(dist(p2) < 0.05);
    } else if (cx == 0) {
      // On an upright or level chord the distance is just the offset in the other coordinate, so
      // no division by the length is needed.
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
  // Halves the cubic by repeated midpoints, with m the point on the curve. For coordinates 0, 0,
  // 8, 8 this gives a = 0, b = 4, c = 8, d = 2, e = 6 and m = 4, so the halves are 0, 0, 2, 4 and
  // 4, 6, 8, 8.
  PointF a = mid(p0, p1), b = mid(p1, p2), c = mid(p2, p3), d = mid(a, b), e = mid(b, c), m = mid(d, e);
  Flatten(out, p0, a, d, m, static_cast<int16_t>(depth + 1));
  // The first half is pushed before the second, which keeps the pieces in order along the curve.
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
      // The last record of an open line has no successor and ends on itself. Unless degenerate
      // records are kept it is dropped below, so two points leave one segment.
      r.endX = r.startX;
      r.endY = r.startY;
    }
    // Dropping the record opens no gap: the previous end equals its start, which is also the start
    // of what follows. At least one record remains even when all points coincide.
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
    // An exact diagonal counts as not mostly horizontal. ScanPass relies on this flag to give each
    // edge's partial pixels to just one of its two passes.
    r.mostlyHorizontal = std::fabs(dx) > std::fabs(dy) ? 1 : 0;
    // An edge parallel to an axis gets slope 0 instead of a division by zero.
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

void Cover(const PathPixelBuffer* b, int32_t x, int32_t y, double coverage, const PathColour* c) {
  // Coordinates beyond the float range can leave no number: such a pixel is skipped.
  if (x < 0 || y < 0 || !(coverage > 0) || x > 32767 || y > 32767) return;
  if (coverage > 1) coverage = 1;
  // BlendPixel takes the share left uncovered, so full coverage becomes t = 0. The limit of 32767
  // above makes the narrowing to 16 bits exact.
  BlendPixel(b, static_cast<int16_t>(x), static_cast<int16_t>(y), c, static_cast<float>(1.0 - coverage));
}

// One scan pass of the even-odd fill: rows (crossings along h) or columns (along v). The
// segments enter an active list at their first line and leave it after their last.
bool ScanPass(const PathPixelBuffer* b, const PathSegment* s, int32_t n, bool rows, double lo, double hi,
              Crossing* crossings, int32_t* order, int32_t* active, LineSpan* spans, const PathColour* c) {
  int32_t first = Trunc(lo - 1);
  int32_t limit = rows ? pathfill::PixelHeight(b) : pathfill::PixelWidth(b);
  if (first < 0) first = 0;
  auto cover = [&](int32_t along, int32_t line, double coverage) {
    if (rows) Cover(b, along, line, coverage, c);
    else Cover(b, line, along, coverage, c);
  };
  int32_t m = 0;
  for (int32_t i = 0; i < n; ++i) {
    float a0 = rows ? s[i].startY : s[i].startX, a1 = rows ? s[i].endY : s[i].endX;
    // A segment parallel to the scan lines crosses none; the neighbouring edges bound the area
    // there.
    if (a0 == a1) continue;
    double mn = a0 < a1 ? a0 : a1, mx = a0 < a1 ? a1 : a0;
    // Half-open, so a corner on a scan line counts once: with both ends counted, a corner
    // where the outline passes straight through paired the crossings wrongly (a streak).
    double f = std::ceil(mn - 0.5), l = std::ceil(mx - 0.5) - 1;
    if (!(f <= l)) continue;
    spans[i] = LineSpan{Trunc(f), Trunc(l)};
    order[m++] = i;
  }
  // The order array holds segment numbers, while spans is indexed by the segment number itself.
  // Sorting by first line lets the loop below admit segments with one forward-moving index.
  std::stable_sort(order, order + m, [&](int32_t x, int32_t y) { return spans[x].first < spans[y].first; });
  int32_t next = 0, live = 0;
  for (int32_t line = first; line < limit && (rows ? line < Trunc(hi + 1) : line < hi + 1); ++line) {
    while (next < m && spans[order[next]].first <= line) active[live++] = order[next++];
    double g = line + 0.5;
    int32_t k = 0, kept = 0;
    // Segments whose last line has passed are squeezed out while the crossings are computed, so
    // the active list needs no separate clean-up. One that began before the first visible line was
    // admitted there and is treated like the rest.
    for (int32_t j = 0; j < live; ++j) {
      int32_t i = active[j];
      if (spans[i].last < line) continue;
      active[kept++] = i;
      const PathSegment& r = s[i];
      float a0 = rows ? r.startY : r.startX;
      float slope = rows ? r.dxPerDy : r.dyPerDx;
      float start = rows ? r.startX : r.startY;
      crossings[k].position = static_cast<float>(start + (g - a0) * static_cast<double>(slope));
      // Half the distance the edge travels sideways within one scan line.
      crossings[k].halfWidth = std::fabs(slope) / 2;
      crossings[k].mostlyHorizontal = r.mostlyHorizontal;
      crossings[k].segment = i;
      ++k;
    }
    live = kept;
    // Nothing crosses this line. With no segment waiting the pass is over; otherwise this is a gap
    // between separate parts of the outline.
    if (k == 0) {
      if (next >= m) break;
      continue;
    }
    // A lone crossing is paired with a copy of itself, which is why the array needs n + 1 entries
    // for n segments.
    if (k & 1) {
      crossings[k] = crossings[k - 1];
      ++k;
    }
    std::sort(crossings, crossings + k, [](const Crossing& x, const Crossing& y) {
      return x.position < y.position || (x.position == y.position && x.segment < y.segment);
    });
    // Sorted crossings taken two by two give the inside of an even-odd fill: inside from the first
    // to the second, outside up to the third.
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
        // Both edges fall in one pixel, or the right one just reaches its end: a single share
        // covers it, such as 0.5 for 3.2 to 3.7.
        if (ix + 1 >= xr) {
          cover(ix, line, xr - xl);
          continue;
        }
        // For steep edges at 3.25 and 7.6 in a row pass, pixel 3 takes 0.75, pixels 4 to 6 are
        // solid and pixel 7 takes 0.6.
        cover(ix, line, ix + 1 - xl);
        from = ix + 1;
      } else {
        // A shallow edge sweeps halfWidth to each side within the line, so the solid run starts
        // past the sweep and the pixels skipped are left to the other pass. An edge at 10.5 with
        // slope 6 has halfWidth 3 and the run starts at 13.
        from = Trunc(xl + left.halfWidth);
      }
      if (rightPartial) {
        int32_t ex = Trunc(xr);
        cover(ex, line, xr - std::floor(xr));
        to = ex;
      } else {
        to = Trunc(xr - 0.1 * right.halfWidth);
      }
      pathfill::CoverRun(b, from, to, line, rows, c);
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
  // p runs from 0 at the start of the segment to l2 at its end. Distances are returned squared:
  // for a segment from (0, 0) to (10, 0) and the centre (4, 3), p is 40 of 100 and perp gives 30 *
  // 30 / 100 = 9.
  double p = vx * dx + vy * dy;
  double l2 = dx * dx + dy * dy, l = std::sqrt(l2);
  auto perp = [&] {
    double cross = vx * dy - vy * dx;
    return cross * cross / l2;
  };
  bool firstSeg = index == 0, lastSeg = index == n - 1;
  if (simple || (!firstSeg && !lastSeg)) {
    // Measuring to the end points outside the segment rounds the ends and joints. A zero-length
    // segment has p = 0 and leaves here too, before perp could divide by zero.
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
    // Past its far end the first segment measures to the joint itself, so the corner with the
    // second segment is rounded; the open start above gets no such rounding.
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

void pathfill::CoverRun(const PathPixelBuffer* b, int32_t from, int32_t to, int32_t line, bool rows,
                        const PathColour* c) {
  int32_t limit = rows ? pathfill::PixelWidth(b) : pathfill::PixelHeight(b);
  // The run is half-open, from included and to excluded, and is clipped here, so callers may pass
  // ends outside the buffer or in reverse order.
  if (from < 0) from = 0;
  if (to > limit) to = limit;
  if (from >= to || line < 0 || line >= (rows ? pathfill::PixelHeight(b) : pathfill::PixelWidth(b))) return;
  // A solid run is kept as one record. With another opacity factor the pixels go one by one
  // through Cover, and BlendPixel then records them.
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
  // A one-byte buffer is a coverage mask and takes the blue component; BlendPathCoverage passes
  // full white, so solid places read 255.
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

// The buffer and the list are kept as plain pointers, so both must live until EndPathRecording,
// called on the same thread. A second call replaces the first recording instead of nesting.
void pathfill::BeginPathRecording(const PathPixelBuffer* buffer, std::vector<PathOp>* ops, int32_t originX,
                                  int32_t originY) {
  gRecorder = PathRecorder{buffer, ops, originX, originY};
}

void pathfill::EndPathRecording() { gRecorder = PathRecorder{}; }

bool pathfill::PathRecording() { return gRecorder.buffer != nullptr; }

int16_t IxelCurvesAvailable() { return 1; }

bool BlendPathCoverage(const PathPixelBuffer* store, const Rect& box, int32_t offH, int32_t offV,
                       const CurvePointF* points, int16_t count, uint16_t red, uint16_t green, uint16_t blue,
                       float width, int16_t opacity, int16_t kind, int16_t cap) {
  // False means that this route cannot draw, and DrawPathInPort falls back to a layer; a path
  // wholly outside the store counts as done.
  if (!store || !store->data || store->bytesPerPixel != 4) return false;
  int32_t left = std::max<int32_t>(box.left + offH, 0), top = std::max<int32_t>(box.top + offV, 0);
  int32_t right = std::min<int32_t>(box.right + offH, store->width);
  int32_t bottom = std::min<int32_t>(box.bottom + offV, store->height);
  if (left >= right || top >= bottom) return true;
  int32_t scale = store->scale;
  int64_t w = static_cast<int64_t>(right - left) * scale, h = static_cast<int64_t>(bottom - top) * scale;
  // The mask is allocated by a 32-bit size, one byte for each pixel.
  if (w * h > INT32_MAX) return false;
  auto* mask = reinterpret_cast<uint8_t*>(IxelNewPtrClear(static_cast<int32_t>(w * h), kSegmentTag));
  if (!mask) return false;
  PathPixelBuffer coverage{right - left, bottom - top, 1, static_cast<int32_t>(w), mask, scale};
  // The path is first drawn solid into the mask, so places touched more than once, such as the
  // inside covered by both fill passes, take the opacity only once. The offset moves the box to
  // the mask's origin: box.left 10 and offH 5 give left 15 and offset -10.
  bool ok = RenderPathPixels(&coverage, static_cast<float>(offH - left), static_cast<float>(offV - top), points,
                             count, 0xFFFF, static_cast<float>(scale), width, 0xFFFF, 0xFFFF, kind, cap);
  if (ok) {
    // The layer's opacity as its alpha channel held it: a whole percent.
    uint32_t a = static_cast<uint32_t>(static_cast<uint8_t>((opacity < 0 ? 0 : opacity) * 100 / 255)) * 255 / 100;
    const uint32_t colour[3] = {static_cast<uint32_t>(blue >> 8), static_cast<uint32_t>(green >> 8),
                                static_cast<uint32_t>(red >> 8)};
    for (int64_t y = 0; y < h; ++y) {
      const uint8_t* m = mask + y * w;
      // Blank margins are trimmed from both ends of the row; a row without coverage ends with from
      // equal to to.
      int64_t from = 0, to = w;
      while (from < to && m[from] == 0) ++from;
      while (to > from && m[to - 1] == 0) --to;
      uint8_t* d = store->data + (top * scale + y) * store->rowBytes + (static_cast<int64_t>(left) * scale + from) * 4;
      // Branch-free so that it vectorises: no coverage leaves a byte as it is.
      for (int64_t x = from; x < to; ++x, d += 4) {
        uint32_t k = m[x];
        // The inner blend applies the coverage and the outer one the layer's opacity. The fourth
        // byte of the store is left as it was.
        for (int i = 0; i < 3; ++i) d[i] = BlendByte(d[i], BlendByte(d[i], colour[i], k), a);
      }
    }
  }
  IxelDisposePtr(reinterpret_cast<Ptr>(mask));
  return ok;
}

void BlendPixel(const PathPixelBuffer* b, int16_t x, int16_t y, const PathColour* c, float t) {
  // While its buffer is being recorded the pixel is only noted, after the same range test as
  // below, and no byte is written.
  if (Recording(b)) {
    if (c && x >= 0 && x < pathfill::PixelWidth(b) && y >= 0 && y < pathfill::PixelHeight(b)) Record(x, y, 0, 0, t);
    return;
  }
  // Negative x is refused too: the row's bytes before the buffer are not ours.
  if (!b || !c || !b->data || x < 0 || x >= pathfill::PixelWidth(b) || y < 0 || y >= pathfill::PixelHeight(b)) return;
  pathfill::BlendPixelBytes(
      b->data + static_cast<int64_t>(y) * b->rowBytes + static_cast<int64_t>(x) * b->bytesPerPixel, b->bytesPerPixel, c,
      t);
}

int32_t PrepareSegments(Handle segments, Boolean closed, Boolean keepDegenerate) {
  if (!segments) return 0;
  int32_t n = IxelGetHandleSize(segments) / static_cast<int32_t>(sizeof(PathSegment));
  // An open line that keeps no degenerate records must be prepared only once: a second run would
  // again find its last record without a successor and drop a real segment.
  int32_t kept = Prepare(reinterpret_cast<PathSegment*>(*segments), n, closed, keepDegenerate);
  if (kept != n) IxelSetHandleSize(segments, kept * static_cast<int32_t>(sizeof(PathSegment)));
  return kept;
}

bool FlattenCubic(Handle out, PointF p0, PointF p1, PointF p2, PointF p3, int16_t depth) {
  if (!out) return false;
  RecordList<Piece> pieces;
  Flatten(&pieces, p0, p1, p2, p3, depth);
  // The pieces are gathered apart and appended at the end, so a failure while flattening leaves
  // out unchanged. The end point p3 is not among them; the next cubic or the caller has to supply
  // it.
  if (pieces.failed) return false;
  if (pieces.count == 0) return true;
  return IxelPtrAndHand(pieces.Data(), out, pieces.count * static_cast<int32_t>(sizeof(Piece))) == noErr;
}

namespace {
// Whether a pixel centre (k + 0.5) lies strictly between lo and hi.
bool CentreEntre(float lo, float hi) {
  // The first centre beyond lo: 3.2 gives 3.5 and 3.7 gives 4.5. A span from 3.6 to 4.4 therefore
  // holds none.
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
      // For each sample a ray along x is tested against the edges, and every crossing flips inside
      // and outside. The division is reached only when an edge's ends lie on different sides of
      // py, so it is never by zero.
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
      // With 16 of the 64 samples inside, t is 0.75 and the colour takes a quarter of the pixel.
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
  // The starts alone give the extent, because in a closed outline each end is the start of another
  // segment.
  float minX = s[0].startX, maxX = minX, minY = s[0].startY, maxY = minY;
  for (int32_t i = 1; i < n; ++i) {
    minX = MinOfFloats(minX, s[i].startX);
    maxX = MaxOfFloats(maxX, s[i].startX);
    minY = MinOfFloats(minY, s[i].startY);
    maxY = MaxOfFloats(maxY, s[i].startY);
  }
  // Keeps the byte sizes of the work arrays below within 32 bits.
  if (n > (1 << 24)) return false;
  auto* crossings = reinterpret_cast<Crossing*>(
      IxelNewPtr(static_cast<int32_t>(sizeof(Crossing)) * (n + 1), kSegmentTag));
  auto* order = reinterpret_cast<int32_t*>(IxelNewPtr(static_cast<int32_t>(sizeof(int32_t)) * n, kSegmentTag));
  auto* active = reinterpret_cast<int32_t*>(IxelNewPtr(static_cast<int32_t>(sizeof(int32_t)) * n, kSegmentTag));
  auto* spans = reinterpret_cast<LineSpan*>(IxelNewPtr(static_cast<int32_t>(sizeof(LineSpan)) * n, kSegmentTag));
  bool ok = crossings && order && active && spans;
  if (ok) {
    // The pointer is read again because the allocations above may have moved the block behind the
    // handle.
    s = reinterpret_cast<const PathSegment*>(*polyline);
    // The passes share the work arrays, each refilling them from the start. Rows give steep edges
    // their soft pixels and columns give them to shallow ones, so both are needed.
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
  // The outer radius, half a pixel beyond half the width. A scaled width of 4 gives w = 2.5: solid
  // up to 1.5 from the line, then falling to nothing at 2.5, with half coverage at 2.
  double w = (static_cast<double>(c->scaledWidth) + 1) / 2;
  int32_t n = PrepareSegments(polyline, closed, false);
  if (n <= 0) return true;
  const PathSegment* s = reinterpret_cast<const PathSegment*>(*polyline);
  // Starts from the end of the last segment, which in an open line is no segment's start and would
  // be missed by the loop.
  double minX = s[n - 1].endX, maxX = minX, minY = s[n - 1].endY, maxY = minY;
  for (int32_t i = 0; i < n; ++i) {
    minX = MinOfFloats(minX, s[i].startX);
    maxX = MaxOfFloats(maxX, s[i].startX);
    minY = MinOfFloats(minY, s[i].startY);
    maxY = MaxOfFloats(maxY, s[i].startY);
  }
  double k = std::max(w * w, 1.0);
  double e = cap == kCapButt ? 0 : w / 2;
  // Closed lines and round caps treat all segments alike; otherwise StrokeDistance handles the two
  // open ends separately.
  bool simple = closed || cap == kCapRound;
  auto* candidates = reinterpret_cast<int16_t*>(IxelNewPtr(static_cast<int32_t>(sizeof(int16_t)) * n, kSegmentTag));
  if (!candidates) return false;
  s = reinterpret_cast<const PathSegment*>(*polyline);
  // The row limit is exclusive while the column limit below is inclusive, which the two loops
  // reflect.
  int32_t rowFrom = std::max(Trunc(minY - w - 1), 0), rowTo = std::min(Trunc(maxY + w + 1), pathfill::PixelHeight(b));
  int32_t colFrom = std::max(Trunc(minX - w - 1), 0),
          colTo = std::min(Trunc(maxX + w + 1), pathfill::PixelWidth(b) - 1);
  for (int32_t y = rowFrom; y < rowTo; ++y) {
    double g = y + 0.5;
    int32_t m = 0;
    // Candidates are 16-bit segment numbers, hence the bound. Choosing them once for each row
    // spares the pixels a walk over the whole line.
    for (int32_t i = 0; i < n && i < 32767; ++i) {
      double lo = MinOfFloats(s[i].startY, s[i].endY) - w, hi = MaxOfFloats(s[i].startY, s[i].endY) + w;
      if (g >= lo && g <= hi) candidates[m++] = static_cast<int16_t>(i);
    }
    if (m == 0) continue;
    for (int32_t x = colFrom; x <= colTo; ++x) {
      double cx = x + 0.5;
      // Starts just above the limit k, so a pixel that no segment reaches fails the test after the
      // loop.
      double q = k + 0.01;
      for (int32_t j = 0; j < m; ++j) {
        const PathSegment& seg = s[candidates[j]];
        double lo = MinOfFloats(seg.startX, seg.endX) - w, hi = MaxOfFloats(seg.startX, seg.endX) + w;
        if (cx < lo || cx > hi) continue;
        double d = StrokeDistance(seg, candidates[j], n, simple, e, cx, g);
        // Only the nearest segment counts and each pixel is painted once, so overlaps at joints do
        // not build up extra coverage.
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
  // Room for all records is taken here, so the pushes below cannot fail and need no check.
  if (!records.Reserve(3 * count)) return false;
  auto put = [&](PointF p) {
    PathSegment r{};
    r.startX = (p.h + offsetH) * scale;
    r.startY = (p.v + offsetV) * scale;
    records.Push(r);
  };
  // Three records a point: the anchor, its outgoing handle and the incoming handle of the next
  // point, wrapping round at the last. Once Prepare has linked the records, the end of the third
  // is the next anchor.
  for (int32_t k = 0; k < count; ++k) {
    put(points[k].anchor);
    put(points[k].out);
    put(points[(k + 1) % count].in);
  }
  PathColour colour{0, static_cast<uint16_t>(red >> 8), static_cast<uint16_t>(green >> 8),
                    static_cast<uint16_t>(blue >> 8), width * scale, 1.0f};
  int32_t n = records.count;
  if (n <= 5 || n % 3 != 0) return true;
  // Degenerate records are kept, since a handle lying on its anchor is normal and dropping it
  // would break the groups of three.
  Prepare(records.Data(), n, kind != kPathOpenStroke, true);
  RecordList<Piece> pieces;
  const PathSegment* r = records.Data();
  // The group that wraps round also gives the last anchor its record. For a straight line of two
  // points it flattens to one piece starting at the end point, so the polyline is start, end.
  for (int32_t g = 0; g + 2 < n; g += 3) {
    Flatten(&pieces, PointF{r[g].startX, r[g].startY}, PointF{r[g + 1].startX, r[g + 1].startY},
            PointF{r[g + 2].startX, r[g + 2].startY}, PointF{r[g + 2].endX, r[g + 2].endY}, 0);
    if (pieces.failed) return false;
  }
  RecordList<PathSegment> line;
  if (!line.Reserve(pieces.count)) return false;
  for (int32_t i = 0; i < pieces.count; ++i) {
    PathSegment seg{};
    // Only the starts of the pieces go on: from here the curve is a chain of straight chords.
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


void DrawPathInPort(PortRecord* port, const CurvePointF* points, int32_t count, uint16_t red,
                    uint16_t green, uint16_t blue, float width, float, int16_t opacity, int16_t kind,
                    int16_t cap, int16_t, int16_t, int16_t) {
  // The count is narrowed to 16 bits further down.
  if (!port || !points || count <= 0 || count > 32767) return;
  int32_t scale = GetWindowScale(port);
  GrafPtr saved;
  GetPort(&saved);
  SetPort(port);
  UpdateGWorld(port);
  // Starts inside out, so the first usable point sets all four sides. The handles are included
  // because a cubic stays within the hull of its four points.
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
  // The negative inset grows the box by half the width on each side, with a very thin line counted
  // as 0.2.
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
  // The direct routes do no clipping of their own beyond the buffer's edges, so they are taken
  // only when the whole box lies within the drawing clip.
  if (GetDrawClipRgn() && RectInsideRgn(&inClip, GetDrawClipRgn()) && port->depth > 23 &&
      PortStoreBuffer(port, &store)) {
    if (opacity == 255) {
      if (IxelStampRecording()) IxelStampNeedsClip(inClip.left, inClip.top, inClip.right, inClip.bottom);
      if (!pathfill::DrawSmallPathFromCache(&store, offH, offV, points, count, red, green, blue, scale, w, kind, cap))
        RenderPathPixels(&store, static_cast<float>(offH), static_cast<float>(offV), points,
                         static_cast<int16_t>(count), red, static_cast<float>(scale), w, green, blue, kind, cap);
      SetPort(saved);
      return;
    }
    // A refusal here is not final: control goes on to the layer below.
    if (BlendPathCoverage(&store, r, offH, offV, points, static_cast<int16_t>(count), red, green, blue, w,
                          opacity, kind, cap)) {
      SetPort(saved);
      return;
    }
  }
  int32_t left = r.left + offH, top = r.top + offV, right = r.right + offH, bottom = r.bottom + offV;
  // Clipping and the change of origin go together. With r.left 10 and offH 5, left is 15 and offH
  // becomes -10, which puts local 10 at the layer's column 0. A negative left is cut to 0, and
  // offH already fits a layer that starts there.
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
    // The layer was rendered solid; the opacity comes in only with this copy.
    SetPort(port);
    CopyLayerOntoPort(port, area, off, opacity);
  }
  DisposePort(off);
  SetPort(saved);
}

void DrawLineInPort(PortRecord* port, uint16_t red, uint16_t green, uint16_t blue, int16_t opacity,
                    float startH, float startV, float endH, float endV, float width, int16_t, int16_t cap,
                    int16_t flag) {
  // Both handles lie on their anchors, so the cubic between the points is the straight line
  // itself.
  CurvePointF line[2] = {{{startH, startV}, {startH, startV}, {startH, startV}},
                         {{endH, endV}, {endH, endV}, {endH, endV}}};
  DrawPathInPort(port, line, 2, red, green, blue, width, 1.0f, opacity, kPathOpenStroke, cap, 0, flag, 0);
}
