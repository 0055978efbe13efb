// The values a performance-display drag writes and the played start and length it draws.
#include "engine/tools/interpretation/Interpretation.h"

#include <gtest/gtest.h>

namespace {

EvenementRecord Note(int32_t duration, float pression, float decalage) {
  EvenementRecord e{};
  e.pitch = 60;
  e.duration = duration;
  e.playedLength = pression;
  e.startDelay = decalage;
  return e;
}

TEST(Interpretation, VelocityFollowsThePointerAndStaysInRange) {
  const int cas[][2] = {{100, 0}, {0, 127}, {-50, 127}, {150, 0}, {50, 64}};  // staff from 0 to 100
  for (const auto& c : cas) EXPECT_EQ(VelociteAuPoint(0, 100, c[0]), c[1]) << c[0];
  EXPECT_EQ(VelociteAuPoint(40, 40, 10), 127);  // a staff of no height: no division
  EXPECT_EQ(VelociteAuPoint(40, 40, 50), 0);
}

TEST(Interpretation, PlayedStartAndLength) {
  const EvenementRecord e = Note(40320, 50.0f, 256.0f);
  EXPECT_EQ(DebutJoue(e, 1000), 1000 + 40320);  // 256 shifts by a quarter
  EXPECT_EQ(LongueurJouee(e), 20160);
  EXPECT_FLOAT_EQ(DecalageAuTemps(1000 + 20160, 1000), 128.0f);
}

TEST(Interpretation, APlayedEndDraggedBeforeItsStartGivesOnePercent) {
  struct Cas {
    int32_t duration;
    float decalage;
    int32_t t;
    float pression;
  } const cas[] = {
      {40320, 0.0f, 20160, 50.0f},
      {40320, 0.0f, -5000, 1.0f},    // before the start
      {40320, 256.0f, 30000, 1.0f},  // before the shifted start
      {40320, 0.0f, 0, 1.0f},        // on the start: never 0
      {0, 0.0f, 20160, 1.0f},        // no duration: no division
  };
  for (const Cas& c : cas) EXPECT_FLOAT_EQ(PressionAuTemps(Note(c.duration, 100.0f, c.decalage), c.t, 0), c.pression) << c.t;
}

}  // namespace
