// The integer rasterizer on 32-bit offscreens: fills, frames and region unions of
// 10^5 random rectangles, 10^5 random lines into 2000 x 2000, and a plain memset of
// the same filled area as the limit; region intersections and unions beside pixman's.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstring>
#include <vector>

#include "SideBySide.h"

#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRegions.h"
#include "toolkit/drawing/IxelShapes.h"

namespace {

// Length of both tables in Shapes; the drawing and union benchmarks also report it as their items
// per iteration.
constexpr int kCount = 100000;
constexpr int16_t kSide = 2000;

// Each list has kCount entries: rects feed the fills, frames and regions, ends feed the lines.
struct Shapes {
  std::vector<Rect> rects;
  std::vector<Point> ends;
  int64_t area = 0;  // pixels of all rectangles
};

const Shapes& RandomShapes() {
  static const Shapes shapes = [] {
    Shapes s;
    uint32_t x = 2463534242u;
    // A xorshift generator with a fixed seed, so each run draws the same shapes. The seed must not
    // be zero, because a zero state would stay zero for good. The result lies in 0..n-1.
    auto next = [&x](int n) {
      x ^= x << 13;
      x ^= x >> 17;
      x ^= x << 5;
      return static_cast<int16_t>(x % static_cast<uint32_t>(n));
    };
    for (int i = 0; i < kCount; ++i) {
      // Left and top stay below 1900 and the sizes run from 1 to 100, so no rectangle is empty and
      // none leaves the 2000-pixel square: left 1899 with the largest width gives right 1899 + 1 +
      // 99 = 1999. The memset benchmark has no clipping and depends on this bound.
      int16_t l = next(kSide - 100), t = next(kSide - 100);
      Rect r{t, l, static_cast<int16_t>(t + 1 + next(100)), static_cast<int16_t>(l + 1 + next(100))};
      s.rects.push_back(r);
      // Overlapping pixels count once per rectangle, just as the fills and the memset write them
      // again each time.
      s.area += int64_t(r.right - r.left) * (r.bottom - r.top);
      s.ends.push_back(Point{next(kSide), next(kSide)});
    }
    return s;
  }();
  return shapes;
}

// Owns a 32-bit offscreen and keeps it the current port for its lifetime, which is how PaintRect,
// FrameRect and LineTo find their target without naming it.
struct Canvas {
  Canvas() {
    IxelInitGraphics(nullptr, 0);
    port = NewOffscreenPort(kSide, kSide, 32, 1);
    port->classicDrawing = 1;
    SetPort(port);
  }
  ~Canvas() {
    // The current port is cleared first, so that it does not go on pointing at a disposed record.
    SetPort(nullptr);
    DisposePort(port);
  }
  PortRecord* port;
};

void BM_PaintRect(benchmark::State& state) {
  const Shapes& s = RandomShapes();
  Canvas c;
  for (auto _ : state)
    for (const Rect& r : s.rects) PaintRect(&r);
  state.SetItemsProcessed(state.iterations() * kCount);
  // Four bytes per pixel of the 32-bit offscreen.
  state.SetBytesProcessed(state.iterations() * s.area * 4);
}

void BM_MemsetSameArea(benchmark::State& state) {
  const Shapes& s = RandomShapes();
  Canvas c;
  auto* base = reinterpret_cast<uint8_t*>(GetPortPixels(c.port));
  for (auto _ : state) {
    // A row starts at base + y * rowBytes, which holds even if rows are padded beyond 2000 * 4
    // bytes. A rectangle 10 pixels wide clears 40 bytes in each of its rows.
    for (const Rect& r : s.rects)
      for (int y = r.top; y < r.bottom; ++y)
        std::memset(base + y * c.port->rowBytes + r.left * 4, 0, size_t(r.right - r.left) * 4);
    // Tells the compiler that the memory may be read, so it cannot drop the memsets as dead
    // stores.
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kCount);
  state.SetBytesProcessed(state.iterations() * s.area * 4);
}

void BM_FrameRect(benchmark::State& state) {
  const Shapes& s = RandomShapes();
  Canvas c;
  for (auto _ : state)
    for (const Rect& r : s.rects) FrameRect(&r);
  state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_UnionRgn(benchmark::State& state) {
  const Shapes& s = RandomShapes();
  IxelInitGraphics(nullptr, 0);
  RgnHandle piece = NewRgn();
  for (auto _ : state) {
    // A fresh empty region for each iteration, so that the whole growth is timed; piece is only a
    // scratch region, overwritten for each rectangle.
    RgnHandle all = NewRgn();
    for (const Rect& r : s.rects) {
      RectRgn(piece, &r);
      UnionRgn(all, piece, all);
    }
    benchmark::DoNotOptimize((*all)->rgnSize);
    DisposeRgn(all);
  }
  DisposeRgn(piece);
  state.SetItemsProcessed(state.iterations() * kCount);
}

// The rectangles united one by one, taken when the record was largest (later ones fill
// the square and simplify it again).
RgnHandle GrownRegion() {
  // Built on the first call and then shared. Callers must neither change nor dispose the handle.
  static RgnHandle all = [] {
    IxelInitGraphics(nullptr, 0);
    RgnHandle r = NewRgn(), piece = NewRgn(), largest = NewRgn();
    for (const Rect& box : RandomShapes().rects) {
      RectRgn(piece, &box);
      UnionRgn(r, piece, r);
      // A copy is needed because r goes on changing with the next unions. The strict comparison
      // keeps the first of several equally large states.
      if ((*r)->rgnSize > (*largest)->rgnSize) CopyRgn(r, largest);
    }
    DisposeRgn(piece);
    DisposeRgn(r);
    return largest;
  }();
  return all;
}

// The same pixels as pixman boxes, one band per run of equal rows.
void ToPixman(RgnHandle rgn, pixman_region32_t* out) {
  std::vector<pixman_box32_t> boxes;
  std::vector<int16_t> row(kScanListWords, kScanEnd);
  // Skips the five 16-bit words (size and bounding box) that precede the scan lines.
  const int16_t* line = reinterpret_cast<const int16_t*>(*rgn) + 5;
  while (*line != kScanEnd) {
    int16_t y = *line;
    // Row carries the edges in force from one scan line to the next; the call applies the changes
    // listed at y and returns the start of the following line.
    line = AdvanceRegionLines(row.data(), y, line);
    // A band lasts until the next scan line's y. With y = 5, a next line at 8 and edges 10, 30,
    // 50, 60, the loop adds the boxes 10..30 and 50..60, both for rows 5 to 7. After the last line
    // end equals y, so nothing is added.
    int16_t end = *line == kScanEnd ? y : *line;
    for (const int16_t* p = row.data(); *p != kScanEnd && y < end; p += 2)
      boxes.push_back(pixman_box32_t{p[0], y, p[1], end});
  }
  // The boxes come out from top to bottom and from left to right. Pixman copies them, so the
  // vector may go; the caller must release the region with pixman_region32_fini.
  pixman_region32_init_rects(out, boxes.data(), static_cast<int>(boxes.size()));
}

void BM_SectRgnBesidePixman(benchmark::State& state) {
  const Shapes& s = RandomShapes();
  // The grown region is made here, outside both lambdas, so its construction is not part of the
  // work compared.
  RgnHandle all = GrownRegion(), piece = NewRgn(), result = NewRgn();
  pixman_region32_t peerAll, peerResult;
  ToPixman(all, &peerAll);
  pixman_region32_init(&peerResult);
  // Sinks that keep the results in use. One adds up record bytes and the other counts rectangles,
  // so the two sums cannot be compared.
  int64_t mine = 0, theirs = 0;
  sidebyside::Run(
      state,
      [&] {
        for (const Rect& r : s.rects) {
          RectRgn(piece, &r);
          SectRgn(all, piece, result);
          mine += (*result)->rgnSize;
        }
      },
      [&] {
        for (const Rect& r : s.rects) {
          pixman_region32_intersect_rect(&peerResult, &peerAll, r.left, r.top, static_cast<unsigned>(r.right - r.left),
                                         static_cast<unsigned>(r.bottom - r.top));
          theirs += pixman_region32_n_rects(&peerResult);
        }
      });
  benchmark::DoNotOptimize(mine);
  benchmark::DoNotOptimize(theirs);
  state.counters["region_bytes"] = (*all)->rgnSize;
  state.counters["peer_boxes"] = pixman_region32_n_rects(&peerAll);
  pixman_region32_fini(&peerAll);
  pixman_region32_fini(&peerResult);
  // Only the two local regions are disposed; all belongs to GrownRegion.
  DisposeRgn(piece);
  DisposeRgn(result);
}

// The 10^5 rectangles united one by one (the project's region stops growing at the
// record limit; pixman's grows on).
void BM_UnionRgnBesidePixman(benchmark::State& state) {
  const Shapes& s = RandomShapes();
  IxelInitGraphics(nullptr, 0);
  RgnHandle piece = NewRgn();
  sidebyside::Run(
      state,
      [&] {
        // Each side creates and frees its own region inside its lambda, so both carry that cost.
        RgnHandle all = NewRgn();
        for (const Rect& r : s.rects) {
          RectRgn(piece, &r);
          UnionRgn(all, piece, all);
        }
        benchmark::DoNotOptimize((*all)->rgnSize);
        DisposeRgn(all);
      },
      [&] {
        pixman_region32_t all;
        pixman_region32_init(&all);
        for (const Rect& r : s.rects)
          pixman_region32_union_rect(&all, &all, r.left, r.top, static_cast<unsigned>(r.right - r.left),
                                     static_cast<unsigned>(r.bottom - r.top));
        benchmark::DoNotOptimize(pixman_region32_n_rects(&all));
        pixman_region32_fini(&all);
      });
  DisposeRgn(piece);
}

void BM_PaintRectInRegionClip(benchmark::State& state) {
  const Shapes& s = RandomShapes();
  Canvas c;
  // A clip of 400 scattered squares: the band walk over a non-rectangular clip.
  RgnHandle piece = NewRgn();
  // The unions below only add area, so the clip has to start empty.
  SetEmptyRgn(c.port->clipRgn);
  for (int i = 0; i < 400; ++i) {
    // These are the first 400 of the rectangles painted below, so those lie wholly inside the clip
    // while later ones may be cut or missed.
    const Rect& r = s.rects[size_t(i)];
    RectRgn(piece, &r);
    UnionRgn(c.port->clipRgn, piece, c.port->clipRgn);
  }
  DisposeRgn(piece);
  Rect plane{-32767, -32767, 32767, 32767};
  for (auto _ : state)
    for (const Rect& r : s.rects) PaintRect(&r);
  // Puts one wide rectangle back in place of the scattered clip before Canvas disposes the port.
  ClipRect(&plane);
  state.SetItemsProcessed(state.iterations() * kCount);
}

void BM_LineTo(benchmark::State& state) {
  const Shapes& s = RandomShapes();
  Canvas c;
  for (auto _ : state) {
    // LineTo starts where the last line ended, so the points form one chain. Returning the pen to
    // the origin makes each iteration draw the same lines.
    MoveTo(0, 0);
    for (const Point& p : s.ends) LineTo(p.h, p.v);
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}

BENCHMARK(BM_PaintRect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemsetSameArea)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameRect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnionRgn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SectRgnBesidePixman)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnionRgnBesidePixman)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintRectInRegionClip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineTo)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
