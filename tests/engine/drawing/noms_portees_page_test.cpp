// Staff names of the page view's systems under the mouse.
#include <gtest/gtest.h>

#include "engine/drawing/NomsPorteesPage.h"
#include "support/GroupSignsFixture.h"

namespace {

using NomsPorteesPage = testsupport::GroupSignsFixture;

TEST_F(NomsPorteesPage, NameAreasAnswerTheirStaffInThePageViewOnly) {
  ItemMiseEnPage* s = SystemeSeul(Rect{0, 52, 300, 600}, {{0, Rect{0, 52, 100, 600}}, {2, Rect{100, 52, 200, 600}}});
  ASSERT_NE(s, nullptr);
  // Rect runs top, left, bottom, right, so the name spans 10 to 50 across and 130 to 150 down.
  GetLigneItem(s, 1)->nameArea = Rect{130, 10, 150, 50};
  int16_t staff = -1, item = -1;
  bool option = true;
  Rect zone{};
  ASSERT_TRUE(TrouveNomPorteeAuPoint(&doc, P(20, 140), &staff, &item, &option, &zone));
  // The staff number stored in the system's second line, not that line's index, 1.
  EXPECT_EQ(staff, 2);
  EXPECT_EQ(item, 0);
  EXPECT_FALSE(option);
  EXPECT_EQ(zone.left, 10);
  // Same height, but 60 lies beyond the right edge at 50.
  EXPECT_FALSE(TrouveNomPorteeAuPoint(&doc, P(60, 140), &staff, &item, &option, &zone));
  (*score)->viewKind = 2;
  // This point hit before, so only the view kind can make it miss.
  EXPECT_FALSE(TrouveNomPorteeAuPoint(&doc, P(20, 140), &staff, &item, &option, &zone));
}

}  // namespace
