// The staves that play a chord-name line: notes, lengths, arpeggios, held chords, the
// generated staff's fields, and the regeneration while the score plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/chordlines/LigneAccordsPortee.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/playback/Playback.h"
#include "engine/chords/CellulesAccords.h"
#include "engine/language/Messages.h"
#include "engine/playback/Lecteur.h"
#include "engine/score/Clef.h"
#include "engine/score/PorteeKinds.h"
#include "engine/score/PorteeList.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/Recalcul.h"
#include "engine/score/Tablature.h"
#include "engine/score/TempsEvenements.h"
#include "engine/text/OSTTEXT.h"
#include "support/PartitionGravee.h"
#include "support/ScoreHelpers.h"

namespace portees_jeu_accords {
namespace {

using testsupport::kNoire;
constexpr int32_t kMesure = 161280;

bool gJouee = false;

class PorteesJeuAccords : public ::testing::Test {
 protected:
  RessourcesApplication res;
  DocumentPartition* doc = nullptr;
  PartitionHandle score = nullptr;
  PorteeHandle source = nullptr;

  void SetUp() override {
    InstalleLigneAccordsPortee();
    PoseEtatLectureAccords([](PartitionHandle) { return gJouee; });
    doc = testsupport::NouveauDocumentMesures(2, &score);
    ASSERT_NE(score, nullptr);
    source = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
    ASSERT_NE(source, nullptr);
    for (int i = 0; i < 8; ++i) testsupport::AjouteNotesGravees(source, {{60, kNoire}});
    SetNomPortee(source, "Guitar");
    ReglagesFichierPortee& f = (*source)->fichier;
    (*source)->secondTextLine = 1;
    f.IsChord = 1, f.IsPlayChord = 1;
    f.ParamAccords5 = 0;
    ReprendCalculs(score);
    RecalculePartition(score, RecalculTemps);
  }
  void TearDown() override {
    PoseEtatLectureAccords(nullptr);
    InstalleRappelsLigneAccords(RappelsLigneAccords{});
    gJouee = false;
    testsupport::LiberePartitionGravee(doc);
  }
  void Ligne(int16_t mesure, const char* texte) { ASSERT_GE(InsertTextBlock(source, mesure, 0, 2, texte, nullptr), 0); }
  struct Note {
    int32_t debut, duree, hauteur;
    float retard;
    bool operator==(const Note&) const = default;
  };
  static std::vector<Note> Notes(PorteeHandle s) {
    std::vector<Note> out;
    for (int32_t i = 0; i < (*s)->eventCount; ++i) {
      const EvenementRecord& e = reinterpret_cast<const EvenementRecord*>(*(*s)->events)[i];
      if (e.pitch >= 0) out.push_back({GetDebutEvenement(s, i), e.duration, e.pitch, e.startDelay});
    }
    return out;
  }
  int Generees() const {
    int n = 0;
    for (int16_t k = 0; k < (*score)->staffCount; ++k) n += (*(*score)->staves[k])->origin == 5;
    return n;
  }
};

// "[a-30]C" in bar 1, F in bar 2: the chords' notes (C at 48 in octave 4) from the highest down,
// 30 ticks apart, the tag holding for F; C lasts until F, F keeps the length before it.
TEST_F(PorteesJeuAccords, AnArpeggioOfMinusThirtyStartsFromTheHighestNoteDown) {
  Ligne(0, "[a-30]C");
  Ligne(1, "F");
  PorteeHandle jeu = GenerePorteeAccords(source, false);
  ASSERT_NE(jeu, nullptr);
  std::vector<Note> n = Notes(jeu);
  std::sort(n.begin(), n.end(), [](const Note& a, const Note& b) {
    return a.debut != b.debut ? a.debut < b.debut : a.hauteur > b.hauteur;
  });
  const std::vector<Note> attendu = {{0, kMesure, 55, 0.0f},       {0, kMesure, 52, 30.0f},
                                     {0, kMesure, 48, 60.0f},      {kMesure, kMesure, 60, 0.0f},
                                     {kMesure, kMesure, 57, 30.0f}, {kMesure, kMesure, 53, 60.0f}};
  EXPECT_EQ(n, attendu);
  EXPECT_EQ(std::string((*jeu)->name), std::string("Guitar (") + GetChaineMessage(51) + ")");
  EXPECT_EQ((*jeu)->origin, 5);
  EXPECT_EQ((*jeu)->value16a, -1);
  EXPECT_EQ((*jeu)->value8a, 0);
  EXPECT_EQ((*jeu)->instrumentIndex, 0);
  EXPECT_EQ((*jeu)->sourceIndex, (*source)->index);
}

// "C _ G": C on place 1, an underscore place, an empty one, G on place 4. With HeldChords the
// underscore place holds C (empty places never end a chord); without, C stops there.
TEST_F(PorteesJeuAccords, HeldChordsLengthenTheChordOverAnUnderscorePlace) {
  Ligne(0, "C _ G");
  for (const bool tenus : {true, false}) {
    (*source)->fichier.HeldChords = tenus ? 1 : 0;
    PorteeHandle jeu = GenerePorteeAccords(source, false);
    ASSERT_NE(jeu, nullptr);
    const std::vector<Note> n = Notes(jeu);
    ASSERT_EQ(n.size(), 6u);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(n[i].debut, 0);
      EXPECT_EQ(n[i].duree, tenus ? 3 * kNoire : kNoire) << tenus;
      EXPECT_EQ(n[i + 3].debut, 3 * kNoire) << tenus;
    }
    SupprimePorteesParOrigine(score, 5);
  }
}

// An accordion staff's button names sound their buttons' notes (they have no root), and its
// chords last at most its left-hand chord window while the right hand follows the left (the
// window's switch); a window of -1 or 0 sets no limit.
TEST_F(PorteesJeuAccords, AnAccordionsChordWindowLimitsTheChordsLength) {
  TablatureRecord** part = GetStaffTable(source, 3000);
  ASSERT_NE(part, nullptr);
  (*source)->fichier.IsAutoChord = 0;  // typed button names
  Ligne(0, "C");
  Ligne(1, "G");
  struct Cas {
    uint8_t suit;
    int32_t fenetre, duree;
  } cas[] = {{1, kNoire, kNoire}, {1, 2 * kMesure, kMesure}, {0, kNoire, kMesure}, {1, -1, kMesure}, {1, 0, kMesure}};
  {
    DonneesAccordeon* a = DonneesAccordeonPartie(*part);
    ASSERT_NE(a, nullptr);
    // Two left-hand buttons: C and G.
    std::snprintf(a->definition.mainGauche[0][0].pousse.nom, 12, "C");
    std::snprintf(a->definition.mainGauche[0][0].pousse.notes, 36, "C3 E3 G3");
    std::snprintf(a->definition.mainGauche[0][1].pousse.nom, 12, "G");
    std::snprintf(a->definition.mainGauche[0][1].pousse.notes, 36, "G2 B2 D3");
  }
  ConstruitListeAccordsPortee(source);
  int32_t nb = 0;
  const EntreeAccordPortee* e = CellulesAccords(source, &nb);
  ASSERT_GE(nb, 5);

  ASSERT_NE(e, nullptr);
  EXPECT_GE(e[0].hauteurs[0], 0) << "the button's notes";
  for (const Cas& c : cas) {
    DonneesAccordeon* a = DonneesAccordeonPartie(*part);
    ASSERT_NE(a, nullptr);
    a->ComputeRightHandAlongLeftHand = c.suit;
    a->LeftHandChordDuration = c.fenetre;
    PorteeHandle jeu = GenerePorteeAccords(source, false);
    ASSERT_NE(jeu, nullptr);
    const std::vector<Note> n = Notes(jeu);
    ASSERT_EQ(n.size(), 6u);
    for (const Note& note : n) EXPECT_EQ(note.duree, c.duree) << int(c.suit) << " " << c.fenetre;
    EXPECT_EQ(n.back().debut, kMesure);
    SupprimePorteesParOrigine(score, 5);
  }
}

TEST_F(PorteesJeuAccords, UnreadableSymbolsMakeTheStaffWithoutNotesAndNoLineMakesNone) {
  EXPECT_EQ(GenerePorteeAccords(source, false), nullptr) << "no symbol";
  Ligne(0, "Xq Zz");
  PorteeHandle jeu = GenerePorteeAccords(source, false);
  ASSERT_NE(jeu, nullptr);
  EXPECT_TRUE(Notes(jeu).empty());
  (*source)->fichier.IsPlayChord = 0;
  EXPECT_EQ(GenerePorteeAccords(source, false), nullptr) << "the staff does not play its chords";
}

TEST_F(PorteesJeuAccords, APermanentStaffIsTheUsersAndRegenerationWaitsForPlay) {
  Ligne(0, "C");
  PorteeHandle permanent = GenerePorteeAccords(source, true);
  ASSERT_NE(permanent, nullptr);
  EXPECT_EQ((*permanent)->origin, 0);
  EXPECT_EQ((*permanent)->value8a, 1);
  // The permanent staff, of origin 0 without a line of its own, makes no staff of its own.
  GenerePorteeAccords(source, false);
  ASSERT_EQ(Generees(), 1);
  const int16_t avant = (*score)->staffCount;
  Ligne(1, "G");
  RegenerePorteesAccords(source);  // not played: nothing changes
  EXPECT_EQ((*score)->staffCount, avant);
  gJouee = true;
  RegenerePorteesAccords(source);
  EXPECT_EQ((*score)->staffCount, avant);
  ASSERT_EQ(Generees(), 1);
  PorteeHandle jeu = nullptr;
  for (int16_t k = 0; k < (*score)->staffCount; ++k)
    if ((*(*score)->staves[k])->origin == 5) jeu = (*score)->staves[k];
  const std::vector<Note> n = Notes(jeu);
  ASSERT_FALSE(n.empty());
  EXPECT_EQ(n.back().debut, kMesure);  // G of the second bar, made again
}

// The play of the score brings the staff that plays the symbols; its end takes it away.
TEST_F(PorteesJeuAccords, PlayMakesTheChordStaffAndItsEndRemovesIt) {
  Ligne(0, "C G");
  ASSERT_TRUE(PrepareLecturePartition(score));
  ASSERT_EQ(Generees(), 1);
  NettoiePorteesLecture(score);
  EXPECT_EQ(Generees(), 0);
  (*source)->fichier.IsPlayChord = 0;
  ASSERT_TRUE(PrepareLecturePartition(score));
  EXPECT_EQ(Generees(), 0);
  NettoiePorteesLecture(score);
}

}  // namespace
}  // namespace portees_jeu_accords
