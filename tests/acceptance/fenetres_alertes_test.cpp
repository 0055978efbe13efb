// Windows and alerts as a new user meets them: each new score opens beside the one before it,
// and alerts answer the keyboard and keep their click to themselves.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "acceptance/Seance.h"

namespace acceptance {
namespace {

// Ctrl+N twice: each new score's staves show whole, down and right of the window before it
// by the same step, the older window's staves covered.
TEST_F(Acceptance, EachNewScoreOpensDownAndRightOfTheOneBefore) {
  Seance s;
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  std::vector<Image> ecrans = {s.AttendStable()};
  for (int i = 0; i < 2; ++i) {
    Image apres;
    ASSERT_TRUE(s.Change([&] { s.Touche("ctrl+n"); }, &apres)) << "Ctrl+N " << i + 1 << " changed nothing";
    ecrans.push_back(apres);
  }
  std::vector<PixelStaff> premieres;
  for (size_t i = 0; i < ecrans.size(); ++i) {
    SCOPED_TRACE("window " + std::to_string(i + 1));
    const std::vector<PixelStaff> staves = Portees(ecrans[i]);
    if (staves.size() != 2) s.Garde(ecrans[i], "new-window-" + std::to_string(i + 1));
    ASSERT_EQ(staves.size(), 2u) << "the front window's piano staves, whole in view";
    premieres.push_back(staves[0]);
  }
  const double dx = premieres[1].left - premieres[0].left, dy = premieres[1].Top() - premieres[0].Top();
  EXPECT_GE(dx, 16) << "the second window is not right of the first";
  EXPECT_GE(dy, 16) << "the second window is not below the first";
  EXPECT_NEAR(premieres[2].left - premieres[1].left, dx, 1.5);
  EXPECT_NEAR(premieres[2].Top() - premieres[1].Top(), dy, 1.5);
  s.Quitte();
}

}  // namespace
}  // namespace acceptance
