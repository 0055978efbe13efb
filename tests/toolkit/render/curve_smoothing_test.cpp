/*
 * Checks the geometry behind smooth outlines: directions at a vertex, and the control points that
 * SmoothCurvePoints derives from the anchors. Expected distances come from side lengths simple
 * enough to work out by hand. The flag argument switches to rounded ends, which place the controls
 * by another rule, and the last test feeds outlines with no length or no points.
 */
#include "toolkit/render/IxelCurveSmoothing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {
std::vector<CurvePointF> Outline(std::initializer_list<PointF> anchors) {
  std::vector<CurvePointF> out;
  // The controls start at -99, far from any expected result, so one that was never written makes a
  // check fail.
  for (const PointF& a : anchors) out.push_back({a, {-99, -99}, {-99, -99}});
  return out;
}

float Dist(PointF a, PointF b) { return std::hypot(b.h - a.h, b.v - a.v); }

// Each row gives the previous point, the vertex and the next point. The directions in and out are
// added as unit vectors and scaled to length 1: (1, 0) + (0, 1) gives 0.7071 twice. In a reversal
// they cancel out, so the incoming one is used.
TEST(CurveTangent, UnitDirectionsAtAVertex) {
  struct Case {
    float ph, pv, h, v, nh, nv, tx, ty;
  } cases[] = {
      {0, 0, 5, 0, 10, 0, 1, 0},                       // collinear: along the line
      {0, 0, 0, 0, 0, 10, 0, 1},                       // equal to its predecessor: next only
      {0, 0, 10, 0, 0, 0, 1, 0},                       // reversal: the incoming direction
      {3, 3, 3, 3, 3, 3, 0, 0},                        // all equal
      {0, 0, 10, 0, 10, 10, 0.70710677f, 0.70710677f}, // right angle: the bisector
  };
  for (const Case& c : cases) {
    float tx, ty, nx, ny;
    CurveTangent(&tx, &ty, c.ph, c.pv, c.h, c.v, c.nh, c.nv);
    EXPECT_NEAR(tx, c.tx, 1e-6f);
    EXPECT_NEAR(ty, c.ty, 1e-6f);
    CurveNormalCW(&nx, &ny, c.ph, c.pv, c.h, c.v, c.nh, c.nv);
    // The clockwise normal turns the tangent (1, 0) into (0, 1), which points down because v grows
    // downwards; the other normal is its exact opposite.
    EXPECT_FLOAT_EQ(nx, -ty);
    EXPECT_FLOAT_EQ(ny, tx);
    CurveNormalCCW(&nx, &ny, c.ph, c.pv, c.h, c.v, c.nh, c.nv);
    EXPECT_FLOAT_EQ(nx, ty);
    EXPECT_FLOAT_EQ(ny, -tx);
  }
}

TEST(SmoothCurvePoints, RegularPolygonControlsLieOnTheTangent) {
  auto pts = Outline({{0, 0}, {22, 0}, {22, 22}, {0, 22}});
  SmoothCurvePoints(pts.data(), 4, false, 2.0f);
  // Side 22, tension 2: every control 2 x 22 / 22 = 2 from its anchor.
  for (size_t i = 0; i < pts.size(); i++) {
    // The distance is tension x h x b / 11 / (a + b), where h is the segment and a and b are its
    // neighbours. Here 2 x 22 x 22 / 11 / 44 = 2.
    const CurvePointF& p = pts[i];
    EXPECT_NEAR(Dist(p.anchor, p.out), 2.0f, 1e-5f) << i;
    EXPECT_NEAR(Dist(p.anchor, p.in), 2.0f, 1e-5f) << i;
    // Opposite sides of the anchor, on one line.
    EXPECT_NEAR(p.in.h + p.out.h, 2 * p.anchor.h, 1e-5f) << i;
    EXPECT_NEAR(p.in.v + p.out.v, 2 * p.anchor.v, 1e-5f) << i;
  }
  // Point 1 (22, 0): tangent (1, 1) / sqrt 2, pointing along the path.
  EXPECT_NEAR(pts[1].out.h, 22 + std::sqrt(2.0f), 1e-5f);
  EXPECT_NEAR(pts[1].out.v, std::sqrt(2.0f), 1e-5f);
}

