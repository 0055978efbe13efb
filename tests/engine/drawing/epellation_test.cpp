#include "engine/drawing/Epellation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/score/Armure.h"
#include "engine/score/Groupes.h"
#include "engine/score/ReglagesPortee.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/ObjetsPortee.h"
#include "support/ScoreFixture.h"

namespace {

constexpr int kNoire = 40320;

class Epellation : public ScoreFixture {
 protected:
  void SetUp() override { MakeScore(2); }
  void TearDown() override {
    SetOptionsAlterations(false, false);
    SetSuiviAlterations(true);
    ScoreFixture::TearDown();
  }
  static void SetAlt(PorteeHandle s, int i, int acc) { Ev(s, i).notation = static_cast<int8_t>(acc); }
  // Displayed kind of event i spelt at its own position.
  static int Affiche(PorteeHandle s, int i, int16_t* step = nullptr) {
    int16_t st;
    uint8_t d;
    EvenementRecord e = Ev(s, i);
    GetAlterationsCourantes(s, &e, &st, &d, i, GetDebutEvenement(s, i));
    if (step) *step = st;
    return d;
  }
};

TEST_F(Epellation, AccidentalsOfTheMeasureStayInForce) {
  // F#, F, F an octave up, then a natural F in the next measure.
  PorteeHandle s = AddStaff({{66, kNoire}, {65, kNoire}, {77, kNoire}, {60, kNoire}, {65, kNoire}});
  SetAlt(s, 0, 1);
  int16_t step;
  EXPECT_EQ(Affiche(s, 0, &step), 1);
  EXPECT_EQ(step, 38);
  EXPECT_EQ(Affiche(s, 1, &step), 0);
  EXPECT_EQ(step, 38);
  // The F an octave up, right after the sharp: natural only when it holds for all octaves.
  EvenementRecord haut = Ev(s, 2);
  uint8_t d;
  EXPECT_EQ(GetAlterationsCourantes(s, &haut, &step, &d, -1, kNoire), 2);
  SetOptionsAlterations(true, false);
  EXPECT_EQ(GetAlterationsCourantes(s, &haut, &step, &d, -1, kNoire), 0);
  SetOptionsAlterations(false, false);
  // Time form: before the F the sharp is in force, the new measure forgets it.
  EvenementRecord f = Ev(s, 1);
  EXPECT_EQ(GetAlterationsCourantes(s, &f, &step, &d, -1, kNoire), 0);
  EXPECT_EQ(GetAlterationsCourantes(s, &f, &step, &d, -1, 4 * kNoire), 2);
  // Always shown, and a rest.
  SetAlt(s, 2, 0x08 | 2);
  EXPECT_EQ(Affiche(s, 2), 0);
  f.pitch = -1;
  EXPECT_EQ(GetAlterationsCourantes(s, &f, &step, &d, -1, 0), 2);
  EXPECT_EQ(step, 0);
}

// Inside a key batch (the walk of a measure is carried from note to note) every note is spelt
// as without it, asked in order, backwards, or skipping about across the bar line; the step
// from the key alone is the step the accidentals give.
TEST_F(Epellation, AKeyBatchSpellsEveryNoteAsWithoutIt) {
  PorteeHandle s = AddStaff({{66, kNoire}, {65, kNoire}, {66, kNoire}, {65, kNoire},
                             {65, kNoire}, {66, kNoire}, {65, kNoire}, {63, kNoire}});
  SetAlt(s, 0, 1);
  SetAlt(s, 5, 1);
  SetAlt(s, 7, 3);
  int attendu[8];
  int16_t pas[8];
  for (int i = 0; i < 8; ++i) attendu[i] = Affiche(s, i, &pas[i]);
  // The sharp's naturals, the sharp shown again, nothing at the new bar.
  const int vus[8] = {1, 0, 1, 0, 2, 1, 0, 3};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(attendu[i], vus[i]) << i;
  const LotArmures lot;
  for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 7, 6, 5, 4, 3, 2, 1, 0, 3, 5, 1, 6, 2, 2}) {
    int16_t step = 0;
    EXPECT_EQ(Affiche(s, i, &step), attendu[i]) << i;
    EXPECT_EQ(step, pas[i]) << i;
    EvenementRecord e = Ev(s, i);
    EXPECT_EQ(GetDegreNoteSelonArmure(s, &e, GetDebutEvenement(s, i)), pas[i]) << i;
  }
}

