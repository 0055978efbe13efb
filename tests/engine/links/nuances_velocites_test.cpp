#include <gtest/gtest.h>

#include <vector>

#include "engine/chords/Chords.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/links/NuancesVelocites.h"
#include "engine/links/ScoreLinks.h"
#include "engine/score/TempsEvenements.h"
#include "links_fixture.h"

namespace {

constexpr int kNoire = 40320;

class Nuances : public LinksFixture {
 protected:
  void SetUp() override { MakeScore(8); }
  void TearDown() override {
    for (PorteeHandle s : staves) LibereNuances(s);
    LinksFixture::TearDown();
  }

  // Quarter notes of the given velocities; a negative velocity is a rest.
  PorteeHandle Noires(const std::vector<int>& velocities) {
    PorteeHandle s = Staff();
    for (int v : velocities) {
      Append(s, {v < 0 ? -1 : 60, kNoire});
      Ev(s, (*s)->eventCount - 1).velocity = static_cast<uint8_t>(v < 0 ? 64 : v);
    }
    return s;
  }
  static std::vector<int> Velocites(PorteeHandle s) {
    std::vector<int> v;
    for (int32_t i = 0; i < (*s)->eventCount; ++i) v.push_back(Ev(s, i).velocity);
    return v;
  }
  // The fields checked, out of the packed record.
  struct Champs {
    int Type, AreaLeft, AreaRight, AreaTop, AreaBottom, StartValue, EndValue, EchelleNuance;
  };
  static Champs Nuance(PorteeHandle s, int i) {
    const NuanceRecord& d = reinterpret_cast<const NuanceRecord*>(*(*s)->dynamics)[i];
    return Champs{d.Type, d.AreaLeft, d.AreaRight, d.AreaTop, d.AreaBottom, d.StartValue, d.EndValue, d.EchelleNuance};
  }
};

TEST_F(Nuances, LevelStretchesWriteAFixedMarkOnlyAwayFromTheReference) {
  PorteeHandle a = Noires(std::vector<int>(8, 64));
  GenereNuancesDepuisVelocites(score, a);
  EXPECT_EQ((*a)->dynamicsCount, 0);
  EXPECT_EQ(Velocites(a), std::vector<int>(8, 64));

  PorteeHandle b = Noires(std::vector<int>(8, 32));
  GenereNuancesDepuisVelocites(score, b);
  ASSERT_EQ((*b)->dynamicsCount, 1);
  const Champs d = Nuance(b, 0);
  EXPECT_GE(d.Type, 3);
  EXPECT_LE(d.Type, 17);
  EXPECT_EQ(d.AreaLeft, 0);
  EXPECT_EQ(d.AreaRight, kNoire);
  EXPECT_EQ(d.StartValue, 50);
  EXPECT_EQ(d.EndValue, 50);
  EXPECT_EQ(d.EchelleNuance, 100);
  EXPECT_EQ(d.AreaTop, 5);
  EXPECT_EQ(Velocites(b), std::vector<int>(8, 64));

  PorteeHandle rests = Noires({-1, -1, -1});
  GenereNuancesDepuisVelocites(score, rests);
  EXPECT_EQ((*rests)->dynamicsCount, 0);
}

TEST_F(Nuances, ASteadyRiseWritesACrescendoAndRescalesAlongIt) {
  PorteeHandle s = Noires({40, 50, 60, 70, 80, 90});
  GenereNuancesDepuisVelocites(score, s);
  ASSERT_EQ((*s)->dynamicsCount, 1);
  const Champs d = Nuance(s, 0);
  EXPECT_EQ(d.Type, 1);
  EXPECT_EQ(d.StartValue, 62);
  EXPECT_EQ(d.EndValue, 140);
  EXPECT_EQ(d.AreaLeft, 0);
  EXPECT_EQ(d.AreaRight, 5 * kNoire + kNoire / 2);
  // L = 62 + 78 x with x the note's start over the hairpin's length; each velocity x L / 100,
  // rounded, plays the file's velocity again.
  EXPECT_EQ(Velocites(s), (std::vector<int>{65, 66, 66, 67, 67, 68}));

  PorteeHandle fall = Noires({90, 80, 70, 60, 50, 40});
  GenereNuancesDepuisVelocites(score, fall);
  ASSERT_EQ((*fall)->dynamicsCount, 1);
  EXPECT_EQ(Nuance(fall, 0).Type, 2);
}

TEST_F(Nuances, SegmentsAreCutAfterFourWholeNotesAndChordsCountTheirLoudestNote) {
  // Twenty quarters: the point at 645120 starts a new segment, already at the new level: no
  // second mark, and its notes made relative to the level too (they play as the file had them).
  PorteeHandle s = Noires(std::vector<int>(20, 32));
  GenereNuancesDepuisVelocites(score, s);
  ASSERT_EQ((*s)->dynamicsCount, 1);
  EXPECT_EQ(Velocites(s), std::vector<int>(20, 64));

  PorteeHandle c = Staff();
  for (int k = 0; k < 4; ++k) {
    Append(c, {60, kNoire, EvtChaine});
    Append(c, {64, kNoire, EvtChaine});
    Append(c, {67, kNoire});
    Ev(c, 3 * k).velocity = 50;
    Ev(c, 3 * k + 1).velocity = 90;
    Ev(c, 3 * k + 2).velocity = 70;
  }
  GenereNuancesDepuisVelocites(score, c);
  ASSERT_EQ((*c)->dynamicsCount, 1);
  EXPECT_EQ(Nuance(c, 0).StartValue, 140);
  // 36 x 1.4 plays 50 again (35 would play 49).
  EXPECT_EQ(Velocites(c), (std::vector<int>{36, 64, 50, 36, 64, 50, 36, 64, 50, 36, 64, 50}));
}

TEST_F(Nuances, RescaledVelocitiesStopAt127) {
  std::vector<int> v(8, 16);
  v.push_back(120);
  v.push_back(120);
  PorteeHandle s = Noires(v);
  GenereNuancesDepuisVelocites(score, s);
  ASSERT_EQ((*s)->dynamicsCount, 1);
  EXPECT_EQ(Nuance(s, 0).StartValue, 25);
  // The last two close a short stretch at the end: both relative to level 25, at most 127.
  EXPECT_EQ(Ev(s, 8).velocity, 127);
  EXPECT_EQ(Ev(s, 9).velocity, 127);
}

TEST_F(Nuances, ObjectsFromTwoLevelsAndTheirAnchors) {
  PorteeHandle s = Noires({64, 64, 64, 64});
  (*s)->lyricsFlag = 1;
  ASSERT_EQ(AjouteNuanceNiveaux(score, s, kNoire, 999999, 80, 80), 0);
  ASSERT_EQ(AjouteNuanceNiveaux(score, s, kNoire, 3 * kNoire, 100, 50), 1);
  EXPECT_EQ(Nuance(s, 0).AreaRight, 2 * kNoire);
  EXPECT_EQ(Nuance(s, 0).AreaTop, -46);
  EXPECT_GT(Nuance(s, 0).AreaBottom, -46);
  EXPECT_EQ(Nuance(s, 1).Type, 2);
  EXPECT_EQ(Nuance(s, 1).AreaRight, 3 * kNoire);

  for (int32_t i = 0; i < 4; ++i) Ev(s, i).eventId = 10 + i;
  PreserveAncragesNuances(score, 1);
  Ev(s, 0).duration = 2 * kNoire;  // everything after the first note moves a quarter
  InvalideDebutsEvenements(s, 0);
  RestaureAncragesNuances(score, 1);
  EXPECT_EQ(Nuance(s, 0).AreaLeft, 2 * kNoire);
  EXPECT_EQ(Nuance(s, 0).AreaRight, 3 * kNoire);
  EXPECT_EQ(Nuance(s, 1).AreaRight, 4 * kNoire);
}

}  // namespace
