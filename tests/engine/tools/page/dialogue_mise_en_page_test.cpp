// The page setup dialog driven through the event queue: values brought into range when read,
// the arrangement by kind, Cancel after Apply putting the record and the score back, OK
// storing the document's own setup.
#include "engine/tools/page/DialogueMiseEnPage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/files/DocumentFichier.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeList.h"
#include "engine/score/PorteeQueries.h"
#include "support/DialogScript.h"
#include "support/PartitionGravee.h"
#include "support/ScoreHelpers.h"

namespace {

class DialogueMiseEnPageTest : public ::testing::Test {
 protected:
  RessourcesApplication res;
  DocumentPartition* doc = nullptr;
  testsupport::ScriptDialogue script;

  // The script is handed over by address, so a test can refill the member afterwards and the next
  // dialog plays the new steps. Empty hooks are installed so that none left by another test takes
  // part in a dialog.
  void SetUp() override {
    doc = testsupport::GenerePartitionGravee();
    ASSERT_NE(doc, nullptr);
    InstallEngineHooks(EngineHooks{});
    SetDialogScript(testsupport::JoueScriptDialogue, &script);
  }
  // The script is detached first because the member it points to dies with the fixture.
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    testsupport::LiberePartitionGravee(doc);
  }
  static PageSetup Reglages(uint32_t kind) {
    PageSetup s;
    InitReglagesPage(&s, kind);
    return s;
  }
};

}  // namespace

TEST(PageSetupRecord, HoldsItsStatedSizeAndOrientationOffset) {
  // A field added or resized ahead of PaperOrientation shifts these offsets, so a change to the
  // record's layout shows up here before it reaches code that relies on the byte positions.
  EXPECT_EQ(sizeof(PageSetup), 3244u);
  EXPECT_EQ(offsetof(PageSetup, PaperOrientation), 3238u);
  EXPECT_EQ(offsetof(PageSetup, ReservedPages), 3236u);
  EXPECT_EQ(offsetof(PageSetup, FirstBar), 3204u);
}

TEST_F(DialogueMiseEnPageTest, TypedValuesAreBroughtIntoRangeWhenRead) {
  // Bars typed in the wrong order are swapped, so 10 to 3 is stored as 3 to 10, and a bar below 1
  // becomes 1. The scale is typed in percent and held between 0.1 and 4.0: 5 gives 0.1, 1000 gives
  // 4.0, 70 gives 0.7. Reserved pages stay within 0 to 99, so 150 becomes 99 and -3 becomes 0.
  struct Cas {
    const char* premiere;
    const char* derniere;
    const char* echelle;
    const char* reservees;
    int16_t attendueDe, attendueA;
    float echelleAttendue;
    int16_t reserveesAttendues;
  } cas[] = {
      {"10", "3", "100", "150", 3, 10, 1.0f, 99},
      {"0", "0", "5", "-3", 1, 1, 0.1f, 0},
      {"2", "2", "1000", "7", 2, 2, 4.0f, 7},
      {"-4", "5", "70", "0", 1, 5, 0.7f, 0},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(std::string(c.premiere) + "-" + c.derniere + " " + c.echelle);
    PageSetup s = Reglages(0);
    // The previous turn has used up its step, so each case starts from a fresh script.
    script = {};
    // A step pairs a dialog item with an action that runs while the dialog is open. Item 1 ends
    // the dialog with true, item 2 with false, and item 44 applies the values and leaves it open.
    script.pas = {{1, [&](DialogPtr d) {
                     SetTexteItem(d, 3, c.premiere);
                     SetTexteItem(d, 4, c.derniere);
                     SetTexteItem(d, 5, c.echelle);
                     SetTexteItem(d, 6, c.reservees);
                     // A count of 1 is below the least allowed, and comes back as 2 in
                     // NumberOfMultiRestBar.
                     SetTexteItem(d, 27, "1");
                   }}};
    EXPECT_TRUE(DialogueMiseEnPage(nullptr, &s, 1, 0));
    EXPECT_EQ(s.FirstBar, c.attendueDe);
    EXPECT_EQ(s.LastBar, c.attendueA);
    EXPECT_FLOAT_EQ(s.Scale, c.echelleAttendue);
    EXPECT_EQ(s.ReservedPages, c.reserveesAttendues);
    EXPECT_EQ(s.NumberOfMultiRestBar, 2);
  }
}

