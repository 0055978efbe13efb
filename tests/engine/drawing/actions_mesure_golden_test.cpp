// Bar actions drawn into a 32-bit offscreen at 72 dpi: repeat, double, dashed and final
// barlines with a volta's corner and passes and a jump text, against bar_actions_72.png; and
// the dashes of a dashed barline counted.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "engine/editing/ActionsMesure.h"
#include "engine/layout/Zoom.h"
#include "engine/prefs/GraphicSetup.h"
#include "engine/score/Portee.h"
#include "support/GoldenImage.h"
#include "support/PartitionGravee.h"
#include "tests/engine/drawing/MusicFontFixture.h"
#include "toolkit/drawing/IxelPen.h"
#include "toolkit/drawing/IxelShapes.h"

namespace {

// The graphic setup is shared by the whole program and the tests change it, so it is reset on both
// sides of each test. The zoom is fixed at 72 dpi because the expected pixels depend on it.
class DessinActions : public ::testing::Test {
 protected:
  void SetUp() override {
    SetZoomResolution(72);
    ResetGraphicSetup();
  }
  void TearDown() override { ResetGraphicSetup(); }
  static ActionMesure Type(int32_t type) {
    ActionMesure a{};
    ModeleActionMesure(type, &a);
    return a;
  }
};

TEST_F(DessinActions, BarActionsMatchTheirGolden) {
  GetGraphicSetupCourant()->JoinParts = 0;  // the volta text draws its own corner
  drawingtest::WhitePort port(340, 80);
  // The five staff lines are 6 pixels apart, from 64 up to 40. The top of the barlines is
  // therefore 64 - 24 = 40, and their bottom is one pixel past the lowest line.
  const int32_t base = 64, haut = base - 24, bas = base + 1;
  for (int l = 0; l < 5; ++l) {
    MoveTo(0, static_cast<int16_t>(base - 6 * l));
    LineTo(339, static_cast<int16_t>(base - 6 * l));
  }
  ActionMesure volta = Type(9);
  volta.TriggerMask[0] = volta.TriggerMask[1] = 1;
  ActionMesure saut = Type(16);
  saut.TextYOffset = 6;
  // Two positions are used twice: the volta shares x = 20 with a barline and the jump text shares
  // x = 240, so these are drawn over each other in table order.
  const std::pair<int32_t, ActionMesure> actions[] = {
      {20, Type(3)}, {20, volta}, {110, Type(8)}, {170, Type(6)}, {240, Type(4)}, {240, saut}, {330, Type(2)},
  };
  for (const auto& [x, a] : actions) DessineActionMesure(nullptr, nullptr, &a, true, x, base, haut, bas);
  const testsupport::Image image = testsupport::ImageOf32(port->drawBase, 340, 80, port->rowBytes);
  EXPECT_TRUE(testsupport::MatchesGolden("bar_actions_72", image, 40, 20));
}

TEST_F(DessinActions, DashedBarlineEndsSolid) {
  GraphicSetup* g = GetGraphicSetupCourant();
  g->BreakSymbolDashLineLength = 4;
  g->BreakSymbolDashSpaceLength = 4;
  drawingtest::WhitePort port(20, 50);
  const ActionMesure tirets = Type(8);
  // As insertion feedback, the lines from 10 down to 40.
  DessineActionMesure(nullptr, nullptr, &tirets, false, 5, 40, 10, 40);
  std::vector<std::pair<int, int>> traits;
  // Collects the inked rows as half-open runs: a row extends the last run when that run ends
  // exactly there, otherwise it opens a new one.
  for (int y = 0; y < 50; ++y) {
    const bool encre = port.Ink(Rect{static_cast<int16_t>(y), 0, static_cast<int16_t>(y + 1), 20}) > 0;
    if (encre && (traits.empty() || traits.back().second != y)) traits.push_back({y, y + 1});
    else if (encre) traits.back().second = y + 1;
  }
  // Dash and space make a period of 8, so dashes start at 10, 18, 26 and 34. The last would stop
  // at 38, but the remaining two rows are filled to end the barline solid at 40.
  EXPECT_EQ(traits, (std::vector<std::pair<int, int>>{{10, 14}, {18, 22}, {26, 30}, {34, 40}}));
}

TEST_F(DessinActions, BoundariesDrawTheActionsThatBelongToThem) {
  DocumentPartition* doc = testsupport::GenerePartitionGravee();
  ASSERT_NE(doc, nullptr);
  PartitionHandle score = doc->currentScore;
  testsupport::PrepareVueDefilee(doc, 72, 800, 200);
  drawingtest::WhitePort port(800, 200);
  PorteeHandle staff = (*score)->staves[0];
  const int32_t y = (*staff)->frame.top + (*staff)->formesBande.ligneBaseEcran;
  AjouteActionMesureType(score, 2, 3, false, false);  // final barline, end of bar 3
  AjouteActionMesureType(score, 1, 5, true, false);   // heavy-light barline, start of bar 5
  // Each boundary is named by the bar on its right. The final barline ending bar 3 is thus drawn
  // at bar 4, unless only start actions are asked for, and it replaces the plain barline. The
  // action starting bar 5 is drawn in both modes and replaces nothing.
  const struct {
    int32_t bar;
    bool startOnly, draws, replaces;
  } cas[] = {{3, false, false, false}, {4, false, true, true}, {4, true, false, false}, {5, false, true, false},
             {5, true, true, false},   {6, false, false, false}};
  for (const auto& c : cas) {
    // Starts as true so that an expected false shows the call has set it.
    bool remplacee = true;
    EXPECT_EQ(DessineActionsMesurePortee(score, staff, c.bar, c.startOnly, &remplacee, 100, y), c.draws) << c.bar;
    EXPECT_EQ(remplacee, c.replaces) << c.bar;
  }
  testsupport::LiberePartitionGravee(doc);
}

}  // namespace
