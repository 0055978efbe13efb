// The metronome dialog: what it shows of the score's settings and what OK and Cancel keep.
#include "engine/editing/DialoguesPortee.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/chords/NotesAccords.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/score/Partition.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "support/DialogScript.h"
#include "support/ScoreHelpers.h"

namespace {

// Expected texts come from the engine's own naming of the pitch, so the test does not depend on
// how a note is spelled.
std::string Nom(int16_t pitch) {
  char t[17] = "";
  NomDeNoteUTF8(pitch, 2, 99, t);
  return t;
}

std::string Texte(DialogPtr d, int16_t item) {
  char t[256] = "";
  GetTexteItemUTF8(d, item, t);
  return t;
}

class Metronome : public ::testing::Test {
 protected:
  RessourcesApplication res;
  DocumentUnePartition d;
  PartitionHandle score = d.score;
  // The switch is off and the mode is 1, both different from what the OK test ends with, so a
  // dialog that stored nothing would be caught.
  void SetUp() override {
    ASSERT_NE(score, nullptr);
    (*score)->metronomeActif = 0;
    (*score)->metronomeMode = 1;
    (*score)->noteCloche = 34;
    (*score)->noteClic = 33;
  }
  void TearDown() override { SetDialogScript(nullptr, nullptr); }
};

TEST_F(Metronome, OkStoresTheSwitchTheModeAndTheNotes) {
  std::string montre;
  testsupport::ScriptDialogue script;
  // The first step reads the fields before its click is handled, so montre holds what the dialog
  // showed on opening. Notes are typed in the OK step and therefore have to be read from the
  // fields when OK is handled.
  script.pas = {
      {3, [&](DialogPtr dlg) {
         montre = Texte(dlg, 6) + "|" + Texte(dlg, 9) + "|" + std::to_string(GetValItem(dlg, 7));
       }},
      {10, nullptr},
      {1, [&](DialogPtr dlg) {
         // Typing the name of 76 and finding 76 in the score checks that a name is read back to
         // the pitch it came from.
         SetTexteItemUTF(dlg, 6, Nom(76).c_str());
         SetTexteItemUTF(dlg, 9, "not a note");
       }},
  };
  SetDialogScript(testsupport::JoueScriptDialogue, &script);
  EXPECT_TRUE(DialogueMetronome(d.doc));
  EXPECT_EQ(montre, Nom(34) + "|" + Nom(33) + "|1");
  EXPECT_EQ((*score)->metronomeActif, 1);
  EXPECT_EQ((*score)->metronomeMode, 2);
  EXPECT_EQ((*score)->noteCloche, 76);
  EXPECT_EQ((*score)->noteClic, 33);  // an unreadable note keeps the old one
}

TEST_F(Metronome, CancelAndEscapeLeaveTheScoreAsItWas) {
  // Item 2 is Cancel and 0 is what Escape returns; both must discard the switch and the mode
  // already clicked.
  for (const int16_t fin : {int16_t{2}, int16_t{0}}) {
    testsupport::ScriptDialogue script;
    script.pas = {{3, nullptr}, {4, nullptr}, {fin, nullptr}};
    SetDialogScript(testsupport::JoueScriptDialogue, &script);
    EXPECT_FALSE(DialogueMetronome(d.doc)) << fin;
    EXPECT_EQ((*score)->metronomeActif, 0) << fin;
    EXPECT_EQ((*score)->metronomeMode, 1) << fin;
  }
}

}  // namespace