TEST_F(DialogueMiseEnPageTest, OnlyAChangedScaleCountsAsAChange) {
  PageSetup s = Reglages(0);
  bool change = false;
  script.pas = {{1, [&](DialogPtr d) {
                   // Reading the untouched dialog must not raise the flag; the second reading
                   // differs from the first by the typed scale alone.
                   LitDialogueMiseEnPage(d, &s, &change);
                   EXPECT_FALSE(change);
                   SetTexteItem(d, 5, "150");
                   LitDialogueMiseEnPage(d, &s, &change);
                   EXPECT_TRUE(change);
                 }}};
  EXPECT_TRUE(DialogueMiseEnPage(nullptr, &s, 1, 0));
  EXPECT_FLOAT_EQ(s.Scale, 1.5f);
}

TEST_F(DialogueMiseEnPageTest, TextKindsStoreTheWholeBarRangeAndNoReservedPages) {
  for (uint32_t kind : {4u, 5u}) {
    SCOPED_TRACE(kind);
    PageSetup s = Reglages(kind);
    // The bars and reserved pages start away from the values expected after OK, so the checks
    // below prove that the dialog overwrote them.
    s.FirstBar = 4;
    s.LastBar = 6;
    s.ReservedPages = 12;
    s.Scale = 0.5f;
    bool cachees = false;
    script = {};
    script.pas = {{1, [&](DialogPtr d) {
                     // Items 3 and 4 hold the bar range and item 5 the scale. They must be hidden
                     // for these kinds, while item 34 stays visible, which shows that the dialog
                     // was not simply hidden as a whole.
                     cachees = !IsItemVisible(d, 3) && !IsItemVisible(d, 4) && !IsItemVisible(d, 12) &&
                               !IsItemVisible(d, 5) && !IsItemVisible(d, 40) && IsItemVisible(d, 34);
                   }}};
    EXPECT_TRUE(DialogueMiseEnPage(doc, &s, 0, 1));
    EXPECT_TRUE(cachees);
    EXPECT_EQ(s.FirstBar, 1);
    EXPECT_EQ(s.LastBar, 9999);
    EXPECT_EQ(s.ReservedPages, 0);
    EXPECT_FLOAT_EQ(s.Scale, 0.5f);  // not shown, kept
  }
  PageSetup export2 = Reglages(2);
  export2.ReservedPages = 5;
  script = {};
  // A step without an action just presses its item, here OK, so the reserved pages are cleared
  // with nothing typed.
  script.pas = {{1, nullptr}};
  EXPECT_TRUE(DialogueMiseEnPage(nullptr, &export2, 1, 0));
  EXPECT_EQ(export2.ReservedPages, 0);
}

TEST_F(DialogueMiseEnPageTest, WithoutADocumentNeitherPageFormatNorApplyNorStaffListIsOffered) {
  PageSetup s = Reglages(0);
  // Each flag starts opposite to its expected value, so a step that never ran would fail the
  // checks.
  bool format = true, appliquer = true, options = false;
  script.pas = {{2, [&](DialogPtr d) {
                   format = IsItemVisible(d, 41);
                   appliquer = IsItemVisible(d, 44);
                   options = IsItemVisible(d, 7) && IsItemVisible(d, 5);
                 }}};
  EXPECT_FALSE(DialogueMiseEnPage(nullptr, &s, 0, 1));
  EXPECT_FALSE(format);
  EXPECT_FALSE(appliquer);
  EXPECT_TRUE(options);
  bool appliquerCopie = true;
  script = {};
  script.pas = {{2, [&](DialogPtr d) { appliquerCopie = IsItemVisible(d, 44); }}};
  EXPECT_FALSE(DialogueMiseEnPage(doc, &s, 1, 1));  // a copy: no apply
  EXPECT_FALSE(appliquerCopie);
}

