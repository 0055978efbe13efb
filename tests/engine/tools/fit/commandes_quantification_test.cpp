// The quantize commands over real staves: records from events, the writing back with the
// human timing kept as offsets, the time map, the selection command and the split of chords.
#include <gtest/gtest.h>

#include <vector>

#include "engine/files/ReglagesQuantificationCfg.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/SlotsObjets.h"
#include "engine/score/ObjetsPortee.h"
#include "toolkit/memory/IxelMemory.h"
#include "engine/score/TempsEvenements.h"
#include "engine/selection/Selection.h"
#include "engine/tools/fit/FinitionMidi.h"
#include "engine/tools/fit/Quantification.h"
#include "support/ScoreFixture.h"
#include "support/ScoreHelpers.h"

namespace {
namespace t_commandes_quantification {

// A played note: start, length, pitch.
struct Jeu {
  int32_t debut, duree;
  int pitch = 60;
};

class CommandesQuantif : public ScoreFixture {
 protected:
  RessourcesApplication res;
  DocumentPartition* doc = nullptr;

  void SetUp() override {
    doc = NouvelEnregistrementDocument();
    score = NouvellePartition(doc);
    doc->currentScore = score;
    ReglagesQuantification r{3, 0, 0, 100, 0, 0};
    SetReglagesQuantification(&r);
  }
  void TearDown() override {
    SupprimePartitionDuDocument(doc, score);
    IxelDisposePtr(reinterpret_cast<Ptr>(doc));
    score = nullptr;
  }
  PorteeHandle Portee() {
    PorteeHandle s = CreePortee(score, 0);
    EXPECT_NE(s, nullptr);
    return s;
  }
  // One record as the engine would leave it: played at `joue` for `duree`, written at `ecrit`
  // for `ecrite`.
  static NoteAQuantifier Record(int32_t joue, int32_t duree, int32_t ecrit, int32_t ecrite) {
    NoteAQuantifier r{};
    InitSymbole(&r.evenement, 60, duree);
    r.evenement.cachedStart = joue;
    r.evenement.duration = duree;
    r.evenement.objectSlot = -1;
    r.debutQuantifie = ecrit;
    r.dureeQuantifiee = ecrite;
    return r;
  }
  // Notes played one after the other in a staff: each event's length and start delay carry the
  // played timing the way the piano roll stores it.
  static void Remplit(PorteeHandle s, std::initializer_list<Jeu> jeux) {
    for (const Jeu& j : jeux) {
      EvenementRecord e{};
      InitSymbole(&e, j.pitch, 40320);
      const int32_t grille = (j.debut / 40320) * 40320;
      e.startDelay = static_cast<float>(MulDivRound(j.debut - grille, 256, 40320));
      e.playedLength = static_cast<float>(j.duree * 100 / 40320);
      ASSERT_GE(AjouteNoteAuTemps(s, &e, grille, true), 0);
    }
  }
  static std::vector<std::pair<int, int>> Notes(PorteeHandle s) {
    std::vector<std::pair<int, int>> v;
    for (int32_t i = 0; i < (*s)->eventCount; ++i) {
      const EvenementRecord e = Ev(s, i);
      v.emplace_back(e.pitch, e.duration);
    }
    return v;
  }
};

TEST_F(CommandesQuantif, WrittenNotesKeepThePlayedTimingAsOffsetAndLength) {
  struct Cas {
    int32_t joue, duree, ecrit, ecrite;
    int offset, pourcent;
  } cas[] = {
      {50000, 40320, 40320, 40320, 61, 100},
      {40320, 10000, 40320, 40320, 0, 25},
      {40320, 500, 40320, 40320, 0, 2},
  };
  for (const Cas& c : cas) {
    PorteeHandle s = Portee();
    NoteAQuantifier r = Record(c.joue, c.duree, c.ecrit, c.ecrite);
    EcritNotesQuantifiees(&r, 1, s, 0);
    const int32_t n = GetEvenementAtTemps(s, c.ecrit);
    ASSERT_GE(n, 0);
    ASSERT_EQ(Ev(s, n).pitch, 60);
    EXPECT_EQ(static_cast<int>(Ev(s, n).startDelay), c.offset) << c.joue;
    EXPECT_EQ(static_cast<int>(Ev(s, n).playedLength), c.pourcent) << c.duree;
    EXPECT_EQ(GetDebutEvenement(s, n), c.ecrit);
  }
}

TEST_F(CommandesQuantif, TheBaseIsRoundedToASixtyFourth) {
  for (const auto& [base, debut] : {std::pair{1000, 0}, std::pair{1300, 2520}}) {
    PorteeHandle s = Portee();
    NoteAQuantifier r = Record(40320, 40320, 40320, 40320);
    EcritNotesQuantifiees(&r, 1, s, base);
    const int32_t n = GetEvenementAtTemps(s, 40320 + debut);
    ASSERT_GE(n, 0);
    EXPECT_EQ(Ev(s, n).pitch, 60) << base;
    EXPECT_EQ(GetDebutEvenement(s, n), 40320 + debut) << base;
  }
}

TEST_F(CommandesQuantif, TheTimeMapGoesFromWrittenToPlayedTime) {
  PorteeHandle s = Portee();
  EXPECT_EQ(ConvertitTempsQuantifie(s, 1234), 1234);
  NoteAQuantifier r = Record(40000, 40320, 40320, 40320);
  ConstruitCarteTemps(s, &r, 1);
  ASSERT_EQ(NbPairesCarteTemps(s), 1);
  EXPECT_EQ(ConvertitTempsQuantifie(s, 20160), 20000);
  EXPECT_EQ(ConvertitTempsQuantifie(s, 80640), 80320);
  // Between pairs: straight lines; asked backwards after forwards, the same answers.
  NoteAQuantifier deux[2] = {Record(40000, 40320, 40320, 40320), Record(90000, 40320, 80640, 40320)};
  ConstruitCarteTemps(s, deux, 2);
  EXPECT_EQ(ConvertitTempsQuantifie(s, 60480), 65000);
  EXPECT_EQ(ConvertitTempsQuantifie(s, 20160), 20000);
  LibereCartesTempsPartition(score);
  EXPECT_EQ(ConvertitTempsQuantifie(s, 60480), 60480);
}

// The records' array grows as they come and keeps every one in order across its growths.
TEST_F(CommandesQuantif, TheRecordsArrayKeepsEveryRecordAsItGrows) {
  NoteAQuantifier* notes = nullptr;
  int32_t nb = 0;
  for (int32_t i = 0; i < 5000; ++i) {
    const NoteAQuantifier r = Record(i * 10, 100 + i, 0, 0);
    ASSERT_TRUE(AjouteNoteQuantif(&r, &notes, &nb)) << i;
  }
  ASSERT_EQ(nb, 5000);
  for (int32_t i = 0; i < 5000; i += 7) {
    EXPECT_EQ(notes[i].evenement.cachedStart, i * 10) << i;
    EXPECT_EQ(notes[i].evenement.duration, 100 + i) << i;
  }
  LibereNotesQuantif(&notes, &nb);
  EXPECT_EQ(notes, nullptr);
  // A count without its array is refused rather than written past.
  nb = 3;
  const NoteAQuantifier r = Record(0, 100, 0, 0);
  EXPECT_FALSE(AjouteNoteQuantif(&r, &notes, &nb));
}

TEST_F(CommandesQuantif, QuantizingAWholeStaffRewritesItInWrittenValues) {
  PorteeHandle s = Portee();
  Remplit(s, {{900, 37000}, {41500, 38000}, {80900, 39000}, {121900, 36000}});
  AjusteNbMesures(score, true);
  SetScoreSelection(doc, 0, 0, GetTempsDebutMesure(score, 1), 0, 0);
  ASSERT_TRUE(QuantifieSelection(doc));
  const std::vector<std::pair<int, int>> attendu = {{60, 40320}, {60, 40320}, {60, 40320}, {60, 40320}};
  EXPECT_EQ(Notes(s), attendu);
  EXPECT_EQ(GetDebutEvenement(s, 3), 120960);
  EXPECT_GT(NbPairesCarteTemps(s), 0);
}

// A note's marks go with it into the written note, and its list is not left behind: marks
// add no handle to what a staff quantized and freed leaves.
TEST_F(CommandesQuantif, QuantizedNotesKeepTheirMarksAndLeaveNoCopyBehind) {
  auto reste = [&](bool avecMarques) {
    int32_t tables = 0, avant = 0, apres = 0;
    CountMemoryHandles(&tables, &avant);
    PorteeHandle s = Portee();
    Remplit(s, {{900, 37000}, {41500, 38000}, {80900, 39000}, {121900, 36000}});
    if (avecMarques) {
      EXPECT_GE(AjouteMarqueEvenement(s, 1, 1, 0, 0, 0, false), 0);
      EXPECT_GE(AjouteMarqueEvenement(s, 3, 1, 0, 0, 0, false), 0);
    }
    AjusteNbMesures(score, true);
    SetScoreSelection(doc, 0, 0, GetTempsDebutMesure(score, 1), 0, 0);
    EXPECT_TRUE(QuantifieSelection(doc));
    std::vector<int32_t> marques;
    for (int32_t i = 0; i < (*s)->eventCount; ++i) marques.push_back(NbMarquesObjet(GetObjetSymbole(s, i)));
    EXPECT_EQ(marques, (std::vector<int32_t>{0, avecMarques ? 1 : 0, 0, avecMarques ? 1 : 0}));
    SupprimePortee(score, 0, 0);
    CountMemoryHandles(&tables, &apres);
    return apres - avant;
  };
  reste(false);  // what the first quantization loads stays
  EXPECT_EQ(reste(true), reste(false));
}

EvenementRecord* Evenements(PorteeHandle s) { return reinterpret_cast<EvenementRecord*>(*(*s)->events); }

TEST_F(CommandesQuantif, ResettingThePlayedLengthsTouchesOnlyTheSelectedNotes) {
  PorteeHandle s = Portee();
  Remplit(s, {{0, 40320}, {40320, 40320}, {80640, 40320}, {120960, 40320}});
  AjusteNbMesures(score, true);
  for (int32_t i = 0; i < 4; ++i) {
    Evenements(s)[i].playedLength = 60.0f;
    Evenements(s)[i].startDelay = 12.0f;
  }
  // The second note already plays as written; the selection covers the first three notes.
  Evenements(s)[1].playedLength = 100.0f;
  Evenements(s)[1].startDelay = 0.0f;
  SetScoreSelection(doc, 0, 0, 120960, 0, 0);
  EXPECT_EQ(RemetDureesJoueesSelection(score), 2);
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(Ev(s, i).playedLength, 100.0f) << i;
    EXPECT_EQ(Ev(s, i).startDelay, 0.0f) << i;
  }
  EXPECT_EQ(Ev(s, 3).playedLength, 60.0f);
  EXPECT_EQ(Ev(s, 3).startDelay, 12.0f);
  EXPECT_EQ(RemetDureesJoueesSelection(score), 0);
  // No selected staff, no score: nothing.
  (*score)->firstSelectedStaff = (*score)->lastSelectedStaff = -1;
  EXPECT_EQ(RemetDureesJoueesSelection(score), 0);
  EXPECT_EQ(RemetDureesJoueesSelection(nullptr), 0);
}

TEST_F(CommandesQuantif, APartialSelectionLeavesRestsAmongTheNewNotes) {
  PorteeHandle s = Portee();
  Remplit(s, {{0, 40320}});
  // A half note held for a quarter only: written again as a quarter, a rest after it.
  EvenementRecord demi{};
  InitSymbole(&demi, 64, 80640);
  demi.playedLength = 50.0f;
  ASSERT_GE(AjouteNoteAuTemps(s, &demi, 40320, true), 0);
  Remplit(s, {{120960, 40320}, {161280, 40320}});
  AjusteNbMesures(score, true);
  SetScoreSelection(doc, 0, 40320, 120960, 0, 0);
  ASSERT_TRUE(QuantifieSelection(doc));
  std::vector<std::pair<int, int>> debuts;
  for (int32_t i = 0; i < (*s)->eventCount; ++i) debuts.emplace_back(Ev(s, i).pitch, GetDebutEvenement(s, i));
  debuts.resize(5);
  const std::vector<std::pair<int, int>> attendu = {{60, 0}, {64, 40320}, {-1, 80640}, {60, 120960}, {60, 161280}};
  EXPECT_EQ(debuts, attendu);
  EXPECT_EQ(Ev(s, 1).duration, 40320);
}

TEST_F(CommandesQuantif, SpreadChordsSplitIntoSubChordsThatEndWhereTheChordEnded) {
  struct Note {
    int pitch;
    float decalage;
  };
  struct Cas {
    std::vector<Note> accord;
    int32_t silence;  // the rest after the chord, 0 none
    std::vector<std::pair<int, int>> attendu;  // pitch and length of every event
  } cas[] = {
      {{{60, 0}, {64, 2}, {67, 64}}, 0, {{60, 10080}, {64, 10080}, {67, 30240}, {72, 40320}}},
      {{{67, 64}, {60, 0}}, 0, {{60, 10080}, {67, 30240}, {72, 40320}}},
      {{{60, 0}, {67, 256}}, 40320, {{60, 40320}, {67, 2520}, {-1, 37800}, {72, 40320}}},
      {{{60, 0}, {67, 256}}, 0, {{60, 40320}, {67, 40320}, {72, 40320}}},
  };
  for (const Cas& c : cas) {
    PorteeHandle s = Portee();
    for (size_t i = 0; i < c.accord.size(); ++i) {
      Append(s, {c.accord[i].pitch, 40320, i + 1 < c.accord.size() ? EvtChaine : 0});
      Ev(s, (*s)->eventCount - 1).startDelay = c.accord[i].decalage;
    }
    if (c.silence > 0) Append(s, {-1, c.silence});
    Append(s, {72, 40320});
    InvalideDebutsEvenements(s, 0);
    const int32_t t = 40320 + c.silence;
    EclateAccordsArpeges(s);
    // The notes of one sub-chord come in the chord's own order: compared as sets.
    std::vector<std::pair<int, int>> v = Notes(s), attendu = c.attendu;
    v.resize(attendu.size());
    std::sort(v.begin(), v.end());
    std::sort(attendu.begin(), attendu.end());
    EXPECT_EQ(v, attendu);
    const int32_t n = GetEvenementAtTemps(s, t);
    ASSERT_GE(n, 0);
    EXPECT_EQ(Ev(s, n).pitch, 72);
    EXPECT_EQ(GetDebutEvenement(s, n), t);
  }
}

}  // namespace t_commandes_quantification
}  // namespace
