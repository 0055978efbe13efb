// The views dialog driven through the event queue: the staves it lists and which can be
// added, making, generating, deleting and reordering views, Cancel restoring the list, OK
// recording the undo step and raising the scripts' event; the view properties dialog.
#include "engine/dialogs/tools/DialogueVues.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/files/DocumentFichier.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/layout/GroupesPortees.h"
#include "engine/layout/Vues.h"
#include "engine/score/ChampsFichier.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "support/DialogScript.h"
#include "support/ScoreHelpers.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// The hook lambdas installed by SetUp capture nothing, so what they see is recorded in a global.
// SetUp empties it, so counts start at zero in each test of the fixture.
struct Appels {
  int vuesChangees = 0;
  int panneaux = 0;
  // One number per undo step, the scope shifted left by 8 with the label below it: scope 0x40000
  // and label 179 give 0x40000B3. A label must lie in 0..255, or it would run into the scope's
  // bits.
  std::vector<uint32_t> annulations;
  std::vector<int32_t> contenusSupprimes;
};
Appels gAppels;

// A document of `count` plain staves named "S0", "S1"...
class DialogueVuesTest : public ::testing::Test {
 protected:
  // As a member it is built before SetUp and destroyed after TearDown, so it is still there while
  // the document is freed.
  RessourcesApplication res;
  // Null until Portees is called; TearDown relies on that to know whether there is anything to
  // free.
  DocumentPartition* doc = nullptr;
  PartitionHandle score = nullptr;
  testsupport::ScriptDialogue script;

  void SetUp() override {
    gAppels = {};
    EngineHooks h{};
    h.rememberUndoStep = [](DocumentPartition*, uint32_t scope, int16_t label, int16_t) {
      gAppels.annulations.push_back(scope << 8 | static_cast<uint32_t>(label));
      return true;
    };
    InstallEngineHooks(h);
    InstalleRappelsDialogueVues(RappelsDialogueVues{
        .vuesChangees = [](DocumentPartition*) { ++gAppels.vuesChangees; },
        .fermeAutresPanneaux = [](DocumentPartition*) { ++gAppels.panneaux; }});
    RappelsVues vues{};
    vues.supprimeContenuVue = [](DocumentPartition*, int32_t id) { gAppels.contenusSupprimes.push_back(id); };
    InstalleRappelsVues(vues);
    // Questions are answered yes unless a test says otherwise before running the dialog.
    SetReponseConfirmation(true);
    // The dialog script is read through a pointer to the member, so a test can refill `script` and
    // run a second dialog without installing it again.
    SetDialogScript(testsupport::JoueScriptDialogue, &script);
  }
  // The script and hooks go first, so nothing done while freeing is recorded. The document record
  // goes last, because the three calls before its disposal still take `doc`.
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    InstalleRappelsDialogueVues(RappelsDialogueVues{});
    InstalleRappelsVues(RappelsVues{});
    InstallEngineHooks(EngineHooks{});
    if (doc == nullptr) return;
    LibereVuesDocument(doc);
    SupprimePartitionDuDocument(doc, score);
    LibereChampsFichierDocument(&doc->fichier);
    IxelDisposePtr(reinterpret_cast<Ptr>(doc));
  }
  // To be called once, before Vue or Staff: a second call would replace `doc` and `score`, and
  // TearDown frees just the current ones. Staff i is named "Si", which lets the tests read list
  // rows as staff numbers.
  void Portees(int count) {
    doc = NouvelEnregistrementDocument();
    score = NouvellePartition(doc);
    doc->currentScore = score;
    (*score)->viewKind = 1;
    for (int i = 0; i < count; ++i) {
      PorteeHandle s = CreePortee(score, 0);
      std::snprintf((*s)->name, sizeof (*s)->name, "S%d", i);
    }
  }
  PorteeHandle Staff(int i) const { return (*score)->staves[i]; }
  // Returns the new view's index. The numbers in `shown` must be below the staff count; an empty
  // list gives a view that shows nothing, as the removal of empty views needs.
  int16_t Vue(const char* name, std::vector<int> shown) {
    const int16_t k = NouvelleVue(doc);
    std::snprintf(GetViewRecord(doc, k)->name, sizeof(VueRecord::name), "%s", name);
    for (int i : shown) AjouteEntreePorteeVue(doc, k, Staff(i));
    return k;
  }
  // Each view as "name:staves".
  std::string Vues() const {
    std::string out;
    for (int16_t i = 0; i < CountViews(doc); ++i) {
      if (!out.empty()) out += ' ';
      out += GetViewRecord(doc, i)->name;
      out += ':';
      // Staves are tested in score order, so the digits do not tell the order of the entries, and
      // a staff entered twice would still print once. A view showing staves 0 and 2 prints as
      // "A:02".
      for (int16_t s = 0; s < (*score)->staffCount; ++s)
        if (TrouveEntreePorteeVue(doc, i, Staff(s)) >= 0) out += std::to_string(s);
    }
    return out;
  }
  // Meant for script steps, while the dialog is open. Item 3 lists the score's staves, 4 the views
  // and 5 the staves of the selected view.
  static std::vector<std::string> Lignes(int16_t item) {
    std::vector<std::string> out;
    ListHandle l = GetListeDialogueVues(item);
    for (int16_t r = 0; r < NbLignesListe(l); ++r) {
      char t[256];
      GetListeLigneTexte(l, r, t);
      out.push_back(t);
    }
    return out;
  }
  static void Selectionne(int16_t item, std::vector<int16_t> rows) {
    ListHandle l = GetListeDialogueVues(item);
    // The old selection is cleared first, so `rows` is the whole selection afterwards and not an
    // addition to it.
    DeselectTouteListe(l);
    for (int16_t r : rows) LSetSelect(true, PackCell(Cell{r, 0}), l);
  }
};

}  // namespace

