/*
 * Drives the piano-roll settings dialog with scripted item hits, then checks track naming and the
 * adding of a track. The fixture joins two piano-roll staves into one group, and a script is a
 * list of item numbers with optional callbacks, played when the dialog opens. The last test builds
 * its own document, because adding a track works on a document and not on a score alone.
 */
#include "engine/editing/PistesPianoRoll.h"

#include <gtest/gtest.h>

#include "engine/instruments/Instruments.h"

#include <cstdio>
#include <string>

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/drawing/Potards.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/score/Document.h"
#include "engine/score/Groupes.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/stafftypes/PianoRollPortee.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "support/DialogScript.h"
#include "support/ScoreHelpers.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

class PistesPianoRoll : public ::testing::Test {
 protected:
  // Declared before the score members, so it is constructed ahead of them and destroyed after
  // TearDown has released the score.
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
    // The script is a local variable of the test body and is gone by now, so the hook must not
    // keep its address.
    SetDialogScript(nullptr, nullptr);
    LiberePartition(score);
  }
  // Installs the script before opening the dialog, which runs to its end inside the call. The
  // result is true for a script ending on item 1 and false for one ending on item 2.
  bool Lance(testsupport::ScriptDialogue& s, PorteeHandle staff) {
    SetDialogScript(testsupport::JoueScriptDialogue, &s);
    return DialogueReglagesPianoRoll(staff);
  }
};

}  // namespace

TEST_F(PistesPianoRoll, SettingsOkWritesTheHeadAndCopiesToTheGroup) {
  (*a)->pianoRoll.rollLineWidths[3] = 6.0f;
  const uint8_t clavier = (*a)->pianoRoll.rollShowKeyboard;
  testsupport::ScriptDialogue s;
  // Background 0, palette off, keyboard toggled, the bar-line knob to 12.
  s.pas = {{5, nullptr}, {9, nullptr}, {12, nullptr},
           {1, [](DialogPtr d) { TournePotard(d, 23, 12); }}};
  // The dialog is opened from the second staff, yet the first one, the head of the group, must be
  // written too. Width 3 was set on the head only, so finding 6 on both staves shows that
  // untouched settings are copied as well.
  ASSERT_TRUE(Lance(s, b));
  for (PorteeHandle st : {a, b}) {
    const ReglagesPianoRoll& r = (*st)->pianoRoll;
    EXPECT_EQ(r.rollBackground, 0);
    EXPECT_EQ(r.rollShowPalette, 0);
    EXPECT_EQ(r.rollShowKeyboard, clavier ? 0 : 1);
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
  // Starts at a value the setting never takes here, so a callback that did not run would show. The
  // callback reads the staff before the cancel is carried out.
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
  // A second script only looks at item 4 and cancels, so the choice must have outlived the
  // cancelled dialog.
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
    // With "Piano" and "piano-2" in the group, the first free name is "Piano-3". An empty
    // instrument name leaves the track's current name, "copied", in place.
    NommePiste(c, k.instrument);
    EXPECT_EQ(std::string((*c)->name), k.attendu) << k.instrument;
  }
}

TEST(PistesPianoRollDocument, ACancelledInstrumentRemovesTheNewTrack) {
  RessourcesApplication res;
  DocumentPartition* doc = NouvelEnregistrementDocument();
  ASSERT_NE(doc, nullptr);
  PartitionHandle score = NouvellePartition(doc);
  doc->currentScore = score;
  PorteeHandle a = CreePorteeAvecClef(score, 0, 1, true);
  PorteeHandle b = CreePorteeAvecClef(score, 0, 1, true);
  for (PorteeHandle s : {a, b}) InstallePianoRoll(s);
  (*a)->joinToNext = 1;
  (*a)->groupRole = RoleGroupeInactif;
  (*b)->groupRole = RoleGroupeInactif;
  const int16_t instruments = CompteInstrumentsUtilises(score);
  // The instrument dialog answers as cancelled: the track goes again, the staff is active.
  EXPECT_EQ(AjoutePistePianoRoll(doc, b), nullptr);
  EXPECT_EQ((*score)->staffCount, 2);
  EXPECT_EQ((*b)->groupRole, RoleGroupeActif);
  // The staff count is back to two, but the count of used instruments ends one higher than before
  // the call.
  EXPECT_EQ(CompteInstrumentsUtilises(score), instruments + 1);
  for (PorteeHandle s : {a, b}) {
    if ((*s)->instrument == nullptr) continue;
    // A staff holds both an index and a pointer into the score's instrument array. The pointer
    // must still name the entry at that index after the array has changed.
    EXPECT_EQ((*s)->instrument, &(*score)->instruments[(*s)->instrumentIndex]);
  }
  // Answers the confirmation in advance, then removes the score through its document before the
  // document record itself is freed.
  SetReponseConfirmation(true);
  SupprimePartitionDuDocument(doc, score);
  IxelDisposePtr(reinterpret_cast<Ptr>(doc));
}
