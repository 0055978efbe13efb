// A script chosen in the Scripts menu moves the score window to the screen's corner, exports
// the pages as PDF, SVG and PNG files, prints pages 2 and 3 through the stand-ins for CUPS's
// commands and saves a copy; outside readers accept every file, ghostscript draws the job as
// two pages of staves, and the copy opens with the score's notes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Exports.h"
#include "Seance.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "support/FakePrograms.h"
#include "support/FilesAndPrograms.h"
#include "support/PartitionLignes.h"
#include "support/ScorePixels.h"

namespace acceptance {
namespace {

namespace fs = std::filesystem;

// A program's standard output (its status in *status).
std::string SortieDe(const std::string& dossier, const std::vector<std::string>& args, int* status = nullptr) {
  const std::string fichier = dossier + "/sortie.txt";
  const int r = testsupport::RunProgram(args, fichier);
  if (status != nullptr) *status = r;
  return testsupport::ReadFileText(fichier);
}

int NombreApres(const std::string& texte, const std::string& cle) {
  const size_t k = texte.find(cle);
  return k == std::string::npos ? -1 : std::atoi(texte.c_str() + k + cle.size());
}

TEST_F(Acceptance, AScriptExportsPrintsAndSavesAScoreThatOutsideReadersAccept) {
  for (const char* p : {"gs", "qpdf", "pdfinfo", "pdffonts", "pdftoppm", "xmllint", "rsvg-convert", "pngcheck"})
    if (!fs::exists(std::string("/usr/bin/") + p)) GTEST_SKIP() << p << " is not installed";
  Seance s;
  const ImprimanteFactice imprimante(s);
  const std::string fichier = s.travail.path + "/score.mus";
  ASSERT_TRUE(testsupport::EcritPartitionLignes(fichier, 54));
  const std::string sorties = s.p.home.path + "/Vorlane Documents/Out";
  fs::create_directories(sorties);
  const std::string scripts = s.p.home.path + "/Vorlane Documents/Settings/Scripts";
  fs::create_directories(scripts);
  std::ofstream(scripts + "/vo6.vos") << "local s = FrontScore()\n"
                                          "local out = '" + sorties + "/'\n"
                                          "s.MoveWindow(0, 0)\n"
                                          "s.GraphicalExport(12, out .. 'out')\n"
                                          "s.GraphicalExport(10, out .. 'out')\n"
                                          "s.GraphicalExport(7, out .. 'pages')\n"
                                          "s.Print(0, 1, 1, 2, 3)\n"
                                          "s.Save(out .. 'copy.vor')\n";
  ASSERT_TRUE(s.Demarre(true, {fichier})) << s.p.TexteErreurs();
  const Image avant = s.AttendStable();
  Point titre{}, point{};
  ASSERT_TRUE(PointPremierScript(static_cast<int16_t>(s.a.width), "vo6", &titre, &point));
  ASSERT_TRUE(s.OuvreMenuBarre(titre)) << "the Scripts menu did not open";
  testsupport::Clique(s.w, point);
  // Printing asks for the page options first: OK takes them as they are.
  const bool options = testsupport::AttendQue([&] { return testsupport::NbPixelsDifferents(s.Ecran(), avant) > 20000; }, 60000);
  ASSERT_TRUE(options) << "the page options did not open\n" << s.p.TexteErreurs();
  const Image dialogue = s.AttendStable();
  s.Touche("Return");
  const std::string copie = sorties + "/copy.vor";
  const bool fini = testsupport::AttendQue([&] { return fs::exists(copie) && fs::file_size(copie) > 0; }, 60000);
  if (!fini) s.Garde(dialogue, "script-print-options");
  ASSERT_TRUE(fini) << "the script saved no copy\n" << s.p.TexteErreurs();
  s.AttendStable();

  // The PDF: sound, three pages of the printer's page (the score has no page size of its own), its fonts embedded, staves on page 1.
  const std::string pdf = sorties + "/out.pdf";
  int status = 0;
  EXPECT_EQ(testsupport::RunProgram({"qpdf", "--check", pdf}, s.travail.path + "/qpdf.txt"), 0)
      << testsupport::ReadFileText(s.travail.path + "/qpdf.txt");
  const std::string info = SortieDe(s.travail.path, {"pdfinfo", pdf}, &status);
  EXPECT_EQ(status, 0) << info;
  const int pages = NombreApres(info, "Pages:");
  EXPECT_EQ(pages, 3) << info;
  EXPECT_NE(info.find("Page size:       559 x 806 pts"), std::string::npos) << info;
  const std::string polices = SortieDe(s.travail.path, {"pdffonts", pdf});
  std::vector<std::string> lignes;
  for (size_t a = 0, b; (b = polices.find('\n', a)) != std::string::npos; a = b + 1) lignes.push_back(polices.substr(a, b - a));
  ASSERT_GT(lignes.size(), 2u) << "no fonts\n" << polices;
  for (size_t i = 2; i < lignes.size(); ++i) EXPECT_NE(lignes[i].find(" yes "), std::string::npos) << lignes[i];
  ASSERT_EQ(testsupport::RunProgram({"pdftoppm", "-r", "150", "-png", "-f", "1", "-l", "1", pdf, s.travail.path + "/pdf"}), 0);
  Image pagePdf;
  ASSERT_TRUE(testsupport::ReadPng(s.travail.path + "/pdf-1.png", &pagePdf));
  EXPECT_GE(testsupport::FindPixelStaves(pagePdf).size(), 4u) << "no staves on the PDF's first page";

  // The SVG of kind 10 is written a page a file, and the PNG pages.
  const std::string svg = sorties + "/out-1.svg";
  EXPECT_TRUE(fs::exists(sorties + "/out-3.svg"));
  EXPECT_EQ(testsupport::RunProgram({"xmllint", "--noout", "--nonet", svg}), 0);
  EXPECT_EQ(testsupport::RunProgram({"rsvg-convert", "-o", s.travail.path + "/svg.png", svg}), 0);
  for (int n = 1; n <= 3; ++n) {
    const std::string png = sorties + "/pages-" + std::to_string(n) + ".png";
    EXPECT_EQ(testsupport::RunProgram({"pngcheck", png}, s.travail.path + "/pngcheck.txt"), 0) << png;
  }
  EXPECT_FALSE(fs::exists(sorties + "/pages-4.png"));

  // One lp job of pages 2 and 3, drawn by ghostscript with their staves.
  const std::string appels = testsupport::ReadFileText(imprimante.appels);
  EXPECT_EQ(std::count(appels.begin(), appels.end(), '\n'), 1) << appels;
  const std::string motif = s.travail.path + "/job%d.png";
  ASSERT_EQ(testsupport::RunProgram({"gs", "-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sDEVICE=png16m", "-r150",
                                     "-sOutputFile=" + motif, imprimante.copie}),
            0);
  std::vector<Image> imprimees;
  for (int n = 1;; ++n) {
    Image image;
    if (!testsupport::ReadPng(s.travail.path + "/job" + std::to_string(n) + ".png", &image)) break;
    imprimees.push_back(image);
  }
  ASSERT_EQ(imprimees.size(), 2u);
  for (const Image& page : imprimees) {
    const std::vector<testsupport::PixelStaff> portees = testsupport::FindPixelStaves(page);
    EXPECT_GE(portees.size(), 4u) << "a printed page without its systems";
    EXPECT_GE(testsupport::FindPixelHeads(page, portees).size(), 16u) << "a printed page without its notes";
  }

  s.Quitte();
  EXPECT_EQ(s.p.status, 0) << s.p.TexteErreurs();
  EXPECT_TRUE(testsupport::SansRapportSanitizer(s.p.TexteErreurs())) << s.p.TexteErreurs();

  // The copy opens with the score's notes.
  int32_t notes = 0;
  EXPECT_TRUE(testsupport::AvecDocumentDuFichier(copie, [&](DocumentPartition* d) {
    PartitionHandle score = d->currentScore;
    for (int16_t i = 0; i < (*score)->staffCount; ++i) notes += (*(*score)->staves[i])->eventCount;
  }));
  EXPECT_GT(notes, 54);
}

}  // namespace
}  // namespace acceptance