// The cases run one after the other on the same four views, so each expected order starts from the
// one before: ABCD, then 2 to 0 gives CABD, then 0 to 3 gives ABDC, then 3 to 1 gives ACBD. The
// last four leave that order alone.
TEST(DeplaceVue, MovesOneRecordAndIgnoresIndicesOutOfRange) {
  RessourcesApplication res;
  DocumentPartition* doc = NouvelEnregistrementDocument();
  for (int i = 0; i < 4; ++i) {
    const int16_t k = NouvelleVue(doc);
    std::snprintf(GetViewRecord(doc, k)->name, sizeof(VueRecord::name), "%c", 'A' + i);
  }
  struct Cas {
    int16_t de, vers;
    const char* ordre;
  } cas[] = {{2, 0, "CABD"}, {0, 3, "ABDC"}, {3, 1, "ACBD"}, {1, 1, "ACBD"}, {-1, 2, "ACBD"}, {1, 4, "ACBD"}, {4, 0, "ACBD"}};
  for (const Cas& c : cas) {
    // The target is returned even when the move is ignored, as for 1 to 4 with four views, so the
    // result does not tell whether anything moved.
    EXPECT_EQ(DeplaceVue(doc, c.de, c.vers), c.vers);
    std::string ordre;
    for (int16_t i = 0; i < CountViews(doc); ++i) ordre += GetViewRecord(doc, i)->name;
    EXPECT_EQ(ordre, c.ordre) << c.de << " -> " << c.vers;
  }
  LibereVuesDocument(doc);
  LibereChampsFichierDocument(&doc->fichier);
  IxelDisposePtr(reinterpret_cast<Ptr>(doc));
}

// A script step's function runs before its item takes effect. The step for item 6 therefore sees
// the dialog before the staves are added, and the step for item 1 sees the result just before OK.
TEST_F(DialogueVuesTest, WithoutViewsAddingStavesMakesAFirstViewNamedAfterTheFirstStaff) {
  Portees(4);
  (*Staff(3))->horsVues = 1;
  std::vector<bool> actifs;
  std::vector<std::string> portees;
  script.pas = {{6,
                 [&](DialogPtr d) {
                   // With no view yet, adding staves (6) is the one command of these six that is
                   // available.
                   for (int16_t item : {10, 11, 12, 14, 15, 6}) actifs.push_back(IsItemActif(d, item));
                   portees = Lignes(3);
                   // The rows are given in reverse on purpose: the view is still named after S0,
                   // the first in the list, and not after the first one passed.
                   Selectionne(3, {2, 0});
                 }},
                {1, [&](DialogPtr) {
                   EXPECT_EQ(Lignes(4), (std::vector<std::string>{"1-S0"}));
                   EXPECT_EQ(Lignes(5), (std::vector<std::string>{"S0", "S2"}));
                 }}};
  EXPECT_TRUE(DialogueVues(doc));
  EXPECT_EQ(actifs, (std::vector<bool>{false, false, false, false, false, true}));
  EXPECT_EQ(portees, (std::vector<std::string>{"S0", "S1", "S2"}));
  EXPECT_EQ(Vues(), "S0:02");
  EXPECT_EQ(doc->currentView, 0);
  EXPECT_EQ(gAppels.vuesChangees, 1);
  EXPECT_EQ(gAppels.panneaux, 1);
  EXPECT_EQ(gAppels.annulations, (std::vector<uint32_t>{0x40000u << 8 | 179}));
}

