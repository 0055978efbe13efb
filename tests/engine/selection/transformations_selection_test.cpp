/*
 * Transformations are applied to short staves written as pitch and duration pairs, and the whole
 * staff is compared afterwards, so notes outside the selection are checked too. Pitch -1 is a
 * standard rest and -2 a ghost rest. Most tests select a time range, whose end is excluded, and
 * one marks single events instead.
 */
#include "tests/engine/selection/selection_fixture.h"

#include "engine/selection/TransformationsSelection.h"
#include "engine/selection/Selection.h"

namespace {

class TransformationsSelection : public SelectionFixture {};

// Scale steps are mirrored so that 60 lands an octave up: 64, two steps above 60, becomes 69, two
// steps below 72. An alteration changes sign, so 61 gives 71. Pitch 0 would give 132 and is held
// at 127.
TEST(InversionModale, MirrorsInsideTheKey) {
  struct Case {
    int pitch, want;
  } cases[] = {{60, 72}, {64, 69}, {67, 65}, {61, 71}, {127, 5}, {0, 127}};
  for (const Case& c : cases) EXPECT_EQ(InverseHauteurModale(c.pitch, 60, 0, 0), c.want) << c.pitch;
  // Shifts outside the scale table stay inside it.
  EXPECT_GE(InverseHauteurModale(64, 60, 0, 20), 0);
}

TEST_F(TransformationsSelection, InversionOfTheSelectedNotes) {
  PorteeHandle s = Shown({{60, kQ}, {64, kQ}, {67, kQ}, {61, kQ}, {62, kW}});
  Select(0, 0, 0, kW);
  AppliqueInversionModale(&doc, 2);
  EXPECT_EQ(Contenu(s), (Contenus{{72, kQ}, {69, kQ}, {65, kQ}, {71, kQ}, {62, kW}}));
  AppliqueInversionModale(&doc, 1);  // cancelled
  // The unary plus makes an int copy of the field, so the macro binds no reference to the record
  // and prints a number.
  EXPECT_EQ(+Ev(s, 0).pitch, 72);
}

TEST_F(TransformationsSelection, RetrogradeKeepsBeamsAndChords) {
  PorteeHandle s = Shown({{60, kE, EvtLigature}, {62, kE}, {64, kQ, EvtChaine}, {67, kQ}, {65, kH}});
  Select(0, 0, 0, kH);
  RetrogradeSelection(&doc);
  // The chord 64 and 67 reverses inside as well, so its chain flag must pass to 67, now first. It
  // counts once in time, which puts event 2 at kQ.
  EXPECT_EQ(Contenu(s), (Contenus{{67, kQ}, {64, kQ}, {62, kE}, {60, kE}, {65, kH}}));
  EXPECT_EQ(+Ev(s, 0).flags & EvtChaine, EvtChaine);
  EXPECT_EQ(+Ev(s, 1).flags & EvtChaine, 0);
  EXPECT_EQ(+Ev(s, 2).flags & EvtLigature, EvtLigature);
  EXPECT_EQ(+Ev(s, 3).flags & EvtLigature, 0);
  EXPECT_EQ(GetDebutEvenement(s, 2), kQ);
}

TEST_F(TransformationsSelection, NotesBecomeRestsPerMeasurePart) {
  PorteeHandle a = Shown({{60, 3 * kQ}, {62, kQ}, {64, kW}});
  Select(0, 0, 0, kW);
  TransformeSelectionEnSilences(score);
  EXPECT_EQ(Contenu(a), (Contenus{{-1, kW}, {64, kW}}));
  Reset();
  PorteeHandle b = Shown({{60, 3 * kQ}, {62, kH}, {64, 3 * kQ}});
  Select(0, 0, 0, kW + kQ);
  TransformeSelectionEnSilences(score);
  // The note 62 lasts from beat 4 to the end of beat 1 in the next measure, so its rest is split
  // at the bar line.
  EXPECT_EQ(Contenu(b), (Contenus{{-1, kW}, {-1, kQ}, {64, 3 * kQ}}));
}

}  // namespace

namespace {

TEST_F(TransformationsSelection, GhostRestsBecomeStandardRests) {
  PorteeHandle s = Shown({{60, kQ}, {-2, 3 * kQ}, {-2, kW}, {62, kW}});
  ConvertitSilencesMesure(s);
  // By beats of 4/4: a quarter rest on beat 2, then a half rest on beat 3.
  EXPECT_EQ(Contenu(s), (Contenus{{60, kQ}, {-1, kQ}, {-1, kH}, {-1, kW}, {62, kW}}));
  EXPECT_EQ(GetDebutEvenement(s, 4), 2 * kW);
}

TEST_F(TransformationsSelection, SymbolsSelectedOneByOneMergeIntoRests) {
  PorteeHandle s = Shown({{60, kQ}, {62, kQ}, {64, kQ}, {65, kQ}, {67, kW}});
  for (int i : {0, 1, 3, 4}) Ev(s, i).marks |= MarqueSelection;
  (*s)->selectedSymbols = 1;
  (*score)->selectionKind = SelectionEvenements;
  TransformeSelectionEnSilences(score);
  // The unselected 64 separates the first two rests, and the bar line keeps the last two from
  // merging.
  EXPECT_EQ(Contenu(s), (Contenus{{-1, kH}, {64, kQ}, {-1, kQ}, {-1, kW}}));
}

}  // namespace
