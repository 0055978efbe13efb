/*
 * Drives the staff choosers of the shell with scripted dialogs instead of a user. The fixture
 * builds a score whose staves a and c pass the filter while b, the drums, does not, and installs
 * the choosers over an otherwise empty services table. A test fills `script` with steps, each an
 * item number and an optional action that runs before the item is handled, then calls a chooser
 * and checks its result, the staves' flags and `script.pos`, the number of steps used. A `pos` of
 * 0 therefore proves that no dialog asked anything. The last test needs no dialog and checks the
 * text of a list row.
 */
#include <gtest/gtest.h>

#include "app/shell/DialogueChoixPortee.h"

#include <cstring>
#include <vector>

#include "engine/hooks/DialogHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/score/Document.h"
#include "engine/utils/EngineUtils.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "support/DialogScript.h"
#include "support/ScoreFixture.h"
#include "toolkit/dialogs/IxelDialogs.h"

namespace {

// True means the staff may be offered; b is added with kind 2 and so never passes.
bool SansBatterie(PorteeHandle s) { return (*s)->kind != 2; }

class ChoixPortee : public ScoreFixture {
 protected:
  RessourcesApplication res;
  DocumentPartition doc{};
  ServicesDialogues services{};
  DialogHooks hooksDialogues{};
  testsupport::ScriptDialogue script;
  int ouvertures = 0;
  PorteeHandle a = nullptr, b = nullptr, c = nullptr;
  void SetUp() override {
    MakeScore(2);
    (*score)->document = &doc;
    // The link is made in both directions, because the choosers receive only the document and
    // reach the staves through its current score.
    doc.currentScore = score;
    a = AddStaff({}, 0);
    b = AddStaff({}, 2);  // drums: refused by the filter
    c = AddStaff({}, 0);
    std::strcpy((*a)->name, "  Flute\r\n ");
    (*score)->firstSelectedStaff = -1;
    // Both tables are copied by value before the two install calls below replace them; TearDown
    // puts these copies back.
    services = *static_cast<const ServicesDialogues*>(TableServicesDialogues().courante);
    hooksDialogues = GetDialogHooks();
    InstalleServicesDialogues(ServicesDialogues{});
    InstalleDialogueChoixPortee();
  }
  void TearDown() override {
    // The script goes first, since it points at a member of this fixture that dies with it.
    SetDialogScript(nullptr, nullptr);
    InstalleServicesDialogues(services);
    InstallDialogHooks(hooksDialogues);
  }
  bool Choisit(PorteeHandle* chosen) {
    SetDialogScript(testsupport::JoueScriptDialogue, &script);
    return ChooseStavesDialog(&doc, false, SansBatterie, nullptr, chosen);
  }
};

// The staff pointed at, or the only one that qualifies, is taken without a question.
TEST_F(ChoixPortee, APointedOrSingleStaffIsTakenWithoutAsking) {
  PorteeHandle choisie = nullptr;
  (*score)->firstSelectedStaff = 2;
  // Index 2 is c, which passes the filter, so no step is needed; SetUp's -1 stands for no selected
  // staff.
  ASSERT_TRUE(Choisit(&choisie));
  EXPECT_EQ(choisie, c);
  (*score)->firstSelectedStaff = 1;  // the drums do not qualify: the choice is asked
  script.pas = {{1, [&](DialogPtr d) { ouvertures = CountDialogItems(d); }}};
  ASSERT_TRUE(Choisit(&choisie));
  EXPECT_EQ(ouvertures, 3);
  EXPECT_EQ(choisie, a);  // the first row at opening
  (*c)->hidden = 1;
  // With c hidden, a is the only staff left that qualifies, although the selection still points at
  // the drums. The fresh script brings `pos` back to 0 for the check below.
  script = {};
  choisie = nullptr;
  ASSERT_TRUE(Choisit(&choisie));
  EXPECT_EQ(choisie, a);
  EXPECT_EQ(script.pos, 0u);  // no dialog
}

TEST_F(ChoixPortee, CancelChoosesNothing) {
  PorteeHandle choisie = nullptr;
  script.pas = {{2, nullptr}};
  EXPECT_FALSE(Choisit(&choisie));
  EXPECT_EQ(choisie, nullptr);
  // The step was used, so the false result comes from Cancel and not from a chooser that never
  // opened.
  EXPECT_EQ(script.pos, 1u);
}

// The tablature staff to export has a list dialog of its own (1089) under its own title.
TEST_F(ChoixPortee, TheTablatureStaffIsChosenInItsOwnDialog) {
  PorteeHandle choisie = nullptr;
  char titre[256] = {};
  // The title and the item count are read inside the step, while the dialog is still open.
  script.pas = {{1, [&](DialogPtr d) {
    ouvertures = CountDialogItems(d);
    GetWTitleText(&d->window, titre);
  }}};
  SetDialogScript(testsupport::JoueScriptDialogue, &script);
  ASSERT_TRUE(GetDialogHooks().choixPorteeTablature(&doc, SansBatterie, &choisie));
  EXPECT_EQ(ouvertures, 3);
  EXPECT_STREQ(titre, "Tablature staff");
  EXPECT_EQ(choisie, a);
  // Assigning a new script keeps the address already given to SetDialogScript, so the second run
  // needs no new call.
  script = {};
  script.pas = {{2, nullptr}};
  choisie = nullptr;
  EXPECT_FALSE(GetDialogHooks().choixPorteeTablature(&doc, SansBatterie, &choisie));
  EXPECT_EQ(choisie, nullptr);
}

// Several staves at once (1094): the selected range preselected, every row on request, the
// flags set on OK only; a single choice keeps the first of the range.
TEST_F(ChoixPortee, SeveralStavesAreChosenInTheListOfStaves) {
  const PorteeHandle d = AddStaff({}, 0);
  char titre[256] = {};
  // Reads the chosen flags in staff order, 1 for a chosen staff.
  auto drapeaux = [&] {
    return std::vector<int>{(*a)->value8a, (*b)->value8a, (*c)->value8a, (*d)->value8a};
  };
  (*score)->firstSelectedStaff = 1;
  (*score)->lastSelectedStaff = 3;
  script.pas = {{1, [&](DialogPtr dialog) { GetWTitleText(&dialog->window, titre); }}};
  SetDialogScript(testsupport::JoueScriptDialogue, &script);
  // Indexes 1 to 3 cover b, c and d; the filter takes b away, which leaves the flags 0, 0, 1, 1.
  ASSERT_TRUE(ChoisitPorteesDialogue(&doc, true, false, false, SansBatterie, 0));
  EXPECT_STREQ(titre, "Choose the staves");
  EXPECT_EQ(drapeaux(), (std::vector<int>{0, 0, 1, 1})) << "staves 3 and 4 of the range; the drums are not offered";
  script = {};
  script.pas = {{2, nullptr}};
  SetDialogScript(testsupport::JoueScriptDialogue, &script);
  // The second flag preselects every offered row, which would give 1, 0, 1, 1 on OK; the old flags
  // can only remain if Cancel writes nothing.
  EXPECT_FALSE(ChoisitPorteesDialogue(&doc, true, true, false, SansBatterie, 0));
  EXPECT_EQ(drapeaux(), (std::vector<int>{0, 0, 1, 1})) << "Cancel leaves the flags";
  script = {};
  script.pas = {{1, nullptr}};
  SetDialogScript(testsupport::JoueScriptDialogue, &script);
  ASSERT_TRUE(ChoisitPorteesDialogue(&doc, true, true, false, SansBatterie, 0));
  EXPECT_EQ(drapeaux(), (std::vector<int>{1, 0, 1, 1}));
  EXPECT_EQ(GetPremierePorteeChoisie(&doc), a);
  script = {};
  script.pas = {{1, [&](DialogPtr dialog) { GetWTitleText(&dialog->window, titre); }}};
  SetDialogScript(testsupport::JoueScriptDialogue, &script);
  // Without a filter the drums are offered too, so the first staff of the range is b at index 1,
  // and the flags of the earlier choice are cleared.
  ASSERT_TRUE(ChoisitPorteesDialogue(&doc, false, false, false, nullptr, 0));
  EXPECT_STREQ(titre, "Choose a staff");
  EXPECT_EQ(drapeaux(), (std::vector<int>{0, 1, 0, 0})) << "a single choice takes the first of the range";
  EXPECT_EQ(GetPremierePorteeChoisie(&doc), b);
  // One offered staff is taken without a dialog.
  script = {};
  EXPECT_TRUE(ChoisitPorteesDialogue(&doc, true, false, false, [](PorteeHandle s) { return (*s)->kind == 2; }, 0));
  EXPECT_EQ(script.pos, 0u);
  EXPECT_EQ(drapeaux(), (std::vector<int>{0, 1, 0, 0}));
}

TEST(NomLignePortee, LineEndsAndOuterSpacesGoAndAnEmptyNameShowsDots) {
  PorteeRecord r{};
  PorteeRecord* p = &r;
  // A handle is a pointer to a pointer, so a record on the stack can serve as a staff without a
  // score.
  PorteeHandle s = &p;
  char nom[300];
  std::strcpy(r.name, "  Viola\r\n da gamba ");
  // Only the line ends and the outer spaces go: the space after \r\n is kept and still separates
  // "Viola" from "da gamba".
  NomLignePortee(s, nom, sizeof nom);
  EXPECT_STREQ(nom, "Viola da gamba");
  std::strcpy(r.name, " \r\n");
  NomLignePortee(s, nom, sizeof nom);
  EXPECT_STREQ(nom, "<...>");
  // A buffer of 4 holds three characters and the terminator, so "<...>" is cut to "<..".
  NomLignePortee(s, nom, 4);
  EXPECT_STREQ(nom, "<..");
}

}  // namespace
