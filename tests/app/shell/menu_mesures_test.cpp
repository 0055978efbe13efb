// The measures menu's insert and merge items: dialog 1047 driven through the event queue,
// the insertion it asks for as one undo step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell/Commandes.h"
#include "app/shell/CommandesEdition.h"
#include "app/shell/FenetresDocuments.h"
#include "workspace/Workspace.h"
#include "engine/chords/Chords.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/editing/ActionsMesure.h"
#include "engine/editing/Metrique.h"
#include "engine/playback/Playback.h"
#include "engine/utils/EngineUtils.h"
#include "engine/score/Partition.h"
#include "engine/score/TimeModel.h"
#include "engine/measures/InsertionMesures.h"
#include "engine/chords/NotesAccords.h"
#include "engine/editing/InsertionMesuresPartition.h"
#include "engine/playback/CourbesEffets.h"
#include "engine/playback/EffetsFX.h"
#include "engine/score/Evenements.h"
#include "engine/score/FinPortee.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/TempsEvenements.h"
#include "engine/stream/Courbes.h"
#include "support/DialogScript.h"
#include "support/DocumentsShell.h"
#include "support/MenuBarReset.h"
#include "support/ScoreHelpers.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

// Drives the measures menu of a real shell document and checks the score afterwards. SetUp builds
// an English shell and a 4/4 score of four measures, then hooks the member script into the dialog
// layer. A test fills that script with steps, mostly through Joue, and runs a menu command; the
// dialog it opens plays them, and the test then reads the score and the last undo kind. A step
// pairs a dialog item with an optional callback, which runs before the item is hit: item 1
// confirms, item 2 cancels.
class MenuInsereMesures : public ::testing::Test {
 protected:
  // Built before SetUp and destroyed after TearDown, so it outlives the documents and windows of
  // the test.
  RessourcesApplication res;
  int16_t langue = -1;
  std::vector<DocumentPartition*> docs;
  DocumentPartition* d = nullptr;
  testsupport::ScriptDialogue script;

  void SetUp() override {
    langue = testsupport::InstalleShellAnglais();
    ASSERT_GT(langue, 0);
    d = testsupport::NouveauDocumentMontre(docs);
    ASSERT_NE(d, nullptr);
    // 4/4 makes a measure exactly kTicksRonde long; the tests rely on this when they write
    // positions as multiples of it.
    SetSignaturePartition(d->currentScore, 4, 4);
    // One measure is added per pass, at a position far past the end, so the loop ends only if the
    // insertion really raises measureCount.
    while ((*d->currentScore)->measureCount < 4)
      InsereMesures(d->currentScore, 9999, 1, false, nullptr, true, true, InsertionTout, true);
    // The hook keeps the address of the member, so a new script must be assigned into script,
    // never put in another object.
    SetDialogScript(testsupport::JoueScriptDialogue, &script);
  }
  // Also runs when an ASSERT in SetUp fails. The script is unhooked here because its address dies
  // with the fixture.
  void TearDown() override {
    for (DocumentPartition* doc : docs) FermeDocument(doc);
    SetDialogScript(nullptr, nullptr);
    testsupport::DefaitMenusEtFenetres();
    CloseResFile(langue);
  }
  // m counts from 0, whereas the dialog's measure field counts from 1: measure 2 in the dialog is
  // Signature(1).
  std::pair<int, int> Signature(int m) {
    SignatureMesure s{};
    GetSignatureMesure(d->currentScore, m, &s);
    return {s.ActualTimeSignatureNumerator, s.ActualTimeSignatureDenominator};
  }
  int16_t Mesures() { return (*d->currentScore)->measureCount; }
  // Runs the steps on the dialog the menu item opens.
  void Joue(int16_t item, std::vector<testsupport::PasDialogue> pas) {
    // Assigning over the member keeps the address given to SetDialogScript and drops whatever an
    // earlier run left behind.
    script = testsupport::ScriptDialogue{std::move(pas), 0};
    ExecuteCommandeMenu(128, item);
  }
};

TEST_F(MenuInsereMesures, TheDialogShowsTheStaffAndObjectChoicesAndCancelChangesNothing) {
  std::string titre, libelle;
  bool choix = false, signature = true;
  int16_t position = 0;
  (*d->currentScore)->selectionStart = kTicksRonde + 10;  // in measure 2
  (*d->currentScore)->selectionEnd = kTicksRonde + 20;
  // The selection starts 10 ticks into the second measure, so the position field should propose 2.
  // The callback copies values out because the dialog is gone by the time they are checked.
  Joue(1, {{2, [&](DialogPtr dlg) {
              char t[256] = "";
              GetWTitleText(&dlg->window, t);
              titre = t;
              libelle = testsupport::DialogItemText(dlg, 15);
              position = GetValTexteItem(dlg, 4);
              choix = IsItemVisible(dlg, 7) && IsItemVisible(dlg, 13) && GetValItem(dlg, 9) == 1;
              // True if either signature field shows, so the EXPECT_FALSE below demands that both
              // be hidden.
              signature = IsItemVisible(dlg, 5) || IsItemVisible(dlg, 6);
            }}});
  EXPECT_EQ(titre, "Insert measures");
  EXPECT_EQ(libelle, "Number of measures to insert:");
  EXPECT_EQ(position, 2);
  EXPECT_TRUE(choix);
  EXPECT_FALSE(signature);
  EXPECT_EQ(Mesures(), 4);
}

