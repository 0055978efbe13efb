// The keyboard caret: its mode from the shortcut table, the caret pitch, notes, rests and
// deletions at the caret, and the selection stepped by symbols.
#include "app/editing/CurseurClavier.h"

#include <gtest/gtest.h>

#include "app/palettes/PalettesSaisie.h"
#include "app/shell/CommandesEdition.h"
#include "support/SaisieClavierFixture.h"

namespace {

using testsupport::Evenement;
using testsupport::Raccourci;

class CurseurClavier : public testsupport::SaisieClavierFixture {
 protected:
  static bool Mode(bool avecBas) {
    std::string t = Raccourci("Commande \"Caret up\"", 0, 0, kR);
    if (avecBas) t += Raccourci("Commande \"Caret down\"", 0, 0, kJ);
    const bool lu = Table(t);
    MetAJourModeCurseurClavier();
    return lu;
  }
  static int16_t Code(DocumentPartition* d, int32_t code) { return ExecuteCommandeEdition(d, code, "", false, 0); }
  static std::pair<int32_t, int32_t> Selection(DocumentPartition* d) {
    return {(*d->currentScore)->selectionStart, (*d->currentScore)->selectionEnd};
  }
};

TEST_F(CurseurClavier, WithoutBothPitchKeysOnlyTheFreeCommandsWork) {
  ASSERT_TRUE(Mode(false));
  EXPECT_FALSE(IsModeCurseurClavier());
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  PlaceCurseur(d, 0);
  for (int32_t code : {-863, -862, -861, -860, -859, -851}) {
    EXPECT_EQ(Code(d, code), 0) << code;
    EXPECT_TRUE(Evenements(d).empty()) << code;
  }
  EXPECT_EQ(Code(d, -865), 1);
  EXPECT_EQ(Code(d, -865), 1);
  EXPECT_EQ(Code(d, -864), 1);
  EXPECT_EQ(GetLigneCurseurClavier(), 1);
  // An empty staff: one eighth note forward, then back to where it was.
  EXPECT_EQ(Code(d, -857), 1);
  EXPECT_EQ(Selection(d), std::make_pair(0, 20160));
  PlaceCurseur(d, 40320);
  EXPECT_EQ(Code(d, -858), 1);
  EXPECT_EQ(Selection(d), std::make_pair(20160, 40320));
  ASSERT_TRUE(Mode(true));
  EXPECT_TRUE(IsModeCurseurClavier());
}

// The staff settings at the caret open the clef tool's dialog; cancelled, the staff keeps
// its one settings entry.
TEST_F(CurseurClavier, TheStaffSettingsAtTheCaretOpenTheClefDialog) {
  ASSERT_TRUE(Mode(false));
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  PlaceCurseur(d, 0);
  int ouverts = 0;
  {
    testsupport::FixedDialogAnswer annule(2);
    Code(d, -856);
    ouverts = annule.count;
  }
  SetDialogScript(RefuseDialogue, nullptr);
  EXPECT_EQ(ouverts, 1);
  EXPECT_TRUE(Evenements(d).empty());
}

TEST_F(CurseurClavier, NotesRestsAndChordsAtTheCaretPitch) {
  ASSERT_TRUE(Mode(true));
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  PlaceCurseur(d, 0);
  // Treble clef: line 0 is E4, each step a line or space up.
  SetLigneCurseurClavier(0);
  EXPECT_EQ(Code(d, -863), 1);
  ASSERT_EQ(Evenements(d).size(), 1u);
  EXPECT_EQ(Evenements(d)[0].pitch, 64);
  EXPECT_EQ(SaisieNotes().derniereSaisie, 1u);
  // The chord at the caret gets G4 and the caret stays.
  SetLigneCurseurClavier(2);
  const auto avant = Selection(d);
  EXPECT_EQ(Code(d, -862), 0);
  EXPECT_EQ(Selection(d), avant);
  ASSERT_EQ(Evenements(d).size(), 2u);
  EXPECT_EQ(Evenements(d)[0], (Evenement{0, 67, 40320}));
  // A rest after the chord.
  PlaceCurseur(d, 40320);
  EXPECT_EQ(Code(d, -861), 1);
  ASSERT_EQ(Evenements(d).size(), 3u);
  EXPECT_EQ(Evenements(d)[2].pitch, -1);
  EXPECT_EQ(Evenements(d)[2].start, 40320);

  // No event at the caret: -862 adds nothing.
  PlaceCurseur(d, 0);
  (*d->currentScore)->selectionStart = (*d->currentScore)->selectionEnd = -5;
  EXPECT_EQ(Code(d, -862), 0);
  EXPECT_EQ(Evenements(d).size(), 3u);
}

TEST_F(CurseurClavier, DeletingAtTheCaret) {
  ASSERT_TRUE(Mode(true));
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  PlaceCurseur(d, 0);
  SetLigneCurseurClavier(0);
  ASSERT_EQ(Code(d, -863), 1);  // E4 at 0
  SetLigneCurseurClavier(2);
  Code(d, -862);                // G4 joins it
  SetLigneCurseurClavier(4);
  ASSERT_EQ(Code(d, -863), 1);  // B4 at 40320
  ASSERT_EQ(Evenements(d).size(), 3u);

  // The chord's later note (E4, after G4) goes alone and the caret stays.
  PlaceCurseur(d, 1);
  SetLigneCurseurClavier(0);
  EXPECT_EQ(Code(d, -860), 1);
  EXPECT_EQ(Selection(d), std::make_pair(1, 1));
  ASSERT_EQ(Evenements(d).size(), 2u);
  EXPECT_EQ(Evenements(d)[0].pitch, 67);
  // A first event: -858 does nothing.
  EXPECT_EQ(Code(d, -858), 1);
  EXPECT_EQ(Selection(d), std::make_pair(1, 1));
  // -857 ends the selection at the next event.
  EXPECT_EQ(Code(d, -857), 1);
  EXPECT_EQ(Selection(d), std::make_pair(1, 40320));

  // The note alone at the caret: deleted, the caret at its start.
  PlaceCurseur(d, 40321);
  SetLigneCurseurClavier(4);
  EXPECT_EQ(Code(d, -860), 1);
  EXPECT_EQ(Selection(d).first, 40320);
  ASSERT_EQ(Evenements(d).size(), 1u);
  // The chord at the caret.
  PlaceCurseur(d, 1);
  EXPECT_EQ(Code(d, -859), 1);
  EXPECT_TRUE(Evenements(d).empty());
  EXPECT_EQ(Selection(d).first, 0);
}

TEST_F(CurseurClavier, TheCaretBandWidensOnlyNarrowRectangles) {
  ASSERT_TRUE(Mode(true));
  Rect etroit{10, 100, 50, 101}, large{10, 100, 50, 103};
  ElargitRectCurseur(&etroit);
  ElargitRectCurseur(&large);
  EXPECT_EQ(etroit.left, 93);
  EXPECT_EQ(etroit.right, 108);
  EXPECT_EQ(large.left, 100);
  ASSERT_TRUE(Mode(false));
  Rect r{10, 100, 50, 100};
  ElargitRectCurseur(&r);
  EXPECT_EQ(r.left, 100);
}

}  // namespace

namespace {

// The edit-mode rows of the shortcut table select their mode; others leave it.
TEST_F(CurseurClavier, EditModeRowsSelectTheirMode) {
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  const int16_t avant = GetModeEditionCourant();
  struct Cas {
    int32_t code;
    int16_t mode;
  };
  for (const Cas c : {Cas{-924, 4}, Cas{-925, 1}, Cas{-923, 2}, Cas{-922, 5}, Cas{-919, 11}, Cas{-842, 3}}) {
    EXPECT_EQ(ExecuteCommandeEdition(d, c.code, "", false, 0), 1) << c.code;
    EXPECT_EQ(GetModeEditionCourant(), c.mode) << c.code;
  }
  SetModeEditionCourant(avant);
}

}  // namespace