TEST_F(DialogueVuesTest, AStaffAlreadyInTheSelectedViewCannotBeAddedAgain) {
  Portees(3);
  Vue("A", {1});
  // The first step needs view A to be the selected one, since PorteeAjoutableVue is asked about
  // staff rows alone.
  OnViewChange(doc, 0, 0);
  std::vector<bool> ajoutables;
  bool actifSeul = true;
  // Items are enabled before each event: a selection made in one step shows from the next.
  // A click beside the rows of the views list changes nothing.
  script.pas = {{4,
                 [&](DialogPtr) {
                   // The rows run one past each end of the three staves. Staff 1, already in the
                   // view, is the one refusal; -1 and 3 answer true, so a true result does not
                   // prove that the row exists.
                   for (int16_t r = -1; r <= 3; ++r) ajoutables.push_back(PorteeAjoutableVue(doc, r));
                   Selectionne(3, {1});
                 }},
                {4,
                 [&](DialogPtr d) {
                   actifSeul = IsItemActif(d, 6);
                   Selectionne(3, {1, 2});
                 }},
                {6, nullptr},
                {1, nullptr}};
  EXPECT_TRUE(DialogueVues(doc));
  EXPECT_EQ(ajoutables, (std::vector<bool>{true, true, false, true, true}));
  EXPECT_FALSE(actifSeul);
  EXPECT_EQ(Vues(), "A:12");
  // Counted separately because Vues() would print "A:12" even if staff 1 had been entered a second
  // time by the mixed selection {1, 2}.
  EXPECT_EQ(NbEntreesPorteesVueIndex(doc, 0), 2);
}

TEST_F(DialogueVuesTest, OneViewPerPartGroupsTheStavesOfAPartRecord) {
  Portees(5);
  Vue("old", {0});
  // Staves 1 to 3 form one part and staff 4 a part of its own, while staff 0 belongs to no group.
  // Item 8 must therefore make three views from five staves.
  AjouteGroupePortees(score, SigneAccolade, 0, 1, 3, 0, "Piano", nullptr);
  AjouteGroupePortees(score, SigneCrochetCarre, 0, 4, 4, 0, "", nullptr);
  script.pas = {{8, nullptr}, {1, nullptr}};
  EXPECT_TRUE(DialogueVues(doc));
  EXPECT_EQ(GetDernierMessageConfirme(), 584);
  EXPECT_EQ(Vues(), "S0:0 Piano:123 S4:4");
  EXPECT_EQ(gAppels.contenusSupprimes.size(), 1u);  // the replaced view, once confirmed

  // A fresh script starts again at its first step. Item 7 ignores the groups and replaces the
  // three views by five, one per staff.
  script = {};
  script.pas = {{7, nullptr}, {1, nullptr}};
  EXPECT_TRUE(DialogueVues(doc));
  EXPECT_EQ(Vues(), "S0:0 S1:1 S2:2 S3:3 S4:4");
}

TEST_F(DialogueVuesTest, RefusingTheReplacementKeepsTheViews) {
  Portees(2);
  Vue("A", {0, 1});
  SetReponseConfirmation(false);
  // Both the generation (7) and the deletion of all views (13) are refused. OK still returns true,
  // but as nothing changed the other panels are not closed.
  script.pas = {{7, nullptr}, {13, nullptr}, {1, nullptr}};
  EXPECT_TRUE(DialogueVues(doc));
  EXPECT_EQ(Vues(), "A:01");
  EXPECT_EQ(gAppels.panneaux, 0);
}

TEST_F(DialogueVuesTest, CancelAfterDeletingAllViewsRestoresThemWithTheirStavesAndSettings) {
  Portees(3);
  Vue("A", {0, 2});
  Vue("B", {1});
  // A setting is changed by hand so that the test can tell a restored record from a newly made one
  // with the same name.
  GetViewRecord(doc, 1)->DisplayText = 0;
  // Saved before the dialog because the record is deleted inside it. The id must come back
  // unchanged, not just the name and staves.
  const int32_t idB = GetViewRecord(doc, 1)->id;
  script.pas = {{13, nullptr}, {2, [&](DialogPtr) { EXPECT_EQ(CountViews(doc), 0); }}};
  EXPECT_FALSE(DialogueVues(doc));
  EXPECT_EQ(Vues(), "A:02 B:1");
  EXPECT_EQ(GetViewRecord(doc, 1)->DisplayText, 0);
  EXPECT_EQ(GetViewRecord(doc, 1)->id, idB);
  // Removing what a view shows waits for OK, so a cancelled deletion must not have reached this
  // hook.
  EXPECT_TRUE(gAppels.contenusSupprimes.empty());
  EXPECT_EQ(gAppels.vuesChangees, 0);
  EXPECT_TRUE(gAppels.annulations.empty());
}