TEST_F(MenuInsereMesures, NewMeasuresTakeTheTypedSignatureAndTheMeasureThereKeepsItsOwn) {
  bool echange = false;
  // Read before the command, so that kind 29 is known to come from this insertion and not from an
  // earlier step.
  const uint16_t avant = GetLastUndoStepKind(d);
  // Item 14 has to be hit first: it hides item 7 and shows the signature fields 5 and 6, which the
  // second step then fills in.
  Joue(1, {{14, nullptr},
           {1, [&](DialogPtr dlg) {
              echange = IsItemVisible(dlg, 5) && IsItemVisible(dlg, 6) && !IsItemVisible(dlg, 7);
              // Four measures, placed before measure 2, in 3/4.
              SetValTexteItem(dlg, 3, 4);
              SetValTexteItem(dlg, 4, 2);
              SetValTexteItem(dlg, 5, 3);
              SetValTexteItem(dlg, 6, 4);
            }}});
  EXPECT_TRUE(echange);
  ASSERT_EQ(Mesures(), 8);
  EXPECT_NE(GetLastUndoStepKind(d), avant);
  EXPECT_EQ(GetLastUndoStepKind(d), 29);
  EXPECT_EQ(Signature(0), std::make_pair(4, 4));
  // Counted from 0, the new measures are 1 to 4, and the old second measure moves from 1 to 5 with
  // its 4/4.
  for (int m = 1; m <= 4; ++m) EXPECT_EQ(Signature(m), std::make_pair(3, 4)) << m;
  EXPECT_EQ(Signature(5), std::make_pair(4, 4));
  // Four 3/4 measures hold 12 quarters; at 40320 ticks each that is 483840.
  EXPECT_EQ(GetTempsDebutMesure(d->currentScore, 5) - GetTempsDebutMesure(d->currentScore, 1), 483840);
}

TEST_F(MenuInsereMesures, TheStaffChoiceIsRememberedAndCodesOpenTheDialogs) {
  Joue(1, {{8, nullptr}, {1, [](DialogPtr dlg) { SetValTexteItem(dlg, 3, 2); }}});
  EXPECT_EQ(Mesures(), 6);
  // Starts at -1 so that a dialog that never opens cannot pass for a stored 0.
  int32_t autres = -1;
  Joue(1, {{2, [&](DialogPtr dlg) { autres = GetValItem(dlg, 8); }}});
  EXPECT_EQ(autres, 0);

  // The merge item and the two edit codes open their dialogs.
  std::string titre;
  auto litTitre = [&](DialogPtr dlg) {
    char t[256] = "";
    GetWTitleText(&dlg->window, t);
    titre = t;
  };
  Joue(3, {{2, litTitre}});
  EXPECT_EQ(titre, "Merge measures");
  // ExecuteCommandeEdition bypasses Joue, so the script has to be reloaded by hand before each
  // code. The expected titles alternate, so one left from the previous dialog would fail the
  // check.
  script = testsupport::ScriptDialogue{{{2, litTitre}}, 0};
  ExecuteCommandeEdition(d, -850, "", false, 0);
  EXPECT_EQ(titre, "Insert measures");
  script = testsupport::ScriptDialogue{{{2, litTitre}}, 0};
  ExecuteCommandeEdition(d, -810, "", false, 0);
  EXPECT_EQ(titre, "Merge measures");
  EXPECT_EQ(Mesures(), 6);
}

