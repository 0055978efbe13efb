#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/drawing/Courbes.h"
#include "engine/drawing/Nuances.h"
#include "engine/drawing/PorteesAuPoint.h"
#include "engine/chords/ReglagesGravure.h"
#include "engine/layout/BarGeometry.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/TimeModel.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/layout/DessinVue.h"
#include "engine/layout/PageLayout.h"
#include "engine/links/DessinLiaisons.h"
#include "engine/links/OstLiaisonCoule.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/score/Recalcul.h"
#include "engine/score/SlotsObjets.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/stafftypes/DessinPortees.h"
#include "links_fixture.h"
#include "support/DrawingPort.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPortPixels.h"
#include "toolkit/drawing/IxelPictPlayer.h"
#include "toolkit/drawing/IxelPictures.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelShapes.h"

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

// Columns holding ink from row top down, as runs [first, last].
std::vector<std::pair<int, int>> InkRuns(int top = 0) {
  std::vector<std::pair<int, int>> runs;
  for (int x = 0; x < kW; ++x) {
    bool any = false;
    for (int y = top; y < kH && !any; ++y) any = Ink(x, y);
    if (!any) continue;
    if (!runs.empty() && runs.back().second == x - 1)
      runs.back().second = x;
    else
      runs.emplace_back(x, x);
  }
  return runs;
}

// The first row holding ink (kH when none).
int TopInkRow() {
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (Ink(x, y)) return y;
  return kH;
}

int InkCount() {
  int n = 0;
  for (int x = 0; x < kW; ++x)
    for (int y = 0; y < kH; ++y) n += Ink(x, y);
  return n;
}

TEST(LinkCurve, StylesDrawTheirShapes) {
  testsupport::CurrentDrawingPort port(kW, kH);
  SetZoomResolution(72);
  Clear();
  // A slur: a band from one end to the other, bulging at the control point (6 pixels thick
  // there, 1.5 at its ends).
  DessineCourbeLiaison(0, 100, 150, 300, 150, 200, 1.0f, 110, 60);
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

int32_t Y200(PorteeHandle, int32_t, int32_t, EvenementRecord*, int8_t*) { return 200; }

class LinkDrawing : public LinksFixture {};

TEST_F(LinkDrawing, SlurAcrossASystemBreakDrawsTwoPieces) {
  testsupport::CurrentDrawingPort port(kW, kH);
  SetZoomResolution(72);
  SetAjusteCouleAutomatiques(false);
  MakeScore(4);
  PorteeHandle s = Staff({{60, 161280}, {60, 161280}, {60, 161280}, {60, 161280}});
  (*s)->ops.positionEcran = Y200;
  (*s)->layoutValues[0] = 8;
  (*s)->layoutValues[1] = 16;
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculTemps);
  ASSERT_TRUE(RelieSymboles(s, 1, s, 2, JeuLiaisons));
  SetValeurLiaisonCoulee(s, 1, 40);
  int32_t x1 = GetXEvenementDocument(s, 1), x2 = GetXEvenementDocument(s, 2);
  ASSERT_LT(x1, x2);

  // One system: one segment.
  Clear();
  DessineLiaison(s, GetXDebutMesure(score, 1), 1, nullptr, false, -1, JeuLiaisons);
  EXPECT_EQ(InkRuns().size(), 1u);

  // Measure 2 starts a system: the slur ends at the first system's end and starts again
  // after the next system's start area.
  // The segments are counted below their ends' row: on this one-row fixture their rounded
  // ends may touch across the one-pixel break.
  Mesure(score, 2).IsFirstOfLine = 1;
  Clear();
  DessineLiaison(s, GetXDebutMesure(score, 1), 1, nullptr, false, -1, JeuLiaisons);
  const int belowEnds = TopInkRow() + 5;
  auto runs = InkRuns(belowEnds);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_LT(runs[0].second, GetXDebutMesure(score, 2));

  // Mirrored, each segment is mirrored.
  Clear();
  RestaureMiroir(640, true);
  DessineLiaison(s, GetXDebutMesure(score, 1), 1, nullptr, false, -1, JeuLiaisons);
  RestaureMiroir(0, false);
  auto mirrored = InkRuns(belowEnds);
  ASSERT_EQ(mirrored.size(), 2u);
  EXPECT_NEAR(mirrored[1].second, 640 - runs[0].first, 2);
  SetAjusteCouleAutomatiques(true);
}

