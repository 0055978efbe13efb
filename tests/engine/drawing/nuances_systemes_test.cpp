// Octave lines and hairpins written as words, cut at the bars that begin a system.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/chords/ReglagesGravure.h"
#include "engine/drawing/Nuances.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/score/Recalcul.h"
#include "engine/score/TimeModel.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/layout/Zoom.h"
#include "support/ScoreFixture.h"
#include "tests/engine/drawing/MusicFontFixture.h"
#include "toolkit/drawing/IxelTextState.h"

namespace {

using drawingtest::WhitePort;

constexpr int16_t kW = 1000, kH = 200;
// The mark's rectangle rows; its middle, where the dashes run, is row 110.
constexpr float kTop = 100, kBottom = 121;
constexpr int16_t kDashRow = 110;

class LinesAcrossSystems : public ScoreFixture {
 protected:
  NuanceRecord mark{};
  PorteeHandle staff = nullptr;
  float left = 0, right = 0, cut = 0;
  int32_t bar2 = 0;

  void SetUp() override {
    SetZoomResolution(72);
    ActiveReglagesPartition(nullptr);
    MakeScore(4);
    staff = AddStaff({{60, 161280}, {60, 161280}, {60, 161280}, {60, 161280}});
    InvalideCalculsPartition(score, RecalculHorizontal | RecalculTemps);
    mark.Color = 1;
    mark.EchelleNuance = 100;
    mark.titleStyle.size = 12;
    mark.AreaLeft = GetTempsDebutMesure(score, 1);
    mark.AreaRight = GetTempsDebutMesure(score, 3) - 10;
    bar2 = GetTempsDebutMesure(score, 2);
    left = static_cast<float>(GetXOfTemps(score, mark.AreaLeft));
    right = static_cast<float>(GetXOfTemps(score, mark.AreaRight));
    cut = static_cast<float>(GetXOfTemps(score, bar2) - 1);
  }
  void TearDown() override {
    Mesure(score, 2).IsFirstOfLine = 0;
    ActiveReglagesPartition(nullptr);
    ScoreFixture::TearDown();
  }

