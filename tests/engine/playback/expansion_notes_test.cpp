// The notes an event sounds, read from the played-note table the expansion writes: lengths
// and starts, grace notes, trills, tremolos, runs and two-note tremolos.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/links/OstLiaison.h"
#include "engine/playback/ExpansionNotes.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/Ornements.h"
#include "support/ScoreFixture.h"

namespace {

constexpr int32_t kBaseTable = 1000;  // the table's base in every case

struct Sonnee {
  int32_t debut, fin;
  int code;
  int hauteur;  // -1 the event's
  bool operator==(const Sonnee&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Sonnee& n) {
  return o << "[" << n.debut << "," << n.fin << " code " << n.code << " pitch " << n.hauteur << "]";
}

class Expansion : public ScoreFixture {
 protected:
  std::vector<NoteJouee> places = std::vector<NoteJouee>(NbNotesJouees, NoteJouee{-1, -1, 0, 0, -1, -1, 0, 0});
  int16_t nombre = 0;

  void SetUp() override { MakeScore(4); }

  std::vector<Sonnee> Expande(PorteeHandle staff, int32_t n, bool lies = true, int32_t decalage = 0) {
    TableNotesJouees t{places.data(), &nombre, kBaseTable};
    const EvenementRecord e = Ev(staff, n);
    ExpandeEvenement(staff, &t, static_cast<int16_t>(n), &e, decalage, lies);
    std::vector<Sonnee> r;
    for (int16_t i = 0; i < nombre; ++i) {
      const NoteJouee& p = places[i];
      if (p.evenement < 0) continue;
      EXPECT_LE(p.debut, p.fin);
      EXPECT_EQ(p.sonne, 0);
      r.push_back(Sonnee{p.debut - kBaseTable, p.fin - kBaseTable, p.code, p.explicite ? p.hauteur : -1});
    }
    nombre = 0;
    return r;
  }
  static ObjetPortee* Objet(PorteeHandle staff, int32_t n) {
    const int16_t s = GetOuCreeObjetSymbole(staff, n);
    EXPECT_GE(s, 0);
    return GetSlotPortee(staff, s);
  }
  static ObjetPortee* Trille(PorteeHandle staff, int32_t n, int16_t haute, int16_t vitesse, int16_t pourcent) {
    ObjetPortee* o = Objet(staff, n);
    o->trille = 1;
    o->paramTrille[0] = haute;
    o->paramTrille[1] = vitesse;
    o->paramTrille[2] = pourcent;
    o->intervalleTrille = 2;
    return o;
  }
};

TEST_F(Expansion, LengthsAndStartsFollowTheEventsSettings) {
  PorteeHandle staff = AddStaff({{60, 40320}, {62, 40320}, {64, 40320}, {65, 40320}, {67, 40320}});
  Ev(staff, 0).playedLength = 50.0f;
  Ev(staff, 1).playedLength = 0.001f;  // rounds the length to 0
  Ev(staff, 2).playedLength = 50.9f;   // counts as 50
  Ev(staff, 3).startDelay = -512.0f;   // two quarters early, with an offset of one
  Ev(staff, 4).startDelay = 128.0f;    // an eighth late
  EXPECT_EQ(Expande(staff, 0), (std::vector<Sonnee>{{0, 20160, 0, -1}}));
  EXPECT_EQ(Expande(staff, 1), (std::vector<Sonnee>{{0, 1, 0, -1}}));
  EXPECT_EQ(Expande(staff, 2), (std::vector<Sonnee>{{0, 20160, 0, -1}}));
  EXPECT_EQ(Expande(staff, 3, true, 40320), (std::vector<Sonnee>{{0, 40320, 0, -1}}));
  EXPECT_EQ(Expande(staff, 4, true, 100), (std::vector<Sonnee>{{20260, 60580, 0, -1}}));
  // A drum staff's event without object sounds a sixteenth; a kind-4 staff ignores the shift.
  PorteeHandle batterie = AddStaff({{38, 80640}}, TypePorteeBatterie);
  EXPECT_EQ(Expande(batterie, 0), (std::vector<Sonnee>{{0, 10080, 0, -1}}));
  PorteeHandle tempo = AddStaff({{60, 40320}}, TypePorteeTempo);
  Ev(tempo, 0).startDelay = 256.0f;
  EXPECT_EQ(Expande(tempo, 0, true, 10), (std::vector<Sonnee>{{10, 40330, 0, -1}}));
}

// An open tie lets the note ring on as long again as it sounds; a rest is never open.
TEST_F(Expansion, AnOpenTieRingsOnAsLongAgain) {
  PorteeHandle staff = AddStaff({{60, 40320}, {62, 80640}, {HauteurSilence, 40320}});
  for (int n = 0; n < 3; ++n) SetTenueLibre(Ev(staff, n), true);
  Ev(staff, 1).playedLength = 50.0f;
  EXPECT_EQ(Expande(staff, 0), (std::vector<Sonnee>{{0, 80640, 0, -1}}));
  EXPECT_EQ(Expande(staff, 1), (std::vector<Sonnee>{{0, 80640, 0, -1}}));
  EXPECT_FALSE(EstTenueLibre(Ev(staff, 2)));
}

TEST_F(Expansion, GraceNotesSoundBeforeAndAfterTheMainNote) {
  PorteeHandle staff = AddStaff({{64, 40320}, {64, 40320}, {64, 40320}});
  const int32_t d = 5040;  // grace length 32: an eighth of a quarter
  for (int n = 0; n < 3; ++n) Objet(staff, n)->GraceNoteStdPlayDuration = 32;
  for (int n = 0; n < 2; ++n)
    for (int k = 0; k < 2; ++k) ASSERT_GE(AjouteAppogiature(staff, n, 0, static_cast<int8_t>(k + 1), 2, false, -1), 0);
  ASSERT_GE(AjouteAppogiature(staff, 2, 1, 1, 2, false, -1), 0);
  std::vector<Sonnee> a = Expande(staff, 0);
  ASSERT_EQ(a.size(), 3u);
  EXPECT_EQ((std::vector<int32_t>{a[0].debut, a[0].fin, a[0].code, a[1].debut, a[1].fin, a[1].code}),
            (std::vector<int32_t>{0, d, 1000, d, 2 * d, 1001}));
  EXPECT_GT(a[0].hauteur, 64);
  EXPECT_GT(a[1].hauteur, a[0].hauteur);
  EXPECT_EQ(a[2], (Sonnee{2 * d, 40320, 0, -1}));
  // The first one's chord bit: both start together and the main note after one length.
  AppogiaturesEcrites(GetObjetSymbole(staff, 1))[0].IsInChord = 1;
  a = Expande(staff, 1);
  ASSERT_EQ(a.size(), 3u);
  EXPECT_EQ((std::vector<int32_t>{a[0].debut, a[1].debut, a[2].debut}), (std::vector<int32_t>{0, 0, d}));
  // An after-note ends the note, the main note ends before it; a length code halves it.
  a = Expande(staff, 2);
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ((std::vector<int32_t>{a[0].debut, a[0].fin, a[0].code}), (std::vector<int32_t>{40320 - d, 40320, 1000}));
  EXPECT_EQ(a[1], (Sonnee{0, 40320 - d, 0, -1}));
  AppogiaturesEcrites(GetObjetSymbole(staff, 2))[0].Divider = 1;
  EXPECT_EQ(Expande(staff, 2)[0].debut, 40320 - d / 2);
}

TEST_F(Expansion, TrillsAlternateFromTheirFirstNoteAndEndWhereTheySay) {
  PorteeHandle staff = AddStaff({{72, 80640}, {72, 80640}, {72, 80640}, {126, 80640}});
  Trille(staff, 0, 1, 32, 100);
  std::vector<Sonnee> a = Expande(staff, 0);
  ASSERT_EQ(a.size(), 16u);
  for (int i = 0; i < 15; ++i) {
    EXPECT_EQ(a[i].debut, i * 5040) << i;
    EXPECT_EQ(a[i].fin, i * 5040 + 5040) << i;
    EXPECT_EQ(a[i].code, 3000 + i) << i;
    EXPECT_EQ(a[i].hauteur, i % 2 == 0 ? 74 : -1) << i;
  }
  EXPECT_EQ(a[15], (Sonnee{75600, 80640, 0, -1}));
  // From the main note the pairs start at once with code 3000.
  Trille(staff, 1, 0, 32, 100);
  a = Expande(staff, 1);
  ASSERT_GE(a.size(), 2u);
  EXPECT_EQ(a[0], (Sonnee{0, 5040, 3000, -1}));
  EXPECT_EQ(a[1], (Sonnee{5040, 10080, 3001, 74}));
  // A length percentage of 50 stops the trill halfway and the main note goes on.
  Trille(staff, 2, 1, 32, 50);
  a = Expande(staff, 2);
  ASSERT_EQ(a.size(), 8u);
  EXPECT_EQ(a[6], (Sonnee{30240, 35280, 3006, 74}));
  EXPECT_EQ(a[7], (Sonnee{35280, 80640, 0, -1}));
  // The upper note stays within the keyboard.
  Trille(staff, 3, 1, 32, 100);
  EXPECT_EQ(Expande(staff, 3)[0].hauteur, 127);
}

TEST_F(Expansion, ShortNotesAndBadSpeedsPlayTheTrillsPlainNote) {
  struct Cas {
    int32_t duree;
    int16_t haute, vitesse;
    size_t entrees;
  };
  const Cas cas[] = {
      {20160, 0, 32, 3},  // an eighth from the main note: one pair, then the note
      {10080, 0, 32, 1},  // a sixteenth is shorter than 2P + H
      {5040, 1, 32, 1},   // a thirty-second is shorter than P + H
      {10080, 1, 32, 2},  // a sixteenth from above: the upper note, then the main note
      {80640, 1, 0, 1},   // speed 0 from a damaged file
      {80640, 1, -32, 1},
  };
  for (const Cas& c : cas) {
    PorteeHandle staff = AddStaff({{72, c.duree}});
    Trille(staff, 0, c.haute, c.vitesse, 100);
    const std::vector<Sonnee> a = Expande(staff, 0);
    EXPECT_EQ(a.size(), c.entrees) << c.duree << " " << c.haute << " " << c.vitesse;
    if (!a.empty()) {
      EXPECT_EQ(a.back().fin, c.duree);
    }
  }
}

TEST_F(Expansion, TremolosRepeatTheNoteAtTheirSpeed) {
  struct Cas {
    int32_t duree;
    int16_t vitesse;
    std::vector<int32_t> debuts;
    int32_t fin;  // of the last entry
  };
  const Cas cas[] = {
      {40320, 64, {0, 10080, 20160, 30240}, 40320},
      {40320, 128, {0, 20160}, 40320},
      {25200, 64, {0, 10080, 20160}, 25200},
      {24000, 64, {0, 10080}, 20160},  // the last 3840 ticks are silent
      {40320, -64, {0}, 40320},        // a negative speed plays the plain note
  };
  for (const Cas& c : cas) {
    PorteeHandle staff = AddStaff({{67, c.duree}});
    ObjetPortee* o = Objet(staff, 0);
    o->famille51_54 = 1;
    o->valeur51_54 = c.vitesse;
    const std::vector<Sonnee> a = Expande(staff, 0);
    ASSERT_EQ(a.size(), c.debuts.size()) << c.duree << " " << c.vitesse;
    for (size_t i = 0; i < a.size(); ++i) {
      EXPECT_EQ(a[i].debut, c.debuts[i]);
      EXPECT_EQ(a[i].code, c.vitesse > 0 ? 4000 + static_cast<int>(i) : 0);
    }
    EXPECT_EQ(a.back().fin, c.fin);
  }
}

TEST_F(Expansion, RunsSpreadTheirNotesOverTheMainNote) {
  struct Cas {
    int pitch;
    int16_t nombre;
    int32_t type;
    uint8_t ensemble;
    std::vector<Sonnee> notes;
  };
  const Cas cas[] = {
      {60, 5, 3, 0, {{0, 13440, 0, -1}, {13440, 26880, 5000, 62}, {26880, 40320, 5001, 64}}},
      {61, 5, 3, 0, {{0, 20160, 0, -1}, {20160, 40320, 5000, 63}}},
      {60, -3, 1, 0, {{0, 13440, 0, -1}, {13440, 26880, 6000, 59}, {26880, 40320, 6001, 58}}},
      {60, 3, 1, 1, {{0, 40320, 6000, 61}, {0, 40320, 6001, 62}}},
      {60, 1, 1, 0, {{0, 40320, 0, -1}}},
      {60, 5, 2, 0, {{0, 40320, 0, -1}}},  // a tie is no run
  };
  for (const Cas& c : cas) {
    PorteeHandle staff = AddStaff({{c.pitch, 40320}});
    ObjetPortee* o = Objet(staff, 0);
    o->lieIntervalle = c.nombre;
    o->lieTypeLien = c.type;
    o->lieMemeDebut = c.ensemble;
    EXPECT_EQ(Expande(staff, 0), c.notes) << c.pitch << " " << c.nombre << " " << c.type;
  }
}

TEST_F(Expansion, TwoNoteTremolosAlternateTheTwoChordsUntilTheSecondEnds) {
  PorteeHandle staff = AddStaff({{60, 80640}, {67, 80640}});
  ASSERT_TRUE(RelieSymboles(staff, 0, staff, 1, JeuLigatures));
  ObjetPortee* o = Objet(staff, 0);
  o->ligature.marque = 1;
  o->ligature.ligaturesDebut = 2;
  o->ligature.ligaturesFin = 2;
  ASSERT_TRUE(TremoloDeuxNotesFin(staff, 1));
  std::vector<Sonnee> a = Expande(staff, 0);
  const int32_t Q = 10080;
  ASSERT_EQ(a.size(), 16u);
  std::vector<int32_t> debuts, evenements;
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].code, 2000 + static_cast<int>(i));
    EXPECT_EQ(a[i].fin - a[i].debut, Q);
  }
  for (int16_t i = 0; i < 16; ++i) evenements.push_back(places[i].evenement);
  // The first chord's eight, then the partner's between them, to the second note's end.
  EXPECT_EQ(a[0].debut, 0);
  EXPECT_EQ(a[7].debut, 14 * Q);
  EXPECT_EQ(a[8].debut, Q);
  EXPECT_EQ(a[15].fin, 16 * Q);
  EXPECT_EQ(evenements, (std::vector<int32_t>{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1}));
  EXPECT_TRUE(Expande(staff, 1).empty());
  // A preview plays both notes plain.
  EXPECT_EQ(Expande(staff, 0, false), (std::vector<Sonnee>{{0, 80640, 0, -1}}));
  EXPECT_EQ(Expande(staff, 1, false), (std::vector<Sonnee>{{0, 80640, 0, -1}}));
  // A beam count far out of range still ends (the shift is clamped).
  o = GetObjetSymbole(staff, 0);
  o->ligature.ligaturesDebut = 30000;
  EXPECT_LE(Expande(staff, 0).size(), static_cast<size_t>(NbNotesJouees));
  // A partner that is gone ends the tremolo after the first chord.
  GetObjetSymbole(staff, 0)->ligature.ligaturesDebut = 2;
  GetObjetSymbole(staff, 0)->ligature.porteeSortante = 7;
  EXPECT_EQ(Expande(staff, 0).size(), 8u);
}

