/*
 * Checks that short written-out note groups merge into one main note carrying an ornament mark,
 * and that groups which do not qualify stay as written. A staff is built, recognition runs over a
 * selection or symbol by symbol, and the merged note, its mark and its symbol object are then read
 * back. After the symbol-by-symbol calls, SupprimeSymbolesMarquesPartition runs before the result
 * is read.
 */
#include "tests/engine/selection/selection_fixture.h"

#include "engine/selection/CommandesSelection.h"
#include "engine/links/OrnementsEcrits.h"
#include "engine/score/SuppressionEvenements.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/SlotsObjets.h"

namespace {

class OrnementsEcrits : public SelectionFixture {
 protected:
  // Recognises the ornaments of staff 0 over its whole length.
  void Recognise() {
    Select(0, 0, 0, 4 * kW);
    ReconnaitOrnementsSelection(score);
  }
};

TEST_F(OrnementsEcrits, FourSixteenthsBecomeOneTurnedQuarter) {
  // Lower, main, upper, main around C: the notes of mark 29.
  PorteeHandle s = Shown({{59, kS}, {60, kS}, {62, kS}, {60, kS}, {64, kQ}});
  Recognise();
  // Event 0 was the lower note 59; it now has the main pitch and the four sixteenths' total
  // length, so the 64 moves up to index 1.
  EXPECT_EQ(+Ev(s, 0).pitch, 60);
  EXPECT_EQ(+Ev(s, 0).duration, kQ);
  EXPECT_EQ(NbMarquesTypeSymbole(s, 0, 29), 1);
  ASSERT_NE(GetObjetSymbole(s, 0), nullptr);
  EXPECT_EQ(+GetObjetSymbole(s, 0)->vitesseMordant, 64);
  EXPECT_EQ(+Ev(s, 1).pitch, 64);
}

TEST_F(OrnementsEcrits, GroupsAcrossABarLineOrInAChordStay) {
  // The group starts an eighth before the bar line, which leaves two of its sixteenths on each
  // side.
  PorteeHandle across = Shown({{64, 3 * kQ + kE}, {59, kS}, {60, kS}, {62, kS}, {60, kS}});
  Recognise();
  EXPECT_EQ((*across)->eventCount, 5);
  Reset();
  // EvtChaine ties 59 to the 60 after it as one chord, so the four notes are no longer a plain
  // succession.
  PorteeHandle chord = Shown({{59, kS, EvtChaine}, {60, kS}, {62, kS}, {60, kS}});
  Recognise();
  EXPECT_EQ(NbMarquesTypeSymbole(chord, 0, 29), 0);
}

TEST_F(OrnementsEcrits, ThreeTrillPairsMergeTwoDoNot) {
  for (int pairs : {3, 2}) {
    SCOPED_TRACE(pairs);
    Reset();
    std::initializer_list<Evt> three = {{62, kE}, {60, kE}, {62, kE}, {60, kE}, {62, kE}, {60, kE}, {-1, kQ}};
    std::initializer_list<Evt> two = {{62, kE}, {60, kE}, {62, kE}, {60, kE}, {-1, kH}};
    PorteeHandle s = Shown(pairs == 3 ? three : two);
    int32_t before = (*s)->eventCount;
    // Declared outside the loop so that the successive calls share one variable.
    int16_t trills = 2;
    for (int32_t i = 0; i < (*s)->eventCount; ++i) ReconnaitOrnementsSymbole(s, i, &trills, nullptr);
    SupprimeSymbolesMarquesPartition(score);
    if (pairs == 3) {
      EXPECT_EQ(+Ev(s, 0).pitch, 60);
      EXPECT_EQ(+Ev(s, 0).duration, 6 * kE);
      EXPECT_EQ(NbMarquesTypeSymbole(s, 0, 31), 1);
      EXPECT_EQ(+GetObjetSymbole(s, 0)->paramTrille[1], 128);
      EXPECT_EQ(+Ev(s, 1).pitch, -1);
    } else {
      EXPECT_EQ((*s)->eventCount, before);
      EXPECT_EQ(+Ev(s, 0).pitch, 62);
    }
  }
}

TEST_F(OrnementsEcrits, ThreeNoteGroupKeepsItsMainNote) {
  PorteeHandle s = Shown({{60, kS}, {62, kS}, {60, kE}, {-1, 3 * kQ}});
  Recognise();
  EXPECT_EQ(+Ev(s, 0).pitch, 60);
  EXPECT_EQ(+Ev(s, 0).duration, kQ);
  EXPECT_EQ(NbMarquesTypeSymbole(s, 0, 36), 1);
  // A quarter of 40320 gives 85 here, as the integer division drops the remainder.
  EXPECT_EQ(+GetObjetSymbole(s, 0)->vitesseMordant, kQ * 256 / 120960);
}

}  // namespace
