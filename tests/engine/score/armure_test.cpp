#include <gtest/gtest.h>

#include <cstring>

#include "engine/editing/Transposition.h"
#include "engine/score/Armure.h"
#include "engine/score/Microtons.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/TimeModel.h"
#include "engine/score/Document.h"
#include "engine/score/ReglagesMesures.h"
#include "support/ReglagesFixture.h"

namespace {

struct Tonique {
  int step, alteration;
};

Tonique TT(const ArmureRecord& a) { return {a.toniqueDegre, a.toniqueAlteration}; }

bool operator==(Tonique a, Tonique b) { return a.step == b.step && a.alteration == b.alteration; }

}  // namespace

TEST(Armure, BuiltInKeysAndTheirNumbers) {
  // Out-of-range numbers give key 0.
  for (int16_t n : {15, -1}) {
    ArmureRecord a = Cle(n);
    EXPECT_EQ(GetNumeroArmure(&a), 0) << n;
    EXPECT_TRUE(TT(a) == (Tonique{0, 2}));
  }
  ArmureRecord aMineur = Cle(0, ModeMineur);
  EXPECT_TRUE(TT(aMineur) == (Tonique{5, 2}));
  EXPECT_EQ(+(aMineur.relativeDisplay), 2);

  ArmureRecord r;
  std::memset(&r, 0, sizeof r);
  EXPECT_EQ(InitArmure(9, ModeMajeur, &r), 6);  // B-flat major: tonic step B
  const uint8_t deuxBemols[7] = {0, 0, 3, 0, 0, 0, 3};
  EXPECT_EQ(std::memcmp(r.degres, deuxBemols, 7), 0);

  ArmureRecord miMineur = Cle(1, ModeMineur);
  EXPECT_EQ(GetNumeroArmure(&miMineur), 1);
  ArmureRecord micro = Cle(3);
  micro.mode = ModeMicrotonal;
  EXPECT_EQ(GetNumeroArmure(&micro), -1);
  ArmureRecord doubleDiese = Cle(2);
  doubleDiese.degres[3] = DegreDoubleDiese;
  EXPECT_EQ(GetNumeroArmure(&doubleDiese), -1);
}

TEST(Armure, TonicPitchClasses) {
  ArmureRecord utBemol = Cle(14);
  EXPECT_EQ(GetToniqueArmure(&utBemol), 11);
  EXPECT_EQ(GetToniqueMajeureArmure(&utBemol), -1);
  ArmureRecord laMineur = Cle(0, ModeMineur);
  EXPECT_EQ(GetToniqueMajeureArmure(&laMineur), 0);
  ArmureRecord fa = Cle(3, ModeMineur);  // F-sharp minor, relative A major
  EXPECT_EQ(GetToniqueArmure(&fa), 6);
  EXPECT_EQ(GetToniqueMajeureArmure(&fa), 9);
  EXPECT_TRUE(EstOctaveEntiere(0));
  EXPECT_TRUE(EstOctaveEntiere(-24));
  EXPECT_FALSE(EstOctaveEntiere(-5));
}

TEST(Armure, EqualityLooksAtSignsTonicModeAndDisplayOnly) {
  ArmureRecord a = Cle(2), b = Cle(2);
  std::strcpy(b.nom, "autre");
  b.degres[7] = 9;
  EXPECT_EQ(EgaliteArmures(&a, &b), 1);
  b.relativeDisplay = 0;
  EXPECT_EQ(EgaliteArmures(&a, &b), 0);
  EXPECT_EQ(EgaliteAlterationsArmures(&a, &b), 1);
  ArmureRecord siMineur = Cle(2, ModeMineur);
  EXPECT_EQ(EgaliteArmures(&a, &siMineur), 0);
  EXPECT_EQ(EgaliteAlterationsArmures(&a, &siMineur), 1);
  // Explicit pairs count only on explicit degrees.
  a.explicites[1] = {5, 50};
  EXPECT_EQ(EgaliteAlterationsArmures(&a, &siMineur), 1);
  a.degres[1] = siMineur.degres[1] = DegreExplicite;
  siMineur.explicites[1] = {5, 25};
  EXPECT_EQ(EgaliteAlterationsArmures(&a, &siMineur), 0);
}

