// Random closed Bezier shapes: each fill checked against a supersampled even-odd oracle of
// the same flattened outline, and a page of them guarded by golden images at two opacities.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "RenderTestSupport.h"
#include "support/GoldenImage.h"
#include "support/RandomCurveShapes.h"
#include "toolkit/drawing/IxelFloatPen.h"
#include "toolkit/drawing/IxelFloatShapes.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/render/IxelCurveRender.h"
#include "toolkit/render/IxelPathFill.h"

namespace {

using RandomShape = testsupport::RandomCurveShape;
using testsupport::RandomCurveShapes;

// The outline the renderer fills: every cubic flattened, each piece's start a corner.
std::vector<PointF> FlatOutline(const RandomShape& s, float dh, float dv) {
  // The handle starts empty and the four FlattenCubic calls below all add to it, so the pieces lie
  // in outline order.
  Handle pieces = IxelNewHandle(0, 0);
  for (int k = 0; k < 4; ++k) {
    auto at = [&](PointF p) { return PointF{p.h + dh, p.v + dv}; };
    // Side k runs from point k to the next one. The modulo takes side 3 back to point 0, which
    // closes the outline.
    FlattenCubic(pieces, at(s.points[k].anchor), at(s.points[k].out), at(s.points[(k + 1) % 4].in),
                 at(s.points[(k + 1) % 4].anchor), 0);
  }
  std::vector<PointF> corners;
  // Taken only after the last FlattenCubic call, because a handle that grows can move its block.
  const auto* p = reinterpret_cast<const PointF*>(*pieces);
  // Three points make one piece. Only the first is kept, since a piece ends where the next one
  // starts, and the bound skips an incomplete group.
  for (int32_t i = 0; i + 2 < IxelGetHandleSize(pieces) / static_cast<int32_t>(sizeof(PointF)); i += 3)
    corners.push_back(p[i]);
  IxelDisposeHandle(pieces);
  return corners;
}

// Even-odd coverage 0..1 per pixel: 16 sample lines per row, exact along each.
std::vector<double> OracleCoverage(const std::vector<PointF>& poly, int width, int height) {
  std::vector<double> cover(static_cast<size_t>(width) * height, 0);
  constexpr int kLines = 16;
  std::vector<double> xs;
  for (int y = 0; y < height; ++y)
    for (int sub = 0; sub < kLines; ++sub) {
      // Samples lie at the middle of each sixteenth: row 3 is cut at 3.03125, 3.09375 and so on up
      // to 3.96875.
      double g = y + (sub + 0.5) / kLines;
      xs.clear();
      for (size_t i = 0; i < poly.size(); ++i) {
        PointF a = poly[i], b = poly[(i + 1) % poly.size()];
        double lo = std::min(a.v, b.v), hi = std::max(a.v, b.v);
        // The half-open range counts a corner shared by two edges once, which keeps the number of
        // crossings even. It also drops level edges, so the division below never has a zero
        // height.
        if (!(g >= lo && g < hi)) continue;
        xs.push_back(a.h + (g - a.v) * (static_cast<double>(b.h) - a.h) / (static_cast<double>(b.v) - a.v));
      }
      std::sort(xs.begin(), xs.end());
      // Sorted crossings pair up as enter and leave, which is the even-odd rule.
      for (size_t j = 0; j + 1 < xs.size(); j += 2)
        for (int px = std::max(0, static_cast<int>(xs[j])); px < width && px <= xs[j + 1]; ++px) {
          // A span from 2.25 to 4.5 gives pixel 2 a length of 0.75, pixel 3 a length of 1 and
          // pixel 4 a length of 0.5. Spans that start left of the buffer are cut at pixel 0.
          double len = std::min<double>(px + 1, xs[j + 1]) - std::max<double>(px, xs[j]);
          if (len > 0) cover[static_cast<size_t>(y) * width + px] += len / kLines;
        }
    }
  return cover;
}

// The longest run along a row or a column of pixels off the oracle by more than half.
int LongestWrongRun(const rendertest::Buffer& b, const std::vector<double>& oracle, int width, int height) {
  // Half a pixel of tolerance lets antialiased edges differ and still catches a pixel filled where
  // it should be empty.
  auto wrong = [&](int x, int y) { return std::fabs(b.Red(x, y) / 255.0 - oracle[static_cast<size_t>(y) * width + x]) > 0.5; };
  int longest = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0, run = 0; x < width; ++x) longest = std::max(longest, run = wrong(x, y) ? run + 1 : 0);
  // A vertical streak one pixel wide is only a run of 1 in each row, so columns need a pass of
  // their own.
  for (int x = 0; x < width; ++x)
    for (int y = 0, run = 0; y < height; ++y) longest = std::max(longest, run = wrong(x, y) ? run + 1 : 0);
  return longest;
}

