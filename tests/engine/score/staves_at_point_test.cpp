#include <gtest/gtest.h>

#include "engine/prefs/EtatOutils.h"
#include "engine/score/Document.h"
#include "engine/drawing/PorteesAuPoint.h"
#include "support/ScoreFixture.h"
#include "toolkit/windows/IxelScreen.h"

namespace {

struct Bande {
  int top, bottom;
  int shown = 1;
  int join = 0;
  int role = 0;
  int kind = 0;
};

class StavesAtPoint : public ScoreFixture {
 protected:
  DocumentPartition doc{};

  // Staves laid out as the given bands, with their reference line 20 below the top.
  void Staves(std::initializer_list<Bande> bandes) {
    MakeScore(1);
    for (const Bande& b : bandes) {
      PorteeHandle s = AddStaff({}, b.kind);
      PorteeRecord* p = *s;
      p->index = static_cast<int16_t>(staves.size() - 1);
      p->frame = Rect{static_cast<int16_t>(b.top), 0, static_cast<int16_t>(b.bottom), 500};
      p->shown = static_cast<uint8_t>(b.shown);
      p->joinToNext = static_cast<uint8_t>(b.join);
      p->groupRole = b.role;
      p->baseLine = 20;
    }
    doc.currentScore = score;
  }
};

}  // namespace

TEST_F(StavesAtPoint, WalkOverBands) {
  Staves({{0, 100}, {100, 200, 0}, {200, 300}, {300, 400}});
  struct Cas {
    int y, n;
  } cas[] = {
      {-1, -1}, {0, 0}, {99, 0},
      {100, 2},  // the hidden staff is passed over
      {299, 2}, {300, 3},  // y on an area bottom belongs to the next staff
      {5000, 3},           // below every staff: the last shown one
  };
  for (const Cas& c : cas) EXPECT_EQ(GetIndexPorteeAtY(score, c.y), c.n) << c.y;
  EXPECT_EQ(GetIndexPorteeSousY(&doc, 0, 150), 2);
  EXPECT_EQ(GetIndexPorteeSousY(&doc, 0, 900), 3);
  EXPECT_EQ(GetIndexDernierePorteeAffichee(&doc), 3);
}

TEST_F(StavesAtPoint, NoStavesOrNoneShown) {
  MakeScore(1);
  EXPECT_EQ(GetIndexPorteeAtY(score, 10), -1);
  Staves({{0, 100, 0}, {100, 200, 0}});
  EXPECT_EQ(GetIndexPorteeAtY(score, 10), -1);
  EXPECT_EQ(GetIndexDernierePorteeAffichee(&doc), -1);
  EXPECT_EQ(GetIndexPremierePorteeVisible(score), 0);
  EXPECT_EQ(GetIndexPorteeSousY(&doc, 0, 10), 1);  // count - 1
  EXPECT_EQ(GetPorteeAtPointMode(&doc, nullptr, 0, 10, false), nullptr);
}

TEST_F(StavesAtPoint, GroupAnswersItsCurrentMember) {
  // Staves 1-3 form a group drawn on the same band; staff 3 is the current member.
  Staves({{0, 100}, {100, 200, 1, 1, 1}, {100, 200, 1, 1, 1}, {100, 200, 1, 0, 2}, {200, 300}});
  EXPECT_EQ(GetIndexPorteeAtY(score, 150), 3);
  EXPECT_EQ(GetIndexPorteeAtY(score, 250), 4);
  EXPECT_EQ(GetPorteeAtPointMode(&doc, nullptr, 0, 150, false), staves[3]);
}

TEST_F(StavesAtPoint, ModeSelectsTheNeighbourOnTheSideOfTheReferenceLine) {
  Staves({{0, 100}, {100, 200, 0}, {200, 300, 1, 0, 1}, {300, 400}, {400, 500, 1, 0, 0, 11}});
  struct Cas {
    int y, n;
  } cas[] = {
      {10, 0},    // above staff 0's reference line, nothing before it: itself
      {30, 3},    // below it: the next shown staff not held by a group (hidden 1, role 1 2)
      {310, 0},   // above staff 3's line: back over staves 2 and 1
      {330, 4},
      {450, 4},   // kind 11 answers itself
      {5000, 4},  // no staff found: the walk's answer
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(GetIndexPorteeAtPoint(&doc, nullptr, 0, c.y, true), c.n) << c.y;
  }
}

TEST_F(StavesAtPoint, LowestStaffAnswersItselfAndShiftGivesTheMode) {
  Staves({{0, 100}, {100, 200}});
  EXPECT_EQ(GetIndexPorteeAtPoint(&doc, nullptr, 0, 150, true), 1);
  SetShiftForce(true);
  EXPECT_EQ(GetPorteeAtPoint(&doc, nullptr, 0, 30), staves[1]);
  SetShiftForce(false);
  EXPECT_EQ(GetPorteeAtPoint(&doc, nullptr, 0, 30), staves[0]);
}

TEST_F(StavesAtPoint, VisibleAndOverflowingStaves) {
  Rect ecran{0, 0, 350, 800};
  doc.rectVue = ecran;
  Staves({{-32767, -32767, 1}, {0, 100}, {100, 200, 0}, {200, 300}, {300, 400}, {400, 500}});
  EXPECT_EQ(GetIndexPremierePorteeVisible(score), 1);
  EXPECT_EQ(GetIndexPorteeDebordante(&doc), 4);
  Rect grand{0, 0, 2000, 800};
  doc.rectVue = grand;
  EXPECT_EQ(GetIndexPorteeDebordante(&doc), 5);  // all fit: the last shown one
  Rect haut{150, 0, 2000, 800};
  doc.rectVue = haut;
  EXPECT_EQ(GetHautVisiblePortee(&doc, 1, 0), 150);
  EXPECT_EQ(GetHautVisiblePortee(&doc, 3, 0), 200);
  // A hidden staff's top is the next shown one's.
  EXPECT_EQ(GetHautPorteeOuVoisine(&doc, 2), 200);
}

namespace {
int32_t PositionEcran(PorteeHandle, int32_t t, int32_t, EvenementRecord* ev, int8_t*) {
  return t / 10 + ev->pitch;
}
int32_t PositionPoints(PorteeHandle, int32_t t, int32_t, EvenementRecord* ev, int32_t*) {
  return -(t / 10 + ev->pitch);
}
}  // namespace

TEST_F(StavesAtPoint, VerticalPositionsComeFromTheKindCallbacks) {
  MakeScore(2);
  PorteeHandle s = AddStaff({{60, 40320}, {64, 40320}});
  EXPECT_EQ(GetYSymboleEcran(s, 1), 0);  // no callback
  (*s)->ops.positionEcran = PositionEcran;
  (*s)->ops.positionPoints = PositionPoints;
  EXPECT_EQ(GetYSymboleEcran(s, 1), 4032 + 64);
  EXPECT_EQ(GetYSymbolePoints(s, 1), -(4032 + 64));
  EXPECT_EQ(GetYSymboleEcran(s, 2), 0);
  EXPECT_EQ(GetYSymbolePoints(s, -1), 0);
}
