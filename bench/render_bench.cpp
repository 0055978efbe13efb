// The anti-aliased renderer: 10^4 random closed Bezier shapes (four points, controls up to
// 60 pixels off their anchors, shapes up to about 300 pixels across) filled into a 2480 x 3508
// (A4 at 300 dpi) 32-bit offscreen, opaque and at half opacity (coverage blended once), beside
// a memset of the same bounding boxes as the limit, and side by side with cairo_fill on the
// same shapes into an A4 image surface.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstring>
#include <vector>

#include "SideBySide.h"
#include "tests/support/RandomCurveShapes.h"

#include "toolkit/drawing/IxelFloatPen.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/render/IxelCurveRender.h"

namespace {

constexpr int kShapes = 10000;
constexpr int16_t kWidth = 2480, kHeight = 3508;

// The box is worked out once from the same four points, so the memset limit covers the areas that
// the curve fills are asked to paint.
struct Shape {
  CurvePointF points[4];
  Rect box;
};

// Built on the first call and kept until the program ends, so both renderers and the memset work
// on identical shapes in the same order.
const std::vector<Shape>& RandomShapes() {
  static const std::vector<Shape> shapes = [] {
    std::vector<Shape> v;
    for (const testsupport::RandomCurveShape& r : testsupport::RandomCurveShapes(kShapes, kWidth, kHeight)) {
      Shape s;
      for (int k = 0; k < 4; ++k) s.points[k] = r.points[k];
      CurveBounds(s.points, 4, &s.box, 0);
      v.push_back(s);
    }
    return v;
  }();
  return shapes;
}

// Makes its offscreen the current port for as long as it lives; the drawing calls name no port, so
// a Page must exist before FillAll runs. The destructor clears the current port first, so that it
// never refers to a disposed one.
struct Page {
  Page() {
    IxelInitGraphics(nullptr, 0);
    port = NewOffscreenPort(kWidth, kHeight, 32, 1);
    SetPort(port);
  }
  ~Page() {
    SetPort(nullptr);
    DisposePort(port);
  }
  PortRecord* port;
};

// The three colour functions keep the low 16 bits of a product, so neighbouring shapes get unlike
// colours that are the same on every run. Shape 0 is black; for shape 2, Green gives 81006 - 65536
// = 15470.
uint16_t Red(size_t i) { return static_cast<uint16_t>(i * 2654435761u); }
uint16_t Green(size_t i) { return static_cast<uint16_t>(i * 40503u); }
uint16_t Blue(size_t i) { return static_cast<uint16_t>(i * 9973u); }

void FillAll(uint8_t opacity) {
  const std::vector<Shape>& shapes = RandomShapes();
  for (size_t i = 0; i < shapes.size(); ++i) {
    IxelSetForeColorAlpha(Red(i), Green(i), Blue(i), opacity);
    IxelPaintCurvePolygon(shapes[i].points, 4);
  }
}

// The page is made outside the timed loop and is not cleared between iterations, so at half
// opacity later passes blend over what earlier ones painted.
void Fill(benchmark::State& state, uint8_t opacity) {
  Page page;
  for (auto _ : state) {
    FillAll(opacity);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kShapes);
}

// The same shapes with cairo: even-odd, default anti-aliasing, in the same colours.
void CairoFillAll(cairo_t* cr, double alpha) {
  const std::vector<Shape>& shapes = RandomShapes();
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  for (size_t i = 0; i < shapes.size(); ++i) {
    const CurvePointF* p = shapes[i].points;
    cairo_move_to(cr, p[0].anchor.h, p[0].anchor.v);
    for (int k = 0; k < 4; ++k) {
      const CurvePointF& a = p[k];
      // The modulo joins the last point to the first: at k = 3 the curve ends on the anchor of
      // p[0].
      const CurvePointF& b = p[(k + 1) % 4];
      // A segment leaves by the out control of its first point and arrives by the in control of
      // the next.
      cairo_curve_to(cr, a.out.h, a.out.v, b.in.h, b.in.v, b.anchor.h, b.anchor.v);
    }
    cairo_close_path(cr);
    // Cairo takes components from 0 to 1, so the high byte of each 16-bit colour is divided by
    // 255: Red(1) is 31153, its high byte 121, which gives about 0.47.
    cairo_set_source_rgba(cr, (Red(i) >> 8) / 255.0, (Green(i) >> 8) / 255.0, (Blue(i) >> 8) / 255.0, alpha);
    // Filling also clears the path, so the next shape starts from an empty one.
    cairo_fill(cr);
  }
  // Finishes any pending drawing, so that its cost falls inside cairo's own measured run.
  cairo_surface_flush(cairo_get_target(cr));
}

void BesideCairo(benchmark::State& state, uint8_t opacity) {
  Page page;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
  cairo_t* cr = cairo_create(surface);
  sidebyside::Run(
      state, [&] { FillAll(opacity); }, [&] { CairoFillAll(cr, opacity == 255 ? 1.0 : opacity / 255.0); });
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

void BM_FillBezierShapesOpaqueBesideCairo(benchmark::State& state) { BesideCairo(state, 255); }
void BM_FillBezierShapesHalfOpacityBesideCairo(benchmark::State& state) { BesideCairo(state, 128); }

void BM_FillBezierShapesOpaque(benchmark::State& state) { Fill(state, 255); }
void BM_FillBezierShapesHalfOpacity(benchmark::State& state) { Fill(state, 128); }

void BM_MemsetBoundingBoxes(benchmark::State& state) {
  const std::vector<Shape>& shapes = RandomShapes();
  Page page;
  auto* base = reinterpret_cast<uint8_t*>(GetPortPixels(page.port));
  for (auto _ : state) {
    // Right and bottom are exclusive and a pixel takes 4 bytes: a box from 10 to 110 clears 400
    // bytes from byte 40 of each row. Nothing clips here, so the boxes must lie within the page.
    for (const Shape& s : shapes)
      for (int y = s.box.top; y < s.box.bottom; ++y)
        std::memset(base + y * page.port->rowBytes + s.box.left * 4, 0, size_t(s.box.right - s.box.left) * 4);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kShapes);
}

BENCHMARK(BM_FillBezierShapesOpaque)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillBezierShapesHalfOpacity)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemsetBoundingBoxes)->Unit(benchmark::kMillisecond);
// One fixed iteration keeps the library from repeating the pair to fill its usual minimum time.
BENCHMARK(BM_FillBezierShapesOpaqueBesideCairo)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillBezierShapesHalfOpacityBesideCairo)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