TEST_F(DialogueVuesTest, DeletingSelectedViewsRemovesWhatTheyShowOnlyOnOk) {
  Portees(3);
  Vue("A", {0});
  Vue("B", {1});
  Vue("C", {2});
  OnViewChange(doc, 0, 0);
  // The ids are read now, as after the dialog the two records are gone and view B has moved to
  // index 0.
  const int32_t idA = GetViewRecord(doc, 0)->id, idC = GetViewRecord(doc, 2)->id;
  script.pas = {{12, [&](DialogPtr) { Selectionne(4, {0, 2}); }},
                {1, [&](DialogPtr) {
                   EXPECT_EQ(Lignes(4), (std::vector<std::string>{"1-B"}));
                   EXPECT_TRUE(gAppels.contenusSupprimes.empty());
                 }}};
  EXPECT_TRUE(DialogueVues(doc));
  EXPECT_EQ(GetDernierMessageConfirme(), 582);
  EXPECT_EQ(Vues(), "B:1");
  // Rows 0 and 2 are not adjacent, so removing the first shifts the second. The ids prove that A
  // and C went, and not A and whatever took the place of row 2.
  EXPECT_EQ(gAppels.contenusSupprimes, (std::vector<int32_t>{idA, idC}));
}

TEST_F(DialogueVuesTest, DuplicateCopiesTheViewWithANewIdAndEmptyViewsGoWhenAccepted) {
  Portees(2);
  Vue("A", {0, 1});
  Vue("E", {});
  OnViewChange(doc, 0, 0);
  script.pas = {{11, nullptr},
                {4, [&](DialogPtr) {
                   // The copy goes to the end of the list and becomes the selected view, so the
                   // removal of row 1 below acts on the copy. The first A keeps both staves, which
                   // shows that the entries are not shared.
                   EXPECT_EQ(Lignes(4), (std::vector<std::string>{"1-A", "2-E", "3-A"}));
                   Selectionne(5, {1});
                 }},
                {15, nullptr},
                {1, [&](DialogPtr) { EXPECT_EQ(Lignes(5), (std::vector<std::string>{"S0"})); }}};
  EXPECT_TRUE(DialogueVues(doc));
  EXPECT_EQ(GetDernierMessageConfirme(), 749);
  // E is gone because OK asked question 749 about empty views and the answer was yes.
  EXPECT_EQ(Vues(), "A:01 A:0");
  EXPECT_NE(GetViewRecord(doc, 0)->id, GetViewRecord(doc, 1)->id);
}

TEST_F(DialogueVuesTest, PropertiesMapTheItemsToTheOptionBytesAndNameAnEmptyView) {
  Portees(1);
  Vue("A", {0});
  VueRecord* v = GetViewRecord(doc, 0);
  script.pas = {{7, [](DialogPtr d) { SetTexteItem(d, 3, ""); }}, {8, nullptr}, {4, nullptr}, {1, nullptr}};
  EXPECT_TRUE(ProprietesVue(v));
  EXPECT_STREQ(v->name, "Untitled");
  EXPECT_EQ(v->DisplayTempo, 0);
  EXPECT_EQ(v->ownTitles, 0);
  EXPECT_EQ(v->SpecificPageSetup, 0);
  // Clicking items 7, 8 and 4 cleared the three bytes checked above; these four must all still be
  // 1, hence the sum.
  EXPECT_EQ(v->DisplayDynamics + v->DisplayText + v->SpecificEngraver + v->SpecificPartGroup, 4);

  script = {};
  script.pas = {{5, [](DialogPtr d) { SetTexteItem(d, 3, "B"); }}, {2, nullptr}};
  EXPECT_FALSE(ProprietesVue(v));
  EXPECT_STREQ(v->name, "Untitled");
  EXPECT_EQ(v->DisplayDynamics, 1);
}

TEST_F(DialogueVuesTest, ANewViewWhosePropertiesAreCancelledIsDeletedAgain) {
  Portees(1);
  Vue("A", {0});
  int appels = 0;
  // The properties dialog opens inside the views dialog: both read the same script.
  script.pas = {{9, nullptr},
                {2, [&](DialogPtr d) {
                   ++appels;
                   // The second new view gets the same name, so the cancelled one did not use up
                   // its number.
                   EXPECT_EQ(testsupport::DialogItemText(d, 3), "View 3");
                 }},
                {9, nullptr},
                {1, nullptr},
                {1, [&](DialogPtr) { EXPECT_EQ(Lignes(4), (std::vector<std::string>{"1-A", "2-View 3"})); }}};
  EXPECT_TRUE(DialogueVues(doc));
  // Checks made inside a step are lost if the step does not run; the counter proves that the
  // properties dialog did open and was cancelled.
  EXPECT_EQ(appels, 1);
  EXPECT_EQ(CountViews(doc), 1);  // the new view held no staff and went after 749
}