// Ink rows of column x, as [first, last] (-1, -1 when none).
std::pair<int, int> InkColumn(int x);

// The ink of the columns [a, b]: the top row of the column highest and of the two ends.
struct Arc {
  int columns = 0, top = kH, leftTop = kH, rightTop = kH, first = -1, last = -1;
};
Arc ArcIn(int a, int b) {
  Arc r;
  for (int x = std::max(a, 0); x <= std::min(b, kW - 1); ++x) {
    const int y = InkColumn(x).first;
    if (y < 0) continue;
    if (r.first < 0) r.first = x, r.leftTop = y;
    r.last = x;
    r.rightTop = y;
    r.top = std::min(r.top, y);
    ++r.columns;
  }
  return r;
}

// A tie and a slur from bar 1 to bar 2 where bar 2 begins a system: each system draws its half
// (the first to its right edge, the second from its start to the end note), each an arc; with
// no break the drawn measures change nothing; a link over three systems draws its middle segment
// in the middle one; a link queued for a later staff keeps the measures it was queued in.
TEST_F(LinkDrawing, TieAndSlurAcrossASystemBreakDrawEachHalfInItsSystem) {
  testsupport::CurrentDrawingPort port(kW, kH);
  SetZoomResolution(72);
  SetAjusteCouleAutomatiques(false);
  MakeScore(4);
  auto portee = [&](std::initializer_list<Evt> evts) {
    PorteeHandle p = Staff(evts);
    (*p)->ops.positionEcran = Y200;
    (*p)->layoutValues[0] = 8;
    (*p)->layoutValues[1] = 16;
    return p;
  };
  // Above, 8 points over the heads, the control point a half-space higher.
  auto relie = [&](PorteeHandle a, int32_t i, PorteeHandle b, int32_t j) {
    EXPECT_TRUE(RelieSymboles(a, i, b, j, JeuLiaisons));
    SetParamsLiaisonCoulee(a, i, 0, -8, 500, -1000, 0, -8);
    SetValeurLiaisonCoulee(a, i, 40);
  };
  PorteeHandle tie = portee({{60, 161280}, {60, 161280}, {60, 161280}, {67, 161280}});
  PorteeHandle slur = portee({{60, 161280}, {60, 161280}, {64, 161280}, {67, 161280}});
  PorteeHandle longue = portee({{60, 161280}, {62, 161280}, {64, 161280}, {65, 161280}});
  PorteeHandle haute = portee({{60, 161280}, {62, 161280}, {64, 161280}, {65, 161280}});
  PorteeHandle basse = portee({{60, 161280}, {62, 161280}, {64, 161280}, {65, 161280}});
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculTemps);
  relie(tie, 1, tie, 2);
  SetTypeLiaison(tie, 1, 2);
  relie(slur, 1, slur, 2);
  relie(longue, 0, longue, 3);
  relie(haute, 1, basse, 2);
  ASSERT_TRUE(EstTenueVersSuivante(tie, 1));
  ASSERT_FALSE(EstTenueVersSuivante(slur, 1));
  const int32_t m0 = GetXDebutMesure(score, 0), m1 = GetXDebutMesure(score, 1);
  const int32_t m2 = GetXDebutMesure(score, 2), m3 = GetXDebutMesure(score, 3);

  for (PorteeHandle s : {tie, slur}) {
    SCOPED_TRACE(s == tie ? "tie" : "slur");
    const int32_t x1 = GetXEvenementDocument(s, 1), x2 = GetXEvenementDocument(s, 2);
    ASSERT_LT(x1, m2);
    ASSERT_GT(x2, m2);
    Mesure(score, 2).IsFirstOfLine = 1;

    // The first system, bars 0 and 1, in the score's own x: ink from the start note to the
    // system's right edge (the start of bar 2), none past it, higher in its middle.
    SetMesuresDessinees(MesuresDessinees{0, 1});
    Clear();
    DessineLiaison(s, m1, 1, nullptr, false, -1, JeuLiaisons);
    Arc a = ArcIn(0, kW - 1);
    ASSERT_GT(a.columns, 0);
    EXPECT_LE(a.first, x1 + 2);
    EXPECT_LT(a.last, m2);
    EXPECT_GE(a.last, m2 - 4);
    EXPECT_LE(a.top + 3, std::min(a.leftTop, a.rightTop));

    // The second system, bars 2 and 3, drawn with bar 2 at x 30: the incoming half ends at the
    // end note and nothing stands left of the system.
    const int32_t o = 30 - m2;
    SetMesuresDessinees(MesuresDessinees{2, 3});
    Clear();
    DessineLiaison(s, m1 + o, 1, nullptr, false, -1, JeuLiaisons);
    a = ArcIn(0, kW - 1);
    ASSERT_GT(a.columns, 0);
    EXPECT_GE(a.first, 30);
    EXPECT_GE(a.last, x2 + o - 2);
    EXPECT_LE(a.last, x2 + o + 8);
    EXPECT_LE(a.top + 2, std::min(a.leftTop, a.rightTop));

    // A system that holds no part of the link draws nothing of it.
    SetMesuresDessinees(MesuresDessinees{3, 3});
    Clear();
    DessineLiaison(s, m1 + o, 1, nullptr, false, -1, JeuLiaisons);
    EXPECT_EQ(InkCount(), 0);

    // Without the break (the scroll view's layout) the drawn measures cut nothing: one arc
    // from note to note.
    Mesure(score, 2).IsFirstOfLine = 0;
    SetMesuresDessinees(MesuresDessinees{2, 3});
    Clear();
    DessineLiaison(s, m1, 1, nullptr, false, -1, JeuLiaisons);
    EXPECT_EQ(InkRuns().size(), 1u);
    a = ArcIn(0, kW - 1);
    EXPECT_LE(a.first, x1 + 2);
    EXPECT_GE(a.last, x2 - 2);
  }

  // A slur from bar 0 to bar 3 over systems [0], [1, 2] and [3]: the middle one draws the segment
  // from its start area's end to its right edge.
  Mesure(score, 1).IsFirstOfLine = 1;
  Mesure(score, 3).IsFirstOfLine = 1;
  const int32_t o = 20 - m1;
  SetMesuresDessinees(MesuresDessinees{1, 2});
  Clear();
  DessineLiaison(longue, m0 + o, 0, nullptr, false, -1, JeuLiaisons);
  Arc a = ArcIn(0, kW - 1);
  ASSERT_GT(a.columns, 0);
  EXPECT_GE(a.first, 20);
  EXPECT_LE(a.first, 20 + GetLargeurEnteteMesure(score, 1) + 4);
  EXPECT_LT(a.last, m3 + o);
  EXPECT_GE(a.last, m3 + o - 4);
  EXPECT_EQ(InkRuns().size(), 1u);
  Mesure(score, 1).IsFirstOfLine = 0;
  Mesure(score, 3).IsFirstOfLine = 0;

  // Queued for a later staff while the first system is drawn, drawn once its measures are
  // gone: still the first system's half alone.
  Mesure(score, 2).IsFirstOfLine = 1;
  SetMesuresDessinees(MesuresDessinees{0, 1});
  Clear();
  DessineLiaisonsSymbole(haute, m1, 1, nullptr, false, Ev(haute, 1).objectSlot);
  ASSERT_EQ(NbLiaisonsEnAttente(), 1);
  SetMesuresDessinees(MesuresDessinees{});
  DessineLiaisonsEnAttente(score);
  a = ArcIn(0, kW - 1);
  ASSERT_GT(a.columns, 0);
  EXPECT_LT(a.last, m2);
  EXPECT_EQ(GetMesuresDessinees().premiere, -1);
  Mesure(score, 2).IsFirstOfLine = 0;
  SetAjusteCouleAutomatiques(true);
}

