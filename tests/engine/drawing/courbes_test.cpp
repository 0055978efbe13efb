#include "engine/drawing/Courbes.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/layout/Layout.h"

#include "support/DrawingPort.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPortPixels.h"
#include "toolkit/drawing/IxelRaster.h"
#include "toolkit/drawing/IxelShapes.h"

TEST(Courbes, GraphBackgroundIsDarkBlueWithAStrongerLineEveryFifthGridLine) {
  testsupport::CurrentDrawingPort port(240, 160);
  const Rect tout{0, 0, 160, 240};
  EraseRect(&tout);
  const Rect r{10, 20, 110, 200};
  DessineFondGraphe(&r);
  struct Cas {
    int16_t h, v;
    uint8_t rouge, bleu;  // high bytes
  };
  for (const Cas& c : {Cas{25, 13, 0, 0x75},     // inside a cell
                       Cas{20, 50, 0, 0xC3},     // left edge: a strong line
                       Cas{36, 51, 0, 0x9C},     // 16 pixels in
                       Cas{100, 13, 0, 0xC3},    // 80 pixels in
                       Cas{25, 26, 0, 0x9C},     // the second row line
                       Cas{15, 13, 0xFF, 0xFF},  // outside: left as it was
                       Cas{25, 112, 0xFF, 0xFF}}) {
    RGBColor px{};
    GetCPixel(c.h, c.v, &px);
    EXPECT_EQ(px.red >> 8, c.rouge) << c.h << "," << c.v;
    EXPECT_EQ(px.blue >> 8, c.bleu) << c.h << "," << c.v;
  }
}

namespace {

constexpr int kW = 640, kH = 300;

bool Ink(int x, int y) {
  RGBColor c{};
  ReadPortPixel(static_cast<int16_t>(x), static_cast<int16_t>(y), &c);
  return c.red < 0x8000 || c.green < 0x8000 || c.blue < 0x8000;
}

void Clear() {
  Rect r{0, 0, kH, kW};
  EraseRect(&r);
  RGBColor black{0, 0, 0};
  RGBForeColor(&black);
}

// Columns holding ink, as runs [first, last].
std::vector<std::pair<int, int>> InkRuns() {
  std::vector<std::pair<int, int>> runs;
  for (int x = 0; x < kW; ++x) {
    bool any = false;
    for (int y = 0; y < kH && !any; ++y) any = Ink(x, y);
    if (!any) continue;
    if (!runs.empty() && runs.back().second == x - 1)
      runs.back().second = x;
    else
      runs.emplace_back(x, x);
  }
  return runs;
}

int InkCount() {
  int n = 0;
  for (int x = 0; x < kW; ++x)
    for (int y = 0; y < kH; ++y) n += Ink(x, y);
  return n;
}

}  // namespace

TEST(LinkCurve, StylesDrawTheirShapes) {
  testsupport::CurrentDrawingPort port(kW, kH);
  SetZoomResolution(72);
  Clear();
  // A slur: a band from one end to the other, bulging at the control point.
  DessineCourbeLiaison(0, 100, 150, 300, 150, 200, 1.0f, 110, 10);
  EXPECT_TRUE(Ink(200, 110) || Ink(200, 111));
  EXPECT_FALSE(Ink(200, 150));
  EXPECT_LE(InkRuns().front().first, 101);
  EXPECT_GE(InkRuns().back().second, 299);

  // Wider than 10000: nothing.
  Clear();
  DessineCourbeLiaison(0, -5000, 150, 5001, 150, 0, 1.0f, 110, 10);
  DessineCourbeLiaison(1, -5000, 150, 5001, 150, 0, 1.0f, 110, 10);
  EXPECT_EQ(InkCount(), 0);

  // A bracket between two notes with the same x stands DocToScreen(4) to the right.
  Clear();
  DessineCourbeLiaison(1, 100, 100, 100, 180, 100, 1.0f, 140, 5);
  int w = DocToScreen(4);
  auto runs = InkRuns();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].first, 100);
  EXPECT_EQ(runs[0].second, 100 + w);
  EXPECT_TRUE(Ink(100 + w, 140));
  EXPECT_FALSE(Ink(100, 140));

  // A straight line and a bracket at the control point's distance.
  Clear();
  DessineCourbeLiaison(5, 50, 60, 250, 60, 150, 1.0f, 20, 5);
  EXPECT_TRUE(Ink(150, 60));
  EXPECT_FALSE(Ink(150, 20));
  Clear();
  DessineCourbeLiaison(1, 50, 60, 250, 60, 150, 1.0f, 20, 5);
  EXPECT_TRUE(Ink(150, 20));
  EXPECT_TRUE(Ink(50, 40));
  EXPECT_FALSE(Ink(150, 60));
}
