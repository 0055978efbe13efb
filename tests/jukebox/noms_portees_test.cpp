// The staff and group name dialogs: the wheel turning an angle round 0 to 359, Cancel after
// previews putting the names back, and OK making one undo step that holds the names as
// they were before the dialog.
#include "jukebox/staff/NomsPortees.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/layout/GroupesPortees.h"
#include "engine/score/ChampsFichier.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "support/DialogScript.h"
#include "support/ScoreHelpers.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Filled in by the undo hooks, whose lambdas capture nothing and so report through this one
// object. decalageGarde starts at -1 so that a 0 read later proves the hook ran.
struct Annulations {
  int portee = 0, document = 0;
  int16_t decalageGarde = -1;
};
Annulations gAnnul;

class NomsPortees : public ::testing::Test {
 protected:
  RessourcesApplication res;
  DocumentPartition* doc = nullptr;
  PorteeHandle staff = nullptr;
  testsupport::ScriptDialogue script;

  void SetUp() override {
    doc = NouvelEnregistrementDocument();
    ASSERT_NE(doc, nullptr);
    doc->currentScore = NouvellePartition(doc);
    ASSERT_NE(doc->currentScore, nullptr);
    staff = CreePorteeAvecClef(doc->currentScore, 0, 1, true);
    ASSERT_NE(staff, nullptr);
    std::snprintf((*staff)->name, sizeof (*staff)->name, "Oboe");
    // The object outlives each fixture, so counts left by an earlier test must be cleared here.
    gAnnul = Annulations{};
    EngineHooks h{};
    // Copies the offset the staff holds at the moment of the call, which shows whether the undo
    // step is taken before or after the dialog's values go in.
    h.rememberUndoStepForPart = [](PorteeHandle p, int16_t) {
      gAnnul.portee++;
      gAnnul.decalageGarde = (*p)->fichier.TitleXOffset;
      return true;
    };
    h.rememberUndoStep = [](DocumentPartition*, uint32_t, int16_t, int16_t) {
      gAnnul.document++;
      return true;
    };
    InstallEngineHooks(h);
    ResetServicesDialogues();
    SetDialogScript(testsupport::JoueScriptDialogue, &script);
  }
  // The dialog script points at a member of this fixture, so it is unhooked first. The scores go
  // while the document that lists them still exists, and the document's own block is freed last.
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    InstallEngineHooks(EngineHooks{});
    ResetServicesDialogues();
    while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
    IxelDisposeHandle(doc->views);
    LibereChampsFichierDocument(&doc->fichier);
    IxelDisposePtr(reinterpret_cast<Ptr>(doc));
  }
  // Gives a script action that types text into an item. It keeps the bare pointer, so the text
  // must live until the dialog runs, as string literals do.
  static std::function<void(DialogPtr)> Pose(int16_t item, const char* text) {
    return [item, text](DialogPtr d) { SetTexteItem(d, item, text); };
  }
  int16_t Decalage() const { return (*staff)->fichier.TitleXOffset; }
};

TEST(NomsPorteesAngle, TheWheelTurnsRoundWithinZeroTo359) {
  struct Cas {
    int16_t angle;
    int32_t delta;
    int16_t attendu;
  } cas[] = {{10, -30, 340}, {350, 30, 20}, {359, 1, 0}, {0, -1, 359}, {90, 0, 90}};
  // 10 - 30 is -20, which wraps to 340; 350 + 30 is 380, which wraps to 20.
  for (const Cas& c : cas) EXPECT_EQ(AngleMoletteNoms(c.angle, c.delta), c.attendu) << c.angle << " " << c.delta;
}

TEST_F(NomsPortees, CancelAfterTwoPreviewsPutsTheStaffBack) {
  doc->modified = 0;
  int16_t vu = 0;
  // Each step runs its action and then presses its item: 3 previews, 2 cancels, 1 accepts. The
  // second action reads the offset before typing 40, so vu holds what the first preview applied.
  script.pas = {{3, Pose(6, "25")}, {3, [&](DialogPtr d) {
                                        vu = Decalage();
                                        SetTexteItem(d, 6, "40");
                                      }},
                {2, nullptr}};
  EXPECT_FALSE(StaffNamesDialog(doc, staff));
  EXPECT_EQ(vu, 25) << "the preview applies";
  EXPECT_EQ(Decalage(), 0);
  EXPECT_STREQ((*staff)->name, "Oboe");
  EXPECT_EQ(doc->modified, 0);
  EXPECT_EQ(gAnnul.portee, 0);
}

TEST_F(NomsPortees, OkMakesOneUndoStepHoldingTheStaffAsBefore) {
  // After a preview the step still holds the values from before the dialog.
  script.pas = {{3, Pose(6, "25")}, {1, Pose(6, "30")}};
  EXPECT_TRUE(StaffNamesDialog(doc, staff));
  EXPECT_EQ(Decalage(), 30);
  EXPECT_EQ(gAnnul.portee, 1);
  // The hook saw 0, not the previewed 25, so the staff was back to its old values when the step
  // was taken and 30 went in after it.
  EXPECT_EQ(gAnnul.decalageGarde, 0);
  // Without a preview: applied once, one step.
  script = {};
  script.pas = {{1, Pose(7, "-4")}};
  EXPECT_TRUE(StaffNamesDialog(doc, staff));
  EXPECT_EQ((*staff)->fichier.TitleYOffset, -4);
  // The count runs on from the first dialog: 1 + 1.
  EXPECT_EQ(gAnnul.portee, 2);
  EXPECT_STREQ((*staff)->name, "Oboe");
}

TEST_F(NomsPortees, TheGroupDialogAppliesToItsEntryAndCancelPutsItBack) {
  const int16_t g = AjouteGroupePortees(doc->currentScore, 1, 1, 0, 0, 0, "Strings", "Str.");
  ASSERT_GE(g, 0);
  // In this dialog item 5 feeds TitleXOffset and item 8 ShortTitleXOffset; in the staff dialog
  // TitleXOffset is item 6.
  script.pas = {{3, Pose(5, "7")}, {2, nullptr}};
  EXPECT_FALSE(GroupNamesDialog(doc, g));
  EXPECT_EQ(GetGroupePortees(doc->currentScore, g)->TitleXOffset, 0);
  script = {};
  script.pas = {{1, Pose(8, "-3")}};
  EXPECT_TRUE(GroupNamesDialog(doc, g));
  const GroupePortees* e = GetGroupePortees(doc->currentScore, g);
  EXPECT_EQ(e->ShortTitleXOffset, -3);
  EXPECT_STREQ(e->Title, "Strings");
  EXPECT_STREQ(e->ShortTitle, "Str.");
  // Group steps go through the document hook, not the staff one. The cancelled dialog added none,
  // so the total is 1.
  EXPECT_EQ(gAnnul.document, 1);
  EXPECT_FALSE(GroupNamesDialog(doc, 5)) << "no such group";
}

}  // namespace
