// The events prepared on the main thread strike what the play's own expansion writes, place
// for place, into tables that are empty, holed or nearly full; a strike reads nothing of the
// score until it is prepared again; the window prepared follows the play's place.
#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>
#include <vector>

#include "engine/links/OstLiaison.h"
#include "engine/playback/Anticipation.h"
#include "engine/playback/EtatLecture.h"
#include "engine/playback/ExpansionNotes.h"
#include "engine/playback/JeuPrepare.h"
#include "engine/playback/KitLecture.h"
#include "engine/playback/TableTempo.h"
#include "engine/playback/Lecteur.h"
#include "engine/score/Evenements.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/Ornements.h"
#include "engine/score/TempsEvenements.h"
#include "engine/score/TimeModel.h"
#include "support/ScoreFixture.h"

namespace {

constexpr int32_t kBase = 123457;

using Table = std::vector<NoteJouee>;

bool MemesNotes(const Table& a, int16_t na, const Table& b, int16_t nb) {
  if (na != nb) return false;
  for (int16_t i = 0; i < na; ++i) {
    const NoteJouee &x = a[i], &y = b[i];
    if (x.evenement != y.evenement || x.code != y.code || x.sonne != y.sonne || x.explicite != y.explicite ||
        x.hauteur != y.hauteur || x.velocite != y.velocite || x.debut != y.debut || x.fin != y.fin)
      return false;
  }
  return true;
}

class JeuPrepareTest : public ScoreFixture {
 protected:
  PorteeHandle staff = nullptr;
  static constexpr int32_t kEvenements = 7;

  void SetUp() override {
    MakeScore(8);
    // A two-note tremolo, a note with two grace notes, a trill, a rest, a tied pair.
    staff = AddStaff({{60, 80640}, {67, 80640}, {64, 40320}, {72, 80640}, {-1, 40320}, {62, 40320}, {62, 40320}});
    ASSERT_TRUE(RelieSymboles(staff, 0, staff, 1, JeuLigatures));
    ObjetPortee* o = Objet(0);
    o->ligature.marque = 1;
    o->ligature.ligaturesDebut = 2;
    o->ligature.ligaturesFin = 2;
    Objet(2)->GraceNoteStdPlayDuration = 32;
    for (int k = 0; k < 2; ++k) ASSERT_GE(AjouteAppogiature(staff, 2, 0, static_cast<int8_t>(k + 1), 2, false, -1), 0);
    o = Objet(3);
    o->trille = 1;
    o->paramTrille[1] = 32;
    o->intervalleTrille = 2;
    ASSERT_TRUE(RelieSymboles(staff, 5, staff, 6, JeuLiaisons));
    GetObjetSymbole(staff, 5)->liaison.typeLien = 2;
  }
  void TearDown() override {
    OublieJeuPrepare();
    SetPartitionJouee(nullptr, nullptr);
    GetEtatLecture().indexMesureJouee = 0;
  }

  ObjetPortee* Objet(int32_t n) {
    const int16_t s = GetOuCreeObjetSymbole(staff, n);
    EXPECT_GE(s, 0);
    return GetSlotPortee(staff, s);
  }

