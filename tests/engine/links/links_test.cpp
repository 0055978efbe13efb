/*
 * Checks the beam count worked out from a duration and its tuplet ratio, and the resizing of
 * measure rests (pitch -2) so that they end where their bar ends.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/links/Liens.h"
#include "engine/links/ScoreLinks.h"
#include "engine/score/TempsEvenements.h"
#include "support/ScoreFixture.h"
#include "toolkit/scrap/IxelScrap.h"

TEST(NbLigaturesDuree, BeamsByDuration) {
  struct Cas {
    int32_t duree;
    // The low four bits are the actual count and the high four the count it replaces: 0x23 scales
    // 13440 by 3/2 to 20160, which gives 1 beam.
    uint8_t ratio;
    int32_t beams;
  } cas[] = {
      {645120, 17, -3}, {645119, 17, -2}, {322560, 17, -2}, {322559, 17, -1}, {161280, 17, -1},
      {161279, 17, 0},  {40320, 17, 0},   {40319, 17, 1},   {20160, 17, 1},   {10080, 17, 2},
      {5040, 17, 3},    {2520, 17, 4},    {2519, 17, 5},    {1260, 17, 5},    {630, 17, 6},
      {629, 17, 7},     {0, 17, 7},
      // Triplet eighth (3 in the time of 2): counted as an eighth.
      {13440, 0x23, 1},
      // A ratio byte below 32 or an actual count of 1 does not scale.
      {13440, 0x13, 2}, {13440, 0x21, 2},
  };
  for (const Cas& c : cas) EXPECT_EQ(NbLigaturesDuree(c.duree, c.ratio), c.beams) << c.duree << " " << +c.ratio;
}

class Liens : public ScoreFixture {};

TEST_F(Liens, MeasureRestsFillTheirMeasure) {
  MakeScore(3);
  PorteeHandle st = AddStaff({{60, 40320}, {-2, 40320}, {62, 161280}, {-2, 5}, {64, 40320}, {-2, 120960}});
  EvenementRecord premier{};
  EXPECT_EQ(AjusteSilencesMesure(st, &premier), 1);
  EXPECT_EQ(premier.pitch, -2);
  EXPECT_EQ(+premier.duration, 120960);
  // The first note leaves 161280 - 40320 = 120960 for its rest, while the rest of 5 has a bar to
  // itself and grows to 161280.
  EXPECT_EQ(Contenu(st), (Contenus{{60, 40320}, {-2, 120960}, {62, 161280}, {-2, 161280}, {64, 40320}, {-2, 120960}}));
  EXPECT_EQ(GetDebutEvenement(st, 4), 483840);
  EXPECT_EQ(AjusteSilencesMesure(st, nullptr), -1);  // nothing left to change
}

