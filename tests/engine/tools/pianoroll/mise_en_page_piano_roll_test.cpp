/*
 * Checks the toggle that turns plain staves into one grouped piano roll and back, and the measure
 * layout that goes with it. The fixture stands in for two outside parts: an observer that applies
 * a chosen staff kind, and the scripted answer to the confirmation. Both outlast a test, so
 * TearDown puts them back.
 */
#include "engine/tools/pianoroll/MiseEnPagePianoRoll.h"

#include <gtest/gtest.h>

#include "engine/hooks/ServicesDialogues.h"
#include "engine/score/Document.h"
#include "engine/score/Groupes.h"
#include "engine/score/Observateurs.h"
#include "engine/stafftypes/PianoRollPortee.h"
#include "support/ScoreFixture.h"

namespace {

class Bascule : public ScoreFixture {
 protected:
  DocumentPartition doc{};
  ObservateursModele avant{};
  void SetUp() override {
    MakeScore(2);
    MesuresRegulieres(2);
    doc.currentScore = score;
    (*score)->document = &doc;
    // The new table starts as a copy of the installed one, so only the staff-kind callback
    // differs.
    avant = Observateurs();
    ObservateursModele table = avant;
    table.typePorteeChoisi = [](PorteeHandle s, int32_t kind) {
      (*s)->kind = kind;
      if (kind == TypePorteePianoRoll) InstallePianoRoll(s);
    };
    InstalleObservateurs(table);
  }
  void TearDown() override {
    InstalleObservateurs(avant);
    SetReponseConfirmation(true);
  }
  // Looks a staff up by its place in the score, not by its handle, so a reordering shows.
  int32_t Kind(int i) const { return (*(*score)->staves[i])->kind; }
};

TEST_F(Bascule, PlainStavesBecomeOneRollAndBack) {
  PorteeHandle a = AddStaff({{60, 80640}});
  AddStaff({{-1, 161280}}, TypePorteeTempo);
  PorteeHandle b = AddStaff({{64, 80640}}, TypePorteeTablature);
  for (int16_t i = 0; i < 3; i++) (*(*score)->staves[i])->index = i;

  SetReponseConfirmation(false);
  // A refusal stops the conversion but does not undo the reordering done before the question: the
  // order is already a, b, tempo.
  EXPECT_FALSE(BasculePianoRoll(&doc));
  EXPECT_EQ(GetDernierMessageConfirme(), 720);
  EXPECT_EQ(Kind(2), TypePorteeTempo) << "the tempo staff moved to the end first";
  EXPECT_EQ(Kind(0), TypePorteeNotation);

  SetReponseConfirmation(true);
  ASSERT_TRUE(BasculePianoRoll(&doc));
  EXPECT_EQ((*score)->staves[0], a);
  EXPECT_EQ((*score)->staves[1], b);
  EXPECT_EQ(Kind(0), TypePorteePianoRoll);
  EXPECT_EQ(Kind(1), TypePorteePianoRoll);
  EXPECT_EQ(Kind(2), TypePorteeTempo);
  EXPECT_EQ(GetTeteGroupePortee(b), a);
  EXPECT_EQ((*score)->lastSelectedStaff, 0);
  // The range is shared: a holds only 60 and b only 64. Their span of 4 semitones grows downwards
  // to 12, and 64 - 12 = 52.
  for (PorteeHandle s : {a, b}) {
    EXPECT_EQ((*s)->pitchLow, 52);  // 60..64 widened to an octave
    EXPECT_EQ((*s)->pitchHigh, 64);
  }
  EXPECT_NE((*a)->pianoRoll.trackColour.color.red, (*b)->pianoRoll.trackColour.color.red);
  // Non-zero margins, so that the zeros below must come from the layout call.
  Mesure(score, 1).LeftMargin = 5;
  Mesure(score, 1).RightMargin = 5;
  MiseEnPagePianoRoll(&doc);
  EXPECT_EQ(Mesure(score, 1).LeftMargin, 0);
  EXPECT_EQ(Mesure(score, 1).RightMargin, 0);
  EXPECT_EQ(Mesure(score, 1).Scale, 4000);

  // No plain staves left: the roll turns back into plain staves, ungrouped.
  ASSERT_TRUE(BasculePianoRoll(&doc));
  EXPECT_EQ(Kind(0), TypePorteeNotation);
  // This staff began as tablature; the way back gives notation and does not recall the former
  // kind.
  EXPECT_EQ(Kind(1), TypePorteeNotation);
  EXPECT_EQ((*a)->joinToNext, 0);
  EXPECT_EQ((*a)->pianoRoll.rollFillWhite.enabled, 0);
  EXPECT_EQ((*b)->fichier.SymbolDefaultSize, 72);
  // Neither plain staves nor a roll: nothing to do.
  (*score)->staffCount = 1;
  (*score)->staves[0] = (*score)->staves[2];
  EXPECT_FALSE(BasculePianoRoll(&doc));
  (*score)->staves[0] = a;
  (*score)->staffCount = 3;
}

}  // namespace