TEST_F(MenuInsereMesures, TheDeleteItemTakesTheSelectedMeasuresAsOneUndoStep) {
  PartitionHandle score = d->currentScore;
  while ((*score)->measureCount < 6) InsereMesures(score, 9999, 1, false, nullptr, true, true, InsertionTout, true);
  // Measures 2 and 3 (from 1) selected.
  (*score)->selectionStart = kTicksRonde + 10;
  (*score)->selectionEnd = 3 * kTicksRonde - 10;
  (*score)->playStartMeasure = 4;
  std::string titre, libelle, depuis;
  int16_t nombre = 0, position = 0;
  bool cache = false;
  // The callback only reads: the deletion runs on the values the dialog proposes. The selection,
  // from 10 ticks into measure 2 to 10 ticks before the end of measure 3, gives 2 measures from
  // measure 2.
  Joue(2, {{1, [&](DialogPtr dlg) {
              char t[256] = "";
              GetWTitleText(&dlg->window, t);
              titre = t;
              libelle = testsupport::DialogItemText(dlg, 15);
              depuis = testsupport::DialogItemText(dlg, 16);
              nombre = GetValTexteItem(dlg, 3);
              position = GetValTexteItem(dlg, 4);
              cache = !IsItemVisible(dlg, 5) && !IsItemVisible(dlg, 14) && !IsItemVisible(dlg, 17) && IsItemVisible(dlg, 13);
            }}});
  EXPECT_EQ(titre, "Delete measures");
  EXPECT_EQ(libelle, "Number of measures to delete:");
  EXPECT_EQ(depuis, "From measure:");
  EXPECT_EQ(nombre, 2);
  EXPECT_EQ(position, 2);
  EXPECT_TRUE(cache);
  EXPECT_EQ(Mesures(), 4);
  EXPECT_EQ(GetLastUndoStepKind(d), 53);
  EXPECT_EQ((*score)->playStartMeasure, 2) << "the play start moves back with its bar";
  // Cancel deletes nothing; a first measure past the score's end deletes nothing either.
  Joue(2, {{2, nullptr}});
  EXPECT_EQ(Mesures(), 4);
  // Confirmed with first measure 40 in a score of 4.
  Joue(2, {{1, [](DialogPtr dlg) { SetValTexteItem(dlg, 4, 40); }}});
  EXPECT_EQ(Mesures(), 4);
}

// The objects of a bar after the deleted run move back with it; one undo gives every one back
// where it was, with the events and the measure table.
TEST_F(MenuInsereMesures, OneUndoGivesBackWhatTheDeleteItemMoved) {
  PartitionHandle score = d->currentScore;
  while ((*score)->measureCount < 6) InsereMesures(score, 9999, 1, false, nullptr, true, true, InsertionTout, true);
  PorteeHandle staff = (*score)->staves[0];
  const int32_t courbe = GetOuCreeCourbe(staff, FourCC("Volu"));
  ASSERT_GE(courbe, 0);
  // Tick 4 * kTicksRonde is the start of the fifth measure, index 4, which lies after the deleted
  // run.
  ASSERT_GE(AjoutePointCourbe(staff, courbe, 4 * kTicksRonde, 70, 0), 0);
  const int16_t fx = AjouteFX(staff);
  ASSERT_GE(fx, 0);
  GetFX(staff, fx)->AreaLeft = 4 * kTicksRonde;
  GetFX(staff, fx)->AreaRight = 4 * kTicksRonde + kTicksRonde / 4;
  ASSERT_GE(AjouteActionMesureATemps(score, 2, 4 * kTicksRonde, true), 0);
  ASSERT_TRUE(SetMeasureEventValue(staff, 'G', 4, 4, 33));
  // What the score holds, bar by bar: the measures' starts, each staff's events (start and
  // pitch), the effect objects' and curve points' bars, the bar actions' bars, the 'G' bars.
  auto Etat = [&] {
    // Fetched again on each call, so the snapshot follows the document's current score and not a
    // handle captured earlier.
    PartitionHandle p = d->currentScore;
    std::vector<int32_t> v{(*p)->measureCount};
    // The bound is inclusive: the extra entry is the time where the last measure ends.
    for (int16_t m = 0; m <= (*p)->measureCount; ++m) v.push_back(GetTempsDebutMesure(p, m));
    for (int16_t i = 0; i < (*p)->staffCount; ++i) {
      PorteeHandle s = (*p)->staves[i];
      // Marks the start of a staff, so entries of neighbouring staves cannot be mistaken for one
      // another.
      v.push_back(-1);
      for (int32_t e = 0; e < (*s)->eventCount; ++e)
        v.push_back(GetDebutEvenement(s, e)), v.push_back(reinterpret_cast<const EvenementRecord*>(*(*s)->events)[e].pitch);
      for (int16_t k = 0; k < NbFX(s); ++k) v.push_back(GetFX(s, k)->AreaLeft / kTicksRonde);
      const int32_t c = FindParamEffet(s, FourCC("Volu"));
      if (c >= 0) {
        const ParamEffetRecord& r = reinterpret_cast<const ParamEffetRecord*>(*(*s)->effectCurves)[c];
        // Bar and value share one number: value 70 in bar 4 gives 470, and 270 once the point has
        // moved back two bars.
        for (int32_t k = 0; r.points != nullptr && k < r.NumberOfValues; ++k)
          v.push_back(reinterpret_cast<const PointCourbe*>(*r.points)[k].temps / kTicksRonde * 100 +
                      reinterpret_cast<const PointCourbe*>(*r.points)[k].valeur);
      }
      for (int16_t m = 0; m < (*p)->measureCount; ++m)
        if (GetMeasureEventValue(s, 'G', m, m) != 0) v.push_back(1000 + m);
    }
    for (int16_t a = 0; a < (*p)->barActionCount; ++a)
      v.push_back(2000 + reinterpret_cast<const ActionMesure*>(*(*p)->barActions)[a].Bar);
    return v;
  };
  const std::vector<int32_t> avant = Etat();
  const int16_t barre = reinterpret_cast<const ActionMesure*>(*(*score)->barActions)[0].Bar;
  // Measures 2 and 3 (from 1).
  Joue(2, {{1, [](DialogPtr dlg) {
              SetValTexteItem(dlg, 3, 2);
              SetValTexteItem(dlg, 4, 2);
            }}});
  ASSERT_EQ(Mesures(), 4);
  EXPECT_EQ(GetFX(staff, fx)->AreaLeft, 2 * kTicksRonde);
  EXPECT_EQ(GetMeasureEventValue(staff, 'G', 2, 2), 33);
  EXPECT_EQ(GetMeasureEventValue(staff, 'G', 3, 3), 0);
  EXPECT_EQ(reinterpret_cast<const ActionMesure*>(*(*score)->barActions)[0].Bar, barre - 2);
  // Proves that the snapshot notices the deletion; without it, the equality after the undo could
  // hold for a snapshot blind to the change.
  EXPECT_NE(Etat(), avant);
  UndoLastStep(d, 0);
  EXPECT_EQ(Etat(), avant);
}

