// The player's page decorations drawn into an offscreen (where their pixels fall), and the
// primitives of an audio track's marker list.
#include "engine/misc/Misc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/score/Portee.h"
#include "support/DrawingPort.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// The bounding box of the pixels that are not white, and their count.
struct Traces {
  Rect box{32767, 32767, -32768, -32768};
  int32_t count = 0;
};

Traces Dessines(const PortRecord* port, int16_t width, int16_t height) {
  Traces t;
  int32_t ligne = 0;
  const Ptr base = GetPortPixels(port, nullptr, &ligne);
  for (int16_t y = 0; y < height; ++y)
    for (int16_t x = 0; x < width; ++x) {
      uint32_t p = 0;
      std::memcpy(&p, base + y * ligne + x * 4, 4);
      if ((p & 0xFFFFFF) == 0xFFFFFF) continue;
      ++t.count;
      t.box.left = std::min(t.box.left, x);
      t.box.top = std::min(t.box.top, y);
      t.box.right = std::max<int16_t>(t.box.right, static_cast<int16_t>(x + 1));
      t.box.bottom = std::max<int16_t>(t.box.bottom, static_cast<int16_t>(y + 1));
    }
  return t;
}

class Decorations : public ::testing::Test {
 protected:
  static constexpr int16_t kW = 500, kH = 460;
  testsupport::CurrentDrawingPort port{kW, kH};
  void SetUp() override { Blanc(); }
  void Blanc() {
    const Rect tout{0, 0, kH, kW};
    BackColor(30);  // white
    EraseRect(&tout);
  }
};

// A page 400 pixels high: u = 10, the arrow to the next page fills (R - 6u, B - 3u) to
// (R - u, B), the one to the previous page the mirror place at the left, in light grey.
TEST_F(Decorations, ThePageTurnArrowsSitInTheLowerCorners) {
  const Rect page{20, 40, 420, 440};
  DessineMarquePage(&page, 1, false);
  Traces t = Dessines(port.get(), kW, kH);
  ASSERT_GT(t.count, 0);
  EXPECT_NEAR(t.box.left, 440 - 60, 1);
  EXPECT_NEAR(t.box.right, 440 - 10, 1);
  EXPECT_NEAR(t.box.top, 420 - 30, 1);
  EXPECT_NEAR(t.box.bottom, 420, 1);
  int32_t ligne = 0;
  uint32_t milieu = 0;
  std::memcpy(&milieu, GetPortPixels(port.get(), nullptr, &ligne) + (420 - 20) * ligne + (440 - 30) * 4, 4);
  EXPECT_EQ(milieu & 0xFFFFFF, 0xF0F0F0u);
  Blanc();
  DessineMarquePage(&page, 0, false);
  t = Dessines(port.get(), kW, kH);
  EXPECT_NEAR(t.box.left, 40 + 10, 1);
  EXPECT_NEAR(t.box.right, 40 + 60, 1);
  EXPECT_NEAR(t.box.top, 420 - 30, 1);
  Blanc();
  DessineMarquePage(&page, 1, true);  // the cross: from R - 4u to R - u, 3u high
  t = Dessines(port.get(), kW, kH);
  EXPECT_NEAR(t.box.left, 440 - 40, 1);
  EXPECT_NEAR(t.box.right, 440 - 10, 1);
  EXPECT_NEAR(t.box.top, 420 - 30, 1);
}

// The fold's shadow over a white page: only within its width of the inner edge, darkest there
// and lighter step by step away from it; the first page's inner edge is its right (its bottom
// when the pair is turned), the second's its left (its top).
TEST_F(Decorations, TheFoldShadowDarkensTheInnerEdgeAndFades) {
  const Rect page{20, 40, 420, 440};
  auto gris = [&](int16_t x, int16_t y) {
    int32_t ligne = 0;
    uint32_t p = 0;
    std::memcpy(&p, GetPortPixels(port.get(), nullptr, &ligne) + y * ligne + x * 4, 4);
    return static_cast<int>(p & 0xFF);
  };
  const struct {
    int16_t kind, rotation;
    Rect zone;                // where the shadow may fall
    int16_t x0, y0, dx, dy;   // the fold's pixel and the step away from it
  } cas[] = {{1, 0, {20, 424, 420, 440}, 439, 200, -1, 0},
             {2, 0, {20, 40, 420, 56}, 40, 200, 1, 0},
             {1, 1, {404, 40, 420, 440}, 240, 419, 0, -1},
             {2, 3, {20, 40, 36, 440}, 240, 20, 0, 1}};
  for (const auto& c : cas) {
    Blanc();
    DessineOmbrePli(&page, 16, c.kind, c.rotation);
    const Traces t = Dessines(port.get(), kW, kH);
    ASSERT_GT(t.count, 0) << c.kind << " " << c.rotation;
    EXPECT_GE(t.box.left, c.zone.left) << c.kind << " " << c.rotation;
    EXPECT_LE(t.box.right, c.zone.right);
    EXPECT_GE(t.box.top, c.zone.top);
    EXPECT_LE(t.box.bottom, c.zone.bottom);
    int avant = gris(c.x0, c.y0);
    EXPECT_LT(avant, 0xC0) << "the fold itself is dark";
    for (int k = 1; k < 16; ++k) {
      const int ici = gris(static_cast<int16_t>(c.x0 + k * c.dx), static_cast<int16_t>(c.y0 + k * c.dy));
      EXPECT_GE(ici, avant) << "step " << k;
      avant = ici;
    }
  }
  // Nothing for a kind outside a pair or no width.
  Blanc();
  DessineOmbrePli(&page, 16, 0, 0);
  DessineOmbrePli(&page, 0, 1, 0);
  EXPECT_EQ(Dessines(port.get(), kW, kH).count, 0);
}

