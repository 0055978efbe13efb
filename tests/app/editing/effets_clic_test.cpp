// The effect tool in the score area: a click on empty staff space places a box and opens the
// effects dialog, a click on a box in the deletion mode deletes it, and boxes keep their
// place in the music when bars are inserted before them.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "app/palettes/PalettesSaisie.h"
#include "app/shell/Evenements.h"
#include "workspace/Workspace.h"
#include "app/editing/OutilsPartition.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/editing/EffetsPortees.h"
#include "engine/hooks/DialogHooks.h"
#include "engine/layout/BarGeometry.h"
#include "engine/layout/CoordonneesFenetre.h"
#include "engine/layout/ModesVue.h"
#include "engine/layout/Zoom.h"
#include "engine/playback/EffetsFX.h"
#include "engine/playback/SelectionFX.h"
#include "engine/selection/CommandesSelection.h"
#include "engine/selection/Selection.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/PrefixeTexteStyle.h"
#include "engine/score/TableMesures.h"
#include "engine/measures/InsertionMesures.h"
#include "engine/click/CibleClic.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "support/FenetreShellDefilee.h"
#include "toolkit/drawing/IxelColors.h"
#include "toolkit/drawing/IxelPalette.h"
#include "toolkit/drawing/IxelShapes.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRaster.h"
#include "toolkit/platform/PlatformInput.h"
#include "toolkit/windows/IxelKeyMap.h"
#include "engine/prefs/EtatOutils.h"
#include "engine/editing/InsertionMesuresPartition.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/score/TimeModel.h"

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
  // A mouse-down through the event dispatch; the drag's positions, if any, are followed
  // before the release.
  void CliqueEffet(Point local, std::vector<Point> suivi = {}, bool shift = false) {
    const Point global = Global(local);
    if (!suivi.empty()) SetSuiviSouris(suivi.data(), static_cast<int32_t>(suivi.size()));
    UpdatePlatformInputState(0, global, suivi.empty() ? 0 : 1);
    if (shift) SetKeyCodeDown(kToucheShift, true);
    EventRecord e{};
    e.what = mouseDown;
    e.where = global;
    DispatchEvent(&e, nullptr, nullptr);
    if (shift) SetKeyCodeDown(kToucheShift, false);
    UpdatePlatformInputState(0, global, 0);
    SetSuiviSouris(nullptr, 0);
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
  // The undo item names the insertion and the staff.
  char annule[256] = "";
  ASSERT_TRUE(GetUndoMenuText(d, annule));
  EXPECT_EQ(GetLastUndoStepKind(d), 75);
  EXPECT_NE(std::string(annule).find("New effect '" + std::string(StyledTextPlainPart(GetNomPortee(staff))) + "'"),
            std::string::npos)
      << annule;
  LongRect r{};
  GetRectFX(d, staff, 0, &r);
  EXPECT_NEAR(r.right - r.left, PointsToViewUnits(score, 100), 2);

  // On the box: its body, its corner handle, and in the deletion mode its deletion.
  const int16_t mi = static_cast<int16_t>((r.top + r.bottom) / 2 - (*staff)->metriquesVue.bande.top);
  const Point milieu = SurPorteeAu((e->AreaLeft + e->AreaRight) / 2, mi);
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

// The box's frame: each edge within 3 units of the click is taken and follows the mouse alone,
// never closer than a sixteenth; a hidden box is found only while handles show, none on a staff
// hiding its effects, and of two boxes over the point the first listed.
TEST_F(OutilEffets, EachEdgeUnderTheClickSizesTheBoxAndHiddenBoxesAreFoundOnlyWhileHandlesShow) {
  PartitionHandle score = d->currentScore;
  PorteeHandle staff = Portee0();
  const int32_t t = GetTempsDebutMesure(score, 1);
  ASSERT_GE(AjouteFX(staff), 0);
  ObjetFX* e = GetFX(staff, 0);
  InitFX(e);
  e->AreaLeft = t, e->AreaRight = t + 80640, e->AreaTop = 4, e->AreaBottom = 36;
  LongRect r{};
  GetRectFX(d, staff, 0, &r);
  const int32_t mv = (r.top + r.bottom) / 2, mh = (r.left + r.right) / 2;
  struct Cas {
    int32_t h, v;
    int16_t partie;
  } const cas[] = {{mh, mv, 0}, {r.right - 2, mv, 1}, {r.left + 3, r.bottom, 2 | 4}, {mh, r.top + 1, 8}};
  for (const Cas& c : cas) {
    int16_t partie = -1;
    EXPECT_EQ(FXSousSouris(d, staff, c.h, c.v, &partie), 0) << c.h << "," << c.v;
    EXPECT_EQ(partie, c.partie) << c.h << "," << c.v;
  }

  // Window points of the box's edges.
  PlacePorteesVueDefilee(d);
  const int16_t y = static_cast<int16_t>((*staff)->frame.top + mv - (*staff)->metriquesVue.bande.top);
  auto x = [&](int32_t tick) { return AuTemps(tick).h; };
  SetModeEditionCourant(15);
  const Point droite{y, static_cast<int16_t>(x(e->AreaRight) - 1)};
  CliqueEffet(droite, {Point{y, static_cast<int16_t>(droite.h + 40)}});
  e = GetFX(staff, 0);
  EXPECT_GT(e->AreaRight, t + 80640 + 20160);
  EXPECT_EQ(e->AreaLeft, t);
  EXPECT_EQ(e->AreaTop, 4);
  EXPECT_EQ(e->AreaBottom, 36);
  // The left edge dragged far past the right one stops a sixteenth before it.
  const int32_t fin = e->AreaRight;
  const Point gauche{y, static_cast<int16_t>(x(e->AreaLeft) + 1)};
  CliqueEffet(gauche, {Point{y, static_cast<int16_t>(x(fin) + 200)}});
  e = GetFX(staff, 0);
  EXPECT_EQ(e->AreaRight, fin);
  EXPECT_EQ(e->AreaLeft, fin - 10080);

  // Hidden: found only while handles show. A staff hiding its effects finds none.
  ASSERT_GE(AjouteFX(staff), 0);
  *GetFX(staff, 1) = *GetFX(staff, 0);
  GetFX(staff, 0)->shown = 0;
  GetRectFX(d, staff, 1, &r);
  const int32_t h = (r.left + r.right) / 2;
  const uint8_t avant = SetPoigneesAffichees(0);
  EXPECT_EQ(FXSousSouris(d, staff, h, mv, nullptr), 1);
  SetPoigneesAffichees(1);
  d->fichier.IsDisplayControlHandles = 1;
  EXPECT_EQ(FXSousSouris(d, staff, h, mv, nullptr), 0);
  (*staff)->fichier.IsHideFXProcessor = 1;
  EXPECT_EQ(FXSousSouris(d, staff, h, mv, nullptr), -1);
  (*staff)->fichier.IsHideFXProcessor = 0;
  SetPoigneesAffichees(avant);
}

// With Shift, a box of the selection dragged by its body takes the other selected boxes along
// by the same time and height, never before the score's start, and one undo puts them all
// back; without Shift, a box is selected and moved alone.
TEST_F(OutilEffets, SelectedBoxesAreDraggedTogetherAndAnOtherBoxAlone) {
  PartitionHandle score = d->currentScore;
  PorteeHandle staff = Portee0();
  const int32_t t = GetTempsDebutMesure(score, 1);
  const int32_t debuts[] = {t, t + 80640, t + 161280};
  for (int32_t debut : debuts) {
    const int16_t k = AjouteFX(staff);
    ASSERT_GE(k, 0);
    ObjetFX* e = GetFX(staff, k);
    InitFX(e);
    e->AreaLeft = debut, e->AreaRight = debut + 40320, e->AreaTop = 4, e->AreaBottom = 36;
    e->IsSelected = debut != debuts[2];
  }
  std::vector<ObjetFX> avant;
  for (int16_t i = 0; i < 3; ++i) avant.push_back(*GetFX(staff, i));
  PlacePorteesVueDefilee(d);
  LongRect r{};
  GetRectFX(d, staff, 0, &r);
  const int16_t y = static_cast<int16_t>((*staff)->frame.top + (r.top + r.bottom) / 2 - (*staff)->metriquesVue.bande.top);
  const Point corps{y, AuTemps(t + 20160).h};
  SetModeEditionCourant(15);
  SetModeEditionCourant(15);
  CliqueEffet(corps, {Point{static_cast<int16_t>(y + 6), static_cast<int16_t>(corps.h + 60)}}, true);
  const int32_t dt = GetFX(staff, 0)->AreaLeft - avant[0].AreaLeft;
  const int32_t dy = GetFX(staff, 0)->AreaTop - avant[0].AreaTop;
  EXPECT_GT(dt, 0);
  EXPECT_GT(dy, 0);
  EXPECT_EQ(GetFX(staff, 1)->AreaLeft, avant[1].AreaLeft + dt);
  EXPECT_EQ(GetFX(staff, 1)->AreaRight, avant[1].AreaRight + dt);
  EXPECT_EQ(GetFX(staff, 1)->AreaTop, avant[1].AreaTop + dy);
  EXPECT_EQ(GetFX(staff, 1)->AreaBottom, avant[1].AreaBottom + dy);
  EXPECT_EQ(GetFX(staff, 2)->AreaLeft, avant[2].AreaLeft);
  EXPECT_EQ(GetFX(staff, 2)->AreaTop, avant[2].AreaTop);
  EXPECT_TRUE(GetFX(staff, 1)->IsSelected);

  UndoLastStep(d, 1);
  staff = Portee0();  // the undo puts back copies of the staves
  ASSERT_EQ(NbFX(staff), 3);
  for (int16_t i = 0; i < 3; ++i) {
    EXPECT_EQ(GetFX(staff, i)->AreaLeft, avant[i].AreaLeft) << i;
    EXPECT_EQ(GetFX(staff, i)->AreaTop, avant[i].AreaTop) << i;
  }

  // Far to the left: the first box stops at the start, the second keeps its distance.
  PlacePorteesVueDefilee(d);
  CliqueEffet(corps, {Point{y, static_cast<int16_t>(corps.h - 2000)}}, true);
  EXPECT_EQ(GetFX(staff, 0)->AreaLeft, 0);
  EXPECT_EQ(GetFX(staff, 1)->AreaLeft - GetFX(staff, 0)->AreaLeft, avant[1].AreaLeft - avant[0].AreaLeft);

  // A Shift-click without a move on a box outside the selection adds it and opens nothing.
  const int dialogues = gDialoguesEffets;
  GetFX(staff, 2)->IsSelected = 0;
  PlacePorteesVueDefilee(d);
  CliqueEffet(Point{y, AuTemps(avant[2].AreaLeft + 20160).h}, {}, true);
  EXPECT_EQ(gDialoguesEffets, dialogues);
  EXPECT_EQ(NbFX(staff), 3);
  EXPECT_TRUE(GetFX(staff, 0)->IsSelected);
  EXPECT_TRUE(GetFX(staff, 2)->IsSelected);

  // A plain drag of the third box: it alone moves and is the only one selected after.
  const ObjetFX premier = *GetFX(staff, 0), second = *GetFX(staff, 1);
  PlacePorteesVueDefilee(d);
  const Point troisieme{y, AuTemps(avant[2].AreaLeft + 20160).h};
  CliqueEffet(troisieme, {Point{y, static_cast<int16_t>(troisieme.h + 40)}});
  EXPECT_GT(GetFX(staff, 2)->AreaLeft, avant[2].AreaLeft);
  EXPECT_EQ(GetFX(staff, 0)->AreaLeft, premier.AreaLeft);
  EXPECT_EQ(GetFX(staff, 1)->AreaLeft, second.AreaLeft);
  EXPECT_FALSE(GetFX(staff, 0)->IsSelected);
  EXPECT_FALSE(GetFX(staff, 1)->IsSelected);
  EXPECT_TRUE(GetFX(staff, 2)->IsSelected);
}

// A selected box is framed with corner handles in the selection colour (drawn here into an
// offscreen as large as the window); a reset selection takes its flag back, and a selection
// asked within the range gives it to the boxes meeting the range only.
TEST_F(OutilEffets, ASelectedBoxIsFramedAndTheScoresSelectionGivesOrTakesItsFlag) {
  PartitionHandle score = d->currentScore;
  PorteeHandle staff = Portee0();
  const int32_t t = 40320;
  ASSERT_GE(AjouteFX(staff), 0);
  ObjetFX* e = GetFX(staff, 0);
  InitFX(e);
  e->AreaLeft = t, e->AreaRight = t + 80640, e->AreaTop = 4, e->AreaBottom = 36;
  e->IsSelected = 1;
  RedessinePartition(d, 15);
  // The window point of the box's top-left corner, from its time and its height on the staff.
  PlacePorteesVueDefilee(d);
  const Point coin{static_cast<int16_t>((*staff)->frame.top + PointsToViewUnits(score, 4)), AuTemps(t).h};
  RGBColor attendu{};
  GetPaletteColor(CouleurSelectionDiscontinue(), &attendu);
  // The frame shows on white: some channel at least a quarter darker.
  EXPECT_LT(std::min({attendu.red, attendu.green, attendu.blue}), 0xC000);
  auto marque = [&]() {
    GrafPtr avant = nullptr;
    GetPort(&avant);
    PortRecord* port = NewOffscreenPort(1600, 1000, 32, 1);
    EXPECT_NE(port, nullptr);
    if (port == nullptr) return -1;
    SetPort(port);
    ForeColor(kWhiteColor);
    const Rect tout{0, 0, 1000, 1600};
    PaintRect(&tout);
    InvalideFXSelectionnes(d);
    int n = 0;
    for (int16_t dv = -1; dv <= 1; ++dv)
      for (int16_t dh = -1; dh <= 1; ++dh) {
        RGBColor c{};
        GetCPixel(static_cast<int16_t>(coin.h + dh), static_cast<int16_t>(coin.v + dv), &c);
        n += (c.red >> 8) == (attendu.red >> 8) && (c.green >> 8) == (attendu.green >> 8) && (c.blue >> 8) == (attendu.blue >> 8);
      }
    SetPort(avant);
    DisposePort(port);
    return n;
  };
  (*score)->selectionStart = (*score)->selectionEnd = 0;
  EXPECT_TRUE(ExisteFXSelectionnes(score));
  EXPECT_EQ(marque(), 9);  // the 5 x 5 handle over the corner
  e->IsSelected = 0;
  EXPECT_FALSE(ExisteFXSelectionnes(score));
  EXPECT_EQ(marque(), 0);

  // Everything selected holds the box by its time; a reset selection clears its flag.
  GetFX(staff, 0)->IsSelected = 1;
  SelectionneToutePartition(d);
  EXPECT_TRUE(FXDansSelection(score, 0, GetFX(staff, 0)));
  ResetSelection(d, 1);
  EXPECT_EQ(GetFX(staff, 0)->IsSelected, 0);
  // Only boxes meeting the range when asked so.
  SetScoreSelection(d, 0, 0, t / 2, 0, 0);
  SelectionneFXZone(d, 1, true);
  EXPECT_EQ(GetFX(staff, 0)->IsSelected, 0);
  SetScoreSelection(d, 0, t, t + 40320, 0, 0);
  SelectionneFXZone(d, 1, true);
  EXPECT_EQ(GetFX(staff, 0)->IsSelected, 1);
}

}  // namespace
