// The staff model dialog's picture of the chosen model, drawn into an offscreen as into the
// dialog's item: each system of the reduced page shows the model's staves (the piano's two
// for the voice's one), and a file that does not read shows none.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/prefs/DialogueModelesPortees.h"
#include "engine/paths/Dossiers.h"
#include "engine/score/ChampsFichier.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeList.h"
#include "engine/score/TableMesures.h"
#include "support/BrosseUnie.h"
#include "support/DessinShell.h"
#include "support/DossierUtilisateur.h"
#include "support/GoldenImage.h"
#include "support/PartitionGravee.h"
#include "support/ScoreHelpers.h"
#include "support/ScorePixels.h"
#include "tests/engine/drawing/MusicFontFixture.h"
#include "toolkit/drawing/IxelCopyBits.h"
#include "toolkit/drawing/IxelPixPat.h"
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

// At the reduced scale of the New score dialog's sheet a staff line is under a pixel thick:
// every line of a staff leaves about the same ink (some came out black, others pale).
TEST(ApercuModelePortees, TheLinesOfAReducedStaffAreEven) {
  testsupport::InstalleDessinShell();
  RessourcesApplication res;
  testsupport::DossierUtilisateur utilisateur;
  utilisateur.Installe();
  ASSERT_EQ(InitDossiersInstallation(nullptr, 0), kDossiersOK);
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
  const std::string chemin = std::string(dossier) + "/Keyboards/Piano.mus";
  drawingtest::WhitePort port(300, 330);
  port->classicDrawing = 0;  // as the dialog's window draws
  DessineApercuFichierModele(chemin.c_str(), score, Rect{0, 0, 330, 300});
  const testsupport::Image image = testsupport::ImageOf32(port->drawBase, 300, 330, port->rowBytes);
  // Down a column through the first bar: the lines of both staves, each a grey run, none
  // of them black.
  int lignes = 0, sombre = 0;
  bool dans = false;
  for (int y = 0; y < image.height; ++y) {
    const int d = 255 - static_cast<int>(image.At(150, y) & 0xFF);
    if (d > 8 && !dans) ++lignes;
    dans = d > 8;
    sombre = std::max(sombre, d);
  }
  EXPECT_GE(lignes, 8) << "two staves of five lines, some touching";
  EXPECT_LT(sombre, 128) << "a line under a pixel thick is grey";
  while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
  LibereChampsFichierDocument(&doc->fichier);
  IxelDisposePtr(reinterpret_cast<Ptr>(doc));
  utilisateur.Retire();
}

// The Staves dialog's first page, drawn into a port with a dark theme brush as the dialog's (dark
// blue: no anti-aliased ink gives that colour): the paper is white, the tab's figures are cleared
// in white over its strings, and the staves drawn after an erase keep their ink (the erase's
// colour stayed the foreground: white on white).
TEST(ApercuModelePortees, TheFirstPageIsInkOnWhitePaperInAThemedDialog) {
  testsupport::InstalleDessinShell();
  RessourcesApplication res;
  testsupport::DossierUtilisateur utilisateur;
  utilisateur.Installe();
  ASSERT_EQ(InitDossiersInstallation(nullptr, 0), kDossiersOK);
  DocumentPartition* doc = NouvelEnregistrementDocument();
  PartitionHandle score = NouvellePartition(doc);
  doc->currentScore = score;
  AjouteMesuresFin(score, 8);
  (*score)->measureCount = 8;
  CreePortee(score, 0);
  PorteeHandle tab = CreePorteeAvecClef(score, TypePorteeTablature, 1, false);
  ASSERT_NE(tab, nullptr);
  testsupport::AjouteNotesGravees(tab, {{40, testsupport::kNoire}, {64, testsupport::kNoire}, {67, testsupport::kBlanche}});
  for (const bool plume : {false, true}) {
    SCOPED_TRACE(plume);
    constexpr int kL = 400, kH = 500;
    drawingtest::WhitePort port(kL, kH);
    port->classicDrawing = 0;  // as the dialog's window draws
    PixPatHandle fond = testsupport::BrosseUnie(0x203060), noir = testsupport::BrosseUnie(0x000000);
    BackPixPat(fond);
    if (plume) PenPixPat(noir);
    float echelle = 0;
    DessineApercuDocument(Rect{0, 0, kH, kL}, doc, -1, &echelle);
    const testsupport::Image image = testsupport::ImageOf32(port->drawBase, kL, kH, port->rowBytes);
    int brosse = 0, encreHaut = 0, encreBas = 0;
    for (int y = 12; y < kH - 12; ++y)
      for (int x = 12; x < kL - 12; ++x) {
        const uint32_t c = image.At(x, y) & 0xFFFFFF;
        if (c == 0x203060) ++brosse;
        const int lum = static_cast<int>((c >> 16) & 0xFF) + static_cast<int>((c >> 8) & 0xFF) + static_cast<int>(c & 0xFF);
        if (lum < 3 * 100) ++(y < kH / 2 ? encreHaut : encreBas);
      }
    EXPECT_EQ(image.At(20, kH - 20) & 0xFFFFFF, 0xFFFFFFu) << "the paper";
    EXPECT_EQ(brosse, 0) << "the dialog's brush shows through";
    EXPECT_GT(encreHaut, 200);
    EXPECT_GT(encreBas, 200) << "the systems after the tab's first erase";
    DisposePixPat(fond);
    DisposePixPat(noir);
  }
  while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
  LibereChampsFichierDocument(&doc->fichier);
  IxelDisposePtr(reinterpret_cast<Ptr>(doc));
  utilisateur.Retire();
}

}  // namespace