TEST(Armure, TransposeKeepsTheFewestExplicitDegrees) {
  struct Cas {
    int16_t n;
    int16_t numero;
    Tonique tonique;
  } cas[] = {
      {1, 10, {2, 3}},   // D-sharp needs double sharps: E-flat major
      {-1, 12, {1, 3}},  // D-flat major
      {2, 4, {2, 2}},    // E major
      {0, 2, {1, 2}},
      {-12, 2, {1, 2}},
  };
  for (const Cas& c : cas) {
    ArmureRecord re = Cle(2), out;
    std::strcpy(re.nom, "Re");
    TransposeArmure(&re, c.n, &out);
    EXPECT_EQ(GetNumeroArmure(&out), c.numero) << c.n;
    EXPECT_TRUE(TT(out) == c.tonique) << c.n << ": " << TT(out).step << " " << TT(out).alteration;
    EXPECT_EQ(+(out.mode), ModeMajeur);
    EXPECT_STREQ(out.nom, "Re");
  }
  // The output may be the source; a minor key stays minor.
  ArmureRecord k = Cle(1, ModeMineur);  // E minor
  TransposeArmure(&k, 3, &k);           // G minor
  EXPECT_EQ(GetNumeroArmure(&k), 9);
  EXPECT_EQ(+(k.mode), ModeMineur);
  EXPECT_TRUE(TT(k) == (Tonique{4, 2}));
}

TEST(Armure, CombineMovesTheCurrentKeyLikeTheReference) {
  ArmureRecord ut = Cle(0), miBemol = Cle(10), sol = Cle(1), out;
  std::strcpy(sol.nom, "Sol");
  CombineChangementArmure(&ut, &miBemol, &sol, &out);
  EXPECT_EQ(GetNumeroArmure(&out), 9);  // B-flat major
  EXPECT_TRUE(TT(out) == (Tonique{6, 3}));
  EXPECT_EQ(+(out.mode), ModeMajeur);
  EXPECT_STREQ(out.nom, "Sol");

  // Same modes and a minor current key: the result is minor (E minor up a
  // whole tone from C to D gives F-sharp minor on the sharp side).
  ArmureRecord re = Cle(2), miMineur = Cle(1, ModeMineur);
  CombineChangementArmure(&ut, &re, &miMineur, &out);
  EXPECT_EQ(+(out.mode), ModeMineur);
  EXPECT_EQ(GetNumeroArmure(&out), 3);
}

class ArmuresPortees : public ReglagesFixture {};

TEST_F(ArmuresPortees, ConcertKeyVote) {
  MakeScore(4);
  Instruments({-2, 0});
  PorteeHandle clarinette = Portee();
  (*clarinette)->instrumentIndex = 0;
  ArmureRecord re = Cle(2);
  SetReglagePorteeMesure(clarinette, 0, &re, nullptr, 7, 0, -1);
  ArmureRecord out;
  GetArmureConcertMesure(score, 0, &out);
  EXPECT_EQ(GetNumeroArmure(&out), 0);  // written D sounds C
  EXPECT_TRUE(TT(out) == (Tonique{0, 2}));

  PorteeHandle violon = Portee();
  (*violon)->instrumentIndex = 1;
  ArmureRecord sol = Cle(1);
  SetReglagePorteeMesure(violon, 0, &sol, nullptr, 7, 0, -1);
  EXPECT_EQ(GetNumeroArmureConcertMesure(score, 0), 1);  // 4 votes against 1

  // Staves that are hidden, carry no key or play no slot in use do not vote.
  (*violon)->shown = 0;
  EXPECT_EQ(GetNumeroArmureConcertMesure(score, 0), 0);
  (*score)->instruments[0].enService = 0;
  EXPECT_EQ(GetNumeroArmureConcertMesure(score, 0), 0);
  GetArmureConcertMesure(score, 0, &out);
  EXPECT_EQ(+(out.mode), ModeMajeur);
  EXPECT_EQ(+(out.relativeDisplay), 2);
}

