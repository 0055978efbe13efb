// The mixing console: the mix values in force and their one writer, the open consoles'
// table, the view switches of the state file, the strip layout and the background file.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/palettes/ConsoleMixeur.h"
#include "app/palettes/EtatPalettes.h"
#include "app/palettes/FenetresPalettes.h"
#include "app/palettes/InstallationPalettes.h"
#include "app/palettes/ListePalettes.h"
#include "app/palettes/PaletteJoue.h"
#include "app/palettes/TranchesMixeur.h"
#include "app/shell/FenetresDocuments.h"
#include "engine/playback/Lecteur.h"
#include "engine/playback/Playback.h"
#include "engine/score/Document.h"
#include "engine/score/InstrumentRecord.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "support/DocumentsShell.h"
#include "support/FilesAndPrograms.h"
#include "support/MenuBarReset.h"
#include "support/ScoreHelpers.h"
#include "support/SortiesLecture.h"
#include "support/DossierUtilisateur.h"
#include "support/TempFolder.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/resources/IxelResources.h"

namespace {

class ConsoleMixeurTest : public ::testing::Test {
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
  }
  void TearDown() override {
    StoppeLecture(0, 0);
    for (DocumentPartition* x : docs) FermeDocument(x);
    testsupport::DefaitMenusEtFenetres();
    CloseResFile(langue);
  }
  PartitionHandle Score() const { return d->currentScore; }
  PorteeHandle Portee(int16_t i) const { return (*Score())->staves[i]; }
  // The score's instrument array replaced by n fresh instruments (volume and pan not fixed).
  void Instruments(int16_t n) {
    if ((*Score())->instruments != nullptr) IxelDisposePtr(reinterpret_cast<Ptr>((*Score())->instruments));
    (*Score())->instruments = n > 0 ? reinterpret_cast<InstrumentRecord*>(IxelNewPtrClear(static_cast<int32_t>(n * sizeof(InstrumentRecord)), FourCC("T068")))
                                    : nullptr;
    (*Score())->instrumentCount = n;
  }
};

// The values in force: the defaults without instruments or without a fixed value; staves
// sharing an instrument share its values; an audio-track staff reads its own copy and the
// writer keeps both copies in step.
TEST_F(ConsoleMixeurTest, MixValuesComeFromTheInstrumentOrTheStaffsOwnCopy) {
  ASSERT_NE(AjoutePorteeVisible(Score(), 0, 0), nullptr);
  ASSERT_GE((*Score())->staffCount, 2);
  PorteeHandle a = Portee(0), b = Portee(1);
  Instruments(0);
  for (PorteeHandle p : {a, b}) {
    EXPECT_EQ(GetVolumeMixage(p), 127);
    EXPECT_EQ(GetPanMixage(p), 64);
    EXPECT_EQ(GetFaderMixage(p), 0);
  }
  Instruments(2);
  (*a)->instrumentIndex = 1;
  (*b)->instrumentIndex = 1;
  EXPECT_EQ(GetVolumeMixage(a), 127) << "not fixed";
  SetValeurMixage(nullptr, kMixageVolume, a, 90, false);
  SetValeurMixage(nullptr, kMixagePan, b, 200, false);
  SetValeurMixage(nullptr, kMixageFader, b, -3, false);
  for (PorteeHandle p : {a, b}) {
    EXPECT_EQ(GetVolumeMixage(p), 90);
    EXPECT_EQ(GetPanMixage(p), 127);
    EXPECT_EQ(GetFaderMixage(p), 0);
  }
  EXPECT_EQ((*Score())->instruments[1].IsVolume, 1);
  EXPECT_EQ((*Score())->instruments[0].IsVolume, 0) << "the other instrument is left alone";
  (*b)->instrumentIndex = -1;
  EXPECT_EQ(GetVolumeMixage(b), 127);
  // An audio-track staff.
  (*a)->kind = 10;
  (*a)->volume = 20;
  EXPECT_EQ(GetVolumeMixage(a), 20);
  SetValeurMixage(nullptr, kMixageVolume, a, 70, false);
  EXPECT_EQ((*a)->volume, 70);
  EXPECT_EQ((*Score())->instruments[1].Volume, 70);
  (*a)->kind = 0;
  // The master strip: the document's general volume, held to 0..127.
  SetValeurMixage(nullptr, kMixageVolume, nullptr, 300, false);
  EXPECT_EQ(GetVolumeGeneral(d), 127);
}

