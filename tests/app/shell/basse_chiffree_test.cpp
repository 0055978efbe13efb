/*
 * Tests figured bass from the text of the figures to the saved file. Figures are parsed into
 * intervals, intervals become pitches in the staff's key, and a style spreads those pitches over
 * the bass note. Realising a score puts the result in an added staff of origin 9, which the end of
 * an update block also makes when it is missing. The tests build bass staves with Remplit and
 * compare the generated notes through Contenu, as sorted start, pitch and duration.
 */
#include "app/shell/BasseChiffree.h"
#include "engine/CablageMoteur.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "app/shell/Shell.h"
#include "engine/files/DocumentFichier.h"
#include "engine/files/EcritureNative.h"
#include "engine/stream/FluxMemoire.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/layout/Zoom.h"
#include "engine/utils/BlocageMaj.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/Evenements.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/SlotsObjets.h"
#include "engine/score/TempsEvenements.h"
#include "support/DrawingPort.h"
#include "support/ScoreHelpers.h"

namespace {

// The length of a quarter note. It divides exactly by four, 40320 / 4 = 10080, so the expected
// values of the four-part patterns need no rounding.
constexpr int32_t kNoireBasse = 40320;

// A bass note to build. Each string of chiffres becomes a mark of its own on the note, so {"6",
// "5"} means two figures in turn and not one text.
struct NoteChiffree {
  int pitch;
  int duree;
  std::vector<const char*> chiffres;
};

// (start, pitch, duration) of the pitched events, in time then pitch order.
using NotesRealisees = std::vector<std::tuple<int, int, int>>;

class BasseChiffree : public ::testing::Test {
 protected:
  PartitionHandle score = nullptr;
  PorteeHandle basse = nullptr;
  void SetUp() override {
    // The hooks are installed before any score exists; the update blocks and the document services
    // used below are engine calls, while the realisation belongs to the shell.
    InstalleHooksMoteur();
    InstallShellHooks();
    score = NouvellePartition(nullptr);
    ASSERT_NE(score, nullptr);
    basse = CreePorteeAvecClef(score, 0, 1, true);
    ASSERT_NE(basse, nullptr);
  }
  void TearDown() override { LiberePartition(score); }