TEST_F(ArmuresPortees, EqualCountsGoToTheEarlierStaff) {
  MakeScore(2);
  Instruments({0});
  PorteeHandle a = Portee(), b = Portee();
  ArmureRecord fa = Cle(8), la = Cle(3);
  SetReglagePorteeMesure(a, 0, &fa, nullptr, 7, 0, -1);
  SetReglagePorteeMesure(b, 0, &la, nullptr, 7, 0, -1);
  EXPECT_EQ(GetNumeroArmureConcertMesure(score, 1), 8);
}

TEST_F(ArmuresPortees, ReadersFallBackToCMajor) {
  MakeScore(4);
  PorteeHandle s = Portee(), sansArmure = Portee(TypePorteeSansArmure);
  ArmureRecord mi = Cle(4);
  mi.relativeDisplay = 0;
  SetReglagePorteeMesure(s, 2, &mi, nullptr, 2, 0, -1);
  SetReglagePorteeMesure(sansArmure, 0, &mi, nullptr, 2, 0, -1);
  EXPECT_EQ(Numero(s, 1), 0);
  EXPECT_EQ(Numero(s, 3), 4);
  EXPECT_EQ(GetAffichageRelatifPortee(s, 3), 0);
  EXPECT_EQ(GetAffichageRelatifPortee(s, -1), 2);
  EXPECT_EQ(Numero(sansArmure, 1), 0);
  ArmureRecord out;
  GetArmureAtTemps(s, 2 * 161280, &out);
  EXPECT_EQ(GetNumeroArmure(&out), 4);
  GetArmureAtTemps(s, -5, &out);
  EXPECT_EQ(GetNumeroArmure(&out), 0);
}

TEST_F(ArmuresPortees, RunsEndAtBoundariesAndChanges) {
  MakeScore(10);
  PorteeHandle s = Portee();
  ArmureRecord re = Cle(2);
  ClefRecord fa = Clef(ClefFa);
  SetReglagePorteeMesure(s, 3, nullptr, &fa, 0, 0, -1);  // same key, no boundary
  SetReglagePorteeMesure(s, 5, &re, nullptr, 0, 0, -1);  // key change without its flag
  SetReglagePorteeMesure(s, 8, &re, &fa, 1, 0, -1);      // clef boundary
  EXPECT_EQ(GetFinPlageArmureClef(score, s, 0, false, true), 5);
  EXPECT_EQ(GetFinPlageArmureClef(score, s, 0, true, false), 3);
  EXPECT_EQ(GetFinPlageArmureClef(score, s, 3, true, true), 8);
  EXPECT_EQ(GetFinPlageArmureClef(score, s, 5, false, true), 10);
  EXPECT_EQ(GetFinPlageArmureClef(score, s, 4, false, false), 4);
}

TEST_F(ArmuresPortees, RangeChangeStopsAtAKeyBoundary) {
  MakeScore(8);
  PorteeHandle s = Portee();
  // Measure 4 draws its key although it is the same C major.
  SetReglagePorteeMesure(s, 4, nullptr, nullptr, ReglageArmure, 0, -1);
  ArmureRecord ut = Cle(0), sol = Cle(1);
  ChangeArmurePlage(score, s, &ut, &sol, 0, 3, TranspositionAucune, 0, 0, false);
  EXPECT_EQ(Numero(s, 0), 1);
  EXPECT_EQ(Numero(s, 3), 1);
  EXPECT_EQ(Numero(s, 4), 0);
  EXPECT_EQ(Numero(s, 7), 0);
  EXPECT_EQ(Mesures(s), (std::vector<int>{0, 4}));

  // Over the whole score every run moves: C becomes G, then G moves to D.
  ChangeArmurePlage(score, s, &ut, &sol, 0, 8, TranspositionAucune, 0, 0, false);
  EXPECT_EQ(Numero(s, 0), 2);
  EXPECT_EQ(Numero(s, 4), 1);
  EXPECT_EQ((*score)->recalcPending & 3, 3);
}