TEST_F(DialogueMiseEnPageTest, CancelAfterApplyRestoresEveryByteTheStoredSetupAndTheStaffOrder) {
  PageSetup s{};
  ASSERT_TRUE(GetPageSetupDocument(doc, 0, &s));
  s.PaperOrientation = 2;
  const PageSetup avant = s;
  PartitionHandle score = doc->currentScore;
  ASSERT_GE((*score)->staffCount, 2);
  PorteeHandle premiere = (*score)->staves[0];
  // Naming each staff after its index makes the order readable as one string, starting with "01",
  // which any move of a staff changes.
  for (int16_t i = 0; i < (*score)->staffCount; ++i) SetNomPortee((*score)->staves[i], std::to_string(i).c_str());
  auto ordre = [&] {
    std::string o;
    for (int16_t i = 0; i < (*doc->currentScore)->staffCount; ++i) o += GetNomPortee((*doc->currentScore)->staves[i]);
    return o;
  };
  const std::string ordreAvant = ordre();
  script.pas = {{44, [&](DialogPtr d) {
                   EXPECT_TRUE(IsItemVisible(d, 44));
                   // Typing 150 gives a scale of 1.5, and bars 9 to 2 are swapped, which is why
                   // the second step finds FirstBar at 2.
                   SetTexteItem(d, 5, "150");
                   SetTexteItem(d, 3, "9");
                   SetTexteItem(d, 4, "2");
                   SetValItem(d, 8, 0);
                   // The staff is moved directly in the score while the dialog is open, so Cancel
                   // has to undo a change that is not part of the setup record.
                   DeplacePortee(score, premiere, 2);
                   EXPECT_NE(ordre(), ordreAvant);
                 }},
                {2, [&](DialogPtr) {
                   PageSetup stockee{};
                   ASSERT_TRUE(GetPageSetupDocument(doc, 0, &stockee));
                   EXPECT_FLOAT_EQ(stockee.Scale, 1.5f);  // applied
                   EXPECT_EQ(stockee.FirstBar, 2);
                   EXPECT_EQ(stockee.RepeatClef, 0);
                 }}};
  EXPECT_FALSE(DialogueMiseEnPage(doc, &s, 0, 1));
  // Comparing raw bytes also covers the fields that no check below names.
  EXPECT_EQ(std::memcmp(&s, &avant, sizeof s), 0);
  PageSetup stockee{};
  ASSERT_TRUE(GetPageSetupDocument(doc, 0, &stockee));
  EXPECT_FLOAT_EQ(stockee.Scale, avant.Scale);
  EXPECT_EQ(stockee.FirstBar, avant.FirstBar);
  EXPECT_EQ(stockee.RepeatClef, avant.RepeatClef);
  // The orientation was set on the caller's record before the dialog opened, so what Cancel leaves
  // in the document agrees with that record.
  EXPECT_EQ(stockee.PaperOrientation, 2);
  EXPECT_EQ(ordre(), ordreAvant);
}

TEST_F(DialogueMiseEnPageTest, OkStoresTheDocumentsOwnSetupWithItsOptions) {
  ASSERT_TRUE(DialogueMiseEnPageDocument(doc, 0) == false);  // past the script: Cancel
  script = {};
  script.pas = {{1, [&](DialogPtr d) {
                   SetTexteItem(d, 5, "85");
                   for (int16_t item : {31, 28, 43}) SetValItem(d, item, 1);
                   SetValItem(d, 12, 0);
                   // Value 1 of item 25 is what comes back as MultiRepeatBar in multiRest.
                   SetValItem(d, 25, 1);
                 }}};
  EXPECT_TRUE(DialogueMiseEnPageDocument(doc, 0));
  PageSetup s{};
  ASSERT_TRUE(GetPageSetupDocument(doc, 0, &s));
  EXPECT_FLOAT_EQ(s.Scale, 0.85f);
  EXPECT_EQ(s.ClefOnPreviousLine, 1);
  EXPECT_EQ(s.RemoveEmptyStaves, 1);
  EXPECT_EQ(s.SwapLeftRightMargin, 1);
  EXPECT_EQ(s.JustifyGroup, 0);
  EXPECT_EQ(s.multiRest, MultiRepeatBar);
}
