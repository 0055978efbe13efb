// A drum staff (hits and rests on a grid of two cells per beat) over a plainchant staff (a
// punctum, a virga, a podatus, a clivis, a torculus and a climacus, bars for rests and a
// custos) drawn in the scrolled view into a 32-bit offscreen at 72 and 144 dpi, against their
// golden images (grid_chant_<dpi>.png).
#include "engine/CablageMoteur.h"
#include <gtest/gtest.h>

#include <string>

#include "engine/hooks/RappelsModules.h"
#include "engine/links/OstLiaison.h"
#include "engine/score/ObjetsPortee.h"
#include "engine/stafftypes/Batterie.h"
#include "engine/stafftypes/PlainChant.h"
#include "engine/stafftypes/SymbolesPortee.h"
#include "support/GoldenImage.h"
#include "support/PartitionGravee.h"
#include "support/PicturesInstallees.h"
#include "tests/engine/drawing/MusicFontFixture.h"

namespace {

using testsupport::kBlanche;
using testsupport::kCroche;
using testsupport::kNoire;

DocumentPartition* PartitionGrilleEtChant() {
  DocumentPartition* doc = NouvelEnregistrementDocument();
  if (doc == nullptr) return nullptr;
  PartitionHandle score = NouvellePartition(doc);
  if (score == nullptr) return doc;
  SelectPartitionDocument(doc, 0);
  SuspendCalculs(score);
  AjouteMesuresFin(score, 5);
  (*score)->measureCount = 5;
  SetSignatureMesure(score, 0, 2, 4);
  PorteeHandle batterie = CreePorteeAvecClef(score, TypePorteeBatterie, ClefPercussion, false);
  PorteeHandle chant = CreePorteeAvecClef(score, TypePorteePlainChant, ClefUt, false);
  if (batterie == nullptr || chant == nullptr) {
    ReprendCalculs(score);
    return doc;
  }
  InstalleOpsBatterie(batterie);
  (*batterie)->fichier.DefaultDrumDivision = 2;
  (*batterie)->gridSubdivision = 2;
  (*batterie)->baseLine = 30;
  testsupport::AjouteNotesGravees(batterie, {
      {0, kCroche}, {0, kCroche}, {-1, kCroche}, {0, kCroche},
      {0, kNoire}, {-1, kNoire},
      {-1, kBlanche},
      {0, kCroche}, {-1, kCroche}, {0, kCroche}, {0, kCroche},
      {-1, kBlanche},
  });
  InstallePorteeGregorienne(chant);
  (*chant)->barNumbering.type = 0;
  testsupport::AjouteNotesGravees(chant, {
      {62, kCroche}, {64, kCroche}, {62, kCroche}, {65, kCroche},         // punctum, virga, podatus
      {67, kCroche}, {65, kCroche}, {-1, kCroche}, {-1, kCroche},         // clivis, a bar of two
      {60, kCroche}, {64, kCroche}, {62, kCroche}, {60, kNoire},          // torculus, a dotted punctum
      {67, kCroche}, {65, kCroche}, {64, kCroche}, {-1, kCroche},         // climacus, then
      {-1, kCroche}, {-1, kCroche}, {-1, kCroche},                        // a double bar
  });
  reinterpret_cast<EvenementRecord*>(*(*chant)->events)[1].stemOverride = 1;
  int32_t id = 0;
  for (auto [a, b] : {std::pair{2, 3}, {4, 5}, {8, 10}, {12, 14}}) {
    ++id;
    SetLiaisonDebut(chant, a, id, nullptr, JeuLiaisons);
    SetLiaisonFin(chant, b, id, nullptr, JeuLiaisons);
  }
  ReprendCalculs(score);
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculTemps);
  RecalculePartition(score, RecalculHorizontal | RecalculTemps);
  return doc;
}

class PorteesGrilleEtChant : public ::testing::Test {
 protected:
  DocumentPartition* doc = nullptr;
  void SetUp() override {
    CableSymbolesPortee();
    CableLigatures();
    CableDessinPortee();
    CableTypesPortee();
    doc = PartitionGrilleEtChant();
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(doc->currentScore, nullptr);
    ASSERT_EQ((*doc->currentScore)->staffCount, 2);
  }
  void TearDown() override {
    for (int16_t i = 0; doc->currentScore != nullptr && i < (*doc->currentScore)->staffCount; ++i) {
      PorteeHandle s = (*doc->currentScore)->staves[i];
      IxelDisposeHandle((*s)->voiceParams);
      (*s)->voiceParams = nullptr;
    }
    testsupport::LiberePartitionGravee(doc);
    InstalleRappelsSymbolesPortee(RappelsSymbolesPortee{});
    InstalleRappelsLigatures(RappelsLigatures{});
    InstalleRappelsDessinPortee(RappelsDessinPortee{});
    InstalleRappelsTypesPortee(RappelsTypesPortee{});
    SetZoomResolution(72);
  }
};

TEST_F(PorteesGrilleEtChant, StavesMatchTheirGoldens) {
  // The header column's buttons and the band icons are drawn from the installed pictures.
  testsupport::PicturesInstallees pictures;
  ASSERT_TRUE(pictures.pret());
  for (int16_t dpi : {72, 144}) {
    SCOPED_TRACE(dpi);
    const int16_t w = static_cast<int16_t>(700 * dpi / 72), h = static_cast<int16_t>(200 * dpi / 72);
    drawingtest::WhitePort port(w, h);
    testsupport::PrepareVueDefilee(doc, dpi, w, h);
    const Rect tout{0, 0, h, w};
    DrawScoreView(doc, port.get(), &tout);
    // The custos that would end the line, at the height of its first note.
    PorteeHandle chant = (*doc->currentScore)->staves[1];
    SetPort(port.get());
    DessineCustos(chant, static_cast<float>(w - 20 * dpi / 72),
                  static_cast<float>(YBasePortee(chant)) - 1.5f * InterligneEcranPortee(chant));
    const testsupport::Image image = testsupport::ImageOf32(port->drawBase, w, h, port->rowBytes);
    EXPECT_TRUE(testsupport::MatchesGolden("grid_chant_" + std::to_string(dpi), image, 40, dpi / 4));
  }
}

}  // namespace
