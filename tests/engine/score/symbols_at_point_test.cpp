#include <gtest/gtest.h>

#include "engine/score/ChampsEvenement.h"
#include "engine/tools/SymbolesAuPoint.h"
#include "support/HitsFixture.h"
#include "engine/layout/EvenementsAuX.h"

namespace {
class SymbolsAtPoint : public HitsFixture {};
constexpr int kQuarter = 40320;
}  // namespace

TEST_F(SymbolsAtPoint, LastEventBeforeX) {
  Layout(2);
  // A chord at 0, then quarters at 1, 2 and 3 beats; the third is drawn one head
  // width to the left (flags 8 and 4).
  PorteeHandle s = Staff({{60, kQuarter, EvtChaine}, {64, kQuarter}, {62, kQuarter}, {64, kQuarter, EvtTeteDecalee | EvtHampeBas}, {65, kQuarter}});
  struct Cas {
    int x, n;
  } cas[] = {
      {30, -1}, {40, -1},  // at the first event: none before it
      {41, 1},             // the chord answers its last note
      {80, 1}, {81, 2},
      {110, 2}, {111, 3},  // the shifted head is met 10 units early
      {1000, 4},
  };
  for (const Cas& c : cas) EXPECT_EQ(GetEvenementAvantX(s, c.x, -1), c.n) << c.x;
}

TEST_F(SymbolsAtPoint, NearestEventAndItsTies) {
  Layout(2);
  PorteeHandle s = Staff({{60, kQuarter}, {72, kQuarter, EvtChaine}, {62, kQuarter}, {67, kQuarter, EvtHampeBas}});
  // Events 1 and 2 are a chord drawn at x 80: y decides (72 at y 28, 62 at y 38).
  EXPECT_EQ(GetEvenementProcheX(s, -1, 81, 30, 0), 1);
  EXPECT_EQ(GetEvenementProcheX(s, -1, 81, 37, 0), 2);
  EXPECT_EQ(GetEvenementProcheX(s, -1, 81, 33, 0), 1);  // equal distance: the earlier stays
  EXPECT_EQ(GetEvenementProcheX(s, -1, 59, 0, 0), 0);
  EXPECT_EQ(GetEvenementProcheX(s, -1, 61, 0, 0), 1);
  // Mode 3 adds a head width to stem-up notes only: event 3 (stem down, x 120)
  // against event 2 (stem up, 80 + 10).
  EXPECT_EQ(GetEvenementProcheX(s, -1, 106, 38, 3), 3);
  EXPECT_EQ(GetEvenementProcheX(s, -1, 104, 38, 3), 2);
  EXPECT_EQ(GetEvenementProcheX(s, -1, 106, 38, 2), 2);
}

TEST_F(SymbolsAtPoint, SymbolUnderAPoint) {
  Layout(2);
  PorteeHandle s = Staff({{60, kQuarter}, {67, kQuarter, EvtChaine}, {64, kQuarter}, {-1, kQuarter}, {-2, kQuarter}, {-2, 161280}});
  LongRect r{};
  EXPECT_EQ(GetIndexSymboleAtPoint(&doc, s, 0, 45, 40, false, &r), 0);
  EXPECT_EQ(GetIndexSymboleAtPoint(&doc, s, 0, 51, 40, false, nullptr), -1);  // past the head
  // The wide scan tests every note of the chord at x 80 and keeps the last hit.
  EXPECT_EQ(GetSymboleEtRectAtPoint(&doc, s, 85, 30, 0, &r), 1);
  EXPECT_EQ(r.left, 80);
  EXPECT_EQ(r.top, 29);
  EXPECT_EQ(GetSymboleEtRectAtPoint(&doc, s, 85, 33, 0, &r), 2);  // both boxes: the last
  EXPECT_EQ(r.top, 32);
  EXPECT_EQ(GetSymboleEtRectAtPoint(&doc, s, 85, 60, 0, &r), -1);
  // Hidden staves and inactive group members are never hit.
  (*s)->groupRole = 1;
  EXPECT_EQ(GetSymboleEtRectAtPoint(&doc, s, 85, 33, 0, &r), -1);
  EXPECT_EQ(GetIndexSymboleAtPoint(&doc, s, 0, 45, 40, false, nullptr), -1);
  (*s)->groupRole = 0;
  (*s)->shown = 0;
  EXPECT_EQ(GetIndexSymboleAtPoint(&doc, s, 0, 45, 40, false, nullptr), -1);
}

