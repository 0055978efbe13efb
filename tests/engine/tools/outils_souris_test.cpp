// The score tools' mouse helpers: the hold wait and the hover look.
#include <gtest/gtest.h>

#include <vector>

#include "engine/tools/OutilsSouris.h"
#include "support/SourisMinutee.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/platform/PlatformInput.h"
#include "toolkit/themes/IxelThemeButtons.h"

using namespace testsupport;

namespace {

TEST(AttenteClic, APressHeldInPlaceForTheDoubleClickIntervalIsTrue) {
  const uint32_t intervalle = static_cast<uint32_t>(GetDoubleClickTime());
  // Point takes v before h, so a(0, 5) is a sideways drift to v 100, h 205, and a(-5, 0) is an
  // upward one to v 95, h 200.
  const Point o{100, 200};
  auto a = [&](int16_t dv, int16_t dh) { return Point{static_cast<int16_t>(o.v + dv), static_cast<int16_t>(o.h + dh)}; };
  // The 4 and 5 px cases bracket the tolerance: 4 px on both axes at once still counts as held, 5
  // px on a single axis does not.
  struct Cas {
    const char* nom;
    int16_t boutons;
    std::vector<EtapeSouris> suite;
    bool attendu;
  } cas[] = {
      {"released at once", 0, {}, false},
      {"held still", 1, {}, true},
      {"drifts 5 px across", 1, {{30, a(0, 5), 1}}, false},
      {"drifts 5 px up", 1, {{30, a(-5, 0), 1}}, false},
      {"moves exactly 4 px both ways", 1, {{30, a(4, -4), 1}}, true},
      {"released after a moment", 1, {{30, o, 0}}, false},
  };
  for (const Cas& c : cas) {
    const uint32_t t0 = TickCount();
    bool r = false;
    {
      // The inner block ends the timed mouse's life before the elapsed time is read; r sits
      // outside it so that the answer outlasts the mouse.
      SourisMinutee souris(o, c.boutons, c.suite);
      r = WaitClickOrDoubleClick();
    }
    const uint32_t duree = TickCount() - t0;
    EXPECT_EQ(r, c.attendu) << c.nom;
    // True waits the whole interval; false comes as soon as the mouse moves or is released.
    if (c.attendu)
      EXPECT_GE(duree, intervalle) << c.nom;
    else
      EXPECT_LT(duree, intervalle) << c.nom;
  }
  UpdatePlatformInputState(0, Point{0, 0}, 0);
}

TEST(AttenteClic, TheHoverOverrideOrTheToolkitsHoverStateGivesTheHoverLook) {
  EXPECT_FALSE(IsDessinSurvol());
  SetRedessinSurvolControle(true);
  EXPECT_TRUE(IsDessinSurvol());
  SetRedessinSurvolControle(false);
  // Passing true here turns the hover look on, whatever the name suggests. The override was
  // cleared just above, so this switch alone accounts for the answer.
  EmpecheDessinSurvol(true);
  EXPECT_TRUE(IsDessinSurvol());
  EmpecheDessinSurvol(false);
  EXPECT_FALSE(IsDessinSurvol());
}

}  // namespace
