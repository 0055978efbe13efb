// Presses in a shown score window on free texts, plainchant staves and with the bar repeat
// tools reach their actions.
#include <gtest/gtest.h>

#include <functional>
#include <tuple>

#include "engine/click/CibleClic.h"
#include "engine/click/ClicZonePartition.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/Evenements.h"
#include "engine/stafftypes/PlainChant.h"
#include "engine/text/OSTTEXT.h"
#include "engine/layout/RepetitionsMesures.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "support/FenetreShellDefilee.h"

using namespace testsupport;

namespace {

// Free texts, plainchant notes and bar repeat symbols are each put on or removed by a press, and
// the staff's own records are then counted. Cherche links the steps: after the test has changed
// the staff and set the edit mode, it redraws the window and finds a point that the current tool
// answers with the given kind. The mode must therefore be set before the search, because the same
// point can give another kind under another tool. TearDown restores the mode.
class ClicsTextesGregorien : public FenetreShellDefilee {
 protected:
  int16_t modeAvant = 1;
  void SetUp() override {
    FenetreShellDefilee::SetUp();
    modeAvant = GetModeEditionCourant();
  }
  void TearDown() override {
    SetModeEditionCourant(modeAvant);
    FenetreShellDefilee::TearDown();
  }
  // The first point of the score area (rows, then columns) the hit test gives `kind`.
  bool Cherche(uint32_t kind, Point* out) {
    // Redrawn at each search, because the tests change the staff directly or by an earlier press,
    // and the hit test needs the staves placed as they now are.
    RedessinePartition(d, 15);
    PlacePorteesVueDefilee(d);
    Rect zone{};
    ZonePartition(d, 8, &zone);
    // Steps of two pixels both ways keep the search short, but a target one pixel wide or high can
    // be missed. When nothing matches, out is left as it was.
    for (int16_t v = zone.top; v < zone.bottom; v += 2)
      for (int16_t h = zone.left; h < zone.right; h += 2)
        if (Genre(Point{v, h}) == kind) {
          *out = Point{v, h};
          return true;
        }
    return false;
  }
};

TEST_F(ClicsTextesGregorien, TheEraserRemovesAFreeText) {
  PorteeHandle staff = Portee0();
  ASSERT_GE(AjouteBlocTexteDefaut(staff, BlocTexteLibre, 90, 0, 40320, "Allegro"), 0);
  // Taken after the text is added, so the count expected after the press is one less than this.
  const int16_t avant = (*staff)->textBlockCount;
  SetModeEditionCourant(2);
  Point p{};
  ASSERT_TRUE(Cherche(127, &p)) << "no point of the free text is its eraser's";
  Clique(p);
  EXPECT_EQ((*staff)->textBlockCount, avant - 1);
}

TEST_F(ClicsTextesGregorien, APlainchantStaffTakesNotesAndLosesThemToTheEraser) {
  PorteeHandle staff = Portee0();
  // The staff becomes plainchant before the notes go in, and its metrics are then computed through
  // its own ops.
  InstallePorteeGregorienne(staff);
  (*staff)->ops.calculeMetriques(staff);
  for (int pitch : {67, 69, 71}) {
    const int32_t n = (*staff)->eventCount;
    ASSERT_TRUE(InsereEvenement(staff, n));
    InitSymbole(reinterpret_cast<EvenementRecord*>(*(*staff)->events) + n, static_cast<int8_t>(pitch), 40320);
  }
  // Counts events with a pitch above zero, not eventCount, so other events don't matter. The
  // pointer is fetched at each call, as the press may move the block.
  auto notes = [&] {
    int n = 0;
    const auto* ev = reinterpret_cast<const EvenementRecord*>(*(*staff)->events);
    for (int32_t i = 0; i < (*staff)->eventCount; ++i) n += ev[i].pitch > 0 ? 1 : 0;
    return n;
  };
  ASSERT_EQ(notes(), 3);
  SetModeEditionCourant(2);
  Point p{};
  ASSERT_TRUE(Cherche(99, &p)) << "no note of the plainchant staff is the eraser's";
  Clique(p);
  EXPECT_EQ(notes(), 2);
}

TEST_F(ClicsTextesGregorien, TheBarRepeatToolsPutOneSymbolOverTheBarsUnderThePoint) {
  PorteeHandle staff = Portee0();
  // Both passes work on the same staff, so the second one finds the symbol left by the first.
  for (const auto& [mode, kind, bars] : {std::tuple{18, 29u, 1}, std::tuple{19, 30u, 2}}) {
    SetModeEditionCourant(static_cast<int16_t>(mode));
    Point p{};
    ASSERT_TRUE(Cherche(kind, &p)) << "no point of the staff takes the tool of mode " << mode;
    Clique(p);
    int symboles = 0;
    const auto* ev = reinterpret_cast<const EvenementRecord*>(*(*staff)->events);
    for (int32_t i = 0; i < (*staff)->eventCount; ++i) {
      // Keeps only the symbols of this pass's length: in the second pass, the one-bar symbol gives
      // 1 against 2 and is skipped.
      if (MesuresRepetition(ev[i].pitch) != bars) continue;
      ++symboles;
      // The bar is found from the symbol's time, then its start is compared with that time. A
      // symbol at 100 in a bar that starts at 0 would fail, 0 against 100.
      const int32_t m = GetMesureAtTemps(d->currentScore, GetDebutEvenement(staff, i));
      EXPECT_EQ(GetTempsDebutMesure(d->currentScore, m), GetDebutEvenement(staff, i)) << "a symbol starts at its bar";
    }
    EXPECT_EQ(symboles, 1) << "mode " << mode;
  }
}

}  // namespace
