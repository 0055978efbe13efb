// Staff headers of the scrolled view: hit tests, selecting and moving staves, height and guide
// line drags.
#include "app/editing/OutilsEntete.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/shell/DispositionFenetres.h"
#include "app/shell/FenetresDocuments.h"
#include "workspace/Workspace.h"
#include "app/shell/Shell.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/Zoom.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/TimeModel.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/click/ClicZonePartition.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "toolkit/drawing/IxelPorts.h"
#include "support/FenetreDefilee.h"
#include "toolkit/windows/IxelKeyMap.h"

namespace {

class OutilsEntete : public FenetreDefilee {
 protected:
  // The headers take 60 pixels.
  void Place() override {
    FenetreDefilee::Place();
    (*score)->widestHeader = 60;
  }
  void TearDown() override {
    SetKeyCodeDown(kToucheShift, false);
    SetKeyCodeDown(kToucheCommande, false);
    SetIconeZoomAffichee(false);
    SetExtraClicks(0);
    FenetreDefilee::TearDown();
  }
  int16_t Top(int i) { return (*S(i))->frame.top; }
  static Point P(int h, int v) { return Point{static_cast<int16_t>(v), static_cast<int16_t>(h)}; }
  void Suivi(std::vector<Point> points) { SetSuiviSouris(points.data(), static_cast<int32_t>(points.size())); }
  // A point in the header column (not in the icon strip) of staff i.
  Point Entete(int i, int dv = 10) { return P(doc->rectVue.left + 30, Top(i) + dv); }
};

TEST_F(OutilsEntete, AGuideLineHitsWithinFourPixelsOnly) {
  PorteeHandle s = S(0);
  const int32_t base = Top(0) + (*s)->formesBande.ligneBaseEcran;
  const int32_t paroles = Top(0) + (*s)->formesBande.yParolesEcran;
  ASSERT_GT(paroles - base, 10);
  struct Cas {
    int32_t v;
    bool selectionnee;
    int16_t code;
  };
  const Cas cas[] = {
      {base - 5, false, -1}, {base - 4, false, 3}, {base, false, 3},       {base + 4, false, 3},
      {base + 5, false, -1}, {paroles, false, -1}, {paroles + 4, true, 4}, {paroles + 5, true, -1},
  };
  for (const Cas& c : cas) {
    (*s)->selected = c.selectionnee;
    EXPECT_EQ(GetPoigneePortee(s, c.v), c.code) << c.v - base;
  }
  // Bar numbers shown in the scrolled view add their line.
  (*s)->selected = 0;
  (*s)->barNumbering.type = 1;
  (*s)->barNumbering.yPosition = 10;
  const int32_t numeros = Top(0) + PointsToViewUnits(score, 10);
  ASSERT_GT(base - numeros, 8);
  EXPECT_EQ(GetPoigneePortee(s, numeros), 5);
  (*s)->barNumbering.startPage = 1;
  EXPECT_NE(GetPoigneePortee(s, numeros), 5);
}

TEST_F(OutilsEntete, TheHeaderStartsAfterTheIconStripOfEitherWidth) {
  const int16_t left = doc->rectVue.left;
  const int16_t v = static_cast<int16_t>(Top(1) + 5);
  struct Cas {
    bool zoom;
    int h;
    bool entete, icones;
  };
  const Cas cas[] = {
      {false, 11, false, true}, {false, 12, true, false}, {false, 71, true, false}, {false, 72, false, false},
      {true, 23, false, true},  {true, 24, true, false},  {true, 83, true, false},  {true, 84, false, false},
  };
  for (const Cas& c : cas) {
    SetIconeZoomAffichee(c.zoom);
    int16_t staff = -1, line = -1;
    EXPECT_EQ(GetPorteeEntete(doc, P(left + c.h, v), Point{}, &staff, &line), c.entete) << c.zoom << " " << c.h;
    if (c.entete) {
      EXPECT_EQ(staff, 1);
      EXPECT_EQ(line, 0);
    }
    EXPECT_EQ(GetPorteeIconesEntete(doc, P(left + c.h, v), Point{}, &staff, nullptr), c.icones) << c.h;
  }
  SetIconeZoomAffichee(false);
  EXPECT_FALSE(IsClicCommandeEntete(doc, Entete(0), Point{}));
  SetKeyCodeDown(kToucheCommande, true);
  EXPECT_TRUE(IsClicCommandeEntete(doc, Entete(0), Point{}));
  EXPECT_FALSE(IsClicCommandeEntete(doc, P(left + 200, Top(0) + 5), Point{}));
}

TEST_F(OutilsEntete, HeaderClicksSelectWholeStaves) {
  const int32_t fin = GetTempsDebutMesure(score, (*score)->measureCount) - 1;
  // Press on staff 0, drag down to staff 2: staves 0 to 2 over all times.
  Suivi({P(30, Top(1) + 5), P(30, Top(2) + 5)});
  EXPECT_EQ(SelectionnePorteesEntete(doc, Entete(0), Point{}), 1);
  EXPECT_EQ((*score)->firstSelectedStaff, 0);
  EXPECT_EQ((*score)->lastSelectedStaff, 2);
  EXPECT_EQ((*score)->selectionStart, -2);
  EXPECT_EQ((*score)->selectionEnd, fin);
  // A click selects its staff; Shift extends from it.
  Suivi({});
  SelectionnePorteesEntete(doc, Entete(2), Point{});
  SetKeyCodeDown(kToucheShift, true);
  SelectionnePorteesEntete(doc, Entete(1), Point{});
  EXPECT_EQ((*score)->firstSelectedStaff, 1);
  EXPECT_EQ((*score)->lastSelectedStaff, 2);
  SetKeyCodeDown(kToucheShift, false);
  // Outside the header nothing changes.
  EXPECT_EQ(SelectionnePorteesEntete(doc, P(doc->rectVue.left + 300, Top(0) + 5), Point{}), 0);
  EXPECT_EQ((*score)->firstSelectedStaff, 1);
}

TEST_F(OutilsEntete, AShiftSpacingDragChangesEveryShownStaff) {
  (*S(2))->shown = 0;
  const int16_t cachee = (*S(2))->formesBande.hauteurEcran;
  const int16_t base1 = (*S(1))->formesBande.ligneBaseEcran, cachee2 = (*S(2))->formesBande.ligneBaseEcran;
  // Height drag from staff 0: 120 pixels below its top.
  SetKeyCodeDown(kToucheShift, true);
  const int16_t haut = Top(0);
  Suivi({P(100, haut + 90), P(100, haut + 120)});
  DeplaceHauteurPortees(doc, 0, 0, P(100, haut + 72));
  EXPECT_EQ(GetLastUndoStepKind(doc), 79);
  EXPECT_EQ((*S(0))->formesBande.hauteurEcran, 120);
  EXPECT_EQ((*S(1))->formesBande.hauteurEcran, 120);
  EXPECT_EQ((*S(2))->formesBande.hauteurEcran, cachee);
  // Base-line drag on staff 1: 8 pixels further down on both shown staves.
  Place();
  const int32_t ligne = Top(1) + base1;
  Suivi({P(100, ligne + 8)});
  EXPECT_EQ(DeplacePoigneePortee(doc, S(1), ligne + 3), 1);
  EXPECT_EQ((*S(0))->formesBande.ligneBaseEcran, base1 + 8);
  EXPECT_EQ((*S(1))->formesBande.ligneBaseEcran, base1 + 8);
  EXPECT_EQ((*S(2))->formesBande.ligneBaseEcran, cachee2);
  // Without Shift only the staff itself.
  SetKeyCodeDown(kToucheShift, false);
  Place();
  Suivi({P(100, Top(1) + 100)});
  DeplaceHauteurPortees(doc, 1, 0, P(100, Top(1) + 72));
  EXPECT_EQ((*S(0))->formesBande.hauteurEcran, 120);
  EXPECT_EQ((*S(1))->formesBande.hauteurEcran, 100);
}

TEST_F(OutilsEntete, NoGuideLineUnderThePointDragsNothing) {
  SetUndoStepLabel(doc, "");
  const uint16_t avant = GetLastUndoStepKind(doc);
  const int16_t base = (*S(0))->formesBande.ligneBaseEcran;
  Suivi({P(100, Top(0) + base + 20)});
  EXPECT_EQ(DeplacePoigneePortee(doc, S(0), Top(0) + base + 12), 0);
  EXPECT_EQ((*S(0))->formesBande.ligneBaseEcran, base);
  EXPECT_EQ(GetLastUndoStepKind(doc), avant);
}

TEST_F(OutilsEntete, AStaffDraggedByItsHeaderMovesBetweenStaves) {
  PorteeHandle a = S(0), b = S(1), c = S(2);
  // Dropped on its own header: only the undo step.
  Suivi({P(40, Top(0) + 40)});
  EXPECT_EQ(DeplacePorteeEntete(doc, 0, Top(0) + 10), 0);
  EXPECT_EQ(GetLastUndoStepKind(doc), 122);
  EXPECT_EQ(S(0), a);
  EXPECT_EQ(S(1), b);
  // Dropped on the lower half of the last header: it goes last.
  Suivi({P(40, (*c)->frame.bottom - 4)});
  DeplacePorteeEntete(doc, 0, Top(0) + 10);
  EXPECT_EQ(S(0), b);
  EXPECT_EQ(S(1), c);
  EXPECT_EQ(S(2), a);
  // Back to the top from the upper half of the middle header: after staff 0.
  Place();
  Suivi({P(40, Top(1) + 4)});
  DeplacePorteeEntete(doc, 2, Top(2) + 10);
  EXPECT_EQ(S(0), b);
  EXPECT_EQ(S(1), a);
  EXPECT_EQ(S(2), c);
}

TEST_F(OutilsEntete, APressInAHeaderGoesToTheToolUnderIt) {
  const int16_t h = static_cast<int16_t>(doc->rectVue.left + 30);
  // Plain press away from every line: staff 1 is selected.
  Suivi({});
  ASSERT_EQ(GetPoigneePortee(S(1), Top(1) + 20), -1);
  EXPECT_EQ(OutilsEnteteSouris(doc, P(h, Top(1) + 20), Point{}), 1);
  EXPECT_EQ((*score)->firstSelectedStaff, 1);
  EXPECT_EQ((*score)->selectionStart, -2);
  // The hilite's layout pass set the headers' width back: placed by hand again.
  Place();
  // On staff 0's base line: the line follows the mouse 6 pixels down.
  const int16_t base = (*S(0))->formesBande.ligneBaseEcran;
  Suivi({P(h, Top(0) + base + 6)});
  EXPECT_EQ(OutilsEnteteSouris(doc, P(h, Top(0) + base + 1), Point{}), 1);
  EXPECT_EQ((*S(0))->formesBande.ligneBaseEcran, base + 6);
  // On its bottom edge: the height follows.
  Place();
  Suivi({P(h, Top(0) + 110)});
  EXPECT_EQ(OutilsEnteteSouris(doc, P(h, (*S(0))->frame.bottom - 2), Point{}), 1);
  EXPECT_EQ((*S(0))->formesBande.hauteurEcran, 110);
  // With Command: the staff is moved (here below the last one).
  Place();
  PorteeHandle premiere = S(0);
  SetKeyCodeDown(kToucheCommande, true);
  Suivi({P(h, (*S(2))->frame.bottom - 3)});
  EXPECT_EQ(OutilsEnteteSouris(doc, P(h, Top(0) + 20), Point{}), 1);
  EXPECT_EQ(S(2), premiere);
  // Outside the headers: nothing.
  EXPECT_EQ(OutilsEnteteSouris(doc, P(doc->rectVue.left + 300, Top(0) + 4), Point{}), 0);
}

TEST_F(OutilsEntete, AClickInTheScoreWindowReachesTheHeaderTools) {
  const Point local = P(doc->rectVue.left + 30, Top(2) + 20);
  Suivi({});
  ClicZonePartition(doc, PackePointFenetre(local.h, local.v));
  EXPECT_EQ((*score)->firstSelectedStaff, 2);
  EXPECT_EQ((*score)->lastSelectedStaff, 2);
  EXPECT_EQ((*score)->selectionStart, -2);
}

}  // namespace