TEST(RandomShapes, FillsFollowTheOracleWithoutStreaks) {
  std::vector<RandomShape> shapes = RandomCurveShapes(200, 2480, 3508);
  int worst = 0, worstShape = -1;
  for (size_t i = 0; i < shapes.size(); ++i) {
    Rect box;
    CurveBounds(shapes[i].points, 4, &box, 0);
    // Four spare pixels on each side show paint that leaks out of the shape. A box from 100 to 150
    // gives a width of 58 and a shift of -96, so the shape spans 4 to 54.
    int w = box.right - box.left + 8, h = box.bottom - box.top + 8;
    float dh = static_cast<float>(4 - box.left), dv = static_cast<float>(4 - box.top);
    rendertest::Buffer b(w, h);
    ASSERT_TRUE(RenderPathPixels(&b.buffer, dh, dv, shapes[i].points, 4, 0xFFFF, 1, 1, 0, 0, kPathFill, kCapButt));
    // The oracle must get the same dh and dv as the renderer, or the two outlines would not line
    // up.
    int run = LongestWrongRun(b, OracleCoverage(FlatOutline(shapes[i], dh, dv), w, h), w, h);
    if (run > worst) worst = run, worstShape = static_cast<int>(i);
  }
  EXPECT_LE(worst, 2) << "shape " << worstShape;
}

// The shapes on a white page in colours of their own at one opacity.
testsupport::Image RandomShapesPage(uint8_t opacity) {
  constexpr int16_t kPageWidth = 640, kPageHeight = 800;
  rendertest::FloatPort port(kPageWidth, kPageHeight);
  // The page is painted opaque first, so that translucent shapes blend with white.
  IxelSetForeColorAlpha(65535, 65535, 65535, 255);
  RectF page{0, 0, kPageWidth, kPageHeight};
  IxelPaintRectF(&page);
  std::vector<RandomShape> shapes = RandomCurveShapes(60, kPageWidth, kPageHeight);
  for (size_t i = 0; i < shapes.size(); ++i) {
    // The casts keep the low 16 bits of each product. Shape 0 is black, shape 1 gets 31153, 40503,
    // 9973, and the colours repeat on every run, as a golden image needs.
    IxelSetForeColorAlpha(static_cast<uint16_t>(i * 2654435761u), static_cast<uint16_t>(i * 40503u),
                          static_cast<uint16_t>(i * 9973u), opacity);
    IxelPaintCurvePolygon(shapes[i].points, 4);
  }
  return testsupport::ImageOf32(port->pixelBuffer, port->deviceWidth, port->deviceHeight, port->rowBytes);
}

TEST(RandomShapes, PageMatchesItsGoldenOpaqueAndTranslucent) {
  EXPECT_TRUE(testsupport::MatchesGolden("random_shapes_opaque", RandomShapesPage(255)));
  EXPECT_TRUE(testsupport::MatchesGolden("random_shapes_half", RandomShapesPage(128), 1));
}

}  // namespace