std::pair<int, int> InkColumn(int x) {
  int first = -1, last = -1;
  for (int y = 0; y < kH; ++y)
    if (Ink(x, y)) {
      if (first < 0) first = y;
      last = y;
    }
  return {first, last};
}

TEST_F(LinkDrawing, HairpinAcrossASystemBreakDrawsEachPartInItsSystem) {
  testsupport::CurrentDrawingPort port(kW, kH);
  SetZoomResolution(72);
  ActiveReglagesPartition(nullptr);
  MakeScore(4);
  PorteeHandle s = Staff({{60, 161280}, {60, 161280}, {60, 161280}, {60, 161280}});
  (*s)->ops.positionEcran = Y200;
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculTemps);
  NuanceRecord mark{};
  mark.Color = 1;
  mark.EchelleNuance = 100;
  mark.AreaLeft = GetTempsDebutMesure(score, 1);
  mark.AreaRight = GetTempsDebutMesure(score, 3) - 10;
  const float left = static_cast<float>(GetXOfTemps(score, mark.AreaLeft));
  const float right = static_cast<float>(GetXOfTemps(score, mark.AreaRight));
  ASSERT_LT(left + 100, right);
  const RectF r{left, 100, right, 140};
  const int32_t cut = GetXOfTemps(score, GetTempsDebutMesure(score, 2)) - 1;
  for (int16_t kind : {1, 2}) {
    SCOPED_TRACE(kind);
    mark.Type = kind;
    // Within one system the caller draws the whole mark.
    Mesure(score, 2).IsFirstOfLine = 0;
    Clear();
    EXPECT_EQ(DessineNuanceSysteme(s, &mark, &r, 0, 0, 1 << 30), 0);
    EXPECT_EQ(InkCount(), 0);

    Mesure(score, 2).IsFirstOfLine = 1;
    Clear();
    EXPECT_EQ(DessineNuanceSysteme(s, &mark, &r, 0, 0, 1 << 30), 1);
    auto runs = InkRuns();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_LE(runs[0].second, cut);
    EXPECT_GT(runs[1].first, cut);
    // Each part opens towards the wide end; at the break both stay apart, neither a line.
    const int a = runs[0].second - 2, b = runs[1].first + 2;
    const auto ca = InkColumn(a), cb = InkColumn(b);
    const auto wide = InkColumn(kind == 1 ? runs[1].second - 3 : runs[0].first + 3);
    EXPECT_GT(wide.second - wide.first, 30);
    EXPECT_GT(ca.second - ca.first, 6);
    EXPECT_GT(cb.second - cb.first, 6);
    EXPECT_LT(ca.second - ca.first, 36);
    EXPECT_LT(cb.second - cb.first, 36);
    // Centred on the rectangle's middle.
    EXPECT_NEAR((ca.first + ca.second) / 2.0, 120, 2);
    EXPECT_NEAR((cb.first + cb.second) / 2.0, 120, 2);

    // The system of bar 1 alone shows only its part; the next one only the rest.
    Clear();
    DessineNuanceSysteme(s, &mark, &r, 0, 0, GetTempsDebutMesure(score, 2) - 1);
    runs = InkRuns();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_LE(runs[0].second, cut);
    Clear();
    DessineNuanceSysteme(s, &mark, &r, 0, GetTempsDebutMesure(score, 2), 1 << 30);
    runs = InkRuns();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_GT(runs[0].first, cut);
  }
  Mesure(score, 2).IsFirstOfLine = 0;
  // A mark with a text is not cut here.
  SetTitreNuance(&mark, "cresc.");
  EXPECT_EQ(DessineNuanceSysteme(s, &mark, &r, 0, 0, 1 << 30), 0);
}