TEST(SmoothCurvePoints, TensionZeroAndUnevenSides) {
  auto pts = Outline({{0, 0}, {10, 0}, {10, 30}, {0, 30}});
  SmoothCurvePoints(pts.data(), 4, false, 0.0f);
  // Tension 0 writes the anchor itself into both controls, which leaves straight sides.
  for (const CurvePointF& p : pts) {
    EXPECT_FLOAT_EQ(p.in.h, p.anchor.h);
    EXPECT_FLOAT_EQ(p.in.v, p.anchor.v);
    EXPECT_FLOAT_EQ(p.out.h, p.anchor.h);
    EXPECT_FLOAT_EQ(p.out.v, p.anchor.v);
  }
  // Segment 0 -> 1: a = 30 (3 -> 0), h = 10, b = 30 (1 -> 2): 11 x 10 x 30 / 11 / 60 = 5.
  SmoothCurvePoints(pts.data(), 4, false, 11.0f);
  // A segment's controls depend on its neighbours' lengths as well as its own, so a long side next
  // to short ones is held back.
  EXPECT_NEAR(Dist(pts[0].anchor, pts[0].out), 5.0f, 1e-4f);
  // Segment 1 -> 2: a = 10, h = 30, b = 10: 11 x 30 x 10 / 11 / 20 = 15.
  EXPECT_NEAR(Dist(pts[1].anchor, pts[1].out), 15.0f, 1e-4f);
  EXPECT_NEAR(Dist(pts[2].anchor, pts[2].in), 15.0f, 1e-4f);
}

TEST(SmoothCurvePoints, RoundEndsBulgeTheClosingAndMiddleSegments) {
  auto pts = Outline({{0, 0}, {40, 0}, {40, 10}, {0, 10}});
  SmoothCurvePoints(pts.data(), 4, true, 1.0f);
  // Pair (3, 0): chord d = (0, -10), k = 0.675 x (10, 0).
  EXPECT_FLOAT_EQ(pts[0].in.h, 6.75f);
  EXPECT_FLOAT_EQ(pts[0].out.h, -6.75f);
  EXPECT_FLOAT_EQ(pts[3].out.h, 6.75f);
  EXPECT_FLOAT_EQ(pts[3].in.h, -6.75f);
  // The chord is vertical, so the shift is purely horizontal and v stays at the anchor's 10.
  EXPECT_FLOAT_EQ(pts[3].out.v, 10.0f);
  // Pair (1, 2): d = (0, 10), k = (-6.75, 0).
  EXPECT_FLOAT_EQ(pts[2].in.h, 40 - 6.75f);
  EXPECT_FLOAT_EQ(pts[1].out.h, 40 - 6.75f);
  EXPECT_FLOAT_EQ(pts[1].in.h, 40 + 6.75f);
  EXPECT_FLOAT_EQ(pts[2].out.h, 40 + 6.75f);
}

TEST(SmoothCurvePoints, DegenerateOutlinesStayFinite) {
  // A count of 0 must return before the pointer is used.
  SmoothCurvePoints(nullptr, 0, true, 1.0f);
  auto one = Outline({{5, 5}});
  SmoothCurvePoints(one.data(), 1, true, 1.0f);
  // A lone point has no direction, so its control stays on the anchor.
  EXPECT_FLOAT_EQ(one[0].out.h, 5.0f);
  // Both neighbours of segment 1 -> 2 have zero length.
  auto flat = Outline({{0, 0}, {0, 0}, {10, 0}, {10, 0}});
  SmoothCurvePoints(flat.data(), 4, false, 1.0f);
  // With a and b both 0 the distance formula would be 0 / 0, and the NaN would spread into the
  // controls; finite values show that the case is caught.
  for (const CurvePointF& p : flat) {
    EXPECT_TRUE(std::isfinite(p.in.h) && std::isfinite(p.in.v));
    EXPECT_TRUE(std::isfinite(p.out.h) && std::isfinite(p.out.v));
  }
}
}  // namespace