  int16_t Draw(int32_t first, int32_t last) {
    const RectF r{left, kTop, right, kBottom};
    return DessineNuanceSysteme(staff, &mark, &r, 0, first, last);
  }
};

// Columns a..b (half open) of the port: the span of ink off the dash row, which the text,
// the parentheses and the hook make; {kW, -1} when none.
struct Span {
  int first = kW, last = -1;
};
Span InkOffDashRow(const WhitePort& port, int a, int b, int fromRow = 0, int toRow = kH) {
  Span s;
  for (int x = a; x < b; ++x)
    for (int y = fromRow; y < toRow; ++y) {
      if (y >= kDashRow - 1 && y <= kDashRow + 1) continue;
      if (port.Ink(Rect{static_cast<int16_t>(y), static_cast<int16_t>(x), static_cast<int16_t>(y + 1),
                        static_cast<int16_t>(x + 1)}) == 0)
        continue;
      s.first = std::min(s.first, x);
      s.last = std::max(s.last, x);
    }
  return s;
}

// Runs of ink along the dash row between columns a and b.
int DashesOnRow(const WhitePort& port, int a, int b) {
  int runs = 0;
  bool in = false;
  for (int x = a; x < b; ++x) {
    const bool ink = port.Ink(Rect{kDashRow, static_cast<int16_t>(x), kDashRow + 1, static_cast<int16_t>(x + 1)}) > 0;
    if (ink && !in) ++runs;
    in = ink;
  }
  return runs;
}

TEST_F(LinesAcrossSystems, OctaveLinesDrawEachSystemsPartWithItsTextAndTheHookAtTheEnd) {
  WhitePort port(kW, kH);
  ASSERT_LT(left + 150, cut);
  ASSERT_LT(cut + 150, right);
  ASSERT_LT(right + 10, kW);
  const int c = static_cast<int>(cut), l = static_cast<int>(left), r = static_cast<int>(right);
  for (int16_t kind : {18, 19, 20, 21}) {
    SCOPED_TRACE(kind);
    mark.Type = kind;
    const bool down = kind == 18 || kind == 20;
    // Within one system the caller draws the whole line.
    port.Clear();
    EXPECT_EQ(Draw(0, 1 << 30), 0);
    EXPECT_EQ(port.Ink(Rect{0, 0, kH, kW}), 0);

    Mesure(score, 2).IsFirstOfLine = 1;
    // The first system: the text at the line's start, dashes to the system's end, no hook.
    port.Clear();
    EXPECT_EQ(Draw(0, bar2 - 1), 1);
    EXPECT_EQ(port.Ink(Rect{0, static_cast<int16_t>(c + 1), kH, kW}), 0);
    const Span texte = InkOffDashRow(port, l - 2, c + 1);
    EXPECT_LE(texte.first, l + 3);
    EXPECT_LT(texte.last, l + 60);
    EXPECT_GE(DashesOnRow(port, texte.last + 2, c + 1), (c - texte.last) / 8 - 2);
    EXPECT_GE(port.Ink(Rect{kDashRow, static_cast<int16_t>(c - 6), kDashRow + 1, static_cast<int16_t>(c + 1)}), 1);
    EXPECT_EQ(InkOffDashRow(port, texte.last + 2, c + 1).last, -1) << "a hook at the break";

    // The next system: the text again, in parentheses, then dashes and the hook at the end.
    port.Clear();
    EXPECT_EQ(Draw(bar2, 1 << 30), 1);
    EXPECT_EQ(port.Ink(Rect{0, 0, kH, static_cast<int16_t>(c + 1)}), 0);
    const Span suite = InkOffDashRow(port, c + 1, r - 6);
    EXPECT_LE(suite.first, c + 6);
    EXPECT_GE(suite.last - suite.first, texte.last - texte.first + 4) << "no parentheses";
    EXPECT_GE(DashesOnRow(port, suite.last + 2, r - 6), (r - suite.last) / 8 - 2);
    // The hook: a stroke down (18, 20) or up (19, 21) at the right end.
    const Span bas = InkOffDashRow(port, r - 2, r + 2, kDashRow + 2, kDashRow + 5);
    const Span haut = InkOffDashRow(port, r - 2, r + 2, kDashRow - 4, kDashRow - 1);
    EXPECT_EQ(bas.last >= 0, down);
    EXPECT_EQ(haut.last >= 0, !down);

    // Without parentheses in the settings the continuation repeats the text alone.
    GetReglagesGravure()->tailleParentheses = 0;
    port.Clear();
    Draw(bar2, 1 << 30);
    const Span nue = InkOffDashRow(port, c + 1, r - 6);
    EXPECT_NEAR(nue.last - nue.first, texte.last - texte.first, 1);
    ActiveReglagesPartition(nullptr);
    Mesure(score, 2).IsFirstOfLine = 0;
  }
}

TEST_F(LinesAcrossSystems, HairpinWordsBecomeWordsAndDashesOnEachSystem) {
  WhitePort port(kW, kH);
  const int c = static_cast<int>(cut), l = static_cast<int>(left), r = static_cast<int>(right);
  mark.Type = 1;
  SetTitreNuance(&mark, "cresc.");
  Mesure(score, 2).IsFirstOfLine = 1;
  port.Clear();
  EXPECT_EQ(Draw(0, bar2 - 1), 1);
  EXPECT_EQ(port.Ink(Rect{0, static_cast<int16_t>(c + 1), kH, kW}), 0);
  const Span mots = InkOffDashRow(port, l - 2, c + 1);
  EXPECT_LE(mots.first, l + 3);
  EXPECT_GT(mots.last - mots.first, 15);
  EXPECT_LT(mots.last, l + 80);
  EXPECT_GE(DashesOnRow(port, mots.last + 3, c + 1), (c - mots.last) / 8 - 2);

  port.Clear();
  EXPECT_EQ(Draw(bar2, 1 << 30), 1);
  EXPECT_EQ(port.Ink(Rect{0, 0, kH, static_cast<int16_t>(c + 1)}), 0);
  const Span suite = InkOffDashRow(port, c + 1, r + 1);
  EXPECT_LE(suite.first, c + 6);
  EXPECT_GE(suite.last - suite.first, mots.last - mots.first + 4) << "no parentheses";
  EXPECT_GE(DashesOnRow(port, suite.last + 3, r + 1), (r - suite.last) / 8 - 2);

  // Words whose own "$L" draws their dashes: the first system has those, once.
  port.Clear();
  Draw(0, bar2 - 1);
  const Rect fin{0, static_cast<int16_t>(c - 64), kH, static_cast<int16_t>(c + 1)};
  const int32_t une = port.Ink(fin);
  ASSERT_GT(une, 0);
  SetTitreNuance(&mark, "dim.$L");
  port.Clear();
  Draw(0, bar2 - 1);
  EXPECT_EQ(port.Ink(Rect{0, static_cast<int16_t>(c + 1), kH, kW}), 0);
  EXPECT_GT(port.Ink(fin), une / 2);
  EXPECT_LT(port.Ink(fin), une * 3 / 2);

  // With the dashed-words setting off the caller draws the words whole.
  GetReglagesGravure()->souffletTexteTirets = 0;
  port.Clear();
  EXPECT_EQ(Draw(0, 1 << 30), 0);
  EXPECT_EQ(port.Ink(Rect{0, 0, kH, kW}), 0);
}

}  // namespace

namespace {

// A glyph mark drawn after a bold text looks as one drawn after a plain text: the music
// glyphs take no face from the port (a bar number left it bold on a system's first bar).
TEST(NuanceGlyphs, TakeNoFaceFromThePort) {
  SetZoomResolution(200);
  ActiveReglagesPartition(nullptr);
  NuanceRecord mark{};
  mark.Color = 1;
  mark.EchelleNuance = 100;
  mark.titleStyle.size = 12;
  Rect r{20, 20, 120, 160};
  for (int32_t kind : {8, 18, 20}) {
    SCOPED_TRACE(kind);
    mark.Type = kind;
    int32_t ink[2] = {0, 0};
    for (int16_t face : {0, 1}) {
      WhitePort port(200, 140);
      TextFace(face);
      DessineNuance(nullptr, &mark, &r);
      ink[face] = port.Ink(Rect{0, 0, 140, 200});
    }
    EXPECT_GT(ink[0], 20);
    EXPECT_EQ(ink[1], ink[0]);
  }
  SetZoomResolution(72);
}

}  // namespace
