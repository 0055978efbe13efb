// The effect tool in the score area: a click on empty staff space places a box and opens the
// effects dialog, a click on a box in the deletion mode deletes it, and boxes keep their
// place in the music when bars are inserted before them.
#include <gtest/gtest.h>

#include "app/palettes/PalettesSaisie.h"
#include "app/shell/Evenements.h"
#include "app/editing/OutilsPartition.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/editing/EffetsPortees.h"
#include "engine/hooks/DialogHooks.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/layout/Zoom.h"
#include "engine/playback/EffetsFX.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/TableMesures.h"
#include "engine/editing/measures/InsertionMesures.h"
#include "engine/tools/click/CibleClic.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "support/FenetreShellDefilee.h"
#include "toolkit/platform/PlatformInput.h"

using namespace testsupport;

namespace {

bool gAccepteEffets = false;
int gDialoguesEffets = 0;

class OutilEffets : public FenetreShellDefilee {
 protected:
  void SetUp() override {
    FenetreShellDefilee::SetUp();
    gAccepteEffets = false;
    gDialoguesEffets = 0;
    InstallDialogHooks(DialogHooks{.effetsPortee = [](PartitionHandle, PorteeHandle, int16_t) {
      ++gDialoguesEffets;
      return gAccepteEffets;
    }});
  }
  void TearDown() override {
    InstallDialogHooks(DialogHooks{});
    SetModeEditionCourant(1);
    SetExtraClicks(0);
    UpdatePlatformInputState(0, Point{0, 0}, 0);
    FenetreShellDefilee::TearDown();
  }
  void CliqueEffet(Point local) {
    const Point global = Global(local);
    UpdatePlatformInputState(0, global, 0);
    EventRecord e{};
    e.what = mouseDown;
    e.where = global;
    DispatchEvent(&e, nullptr, nullptr);
  }
  uint32_t KindEffet(Point local) {
    CibleClic c{};
    ChercheCibleClicComplete(d, PackePointFenetre(local.h, local.v), &c);
    return c.kind;
  }
  // A window point on the first staff at time t, dv pixels below its top.
  Point SurPorteeAu(int32_t t, int16_t dv) {
    Point p = AuTemps(t);
    p.v = static_cast<int16_t>((*Portee0())->frame.top + dv);
    return p;
  }
};

TEST_F(OutilEffets, AClickPlacesABoxThatCancelTakesBackAndTheDeletionModeDeletes) {
  PartitionHandle score = d->currentScore;
  PorteeHandle staff = Portee0();
  const int32_t t = GetTempsDebutMesure(score, 1);
  SetModeEditionCourant(15);
  const Point p = SurPorteeAu(t, 10);
  EXPECT_EQ(KindEffet(p), 144u);

  CliqueEffet(p);  // the dialog cancelled: nothing stays
  EXPECT_EQ(gDialoguesEffets, 1);
  EXPECT_EQ(NbFX(staff), 0);

  gAccepteEffets = true;
  CliqueEffet(p);
  ASSERT_EQ(NbFX(staff), 1);
  const ObjetFX* e = GetFX(staff, 0);
  EXPECT_NEAR(e->AreaLeft, t, 2 * GetTempsDebutMesure(score, 1) / 100);
  EXPECT_EQ(e->AreaBottom - e->AreaTop, 32);
  EXPECT_TRUE(e->shown);
  EXPECT_TRUE(e->IsSelected);
  EXPECT_EQ(e->style.size, 9);
  LongRect r{};
  GetRectFX(d, staff, 0, &r);
  EXPECT_NEAR(r.right - r.left, PointsToViewUnits(score, 100), 2);

  // On the box: its body, its corner handle, and in the deletion mode its deletion.
  const Point milieu = SurPorteeAu((e->AreaLeft + e->AreaRight) / 2, static_cast<int16_t>(12));
  EXPECT_EQ(KindEffet(milieu), 146u);
  const int32_t bas = (*staff)->frame.top + r.bottom - (*staff)->metriquesVue.bande.top;
  const Point coin{static_cast<int16_t>(bas - 2), static_cast<int16_t>(AuTemps(e->AreaRight).h - 2)};
  EXPECT_EQ(KindEffet(coin), 145u);
  // A single click without a move selects the box and opens nothing; a double click edits it.
  GetFX(staff, 0)->IsSelected = 0;
  CliqueEffet(milieu);
  ASSERT_EQ(NbFX(staff), 1);
  EXPECT_EQ(GetFX(staff, 0)->IsSelected, 1);
  EXPECT_EQ(gDialoguesEffets, 2);
  SetExtraClicks(1);
  CliqueEffet(milieu);
  SetExtraClicks(0);
  EXPECT_EQ(gDialoguesEffets, 3);
  ASSERT_EQ(NbFX(staff), 1);
  SetModeEditionCourant(4);
  EXPECT_EQ(KindEffet(milieu), 146u);
  SetModeEditionCourant(2);
  EXPECT_EQ(KindEffet(milieu), 147u);
  CliqueEffet(milieu);
  EXPECT_EQ(NbFX(staff), 0);
}

TEST_F(OutilEffets, ABoxNearTheStaffBottomStaysInsideTheArea) {
  PorteeHandle staff = Portee0();
  gAccepteEffets = true;
  SetModeEditionCourant(15);
  const Rect f = (*staff)->frame;
  CliqueEffet(SurPorteeAu(GetTempsDebutMesure(d->currentScore, 1), static_cast<int16_t>(f.bottom - f.top - 2)));
  ASSERT_EQ(NbFX(staff), 1);
  const LongRect& bande = (*staff)->metriquesVue.bande;
  EXPECT_LE(GetFX(staff, 0)->AreaBottom, ViewUnitsToPoints(d->currentScore, bande.bottom - bande.top));
  EXPECT_GE(GetFX(staff, 0)->AreaTop, 0);
}

TEST_F(OutilEffets, ABoxKeepsItsMusicalPlaceAndLengthWhenBarsAreInsertedBefore) {
  PartitionHandle score = d->currentScore;
  PorteeHandle staff = Portee0();
  gAccepteEffets = true;
  SetModeEditionCourant(15);
  CliqueEffet(SurPorteeAu(GetTempsDebutMesure(score, 1) + 40320, 10));
  ASSERT_EQ(NbFX(staff), 1);
  const int32_t dansMesure = GetFX(staff, 0)->AreaLeft - GetTempsDebutMesure(score, GetMesureAtTemps(score, GetFX(staff, 0)->AreaLeft));
  const int16_t mesure = static_cast<int16_t>(GetMesureAtTemps(score, GetFX(staff, 0)->AreaLeft));
  const int32_t longueur = GetFX(staff, 0)->AreaRight - GetFX(staff, 0)->AreaLeft;
  ASSERT_EQ(InsereMesures(score, 0, 2, true, nullptr, true, true, InsertionTout, true), 2);
  const ObjetFX* e = GetFX(staff, 0);
  EXPECT_EQ(e->AreaLeft, GetTempsDebutMesure(score, mesure + 2) + dansMesure);
  EXPECT_EQ(e->AreaRight - e->AreaLeft, longueur);
}

}  // namespace
