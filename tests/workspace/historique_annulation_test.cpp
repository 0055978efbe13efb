// The undo ring of score documents: steps, undo and redo, the menu texts, the history popup
// and the saved state after undoing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "workspace/Workspace.h"
#include "app/shell/ObservateursShell.h"
#include "engine/CablageMoteur.h"
#include "engine/editing/EtapesAnnulation.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "support/ScoreHelpers.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/menus/IxelMenus.h"

namespace {

// The score starts with no staves and each edit adds one, so the staff count tells which state an
// undo or redo has reached. Undo() and Redo() only read the menu texts; UndoLastStep and
// RedoNextStep do the moving.
class HistoriqueAnnulation : public ::testing::Test {
 protected:
  RessourcesApplication res;
  DocumentPartition* doc = nullptr;
  PartitionHandle score = nullptr;

  void SetUp() override {
    InstalleObservateursModele();
    InstalleHistoriqueAnnulation();
    // The alerts of the modules as the program's start-up wires them: a test that runs
    // first in its program must not depend on another having done it.
    CableAlertesModules();
    doc = NouvelEnregistrementDocument();
    score = NouvellePartition(doc);
    doc->currentScore = score;
  }
  void TearDown() override {
    ClearUndoHistory(doc);
    SupprimePartitionDuDocument(doc, doc->currentScore);
    IxelDisposePtr(reinterpret_cast<Ptr>(doc));
    // The preferences are not tied to one document, so the next test must not inherit them.
    SetPreferencesAnnulation(PreferencesAnnulation{});
  }
  // Tests call this before their first edit, because a change of preferences empties the history.
  void Preferences(bool multiples, int32_t n, bool refaire) {
    SetPreferencesAnnulation(PreferencesAnnulation{multiples, n, refaire});
  }
  // One edit: a step, then a staff more.
  void Edite(int16_t kind = 220) {
    // The step is recorded before the change, since it stores the state to go back to. A failed
    // ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(RememberUndoStep(doc, ContenuTout, kind, 0));
    ASSERT_NE(CreePortee(doc->currentScore, 0), nullptr);
  }
  int16_t Portees() const { return (*doc->currentScore)->staffCount; }
  std::string Undo() {
    // The question mark would show up in the text if nothing were written; the sign put in front
    // tells whether the menu command is enabled.
    char t[256] = "?";
    const bool on = GetUndoMenuText(doc, t);
    return std::string(on ? "+" : "-") + t;
  }
  std::string Redo() {
    char t[256] = "?";
    const bool on = GetRedoMenuText(doc, t);
    return std::string(on ? "+" : "-") + t;
  }
};

TEST_F(HistoriqueAnnulation, RingOfEightKeepsTheLastEightSteps) {
  Preferences(true, 8, true);
  for (int i = 0; i < 9; ++i) Edite();
  ASSERT_EQ(Portees(), 9);
  for (int i = 0; i < 9; ++i) UndoLastStep(doc, 0);
  // Nine edits in eight slots overwrite the first snapshot, the one with no staves. Eight undos
  // lead from 9 to 1 and the ninth does nothing; likewise eight of the nine redos bring back 9.
  EXPECT_EQ(Portees(), 1);  // the first step was lost
  EXPECT_EQ(Undo(), "-Cannot Undo");
  for (int i = 0; i < 9; ++i) RedoNextStep(doc);
  EXPECT_EQ(Portees(), 9);
}

TEST_F(HistoriqueAnnulation, RingOfOneReusesSlotZero) {
  Preferences(true, 1, true);
  Edite();
  Edite();
  // With one slot, the slot after 0 is 0 again. Only the second edit can be undone, 2 staves to 1,
  // and the extra undo and redo below have no effect.
  EXPECT_EQ(doc->undoSlot, 0);
  UndoLastStep(doc, 0);
  UndoLastStep(doc, 0);
  EXPECT_EQ(Portees(), 1);
  EXPECT_EQ(Redo(), "+Redo Duplicate staff");
  RedoNextStep(doc);
  RedoNextStep(doc);
  EXPECT_EQ(Portees(), 2);
  EXPECT_EQ(doc->undoSlot, 0);
}

TEST_F(HistoriqueAnnulation, NewStepClearsTheRedoSteps) {
  Preferences(true, 8, true);
  Edite();
  Edite(221);
  UndoLastStep(doc, 0);
  EXPECT_EQ(Redo(), "+Redo Duplicate group");
  EXPECT_EQ(Undo(), "+Undo Duplicate staff");
  Edite(170);
  EXPECT_EQ(Redo(), "-Cannot Redo");
  EXPECT_EQ(Undo(), "+Undo Staves group");
}

TEST_F(HistoriqueAnnulation, WithoutRedoAnUndoneStepIsGone) {
  Preferences(true, 8, false);
  Edite();
  UndoLastStep(doc, 0);
  EXPECT_EQ(Portees(), 0);
  EXPECT_EQ(Redo(), "-Cannot Redo");
  RedoNextStep(doc);
  EXPECT_EQ(Portees(), 0);
  // Unary plus hands EXPECT_EQ a promoted copy of the state rather than a reference to the field.
  EXPECT_EQ(+doc->undoSlots[doc->undoSlot].state, EtapeVide);
}

TEST_F(HistoriqueAnnulation, SingleUndoTogglesBetweenUndoAndRedo) {
  Preferences(false, 8, true);
  Edite();
  EXPECT_EQ(Undo(), "+Undo Duplicate staff");
  UndoLastStep(doc, 0);
  EXPECT_EQ(Portees(), 0);
  // In single mode the undo command itself switches direction, so its text now offers the redo and
  // the next UndoLastStep brings the staff back.
  EXPECT_EQ(Undo(), "+Redo Duplicate staff");
  UndoLastStep(doc, 0);
  EXPECT_EQ(Portees(), 1);
  EXPECT_EQ(Undo(), "+Undo Duplicate staff");
  MenuRef menu = NewMenu(300, "History");
  EXPECT_FALSE(FillUndoHistoryMenu(menu, doc));  // no popup without multiple undo
  EXPECT_EQ(CountMenuItems(menu), 0);
  DisposeMenu(menu);
}

TEST_F(HistoriqueAnnulation, LabelsAreCutTo63BytesAndNameTheStaff) {
  Preferences(true, 8, true);
  Edite(1);  // a kind without a name
  SetUndoStepLabel(doc, std::string(70, 'x').c_str());
  EXPECT_EQ(Undo(), "+Undo " + std::string(63, 'x'));
  // Not inside a UTF-8 sequence: 62 bytes and a two-byte letter make 62.
  SetUndoStepLabel(doc, (std::string(62, 'y') + "\xC3\xA9").c_str());
  EXPECT_EQ(Undo(), "+Undo " + std::string(62, 'y'));

  PorteeHandle staff = (*score)->staves[0];
  (*staff)->name[0] = 0;
  SetUndoLabelFromStaff(staff);  // no name: the label stays
  EXPECT_EQ(Undo(), "+Undo " + std::string(62, 'y'));
  std::strcpy((*staff)->name, "Violon");
  SetUndoStepLabel(doc, " de");
  AppendUndoLabelFromStaff(staff);
  // The label replaces the step's name and follows Undo and a space; its own leading space makes
  // two. The append then adds its part after one more space.
  EXPECT_EQ(Undo(), "+Undo  de staff 'Violon'");
}

TEST_F(HistoriqueAnnulation, StaffStepPutsTheStaffBack) {
  Preferences(true, 8, true);
  PorteeHandle staff = CreePortee(score, 0);
  ASSERT_NE(staff, nullptr);
  ASSERT_TRUE(RememberUndoStepForPart(staff, 31));
  EXPECT_EQ(Undo(), "+Undo Staff edit staff 'Staff 1'");
  std::strcpy((*(*score)->staves[0])->name, "Changed");
  UndoLastStep(doc, 0);
  EXPECT_STREQ((*(*score)->staves[0])->name, "Staff 1");
  RedoNextStep(doc);
  EXPECT_STREQ((*(*score)->staves[0])->name, "Changed");
}

TEST_F(HistoriqueAnnulation, PopupListsUndoThenRedoSteps) {
  Preferences(true, 8, true);
  for (int i = 0; i < 5; ++i) Edite();
  UndoLastStep(doc, 0);
  UndoLastStep(doc, 0);
  MenuRef menu = NewMenu(300, "History");
  ASSERT_TRUE(FillUndoHistoryMenu(menu, doc));
  // Three steps are left to undo and two to redo: items 1 to 3, a separator at 4, items 5 and 6,
  // another separator, then Clear at 8.
  ASSERT_EQ(CountMenuItems(menu), 8);
  EXPECT_EQ(doc->historyMenuSeparator, 4);
  const char* debut[8] = {"Undo", "+ Undo", "+ Undo", "-", "Redo", "+ Redo", "-", "Clear"};
  for (int16_t i = 1; i <= 8; ++i) {
    char text[256] = {};
    GetMenuItemText(menu, i, text, sizeof text);
    SCOPED_TRACE(text);
    EXPECT_EQ(std::string(text).rfind(debut[i - 1], 0), 0u);
  }
  // Item 6 is the second redo, 6 - 4 = 2 steps forward, from 3 staves to 5. The menu is not
  // refilled, and item 3 then goes three steps back from the present state, from 5 to 2.
  ChooseUndoHistoryItem(doc, menu, 6);
  EXPECT_EQ(Portees(), 5);
  ChooseUndoHistoryItem(doc, menu, 3);
  EXPECT_EQ(Portees(), 2);
  ChooseUndoHistoryItem(doc, menu, 8);
  EXPECT_EQ(Undo(), "-Cannot Undo");
  ASSERT_FALSE(FillUndoHistoryMenu(menu, doc));
  for (int16_t i = 1; i <= CountMenuItems(menu); ++i) EXPECT_FALSE(IsMenuItemEnabled(menu, i));
  DisposeMenu(menu);
}

TEST_F(HistoriqueAnnulation, FailedSnapshotShowsMessage403AndTheCommandGoesOn) {
  Preferences(true, 8, true);
  Edite();
  const int32_t avant = GetNbAvertissements();
  const int16_t slot = doc->undoSlot;
  SetAllocationFailure(1, 1 << 20);
  EXPECT_FALSE(RememberUndoStep(doc, ContenuTout, 220, 0));
  SetAllocationFailure(0);
  EXPECT_EQ(GetNbAvertissements(), avant + 1);
  EXPECT_STREQ(GetDernierAvertissement(), GetChaineMessage(403));
  // undoSlot names the slot for the next step. A failed step leaves it in place and empty, so the
  // earlier step stays the one to undo.
  EXPECT_EQ(doc->undoSlot, slot);
  EXPECT_EQ(+doc->undoSlots[slot].state, EtapeVide);
  ASSERT_NE(CreePortee(score, 0), nullptr);  // the command itself goes on
  UndoLastStep(doc, 0);                       // the step before the failure
  // The second staff has no step of its own, so one undo takes both staves away.
  EXPECT_EQ(Portees(), 0);
}

TEST_F(HistoriqueAnnulation, SavedOnlyWhenUndoReachesTheSavedState) {
  Preferences(true, 8, true);
  // The document is saved at 0 and again at 2 staves, and only the later state is what the file
  // holds. Going 2, 1, 0, 1, 2 therefore sets saved again at the last stop alone.
  NoteDocumentSauve(doc);
  Edite();
  doc->saved = 0;  // the edit marks the document modified
  Edite();
  doc->saved = 0;
  NoteDocumentSauve(doc);
  UndoLastStep(doc, 0);
  EXPECT_EQ(doc->saved, 0);
  UndoLastStep(doc, 0);
  EXPECT_EQ(doc->saved, 0);  // before the last save: not what the file holds
  RedoNextStep(doc);
  EXPECT_EQ(doc->saved, 0);
  RedoNextStep(doc);
  EXPECT_EQ(doc->saved, 1);  // exactly the saved state again

  Edite();
  doc->saved = 0;
  UndoLastStep(doc, 0);
  EXPECT_EQ(doc->saved, 1);
}

TEST_F(HistoriqueAnnulation, SizeIsKeptWithin1To64AndAChangeClearsHistories) {
  Preferences(true, 0, true);
  EXPECT_EQ(GetPreferencesAnnulation().nombre, 1);
  Preferences(true, 65, true);
  EXPECT_EQ(GetPreferencesAnnulation().nombre, 64);
  Edite();
  Preferences(true, 8, true);
  EXPECT_EQ(Undo(), "-Cannot Undo");
  // Going from 64 slots to 8 drops the whole array, and the menu text has to cope with a document
  // that has none.
  EXPECT_EQ(doc->undoSlots, nullptr);
}

}  // namespace