  // The play's expansion of event k, as the step made it before its events were prepared.
  void Direct(PorteeHandle p, int32_t k, Table* t, int16_t* n) const {
    TableNotesJouees table{t->data(), n, kBase};
    const EvenementRecord e = Ev(p, k);
    if (e.pitch < 0) return;
    ExpandeEvenement(p, &table, static_cast<int16_t>(k), &e, TempoScaledDuration(score, GetDebutEvenement(p, k), true), true);
  }
  static void Frappe(PorteeHandle p, int32_t k, Table* t, int16_t* n) {
    TableNotesJouees table{t->data(), n, kBase};
    FrappeEvenementPrepare(p, k, &table);
  }
};

TEST_F(JeuPrepareTest, PreparedEventsStrikeWhatTheExpansionWritesInEveryTable) {
  const NoteJouee libre{-1, -1, 0, 0, -1, -1, 0, 0}, prise{9, 0, 1, 0, -1, -1, 0, 0};
  struct Etat {
    const char* nom;
    std::vector<int32_t> libres;  // free places below the count; the rest taken
    int16_t nombre;
  };
  const Etat etats[] = {
      {"empty", {}, 0},
      {"holes", {2, 5, 11}, 20},
      {"nearly full", {3, NbNotesJouees - 1}, NbNotesJouees},
  };
  // A lead: the notes start that span after the table's base.
  SetScoreTimeScale(score, 40);
  ASSERT_GT(TempoScaledDuration(score, 0, true), 0);
  PrepareJeu(score);
  ASSERT_EQ(NbEvenementsPrepares(staff), kEvenements);
  int32_t ecrites = 0;
  for (const Etat& etat : etats) {
    Table depart(NbNotesJouees, libre);
    for (int16_t i = 0; i < etat.nombre; ++i) depart[i] = prise;
    for (int32_t i : etat.libres) depart[static_cast<size_t>(i)] = libre;
    for (int32_t k = 0; k < kEvenements; ++k) {
      Table a = depart, b = depart;
      int16_t na = etat.nombre, nb = etat.nombre;
      Direct(staff, k, &a, &na);
      Frappe(staff, k, &b, &nb);
      EXPECT_TRUE(MemesNotes(a, na, b, nb)) << etat.nom << ", event " << k;
      for (int16_t i = 0; i < na; ++i) ecrites += a[i].evenement >= 0 && a[i].sonne == 0 ? 1 : 0;
    }
  }
  // The cases wrote notes (the tremolo alone writes sixteen into the empty table).
  EXPECT_GT(ecrites, 30);
}

TEST_F(JeuPrepareTest, AStrikeReadsNothingOfTheScoreUntilPreparedAgain) {
  PrepareJeu(score);
  Table avant(NbNotesJouees, NoteJouee{-1, -1, 0, 0, -1, -1, 0, 0});
  int16_t nAvant = 0;
  Direct(staff, 3, &avant, &nAvant);
  ASSERT_GT(nAvant, 2);
  EXPECT_EQ(SuiteLiaisonPreparee(staff, 5), 6);
  EXPECT_EQ(SuiteLiaisonPreparee(staff, 6), -1);
  EXPECT_EQ(DureeEvenementPreparee(staff, 6), 40320);
  EXPECT_TRUE(EvenementPrepareDe(staff, 4)->silence);
  EXPECT_TRUE(EvenementPrepareDe(staff, 4) != nullptr && EvenementPrepareDe(staff, 4)->nombre == 0);
  // The trill's note made a rest and the tie taken off: the prepared events play on as they were.
  Ev(staff, 3).pitch = -1;
  GetObjetSymbole(staff, 5)->liaison.typeLien = 0;
  Ev(staff, 6).duration = 20160;
  Table t(NbNotesJouees, NoteJouee{-1, -1, 0, 0, -1, -1, 0, 0});
  int16_t n = 0;
  Frappe(staff, 3, &t, &n);
  EXPECT_TRUE(MemesNotes(avant, nAvant, t, n));
  EXPECT_EQ(SuiteLiaisonPreparee(staff, 5), 6);
  EXPECT_EQ(DureeEvenementPreparee(staff, 6), 40320);
  // Prepared again, they follow the score.
  PrepareJeu(score);
  n = 0;
  Frappe(staff, 3, &t, &n);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(SuiteLiaisonPreparee(staff, 5), -1);
  EXPECT_EQ(DureeEvenementPreparee(staff, 6), 20160);
  // A staff made since, or an event past the prepared ones, is expanded from the score.
  PorteeHandle autre = AddStaff({{65, 40320}});
  EXPECT_EQ(NbEvenementsPrepares(autre), -1);
  EXPECT_EQ(EvenementPrepareDe(autre, 0), nullptr);
  Table a(NbNotesJouees, NoteJouee{-1, -1, 0, 0, -1, -1, 0, 0}), b = a;
  int16_t na = 0, nb = 0;
  Direct(autre, 0, &a, &na);
  Frappe(autre, 0, &b, &nb);
  EXPECT_EQ(na, 1);
  EXPECT_TRUE(MemesNotes(a, na, b, nb));
  // Let go, nothing is prepared.
  OublieJeuPrepare();
  EXPECT_EQ(NbEvenementsPrepares(staff), -1);
}

class FenetreJeuPrepare : public JeuPrepareTest {
 protected:
  void SetUp() override {
    MakeScore(40);
    // A quarter note a beat over 40 measures, the first of each measure with a trill.
    staff = AddStaff();
    for (int k = 0; k < 160; ++k) Append(staff, Evt{60 + k % 12, 40320});
    for (int m = 0; m < 40; ++m) {
      ObjetPortee* o = Objet(4 * m);
      o->trille = 1;
      o->paramTrille[1] = 32;
      o->intervalleTrille = 1;
    }
  }
  // Event k is prepared and strikes what the expansion writes.
  bool PrepareEtJuste(int32_t k) {
    if (EvenementPrepareDe(staff, k) == nullptr) return false;
    Table a(NbNotesJouees, NoteJouee{-1, -1, 0, 0, -1, -1, 0, 0}), b = a;
    int16_t na = 0, nb = 0;
    Direct(staff, k, &a, &na);
    Frappe(staff, k, &b, &nb);
    return na > 0 && MemesNotes(a, na, b, nb);
  }
};

TEST_F(FenetreJeuPrepare, TheWindowFollowsThePlaysPlace) {
  SetPartitionJouee(score, nullptr);
  PrepareJeu(score);
  ASSERT_EQ(NbEvenementsPrepares(staff), 160);
  // The start's window: its measures and no further than a few events past them.
  for (int32_t m = 0; m < kMesuresJeuPrepare; ++m) EXPECT_TRUE(PrepareEtJuste(4 * m)) << "measure " << m;
  EXPECT_EQ(EvenementPrepareDe(staff, 4 * (kMesuresJeuPrepare + 2)), nullptr);
  EXPECT_EQ(EvenementPrepareDe(staff, 4 * 30), nullptr);
  // The place moved on: the idle pass prepares the measures from the one before it, and what
  // was prepared stays (the loop's start comes again).
  GetEtatLecture().indexMesureJouee = 25;
  AvanceJeuPrepare();
  for (int32_t m = 24; m < 25 + kMesuresJeuPrepare && m < 40; ++m) EXPECT_TRUE(PrepareEtJuste(4 * m)) << "measure " << m;
  EXPECT_EQ(EvenementPrepareDe(staff, 4 * 15), nullptr);
  EXPECT_TRUE(PrepareEtJuste(0));
  // Prepared again (an edit's bracket closed): from nothing at the place, the loop's start kept.
  GetEtatLecture().indexMesureJouee = 12;
  PrepareJeu(score);
  EXPECT_EQ(EvenementPrepareDe(staff, 4 * 25), nullptr);
  EXPECT_TRUE(PrepareEtJuste(4 * 12));
  EXPECT_TRUE(PrepareEtJuste(0));
}

// The step's play order, measure lengths, measure count and tempo come from the preparation:
// a place outside the window is read from the score (and counted in a step), and the tempo
// table an edit let go is neither read nor built again by the step's lookup; a jump of the play
// order finds each staff's cursor at the measure prepared.
TEST_F(FenetreJeuPrepare, TheStepsPlayOrderAndTempoAreReadAsPrepared) {
  constexpr int32_t kMesure = 4 * 40320;
  SetPartitionJouee(score, nullptr);
  ASSERT_GT(GetTempoAtTemps(score, 0), 0.0f);
  ASSERT_GE(AjoutePointTempo(score, 10 * kMesure, 90.0f), 0);
  const float depart = GetTempoAtTemps(score, 0);
  PrepareJeu(score);
  ASSERT_TRUE(EntrePasSequenceur());
  ResetLecturesPartitionPendantPas();
  EXPECT_EQ(MesureOrdrePreparee(score, 3), 3);
  EXPECT_EQ(DureeMesurePreparee(score, 3), GetDureeMesure(score, 3));
  EXPECT_EQ(NbMesuresPreparees(score), 40);
  LibereTableTempoPartition(score);
  EXPECT_FLOAT_EQ(TempoPrepare(score, 0), depart);
  EXPECT_FLOAT_EQ(TempoPrepare(score, 11 * kMesure), 90.0f);
  EXPECT_EQ((*score)->tempoTable, nullptr) << "the step's lookup built the tempo table";
  EXPECT_EQ(GetLecturesPartitionPendantPas(), 0);
  EXPECT_EQ(MesureOrdrePreparee(score, 30), 30);
  EXPECT_EQ(DureeMesurePreparee(score, 30), GetDureeMesure(score, 30));
  EXPECT_EQ(GetLecturesPartitionPendantPas(), 2);
  SortPasSequenceur();
  // The place moved on: its window holds place 30; the table built again from the score has
  // no point at bar 11, and the tempo follows it once prepared again.
  GetEtatLecture().indexMesureJouee = 25;
  AvanceJeuPrepare();
  ASSERT_TRUE(EntrePasSequenceur());
  ResetLecturesPartitionPendantPas();
  EXPECT_EQ(MesureOrdrePreparee(score, 30), 30);
  EXPECT_EQ(GetLecturesPartitionPendantPas(), 0);
  SortPasSequenceur();
  // A jump's cursors: each staff's first event of a measure of the window (four a measure).
  int32_t index = -1, temps = -1;
  EXPECT_FALSE(CurseurPrepareAMesure(staff, 20, &index, &temps));
  for (int32_t m : {0, 3, 24, 30}) {
    ASSERT_TRUE(CurseurPrepareAMesure(staff, m, &index, &temps)) << "measure " << m;
    EXPECT_EQ(index, 4 * m);
    EXPECT_EQ(temps, 0);
  }
  // Near the end, the places past it are prepared as its end.
  GetEtatLecture().indexMesureJouee = 39;
  AvanceJeuPrepare();
  ASSERT_TRUE(EntrePasSequenceur());
  EXPECT_EQ(MesureOrdrePreparee(score, 40), -1);
  EXPECT_EQ(GetLecturesPartitionPendantPas(), 0);
  SortPasSequenceur();
  EXPECT_FLOAT_EQ(TempoPrepare(score, 11 * kMesure), depart);
}

// A staff's play flag, the metronome's bars and the loop's return are read in the step as
// prepared: a mute or a new range start reaches the step at the next idle pass, a bar outside
// the window is read from the score (and counted).
TEST_F(FenetreJeuPrepare, TheStavesFlagsTheMetronomesBarsAndTheLoopsReturnAreReadAsPrepared) {
  constexpr int32_t kMesure = 4 * 40320;
  SetPartitionJouee(score, nullptr);
  (*staff)->fichier.IsPlayed = 1;
  (*staff)->playbackSwitch2 = 1;
  GetEtatLecture().debutPlage = 2 * kMesure + 40320;
  PrepareJeu(score);
  auto dansUnPas = [](auto f) {
    EXPECT_TRUE(EntrePasSequenceur());
    f();
    SortPasSequenceur();
  };
  ResetLecturesPartitionPendantPas();
  dansUnPas([&] {
    EXPECT_TRUE(PorteeJeuPreparee(staff).joue);
    const MesureMetronome* m = MesureMetronomePreparee(score, 3);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->duree, kMesure);
    EXPECT_EQ(m->groupement, GetGroupementTemps(score, 3));
    PlacementLecture p, attendu;
    double tempo = 0.0;
    ASSERT_TRUE(RetourBouclePrepare(score, 2 * kMesure + 40320, false, &p, &tempo));
    CalculePlacementLecture(score, 2 * kMesure + 40320, &attendu);
    EXPECT_EQ(std::tie(p.index, p.mesure, p.base, p.duree, p.tick),
              std::tie(attendu.index, attendu.mesure, attendu.base, attendu.duree, attendu.tick));
    EXPECT_EQ(p.tick, 2 * kMesure + 40320);
    EXPECT_DOUBLE_EQ(tempo, GetTempoAtTemps(score, p.tick));
    int32_t index = 0, temps = 0;
    ASSERT_TRUE(CurseurRetourPrepare(staff, false, &index, &temps));
    EXPECT_EQ(std::make_tuple(index, temps), std::make_tuple(9, 40320));
    ASSERT_TRUE(RetourBouclePrepare(score, 2 * kMesure + 40320, true, &p, &tempo));
    EXPECT_EQ(std::make_tuple(p.index, p.mesure, p.duree), std::make_tuple(0, 2, kMesure));
  });
  EXPECT_EQ(GetLecturesPartitionPendantPas(), 0);
  // Muted, and the range moved to bar 6: the step reads what was prepared until the idle pass.
  (*staff)->playbackSwitch2 = 0;
  GetEtatLecture().debutPlage = 6 * kMesure;
  dansUnPas([&] {
    EXPECT_TRUE(PorteeJeuPreparee(staff).joue);
    PlacementLecture p;
    double tempo = 0.0;
    EXPECT_FALSE(RetourBouclePrepare(score, 6 * kMesure, false, &p, &tempo));
    EXPECT_EQ(MesureMetronomePreparee(score, 30), nullptr);
  });
  EXPECT_EQ(GetLecturesPartitionPendantPas(), 2);
  AvanceJeuPrepare();
  ResetLecturesPartitionPendantPas();
  dansUnPas([&] {
    EXPECT_FALSE(PorteeJeuPreparee(staff).joue);
    PlacementLecture p;
    double tempo = 0.0;
    ASSERT_TRUE(RetourBouclePrepare(score, 6 * kMesure, false, &p, &tempo));
    EXPECT_EQ(std::make_tuple(p.index, p.mesure, p.tick), std::make_tuple(6, 6, 6 * kMesure));
    int32_t index = 0, temps = 0;
    ASSERT_TRUE(CurseurRetourPrepare(staff, true, &index, &temps));
    EXPECT_EQ(index, 24);
    EXPECT_NE(MesureMetronomePreparee(score, 6), nullptr);
  });
  EXPECT_EQ(GetLecturesPartitionPendantPas(), 0);
}

}  // namespace