// An open tie is a short curve after its head, away from the stem (under a stem up, over a
// stem down), with or without an object slot; a note tied on draws no open tie.
TEST_F(LinkDrawing, AnOpenTieIsAShortCurveAfterItsHead) {
  testsupport::CurrentDrawingPort port(kW, kH);
  SetZoomResolution(72);
  MakeScore(2);
  PorteeHandle s = Staff({{60, 40320}, {62, 40320, EvtHampeBas}, {64, 40320}, {64, 40320}});
  (*s)->ops.positionEcran = Y200;
  (*s)->layoutValues[0] = 8;
  (*s)->layoutValues[1] = 16;
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculTemps);
  for (int n = 0; n < 4; ++n) SetTenueLibre(Ev(s, n), true);
  ASSERT_TRUE(RelieSymboles(s, 2, s, 3, JeuLiaisons));
  struct Cas {
    int n;
    bool dessous;  // the curve below the head
  } const cas[] = {{0, true}, {1, false}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.n);
    Clear();
    const EvenementRecord e = Ev(s, c.n);
    DessineLiaisonsSymbole(s, kSansDecalageX, c.n, &e, false, e.objectSlot);
    const int32_t x = GetXEvenementDocument(s, c.n);
    auto runs = InkRuns();
    ASSERT_FALSE(runs.empty());
    EXPECT_GT(runs.front().first, x) << "after the head";
    EXPECT_LT(runs.back().second, x + 60) << "a short curve";
    EXPECT_EQ(TopInkRow() > 200, c.dessous);
  }
  // The tied note keeps its tie and draws no open one beside it.
  Clear();
  const EvenementRecord lie = Ev(s, 2);
  DessineLiaisonsSymbole(s, kSansDecalageX, 2, &lie, false, -1);
  EXPECT_EQ(InkCount(), 0);
}