TEST_F(ArmuresPortees, FirstPassSetsTheBoundaryBitsAndWholeKeyNamesOnlyItsEntry) {
  MakeScore(8);
  PorteeHandle s = Portee();
  ArmureRecord re = Cle(2);
  std::strcpy(re.nom, "ancienne");
  SetReglagePorteeMesure(s, 2, nullptr, nullptr, 0, 6, -1);
  SetReglagePorteeMesure(s, 5, &re, nullptr, ReglageArmure, 0, -1);
  ArmureRecord ut = Cle(0), demande = Cle(0);
  std::strcpy(demande.nom, "Ut");
  // From measure 2: the first pass clears the key-boundary bit and sets
  // parameter bit 2; the signs of C major stay as they are.
  ChangeArmurePlage(score, s, &ut, &demande, 2, 8, TranspositionAucune, 0, 2, true);
  EXPECT_EQ(GetFlagsPortee(s, 2), 0);
  EXPECT_EQ(GetParamReglageMesure(s, 2), 6);
  int16_t i = GetIndexReglagePorteeMesure(s, 2);
  ASSERT_GE(i, 0);
  EXPECT_STREQ(Reglage(s, i).key.nom, "Ut");
  // The D major setting where the first run ended keeps its own name.
  i = GetIndexReglagePorteeMesure(s, 5);
  ASSERT_GE(i, 0);
  EXPECT_STREQ(Reglage(s, i).key.nom, "ancienne");
  EXPECT_EQ(Numero(s, 5), 2);

  // The display word of the request goes to every key written.
  demande.relativeDisplay = 0;
  ChangeArmurePlage(score, s, &ut, &demande, 0, 8, TranspositionAucune, 2, 0, false);
  EXPECT_EQ(GetAffichageRelatifPortee(s, 0), 0);
  EXPECT_EQ(GetAffichageRelatifPortee(s, 6), 0);
  EXPECT_EQ(Numero(s, 6), 2);
  EXPECT_NE(GetFlagsPortee(s, 0) & ReglageArmure, 0);
}

TEST_F(ArmuresPortees, WritersSkipStavesWithoutKeys) {
  MakeScore(4);
  PorteeHandle notes = Portee(), batterie = Portee(TypePorteeBatterie),
               tab = Portee(TypePorteeTablature);
  ArmureRecord la = Cle(3);
  ChangeArmurePortee(score, nullptr, 2, &la, TranspositionMonte);
  EXPECT_EQ(Numero(notes, 2), 3);
  EXPECT_EQ(Numero(tab, 2), 3);
  EXPECT_EQ((*batterie)->settingsCount, 1);
  ChangeArmurePortee(score, batterie, 1, &la, TranspositionAucune);
  EXPECT_EQ((*batterie)->settingsCount, 1);
  ReappliqueArmureClef(score, notes, 3, TranspositionAucune);
  EXPECT_EQ(Mesures(notes), (std::vector<int>{0, 2, 3}));
  EXPECT_EQ(Numero(notes, 3), 3);
}

TEST_F(ArmuresPortees, WholeOctavesMoveTheNotesAndKeepTheKeys) {
  MakeScore(2);
  PorteeHandle s = Portee(0, {{60, 40320}, {64, 40320}, {HauteurSilence, 80640}});
  ArmureRecord re = Cle(2);
  SetReglagePorteeMesure(s, 0, &re, nullptr, 7, 0, -1);
  DocumentPartition doc{};
  doc.currentScore = score;
  (*score)->selectionStart = 5;
  TransposePartition(&doc, 12);
  EXPECT_EQ(Contenu(s), (Contenus{{72, 40320}, {76, 40320}, {HauteurSilence, 80640}}));
  EXPECT_EQ(Numero(s, 0), 2);
  EXPECT_EQ((*score)->selectionStart, 5);  // the selection is put back
  TransposePartition(&doc, 0);
  EXPECT_EQ(Contenu(s)[0].first, 72);

  // A fifth up: the key moves with the concert key, flag bit 2 at measure 0.
  Instruments({0});
  TransposePartition(&doc, 7);
  EXPECT_EQ(Numero(s, 0), 3);  // D major to A major
  EXPECT_NE(GetFlagsPortee(s, 0) & ReglageArmure, 0);
}

TEST_F(ArmuresPortees, InstrumentTranspositionShift) {
  MakeScore(1);
  Instruments({-2, 0, 3});
  (*score)->instruments[1].batterie = 1;
  (*score)->instruments[2].enService = 0;
  DocumentPartition doc{};
  doc.currentScore = score;
  DecaleTranspositionInstruments(&doc, 5);
  EXPECT_EQ(+((*score)->instruments[0].transposition), 3);
  EXPECT_EQ(+((*score)->instruments[1].transposition), 0);
  EXPECT_EQ(+((*score)->instruments[2].transposition), 3);
  DecaleTranspositionInstruments(nullptr, 5);
}