TEST_F(SymbolsAtPoint, DrumStaffSnapsToItsGrid) {
  Layout(2);
  PorteeHandle s = Staff({{-1, 10080}, {38, 10080}, {-2, 141120}}, TypePorteeBatterie);
  // The note at 10080 is drawn at x 50; half a grid step later (x 55) it is still found.
  EXPECT_EQ(GetIndexSymboleAtPoint(&doc, s, 0, 55, 62, false, nullptr), 1);
  EXPECT_EQ(GetIndexSymboleAtPoint(&doc, s, 0, 55, 80, false, nullptr), -1);
  (*s)->frame = Rect{0, 0, 200, 2000};
  PorteeHandle trouve = nullptr;
  EXPECT_EQ(GetSymboleAtPointDocument(&doc, 0, 55, 62, false, &trouve), 1);
  EXPECT_EQ(trouve, s);
}

TEST_F(SymbolsAtPoint, RestHitBoxesGrowWithShorterValues) {
  Layout(2);
  // An eighth rest at x 40, a long rest at 60 and a sixteenth rest at 190, all at y 101.
  PorteeHandle s = Staff({{-1, 20160}, {-1, 131040}, {-1, 10080}, {-2, 161280}});
  (*s)->frame = Rect{0, 0, 200, 2000};
  PorteeHandle trouve = nullptr;
  struct Cas {
    int x, y, n;
  } cas[] = {
      {45, 101, 0},  {50, 110, 0}, {50, 111, -1}, {50, 92, 0},   {50, 91, -1},
      {193, 110, 2}, {193, 84, 2}, {193, 83, -1}, {203, 101, 2}, {204, 101, -1},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(GetSymboleAtPointDocument(&doc, 0, c.x, c.y, true, &trouve), c.n) << c.x << " " << c.y;
  }
}

TEST_F(SymbolsAtPoint, EdgeStripBelowOrAboveTheHead) {
  Layout(2);
  PorteeHandle s = Staff({{60, kQuarter}, {64, kQuarter, EvtHampeBas}, {-2, 80640}});
  SetMargeEvenement(Ev(s, 0), 1, 2);
  SetMargeEvenement(Ev(s, 1), 1, 2);
  // Event 0 (stem up): the strip lies 4 points below its box (y 44 to 48).
  EXPECT_EQ(GetIndexMargeSymboleAtPoint(&doc, s, 0, 45, 47), 0);
  EXPECT_EQ(GetIndexMargeSymboleAtPoint(&doc, s, 0, 45, 49), -1);
  // Event 1 (stem down): 4 points above (28 to 32).
  EXPECT_EQ(GetIndexMargeSymboleAtPoint(&doc, s, 0, 85, 29), 1);
  EXPECT_EQ(GetIndexMargeSymboleAtPoint(&doc, s, 0, 85, 40), -1);
  SetMargeEvenement(Ev(s, 1), 2, 2);  // an empty range
  EXPECT_EQ(GetIndexMargeSymboleAtPoint(&doc, s, 0, 85, 29), -1);
}

TEST_F(SymbolsAtPoint, TimeOfAClick) {
  Layout(2);
  PorteeHandle s = Staff({{60, kQuarter}, {62, kQuarter}, {-2, 80640}});
  bool debut = false;
  EXPECT_EQ(GetTempsClicPortee(&doc, s, 45, 40, &debut), 0);  // on the first head
  EXPECT_FALSE(debut);
  // Between the two notes: the middle of the note before.
  EXPECT_EQ(GetTempsClicPortee(&doc, s, 70, 0, &debut), kQuarter / 2);
  // On a measure start with no symbol: one tick before it, and the flag.
  EXPECT_EQ(GetTempsClicPortee(&doc, s, 240, 0, &debut), 161279);
  EXPECT_TRUE(debut);
  // After the last event: the click's own time.
  EXPECT_EQ(GetTempsClicPortee(&doc, s, 300, 0, &debut), 161280 + 60 * 1008);
  EXPECT_FALSE(debut);
  (*s)->kind = TypePorteeBatterie;
  EXPECT_EQ(GetTempsClicPortee(&doc, s, 50, 0, &debut), 10080 + 10080 / 4);
}

TEST_F(SymbolsAtPoint, TempoStaffHitsWithinAHeadWidthOnEitherSide) {
  Layout(2);
  PorteeHandle s = Staff({{60, kQuarter}, {62, kQuarter}, {-2, 80640}}, TypePorteeTempo);
  struct Cas {
    int x, n;
  } cas[] = {{30, 0}, {29, -1}, {50, 0}, {51, -1}, {85, 1}};
  for (const Cas& c : cas) {
    EXPECT_EQ(GetIndexSymboleAtPoint(&doc, s, 0, c.x, 0, true, nullptr), c.n) << c.x;
    PorteeHandle trouve = nullptr;
    EXPECT_EQ(GetSymboleAtPointDocument(&doc, 0, c.x, 50, false, &trouve), c.n) << c.x;
  }
}
