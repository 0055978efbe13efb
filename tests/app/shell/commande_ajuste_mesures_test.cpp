// The measures menu's trim item: dialog 1047 on the front document, one undo step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell/Commandes.h"
#include "app/shell/FenetresDocuments.h"
#include "workspace/Workspace.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/score/Evenements.h"
#include "engine/score/MesureRecord.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/TableMesures.h"
#include "engine/score/TimeModel.h"
#include "support/DialogScript.h"
#include "support/DocumentsShell.h"
#include "support/MenuBarReset.h"
#include "support/ScoreHelpers.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

// Runs a menu command against a real document while a scripted dialog answers in place of the
// user. The fixture builds a two-bar staff whose first bar ends in a rest. The test then sends the
// same command twice, cancelled and then accepted, and reads the result through the first bar's
// numerator and the kind of the last undo step.
class CommandeAjusteMesures : public ::testing::Test {
 protected:
  RessourcesApplication res;
  int16_t langue = -1;
  std::vector<DocumentPartition*> docs;
  DocumentPartition* d = nullptr;

  void SetUp() override {
    langue = testsupport::InstalleShellAnglais();
    ASSERT_GT(langue, 0);
    d = testsupport::NouveauDocumentMontre(docs);
    ASSERT_NE(d, nullptr);
    PorteeHandle staff = (*d->currentScore)->staves[0];
    // Three quarters of note plus one of rest fill the first bar (3 + 1 = 4), and the whole note
    // fills the second. Trimming that rest is what takes the numerator from 4 to 3.
    const int notes[][2] = {{60, 3 * kTicksNoire}, {HauteurSilenceMesure, kTicksNoire}, {62, kTicksRonde}};
    for (const auto& n : notes) {
      const int32_t i = (*staff)->eventCount;
      ASSERT_TRUE(InsereEvenement(staff, i));
      // The events handle is dereferenced again after each insertion, since growing the block can
      // move it.
      InitSymbole(&reinterpret_cast<EvenementRecord*>(*(*staff)->events)[i], n[0], n[1]);
    }
    AjusteNbMesures(d->currentScore, true);
    ASSERT_GE((*d->currentScore)->measureCount, 2);
  }
  void TearDown() override {
    for (DocumentPartition* doc : docs) FermeDocument(doc);
    // The installed script is a local of the test body, already destroyed here, so its pointer
    // must be dropped.
    SetDialogScript(nullptr, nullptr);
    testsupport::DefaitMenusEtFenetres();
    CloseResFile(langue);
  }
  int Numerateur() {
    SignatureMesure s;
    GetSignatureMesure(d->currentScore, 0, &s);
    return s.ActualTimeSignatureNumerator;
  }
};

TEST_F(CommandeAjusteMesures, OkTrimsTheMeasuresAsOneUndoStepAndCancelChangesNothing) {
  std::string titre, libelle;
  testsupport::ScriptDialogue annule;
  annule.pas = {{2, [&](DialogPtr dlg) {
                   char t[256] = "";
                   GetWTitleText(&dlg->window, t);
                   titre = t;
                   libelle = testsupport::DialogItemText(dlg, 15);
                 }}};
  SetDialogScript(testsupport::JoueScriptDialogue, &annule);
  const uint16_t avant = GetLastUndoStepKind(d);
  ExecuteCommandeMenu(128, 4);
  EXPECT_EQ(titre, "Trim measures");
  EXPECT_EQ(libelle, "Number of measures:");
  EXPECT_EQ(Numerateur(), 4);
  // An unchanged kind shows that cancelling recorded no new kind of step.
  EXPECT_EQ(GetLastUndoStepKind(d), avant);

  testsupport::ScriptDialogue ok;
  ok.pas = {{1, [](DialogPtr dlg) {
               SetValTexteItem(dlg, 3, 1);
               SetValTexteItem(dlg, 4, 1);
             }}};
  SetDialogScript(testsupport::JoueScriptDialogue, &ok);
  ExecuteCommandeMenu(128, 4);
  EXPECT_EQ(Numerateur(), 3);
  EXPECT_EQ(GetLastUndoStepKind(d), 191);
  // A single undo must bring the numerator back to 4.
  UndoLastStep(d, 1);
  EXPECT_EQ(Numerateur(), 4);
}

}  // namespace
