/*
 * Tempo marks, fermatas and tempo staves are applied to a four-staff score, then checked both as
 * the raw points of its tempo table and through GetTempoAtTemps. The fixture starts from an empty
 * table and a base tempo of 100.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/files/TableTempo.h"
#include "engine/files/TableTempoInternal.h"
#include "support/ScoreFixture.h"

namespace {

class Tempo : public ScoreFixture {
 protected:
  void SetUp() override {
    MakeScore(4);
    (*score)->tempo = 100;
    (*score)->tempoTable = IxelNewHandle(0, FourCC("tcrb"));
  }
  void TearDown() override {
    LibereTableTempoPartition(score);
    ScoreFixture::TearDown();
  }
  struct P {
    int32_t t;
    float tempo;
    int g;
    bool operator==(const P&) const = default;
  };
  // Copies the table out in stored order. Two points may share a time: one ends a stretch and the
  // next, with g at 1, starts a ramp.
  std::vector<P> Points() {
    std::vector<P> out;
    int32_t n = IxelGetHandleSize((*score)->tempoTable) / static_cast<int32_t>(sizeof(PointTempo));
    const auto* p = reinterpret_cast<const PointTempo*>(*(*score)->tempoTable);
    for (int32_t i = 0; i < n; ++i) out.push_back({p[i].temps, p[i].tempo, p[i].graduel});
    return out;
  }
};

TEST_F(Tempo, GradualMarkMakesThreeRamps) {
  // The mark's length splits into three ramps of 13440. The rise of 60 is reached by 50%, 90% and
  // 100%, giving 130, 154 and 160; halfway up the first, the tempo is 115.
  AppliqueMarquesTempo(score, {{0, 40320, 160.0f, 50, 90}});
  EXPECT_EQ(Points(), (std::vector<P>{{0, 100, 1},
                                      {13440, 130, 0},
                                      {13440, 130, 1},
                                      {26880, 154, 0},
                                      {26880, 154, 1},
                                      {40320, 160, 0}}));
  EXPECT_FLOAT_EQ(GetTempoAtTemps(score, 6720), 115.0f);
  EXPECT_FLOAT_EQ(GetTempoAtTemps(score, 50000), 160.0f);
}

TEST_F(Tempo, ConstantMarkCutsARamp) {
  AppliqueMarquesTempo(score, {{0, 40320, 160.0f, 50, 90}, {5040, 5040, 80.0f, -1, -1}});
  // 5040 is a third of the way up the first ramp (100 -> 130).
  EXPECT_FLOAT_EQ(Points()[1].tempo, 100.0f + 5040.0f * 30.0f / 13440.0f);
  EXPECT_EQ(Points()[2], (P{5040, 80, 0}));
  EXPECT_FLOAT_EQ(GetTempoAtTemps(score, 10000), 80.0f);
}

TEST_F(Tempo, FermataOfLengthZero) {
  (*score)->tempo = 120;
  // A fermata at 25% turns 120 into 30. Points one unit before each edge hold the previous tempo,
  // so the changes are steps.
  AppliqueFermates(score, {{40320, 80640, 25}});
  EXPECT_EQ(Points(), (std::vector<P>{{40319, 120, 0}, {40320, 30, 0}, {80639, 30, 0}, {80640, 120, 0}}));
  EXPECT_FLOAT_EQ(GetTempoAtTemps(score, 78120), 30.0f);
  EXPECT_FLOAT_EQ(GetTempoAtTemps(score, 80640), 120.0f);
}

TEST_F(Tempo, QueriesOnTheGrid) {
  EXPECT_FLOAT_EQ(GetTempoAtTemps(score, 0), 100.0f);  // empty: the base tempo
  AjoutePointTempo(score, 2520, 90.0f);
  EXPECT_FLOAT_EQ(GetTempoAtTemps(score, 2519), 100.0f);
  EXPECT_FLOAT_EQ(GetTempoAtTemps(score, 2520), 90.0f);
  EXPECT_FLOAT_EQ(GetTempoAtTemps(nullptr, 0), 120.0f);
  // TearDown frees the table again, so the call has to accept a score that no longer has one.
  LibereTableTempoPartition(score);
  EXPECT_EQ(AjoutePointTempo(score, 0, 50.0f), -1);
}

TEST_F(Tempo, TempoStaffNotesAndRests) {
  PorteeHandle t = AddStaff({{60, 40320}, {HauteurSilence, 40320}, {62, 40320}}, TypePorteeTempo);
  Ev(t, 0).playedLength = 90.0f;
  Ev(t, 0).startDelay = 16000.0f;
  Ev(t, 2).playedLength = 70.0f;
  Ev(t, 2).startDelay = 0.0f;
  // The rest adds no point: 90.5 holds until the note at 80640, so a query at 50000, inside the
  // rest, still gets it.
  ConstruitTableTempo(score);
  EXPECT_EQ(Points(), (std::vector<P>{{0, 90.5f, 0}, {80640, 70, 0}}));
  EXPECT_FLOAT_EQ(GetTempoAtTemps(score, 50000), 90.5f);
}

}  // namespace