TEST_F(MenuInsereMesures, SplitAtAPitchAsksTheNoteAndSendsTheNotesBelowItDown) {
  PartitionHandle score = d->currentScore;
  const int16_t avant = (*score)->staffCount;
  PorteeHandle piano = (*score)->staves[0];
  SetNomPortee(piano, "Piano");
  VideContenuPortee(piano);
  // Each quarter note goes in at the staff's current end, so the four follow one another in this
  // order.
  for (int p : {72, 60, 59, 48}) {
    EvenementRecord e;
    InitSymbole(&e, p, kTicksRonde / 4);
    ASSERT_GE(AjouteNoteAuTemps(piano, &e, GetTempsFinPortee(piano, 0), true), 0);
  }
  (*score)->firstSelectedStaff = (*score)->lastSelectedStaff = 0;
  // A text that names no note is refused (a warning) and asked again; C4 splits at middle C.
  script = testsupport::ScriptDialogue{{{1, [](DialogPtr dlg) { SetTexteItemUTF(dlg, 3, "zz"); }},
                                        {1, nullptr},
                                        {1, [](DialogPtr dlg) { SetTexteItemUTF(dlg, 3, "C4"); }}},
                                       0};
  ExecuteCommandeMenu(1003, 24);
  // An ASSERT, because the lines below index staves[1].
  ASSERT_EQ((*score)->staffCount, avant + 1);
  EXPECT_STREQ((*(*score)->staves[0])->name, "Piano");
  EXPECT_STREQ((*(*score)->staves[1])->name, "Piano-2");
  auto hauteurs = [](PorteeHandle st) {
    std::vector<int> v;
    for (int32_t i = 0; i < (*st)->eventCount; ++i) {
      const int p = reinterpret_cast<const EvenementRecord*>(*(*st)->events)[i].pitch;
      // Events with a negative pitch are skipped, leaving only the notes to compare.
      if (p >= 0) v.push_back(p);
    }
    return v;
  };
  // The split note itself stays on the upper staff: 60 remains, 59 goes down.
  EXPECT_EQ(hauteurs((*score)->staves[0]), (std::vector<int>{72, 60}));
  EXPECT_EQ(hauteurs((*score)->staves[1]), (std::vector<int>{59, 48}));
  EXPECT_EQ(GetLastUndoStepKind(d), 104);
  // The next split offers the pitch confirmed last; Cancel splits nothing.
  std::string offert;
  script = testsupport::ScriptDialogue{{{2, [&](DialogPtr dlg) { offert = testsupport::DialogItemText(dlg, 3); }}}, 0};
  ExecuteCommandeMenu(1003, 24);
  char nom[17] = "";
  // The expected text is built from pitch 60 by the engine's own naming, so the check does not
  // depend on how the name is spelled.
  NomDeNoteUTF8(60, 2, 99, nom);
  EXPECT_EQ(offert, nom);
  EXPECT_EQ((*score)->staffCount, avant + 1);
}

}  // namespace
