// The bar ruler of a shown score window: what a press on it means and what it does, and the
// band's own hit tests.
#include <gtest/gtest.h>

#include "engine/click/CibleClic.h"
#include "engine/click/ClicZonePartition.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/editing/InsertionMesuresPartition.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/RegleMesures.h"
#include "engine/measures/InsertionMesures.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/score/TimeModel.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "support/FenetreShellDefilee.h"

using namespace testsupport;

namespace {

// Presses and hit tests on the bar ruler are checked against rectangles asked from the layout, not
// fixed coordinates. SetUp turns the ruler on and brings the score to at least four bars before it
// redraws, so that Barre and DansBarre can give boxes and points for the bars used. The tests then
// compare Genre's kind numbers, the selection after a press, and the reach of a bar's handles. The
// edit mode is shared state and is restored in TearDown.
class ClicsRegle : public FenetreShellDefilee {
 protected:
  PartitionHandle score = nullptr;
  int16_t modeAvant = 1;
  void SetUp() override {
    FenetreShellDefilee::SetUp();
    score = d->currentScore;
    modeAvant = GetModeEditionCourant();
    d->fichier.IsRulerDisplayed = 1;
    while ((*score)->measureCount < 4) InsereMesures(score, 9999, 1, false, nullptr, true, true, InsertionTout, true);
    RedessinePartition(d, 15);
    PlacePorteesVueDefilee(d);
    ASSERT_GE((*score)->measureCount, 4);
  }
  void TearDown() override {
    SetModeEditionCourant(modeAvant);
    FenetreShellDefilee::TearDown();
  }
  Rect Barre(int32_t b) {
    Rect r{};
    // An EXPECT, since ASSERT can't be used in a function that returns a value. On failure the
    // test goes on with whatever is in r, at first an empty rectangle.
    EXPECT_TRUE(GetRectMesureRegle(d, b, &r));
    return r;
  }
  // The middle of bar b's box, clear of its edges and handle strip.
  Point DansBarre(int32_t b) {
    const Rect r = Barre(b);
    // A box from 100 to 180 gives column 140. The sums are made in int and need the casts, as
    // braces refuse narrowing.
    return Point{static_cast<int16_t>(r.top + 4), static_cast<int16_t>((r.left + r.right) / 2)};
  }
};

TEST_F(ClicsRegle, EachPartOfTheRulerHasItsKind) {
  const Rect r = Barre(1);
  struct Cas {
    const char* what;
    int16_t mode;
    Point p;
    uint32_t kind;
  };
  // The first two cases press the same point: mode 1 gives 85 and mode 5 gives 89, so the kind
  // depends on the tool as well as the place.
  const Cas cas[] = {
      {"a bar", 1, DansBarre(1), 85},
      {"a bar while playing is the tool", 5, DansBarre(1), 89},
      {"the ruler's button", 1, Point{static_cast<int16_t>(d->rectVue.top + 6), static_cast<int16_t>(d->rectVue.left + 5)}, 86},
      {"a bar's right edge", 1, Point{static_cast<int16_t>(r.top + 4), static_cast<int16_t>(r.right - 2)}, 88},
  };
  for (const Cas& c : cas) {
    SetModeEditionCourant(c.mode);
    EXPECT_EQ(Genre(c.p), c.kind) << c.what;
  }
  // A handle, in the strip under the box at the bar's notes start.
  int32_t x = 0;
  bool vu = false;
  // The handle's column isn't known beforehand, so the strip one pixel under the box is walked
  // until the answer is 1. Only that first column is checked.
  for (int16_t h = r.left; h < r.right && !vu; ++h) {
    const Point p{static_cast<int16_t>(r.bottom + 1), h};
    if (BordMesureSousPoint(d, p, &x, nullptr, nullptr) != 1) continue;
    vu = true;
    SetModeEditionCourant(1);
    EXPECT_EQ(Genre(p), 87u) << "the notes-start handle at " << h;
  }
  // Without this, a walk that met no handle would pass with nothing checked.
  EXPECT_TRUE(vu) << "no notes-start handle under bar 1";
}

TEST_F(ClicsRegle, APressOnABarSelectsItAndAHiddenRulerAnswersNothing) {
  SetModeEditionCourant(1);
  SetSuiviSouris(nullptr, 0);
  const Point p = DansBarre(2);
  // PackePointFenetre takes the horizontal value first, the reverse of the order in Point.
  ClicZonePartition(d, PackePointFenetre(p.h, p.v));
  int16_t a = -1, b = -1;
  GetMesuresSelection(score, &a, &b, 0);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 2);
  // Starts at a value that is neither a bar asked for here nor -1, so the check below proves that
  // the call wrote it.
  int32_t bar = 7;
  EXPECT_TRUE(PtDansRegle(d, p, &bar));
  EXPECT_EQ(bar, -1) << "the score view leaves the bar to the point's x";

  d->fichier.IsRulerDisplayed = 0;
  RedessinePartition(d, 15);
  EXPECT_EQ(HauteurRegle(d), 0);
  EXPECT_FALSE(PtDansRegle(d, p, &bar));
  EXPECT_FALSE(PtDansBoutonRegle(d, Point{static_cast<int16_t>(d->rectVue.top + 6), static_cast<int16_t>(d->rectVue.left + 5)}));
  // The same point as before is asked again. It only has to stop being a bar; what it means now is
  // left open.
  EXPECT_NE(Genre(p), 85u);
}

TEST_F(ClicsRegle, AHandleAnswersWithinFivePixels) {
  const Rect r = Barre(1);
  // Find the notes start: the point where the answer is 1 at distance 0.
  int32_t x = 0, distance = 99, bar = -1;
  int16_t debut = -1;
  for (int16_t h = r.left; h < r.right && debut < 0; ++h)
    if (BordMesureSousPoint(d, Point{r.top, h}, &x, &distance, &bar) == 1 && distance == 0) debut = h;
  ASSERT_GE(debut, 0);
  // The loop ends on the match, so bar still comes from that call.
  EXPECT_EQ(bar, 1);
  // With the notes start at column 120, column 125 still answers 1 at distance 5, and column 126
  // must not.
  EXPECT_EQ(BordMesureSousPoint(d, Point{r.top, static_cast<int16_t>(debut + 5)}, &x, &distance, &bar), 1);
  EXPECT_EQ(distance, 5);
  const int16_t six = BordMesureSousPoint(d, Point{r.top, static_cast<int16_t>(debut + 6)}, &x, &distance, &bar);
  // Another edge may be in reach by then and answer 2, so both 0 and 2 pass.
  EXPECT_TRUE(six == 0 || six == 2) << "six pixels off is no longer the notes start";
}

}  // namespace