// In every key, every pitch with every accidental of its own gets the same step inside a key
// batch (from the measure's degrees kept with the key) as the full spelling gives outside it.
TEST_F(Epellation, AKeyBatchGivesEveryPitchItsStepInEveryKey) {
  PorteeHandle s = AddStaff({{60, kNoire}, {62, kNoire}});
  for (int16_t numero = 0; numero < NbArmures; ++numero) {
    ArmureRecord re;
    std::memset(&re, 0, sizeof re);
    InitArmure(numero, 1, &re);
    SetReglagePorteeMesure(s, 0, &re, nullptr, ReglageArmure, 0, -1);
    int16_t attendus[128][6];
    for (int p = 0; p < 128; ++p)
      for (int a = 0; a < 6; ++a) {
        EvenementRecord e = Ev(s, 0);
        e.pitch = static_cast<int8_t>(p);
        e.notation = static_cast<int8_t>(a);
        uint8_t d = 0;
        GetAlterationsCourantes(s, &e, &attendus[p][a], &d, -1, kNoire);
      }
    const LotArmures lot;
    for (int p = 0; p < 128; ++p)
      for (int a = 0; a < 6; ++a) {
        EvenementRecord e = Ev(s, 0);
        e.pitch = static_cast<int8_t>(p);
        e.notation = static_cast<int8_t>(a);
        ASSERT_EQ(GetDegreNoteSelonArmure(s, &e, kNoire), attendus[p][a]) << numero << " " << p << " " << a;
      }
  }
}

TEST_F(Epellation, NoteThatLeavesTheTableAloneAndTrackingOff) {
  PorteeHandle s = AddStaff({{66, kNoire}, {65, kNoire}});
  SetAlt(s, 0, 1 | 0x20);
  EXPECT_EQ(Affiche(s, 1), 2);
  SetAlt(s, 0, 1);
  SetSuiviAlterations(false);
  // The table is read, never rebuilt: it holds what the last rebuild left.
  std::memset(const_cast<uint8_t*>(TableAlterationsEnVigueur()), 0, kNbPasAlterations);
  EXPECT_EQ(Affiche(s, 1), 2);
}

TEST_F(Epellation, KeysAndDefaultSpelling) {
  ArmureRecord c, d;
  InitArmure(0, 1, &c);
  InitArmure(2, 1, &d);
  int16_t deg;
  uint8_t acc, shown;
  int16_t step;
  EpelleDemiTon(1, &c, &deg, &acc);
  EXPECT_EQ(deg, 0);
  EXPECT_EQ(acc, 1);
  acc = 2;
  EpelleHauteur(&c, 61, &acc, &shown, &step);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(step, 35);
  EpelleDemiTon(0, &d, &deg, &acc);  // table reset to D major
  acc = 2;
  EpelleHauteur(&d, 61, &acc, &shown, &step);
  EXPECT_EQ(acc, 1);
  EXPECT_EQ(shown, 2);
  // Default spellings of the black keys in C major.
  const int degres[12] = {0, 0, 1, 2, 2, 3, 3, 4, 4, 5, 6, 6};
  const int alts[12] = {0, 1, 0, 3, 0, 0, 1, 0, 1, 0, 3, 0};
  for (int p = 0; p < 12; ++p) {
    EpelleDemiTon(p, &c, &deg, &acc);
    EXPECT_EQ(deg, degres[p]) << p;
    EXPECT_EQ(acc, alts[p]) << p;
  }
  // An explicit flat on a natural note: written on the step above.
  EpelleDemiTon(0, &c, &deg, &acc);
  acc = 3;
  EpelleHauteur(&c, 64, &acc, &shown, &step);
  EXPECT_EQ(step, 38);
  EXPECT_EQ(shown, 3);
}

TEST_F(Epellation, AncientNaturalCancels) {
  PorteeHandle s = AddStaff({{66, kNoire}, {64, kNoire}, {66, kNoire}});
  SetAlt(s, 0, 1);
  SetAlt(s, 1, 3);  // F flat after F sharp
  SetAlt(s, 2, 1);
  SetOptionsAlterations(false, true);
  EXPECT_EQ(Affiche(s, 1), 3 | 0x40);
  SetAlt(s, 1, 1 | 0x20);  // sharp after sharp
  Ev(s, 1).pitch = 66;
  EXPECT_EQ(Affiche(s, 2), 2);
}

TEST_F(Epellation, GroupSharesTheAccidentals) {
  PorteeHandle haut = AddStaff({{66, kNoire}, {60, kNoire}});
  PorteeHandle bas = AddStaff({{48, kNoire}, {65, kNoire}});
  SetAlt(haut, 0, 1);
  EXPECT_EQ(Affiche(bas, 1), 2);
  for (PorteeHandle p : {haut, bas}) (*p)->groupRole = RoleGroupeActif;
  (*haut)->joinToNext = 1;
  (*haut)->index = 0;
  (*bas)->index = 1;
  EXPECT_EQ(Affiche(bas, 1), 0);
  EvenementRecord f = Ev(bas, 1);
  int16_t step;
  uint8_t d;
  EXPECT_EQ(GetAlterationsCourantes(bas, &f, &step, &d, -1, kNoire), 0);
  LibereCurseursGroupe();
}