  // Appends the notes at the end of the staff. A failed ASSERT leaves this function but not the
  // calling test, which then goes on with a shorter staff.
  static void Remplit(PorteeHandle staff, const std::vector<NoteChiffree>& notes) {
    for (const NoteChiffree& n : notes) {
      const int32_t i = (*staff)->eventCount;
      ASSERT_TRUE(InsereEvenement(staff, i));
      InitSymbole(&reinterpret_cast<EvenementRecord*>(*(*staff)->events)[i], n.pitch, n.duree);
      for (const char* texte : n.chiffres) {
        // The note needs an object slot before a mark can be added to its object. The mark starts
        // zeroed and the copy stops one byte short, so its text stays terminated.
        ASSERT_GE(GetOuCreeObjetSymbole(staff, i), 0);
        MarqueRecord m{};
        m.Type = 99;
        std::strncpy(m.zone.texte, texte, sizeof m.zone.texte - 1);
        ASSERT_GE(AjouteMarqueObjet(GetObjetSymbole(staff, i), &m), 0);
      }
    }
  }
  // Events with a negative pitch are left out, and sorting makes the comparison independent of the
  // order in which the chord's notes were stored.
  static NotesRealisees Contenu(PorteeHandle staff) {
    NotesRealisees v;
    for (int32_t i = 0; i < (*staff)->eventCount; ++i) {
      const EvenementRecord& e = reinterpret_cast<EvenementRecord*>(*(*staff)->events)[i];
      if (e.pitch >= 0) v.emplace_back(GetDebutEvenement(staff, i), e.pitch, e.duration);
    }
    std::sort(v.begin(), v.end());
    return v;
  }
  // Packs each figure into one number, interval times ten plus accidental: a raised fourth is 41,
  // a lowered third 30 - 1 = 29. Entries without an interval are skipped.
  static std::vector<int> Intervalles(const char* texte) {
    ListeChiffres l;
    AnalyseChiffrage(texte, &l);
    std::vector<int> v;
    for (const Chiffre& c : l.chiffres)
      if (c.intervalle > 0) v.push_back(c.intervalle * 10 + c.alteration);
    return v;
  }
  // A staff of the score with its own settings in the given style.
  PorteeHandle PorteeStyle(int16_t style) {
    PorteeHandle g = CreePorteeAvecClef(score, 0, 1, true);
    (*g)->basseChiffree = ReglagesBasseChiffree{1, style, 1, 20, 0};
    return g;
  }
};

// Covers both what is added and what is altered: "4 3" gains a sixth, "2" a sixth and a fourth,
// while a lone accidental applies to the implied third.
TEST_F(BasseChiffree, FiguresGetTheirImpliedIntervalsLargestFirst) {
  // interval x 10 + accidental
  struct Cas {
    const char* texte;
    std::vector<int> attendu;
  } cas[] = {
      {"", {50, 30}},
      {"6", {60, 30}},
      {"4 3", {60, 40, 30}},
      {"2", {60, 40, 20}},
      {"4", {50, 40}},
      {"#", {50, 31}},
      {"b", {50, 29}},
      {"6 #", {61, 30}},  // '#' after a number and a space belongs to it
      {"7\r\n4+", {70, 50, 41}},
      {"0", {50, 30}},
      {"9 8 7 2 2 2", {90, 80, 70, 20, 20, 20}},  // six figures: no room for a third or a fifth
  };
  for (const Cas& c : cas) EXPECT_EQ(Intervalles(c.texte), c.attendu) << '"' << c.texte << '"';
  // The stored text keeps the figure as it was written, accidental included, and a longer run of
  // digits is cut to nine characters.
  ListeChiffres l;
  AnalyseChiffrage("6 #", &l);
  EXPECT_STREQ(l.chiffres[0].texte, "6 #");
  EXPECT_EQ(l.chiffres[0].alteration, 1);
  AnalyseChiffrage("123456789012", &l);
  EXPECT_STREQ(l.chiffres[0].texte, "123456789");
}

// Pitches are counted on the scale and then altered: above 60 the sixth is 69 and the third 64, or
// 63 when lowered. A tenth is the third an octave higher, 64 + 12 = 76, and interval 0 gives 0.
TEST_F(BasseChiffree, IntervalsFollowTheKeyAboveTheBass) {
  EvenementRecord c{}, d{};
  InitSymbole(&c, 60, kNoireBasse);
  InitSymbole(&d, 62, kNoireBasse);
  struct Cas {
    const EvenementRecord* basse;
    int16_t intervalle, alteration;
    int32_t attendu;
  } cas[] = {
      {&c, 6, 0, 69}, {&c, 3, 0, 64}, {&c, 3, 1, 65}, {&c, 3, -1, 63}, {&c, 10, 0, 76}, {&c, 8, 0, 72},
      {&d, 3, 0, 65},  // the minor third of the second degree
      {&d, 6, 0, 71}, {&c, 0, 0, 0},
  };
  for (const Cas& k : cas)
    EXPECT_EQ(HauteurIntervalle(basse, 0, k.basse, k.intervalle, k.alteration), k.attendu)
        << +k.basse->pitch << " " << k.intervalle << " " << k.alteration;
  // A fifth above 125 would be 132, past the MIDI limit of 127, and the answer is 0 instead of a
  // pitch.
  EvenementRecord haute{};
  InitSymbole(&haute, 125, kNoireBasse);
  EXPECT_EQ(HauteurIntervalle(basse, 0, &haute, 5, 0), 0);
}

// The bass lasts four quarters. With "6 3" above 60 the upper notes are 64 and 69: style 4 plays
// them downwards and style 3 upwards, one per quarter, while style 2 holds the bass for two
// quarters first.
TEST_F(BasseChiffree, StylesSpreadTheChordOverTheNote) {
  EvenementRecord c{};
  InitSymbole(&c, 60, 4 * kNoireBasse);
  ListeChiffres sixte;
  AnalyseChiffrage("6 3", &sixte);
  ListeChiffres triade;
  AnalyseChiffrage("", &triade);
  struct Cas {
    int16_t style;
    const ListeChiffres* chiffres;
    NotesRealisees attendu;
  } cas[] = {
      // falling, with the bass again on the fourth quarter
      {4, &sixte, {{0, 60, kNoireBasse}, {kNoireBasse, 69, kNoireBasse}, {2 * kNoireBasse, 64, kNoireBasse}, {3 * kNoireBasse, 60, kNoireBasse}}},
      {3, &sixte, {{0, 60, kNoireBasse}, {kNoireBasse, 64, kNoireBasse}, {2 * kNoireBasse, 69, kNoireBasse}, {3 * kNoireBasse, 60, kNoireBasse}}},
      {3, &triade, {{0, 60, kNoireBasse}, {kNoireBasse, 64, kNoireBasse}, {2 * kNoireBasse, 67, kNoireBasse}, {3 * kNoireBasse, 60, kNoireBasse}}},
      {2, &sixte, {{0, 60, 2 * kNoireBasse}, {2 * kNoireBasse, 64, kNoireBasse}, {3 * kNoireBasse, 69, kNoireBasse}}},
  };
  for (const Cas& k : cas) {
    // A fresh staff for each case, so that Contenu sees one chord alone.
    PorteeHandle g = PorteeStyle(k.style);
    RealiseAccord(g, 0, &c, k.chiffres, 4 * kNoireBasse);
    EXPECT_EQ(Contenu(g), k.attendu) << k.style;
  }
  // the rolled chord: all at once, each upper note later by the arpeggio speed
  PorteeHandle g = PorteeStyle(1);
  (*g)->basseChiffree.delaiDebut = 5;
  RealiseAccord(g, 0, &c, &triade, 4 * kNoireBasse);
  ASSERT_EQ(Contenu(g), (NotesRealisees{{0, 60, 4 * kNoireBasse}, {0, 64, 4 * kNoireBasse}, {0, 67, 4 * kNoireBasse}}));
  // The roll is kept in startDelay and not in the start, which stays 0 for all three notes: 5 for
  // the bass, then 5 + 20 = 25 and 25 + 20 = 45.
  std::vector<std::pair<int, float>> decalages;
  for (int32_t i = 0; i < (*g)->eventCount; ++i) {
    const EvenementRecord& e = reinterpret_cast<EvenementRecord*>(*(*g)->events)[i];
    decalages.emplace_back(e.pitch, e.startDelay);
  }
  std::sort(decalages.begin(), decalages.end());
  EXPECT_EQ(decalages, (std::vector<std::pair<int, float>>{{60, 5.0f}, {64, 25.0f}, {67, 45.0f}}));
}

TEST_F(BasseChiffree, RealisationAppendsOneGeneratedStaffPerFiguredBass) {
  Remplit(basse, {{48, kNoireBasse, {}}, {50, 2 * kNoireBasse, {"6", "5"}}});
  RealiseBasseChiffree(score, 1);
  EXPECT_EQ((*score)->staffCount, 1) << "not a figured bass yet";
  SetBasseChiffreePortee(basse, 1);
  // The reference points into the staff's handle block, so it is used at once, before a call that
  // could move the block.
  ReglagesBasseChiffree& r = (*basse)->basseChiffree;
  r = ReglagesBasseChiffree{1, 4, 1, 20, 0};
  EXPECT_EQ(RealiseBasseChiffree(score, 1), 1);
  ASSERT_EQ((*score)->staffCount, 2);
  PorteeHandle g = (*score)->staves[1];
  // Origin 9 marks a generated staff and sourceIndex leads back to its bass, here staff 0. The
  // generated staff is not itself a figured bass.
  EXPECT_EQ((*g)->origin, 9);
  EXPECT_EQ((*g)->sourceIndex, 0);
  EXPECT_EQ(GetBasseChiffreePortee(g), 0);
  EXPECT_EQ((*score)->basseChiffreeRealisee, 1);
  // generated content: played, never shown as a staff of its own in either view
  EXPECT_FALSE(IsPorteeAffichee(score, 1));
  EXPECT_EQ(NbPorteesAffichees(score, 0, 1), 1);
  EXPECT_NE((*g)->hidden, 0);
  // a root-position triad on the quarter; the half note as two quarter chords ("6" then "5")
  const int q = kNoireBasse / 4;
  // In style 4 the bass 48 is followed by its fifth 55, its third 52 and itself again. On 50, "6"
  // gives 59 and 53 and "5" gives 57 and 53, each figure taking half of the half note.
  EXPECT_EQ(Contenu(g), (NotesRealisees{{0, 48, q},
                              {q, 55, q},
                              {2 * q, 52, q},
                              {3 * q, 48, q},
                              {kNoireBasse, 50, q},
                              {kNoireBasse + q, 59, q},
                              {kNoireBasse + 2 * q, 53, q},
                              {kNoireBasse + 3 * q, 50, q},
                              {2 * kNoireBasse, 50, q},
                              {2 * kNoireBasse + q, 57, q},
                              {2 * kNoireBasse + 2 * q, 53, q},
                              {2 * kNoireBasse + 3 * q, 50, q}}));
  for (int32_t i = 0; i < (*g)->eventCount; ++i)
    EXPECT_EQ(reinterpret_cast<EvenementRecord*>(*(*g)->events)[i].objectSlot, -1);

  SupprimeRealisationsBasseChiffree(score);
  EXPECT_EQ((*score)->staffCount, 1);
  EXPECT_EQ((*score)->basseChiffreeRealisee, 0);
  // the end of the outermost update block realises a score that is not realised, once
  DebutBlocageMaj(score);
  // Blocks nest: the inner end must leave the score at one staff, and the outer end adds the
  // realisation. A later block finds it already there and adds no second one.
  DebutBlocageMaj(score);
  FinBlocageMaj(score);
  EXPECT_EQ((*score)->staffCount, 1);
  FinBlocageMaj(score);
  EXPECT_EQ((*score)->staffCount, 2);
  DebutBlocageMaj(score);
  FinBlocageMaj(score);
  EXPECT_EQ((*score)->staffCount, 2);
  // the generated staves' upkeep goes through the document services
  SupprimePorteesOrigine9(score);
  EXPECT_EQ((*score)->staffCount, 1);
  RegenerePorteesOrigine9(score, 1);
  EXPECT_EQ((*score)->staffCount, 2);
}

// The states run 1 for the figure that is held, 2 for each "_" (blanks around it do not matter), 3
// for the figure that ends the run and 0 for a note outside it. The notes in state 2 are the ones
// whose figures are not shown.
TEST_F(BasseChiffree, ExtensionRunsHoldThePreviousFigures) {
  Remplit(basse, {{48, kNoireBasse, {"6"}}, {50, kNoireBasse, {" _ "}}, {52, kNoireBasse, {"_"}}, {53, kNoireBasse, {"5"}}, {55, kNoireBasse, {}}});
  MarqueExtensionsChiffrage(basse);
  auto etats = [&] {
    std::vector<int32_t> v;
    for (int32_t i = 0; i < (*basse)->eventCount; ++i)
      v.push_back(GetEtatChiffrage(reinterpret_cast<EvenementRecord*>(*(*basse)->events)[i]));
    return v;
  };
  EXPECT_EQ(etats(), (std::vector<int32_t>{0, 0, 0, 0, 0})) << "not a figured bass";
  SetBasseChiffreePortee(basse, 1);
  MarqueExtensionsChiffrage(basse);
  EXPECT_EQ(etats(), (std::vector<int32_t>{1, 2, 2, 3, 0}));
  std::vector<bool> affiches;
  for (int32_t i = 0; i < (*basse)->eventCount; ++i)
    affiches.push_back(AfficheChiffrageNote(basse, &reinterpret_cast<EvenementRecord*>(*(*basse)->events)[i]));
  EXPECT_EQ(affiches, (std::vector<bool>{true, false, false, true, true}));

  // the held note draws its line to the note that ends the run, the others none
  EvenementRecord* ev = reinterpret_cast<EvenementRecord*>(*(*basse)->events);
  // Puts the notes at x 100, 200, 300, 400 and 500, so a line ending at 400 can be traced to the
  // fourth note, the one that ends the run.
  for (int32_t i = 0; i < 5; ++i) SetPositionDessinee(ev[i], 0, static_cast<int16_t>(100 * (i + 1)));
  {
    testsupport::CurrentDrawingPort port;
    IxelDrawLogClear();
    DessineLigneExtension(basse, 1, &ev[1], 200, 50);
    EXPECT_EQ(std::string(IxelDrawLogText()).find("LineTo"), std::string::npos);
    DessineLigneExtension(basse, 0, &ev[0], 100, 50);
    EXPECT_NE(std::string(IxelDrawLogText()).find("LineTo 400 " + std::to_string(50 - DocToScreen(8))), std::string::npos)
        << IxelDrawLogText();
  }

  // the "_" notes take the held sixth
  (*basse)->basseChiffree = ReglagesBasseChiffree{1, 3, 0, 20, 0};
  RealiseBasseChiffree(score, 1);
  ASSERT_EQ((*score)->staffCount, 2);
  // Collects the notes generated under the second bass note. Its "_" stands for the held 6, so 50
  // gets 53 and 59; with the third setting at 0 the bass does not return and the last quarter of
  // the note stays empty.
  NotesRealisees deuxieme;
  for (const auto& n : Contenu((*score)->staves[1]))
    if (std::get<0>(n) >= kNoireBasse && std::get<0>(n) < 2 * kNoireBasse) deuxieme.push_back(n);
  const int q = kNoireBasse / 4;
  EXPECT_EQ(deuxieme, (NotesRealisees{{kNoireBasse, 50, q}, {kNoireBasse + q, 53, q}, {kNoireBasse + 2 * q, 59, q}}));
}

// A save keeps the figured bass and not its realisation: the file reads back with the bass staff
// and one realisation made by the read, never a second one left as a hidden staff of the user's.
TEST_F(BasseChiffree, ASavedFiguredBassComesBackRealisedOnce) {
  DocumentUnePartition d;
  ASSERT_NE(d.score, nullptr);
  PorteeHandle b = CreePorteeAvecClef(d.score, 0, 1, true);
  ASSERT_NE(b, nullptr);
  Remplit(b, {{48, kNoireBasse, {"6"}}, {50, kNoireBasse, {}}});
  SetBasseChiffreePortee(b, 1);
  // An empty update block is enough to have the score realised.
  DebutBlocageMaj(d.score);
  FinBlocageMaj(d.score);
  // Counts the staves of one origin: 9 for the generated ones, 0 for the user's own.
  auto compte = [](PartitionHandle s, int32_t origine) {
    int n = 0;
    for (int16_t i = 0; i < (*s)->staffCount; ++i) n += (*(*s)->staves[i])->origin == origine;
    return n;
  };
  ASSERT_EQ(compte(d.score, 9), 1);
  const NotesRealisees attendu = Contenu((*d.score)->staves[1]);

  const std::string chemin = testing::TempDir() + "/basse_chiffree.mus";
  for (int fois = 0; fois < 2; ++fois) {  // the second save finds the realisation made again
    ASSERT_TRUE(OuvreFichier(chemin.c_str(), "wb"));
    ASSERT_TRUE(WriteNativeScore(d.doc, false, 0, 0, false, false));
    CloseFile();
    EXPECT_EQ((*d.score)->staffCount, 2) << fois;
    EXPECT_EQ(compte(d.score, 9), 1) << fois;
  }
  DocumentUnePartition lu;
  ASSERT_TRUE(OuvreFichier(chemin.c_str(), "rb"));
  // The result is kept and checked after the file is closed and removed, so a failed read does not
  // leave the file behind.
  const bool ok = LitFichierPartition(lu.doc, true, false, false);
  CloseFile();
  std::remove(chemin.c_str());
  ASSERT_TRUE(ok);
  PartitionHandle relu = lu.doc->currentScore;
  // Would add a second realisation if the read left the score marked as not realised; the counts
  // below must still be one of each origin.
  DebutBlocageMaj(relu);
  FinBlocageMaj(relu);
  EXPECT_EQ(compte(relu, 0), 1);
  ASSERT_EQ(compte(relu, 9), 1);
  EXPECT_EQ((*relu)->staffCount, 2);
  EXPECT_EQ(Contenu((*relu)->staves[1]), attendu);
}

}  // namespace
