// The chord-diagram tool: a click off the diagrams inserts one through the diagram dialog, a
// double click on one edits it, the delete tool's click removes it.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "engine/CablageMoteur.h"
#include "engine/ObservateursMoteur.h"
#include "engine/chords/Chords.h"
#include "engine/score/Recalcul.h"
#include "engine/diagrams/Diagrams.h"
#include "engine/drawing/Drawing.h"
#include "engine/hooks/Hooks.h"
#include "engine/layout/Layout.h"
#include "engine/stafftypes/StaffTypes.h"
#include "engine/click/Click.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/hooks/DialogHooks.h"
#include "engine/layout/Zoom.h"
#include "engine/score/PorteeList.h"
#include "engine/diagrams/DiagrammesPortee.h"
#include "engine/click/OutilDiagramme.h"
#include "engine/drawing/PorteesAuPoint.h"
#include "engine/score/MetriquesPortee.h"
#include "engine/stafftypes/HampesCrochets.h"
#include "support/DrawingPort.h"
#include "support/PartitionGravee.h"

namespace {

// What the stand-in dialog answers and what it was shown.
struct Dialogue {
  bool accepte = true;
  const char* nom = "C";
  int32_t appels = 0;
  DiagrammePortee vu{};
} gDialogue;

bool DialogueFactice(DocumentPartition*, PorteeHandle, DiagrammePortee* d) {
  ++gDialogue.appels;
  gDialogue.vu = *d;
  if (!gDialogue.accepte) return false;
  std::memset(d->chord.name, 0, sizeof d->chord.name);
  std::strcpy(d->chord.name, gDialogue.nom);
  d->ChordNumber = 7;
  return true;
}

class OutilDiagramme : public ::testing::Test {
 protected:
  DocumentPartition* doc = nullptr;
  PorteeHandle staff = nullptr;
  ObservateursModele avant{};
  DialogHooks hooks{};
  void SetUp() override {
    avant = Observateurs();
    ObservateursModele t = avant;
    RemplitObservateursMoteur(&t);
    InstalleObservateurs(t);
    hooks = GetDialogHooks();
    DialogHooks h = hooks;
    h.diagrammePortee = DialogueFactice;
    InstallDialogHooks(h);
    gDialogue = Dialogue{};
    PartitionHandle score = nullptr;
    doc = testsupport::NouveauDocumentMesures(2, &score);
    ASSERT_NE(score, nullptr);
    staff = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
    testsupport::AjouteNotesGravees(staff, {{67, testsupport::kNoire}, {71, testsupport::kNoire}});
    ReprendCalculs(score);
    InvalideCalculsPartition(score, RecalculHorizontal | RecalculTemps);
    RecalculePartition(score, RecalculHorizontal | RecalculTemps);
    testsupport::PrepareVueDefilee(doc, 72, 600, 300);
    RecalculePartition(score, 7);
  }
  void TearDown() override {
    SetExtraClicks(-1);
    LibereDiagrammes(staff);
    testsupport::LiberePartitionGravee(doc);
    InstallDialogHooks(hooks);
    InstalleObservateurs(avant);
  }
  // A point of the staff's band in view units, x points right of its left.
  Point PointPortee(int32_t x, int32_t sousHaut) const {
    return Point{static_cast<int16_t>((*staff)->metriquesVue.bande.top + sousHaut),
                 static_cast<int16_t>((*staff)->metriquesVue.bande.left + x)};
  }
  LongRect Rect(int16_t n) const {
    LongRect r{};
    RectDiagrammeVue(staff, n, &r);
    return r;
  }
};

// The first click on a staff that never had a diagram makes its list with one, centred on the
// click across, shown though the staff hid its diagrams, the dialog given the model (52 points
// wide, fixed scale, the name drawn); the model then takes the new chord. A click on the staff
// puts the diagram a space over it and over the notes there, the staff moving down in its band
// to hold it, below the bar numbers at the band's top (over them without numbers).
TEST_F(OutilDiagramme, AClickOffTheDiagramsInsertsOneCentredOnIt) {
  (*staff)->fichier.IsHideChordDiagram = 1;
  (*staff)->barNumbering.type = 1;
  (*staff)->barNumbering.yPosition = 2;
  (*staff)->barNumbering.style.size = 10;
  const int32_t numeros = 2 + 10 + 2 + 2;
  ASSERT_EQ(HauteurNumerosMesuresBande(staff), numeros);
  ASSERT_EQ((*staff)->chordDiagrams, nullptr);
  const int16_t baseAvant = (*staff)->baseLine;
  ASSERT_EQ((*staff)->lyricsFlag, 0);
  const int32_t parolesSousBase = (*staff)->fichier.LyricsYPosition - baseAvant;
  const int32_t espace = static_cast<int32_t>(std::lround(InterlignePortee(*staff)));
  // Over the second note, a B with its stem up, on the staff's middle line.
  const EvenementRecord second = reinterpret_cast<const EvenementRecord*>(*(*staff)->events)[1];
  const int32_t boutHampe = GetYSymboleEcran(staff, 1) - (*staff)->frame.top - (*staff)->formesBande.ligneBaseEcran -
                            GetLongueurHampeVue(staff, &second, 1);
  ASSERT_LT(boutHampe, -4 * espace) << "the stem ends above the top line";
  const Point p{static_cast<int16_t>((*staff)->metriquesVue.bande.top + baseAvant - 2 * espace),
                static_cast<int16_t>(GetXEvenement(staff, 1) + 2)};
  ASSERT_TRUE(CliqueDiagramme(doc, static_cast<int16_t>((*staff)->index), p));
  ASSERT_EQ(gDialogue.appels, 1);
  EXPECT_EQ(gDialogue.vu.AreaRight - gDialogue.vu.AreaLeft, 1664);
  EXPECT_EQ(gDialogue.vu.IsFixedScale, 1);
  EXPECT_EQ(gDialogue.vu.AfficheNom, 1);
  EXPECT_EQ(gDialogue.vu.Selectionne, 1);
  ASSERT_EQ(NbDiagrammes(staff), 1);
  EXPECT_EQ((*staff)->fichier.IsHideChordDiagram, 0);
  const LongRect r = Rect(0);
  EXPECT_NEAR((r.left + r.right) / 2, p.h, 1);
  EXPECT_NEAR(r.right - r.left, PointsToViewUnits((*staff)->score, 52), 1);
  const DiagrammePortee* d = GetDiagrammePorteeObjet(staff, 0);
  EXPECT_LE(d->AreaBottom, boutHampe - espace + 1);
  EXPECT_GE(d->AreaBottom, boutHampe - 2 * espace) << "no farther than it must";
  EXPECT_EQ(d->AreaTop, -(*staff)->baseLine + numeros) << "the band's top holds it under the bar numbers";
  EXPECT_GT((*staff)->baseLine, baseAvant);
  EXPECT_EQ((*staff)->fichier.LyricsYPosition - (*staff)->baseLine, parolesSousBase)
      << "the lyric line of lyrics added later stays under the staff";
  EXPECT_GE((*staff)->staffHeight - (*staff)->baseLine, 72 - baseAvant) << "the room below kept";
  EXPECT_STREQ(GetDiagrammePorteeObjet(staff, 0)->chord.name, "C");
  EXPECT_STREQ(GetDiagrammeModele().chord.name, "C");
  EXPECT_EQ(GetDiagrammeModele().EtatDiagramme, 0);
  // A click far above the band keeps the diagram's top at the band's top.
  gDialogue.nom = "G";
  ASSERT_TRUE(CliqueDiagramme(doc, static_cast<int16_t>((*staff)->index), PointPortee(400, -300)));
  ASSERT_EQ(NbDiagrammes(staff), 2);
  EXPECT_EQ(GetDiagrammePorteeObjet(staff, 1)->AreaTop, -(*staff)->baseLine + numeros);
  EXPECT_STREQ(gDialogue.vu.chord.name, "C") << "the next diagram starts from the last one";
  (*staff)->barNumbering.type = 0;
  ASSERT_EQ(HauteurNumerosMesuresBande(staff), 0);
  ASSERT_TRUE(CliqueDiagramme(doc, static_cast<int16_t>((*staff)->index), PointPortee(200, -300)));
  ASSERT_EQ(NbDiagrammes(staff), 3);
  int32_t haut = INT32_MAX;
  for (int16_t i = 0; i < 3; ++i) haut = std::min(haut, GetDiagrammePorteeObjet(staff, i)->AreaTop);
  EXPECT_EQ(haut, -(*staff)->baseLine) << "without numbers the band's top";
}

// The dialog cancelled: no list, no entry.
TEST_F(OutilDiagramme, ACancelledDialogAddsNothing) {
  gDialogue.accepte = false;
  EXPECT_FALSE(CliqueDiagramme(doc, static_cast<int16_t>((*staff)->index), PointPortee(200, 20)));
  EXPECT_EQ(gDialogue.appels, 1);
  EXPECT_EQ(NbDiagrammes(staff), 0);
  EXPECT_FALSE(CliqueDiagramme(doc, 99, PointPortee(200, 20)));
  EXPECT_EQ(gDialogue.appels, 1);
}

// A double click on a diagram edits it where it stands; the delete tool removes it.
TEST_F(OutilDiagramme, ADoubleClickEditsTheDiagramInPlaceAndTheDeleteToolRemovesIt) {
  const Point p = PointPortee(200, 20);
  ASSERT_TRUE(CliqueDiagramme(doc, static_cast<int16_t>((*staff)->index), p));
  const LongRect avant = Rect(0);
  SetExtraClicks(1);
  gDialogue.nom = "Am7";
  ASSERT_TRUE(CliqueDiagramme(doc, static_cast<int16_t>((*staff)->index), p));
  EXPECT_EQ(gDialogue.appels, 2);
  EXPECT_STREQ(gDialogue.vu.chord.name, "C");
  ASSERT_EQ(NbDiagrammes(staff), 1);
  EXPECT_STREQ(GetDiagrammePorteeObjet(staff, 0)->chord.name, "Am7");
  const LongRect apres = Rect(0);
  EXPECT_EQ(apres.left, avant.left);
  EXPECT_EQ(apres.top, avant.top);
  SupprimeDiagrammeClic(doc, staff, 0);
  EXPECT_EQ(NbDiagrammes(staff), 0);
  SupprimeDiagrammeClic(doc, staff, 0);  // nothing left: nothing happens
  EXPECT_EQ(NbDiagrammes(staff), 0);
}

}  // namespace
