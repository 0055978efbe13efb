// The recording palette: its three choices and their state-file keys, a choice clicked during
// a recording, the record button with nothing chosen, the loop kept off while recording and
// put back at the stop, the one-use audio pair and the input level bar.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/palettes/EtatPalettes.h"
#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/InstallationPalettes.h"
#include "app/palettes/ListePalettes.h"
#include "app/palettes/PaletteEnregistre.h"
#include "app/palettes/PaletteJoue.h"
#include "app/shell/CommandesEdition.h"
#include "app/shell/FenetresDocuments.h"
#include "engine/devices/Recording.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/Playback.h"
#include "engine/score/Document.h"
#include "support/DialogScript.h"
#include "support/DocumentsShell.h"
#include "support/DossierUtilisateur.h"
#include "support/MenuBarReset.h"
#include "support/ScoreHelpers.h"
#include "support/SortiesLecture.h"
#include "toolkit/resources/IxelResources.h"
#include "workspace/Workspace.h"

namespace {

int gAlertes = 0;
int16_t FermeAlerte(DialogPtr, void*) {
  ++gAlertes;
  return 1;
}

class PaletteEnregistreTest : public ::testing::Test {
 protected:
  RessourcesApplication res;
  int16_t langue = -1;
  std::vector<DocumentPartition*> docs;
  DocumentPartition* d = nullptr;

  void SetUp() override {
    langue = testsupport::InstalleShellAnglais();
    ASSERT_GT(langue, 0);
    testsupport::SortieSyntheMuette();
    EnregistrePalettes();
    d = testsupport::NouveauDocumentMontre(docs);
    ASSERT_NE(d, nullptr);
    gAlertes = 0;
  }
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    GetEtatEnregistrementMidi()->enregistre = 0;
    StoppeLecture(0, 0);
    FermePaletteId(6023, false);
    for (DocumentPartition* x : docs) FermeDocument(x);
    testsupport::DefaitMenusEtFenetres();
    CloseResFile(langue);
  }
  PaletteRecord* Palette() {
    OuvrePaletteId(6023);
    PaletteRecord* p = TrouvePalette(6023);
    EXPECT_NE(p, nullptr);
    EXPECT_NE(p != nullptr ? p->Fenetre : nullptr, nullptr);
    return p;
  }
  std::string Choix() const {
    return std::to_string(GetChoixEnregistrement(0)) + std::to_string(GetChoixEnregistrement(1)) +
           std::to_string(GetChoixEnregistrement(2));
  }
};

// The defaults (audio and keyboard), each item flips its choice and the item state answers it.
TEST_F(PaletteEnregistreTest, TheItemsFlipTheirChoices) {
  PaletteRecord* p = Palette();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(Choix(), "101");
  p->ProcClic(p->Fenetre, 4);
  EXPECT_EQ(Choix(), "111");
  p->ProcClic(p->Fenetre, 3);
  p->ProcClic(p->Fenetre, 5);
  EXPECT_EQ(Choix(), "010");
  EXPECT_EQ(EtatItemPalette(p, 3), 0);
  EXPECT_EQ(EtatItemPalette(p, 4), 1);
  EXPECT_EQ(EtatItemPalette(p, 6), 0) << "no recording";
  EffaceChoixEnregistrement();
  EXPECT_EQ(Choix(), "000");
}

// A choice clicked while a recording runs stops it first, then flips.
TEST_F(PaletteEnregistreTest, AChoiceClickedDuringARecordingStopsItFirst) {
  PaletteRecord* p = Palette();
  ASSERT_NE(p, nullptr);
  GetEtatEnregistrementMidi()->enregistre = 1;
  ASSERT_TRUE(IsEnregistrementEnCours());
  EXPECT_EQ(EtatItemPalette(p, 6), 1);
  VideJournalLecteur();
  p->ProcClic(p->Fenetre, 4);
  EXPECT_NE(std::string(GetJournalLecteur()).find("StoppeLecture 1 0"), std::string::npos) << GetJournalLecteur();
  EXPECT_EQ(GetChoixEnregistrement(1), 1);
}

// With nothing chosen the button warns and starts nothing.
TEST_F(PaletteEnregistreTest, NothingChosenWarnsAndStartsNothing) {
  EffaceChoixEnregistrement();
  SetDialogScript(FermeAlerte, nullptr);
  VideJournalLecteur();
  EXPECT_FALSE(BasculeEnregistrement());
  EXPECT_EQ(gAlertes, 1);
  EXPECT_EQ(std::string(GetJournalLecteur()).find("LanceLecture"), std::string::npos);
  EXPECT_FALSE(IsEnregistrementEnCours());
}

