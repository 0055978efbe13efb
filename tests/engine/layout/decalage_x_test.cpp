// Sideways shifts of chords: percentages to distances, distances back to percentages, and the
// staff kinds that never shift.
#include <gtest/gtest.h>

#include "engine/layout/DecalageX.h"
#include "engine/layout/Zoom.h"
#include "engine/score/MetriquesPortee.h"
#include "engine/score/Partition.h"
#include "engine/score/Recalcul.h"
#include "engine/stafftypes/StaffTypes.h"
#include "support/ScoreFixture.h"

namespace {

// Two 4/4 measures at 100 %: header 16, a quarter is 40 units; head width 10.
class Decalages : public ScoreFixture {
 protected:
  void SetUp() override { SetZoomResolution(72); }
  PorteeHandle Staff(std::initializer_list<Evt> evts) {
    MakeScore(2);
    PorteeHandle s = AddStaff(evts);
    (*s)->shown = 1;
    (*s)->staffHeight = 72;
    (*s)->layoutValues[0] = 10.0f;
    InvalideCalculsPartition(score, RecalculHorizontal | RecalculTemps);
    RecalculePartition(score, RecalculHorizontal | RecalculTemps);
    return s;
  }
  void Ameliore(bool on) {
    (*score)->engraverSettings.actif = on ? 1 : 0;
    (*score)->engraverSettings.modeAmeliore = on ? 1 : 0;
  }
};

TEST_F(Decalages, PercentagesBecomeDistances) {
  // Quarter, a two-note quarter chord, a half rest; a half, then a whole from beat 3 tied
  // over into measure 2.
  PorteeHandle s = Staff({{60, 40320}, {62, 40320, EvtChaine}, {64, 40320}, {-1, 80640},
                          {60, 80640}, {60, 161280}});
  struct Cas {
    int32_t n;
    int8_t shift;
    bool ameliore;
    int32_t ecran, vue;
  } cas[] = {
      // Halfway back to the quarter at 0: (56 - 16) / 2.
      {1, -100, false, -20, -20},
      {2, -50, false, -10, -10},  // the chord's last member holds the shift
      // Forwards the head width is kept clear: (96 - 56) / 2 - 10.
      {1, 100, false, 10, 10},
      // Improved engraver mode keeps only a quarter head clear, on both sides.
      {1, -100, true, -17, -17},
      {1, 100, true, 17, 17},
      {0, 0, false, 0, 0},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(testing::Message() << "n " << c.n << " shift " << int(c.shift));
    Ameliore(c.ameliore);
    Ev(s, 1).shift = Ev(s, 2).shift = c.shift;
    EXPECT_EQ(GetDecalageXSymbole(nullptr, s, c.n), c.ecran);
    EXPECT_EQ(GetDecalageXSymbole(score, s, c.n), c.vue);
  }
  Ameliore(false);
  Ev(s, 1).shift = Ev(s, 2).shift = 0;
  // A half on beat 3 whose next symbol lies in the next measure moves halfway to the bar
  // line, less a head width: (176 - 96) / 2 - 10; so does a note tied over the bar line.
  Ev(s, 3).shift = 100;
  EXPECT_EQ(GetDecalageXSymbole(nullptr, s, 3), 30);
  EXPECT_EQ(GetDecalageXSymbole(score, s, 3), 30);
  Ev(s, 5).shift = 100;
  EXPECT_EQ(GetDecalageXSymbole(score, s, 5), 30);
  // The first chord of a measure measures its room back from the note area (192) less the
  // header (16).
  Ev(s, 4).shift = -100;
  EXPECT_EQ(GetDecalageXSymbole(score, s, 4), -8);
  EXPECT_EQ(GetDecalageXSymbole(nullptr, s, 4), -8);
  EXPECT_EQ(GetDecalageXSymbole(score, s, 99), 0);
}

TEST_F(Decalages, KindsThatNeverShift) {
  PorteeHandle s = Staff({{60, 40320}, {60, 40320}});
  Ev(s, 1).shift = -100;
  ASSERT_EQ(GetDecalageXSymbole(score, s, 1), -20);
  for (int32_t kind : {TypePorteeBatterie, TypePorteePianoRoll}) {
    (*s)->kind = kind;
    EXPECT_EQ(GetDecalageXSymbole(nullptr, s, 1), 0) << kind;
    EXPECT_EQ(GetDecalageXSymbole(score, s, 1), 0) << kind;
  }
}

TEST_F(Decalages, DistancesBecomeClampedPercentages) {
  PorteeHandle s = Staff({{60, 40320}, {62, 40320}, {64, 80640}});
  struct Cas {
    int32_t dx;
    float tete;
    bool ameliore;
    int32_t pourcent;
  } cas[] = {
      {-10, 10, false, -50},   // half of the 40 back to the previous quarter
      {-30, 10, false, -100},  // clamped
      {3, 10, false, 30},      // 20 forwards less the head
      {50, 10, false, 100},    // clamped
      {5, 30, false, 0},       // no room left past the head
      {-5, 10, true, -28},     // 20 less a quarter head (2)
      // A quarter head wider than the room: no shift (not a division by zero).
      {-5, 80, true, 0},
      {0, 10, false, 0},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(testing::Message() << c.dx << " head " << c.tete);
    (*s)->layoutValues[0] = c.tete;
    Ameliore(c.ameliore);
    EXPECT_EQ(CalculeDecalageX(s, 1, c.dx), c.pourcent);
  }
  (*s)->layoutValues[0] = 10;
  Ameliore(false);
  int32_t mini = 1, maxi = -1;
  GetBornesDecalageX(s, 1, &mini, &maxi);
  EXPECT_EQ(mini, -20);
  EXPECT_EQ(maxi, 10);
  // The shift goes onto every member of the chord.
  Ev(s, 1).flags |= EvtChaine;
  SetDecalageXAccord(s, 2, -40);
  EXPECT_EQ(Ev(s, 1).shift, -40);
  EXPECT_EQ(Ev(s, 2).shift, -40);
  EXPECT_EQ(Ev(s, 0).shift, 0);
}

}  // namespace
