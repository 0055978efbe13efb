#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/audio/TempsLecture.h"
#include "engine/hooks/ServicesLecture.h"
#include "engine/playback/Playback.h"
#include "engine/score/OrdreJeu.h"
#include "engine/playback/TableTempo.h"
#include "engine/score/TimeModel.h"
#include "support/ScoreFixture.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Four 4/4 measures (161280 ticks each) with a tempo table the test fills.
class CartesTempo : public ScoreFixture {
 protected:
  ServicesLecture avant = GetServicesLecture();
  void SetUp() override {
    ServicesLecture s{};
    s.tempoAtTemps = GetTempoAtTemps;
    InstalleServicesLecture(s);
    MakeScore(4);
    (*score)->tempo = 120;
    (*score)->tempoTable = IxelNewHandle(0, FourCC("tcrb"));
  }
  void TearDown() override {
    LibereCartesTempo(score);
    LibereTableTempoPartition(score);
    ScoreFixture::TearDown();
    InstalleServicesLecture(avant);
  }
  struct Seg {
    int32_t tick;
    float ms;
    float tempo;
  };
  std::vector<Seg> Segments(bool ordreJeu) {
    TicksEnMillisecondes(score, 0, ordreJeu);
    Handle h = ordreJeu ? (*score)->tempoMapPlayed : (*score)->tempoMap;
    std::vector<Seg> out;
    if (h == nullptr) return out;
    const auto* s = reinterpret_cast<const SegmentTempo*>(*h);
    for (int32_t i = 0; i < IxelGetHandleSize(h) / static_cast<int32_t>(sizeof(SegmentTempo)); ++i)
      out.push_back({s[i].debutTick, s[i].debutMs, static_cast<float>(1.4880952380952381 / s[i].msParTick)});
    return out;
  }
  // The play order of the measures, as the score's play-order table.
  void OrdreJeu(std::vector<int32_t> mesures) {
    Handle h = IxelNewHandle(static_cast<int32_t>(mesures.size() * sizeof(EntreeOrdreJeu)), FourCC("T099"));
    auto* e = reinterpret_cast<EntreeOrdreJeu*>(*h);
    int32_t debut = 0;
    for (size_t i = 0; i < mesures.size(); ++i) {
      e[i] = {debut, 1, mesures[i], GetTempsDebutMesure(score, mesures[i])};
      debut += GetDureeMesure(score, mesures[i]);
    }
    (*score)->playOrder = h;
    (*score)->playOrderCount = static_cast<int16_t>(mesures.size());
  }
};

TEST_F(CartesTempo, ConstantTempoIsOneSegment) {
  ASSERT_EQ(Segments(false).size(), 1u);
  struct Cas {
    int32_t ticks, ms;
  };
  for (const Cas& c : {Cas{40320, 500}, Cas{0, 0}, Cas{161280 * 4, 8000}, Cas{41, 1}, Cas{40, 0}})
    EXPECT_EQ(TicksEnMillisecondes(score, c.ticks, 0), c.ms) << c.ticks;
  for (const Cas& c : {Cas{40320, 500}, Cas{80, 1}, Cas{0, 0}, Cas{0, -5}})
    EXPECT_EQ(MillisecondesEnTicks(score, c.ms, 0), c.ticks) << c.ms;
}

// A tempo source of the test's own: 120, then 60 from gChangement on (0 from gZero on).
int32_t gChangement = 1 << 30, gZero = 1 << 30;
float TempoTest(PartitionHandle, int32_t t) { return t >= gZero ? 0.0f : t >= gChangement ? 60.0f : 120.0f; }

TEST_F(CartesTempo, ChangeOffTheGridTakesEffectAtTheNextMultiple) {
  // 100 ticks into the second measure: the grid of 2520 samples it at 161280 + 2520.
  ServicesLecture source{};
  source.tempoAtTemps = TempoTest;
  InstalleServicesLecture(source);
  gChangement = 161280 + 100;
  const std::vector<Seg> s = Segments(false);
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[1].tick, 161280 + 2520);
  EXPECT_FLOAT_EQ(s[1].tempo, 60.0f);
  EXPECT_EQ(TicksEnMillisecondes(score, 161280 + 2520, 0), 2000 + 31);  // 2520 ticks at 120: 31.25 ms
  // A quarter at 60 after the change lasts a second.
  EXPECT_EQ(TicksEnMillisecondes(score, 161280 + 2520 + 40320, 0) - TicksEnMillisecondes(score, 161280 + 2520, 0),
            1000);
  // Back from ms within the 161 ticks a millisecond at 60 spans.
  EXPECT_NEAR(MillisecondesEnTicks(score, TicksEnMillisecondes(score, 300000, 0), 0), 300000, 81);
  gChangement = 1 << 30;
}

TEST_F(CartesTempo, PlayedOrderHoldsARepeatedSectionTwice) {
  AjoutePointTempo(score, 0, 120.0f);
  AjoutePointTempo(score, 161280, 60.0f);
  AjoutePointTempo(score, 2 * 161280, 120.0f);
  OrdreJeu({0, 1, 0, 1, 2, 3});
  const std::vector<Seg> s = Segments(true);
  ASSERT_EQ(s.size(), 5u);
  const int32_t m = 161280;
  const int32_t attendus[] = {0, m, 2 * m, 3 * m, 4 * m};
  for (size_t i = 0; i < s.size(); ++i) EXPECT_EQ(s[i].tick, attendus[i]) << i;
  // Each pass of the second measure lasts 4 s at 60; the first 2 s at 120.
  EXPECT_EQ(TicksEnMillisecondes(score, 6 * m, 1), 2000 + 4000 + 2000 + 4000 + 2000 + 2000);
  EXPECT_EQ(Segments(false).size(), 3u);
}

TEST_F(CartesTempo, NullEmptyAndRebuiltMaps) {
  EXPECT_EQ(TicksEnMillisecondes(nullptr, 40320, 0), 0);
  EXPECT_EQ(MillisecondesEnTicks(nullptr, 500, 1), 0);
  EXPECT_EQ(TicksEnMillisecondes(score, 40320, 0), 500);
  // An edit to the tempo is seen once the maps are dropped.
  AjoutePointTempo(score, 0, 60.0f);
  EXPECT_EQ(TicksEnMillisecondes(score, 40320, 0), 500);
  LibereCartesTempo(score);
  EXPECT_EQ((*score)->tempoMap, nullptr);
  EXPECT_EQ(TicksEnMillisecondes(score, 40320, 0), 1000);
  // A tempo of 0 read from the score counts as the slowest tempo, never a division by zero.
  ServicesLecture source{};
  source.tempoAtTemps = TempoTest;
  InstalleServicesLecture(source);
  gZero = 0;
  (*score)->tempo = 0;
  LibereCartesTempo(score);
  EXPECT_EQ(TicksEnMillisecondes(score, 40320, 0), 60000);
  EXPECT_EQ(MillisecondesEnTicks(score, 60000, 0), 40320);
  gZero = 1 << 30;
}

}  // namespace
