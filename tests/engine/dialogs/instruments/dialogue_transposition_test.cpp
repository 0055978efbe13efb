// The staff transposition dialog: the preset found for a transposition, the note and octave
// fields typed, the mode given back, Cancel; and the command's tablature question.
#include "engine/dialogs/instruments/DialogueTransposition.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/Tablature.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "support/DialogScript.h"
#include "support/ScoreHelpers.h"
#include "toolkit/memory/IxelMemory.h"

namespace dialogue_transposition {
namespace {

using testsupport::ScriptDialogue;

// Tests fill the script first, then Joue installs it just for the length of one dialog. The
// confirmation answer is shared by the whole program, so TearDown sets it back to true even when a
// test stops early on a failed assertion.
class DialogueTranspositionTest : public ::testing::Test {
 protected:
  RessourcesApplication res;
  ScriptDialogue script;
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    SetReponseConfirmation(true);
  }
  // Both pointers carry values in and out: the dialog opens on what they hold and writes the
  // result there on OK.
  bool Joue(int16_t* t, int16_t* mode) {
    SetDialogScript(testsupport::JoueScriptDialogue, &script);
    const bool ok = DialogueTransposition(t, mode);
    SetDialogScript(nullptr, nullptr);
    return ok;
  }
  static std::string Texte(DialogPtr d, int16_t item) {
    char t[256] = "";
    GetTexteItem(d, item, t, sizeof t);
    return t;
  }
};

TEST_F(DialogueTranspositionTest, PresetsAreFoundByTheirNumberAndTheFreeEntryOtherwise) {
  const int16_t clarinette = PresetTransposition(-2);
  ASSERT_GE(clarinette, 2);
  // A starts-with check: rfind from position 0 can match only at the start. The space after -2
  // keeps a longer number from matching.
  EXPECT_EQ(std::string(GetChaineListe(kListeTranspositions, clarinette)).rfind("-2 ", 0), 0u);
  EXPECT_EQ(PresetTransposition(0), 2);
  // No preset has 5, so entry 1, the free one, is returned; presets start at entry 2.
  EXPECT_EQ(PresetTransposition(5), 1);
}

TEST_F(DialogueTranspositionTest, TheFieldsShowTheWrittenCAndTypedOnesGiveTheNewTransposition) {
  // The mode goes in as -1 so that the 1 expected after OK can only have come from the dialog.
  int16_t t = -2, mode = -1;
  std::string note, octave;
  script.pas = {{5, [&](DialogPtr d) {
                   note = Texte(d, 4);
                   octave = Texte(d, 5);
                   SetTexteItem(d, 5, "0");
                 }},
                {1, nullptr}};
  ASSERT_TRUE(Joue(&t, &mode));
  // Two semitones below C falls in the octave underneath, hence -1. Typing 0 there keeps the note
  // and adds 12: -2 + 12 = 10.
  EXPECT_EQ(octave, "-1");
  EXPECT_FALSE(note.empty());
  // The octave has its own field, so the note name must carry no digit.
  EXPECT_EQ(note.find_first_of("0123456789"), std::string::npos) << note;
  EXPECT_EQ(t, 10);  // the same note an octave up
  EXPECT_EQ(mode, 1);

  // A typed note name, then Cancel: nothing given back.
  t = 0;
  // A fresh script also starts again at its first step.
  script = ScriptDialogue{};
  script.pas = {{4, [](DialogPtr d) { SetTexteItem(d, 4, "D"); }}, {2, nullptr}};
  EXPECT_FALSE(Joue(&t, &mode));
  EXPECT_EQ(t, 0);
}

// The transposition is the note plus twelve per octave: D is 2, so octave -1 gives -10 and -2
// gives -22. Neither is a whole number of octaves, so the question comes up; answered no, the
// command returns false and the instrument stays at 0.
TEST_F(DialogueTranspositionTest, ATablatureStaffAsksBeforeANonOctaveChangeAndNoKeepsIt) {
  DocumentUnePartition d;
  ASSERT_NE(d.score, nullptr);
  PorteeHandle staff = CreePorteeAvecClef(d.score, 0, 1, true);
  ASSERT_NE(staff, nullptr);
  const int16_t i = (*staff)->instrumentIndex;
  ASSERT_GE(i, 0);
  ASSERT_LT(i, (*d.score)->instrumentCount);
  (*staff)->partRecord = IxelNewHandleClear(sizeof(TablatureRecord), FourCC("tabl"));
  struct Cas {
    const char* octave;
    bool reponse;
    int16_t attendue;
    bool demande;
  } const cas[] = {{"-1", false, 0, true}, {"-1", true, -12 + 2, true}, {"-2", true, -24 + 2, true}};
  for (const Cas& c : cas) {
    (*d.score)->instruments[i].transposition = 0;
    SetReponseConfirmation(c.reponse);
    script = ScriptDialogue{};
    script.pas = {{5, [&](DialogPtr dlg) {
                     SetTexteItem(dlg, 4, "D");
                     SetTexteItem(dlg, 5, c.octave);
                   }},
                  {1, nullptr}};
    // The dialog is opened by the command here, not through Joue, so the script is installed and
    // removed by hand.
    SetDialogScript(testsupport::JoueScriptDialogue, &script);
    EXPECT_EQ(CommandeTranspositionPortee(d.doc, staff), c.reponse) << c.octave;
    SetDialogScript(nullptr, nullptr);
    EXPECT_EQ(GetDernierMessageConfirme(), kMessageTranspositionTablature);
    // The index is read from the staff again, so the check follows the instrument the staff has
    // after the command.
    EXPECT_EQ((*d.score)->instruments[(*staff)->instrumentIndex].transposition, c.attendue) << c.octave;
  }
  // The test allocated this record, so it disposes of it and clears the field while the document
  // still exists.
  IxelDisposeHandle((*staff)->partRecord);
  (*staff)->partRecord = nullptr;
}

}  // namespace
}  // namespace dialogue_transposition
