/*
 * Checks the playback clock, counted in ticks of 40320 to the quarter, and some small sound output
 * tables. The clock tests write the shared playback state directly, advance one step and compare
 * the resulting position. The output test installs the silent output on a blank staff record and
 * calls its slots, then checks two number conversions.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/playback/NomsLecture.h"
#include "engine/score/SortieSon.h"
#include "support/ScoreFixture.h"

namespace {

class Horloge : public ScoreFixture {
 protected:
  void SetUp() override {
    ScoreFixture::SetUp();
    EtatLecture& e = GetEtatLecture();
    e.horloge = 0.0;
    e.horlogeExacte = 0.0;
    e.tempoCourant = 120.0;
    e.tempoPrecedent = 120.0;
  }
};

TEST_F(Horloge, AdvancesByTheRealLengthOfEachStep) {
  struct Cas {
    double dureeMs;
    double ticks;
  };
  // 220 frames at 44100 Hz, 240 at 48000 Hz, 480 at 96000 Hz and the 5 ms MIDI step.
  const Cas cas[] = {{220.0 * 1000.0 / 44100.0, 402.2857142948}, {240.0 * 1000.0 / 48000.0, 403.2},
                     {480.0 * 1000.0 / 96000.0, 403.2}, {kDureePasMidiMs, 403.2}};
  for (const Cas& c : cas) {
    // Both clocks go back together: with only the exact one reset, the result would be held above
    // the previous case's position.
    GetEtatLecture().horloge = 0.0;
    GetEtatLecture().horlogeExacte = 0.0;
    EXPECT_NEAR(AvanceHorlogeLecture(c.dureeMs), c.ticks, 1e-6) << c.dureeMs;
  }
  GetEtatLecture().horloge = 0.0;
  GetEtatLecture().horlogeExacte = 0.0;
  EXPECT_NEAR(AdvancePlayClock(), 403.2, 1e-9);
  // 200 MIDI steps are one second: two beats at 120.
  for (int i = 1; i < 200; ++i) AdvancePlayClock();
  // 200 × 403.2 = 80640, the first step having been made above.
  EXPECT_NEAR(GetEtatLecture().horloge.load(), 80640.0, 1e-6);
}

TEST_F(Horloge, TempoChangeInsideASegmentRetimesItsTail) {
  EtatLecture& e = GetEtatLecture();
  const double k = 220.0 * 1000.0 / 44100.0;
  e.horloge = 5041.0;
  e.horlogeExacte = 5041.0;
  e.tempoPrecedent = 60.0;
  e.tempoCourant = 120.0;
  // A whole step at 120 would reach 5041 + 402.29 = 5443.29; the lower figure shows that part of
  // it still runs at 60.
  EXPECT_NEAR(AvanceHorlogeLecture(k), 5442.57, 0.01);
  EXPECT_EQ(e.tempoPrecedent.load(), 120.0);
  // On a segment start the new tempo applies to the whole step.
  e.horloge = 5040.0;
  e.horlogeExacte = 5040.0;
  // The call above brought the previous tempo up to 120, so the change has to be set up again.
  e.tempoPrecedent = 60.0;
  EXPECT_NEAR(AvanceHorlogeLecture(k), 5040.0 + 402.2857142948, 1e-6);
}

TEST_F(Horloge, NeverGoesBack) {
  EtatLecture& e = GetEtatLecture();
  e.horloge = 5000.0;
  e.horlogeExacte = 100.0;
  // The exact clock only reaches 503.2, so the position moves on by a single tick instead.
  EXPECT_EQ(AdvancePlayClock(), 5001.0);
}

TEST(SortiesSon, SilentOutputAndSmallTables) {
  PorteeRecord bloc{};
  ASSERT_TRUE(InstalleSortieSilence(&bloc));
  EXPECT_EQ(bloc.sortieSon.ops[kSlotParPas], nullptr);
  for (int i = 0; i < 9; ++i) {
    if (i != kSlotParPas && i != kSlotPedale) {
      EXPECT_NE(bloc.sortieSon.ops[i], nullptr) << i;
    }
  }
  for (int pas = 0; pas < 3; ++pas) {
    EXPECT_TRUE(SlotSortie<SlotFinPas>(&bloc, kSlotFinPas)(nullptr, &bloc));
  }
  EXPECT_TRUE(SlotSortie<SlotFermeSortie>(&bloc, kSlotFerme)(nullptr, &bloc));

  struct Port {
    OSType tag;
    int32_t port, attendu;
  };
  // Only the midi tag gives its port back, port 0 included; other tags give -1.
  for (const Port& p : {Port{FourCC("midi"), 3, 3}, Port{FourCC("midi"), 0, 0}, Port{FourCC("exmo"), 3, -1}, Port{0, 2, -1}})
    EXPECT_EQ(MidiPortFromTag(p.tag, p.port), p.attendu);
  struct Son {
    int16_t n, majeur, mineur;
  };
  // The expected pairs fit n / 100 + 1 and the tens digit: 4250 gives 43 and 5.
  for (const Son& s : {Son{0, 1, 0}, Son{4250, 43, 5}, Son{99, 1, 9}, Son{20010, 201, 1}}) {
    int16_t a = 0, b = 0;
    DecoupeNumeroSon(s.n, &a, &b);
    EXPECT_EQ(a, s.majeur) << s.n;
    EXPECT_EQ(b, s.mineur) << s.n;
  }
}

}  // namespace