namespace {

// Inside a key batch each measure is looked up once, and the answers stay those of the lookup
// without it: at both edges of every measure, a tick before a bar line, across staves, going
// back and forth between measures, and after the batch has closed.
TEST_F(ArmuresPortees, ABatchOfKeyLookupsAnswersAsTheLookupsWithoutIt) {
  MakeScore(6);
  PorteeHandle a = Portee(), b = Portee();
  ArmureRecord re = Cle(2), mib = Cle(10), la = Cle(3);
  SetReglagePorteeMesure(a, 2, &re, nullptr, ReglageArmure, 0, -1);
  SetReglagePorteeMesure(a, 3, &mib, nullptr, ReglageArmure, 0, -1);
  SetReglagePorteeMesure(b, 3, &la, nullptr, ReglageArmure, 0, -1);
  std::vector<std::pair<PorteeHandle, int32_t>> demandes;
  for (int32_t m = 0; m < 6; ++m)
    for (int32_t dt : {-1, 0, 1})
      for (PorteeHandle s : {a, a, b}) demandes.emplace_back(s, std::max(0, GetTempsDebutMesure(score, m) + dt));
  // One staff in time order up to a tick before each bar line, which belongs to the next measure.
  for (int32_t m = 0; m < 5; ++m)
    for (int32_t t : {GetTempsDebutMesure(score, m) + 1, GetTempsDebutMesure(score, m + 1) - 1})
      demandes.emplace_back(a, t);
  // Back and forth between measures and staves.
  for (int32_t tour = 0; tour < 3; ++tour)
    for (int32_t m : {1, 4, 2, 5, 0, 3, 2, 3})
      for (PorteeHandle s : {a, b}) demandes.emplace_back(s, GetTempsDebutMesure(score, m) + tour);
  std::vector<int16_t> sans;
  for (const auto& [s, t] : demandes) {
    ArmureRecord out;
    GetArmureAtTemps(s, t, &out);
    sans.push_back(GetNumeroArmure(&out));
  }
  std::vector<int16_t> avec;
  {
    const LotArmures lot;
    EXPECT_TRUE(LotArmuresOuvert());
    for (const auto& [s, t] : demandes) {
      ArmureRecord out;
      GetArmureAtTemps(s, t, &out);
      avec.push_back(GetNumeroArmure(&out));
    }
  }
  EXPECT_FALSE(LotArmuresOuvert());
  EXPECT_EQ(avec, sans);
  // Closed, a change is seen at once.
  SetReglagePorteeMesure(a, 0, &la, nullptr, ReglageArmure, 0, -1);
  ArmureRecord out;
  GetArmureAtTemps(a, 1, &out);
  EXPECT_EQ(GetNumeroArmure(&out), 3);
}

}  // namespace

