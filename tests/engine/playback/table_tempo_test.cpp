/*
 * Checks how tempo marks, fermatas, tempo-staff notes and tempo records among the dynamics become
 * a score's table of tempo points, and how the tempo at a given time is read back. Most tests fill
 * the table either by passing marks directly or by building staves and calling
 * ConstruitTableTempo, then compare the points or query GetTempoAtTemps. They share the fixture's
 * score, with a base tempo of 100 and an empty table unless a test changes them. Times are in
 * ticks, with 40320 to a quarter note.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/chords/Chords.h"
#include "engine/chords/Dynamiques.h"
#include "engine/language/Messages.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/playback/TableTempo.h"
#include "engine/playback/TableTempoInternal.h"
#include "engine/score/SlotsObjets.h"
#include "support/ScoreFixture.h"

namespace {

class Tempo : public ScoreFixture {
 protected:
  void SetUp() override {
    MakeScore(4);
    (*score)->tempo = 100;
    (*score)->tempoTable = IxelNewHandle(0, FourCC("tcrb"));
  }
  // The table goes first, while the score that holds it still exists.
  void TearDown() override {
    LibereTableTempoPartition(score);
    ScoreFixture::TearDown();
  }
  // The defaulted comparison is exact, floats included, so expected lists suit only tempos that
  // come out without rounding; others are checked with EXPECT_FLOAT_EQ.
  struct P {
    int32_t t;
    float tempo;
    int g;
    bool operator==(const P&) const = default;
  };
  // The number of points comes from the handle's size, so an empty handle gives an empty list. The
  // table is dereferenced unchecked: don't call this after it has been released.
  std::vector<P> Points() {
    std::vector<P> out;
    int32_t n = IxelGetHandleSize((*score)->tempoTable) / static_cast<int32_t>(sizeof(PointTempo));
    const auto* p = reinterpret_cast<const PointTempo*>(*(*score)->tempoTable);
    for (int32_t i = 0; i < n; ++i) out.push_back({p[i].temps, p[i].tempo, p[i].graduel});
    return out;
  }
};

TEST_F(Tempo, GradualMarkMakesThreeRamps) {
  AppliqueMarquesTempo(score, {{0, 40320, 160.0f, 50, 90}});
  // The climb from 100 to 160 reaches 50% (130) at one third and 90% (154) at two thirds. Each
  // inner boundary holds two points at the same time: one ending a ramp (0), one starting the next
  // (1).
  EXPECT_EQ(Points(), (std::vector<P>{{0, 100, 1},
                                      {13440, 130, 0},
                                      {13440, 130, 1},
                                      {26880, 154, 0},
                                      {26880, 154, 1},
                                      {40320, 160, 0}}));
  // Halfway along the first ramp: 100 + 30 * 6720 / 13440 = 115.
  EXPECT_FLOAT_EQ(GetTempoAtTemps(score, 6720), 115.0f);
  EXPECT_FLOAT_EQ(GetTempoAtTemps(score, 50000), 160.0f);
}

// A ramp spanning the whole 32-bit range of times still falls in thirds between its ends.
TEST_F(Tempo, AMarkOverTheWholeRangeOfTimesMakesItsThirds) {
  AppliqueMarquesTempo(score, {{0, INT32_MAX, 160.0f, 50, 90}});
  const std::vector<P> p = Points();
  ASSERT_EQ(p.size(), 6u);
  EXPECT_EQ(p[1].t, INT32_MAX / 3);
  // The product is taken in 64 bits because twice INT32_MAX overflows an int32_t.
  EXPECT_EQ(p[3].t, static_cast<int32_t>(2 * static_cast<int64_t>(INT32_MAX) / 3));
  EXPECT_EQ(p[5].t, INT32_MAX);
}

TEST_F(Tempo, ConstantMarkCutsARamp) {
  AppliqueMarquesTempo(score, {{0, 40320, 160.0f, 50, 90}, {5040, 5040, 80.0f, -1, -1}});
  // 5040 is a third of the way up the first ramp (100 -> 130).
  EXPECT_FLOAT_EQ(Points()[1].tempo, 100.0f + 5040.0f * 30.0f / 13440.0f);
  EXPECT_EQ(Points()[2], (P{5040, 80, 0}));
  // The cut ramp doesn't resume: 80 still holds at 10000, where the ramp would have been climbing.
  EXPECT_FLOAT_EQ(GetTempoAtTemps(score, 10000), 80.0f);
}

TEST_F(Tempo, FermataOfLengthZero) {
  (*score)->tempo = 120;
  AppliqueFermates(score, {{40320, 80640, 25}});
  // 25% of 120 is 30. A point one tick before each change holds the old tempo up to it, and the
  // last point restores 120.
  EXPECT_EQ(Points(), (std::vector<P>{{40319, 120, 0}, {40320, 30, 0}, {80639, 30, 0}, {80640, 120, 0}}));
  EXPECT_FLOAT_EQ(GetTempoAtTemps(score, 78120), 30.0f);
  // The fermata's end is exclusive: the base tempo is back on that very tick.
  EXPECT_FLOAT_EQ(GetTempoAtTemps(score, 80640), 120.0f);
}

// The played fermatas of the notes slow their notes, whichever staff holds them among staves
// whose slots hold other marks or none.
TEST_F(Tempo, PlayedFermatasOfTheNotesSlowThem) {
  auto portee = [&] { return AddStaff({{60, 40320}, {62, 40320}, {64, 40320}}); };
  portee();
  PorteeHandle autres = portee();
  PorteeHandle s = portee();
  auto marque = [](PorteeHandle staff, int32_t n, int16_t kind, uint8_t joue) {
    const int32_t i = AjouteMarqueEvenement(staff, n, kind, 0, 0, 0, false);
    // A failed ASSERT here leaves only the lambda, which keeps a negative index from reaching
    // GetMarqueListe; the test body carries on.
    ASSERT_GE(i, 0);
    GetMarqueListe(GetObjetSymbole(staff, n)->marques, i)->IsPlayed = joue;
  };
  marque(autres, 0, 1, 1);
  marque(s, 1, 49, 1);
  marque(s, 2, 50, 0);
  // Only the kind 49 mark on the second note, ticks 40320 to 80640, should leave points: the kind
  // 1 mark is played but isn't a fermata, and the kind 50 mark isn't played.
  ConstruitTableTempo(score);
  // Half speed: the fermata's default length.
  EXPECT_EQ(Points(), (std::vector<P>{{40319, 100, 0}, {40320, 50, 0}, {80639, 50, 0}, {80640, 100, 0}}));
}

TEST_F(Tempo, QueriesOnTheGrid) {
  EXPECT_FLOAT_EQ(GetTempoAtTemps(score, 0), 100.0f);  // empty: the base tempo
  AjoutePointTempo(score, 2520, 90.0f);
  EXPECT_FLOAT_EQ(GetTempoAtTemps(score, 2519), 100.0f);
  EXPECT_FLOAT_EQ(GetTempoAtTemps(score, 2520), 90.0f);
  EXPECT_FLOAT_EQ(GetTempoAtTemps(nullptr, 0), 120.0f);
  LibereTableTempoPartition(score);
  // With the table released, adding a point is refused with -1. TearDown then releases it a second
  // time, so the release must accept a score without a table.
  EXPECT_EQ(AjoutePointTempo(score, 0, 50.0f), -1);
}

TEST_F(Tempo, TempoStaffNotesAndRests) {
  PorteeHandle t = AddStaff({{60, 40320}, {HauteurSilence, 40320}, {62, 40320}}, TypePorteeTempo);
  Ev(t, 0).playedLength = 90.0f;
  Ev(t, 0).startDelay = 16000.0f;
  Ev(t, 2).playedLength = 70.0f;
  Ev(t, 2).startDelay = 0.0f;
  ConstruitTableTempo(score);
  // The first note's two fields combine to 90.5. The rest adds no point, so that tempo lasts until
  // the third note at 80640.
  EXPECT_EQ(Points(), (std::vector<P>{{0, 90.5f, 0}, {80640, 70, 0}}));
  EXPECT_FLOAT_EQ(GetTempoAtTemps(score, 50000), 90.5f);
}

TEST_F(Tempo, TempoMarksAmongTheDynamics) {
  PorteeHandle s = AddStaff({{60, 4 * 40320}});
  // The reference points into the dynamics block, which another append may move, so finish with
  // one record before adding the next.
  auto nuance = [&](int32_t type) -> NuanceRecord& {
    const int16_t k = AjouteNuance(s);
    EXPECT_GE(k, 0);
    NuanceRecord& d = reinterpret_cast<NuanceRecord*>(*(*s)->dynamics)[k];
    d.Type = type;
    return d;
  };
  nuance(5).StartValue = 90;  // a fixed level, not a tempo mark
  NuanceRecord& m = nuance(22);
  m.AreaLeft = m.AreaRight = 40320;
  m.StartValue = 60, m.EndValue = 50;  // 60.5 half notes a minute
  m.TempoReferenceNote = 80640;
  // Tempo marks are counted and indexed apart from other dynamics: the staff has two records, but
  // the type 22 one is mark 0.
  ASSERT_EQ(NbMarquesTempo(s), 1);
  EXPECT_FLOAT_EQ(GetTempoCentiemes(s, 0), 60.5f);
  ConstruitTableTempo(score);
  // 60.5 half notes of 80640 ticks make 60.5 * 80640 / 40320 = 121 quarter notes a minute.
  EXPECT_FLOAT_EQ(GetTempoAtTemps(score, 50400), 121.0f);
  // A new base tempo rescales the marks; stored values stay within 1 to 5000.
  AjusteMarquesTempo(score, 200.0f);
  // Doubling the base from 100 to 200 halves the mark: 60.5 * 100 / 200 = 30.25.
  EXPECT_FLOAT_EQ(GetTempoCentiemes(s, 0), 30.25f);
  // The third pair shows that only hundredths are kept: 12.344 reads back as 12.34.
  for (auto [set, stored] : {std::pair{9000.0f, 5000.0f}, {0.0f, 1.0f}, {12.344f, 12.34f}}) {
    SetTempoCentiemes(s, 0, set);
    EXPECT_FLOAT_EQ(GetTempoCentiemes(s, 0), stored) << set;
  }
  EXPECT_FALSE(GetMarqueTempo(s, 1, nullptr));
}

TEST_F(Tempo, NewTempoStaffIsNamedAndHidden) {
  PorteeHandle t = CreePorteeTempo(score);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ((*t)->kind, TypePorteeTempo);
  EXPECT_STREQ((*t)->name, GetChaineMessage(20));
  EXPECT_EQ((*t)->shown, 0);
  // The lookup must return the same handle, even though the staff is hidden.
  EXPECT_EQ(GetPorteeTempo(score), t);
}

}  // namespace
