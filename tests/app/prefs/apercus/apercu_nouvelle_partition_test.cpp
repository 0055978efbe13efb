// The new score chooser's picture of a model shows the pages of the score made from it: the
// preview document and the new score window lay out the same systems, and their pictures show
// the same staves at the same places.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "app/prefs/ChoixModeles.h"
#include "app/prefs/DialogueModelesPortees.h"
#include "app/prefs/ModelesPortees.h"
#include "app/shell/Demarrage.h"
#include "engine/layout/AjustementPages.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/paths/Dossiers.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Recalcul.h"
#include "engine/score/ReglagesGraveurPartition.h"
#include "engine/layout/GeometrieMesures.h"
#include "support/DocumentsShell.h"
#include "support/DossierUtilisateur.h"
#include "support/GoldenImage.h"
#include "support/MenuBarReset.h"
#include "support/ScorePixels.h"
#include "tests/engine/drawing/MusicFontFixture.h"

namespace {

// A music system of the layout: page, first and end measures, left and right.
using SystemePage = std::tuple<int32_t, int16_t, int16_t, int16_t, int16_t>;

std::vector<SystemePage> SystemesMisEnPage(PartitionHandle score) {
  std::vector<SystemePage> out;
  for (int32_t p = 0; p < NbEntreesMiseEnPage(score); ++p)
    for (int32_t i = 0; i < NbItemsPage(score, p); ++i) {
      const ItemMiseEnPage* it = GetItemPage(score, p, i);
      if (it->kind == ItemSysteme) out.emplace_back(p, it->firstMeasure, it->endMeasure, it->frame.left, it->frame.right);
    }
  return out;
}

// The staves of a document's page picture, as the chooser's item draws it.
std::vector<std::tuple<int, int, int>> PorteesImage(DocumentPartition* doc) {
  drawingtest::WhitePort port(600, 840);
  DessineApercuDocument(Rect{0, 0, 840, 600}, doc, -1, nullptr);
  const testsupport::Image image = testsupport::ImageOf32(port->drawBase, 600, 840, port->rowBytes);
  std::vector<std::tuple<int, int, int>> out;
  for (const testsupport::PixelStaff& s : testsupport::FindPixelStaves(image, 80, 230))
    out.emplace_back(static_cast<int>(s.Top()), s.left, s.right);
  return out;
}

class ApercuNouvellePartition : public ::testing::Test {
 protected:
  RessourcesApplication res;
  testsupport::DossierUtilisateur utilisateur;
  int16_t langue = 0;
  std::vector<DocumentPartition*> docs;

  void SetUp() override {
    utilisateur.Installe();
    langue = testsupport::InstalleShellAnglais();
    ASSERT_GT(langue, 0);
    ASSERT_EQ(InitDossiersInstallation(nullptr, 0), kDossiersOK);
    OublieReglagesModele();
  }
  void TearDown() override {
    for (DocumentPartition* doc : docs) FermeDocument(doc);
    testsupport::DefaitMenusEtFenetres();
    if (langue > 0) CloseResFile(langue);
    utilisateur.Retire();
  }
};

TEST_F(ApercuNouvellePartition, TheModelsPictureShowsTheSystemsOfTheScoreMadeFromIt) {
  for (const char* nom : {"Piano.vor", "Empty.vor"}) {
    const std::string chemin = testsupport::BinaryDir() + "/resources/Models/" + nom;
    DocumentPartition* apercu = ChargeApercuModele(chemin.c_str(), nullptr);
    ASSERT_NE(apercu, nullptr) << nom;
    DocumentPartition* nouveau = CreeFenetreDocument(0);
    ASSERT_NE(nouveau, nullptr);
    docs.push_back(nouveau);
    ASSERT_TRUE(ChargeModele(nouveau, chemin.c_str(), false, kModeleReglagesChoisis)) << nom;
    AfficheDocumentModele(nouveau, true);
    MetEnPageDocument(apercu, false, false);
    MetEnPageDocument(nouveau, false, false);
    const std::vector<SystemePage> attendus = SystemesMisEnPage(nouveau->currentScore);
    ASSERT_GE(attendus.size(), 2u) << nom;
    EXPECT_EQ(SystemesMisEnPage(apercu->currentScore), attendus) << nom;
    const auto portees = PorteesImage(nouveau);
    EXPECT_GE(portees.size(), 3u) << nom;
    EXPECT_EQ(PorteesImage(apercu), portees) << nom;
    FermeModeleCache(apercu);
  }
}

// A score made from a model takes the preferences' engraver settings: its measures and pages
// are laid out with them from the start, as a later full layout lays them out (the start's
// piano score read "Page 1/2" in the window's strip until the first note made it 1/1). Both
// ways: the start's score from the last model, and a model chosen for a new score.
TEST_F(ApercuNouvellePartition, ANewScoreIsLaidOutWithTheEngraverSettingsItTakes) {
  ASSERT_NE(ReglagesGraveurDefaut()->actif, 0);
  const std::string chemin = testsupport::BinaryDir() + "/resources/Models/Piano.vor";
  for (const bool demarrage : {true, false}) {
    DocumentPartition* nouveau = CreeFenetreDocument(0);
    ASSERT_NE(nouveau, nullptr);
    docs.push_back(nouveau);
    if (demarrage) {
      ASSERT_TRUE(ChargeModeleDansDocument(nouveau));
    } else {
      ASSERT_TRUE(ChargeModele(nouveau, chemin.c_str(), false, kModeleReglagesChoisis));
    }
    AfficheDocumentModele(nouveau, !demarrage);
    PartitionHandle score = nouveau->currentScore;
    ASSERT_NE(score, nullptr);
    const int32_t pages = NbEntreesMiseEnPage(score);
    std::vector<int32_t> largeurs;
    for (int16_t m = 0; m < 4; ++m) largeurs.push_back(GetLargeurMesure(score, m));
    InvalideCalculsPartition(score, 0xFFFF);
    EXPECT_EQ(NbEntreesMiseEnPage(score), pages) << (demarrage ? "start" : "new score");
    for (int16_t m = 0; m < 4; ++m)
      EXPECT_EQ(GetLargeurMesure(score, m), largeurs[static_cast<size_t>(m)])
          << (demarrage ? "start" : "new score") << ", measure " << m + 1;
  }
}

}  // namespace