namespace {

ArmureRecord CleNue(uint8_t tonique = 0, int8_t alteration = 0) {
  ArmureRecord k;
  std::memset(&k, 0, sizeof k);
  k.toniqueDegre = tonique;
  k.toniqueAlteration = alteration;
  return k;
}

// Microtonal steps keep their height above the tonic; each takes the kind nearest its cents,
// from its own family first.
TEST(Armure, MicrotonalStepsMoveWithTheTonic) {
  struct Cas {
    const char* quoi;
    int32_t symbole;    // step 1 (D) of a key on C, at its kind's nominal cents + extra
    int16_t extra;
    uint8_t tonique;
    int8_t alteration;
    int pas;            // the result's step holding it
    int32_t attendu;
    int16_t cents;
  } cas[] = {
      {"exact in its family", 52, 10, 1, 2, 2, 52, -40},
      {"no kind and no family", 0, -30, 1, 2, 2, 0, -30},
      {"exact among all kinds only", 352, 0, 0, 1, 1, 203, 200},
      {"nearest of its family", 300, 0, 0, 1, 1, 300, 100},
  };
  for (const Cas& c : cas) {
    ArmureRecord k = CleNue();
    std::strcpy(k.nom, "Mode");
    k.mode = 7;
    k.degres[1] = DegreExplicite;
    k.explicites[1] = {c.symbole, static_cast<int16_t>(CentsAlteration(c.symbole) + c.extra)};
    ArmureRecord out;
    TransposeArmureMicrotonale(&k, c.tonique, c.alteration, &out);
    EXPECT_EQ(out.toniqueDegre, c.tonique) << c.quoi;
    EXPECT_EQ(out.degres[c.pas], DegreExplicite) << c.quoi;
    EXPECT_EQ(out.explicites[c.pas].symbole, c.attendu) << c.quoi;
    EXPECT_EQ(out.explicites[c.pas].cents, c.cents) << c.quoi;
    EXPECT_EQ(out.mode, 7) << c.quoi;
    EXPECT_STREQ(out.nom, "Mode") << c.quoi;
  }
  // The Part's own case: step 0 of a key on C, kind 52 at -40, moved up a tone to D.
  ArmureRecord k = CleNue();
  k.degres[0] = DegreExplicite;
  k.explicites[0] = {52, -40};
  ArmureRecord out;
  TransposeArmureMicrotonale(&k, 1, 2, &out);
  EXPECT_EQ(out.degres[1], DegreExplicite);
  EXPECT_EQ(out.explicites[1].symbole, 52);
  EXPECT_EQ(out.explicites[1].cents, -40);
  // Plain steps become plain signs; a step two semitones off is microtonal.
  ArmureRecord fa = CleNue(3);
  fa.degres[6] = DegreBemol;  // F major
  TransposeArmureMicrotonale(&fa, 4, 2, &out);  // G major: F sharp
  for (int d = 0; d < 7; ++d) EXPECT_EQ(out.degres[d], d == 3 ? DegreDiese : DegreSansSigne) << d;
  ArmureRecord dd = CleNue();
  dd.degres[3] = DegreDoubleDiese;
  TransposeArmureMicrotonale(&dd, 0, 2, &out);
  EXPECT_EQ(out.degres[3], DegreExplicite);
  EXPECT_EQ(out.explicites[3].cents, 200);
}

class ArmuresMicrotonales : public ReglagesFixture {};

TEST_F(ArmuresMicrotonales, NotesSpeltAutomaticallyTakeTheirStepsDeviation) {
  MakeScore(3);
  PorteeHandle s = Portee();
  ArmureRecord micro = Cle(0);
  micro.degres[2] = DegreExplicite;  // E at -40 cents from measure 1
  micro.explicites[2] = {52, -40};
  SetReglagePorteeMesure(s, 1, &micro, nullptr, 7, 0, -1);
  const int32_t t0 = Mesure(score, 0).tempsDebut, t1 = Mesure(score, 1).tempsDebut;
  ASSERT_EQ(GetMesureAtTemps(score, t1), 1);
  EXPECT_FALSE(ArmureMicrotonale(score, s, t0));
  EXPECT_TRUE(ArmureMicrotonale(score, s, t1));
  EXPECT_FALSE(ArmureMicrotonale(nullptr, s, t1));

  struct Cas {
    int16_t pitch, code, avant;
    int32_t t;
    int16_t apres;
  } cas[] = {
      {64, 2, 0, t1, -40},   // the automatic spelling
      {76, 6, 0, t1, -40},
      {63, 2, 0, t1, -40},   // E flat's pitch class lies on step E too
      {64, 1, 0, t1, 0},     // explicit sharp, flat, double sharp, double flat
      {64, 3, 0, t1, 0},
      {64, 4, 0, t1, 0},
      {64, 5, 0, t1, 0},
      {64, 0, 0, t1, 0},
      {64, 2, 25, t1, 25},   // the note's own deviation stays
      {62, 2, 0, t1, 0},     // another step
      {64, 2, 0, t0, 0},     // before the key
  };
  for (const Cas& c : cas) {
    ObjetPortee slot;
    std::memset(&slot, 0, sizeof slot);
    slot.microtone = c.avant;
    DeviationPasArmure(score, s, c.pitch, c.code, c.t, &slot);
    EXPECT_EQ(slot.microtone, c.apres) << c.pitch << " code " << c.code;
  }
}

}  // namespace