// Asked in time order, the carried form gives what the whole working out gives at every
// note: accidentals held through a bar and dropped at the next, a chord, a note held over
// the bar line, questions asked out of order, staves sharing a band.
TEST_F(Epellation, CarriedAccidentalsEqualTheOnesWorkedOutFromTheBarsStart) {
  const int c = kNoire / 2;
  PorteeHandle s = AddStaff({{66, kNoire}, {65, c}, {66, c}, {61, kNoire}, {65, kNoire}, {66, kNoire},
                             {70, kNoire}, {70, kNoire}, {71, kNoire}, {65, 2 * kNoire}, {66, kNoire}});
  PorteeHandle bas = AddStaff({{54, 2 * kNoire}, {53, 2 * kNoire}, {53, 4 * kNoire}});
  for (int i : {0, 2, 3, 6}) SetAlt(s, i, 1);
  SetAlt(s, 4, 0);
  SetAlt(s, 6, 3);
  SetAlt(bas, 0, 1);
  // A chord: the F natural and the F sharp of event 4 and 5 start together.
  Ev(s, 4).flags |= EvtChaine;
  InvalideDebutsEvenements(s, 0);
  const auto compare = [](PorteeHandle p, const std::vector<int>& ordre) {
    SuiviAlterations suivi;
    for (int i : ordre) {
      const EvenementRecord e = Ev(p, i);
      const int32_t t = GetDebutEvenement(p, i);
      int16_t s1 = 0, s2 = 0;
      uint8_t d1 = 0, d2 = 0;
      const int32_t r1 = GetAlterationsCourantes(p, &e, &s1, &d1, i, t);
      const int32_t r2 = GetAlterationsCourantesSuivies(&suivi, p, &e, &s2, &d2, i, t);
      EXPECT_EQ(r2, r1) << "event " << i;
      EXPECT_EQ(s2, s1) << "event " << i;
      EXPECT_EQ(d2, d1) << "event " << i;
    }
  };
  std::vector<int> tous;
  for (int i = 0; i < (*s)->eventCount; ++i) tous.push_back(i);
  compare(s, tous);
  compare(s, {0, 3, 1, 5, 2, 7, 6, 10, 8});
  compare(bas, {0, 1, 2});
  for (PorteeHandle p : {s, bas}) (*p)->groupRole = RoleGroupeActif;
  (*s)->joinToNext = 1;
  (*s)->index = 0;
  (*bas)->index = 1;
  compare(s, tous);
  compare(bas, {0, 1, 2});
  LibereCurseursGroupe();
}

TEST_F(Epellation, GraceNotePastTheTopIsSkipped) {
  PorteeHandle s = AddStaff({{120, kNoire}, {60, kNoire}});
  const int16_t slot = GetOuCreeObjetSymbole(s, 0);
  ASSERT_GE(slot, 0);
  ObjetPortee* o = GetSlotPortee(s, slot);
  AppogiaturesEcrites(o)[0] = {1, 0, 20, 1, 0, -1, 0, 0};   // 140: past the table
  AppogiaturesEcrites(o)[1] = {1, 0, -59, 1, 0, -1, 0, 0};  // C# 61
  EXPECT_EQ(Affiche(s, 1), 0);
  LibereObjetData(o);
}

TEST_F(Epellation, MidiPitchOfAStep) {
  struct Cas {
    int step, kind, pitch, used;
  } cas[] = {{35, 0, 60, 0}, {74, 0, 127, 0}, {74, 4, 127, 2}, {0, 5, 0, 2}, {38, 1, 66, 1}, {35, 3, 59, 3}};
  for (const Cas& c : cas) {
    EvenementRecord out{};
    CalculeHauteurMidi(nullptr, c.step, -1, c.kind, nullptr, &out);
    EXPECT_EQ(out.pitch, c.pitch) << c.step << " " << c.kind;
    EXPECT_EQ(out.notation, c.used) << c.step << " " << c.kind;
  }
  ArmureRecord d;
  InitArmure(2, 1, &d);
  EvenementRecord out{};
  CalculeHauteurMidi(nullptr, 38, -1, 2, &d, &out);
  EXPECT_EQ(out.pitch, 66);
  // In force at a time: F sharp earlier in the measure.
  PorteeHandle s = AddStaff({{66, kNoire}, {60, kNoire}});
  SetAlt(s, 0, 1);
  CalculeHauteurMidi(s, 38, kNoire, 2, nullptr, &out);
  EXPECT_EQ(out.pitch, 66);
  EXPECT_EQ(out.notation, 1);
}

TEST_F(Epellation, KeyNames) {
  struct Cas {
    const char* text;
    const char* name;
    int flats;
  } cas[] = {{"bbm", "Bbm", 5}, {"H", "C", 0}, {"C#m", "C#m", 0}, {"e", "E", 0}, {nullptr, "C", 0}, {"F", "F", 1}};
  for (const Cas& c : cas) {
    ArmureRecord k;
    ParseTonalite(c.text, &k);
    char nom[8];
    NomTonalite(&k, nom);
    EXPECT_STREQ(nom, c.name);
    int flats = 0;
    for (int i = 0; i < 7; ++i) flats += k.degres[i] == 3;
    EXPECT_EQ(flats, c.flats) << nom;
  }
}

}  // namespace