TEST_F(LinkDrawing, LinksToLaterStavesWaitForTheQueue) {
  testsupport::CurrentDrawingPort port(kW, kH);
  SetZoomResolution(72);
  MakeScore(2);
  PorteeHandle a = Staff({{60, 40320}, {62, 40320}});
  PorteeHandle b = Staff({{64, 40320}, {65, 40320}});
  (*a)->ops.positionEcran = Y200;
  (*b)->ops.positionEcran = Y200;
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculTemps);
  ASSERT_TRUE(RelieSymboles(a, 0, b, 1, JeuLiaisons));
  ASSERT_TRUE(RelieSymboles(a, 1, b, 0, JeuLigatures));
  Clear();
  DessineLiaisonsSymbole(a, kSansDecalageX, 0, nullptr, false, Ev(a, 0).objectSlot);
  DessineLiaisonsSymbole(a, kSansDecalageX, 1, nullptr, false, Ev(a, 1).objectSlot);
  EXPECT_EQ(NbLiaisonsEnAttente(), 2);
  EXPECT_EQ(InkCount(), 0);
  DessineLiaisonsEnAttente(score);
  EXPECT_EQ(NbLiaisonsEnAttente(), 0);
}

}  // namespace

namespace {

TEST_F(LinkDrawing, BeamLinkDrawsItsBeamsBetweenTheNotes) {
  testsupport::CurrentDrawingPort port(kW, kH);
  SetZoomResolution(72);
  MakeScore(2);
  PorteeHandle s = Staff({{60, 20160}, {60, 10080}, {60, 10080}});
  (*s)->ops.positionEcran = Y200;
  (*s)->layoutValues[0] = 8;
  (*s)->layoutValues[1] = 16;
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculTemps);
  ASSERT_TRUE(RelieSymboles(s, 0, s, 1, JeuLigatures));
  BlocLigature b{};
  ASSERT_TRUE(GetDonneesLiaison2(s, 0, &b));
  b.BeamThickness = 12;
  b.BeamGap = 6;
  SetDonneesLiaison2(s, 0, &b);
  int32_t x0 = GetXEvenementDocument(s, 0), x1 = GetXEvenementDocument(s, 1);
  ASSERT_LT(x0 + 4, x1);
  Clear();
  DessineLiaison(s, kSansDecalageX, 0, nullptr, false, -1, JeuLigatures);
  auto runs = InkRuns();
  ASSERT_FALSE(runs.empty());
  EXPECT_GE(runs.front().first, x0 - 1);
  EXPECT_LE(runs.back().second, x1 + 10);
  // One beam over the first half, two over the end part (the sixteenth's stub).
  PointLiaison S{}, K{}, E{};
  ASSERT_TRUE(CalculePointsLiaison(true, s, 0, false, -1, &S, &K, &E, nullptr, JeuLigatures, nullptr, nullptr));
  EXPECT_EQ(K.x, S.x + (E.x - S.x) * 75 / 100);
  int mid = (S.x + K.x) / 2, nearEnd = (K.x + E.x) / 2;
  auto rows = [&](int x) {
    int n = 0;
    for (int y = 0; y < kH; ++y) n += Ink(x, y);
    return n;
  };
  EXPECT_GT(rows(nearEnd), rows(mid));
  // The start symbol's stem reaches down from the beam to its note.
  EXPECT_TRUE(Ink(S.x, 199));
}

// At any zoom the beam of two plain eighths stands about 3.4 line spaces from their heads (a
// plain stem), and the start stem reaches it.
TEST_F(LinkDrawing, BeamLinkStemsKeepTheirLengthAtEveryZoom) {
  testsupport::CurrentDrawingPort port(kW, kH);
  MakeScore(2);
  PorteeHandle s = Staff({{60, 20160}, {60, 20160}});
  (*s)->ops.positionEcran = Y200;
  (*s)->layoutValues[0] = 8;
  ASSERT_TRUE(RelieSymboles(s, 0, s, 1, JeuLigatures));
  for (auto [resolution, interligne] : {std::pair{72, 10}, std::pair{144, 20}, std::pair{108, 15}}) {
    SetZoomResolution(resolution);
    (*s)->layoutValues[1] = static_cast<float>(interligne);
    InvalideCalculsPartition(score, RecalculHorizontal | RecalculTemps);
    PointLiaison S{}, K{}, E{};
    ASSERT_TRUE(CalculePointsLiaison(true, s, 0, false, -1, &S, &K, &E, nullptr, JeuLigatures, nullptr, nullptr));
    EXPECT_GT(200 - S.y, 3 * interligne) << resolution;
    EXPECT_LT(200 - S.y, 4 * interligne) << resolution;
    EXPECT_EQ(S.y, E.y) << resolution;
    Clear();
    DessineLiaison(s, kSansDecalageX, 0, nullptr, false, -1, JeuLigatures);
    EXPECT_TRUE(Ink(S.x, (S.y + 200) / 2)) << resolution;
  }
  SetZoomResolution(72);
}

