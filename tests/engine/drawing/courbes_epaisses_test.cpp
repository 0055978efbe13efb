#include "engine/drawing/CourbesEpaisses.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/layout/Miroir.h"
#include "support/DrawingPort.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelRaster.h"
#include "toolkit/drawing/IxelShapes.h"

namespace {

constexpr int16_t kLargeurCourbes = 200, kHauteurCourbes = 60;

// The ink of each pixel (0 white .. 1 black), row by row.
std::vector<float> Encre() {
  std::vector<float> v(static_cast<size_t>(kLargeurCourbes) * kHauteurCourbes);
  for (int16_t y = 0; y < kHauteurCourbes; ++y)
    for (int16_t x = 0; x < kLargeurCourbes; ++x) {
      RGBColor c{};
      GetCPixel(x, y, &c);
      v[static_cast<size_t>(y) * kLargeurCourbes + x] = 1.0f - c.green / 65535.0f;
    }
  return v;
}

float EncreColonne(const std::vector<float>& e, int16_t x) {
  float s = 0;
  for (int16_t y = 0; y < kHauteurCourbes; ++y) s += e[static_cast<size_t>(y) * kLargeurCourbes + x];
  return s;
}

// Runs of inked pixels along a row.
int Traits(const std::vector<float>& e, int16_t y) {
  int n = 0;
  bool dedans = false;
  for (int16_t x = 0; x < kLargeurCourbes; ++x) {
    const bool encre = e[static_cast<size_t>(y) * kLargeurCourbes + x] > 0.5f;
    if (encre && !dedans) ++n;
    dedans = encre;
  }
  return n;
}

int16_t LigneLaPlusEncree(const std::vector<float>& e) {
  int16_t best = 0;
  float most = -1;
  for (int16_t y = 0; y < kHauteurCourbes; ++y) {
    float sum = 0;
    for (int16_t x = 0; x < kLargeurCourbes; ++x) sum += e[static_cast<size_t>(y) * kLargeurCourbes + x];
    if (sum > most) {
      most = sum;
      best = y;
    }
  }
  return best;
}

void Efface() {
  const Rect tout{0, 0, kHauteurCourbes, kLargeurCourbes};
  ForeColor(kBlackColor);
  BackColor(kWhiteColor);
  EraseRect(&tout);
  PenNormal();
}

}  // namespace

TEST(CourbesEpaisses, AFilledCurveIsTwiceATwentiethOfEachThicknessWide) {
  testsupport::CurrentDrawingPort port(kLargeurCourbes, kHauteurCourbes);
  Efface();
  DessineCourbe(1, 20, 10, 40, 20, 100, 20, 40, 190, 40, 20, kFinCourbe);
  const std::vector<float> e = Encre();
  EXPECT_NEAR(EncreColonne(e, 100), 4.0f, 0.3f);  // the middle point: thickness 40
  EXPECT_NEAR(EncreColonne(e, 25), 2.4f, 0.5f);   // near an end: thickness 20 and growing
  EXPECT_LT(EncreColonne(e, 5), 0.5f);            // left of the first point but for its round cap
  EXPECT_EQ(GetStyleTraceCourbe(), 0);
}

TEST(CourbesEpaisses, PointsBeyondTheSixteenthAreIgnoredAndMirroringFlipsTheCurve) {
  testsupport::CurrentDrawingPort port(kLargeurCourbes, kHauteurCourbes);
  Efface();
  DessineCourbe(1, 20, 10, 10, 20, 20, 14, 20, 30, 18, 20, 40, 22, 20, 50, 26, 20, 60, 30, 20, 70, 34, 20, 80, 38,
                20, 90, 42, 20, 100, 46, 20, 110, 42, 20, 120, 38, 20, 130, 34, 20, 140, 30, 20, 150, 26, 20, 160, 22,
                20, kFinCourbe);
  const std::vector<float> seize = Encre();
  Efface();
  DessineCourbe(1, 20, 10, 10, 20, 20, 14, 20, 30, 18, 20, 40, 22, 20, 50, 26, 20, 60, 30, 20, 70, 34, 20, 80, 38,
                20, 90, 42, 20, 100, 46, 20, 110, 42, 20, 120, 38, 20, 130, 34, 20, 140, 30, 20, 150, 26, 20, 160, 22,
                20, 195, 2, 40, kFinCourbe);
  EXPECT_EQ(Encre(), seize);

  Efface();
  DessineCourbe(1, 20, 20, 10, 20, 60, 30, 40, 90, 50, 10, kFinCourbe);
  const std::vector<float> droite = Encre();
  Efface();
  const bool avant = SetDessinMiroir(true);
  const int16_t somme = SetSommeMiroir(kLargeurCourbes);
  DessineCourbe(1, 20, 20, 10, 20, 60, 30, 40, 90, 50, 10, kFinCourbe);
  SetSommeMiroir(somme);
  SetDessinMiroir(avant);
  const std::vector<float> miroir = Encre();
  // Pixel x, which covers x to x + 1, is pixel 199 - x in the other: the same ink, its centre
  // mirrored.
  float ecart = 0, total = 0, totalMiroir = 0, cx = 0, cy = 0, cxMiroir = 0, cyMiroir = 0;
  for (int16_t y = 0; y < kHauteurCourbes; ++y)
    for (int16_t x = 0; x < kLargeurCourbes; ++x) {
      const float a = droite[static_cast<size_t>(y) * kLargeurCourbes + x];
      const float b = miroir[static_cast<size_t>(y) * kLargeurCourbes + (kLargeurCourbes - 1 - x)];
      ecart += std::fabs(a - b);
      total += a;
      totalMiroir += b;
      cx += a * x;
      cy += a * y;
      cxMiroir += b * (kLargeurCourbes - 1 - x);
      cyMiroir += b * y;
    }
  EXPECT_GT(total, 50.0f);
  EXPECT_NEAR(totalMiroir, total, total * 0.05f);
  // The outline runs the other way round, which the smoothing of its round ends feels.
  EXPECT_NEAR(cxMiroir / totalMiroir, 199 - cx / total, 2.0f);
  EXPECT_NEAR(cyMiroir / totalMiroir, cy / total, 1.5f);
  EXPECT_LT(ecart, total * 0.15f);
  // Exactly the curve through the mirrored points.
  Efface();
  DessineCourbe(1, 20, 180, 10, 20, 140, 30, 40, 110, 50, 10, kFinCourbe);
  EXPECT_EQ(Encre(), miroir);
}

