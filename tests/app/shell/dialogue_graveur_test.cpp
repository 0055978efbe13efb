// The engraver settings dialog driven through the event queue: the units' checks, OK and
// Cancel on a score, saving under a typed name into the user's folder, and loading a file of
// the list.
#include "app/shell/DialogueGraveur.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/shell/CommandesPartition.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/files/FichiersGraveur.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/paths/FolderFixture.h"
#include "engine/score/Partition.h"
#include "support/DialogScript.h"
#include "support/DocumentsShell.h"
#include "support/MenuBarReset.h"
#include "support/ScoreHelpers.h"
#include "toolkit/platform/PlatformInput.h"
#include "toolkit/resources/IxelResources.h"

namespace dialogue_graveur_test {

namespace fs = std::filesystem;

TEST(VerifieReglagesGraveur, TheLadderDescendsAndInImprovedModeStepsAtMostDouble) {
  // Units run from the longest note to the shortest; a refusal of 0 means accepted. No unit may
  // exceed the one before it, so 48 then 49 gives 460 in either mode, while equal units pass.
  // Improved mode also limits each step to a ratio of 2: 200 to 90 is refused with 592 and
  // accepted outside that mode, and 80 to 40, exactly double, passes.
  struct Cas {
    std::vector<int16_t> unites;
    uint8_t ameliore;
    int16_t refus;
  } cas[] = {
      {{200, 160, 120, 72, 56, 48, 40}, 1, 0},
      {{200, 90, 80, 70, 60, 50, 40}, 1, 592},
      {{200, 90, 80, 70, 60, 50, 40}, 0, 0},
      {{200, 160, 120, 72, 56, 48, 49}, 0, 460},
      {{100, 100, 100, 100, 100, 100, 100}, 1, 0},
      {{80, 40, 20, 10, 5, 2, 1}, 1, 592},  // 5 > 2 x 2
  };
  for (const Cas& c : cas) {
    ReglagesGraveur r;
    // Gives the other fields their defaults, so that only the units and the mode vary between
    // cases.
    InitReglagesGraveur(&r);
    r.modeAmeliore = c.ameliore;
    // Lists the fields in the order of `unites`, so one loop can fill them.
    int16_t* champs[] = {&r.ronde, &r.blanche, &r.noire, &r.croche, &r.doubleCroche, &r.tripleCroche, &r.quadrupleCroche};
    for (size_t i = 0; i < 7; ++i) *champs[i] = c.unites[i];
    EXPECT_EQ(VerifieReglagesGraveur(&r), c.refus) << c.unites[1] << " " << int(c.ameliore);
  }
}

class DialogueGraveur : public dialogtest::FakeInstall {
 protected:
  RessourcesApplication res;
  int16_t langue = -1;
  std::vector<DocumentPartition*> docs;
  ServicesDialogues services{};
  // The installed and the user's engraver folders, both ending in a separator so that a file name
  // can be appended directly.
  std::string installe, utilisateur;
  testsupport::ScriptDialogue script;

  void SetUp() override {
    // The base class prepares `dir` first; the engraver folder is then created in it before
    // Start() runs.
    FakeInstall::SetUp();
    installe = dir.MakeFolder("app/Engraver") + "/";
    ASSERT_EQ(Start(), kDossiersOK);
    char chemin[kIxelPathBufferSize];
    ASSERT_TRUE(CheminDossierGraveur(true, chemin, sizeof chemin));
    utilisateur = chemin;
    langue = testsupport::InstalleShellAnglais();
    ASSERT_GT(langue, 0);
    // Copied before the empty table below replaces it; TearDown reinstalls the copy.
    services = *static_cast<const ServicesDialogues*>(TableServicesDialogues().courante);
    InstalleServicesDialogues(ServicesDialogues{});
    ResetServicesDialogues();
    // Installed once for the whole test: the tests fill or reassign the same member, whose address
    // does not change.
    SetDialogScript(testsupport::JoueScriptDialogue, &script);
  }
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    for (DocumentPartition* d : docs) FermeDocument(d);
    InstalleServicesDialogues(services);
    testsupport::DefaitMenusEtFenetres();
    CloseResFile(langue);
    FakeInstall::TearDown();
  }
  // Builds a step's action that types a text into an item. The lambda keeps only the pointer, so
  // the text must live until the script has run, as the literals used here do.
  static std::function<void(DialogPtr)> Texte(int16_t item, const char* texte) {
    return [=](DialogPtr d) { SetTexteItem(d, item, texte); };
  }
};