// Higher notes stand higher: 3 pixels a semitone.
int32_t YParHauteur(PorteeHandle, int32_t, int32_t, EvenementRecord* ev, int8_t*) {
  return ev ? 400 - 3 * ev->pitch : 200;
}

// A chain whose middle note stands above the beam, its stem stored up: drawing leaves every
// event as it was, draws that stem down from the left of its head to the beam, and draws the
// same picture each time.
TEST_F(LinkDrawing, BeamLinkDrawingLeavesTheScoreAsItWas) {
  testsupport::CurrentDrawingPort port(kW, kH);
  SetZoomResolution(72);
  MakeScore(2);
  PorteeHandle s = Staff({{60, 20160}, {84, 20160}, {60, 20160}});
  (*s)->ops.positionEcran = YParHauteur;
  (*s)->layoutValues[0] = 8;
  (*s)->layoutValues[1] = 16;
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculTemps);
  ASSERT_TRUE(RelieSymboles(s, 0, s, 1, JeuLigatures));
  ASSERT_TRUE(RelieSymboles(s, 1, s, 2, JeuLigatures));
  for (int i = 0; i < 3; ++i) Ev(s, i).flags &= static_cast<uint8_t>(~EvtHampeBas);
  auto evenements = [&] {
    const auto* p = reinterpret_cast<const uint8_t*>(*(*s)->events);
    return std::vector<uint8_t>(p, p + sizeof(EvenementRecord) * static_cast<size_t>((*s)->eventCount));
  };
  auto dessine = [&] {
    Clear();
    for (int32_t n : {0, 1}) DessineLiaison(s, kSansDecalageX, n, nullptr, false, -1, JeuLigatures);
    std::vector<bool> ink;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) ink.push_back(Ink(x, y));
    return ink;
  };
  const std::vector<uint8_t> avant = evenements();
  const std::vector<bool> premier = dessine();
  EXPECT_TRUE(evenements() == avant) << "drawing changed the events";
  EXPECT_TRUE(dessine() == premier) << "a second drawing differs from the first";
  EXPECT_TRUE(evenements() == avant) << "drawing changed the events";
  PointLiaison S{}, K{}, E{};
  ASSERT_TRUE(CalculePointsLiaison(true, s, 1, false, -1, &S, &K, &E, nullptr, JeuLigatures, nullptr, nullptr));
  const int32_t tete = GetYSymboleEcran(s, 1), gauche = GetXEvenementDocument(s, 1);
  ASSERT_LT(tete + 6, S.y);
  Clear();
  DessineLiaison(s, kSansDecalageX, 1, nullptr, false, -1, JeuLigatures);
  EXPECT_TRUE(Ink(gauche, (tete + S.y) / 2));
}

}  // namespace

