// Microtonal accidentals drawn at the pen with the music font, and their measured widths.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/drawing/DessinAlterations.h"
#include "engine/drawing/PoliceMusicale.h"
#include "engine/layout/Miroir.h"
#include "engine/layout/Zoom.h"
#include "engine/score/Microtons.h"
#include "tests/engine/drawing/MusicFontFixture.h"
#include "toolkit/drawing/IxelFloatPen.h"
#include "toolkit/drawing/IxelPen.h"

namespace {

using drawingtest::WhitePort;

constexpr float kXAlteration = 60.0f, kYAlteration = 60.0f;

struct TraceAlterationTest {
  int32_t encre = 0;
  Rect boite{};
  float finX = 0;
};

// Kind k at size 1 at 100 % from (60, 60) of a clean port, music font at 72.
TraceAlterationTest TraceAlterationA(WhitePort& port, int32_t k, bool miroir = false) {
  port.Clear();
  SetZoomResolution(72);
  ChoisitPolice(nullptr, 72);
  IxelPenNormalF(true);
  const bool avant = SetDessinMiroir(miroir);
  IxelMoveToF(kXAlteration, kYAlteration);
  DessineAlteration(k, 1.0f);
  SetDessinMiroir(avant);
  TraceAlterationTest t;
  float p[2] = {0, 0};
  GetPenF(p);
  t.finX = p[0];
  t.encre = port.Ink(Rect{0, 0, 160, 200}, &t.boite);
  return t;
}

TEST(DessinAlterations, KindsSharingARecipeShareTheirWidthAndOthersHaveNone) {
  const std::vector<std::vector<int32_t>> memes = {{51, 212, 262, 353}, {52, 269}, {203, 253}, {206, 256},
                                                   {209, 259, 352},     {220, 270, 356}, {226, 276}};
  for (const auto& groupe : memes) {
    const float w = MesureLargeurAlteration(groupe[0]);
    EXPECT_GT(w, 2.0f) << groupe[0];
    for (int32_t k : groupe) EXPECT_FLOAT_EQ(MesureLargeurAlteration(k), w) << k;
  }
  WhitePort port(200, 160);
  for (int32_t k : {-1, 0, 3, 49, 54, 102, 230, 280, 316, 358, 1051}) {
    EXPECT_EQ(MesureLargeurAlteration(k), 0.0f) << k;
    const TraceAlterationTest t = TraceAlterationA(port, k);
    EXPECT_EQ(t.encre, 0) << k;
    EXPECT_FLOAT_EQ(t.finX, kXAlteration) << k;
  }
}

// Every kind leaves ink and advances the pen by its measured width; the marks that raise or
// lower an accidental add ink to it; a long arrow is its 14-point stem, its flags' rise of 2 and
// the pen's height.
TEST(DessinAlterations, EveryKindDrawsAndAdvancesByItsWidth) {
  WhitePort port(200, 160);
  for (int32_t i = 0; kListeAlterations[i] >= 0; ++i) {
    const int32_t k = kListeAlterations[i];
    const TraceAlterationTest t = TraceAlterationA(port, k);
    EXPECT_GT(t.encre, 4) << k;
    // 200 and 250 hold a move in device units, which the measure at zoom 200 makes shorter.
    if (k != 200 && k != 250) {
      EXPECT_NEAR(t.finX - kXAlteration, MesureLargeurAlteration(k), 1.5f) << k;
    }
    EXPECT_LT(MesureLargeurAlteration(k), 24.0f) << k;
  }
  const struct {
    int32_t avecMarque, seul;
  } marques[] = {{201, 203}, {205, 203}, {207, 209}, {211, 209}, {218, 220}, {224, 226}, {228, 226}};
  for (const auto& m : marques) {
    EXPECT_GT(TraceAlterationA(port, m.avecMarque).encre, TraceAlterationA(port, m.seul).encre + 4) << m.avecMarque;
  }
  const TraceAlterationTest fleche = TraceAlterationA(port, 263);
  EXPECT_NEAR(fleche.boite.bottom - fleche.boite.top, 14 + 2 + 1, 1);
  // A digit at half size beside the sharp: taller than the sharp alone, not twice as wide.
  const TraceAlterationTest chiffre = TraceAlterationA(port, 300), diese = TraceAlterationA(port, 209);
  EXPECT_GT(chiffre.encre, diese.encre);
  EXPECT_LT(chiffre.finX - kXAlteration, 2 * (diese.finX - kXAlteration) + 2);
}

TEST(DessinAlterations, MirroredAKindStartsItsWidthLeftAndEndsWhereItWouldStart) {
  WhitePort port(200, 160);
  SetSommeMiroir(0);
  for (int32_t k : {53, 206, 214, 265, 300}) {
    const TraceAlterationTest droit = TraceAlterationA(port, k), miroir = TraceAlterationA(port, k, true);
    const float w = MesureLargeurAlteration(k);
    EXPECT_NEAR(miroir.finX, kXAlteration, 1.0f) << k;
    EXPECT_NEAR(droit.boite.left - miroir.boite.left, w, 1.5f) << k;
    EXPECT_NEAR(droit.boite.right - miroir.boite.right, w, 1.5f) << k;
  }
}

TEST(DessinAlterations, NominalCentsOfTheKinds) {
  const struct {
    int32_t k;
    int16_t cents;
  } cas[] = {{50, 150},  {51, 50},   {100, 50},  {52, -50},   {101, -50}, {53, -150}, {200, 250},
             {201, 234}, {214, 17},  {215, -17}, {217, -50},  {229, -250}, {250, 250}, {264, 17},
             {279, -250}, {300, 177}, {307, 22}, {308, -22},  {315, -177}, {350, 180}, {353, 25},
             {357, -175}, {0, 0},     {54, 0},   {230, 0},    {358, 0}};
  for (const auto& c : cas) EXPECT_EQ(CentsAlteration(c.k), c.cents) << c.k;
}

}  // namespace
