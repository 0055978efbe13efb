// The staff model dialog's picture of the chosen model, drawn into an offscreen as into the
// dialog's item: each system of the reduced page shows the model's staves (the piano's two
// for the voice's one), and a file that does not read shows none.
#include <gtest/gtest.h>

#include <string>

#include "app/prefs/DialogueModelesPortees.h"
#include "engine/paths/Dossiers.h"
#include "engine/score/ChampsFichier.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeList.h"
#include "engine/score/TableMesures.h"
#include "support/DessinShell.h"
#include "support/DossierUtilisateur.h"
#include "support/GoldenImage.h"
#include "support/ScoreHelpers.h"
#include "support/ScorePixels.h"
#include "tests/engine/drawing/MusicFontFixture.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

TEST(ApercuModelePortees, TheChosenModelsPictureShowsItsStaves) {
  testsupport::InstalleDessinShell();
  RessourcesApplication res;
  testsupport::DossierUtilisateur utilisateur;
  utilisateur.Installe();
  ASSERT_EQ(InitDossiersInstallation(nullptr, 0), kDossiersOK);  // the build tree's Staves/
  DocumentPartition* doc = NouvelEnregistrementDocument();
  PartitionHandle score = NouvellePartition(doc);
  doc->currentScore = score;
  AjouteMesuresFin(score, 4);
  (*score)->measureCount = 4;
  CreePortee(score, 0);
  char dossier[1024] = "";
  PreservePath();
  ASSERT_EQ(VaDossierPortees(), noErr);
  GetCurrentFolderPath(dossier);
  RestorePath();
  auto portees = [&](const char* fichier) {
    const std::string chemin = std::string(dossier) + "/" + fichier;
    drawingtest::WhitePort port(800, 1000);
    DessineApercuFichierModele(chemin.c_str(), score, Rect{0, 0, 1000, 800});
    const testsupport::Image image = testsupport::ImageOf32(port->drawBase, 800, 1000, port->rowBytes);
    return testsupport::FindPixelStaves(image, 100).size();
  };
  const size_t voix = portees("Voice.mus");
  EXPECT_GE(voix, 1u);
  EXPECT_EQ(portees("Keyboards/Piano.mus"), 2 * voix);
  EXPECT_EQ(portees("Absent.mus"), 0u);
  while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
  LibereChampsFichierDocument(&doc->fichier);
  IxelDisposePtr(reinterpret_cast<Ptr>(doc));
  utilisateur.Retire();
}

}  // namespace