TEST(CourbesEpaisses, LineStylesWalkTheCurve) {
  testsupport::CurrentDrawingPort port(kLargeurCourbes, kHauteurCourbes);
  // A straight path: its left side runs 2 units beside the points (a twentieth of 40).
  const PointCourbeEpaisse droite[] = {{10, 30, 40}, {100, 30, 40}, {190, 30, 40}};
  Efface();
  DessineCourbeStyle(6, 0, droite, 3, 6.0f, 0);
  EXPECT_EQ(GetStyleTraceCourbe(), 3);
  const std::vector<float> tirets = Encre();
  const int16_t rang = LigneLaPlusEncree(tirets);
  EXPECT_EQ(std::abs(rang - 30), 2);
  // Period 20 over 180 units: 9 pieces, odd, so a dash at each end and 5 dashes.
  EXPECT_EQ(Traits(tirets, rang), 5);

  Efface();
  DessineCourbeStyle(4, 0, droite, 3, 6.0f, 0);
  EXPECT_EQ(GetStyleTraceCourbe(), 2);
  const std::vector<float> points = Encre();
  // Dots of radius 5: 9 pieces over the length, marks at both of its ends.
  EXPECT_EQ(Traits(points, rang), 10);

  Efface();
  DessineCourbeStyle(1, 0, droite, 3, 6.0f, 0);
  EXPECT_EQ(GetStyleTraceCourbe(), 4);
  const std::vector<float> vague = Encre();
  float haut = 0, bas = 0;
  for (int16_t y = 0; y < kHauteurCourbes; ++y)
    for (int16_t x = 0; x < kLargeurCourbes; ++x) {
      const float v = vague[static_cast<size_t>(y) * kLargeurCourbes + x];
      if (y < rang - 4) haut += v;
      if (y > rang + 4) bas += v;
    }
  EXPECT_GT(haut, 10.0f);  // the waves swing to both sides of the path (amplitude 10)
  EXPECT_GT(bas, 10.0f);
}

TEST(CourbesEpaisses, DegenerateCurvesDrawNothing) {
  testsupport::CurrentDrawingPort port(kLargeurCourbes, kHauteurCourbes);
  Efface();
  const std::vector<float> blanc = Encre();
  const PointCourbeEpaisse un[] = {{50, 30, 40}};
  const PointCourbeEpaisse fins[] = {{10, 30, 0.9f}, {100, 20, 0.5f}, {190, 30, 0.2f}};
  DessineCourbe(1, 20, 50, 30, 40, kFinCourbe);
  DessineCourbePoints(1, un, 1, 0, 6);
  for (int16_t style : {4, 6, 1}) DessineCourbeStyle(style, 0, fins, 3, 6.0f, 0);
  EXPECT_EQ(Encre(), blanc);
  EXPECT_TRUE(ContourCourbe(un, 1, true, 6.0f).empty());
}

TEST(CourbesEpaisses, FlatteningStopsAtShortSegmentsAndSevenLevels) {
  std::vector<PointF> l;
  SubdiviseBezier(l, {0, 0}, {50, 80}, {-40, 60}, {1, 1}, 0);
  EXPECT_EQ(l.size(), 3u);  // under 2 units apart: emitted as it is
  l.clear();
  SubdiviseBezier(l, {0, 0}, {5000, 9000}, {-7000, -3000}, {3000, 10}, 0);
  EXPECT_EQ(l.size() % 3, 0u);
  EXPECT_LE(l.size(), 3u * 128);
  EXPECT_GT(l.size(), 3u * 64);
  l.clear();
  SubdiviseBezier(l, {0, 0}, {10, 0}, {20, 0}, {30, 0}, 0);
  EXPECT_EQ(l.size(), 3u);  // a straight segment is flat at once
}

TEST(CourbesEpaisses, ASegmentWithoutTheFlagHasAWholePenOfAtLeastOne) {
  testsupport::CurrentDrawingPort port(kLargeurCourbes, kHauteurCourbes);
  Efface();
  DessineSegment(0, 10.7f, 20.9f, 50.2f, 20.1f, 0.5f, 0.5f);
  const std::vector<float> e = Encre();
  EXPECT_GT(e[20 * kLargeurCourbes + 10], 0.9f);
  EXPECT_GT(e[20 * kLargeurCourbes + 50], 0.9f);
  EXPECT_LT(e[21 * kLargeurCourbes + 30], 0.1f);
  EXPECT_LT(e[19 * kLargeurCourbes + 30], 0.1f);
  PenState p{};
  GetPenState(&p);
  EXPECT_EQ(p.pnSize.h, 1);
  EXPECT_EQ(p.pnSize.v, 1);
}
