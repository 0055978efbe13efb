// The scroll bars of a shown score: their ranges, the view position they hold, and the
// mouse wheel over the window.
#include "engine/editing/Defilement.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/shell/CommandesMesures.h"
#include "app/shell/Molette.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/editing/Editing.h"
#include "engine/editing/Metrique.h"
#include "engine/hooks/DialogHooks.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/layout/ModesVue.h"
#include "engine/score/Partition.h"
#include "engine/selection/InsertionMesures.h"
#include "engine/score/Portee.h"
#include "engine/score/TimeModel.h"
#include "support/DocumentsShell.h"
#include "support/MenuBarReset.h"
#include "support/ScoreHelpers.h"
#include "toolkit/controls/IxelControls.h"
#include "engine/prefs/EtatOutils.h"
#include "toolkit/windows/IxelKeyMap.h"

namespace {

int16_t gNombreDefilement = 0;
bool RepondNombreDefilement(int16_t, int16_t* value) {
  *value = gNombreDefilement;
  return true;
}

class Defilement : public ::testing::Test {
 protected:
  RessourcesApplication res;
  int16_t langue = -1;
  std::vector<DocumentPartition*> docs;

  void SetUp() override {
    langue = testsupport::InstalleShellAnglais();
    ASSERT_GT(langue, 0);
  }
  void TearDown() override {
    SetKeyCodeDown(kToucheShift, false);
    SetKeyCodeDown(kToucheCommande, false);
    for (DocumentPartition* d : docs) FermeDocument(d);
    InstallDialogHooks(DialogHooks{});
    testsupport::DefaitMenusEtFenetres();
    CloseResFile(langue);
  }
  // A shown score of that many 4/4 bars in the scroll view.
  DocumentPartition* Document(int16_t mesures) {
    DocumentPartition* d = testsupport::NouveauDocumentMontre(docs);
    if (d == nullptr) return nullptr;
    if (IsVueMode1(d->currentScore)) BasculeVueMode1(d);
    SetSignaturePartition(d->currentScore, 4, 4);
    while ((*d->currentScore)->measureCount < mesures) InsereMesures(d->currentScore, 9999, 1, false, nullptr, true, true, InsertionTout, true);
    AjusteDefilements(d->currentScore);
    return d;
  }
  static int32_t LargeurZone(DocumentPartition* d) {
    Rect zone{};
    ZonePartition(d, 1, &zone);
    return zone.right - zone.left;
  }
  // The wheel of delta notches at the window's local point.
  static OSStatus Cran(DocumentPartition* d, Point local, int32_t delta) {
    const Point at = d->window->window.port.globalOrigin;
    const int16_t where[2] = {static_cast<int16_t>(at.v + local.v), static_cast<int16_t>(at.h + local.h)};
    Collection parameters = NewCollection();
    AddCollectionItem(parameters, FourCC("mloc"), static_cast<int32_t>(FourCC("qdpt")), sizeof where, where);
    AddCollectionItem(parameters, FourCC("mwdl"), static_cast<int32_t>(FourCC("long")), sizeof delta, &delta);
    const OSStatus result = GereMoletteSouris(nullptr, parameters, d->window);
    DisposeCollection(parameters);
    return result;
  }
  static Point CentreZone(DocumentPartition* d) {
    Rect zone{};
    ZonePartition(d, 1, &zone);
    return Point{static_cast<int16_t>((zone.top + zone.bottom) / 2), static_cast<int16_t>((zone.left + zone.right) / 2)};
  }
};

TEST_F(Defilement, TheHorizontalRangeEndsAWholeNotePastTheBarAfterTheLast) {
  DocumentPartition* d = Document(40);
  ASSERT_NE(d, nullptr);
  PartitionHandle s = d->currentScore;
  ControlHandle h = d->barreDefilementH;
  ASSERT_NE(h, nullptr);
  const int32_t maximum = GetControl32BitMaximum(h);
  EXPECT_EQ(maximum, GetTempsOfX(s, GetXDebutNotesMesure(s, 41) - LargeurZone(d)) + kMargeDefilementH);
  EXPECT_GT(maximum, kMargeDefilementH);
  EXPECT_EQ(GetControlViewSize(h), GetTempsOfX(s, LargeurZone(d)));
  // More bars, a longer range.
  InsereMesures(s, 9999, 10, false, nullptr, true, true, InsertionTout, true);
  AjusteDefilementHorizontal(s);
  EXPECT_GT(GetControl32BitMaximum(h), maximum);

  // The bar holds a time; the view's x is that time's, the bar line at a bar's start.
  SetPositionDefilementH(d, GetTempsDebutMesure(s, 5));
  EXPECT_EQ(GetTempsDefilement(s), GetTempsDebutMesure(s, 5));
  EXPECT_EQ(GetXDefilement(d), GetXOfTempsEx(s, GetTempsDebutMesure(s, 5)));
  SetPositionDefilementH(d, 1 << 30);
  EXPECT_EQ(GetTempsDefilement(s), GetControl32BitMaximum(h));
  SetPositionDefilementH(d, -5);
  EXPECT_EQ(GetTempsDefilement(s), 0);
  EXPECT_EQ(GetXDefilement(d), GetXOfTempsEx(s, 0));
}

TEST_F(Defilement, ThePageViewHasNoScrollTime) {
  DocumentPartition* d = Document(40);
  ASSERT_NE(d, nullptr);
  SetPositionDefilementH(d, GetTempsDebutMesure(d->currentScore, 3));
  ASSERT_GT(GetTempsDefilement(d->currentScore), 0);
  BasculeVueMode1(d);
  ASSERT_TRUE(IsVueMode1(d->currentScore));
  const int32_t valeur = GetControlValue(d->barreDefilementH);
  EXPECT_EQ(GetTempsDefilement(d->currentScore), 0);
  SetPositionDefilementH(d, valeur + 1000);
  EXPECT_EQ(GetControlValue(d->barreDefilementH), valeur);
}

TEST_F(Defilement, TheVerticalRangeFollowsTheStaves) {
  DocumentPartition* d = Document(4);
  ASSERT_NE(d, nullptr);
  PartitionHandle s = d->currentScore;
  ControlHandle v = d->barreDefilementV;
  ASSERT_NE(v, nullptr);
  ASSERT_GT((*s)->staffCount, 0);
  PorteeHandle staff = (*s)->staves[0];
  Rect zone{};
  ZonePartition(d, 1, &zone);
  // Staves shorter than the window: nothing to scroll.
  (*staff)->hauteurPortee = 10;
  AjusteDefilementVertical(s);
  EXPECT_EQ(GetControl32BitMaximum(v), 0);
  // Taller: the overflow, and the value falls with a shrinking maximum.
  const int16_t grande = static_cast<int16_t>(zone.bottom - zone.top + 500);
  (*staff)->hauteurPortee = grande;
  AjusteDefilementVertical(s);
  const int32_t maximum = GetControl32BitMaximum(v);
  EXPECT_GE(maximum, 500);
  SetControlValue(v, maximum);
  (*staff)->hauteurPortee = static_cast<int16_t>(grande - 200);
  AjusteDefilementVertical(s);
  EXPECT_EQ(GetControl32BitMaximum(v), maximum - 200);
  EXPECT_EQ(GetControlValue(v), maximum - 200);
  // A new staff shows the bottom.
  SetControlValue(v, 0);
  MontreNouvellePortee(d);
  EXPECT_EQ(GetControlValue(v), maximum - 200);
}

TEST_F(Defilement, GoingToABarMovesTheView) {
  DocumentPartition* d = Document(40);
  ASSERT_NE(d, nullptr);
  DialogHooks h = GetDialogHooks();
  h.valeurCourte = RepondNombreDefilement;
  InstallDialogHooks(h);
  gNombreDefilement = 12;
  AllerAMesure(d);
  EXPECT_EQ(GetTempsDefilement(d->currentScore), GetTempsDebutMesure(d->currentScore, 11));
  EXPECT_GT(GetXDefilement(d), 0);
}

TEST_F(Defilement, TheWheelScrollsTheStavesAndZoomsWithCommand) {
  DocumentPartition* d = Document(40);
  ASSERT_NE(d, nullptr);
  PartitionHandle s = d->currentScore;
  (*(*s)->staves[0])->hauteurPortee = 2000;
  AjusteDefilementVertical(s);
  const Point p = CentreZone(d);
  // A zero delta is left to others.
  EXPECT_EQ(Cran(d, p, 0), eventNotHandledErr);
  SetControlValue(d->barreDefilementV, 100);
  EXPECT_EQ(Cran(d, p, 3), 0);
  EXPECT_EQ(GetControlValue(d->barreDefilementV), 88);
  // Shift: in time, a twentieth of the visible range a notch.
  SetKeyCodeDown(kToucheShift, true);
  EXPECT_EQ(Cran(d, p, -2), 0);
  EXPECT_GT(GetTempsDefilement(s), 0);
  EXPECT_EQ(GetControlValue(d->barreDefilementV), 88);
  // Command: the zoom changes, nothing scrolls.
  SetKeyCodeDown(kToucheShift, false);
  SetKeyCodeDown(kToucheCommande, true);
  const int16_t zoom = (*s)->resolutionH;
  EXPECT_EQ(Cran(d, p, 1), 0);
  EXPECT_GT((*s)->resolutionH, zoom);
  EXPECT_EQ(GetControlValue(d->barreDefilementV), 88);
  EXPECT_EQ(Cran(d, p, -1), 0);
  EXPECT_EQ((*s)->resolutionH, zoom);
}

}  // namespace