TEST_F(Decorations, SpiralRingsFollowTheirEdgeAndNeedRoom) {
  const Rect page{20, 40, 420, 440};
  DessineSpirale(&page, 1, true, 0);  // below size 2 nothing
  EXPECT_EQ(Dessines(port.get(), kW, kH).count, 0);
  const Rect etroite{20, 40, 420, 40 + 2 * 20 - 1};  // an edge shorter than two pitches of size 24
  DessineSpirale(&etroite, 24, true, 1);
  EXPECT_EQ(Dessines(port.get(), kW, kH).count, 0);
  // Size 24 along the left edge (orientation 0 with the flag): pitch 20, (400 - 20) / 20 = 19
  // rings 12 inside the page, each wire crossing the edge.
  DessineSpirale(&page, 24, true, 0);
  Traces t = Dessines(port.get(), kW, kH);
  ASSERT_GT(t.count, 0);
  EXPECT_LT(t.box.left, 40);
  EXPECT_LE(t.box.right, 40 + 12 + 4 + 1);
  EXPECT_GE(t.box.top, 20 + 20 - 4 - 1);
  // Orientation 2 with the flag: the right edge.
  Blanc();
  DessineSpirale(&page, 24, true, 2);
  t = Dessines(port.get(), kW, kH);
  EXPECT_GT(t.box.right, 440);
  EXPECT_GE(t.box.left, 440 - 12 - 4 - 1);
  // Orientation 3 with the flag: the top edge.
  Blanc();
  DessineSpirale(&page, 24, true, 3);
  t = Dessines(port.get(), kW, kH);
  EXPECT_LT(t.box.top, 20);
  EXPECT_LE(t.box.bottom, 20 + 12 + 4 + 1);
}

TEST(MarqueursPiste, AppendingCreatesTheListCopiesAreOwnAndNothingIsSorted) {
  PorteeRecord record{};
  PorteeRecord* p = &record;
  PorteeHandle staff = &p;
  EXPECT_EQ(DupliqueMarqueursPiste(staff), nullptr);
  ASSERT_EQ(AjouteMarqueurPiste(staff), 0);
  ASSERT_NE(record.markers, nullptr);
  EXPECT_EQ(record.markerCount, 1);
  EXPECT_EQ(HandleData<int32_t>(record.markers)[0], 0);
  HandleData<int32_t>(record.markers)[0] = 5000;  // the caller stores the position
  ASSERT_EQ(AjouteMarqueurPiste(staff), 1);
  EXPECT_EQ(HandleData<int32_t>(record.markers)[0], 5000);
  EXPECT_EQ(HandleData<int32_t>(record.markers)[1], 0);
  Handle copie = DupliqueMarqueursPiste(staff);
  ASSERT_NE(copie, nullptr);
  EXPECT_NE(copie, record.markers);
  EXPECT_EQ(IxelGetHandleSize(copie), 8);
  EXPECT_EQ(HandleData<int32_t>(copie)[0], 5000);
  IxelDisposeHandle(copie);
  IxelDisposeHandle(record.markers);
  struct Cas {
    int32_t a, b, ordre;
  } const cas[] = {{1, 2, -1}, {2, 1, 1}, {7, 7, 0}, {-2147483647 - 1, 2147483647, -1}, {2147483647, -5, 1}};
  for (const Cas& c : cas) EXPECT_EQ(CompareMarqueurs(c.a, c.b), c.ordre) << c.a << " " << c.b;
}

}  // namespace
