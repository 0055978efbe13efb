#include "engine/editing/PistesPianoRoll.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/Potards.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/score/Groupes.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/stafftypes/PianoRollPortee.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "support/DialogScript.h"
#include "support/ScoreHelpers.h"

namespace {

class PistesPianoRoll : public ::testing::Test {
 protected:
  RessourcesApplication res;
  PartitionHandle score = nullptr;
  PorteeHandle a = nullptr, b = nullptr;
  void SetUp() override {
    score = NouvellePartition(nullptr);
    ASSERT_NE(score, nullptr);
    a = CreePorteeAvecClef(score, 0, 1, true);
    b = CreePorteeAvecClef(score, 0, 1, true);
    ASSERT_NE(b, nullptr);
    for (PorteeHandle s : {a, b}) {
      InstallePianoRoll(s);
      ReglagesAffichagePianoRoll(s);
      (*s)->groupRole = RoleGroupeActif;
    }
    (*a)->joinToNext = 1;
  }
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    LiberePartition(score);
  }
  bool Lance(testsupport::ScriptDialogue& s, PorteeHandle staff) {
    SetDialogScript(testsupport::JoueScriptDialogue, &s);
    return DialogueReglagesPianoRoll(staff);
  }
};

}  // namespace

TEST_F(PistesPianoRoll, SettingsOkWritesTheHeadAndCopiesToTheGroup) {
  (*a)->pianoRoll.rollLineWidths[3] = 6.0f;
  testsupport::ScriptDialogue s;
  // Background 0, palette off, keyboard on, the bar-line knob to 12.
  s.pas = {{5, nullptr}, {9, nullptr}, {12, nullptr},
           {1, [](DialogPtr d) { TournePotard(d, 23, 12); }}};
  ASSERT_TRUE(Lance(s, b));
  for (PorteeHandle st : {a, b}) {
    const ReglagesPianoRoll& r = (*st)->pianoRoll;
    EXPECT_EQ(r.rollBackground, 0);
    EXPECT_EQ(r.rollShowPalette, 0);
    EXPECT_EQ(r.rollShowKeyboard, 1);  // toggled from the installer's 0
    EXPECT_EQ(r.rollLineWidths[3], 6.0f);
    EXPECT_EQ(r.rollLineWidths[4], 12.0f);
    EXPECT_EQ(r.rollStillWhilePlaying, 1);
  }
}

TEST_F(PistesPianoRoll, CancelRestoresWhatApplyAtOnceWrote) {
  ReglagesPianoRoll& r = (*a)->pianoRoll;
  r.rollBackground = 1;
  r.rollKeyDown[60] = 1;
  r.rollLineWidths[0] = 3.0f;
  int16_t pendant = -1;
  testsupport::ScriptDialogue s;
  // Apply at once, Defaults, palette off, then Cancel.
  s.pas = {{4, nullptr}, {3, nullptr}, {9, nullptr},
           {2, [&](DialogPtr) { pendant = static_cast<int16_t>((*a)->pianoRoll.rollShowPalette); }}};
  EXPECT_FALSE(Lance(s, a));
  EXPECT_EQ(pendant, 0);  // applied while open
  EXPECT_EQ(r.rollBackground, 1);
  EXPECT_EQ(r.rollShowPalette, 1);
  EXPECT_EQ(r.rollLineWidths[0], 3.0f);
  EXPECT_EQ(r.rollKeyDown[60], 1);
  // The apply-at-once choice is remembered by the next dialog.
  int32_t coche = -1;
  testsupport::ScriptDialogue t;
  t.pas = {{2, [&](DialogPtr d) { coche = GetValItem(d, 4); }}};
  EXPECT_FALSE(Lance(t, a));
  EXPECT_EQ(coche, 1);
}

TEST_F(PistesPianoRoll, NewTrackNamesAvoidTheGroupsNamesCaseAside) {
  PorteeHandle c = CreePorteeAvecClef(score, 0, 1, true);
  (*b)->joinToNext = 1;
  (*c)->groupRole = RoleGroupeActif;
  struct Cas {
    const char* nomA;
    const char* nomB;
    const char* instrument;
    const char* attendu;
  };
  for (const Cas& k : {Cas{"Piano", "piano-2", "Piano", "Piano-3"}, Cas{"Flute", "Oboe", "Piano", "Piano"},
                       Cas{"VIOLA", "x", "viola", "viola-2"}, Cas{"A", "B", "", "copied"}}) {
    std::snprintf((*a)->name, sizeof((*a)->name), "%s", k.nomA);
    std::snprintf((*b)->name, sizeof((*b)->name), "%s", k.nomB);
    std::snprintf((*c)->name, sizeof((*c)->name), "copied");
    NommePiste(c, k.instrument);
    EXPECT_EQ(std::string((*c)->name), k.attendu) << k.instrument;
  }
}