namespace {

struct TexteTrace {
  std::string texte;
  float x, y;
};

void NoteTexte(void* ref, const char* utf8, int32_t count, int16_t, int16_t, int16_t, float x, float y, float, float,
               float, float, const float*, const float*, uint8_t) {
  static_cast<std::vector<TexteTrace>*>(ref)->push_back({std::string(utf8, static_cast<size_t>(count)), x, y});
}

// The texts that drawing the links of a set leaving the symbols writes, with their pen positions.
std::vector<TexteTrace> TextesLiaisons(testsupport::CurrentDrawingPort& port, PorteeHandle s,
                                       std::initializer_list<int32_t> symboles, int16_t set = JeuLiaisons) {
  port.get()->classicDrawing = 1;
  Rect frame{0, 0, kH, kW};
  PicHandle pic = OpenPicture(&frame);
  for (int32_t n : symboles) DessineLiaison(s, kSansDecalageX, n, nullptr, false, -1, set);
  ClosePicture();
  std::vector<TexteTrace> textes;
  PictCallbacks cb{};
  cb.text = NoteTexte;
  IxelBrowsePicture(reinterpret_cast<Handle>(pic), nullptr, &textes, &cb);
  KillPicture(pic);
  port.get()->classicDrawing = 0;
  return textes;
}

TEST_F(LinkDrawing, TripletChainGetsOneTupletMark) {
  testsupport::CurrentDrawingPort port(kW, kH);
  SetZoomResolution(72);
  MakeScore(2);
  PorteeHandle s = Staff({{60, 13440}, {62, 13440}, {64, 13440}});
  for (int i = 0; i < 3; ++i) Ev(s, i).ratio = 0x23;  // three in the time of two
  (*s)->ops.positionEcran = Y200;
  (*s)->layoutValues[0] = 8;
  (*s)->layoutValues[1] = 16;
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculTemps);
  ASSERT_TRUE(RelieSymboles(s, 0, s, 1, JeuLigatures));
  ASSERT_TRUE(RelieSymboles(s, 1, s, 2, JeuLigatures));
  const std::vector<TexteTrace> textes = TextesLiaisons(port, s, {0, 1}, JeuLigatures);
  EXPECT_EQ(std::count_if(textes.begin(), textes.end(), [](const TexteTrace& t) { return t.texte == "3"; }), 1);
}

// A slur names the hammer-on, pull-off and slide marks of its first note (which the mark
// drawing leaves to it) at its top: above a slur over the notes, below one under them; the
// other marks and a tie name nothing.
TEST_F(LinkDrawing, ALegatoSlurLabelsTheTechniquesOfItsFirstNote) {
  testsupport::CurrentDrawingPort port(kW, kH);
  SetZoomResolution(72);
  SetAjusteCouleAutomatiques(false);
  MakeScore(2);
  PorteeHandle s = Staff({{60, 40320}, {64, 40320}, {67, 40320}, {67, 40320}});
  (*s)->ops.positionEcran = Y200;
  (*s)->layoutValues[0] = 8;
  (*s)->layoutValues[1] = 16;
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculTemps);
  ASSERT_TRUE(RelieSymboles(s, 0, s, 2, JeuLiaisons));
  ASSERT_TRUE(RelieSymboles(s, 2, s, 3, JeuLiaisons));
  SetTypeLiaison(s, 2, 2);
  const struct {
    int16_t kind;
    const char* label;  // null: none
  } cas[] = {{1, "H"}, {2, "PO"}, {3, "Sl"}, {4, "Sl"}, {5, "Sl"}, {60, nullptr}, {7, nullptr}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.kind);
    SupprimeToutesMarquesSymbole(s, 0);
    ASSERT_GE(AjouteMarqueEvenement(s, 0, c.kind, 0, 0, 0, false), 0);
    // A slide mark makes the link a tie: the slur as a file may hold it.
    SetTypeLiaison(s, 0, 0);
    for (const bool dessus : {true, false}) {
      SetSensLiaison(s, 0, dessus);
      PointLiaison S{}, K{}, E{};
      int32_t style = 0, f = -1;
      PorteeHandle fs = nullptr;
      ASSERT_TRUE(CalculePointsLiaison(true, s, 0, false, -1, &S, &K, &E, &style, JeuLiaisons, &fs, &f));
      const std::vector<TexteTrace> textes = TextesLiaisons(port, s, {0});
      if (c.label == nullptr) {
        EXPECT_TRUE(textes.empty());
        continue;
      }
      ASSERT_EQ(textes.size(), 1u) << (dessus ? "above" : "below");
      EXPECT_EQ(textes[0].texte, c.label);
      EXPECT_NEAR(textes[0].x, K.x, 12);
      // The baseline: over the slur's top when it curves above, a little under it otherwise.
      if (dessus)
        EXPECT_LT(textes[0].y, K.y);
      else
        EXPECT_GT(textes[0].y, K.y);
    }
  }
  // A tie leaving a note with a hammer-on labels nothing.
  ASSERT_GE(AjouteMarqueEvenement(s, 2, 1, 0, 0, 0, false), 0);
  EXPECT_TRUE(TextesLiaisons(port, s, {2}).empty());
  SetAjusteCouleAutomatiques(true);
}

}  // namespace
