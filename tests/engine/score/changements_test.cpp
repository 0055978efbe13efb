/*
 * Checks how a key or clef change spreads through a staff's per-measure settings and what it does
 * to the notes. Each test places entries with SetReglagePorteeMesure, applies one change and reads
 * the list back. An entry holds both key and clef, and its values carry on until a later entry, so
 * a change must rewrite some later entries and stop at the right one. A measure is 161280 ticks, a
 * quarter note 40320.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/score/ChangementsReglages.h"
#include "engine/editing/PartieTablature.h"
#include "engine/score/ReglagesMesures.h"
#include "support/ReglagesFixture.h"

// Signs are indexed from C, so index 3 is F: 1 is a sharp, 3 a flat, 0 no sign. The tonic's
// alteration uses the same codes, with 2 for a natural.
TEST(CalculeArmureDeTonique, SignsFromTheTonic) {
  struct Cas {
    uint8_t step;
    int8_t alteration;
    int32_t mode;
    uint8_t attendu[7];
  } cas[] = {
      {0, 0, ModeMajeur, {0, 0, 0, 0, 0, 0, 0}},  // C major
      {0, 2, ModeMajeur, {2, 0, 0, 0, 0, 0, 0}},  // C keeps its natural mark
      {5, 2, ModeMineur, {0, 0, 0, 0, 0, 0, 0}},  // A minor
      {3, 2, ModeMajeur, {0, 0, 0, 0, 0, 0, 3}},  // F major: B flat
      {1, 0, ModeMineur, {0, 0, 0, 0, 0, 0, 3}},  // D minor: B flat
      {1, 0, ModeMajeur, {1, 0, 0, 1, 0, 0, 0}},  // D major: F and C sharp
      {6, 0, ModeMineur, {1, 0, 0, 1, 0, 0, 0}},  // B minor
      {2, 3, ModeMajeur, {0, 0, 3, 0, 0, 3, 3}},  // E-flat major
      {3, 1, ModeMajeur, {1, 1, 1, 1, 1, 1, 0}},  // F-sharp major: E sharp too
      {0, 1, ModeMineur, {1, 1, 0, 1, 1, 0, 0}},  // C-sharp minor
  };
  for (const Cas& c : cas) {
    ArmureRecord a = Cle(0);
    a.toniqueDegre = c.step;
    a.toniqueAlteration = c.alteration;
    a.mode = c.mode;
    CalculeArmureDeTonique(&a);
    for (int d = 0; d < 7; ++d)
      EXPECT_EQ(a.degres[d], c.attendu[d]) << +c.step << " " << +c.alteration << " " << c.mode << " degree " << d;
  }
}

class Changements : public ReglagesFixture {};

TEST_F(Changements, KeyCarriedOverUpToTheNextDrawnKey) {
  MakeScore(10);
  PorteeHandle s = Portee();
  // Entries 3 and 5 carry no flag; the one at 7 has ReglageArmure, which makes it the barrier
  // although its key is still C.
  SetReglagePorteeMesure(s, 3, nullptr, nullptr, 0, 8, 5);
  SetReglagePorteeMesure(s, 5, nullptr, nullptr, 0, 0, -1);
  SetReglagePorteeMesure(s, 7, nullptr, nullptr, ReglageArmure, 0, -1);

  // The key already in force: no later entry changes.
  ArmureRecord ut = Cle(0);
  ChangeReglagesPorteeMesure(score, s, 2, &ut, nullptr, 0, 0, -1);
  // Measure 2 gains an entry even though its key was already in force, so index 2 is now measure
  // 3.
  EXPECT_EQ(Mesures(s), (std::vector<int>{0, 2, 3, 5, 7}));
  EXPECT_EQ(+(Reglage(s, 2).objectSlot), 5);

  ArmureRecord re = Cle(2);
  ChangeReglagesPorteeMesure(score, s, 2, &re, nullptr, 0, 0, -1);
  struct Cas {
    int16_t m;
    int16_t numero;
  } cas[] = {{1, 0}, {2, 2}, {3, 2}, {6, 2}, {7, 0}, {9, 0}};
  for (const Cas& c : cas) EXPECT_EQ(Numero(s, c.m), c.numero) << c.m;
  EXPECT_EQ(+(Reglage(s, 2).objectSlot), 5);  // rewritten entries keep their slots
  EXPECT_EQ(+(Reglage(s, 2).parameter), 8);   // and their parameter
  EXPECT_EQ(+(Reglage(s, 4).objectSlot), -1);

  // A clef change has its own range: up to the first other clef.
  ClefRecord fa = Clef(ClefFa);
  // No ReglageClef flag here: a different clef ends the range even when its entry is not marked.
  SetReglagePorteeMesure(s, 6, nullptr, &fa, 0, 0, -1);
  ClefRecord ut3 = Clef(ClefUt);
  ChangeReglagesPorteeMesure(score, s, 1, nullptr, &ut3, 0, 0, -1);
  EXPECT_EQ(GetNoteBaseClef(s, 5), 53);
  EXPECT_EQ(GetNoteBaseClef(s, 6), 43);
  EXPECT_EQ(Numero(s, 3), 2);
  EXPECT_EQ((*score)->recalcPending & 3, 3);
}

TEST_F(Changements, KeyChangeStopsAtTheNextDrawnKeyAndKeepsLaterClefs) {
  MakeScore(14);
  PorteeHandle s = Portee();
  ClefRecord fa = Clef(ClefFa);
  ArmureRecord sib = Cle(9);
  // A null key or clef takes the value in force, so measure 6 gets C major and measure 10 the bass
  // clef.
  SetReglagePorteeMesure(s, 6, nullptr, &fa, ReglageClef, 0, -1);
  SetReglagePorteeMesure(s, 10, &sib, nullptr, ReglageArmure, 0, -1);
  ArmureRecord re = Cle(2);
  ChangeReglagesPorteeMesure(score, s, 4, &re, nullptr, ReglageArmure, 0, -1);
  EXPECT_EQ(Mesures(s), (std::vector<int>{0, 4, 6, 10}));
  // Index 2 is measure 6: it takes D major, but its flags stay at ReglageClef, so the key is not
  // marked as drawn again.
  EXPECT_EQ(GetNumeroArmure(&Reglage(s, 2).key), 2);
  EXPECT_EQ(+Reglage(s, 2).clef.type, ClefFa);
  EXPECT_EQ(+Reglage(s, 2).flags, ReglageClef);
  EXPECT_EQ(GetNumeroArmure(&Reglage(s, 3).key), 9);
  EXPECT_EQ(+Reglage(s, 3).clef.type, ClefFa);
  EXPECT_EQ(Numero(s, 3), 0);
}

// There is no entry to inherit a clef from, so the one created gets base note 64, as for a treble
// clef.
TEST_F(Changements, StaffWithoutEntriesGetsTheOne) {
  MakeScore(4);
  PorteeHandle s = AddStaff();
  ArmureRecord re = Cle(2);
  ChangeReglagesPorteeMesure(score, s, 0, &re, nullptr, 7, 0, -1);
  EXPECT_EQ(Mesures(s), (std::vector<int>{0}));
  EXPECT_EQ(Numero(s, 3), 2);
  EXPECT_EQ(GetNoteBaseClef(s, 3), 64);
}

// Expected pitches are the old ones plus the interval and the octave: 60 - 2 + 12 = 70 for B-flat,
// 60 + 2 - 12 = 50 for D.
TEST_F(Changements, NotesFollowTheKeyUpOrDown) {
  struct Cas {
    int16_t kind;
    int16_t numero;
    Contenus attendu;
  } cas[] = {
      // C to B-flat: down a tone, then up an octave for kind 1.
      {TranspositionMonte, 9, {{70, 40320}, {72, 40320}, {74, 80640}, {65, 161280}}},
      // C to D: up a tone, then down an octave for kind 2.
      {TranspositionDescend, 2, {{50, 40320}, {52, 40320}, {54, 80640}, {65, 161280}}},
      {TranspositionAucune, 2, {{60, 40320}, {62, 40320}, {64, 80640}, {65, 161280}}},
  };
  for (const Cas& c : cas) {
    MakeScore(2);
    PorteeHandle s = Portee(0, {{60, 40320}, {62, 40320}, {64, 80640}, {65, 161280}});
    Ev(s, 0).flags |= EvtAffichage;
    // Measure 1 draws its own key: it keeps its notes.
    SetReglagePorteeMesure(s, 1, nullptr, nullptr, ReglageArmure, 0, -1);
    ArmureRecord k = Cle(c.numero);
    EXPECT_TRUE(InsertToolAction(score, s, 0, &k, nullptr, c.kind, 7, 0, -1));
    EXPECT_EQ(Contenu(s), c.attendu) << c.kind;
    EXPECT_EQ(Ev(s, 0).flags & EvtAffichage, c.kind == TranspositionAucune ? EvtAffichage : 0);
    EXPECT_EQ(Numero(s, 0), c.numero);
    // Each case needs a fresh score. gtest calls TearDown again after the body, so the staff list
    // and score pointer are reset to keep it off what was just freed.
    TearDown();
    staves.clear();
    score = nullptr;
  }
}

TEST_F(Changements, RespellingAMeasureWithoutEventsChangesNothing) {
  MakeScore(3);
  PorteeHandle s = Portee(0, {{60, 161280}});
  int16_t avant = (*score)->staffCount;
  ClefRecord fa = Clef(ClefFa);
  // The only note fills measure 0, so measure 1 has nothing to respell; the action still succeeds
  // and sets the clef.
  EXPECT_TRUE(InsertToolAction(score, s, 1, nullptr, &fa, TranspositionRenomme, 0, 0, -1));
  EXPECT_EQ(Contenu(s), (Contenus{{60, 161280}}));
  EXPECT_EQ((*score)->staffCount, avant);  // the temporary staff is gone
  EXPECT_EQ((*score)->recalcCounter, 0);
  EXPECT_EQ(GetNoteBaseClef(s, 2), 43);
}

TEST_F(Changements, ClearingTheChangesOfASelection) {
  MakeScore(8);
  PorteeHandle s = Portee(), batterie = Portee(TypePorteeBatterie);
  ArmureRecord re = Cle(2);
  ClefRecord fa = Clef(ClefFa);
  SetReglagePorteeMesure(s, 2, &re, nullptr, ReglageArmure, 0, -1);
  SetReglagePorteeMesure(s, 3, nullptr, &fa, ReglageClef | ReglageSignature, 0, -1);
  SetReglagePorteeMesure(batterie, 3, nullptr, &fa, ReglageClef, 0, -1);
  (*score)->selectionStart = 2 * 161280;
  (*score)->selectionEnd = 5 * 161280;
  (*score)->firstSelectedStaff = 0;
  (*score)->lastSelectedStaff = 1;
  // The selection runs from the start of measure 2 to the start of measure 5 on both staves. The
  // ordinary staff is reset there, while the drum staff keeps its bass clef.
  RappliqueReglagesSelection(score);
  for (int16_t m : {2, 3}) {
    EXPECT_EQ(Numero(s, m), 0) << m;
    EXPECT_EQ(GetNoteBaseClef(s, m), 64) << m;
    EXPECT_EQ(GetFlagsPortee(s, m) & 7, 0) << m;
  }
  EXPECT_EQ(GetNoteBaseClef(batterie, 3), 43);
}