// An open console is in the table the strip lookups read, with one strip per mixer staff,
// whose parameter writes reach the score; it leaves the table when it closes. The console is
// active only while open and a score plays.
TEST_F(ConsoleMixeurTest, AnOpenConsoleIsInTheTableWithItsStrips) {
  ASSERT_GT((*Score())->instrumentCount, 0);
  ASSERT_NE(AjoutePorteeVisible(Score(), 0, 0), nullptr);
  EXPECT_EQ(TableMixeursOuverts()->nb, 0);
  OuvrePaletteId(6022);
  ASSERT_TRUE(IsPaletteOuverte(6022));
  ASSERT_EQ(TableMixeursOuverts()->nb, 1);
  ConsoleMixeur& c = TableMixeursOuverts()->consoles[0];
  EXPECT_EQ(c.doc, d);
  int16_t mixeur = 0;
  for (int16_t i = 0; i < (*Score())->staffCount; ++i) mixeur += EstPorteeDansMixeur(Portee(i)) ? 1 : 0;
  EXPECT_EQ(c.nbTranches, mixeur);
  ASSERT_GT(c.nbTranches, 0);
  PorteeHandle p = GetPorteeTrancheMixeur(c.fenetre, 0);
  ASSERT_NE(p, nullptr);
  (*p)->instrumentIndex = 0;
  SetParametreTranche(c.fenetre, 0, p, 33, false);
  EXPECT_EQ(GetVolumeMixage(p), 33);
  // A click beside the knobs selects the strip alone; with Shift it is added; again, removed.
  ASSERT_GE(c.nbTranches, 2);
  DialogPtr fenetre = TrouvePalette(6022)->Fenetre;
  auto selection = [&] {
    return std::to_string(IsTrancheMixeurSelectionnee(c.fenetre, 0)) + std::to_string(IsTrancheMixeurSelectionnee(c.fenetre, 1));
  };
  SelectionneTranche(fenetre, 0, false);
  EXPECT_EQ(selection(), "10");
  SelectionneTranche(fenetre, 1, false);
  EXPECT_EQ(selection(), "01");
  SelectionneTranche(fenetre, 0, true);
  EXPECT_EQ(selection(), "11");
  SelectionneTranche(fenetre, 0, true);
  EXPECT_EQ(selection(), "01");
  SelectionneTranche(fenetre, 1, false);
  EXPECT_EQ(selection(), "00");
  EXPECT_FALSE(IsMixeurActif());
  TogglePlayPause(d);
  ASSERT_TRUE(EstPartitionCourante(d));
  EXPECT_TRUE(IsMixeurActif());
  StoppeLecture(1, 0);
  EXPECT_FALSE(IsMixeurActif());
  FermePaletteId(6022, false);
  EXPECT_EQ(TableMixeursOuverts()->nb, 0);
}

// The view switches go to the state file and come back; a stage view read forces a rebuild.
TEST_F(ConsoleMixeurTest, TheViewSwitchesRoundTripThroughTheStateFile) {
  testsupport::TempFolder dossier;
  const std::string chemin = dossier.Sub("Palettes.cfg");
  SetModeScene(1);
  ASSERT_TRUE(SauveEtatPalettes(chemin.c_str()));
  const std::string texte = testsupport::ReadFileText(chemin);
  const size_t section = texte.find("MixageComplete \n");
  ASSERT_NE(section, std::string::npos);
  const std::string corps = texte.substr(section, texte.find("FinPalette", section) - section);
  EXPECT_NE(corps.find("ModeScene 1"), std::string::npos) << corps;
  EXPECT_LT(corps.find("ModeScene"), corps.find("ModeAireFixe"));
  EXPECT_LT(corps.find("ModeAireFixe"), corps.find("ModeLive"));
  SetModeScene(0);
  ASSERT_TRUE(ChargeEtatPalettes(chemin.c_str()));
  EXPECT_EQ(GetModeScene(), 1);
}

// Strips 44 wide: one row when they fit, else the visible columns and the rows the height
// allows; a negative scroll maximum shows as 0.
TEST(ConsoleMixeurDisposition, RowsColumnsAndScroll) {
  struct Cas {
    int16_t n, largeur, hauteur, rangees, visibles, defilement;
  } const cas[] = {
      {11, 300, 500, 2, 6, 0},    {11, 484, 300, 1, 11, 0},  {11, 300, 300, 1, 6, 5},
      {30, 300, 800, 3, 6, 4},    {30, 1000, 800, 2, 22, 0}, {1, 10, 100, 1, 1, 0},
  };
  for (const Cas& c : cas) {
    const DispositionTranches r = DisposeTranches(c.n, c.largeur, c.hauteur);
    EXPECT_EQ(r.rangees, c.rangees) << c.n << " " << c.largeur << " " << c.hauteur;
    EXPECT_EQ(r.visibles, c.visibles) << c.n << " " << c.largeur << " " << c.hauteur;
    EXPECT_EQ(r.defilementMax, c.defilement) << c.n << " " << c.largeur << " " << c.hauteur;
  }
}

// The background file: written through the crash-safe writer into the user data folder, read
// back the same; a short file, or one whose length passes its bytes, leaves no background;
// removing deletes it.
TEST(ConsoleMixeurFond, TheBackgroundFileRoundTripsAndBadFilesGiveNone) {
  testsupport::DossierUtilisateur utilisateur;
  utilisateur.Installe();
  FondMixeur fond;
  fond.present = 1;
  fond.donnees = {1, 2, 3, 4, 5, 250};
  ASSERT_TRUE(EcritFondMixeur(fond));
  const std::string chemin = utilisateur.Fichier("fondmixer.img");
  const std::vector<uint8_t> octets = testsupport::ReadFile(chemin);
  ASSERT_EQ(octets.size(), 11u);
  EXPECT_EQ(octets[0], 1);
  EXPECT_EQ(octets[1], 6);
  FondMixeur lu;
  ASSERT_TRUE(ChargeFondMixeur(&lu));
  EXPECT_EQ(lu.present, 1);
  EXPECT_EQ(lu.donnees, fond.donnees);
  const std::vector<std::vector<uint8_t>> mauvais = {
      {}, {1, 2, 0}, {1, 7, 0, 0, 0, 1, 2, 3, 4, 5, 6}, {1, 0xFF, 0xFF, 0xFF, 0xFF, 9}};
  for (const auto& m : mauvais) {
    FondMixeur f;
    f.present = 3;
    EXPECT_FALSE(LitFondMixeur(m.data(), static_cast<int64_t>(m.size()), &f)) << m.size();
    EXPECT_EQ(f.present, 0);
    EXPECT_TRUE(f.donnees.empty());
  }
  SupprimeFondMixeur();
  EXPECT_TRUE(testsupport::ReadFile(chemin).empty());
  EXPECT_FALSE(ChargeFondMixeur(&lu));
  utilisateur.Retire();
}

}  // namespace
