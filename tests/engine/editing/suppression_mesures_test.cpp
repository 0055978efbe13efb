#include <gtest/gtest.h>

#include "engine/editing/SuppressionMesures.h"
#include "support/ReglagesFixture.h"

class SuppressionMesures : public ReglagesFixture {};

TEST_F(SuppressionMesures, StaffSettingsFollowWhenAsked) {
  MakeScore(12);
  PorteeHandle s = Portee();
  for (int16_t m : {4, 6}) SetReglagePorteeMesure(s, m, nullptr, nullptr, 1, 0, -1);
  SupprimeMesures(score, 2, 3, 0, 0, 0, true);
  EXPECT_EQ(Mesures(s), (std::vector<int>{0, 4, 6}));
  SupprimeMesures(score, 2, 3, 0, 0, 0x0800, true);
  EXPECT_EQ(Mesures(s), (std::vector<int>{0, 3}));
}
