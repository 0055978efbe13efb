// Step moves and transposition of the selected notes.
#include "engine/pitch/HauteursSelection.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/editing/HauteursSymboles.h"
#include "engine/editing/Transposition.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/Evenements.h"
#include "engine/score/Tablature.h"
#include "engine/score/TempsEvenements.h"
#include "engine/selection/Selection.h"
#include "support/FenetreDefilee.h"

namespace {

using Hauteurs = std::vector<std::pair<int, int>>;  // pitch, accidental code

class HauteursSelection : public FenetreDefilee {
 protected:
  // Notes one quarter apart on staff s, each with its accidental code.
  void Notes(int s, const Hauteurs& notes) {
    int32_t t = 0;
    for (auto [pitch, code] : notes) {
      EvenementRecord r{};
      InitSymbole(&r, pitch, 40320);
      r.notation = static_cast<int8_t>(code);
      ASSERT_GE(InsereSymboleAuTemps(S(s), &r, t, false, true, 0), 0);
      t += 40320;
    }
    Place();
  }
  EvenementRecord& E(int s, int n) { return reinterpret_cast<EvenementRecord*>(*(*S(s))->events)[n]; }
  Hauteurs De(int s) {
    Hauteurs v;
    for (int32_t n = 0; n < (*S(s))->eventCount; ++n)
      if (E(s, n).pitch >= 0) v.emplace_back(E(s, n).pitch, E(s, n).notation & 7);
    return v;
  }
  void SelectionneTout(int first, int last) { SetScoreSelection(doc, first, 0, 161280 * 4, last, 0); }
};

TEST_F(HauteursSelection, TransposingKeepsNotesInRangeAndSpellsThemAgain) {
  Notes(0, {{60, 2}, {5, 2}, {120, 2}, {61, 1}, {63, 3}});
  SelectionneTout(0, 0);
  TransposeSelection(score, 12, 1);
  // Held at 0 and 127, never made rests; an octave keeps the written accidentals.
  EXPECT_EQ(De(0), (Hauteurs{{72, 2}, {17, 2}, {127, 2}, {73, 1}, {75, 3}}));
  TransposeSelection(score, -24, 1);
  EXPECT_EQ(De(0), (Hauteurs{{48, 2}, {0, 2}, {103, 2}, {49, 1}, {51, 3}}));
  for (int32_t n = 0; n < 5; ++n) EXPECT_EQ(E(0, n).duration, 40320);
  // A semitone spells from the key: C sharp up to D loses its sharp, E flat up is E.
  TransposeSelection(score, 1, 1);
  EXPECT_EQ(De(0), (Hauteurs{{49, 1}, {1, 1}, {104, 1}, {50, 2}, {52, 2}}));
}

TEST_F(HauteursSelection, WholeScoreTranspositionLeavesStavesWithoutKeySignature) {
  PorteeHandle neutre = CreePorteeAvecClef(score, TypePorteeSansArmure, 1, true);
  ASSERT_NE(neutre, nullptr);
  const int k = (*neutre)->index;
  Notes(0, {{60, 2}});
  Notes(k, {{60, 2}});
  TransposePortees(score, 0, static_cast<int16_t>(k), 2);
  EXPECT_EQ(E(0, 0).pitch, 62);
  EXPECT_EQ(E(k, 0).pitch, 60);
  SelectionneTout(0, k);
  TransposeSelection(score, 2, 1);
  EXPECT_EQ(E(0, 0).pitch, 64);
  EXPECT_EQ(E(k, 0).pitch, 62);
}

TEST_F(HauteursSelection, StepMovesFollowTheStaffPositions) {
  Notes(0, {{60, 2}, {64, 2}, {71, 2}});
  for (int32_t n = 0; n < 3; ++n) {
    const int32_t p = GetPositionVerticaleSymbole(S(0), n);
    EvenementRecord avant = E(0, n);
    ASSERT_EQ(SetPositionVerticaleSymbole(S(0), n, p), 1);
    EXPECT_EQ(E(0, n).pitch, avant.pitch) << n;
  }
  EXPECT_EQ(GetPositionVerticaleSymbole(S(0), 0) - GetPositionVerticaleSymbole(S(0), 1), 2);
  SelectionneTout(0, 0);
  DeplaceSelectionDegres(score, 1, 0);
  EXPECT_EQ(De(0), (Hauteurs{{62, 2}, {65, 2}, {72, 2}}));
  DeplaceSelectionDegres(score, -2, 0);
  EXPECT_EQ(De(0), (Hauteurs{{59, 2}, {62, 2}, {69, 2}}));
}

TEST_F(HauteursSelection, ARestInAChordMovesItsOffsetALoneRestStays) {
  Notes(0, {{60, 2}, {HauteurSilence, 2}, {HauteurSilence, 2}});
  E(0, 0).flags |= EvtChaine;  // the first rest sounds with the C
  ModificationHauteurs m;
  m.amount = 2;
  uint8_t change = 0;
  const int8_t avant = GetDecalageAlteration(E(0, 1));
  EXPECT_EQ(DecaleSymboleDegres(S(0), 1, &m, &change), 1);
  EXPECT_EQ(change, 1);
  // Up with the notes, its sideways shift untouched.
  EXPECT_GT(GetDecalageAlteration(E(0, 1)), avant);
  EXPECT_EQ(E(0, 1).shift, 0);
  EXPECT_EQ(DecaleSymboleDegres(S(0), 2, &m, &change), 0);
  EXPECT_EQ(change, 0);
}

// A six-string tuning: string s sounds 40 + 5 s, and each fret a semitone more.
intptr_t AccordageEssai(intptr_t, intptr_t fret, intptr_t string, intptr_t, intptr_t, intptr_t, intptr_t) {
  return 40 + 5 * string + fret;
}

TEST_F(HauteursSelection, TablatureNotesMoveAlongTheirStringsAndFrets) {
  PorteeHandle tab = CreePorteeAvecClef(score, TypePorteeTablature, 1, true);
  ASSERT_NE(tab, nullptr);
  TablatureRecord** part = GetPartStaffRecord(tab);
  ASSERT_NE(part, nullptr);
  (*part)->partKind = PartieFrettee;
  (*part)->stringCount = 6;
  (*part)->ops.slots[OpTabHauteur] = AccordageEssai;
  const int k = (*tab)->index;
  Notes(k, {{52, 2}});
  E(k, 0).secondLink = static_cast<int16_t>(2 | (2 << 8));  // fret 2 on string 2
  EXPECT_EQ(GetPositionVerticaleSymbole(tab, 0), 2);
  // One step down: the next string, the same fret.
  ModificationHauteurs m;
  m.amount = -1;
  uint8_t change = 0;
  EXPECT_EQ(DecaleSymboleDegres(tab, 0, &m, &change), 1);
  EXPECT_EQ(E(k, 0).secondLink, static_cast<int16_t>(2 | (3 << 8)));
  EXPECT_EQ(E(k, 0).pitch, 57);
  EXPECT_EQ(SetPositionVerticaleSymbole(tab, 0, 6), 0);  // past the strings
  EXPECT_EQ(SetPositionVerticaleSymbole(tab, 0, -1), 0);
  // Frets move by the semitones, never below 0.
  m.amount = -5;
  EXPECT_EQ(TransposeSymbole(tab, 0, &m, &change), 1);
  EXPECT_EQ(E(k, 0).secondLink & 0xFF, 0);
  EXPECT_EQ(E(k, 0).pitch, 55);
  // A mouth organ has no strings: nothing moves.
  (*part)->partKind = PartieHarmonica;
  m.amount = 1;
  EXPECT_EQ(DecaleSymboleDegres(tab, 0, &m, &change), 0);
  EXPECT_EQ(SetPositionVerticaleSymbole(tab, 0, 1), 0);
  EXPECT_EQ(E(k, 0).pitch, 55);
}

}  // namespace