TEST_F(Expansion, AFullTableTakesNoMoreNotes) {
  PorteeHandle staff = AddStaff({{72, 80640}, {72, 80640}});
  Trille(staff, 0, 1, 32, 100);
  TableNotesJouees t{places.data(), &nombre, kBaseTable};
  for (int i = 0; i < NbNotesJouees - 2; ++i) places[i] = NoteJouee{1, 0, 0, 0, -1, -1, 0, 0};
  nombre = NbNotesJouees - 2;
  const EvenementRecord e = Ev(staff, 0);
  ExpandeEvenement(staff, &t, 0, &e, 0, true);
  // The upper note and the first note of the first pair: the pair's second has no place.
  EXPECT_EQ(nombre, NbNotesJouees);
  EXPECT_EQ(places[NbNotesJouees - 2].code, 3000);
  EXPECT_EQ(places[NbNotesJouees - 1].code, 3001);
  ExpandeEvenement(staff, &t, 1, &Ev(staff, 1), 0, true);
  EXPECT_EQ(nombre, NbNotesJouees);
  // A freed place is taken again.
  places[5].evenement = -1;
  ExpandeEvenement(staff, &t, 1, &Ev(staff, 1), 0, true);
  EXPECT_EQ(places[5].evenement, 1);
}

}  // namespace