// The record key takes the palette's choices: with nothing chosen it warns and starts nothing;
// with the MIDI input chosen alone it starts a MIDI recording on the front score.
TEST_F(PaletteEnregistreTest, TheRecordKeyTakesThePalettesChoices) {
  EffaceChoixEnregistrement();
  SetDialogScript(FermeAlerte, nullptr);
  VideJournalLecteur();
  ExecuteCommandeEdition(d, -912, "", false, 0);
  EXPECT_EQ(gAlertes, 1);
  EXPECT_FALSE(IsEnregistrementEnCours());
  EXPECT_EQ(std::string(GetJournalLecteur()).find("DemarreLecturePartition"), std::string::npos)
      << GetJournalLecteur();

  PaletteRecord* p = Palette();
  ASSERT_NE(p, nullptr);
  p->ProcClic(p->Fenetre, 4);
  ASSERT_EQ(Choix(), "010");
  VideJournalLecteur();
  ExecuteCommandeEdition(d, -912, "", false, 0);
  // The score starts for the recording (the test machine has no MIDI input, so it stops again).
  EXPECT_NE(std::string(GetJournalLecteur()).find("DemarreLecturePartition 1"), std::string::npos)
      << GetJournalLecteur();
}

// The prepared document's loop is kept and switched off; the button's stop of a running
// recording puts it back as it was.
TEST_F(PaletteEnregistreTest, TheLoopIsOffWhileRecordingAndComesBack) {
  SetBoucleLectureDocument(d, 1);
  ASSERT_EQ(PrepareDocumentEnregistrement(d), d);
  EXPECT_EQ(GetBoucleLectureDocument(d), 0);
  ExecuteItemPalette(6001, 2);
  ASSERT_EQ(GetPartitionCourante(), d);
  GetEtatEnregistrementMidi()->enregistre = 1;
  EXPECT_TRUE(BasculeEnregistrement());
  EXPECT_EQ(GetBoucleLectureDocument(d), 1);
}

// Without a document, the recording goes into a new one: a measure at tempo 120, no staves,
// the metronome instrument.
TEST_F(PaletteEnregistreTest, WithoutADocumentANewOneIsPrepared) {
  for (DocumentPartition* x : docs) FermeDocument(x);
  docs.clear();
  ASSERT_EQ(DocumentDevant(), nullptr);
  DocumentPartition* n = PrepareDocumentEnregistrement(nullptr);
  ASSERT_NE(n, nullptr);
  docs.push_back(n);
  PartitionHandle score = n->currentScore;
  ASSERT_NE(score, nullptr);
  EXPECT_EQ((*score)->tempo, 120);
  EXPECT_EQ((*score)->staffCount, 0);
  EXPECT_GE((*score)->measureCount, 1);
  EXPECT_GE((*score)->instrumentCount, 1) << "the metronome instrument";
}

// The state file keeps the three choices.
TEST_F(PaletteEnregistreTest, TheChoicesRoundTripThroughTheStateFile) {
  testsupport::DossierUtilisateur u;
  u.Installe();
  EffaceChoixEnregistrement();
  PaletteRecord* p = Palette();
  ASSERT_NE(p, nullptr);
  p->ProcClic(p->Fenetre, 4);
  ASSERT_EQ(Choix(), "010");
  ASSERT_TRUE(SauveEtatPalettes("Palettes.cfg"));
  p->ProcClic(p->Fenetre, 3);
  p->ProcClic(p->Fenetre, 4);
  p->ProcClic(p->Fenetre, 5);
  ASSERT_EQ(Choix(), "101");
  ASSERT_TRUE(ChargeEtatPalettes("Palettes.cfg"));
  EXPECT_EQ(Choix(), "010");
  u.Retire();
}

// The level bar: |level| of 32768 fills the inner height from its bottom.
TEST(PaletteEnregistreNiveau, TheLevelBarFillsTheMagnitudeOfTheLevel) {
  const Rect item{0, 38, 40, 66};
  Rect vert{};
  const Rect cadre = BarreNiveauEntree(&item, 0, &vert);
  EXPECT_EQ(cadre.left, 60);
  EXPECT_EQ(cadre.right, 64);
  EXPECT_EQ(cadre.top, 2);
  EXPECT_EQ(cadre.bottom, 26);
  EXPECT_EQ(vert.top, 24) << "empty: from the inner bottom - 1";
  BarreNiveauEntree(&item, 32767, &vert);
  EXPECT_EQ(vert.top, 24 - 32767 * 22 / 32768);
  Rect negatif{};
  BarreNiveauEntree(&item, -16384, &negatif);
  BarreNiveauEntree(&item, 16384, &vert);
  EXPECT_EQ(negatif.top, vert.top);
  EXPECT_EQ(vert.top, 24 - 11);
  EXPECT_EQ(vert.bottom, 25);
}

}  // namespace
