// The chord-diagram tool: a click off the diagrams inserts one through the diagram dialog, a
// double click on one edits it, the delete tool's click removes it.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/CablageMoteur.h"
#include "engine/ObservateursMoteur.h"
#include "engine/chords/Chords.h"
#include "engine/score/Recalcul.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "engine/hooks/DialogHooks.h"
#include "engine/layout/Zoom.h"
#include "engine/score/PorteeList.h"
#include "engine/diagrams/DiagrammesPortee.h"
#include "engine/click/OutilDiagramme.h"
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
// click, shown though the staff hid its diagrams, the dialog given the model (52 points wide,
// fixed scale, the name drawn); the model then takes the new chord.
TEST_F(OutilDiagramme, AClickOffTheDiagramsInsertsOneCentredOnIt) {
  (*staff)->fichier.IsHideChordDiagram = 1;
  ASSERT_EQ((*staff)->chordDiagrams, nullptr);
  const Point p = PointPortee(200, 40);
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
  EXPECT_NEAR((r.top + r.bottom) / 2, p.v, 1);
  EXPECT_STREQ(GetDiagrammePorteeObjet(staff, 0)->chord.name, "C");
  EXPECT_STREQ(GetDiagrammeModele().chord.name, "C");
  EXPECT_EQ(GetDiagrammeModele().EtatDiagramme, 0);
  // A click far above the band keeps the diagram's top at the band's top.
  gDialogue.nom = "G";
  ASSERT_TRUE(CliqueDiagramme(doc, static_cast<int16_t>((*staff)->index), PointPortee(400, -300)));
  ASSERT_EQ(NbDiagrammes(staff), 2);
  EXPECT_EQ(GetDiagrammePorteeObjet(staff, 1)->AreaTop, -(*staff)->baseLine);
  EXPECT_STREQ(gDialogue.vu.chord.name, "C") << "the next diagram starts from the last one";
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