TEST_F(DialogueGraveur, OkRefusesARatioAboveTwoInImprovedModeThenStoresTheUnitsInTheScore) {
  DocumentPartition* doc = testsupport::NouveauDocumentMontre(docs);
  ASSERT_NE(doc, nullptr);
  const int32_t avertissements = GetNbAvertissements();
  script.pas = {{1, Texte(11, "90")},  // 200, 90, 80 ...: refused while improved mode is on
                {1, [](DialogPtr d) {
                   // Gives 80, 70, 60, 50 and 40 to items 12 to 16. The units now descend, but 200
                   // to 90 is still above double, so the second OK is refused as well; item 26
                   // then turns improved mode off and the last OK passes.
                   for (int16_t item = 12; item <= 16; ++item) SetValTexteItem(d, item, 90 - 10 * (item - 11));
                 }},
                {26, nullptr},
                {1, nullptr}};
  CommandeMenuPartition(doc, 4);
  EXPECT_EQ(script.pos, 4u);
  // One warning for each refused OK; the warnings take no step of the script.
  EXPECT_EQ(GetNbAvertissements(), avertissements + 2);
  EXPECT_STREQ(GetDernierAvertissement(), GetChaineMessage(592));
  const ReglagesGraveur& g = (*doc->currentScore)->engraverSettings;
  EXPECT_EQ(g.blanche, 90);
  EXPECT_EQ(g.quadrupleCroche, 40);
  EXPECT_EQ(g.modeAmeliore, 0);
  EXPECT_EQ(g.actif, 1);  // confirming always switches the engraver on
}

TEST_F(DialogueGraveur, CancelAfterApplyPutsTheScoresSettingsBack) {
  DocumentPartition* doc = testsupport::NouveauDocumentMontre(docs);
  ASSERT_NE(doc, nullptr);
  // A copy and not a reference, since the dialog writes into the score's own record on Apply.
  const ReglagesGraveur avant = (*doc->currentScore)->engraverSettings;
  int16_t apres = 0;
  // The Cancel step's action runs before Cancel takes effect, so `apres` holds the applied 777.
  script.pas = {{3, Texte(25, "777")}, {2, [&](DialogPtr) { apres = (*doc->currentScore)->engraverSettings.mesureVide; }}};
  CommandeMenuPartition(doc, 4);
  EXPECT_EQ(apres, 777);
  // Compares the whole record, so a field other than the one typed would also be noticed if it
  // were not restored.
  EXPECT_EQ(std::memcmp(&(*doc->currentScore)->engraverSettings, &avant, sizeof avant), 0);
}

