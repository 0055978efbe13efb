/*
 * Plays scripted clicks in the tablature dialog and checks the staff's tablature record before and
 * after. The fixture creates a score with one staff and takes that staff's fretted table, which
 * Lance passes to the dialog together with the staff. The tests follow the duration bits in the
 * flags, the standard-staff flag, and the difference between Cancel and OK for the same series of
 * steps.
 */
#include "engine/editing/DialoguesPortee.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/hooks/DialogHooks.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/StylesTexte.h"
#include "engine/score/Tablature.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "support/DialogScript.h"
#include "support/ScoreHelpers.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

class DialogueTab : public ::testing::Test {
 protected:
  RessourcesApplication res;
  PartitionHandle score = nullptr;
  PorteeHandle staff = nullptr;
  TablatureRecord** tab = nullptr;
  void SetUp() override {
    score = NouvellePartition(nullptr);
    ASSERT_NE(score, nullptr);
    staff = CreePorteeAvecClef(score, 0, 1, true);
    ASSERT_NE(staff, nullptr);
    // The table belongs to the staff, so TearDown releases the score and not this handle.
    tab = GetStaffTable(staff, PartieFrettee);
    ASSERT_NE(tab, nullptr);
  }
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    InstallDialogHooks(DialogHooks{});
    SetSuiviSouris(nullptr, 0);
    LiberePartition(score);
  }
  bool Lance(testsupport::ScriptDialogue& s) {
    SetDialogScript(testsupport::JoueScriptDialogue, &s);
    return DialogueTablature(staff, tab);
  }
};

}  // namespace

TEST_F(DialogueTab, NoDurationsDimsTheStemItemsAndClearsTheDurationBits) {
  (*tab)->flags = 0x0D | 0x20 | 0x10 | DrapeauTablatureNotation;
  std::vector<bool> actifs;
  testsupport::ScriptDialogue s;
  // A step's function runs before its click is handled: the first reads the items still active,
  // the second reads them after radio 16 has dimmed them.
  s.pas = {{16, [&](DialogPtr d) {
              for (int16_t i : {27, 29, 30}) actifs.push_back(IsItemActif(d, i));
            }},
           {1, [&](DialogPtr d) {
              for (int16_t i : {27, 29, 30}) actifs.push_back(IsItemActif(d, i));
            }}};
  ASSERT_TRUE(Lance(s));
  EXPECT_EQ(actifs, (std::vector<bool>{true, true, true, false, false, false}));
  // The mask 0x0D covers bits 0, 2 and 3, the ones the duration radios write. 0x20 and 0x10 lie
  // outside it and must survive.
  EXPECT_EQ((*tab)->flags & 0x0D, 0);
  // the beams box stays as it was (dimmed, not cleared); the standard-staff flag is kept
  EXPECT_EQ((*tab)->flags, 0x20 | 0x10 | DrapeauTablatureNotation);

  // each duration radio stores its bits
  struct Cas {
    int16_t radio;
    uint8_t bits;
  };
  // The values build on one another: 0x01, then 0x01 + 0x04 = 0x05, then 0x05 + 0x08 = 0x0D. The
  // first case starts from the cleared bits left by the run above.
  for (Cas c : {Cas{17, 0x01}, Cas{18, 0x05}, Cas{19, 0x0D}}) {
    testsupport::ScriptDialogue t;
    t.pas = {{c.radio, nullptr}, {1, nullptr}};
    ASSERT_TRUE(Lance(t));
    EXPECT_EQ((*tab)->flags & 0x0D, c.bits) << c.radio;
  }
}

TEST_F(DialogueTab, OkOnAKind11StaffClearsTheStandardStaffFlag) {
  // Kind 0 is the control: the same flags and the same OK keep the flag there. The 0x01 bit must
  // come through in both cases, so clearing on kind 11 is limited to the one flag.
  for (int32_t kind : {0, 11}) {
    (*staff)->kind = kind;
    (*tab)->flags = DrapeauTablatureNotation | 0x01;
    testsupport::ScriptDialogue s;
    s.pas = {{1, nullptr}};
    ASSERT_TRUE(Lance(s));
    EXPECT_EQ(((*tab)->flags & DrapeauTablatureNotation) != 0, kind != 11) << kind;
    EXPECT_EQ((*tab)->flags & 0x0D, 0x01);
  }
  (*staff)->kind = 0;
}

TEST_F(DialogueTab, CancelLeavesTheRecordAndStaffUntouched) {
  (*tab)->affichage.capo = 1;
  (*tab)->affichage.lineColor = CouleurOptionPortee{1, RGBColor{0xFFFF, 0, 0}};
  // A copy of the whole record, since the steps below touch styles, flags and display options
  // together.
  std::vector<uint8_t> avant(sizeof(TablatureRecord));
  std::memcpy(avant.data(), *tab, sizeof(TablatureRecord));
  char nom[256];
  std::memcpy(nom, (*staff)->name, sizeof nom);
  (*staff)->fichier.TitlePrintMode = 2;
  DialogHooks h;
  h.styleTexte = [](StyleTexte* st) {
    st->size = 30;
    st->red = 0x1234;
    return true;
  };
  InstallDialogHooks(h);
  // The steps refer to this array, also in the copied script further down, so it has to outlive
  // both runs.
  const Point suivi[] = {Point{5, 5}};
  testsupport::ScriptDialogue s;
  s.pas = {{10, nullptr}, {14, nullptr},
           {15, [&](DialogPtr) { SetSuiviSouris(suivi, 1); }},
           {16, nullptr}, {25, nullptr}, {23, nullptr}, {6, nullptr}, {2, nullptr}};
  EXPECT_FALSE(Lance(s));
  EXPECT_EQ(std::memcmp(avant.data(), *tab, sizeof(TablatureRecord)), 0);
  EXPECT_EQ(std::memcmp(nom, (*staff)->name, sizeof nom), 0);
  EXPECT_EQ((*staff)->fichier.TitlePrintMode, 2);

  // the same steps confirmed reach the record
  testsupport::ScriptDialogue t = s;
  t.pos = 0;
  t.pas.back().item = 1;
  ASSERT_TRUE(Lance(t));
  EXPECT_EQ((*tab)->styles[0].size, 30);
  EXPECT_EQ((*tab)->styles[2].red, 0x1234);
  // The steps open two of the styles; this one in between keeps the size saved in the snapshot.
  EXPECT_EQ((*tab)->styles[1].size, reinterpret_cast<TablatureRecord*>(avant.data())->styles[1].size);
  // Set to 1 before both runs, so 0 shows that the confirmed dialog wrote it.
  EXPECT_EQ((*tab)->affichage.capo, 0);
  EXPECT_EQ((*tab)->affichage.ornaments, 1);
  EXPECT_EQ((*staff)->fichier.TitlePrintMode, 1);
  EXPECT_EQ((*tab)->flags & 0x0D, 0);
}