TEST_F(DialogueGraveur, SavingTakesATypedNameIntoTheUsersFolderAndAsksBeforeReplacing) {
  ReglagesGraveur r;
  InitReglagesGraveurEtat(&r, true);
  // Step by step: the engraver dialog's Save, then the name dialog's text and OK.
  auto nom = [](const char* texte) { return testsupport::PasDialogue{1, Texte(3, texte)}; };
  const int32_t avertissements = GetNbAvertissements();
  // Save, item 7, opens the name dialog, which uses the next step. "../Escape" is refused with a
  // warning and control returns to the engraver dialog, so Save is pressed again for "Wide".
  script.pas = {{7, Texte(25, "650")}, nom("../Escape"), {7, nullptr}, nom("Wide"), {1, nullptr}};
  // With no document, the dialog works on the record passed in.
  EXPECT_TRUE(DialogueReglagesGraveur(nullptr, &r));
  EXPECT_EQ(GetNbAvertissements(), avertissements + 1);
  EXPECT_FALSE(fs::exists(utilisateur + "../Escape.eng"));
  ReglagesGraveur lu{};
  ASSERT_TRUE(LitFichierGraveur((utilisateur + "Wide.eng").c_str(), &lu));
  EXPECT_EQ(lu.mesureVide, 650);
  EXPECT_EQ(CleReglagesGraveur(&lu), CleReglagesGraveur(&r));

  // The same name again: replaced only when the user agrees.
  SetReponseConfirmeTexte(0);
  script = testsupport::ScriptDialogue{};
  // The answer 0 set above declines the replacement, so the file keeps 650; the 640 typed in the
  // dialog is then dropped by Cancel.
  script.pas = {{7, Texte(25, "640")}, nom("Wide"), {2, nullptr}};
  EXPECT_FALSE(DialogueReglagesGraveur(nullptr, &r));
  EXPECT_EQ(GetNbQuestionsConfirmees(), 1);
  ASSERT_TRUE(LitFichierGraveur((utilisateur + "Wide.eng").c_str(), &lu));
  EXPECT_EQ(lu.mesureVide, 650);
  EXPECT_EQ(r.mesureVide, 650);  // Cancel gives the record back as it came
}

// Places the pointer on a row of the list, since posted clicks leave it where it is.
void PointeurSurLigne(DialogPtr d, int16_t row) {
  Rect r{};
  GetItemRect(d, 9, &r);
  // Rows are 16 high and the 8 aims at the middle of one: row 1 is 24 below the top of the list.
  // Taking away the port's origin and adding its global one turns the dialog's coordinates into
  // screen coordinates.
  const Point p{static_cast<int16_t>(r.top + 8 + 16 * row - d->window.port.portRect.top + d->window.port.globalOrigin.v),
                static_cast<int16_t>(r.left + 20 - d->window.port.portRect.left + d->window.port.globalOrigin.h)};
  UpdatePlatformInputState(0, p, 0);
}

TEST_F(DialogueGraveur, AFileOfTheListIsLoadedAndOnlyTheUsersFilesCanBeDeleted) {
  ReglagesGraveur a;
  InitReglagesGraveurEtat(&a, true);
  a.noire = 99;
  a.croche = 70;
  ASSERT_TRUE(EcritFichierGraveur((installe + "Shipped.eng").c_str(), &a));
  ASSERT_TRUE(EcritFichierGraveur((utilisateur + "Mine.eng").c_str(), &a));
  ReglagesGraveur r;
  InitReglagesGraveur(&r);
  // Both start at the value opposite to the one expected, so the checks fail if the actions do not
  // run.
  bool installeSupprimable = true, utilisateurSupprimable = false;
  // The install folder's file is the first row, the user's the second.
  script.pas = {{9, [](DialogPtr d) { PointeurSurLigne(d, 0); }},
                {9, [&](DialogPtr d) {
                   // Runs after the click on the first row and before the one on the second, so it
                   // sees the delete button, item 8, as the installed file leaves it.
                   installeSupprimable = IsItemActif(d, 8);
                   PointeurSurLigne(d, 1);
                 }},
                {8, [&](DialogPtr d) { utilisateurSupprimable = IsItemActif(d, 8); }},
                {1, nullptr}};
  EXPECT_TRUE(DialogueReglagesGraveur(nullptr, &r));
  // No step types a unit, so 99 and 70 come from the clicked files, and they stay in the dialog
  // after the user's file is deleted.
  EXPECT_EQ(r.noire, 99);
  EXPECT_EQ(r.croche, 70);
  EXPECT_FALSE(installeSupprimable);
  EXPECT_TRUE(utilisateurSupprimable);
  EXPECT_FALSE(fs::exists(utilisateur + "Mine.eng"));
  EXPECT_TRUE(fs::exists(installe + "Shipped.eng"));
}

}  // namespace dialogue_graveur_test
