// A two-page score printed from the program through CUPS's commands, stood in for by scripts
// first on the PATH: Ctrl+P shows the preview, Print the job dialog, 2 copies of page 2 are
// asked, and lp is run once with the title, the printer, "-n 1" and the job file after "--"; the
// file is a vector EPS that ghostscript draws as page 2 twice, staff lines and heads at the steps
// their pitches and clefs give; the job file is gone after. "=> EPS" writes the job into a file
// instead. The page setup's landscape stays for the next start.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Exports.h"
#include "Seance.h"
#include "support/FakePrograms.h"
#include "support/FilesAndPrograms.h"
#include "support/PartitionLignes.h"
#include "support/ScorePixels.h"

namespace acceptance {
namespace {

namespace fs = std::filesystem;

// Ctrl+P: the preview first, as shipped; Return prints, and the job dialog follows (after the
// page setup, accepted as it is, on a first job). Its capture (and the preview's in apercu).
Image DialogueTravail(Seance& s, Image* apercu, bool premier) {
  const Image avant = s.AttendStable();
  s.Touche("ctrl+p");
  testsupport::AttendQue([&] { return testsupport::NbPixelsDifferents(s.Ecran(), avant) > 20000; }, 30000);
  Image vu = s.AttendStable();
  if (apercu != nullptr) *apercu = vu;
  s.Touche("Return");
  testsupport::AttendQue([&] { return testsupport::NbPixelsDifferents(s.Ecran(), vu) > 20000; }, 30000);
  if (premier) {
    vu = s.AttendStable();
    s.Touche("Return");
    testsupport::AttendQue([&] { return testsupport::NbPixelsDifferents(s.Ecran(), vu) > 2000; }, 30000);
  }
  return s.AttendStable();
}

TEST_F(Acceptance, AScorePrintsThroughLpAsVectorEps) {
  if (!fs::exists("/usr/bin/gs")) GTEST_SKIP() << "gs is not installed";
  Seance s;
  const ImprimanteFactice imprimante(s);
  const std::string& appels = imprimante.appels;
  const std::string& copie = imprimante.copie;
  const std::string fichier = s.travail.path + "/score.mus";
  ASSERT_TRUE(testsupport::EcritPartitionLignes(fichier, 36));
  ASSERT_TRUE(s.Demarre(true, {fichier})) << s.p.TexteErreurs();
  Image apercu;
  const Image dialogue = DialogueTravail(s, &apercu, true);
  // The copies field holds the focus; Tab goes to the range.
  testsupport::Xdotool({"key", "ctrl+a"});
  testsupport::Xdotool({"type", "--delay", "60", "2"});
  testsupport::Xdotool({"key", "Tab"});
  testsupport::Xdotool({"type", "--delay", "60", "2"});
  testsupport::Xdotool({"key", "Return"});
  testsupport::AttendQue([&] { return fs::exists(copie) && fs::file_size(copie) > 0; }, 60000);
  const Image apres = s.AttendStable();
  const std::string ligne = testsupport::ReadFileText(appels);
  if (ligne.empty()) {
    s.Garde(apercu, "print-preview");
    s.Garde(dialogue, "print-job-dialog");
    s.Garde(apres, "print-after");
  }
  ASSERT_FALSE(ligne.empty()) << "lp was not run\n" << s.p.TexteErreurs();
  EXPECT_EQ(ligne.find('\n'), ligne.size() - 1) << "lp ran once: " << ligne;
  EXPECT_EQ(ligne.rfind("[-n][1][-t][score][-d][Test_Printer]", 0), 0u) << ligne;
  EXPECT_EQ(ligne.find('~'), std::string::npos) << ligne;
  const size_t tirets = ligne.find("[--][");
  ASSERT_NE(tirets, std::string::npos) << ligne;
  const std::string travail = ligne.substr(tirets + 5, ligne.size() - tirets - 7);
  EXPECT_FALSE(fs::exists(travail)) << "the job file is left: " << travail;
  EXPECT_FALSE(fs::exists(fs::path(travail).parent_path())) << "its folder is left";

  // The job as ghostscript draws it: page 2, twice, from vectors.
  const std::string eps = testsupport::ReadFileText(copie);
  EXPECT_EQ(eps.rfind("%!PS-Adobe-3.0", 0), 0u);
  EXPECT_EQ(eps.find(" image", eps.find("%%Page: ")), std::string::npos) << "a page drawn as pixels";
  const std::string motif = s.travail.path + "/page%d.png";
  ASSERT_EQ(testsupport::RunProgram({"gs", "-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sDEVICE=png16m", "-r150",
                                     "-dTextAlphaBits=4", "-dGraphicsAlphaBits=4", "-sOutputFile=" + motif, copie}),
            0);
  std::vector<Image> pages;
  for (int n = 1;; ++n) {
    Image image;
    if (!testsupport::ReadPng(s.travail.path + "/page" + std::to_string(n) + ".png", &image)) break;
    pages.push_back(image);
  }
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].pixels, pages[1].pixels) << "the two copies differ";
  VerifiePageLignes(pages[0], "page 2");
  if (HasFailure()) s.Garde(pages[0], "printed-page");

  // "=> EPS" (38 rows above OK and 199 columns left) writes the job into the file named in the
  // save dialog instead; lp is not run again.
  const Image travail2 = DialogueTravail(s, nullptr, false);
  const Point ok = CentreBoutonParDefautBas(travail2, 30);
  ASSERT_GE(ok.h, 0) << "no job dialog";
  s.Change([&] { testsupport::CliqueEtAttendLeProgramme(s.w, Decale(ok, Point{-38, -199})); });
  s.AttendStable(3000);
  testsupport::Xdotool({"key", "ctrl+a"});
  testsupport::Xdotool({"type", "--delay", "60", "out.eps"});
  testsupport::Xdotool({"key", "Return"});
  std::string fichierEps;
  testsupport::AttendQue([&] { return !(fichierEps = TrouveSous(s.p.Maison(), "out.eps")).empty(); }, 30000);
  ASSERT_FALSE(fichierEps.empty()) << "no out.eps\n" << s.p.TexteErreurs();
  s.AttendStable();
  EXPECT_EQ(testsupport::ReadFileText(appels), ligne) << "lp ran for the EPS file";
  const std::string enEps = testsupport::ReadFileText(fichierEps);
  EXPECT_EQ(enEps.rfind("%!PS-Adobe-3.0", 0), 0u);
  EXPECT_EQ(testsupport::RunProgram({"gs", "-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sDEVICE=nullpage", fichierEps}), 0);
  s.Quitte();
  EXPECT_TRUE(fs::exists(s.p.DossierUtilisateur() + "/TPRINT64.PRM") || fs::exists(s.p.Config() + "/Vorlane/TPRINT64.PRM"));
}

// File > Page setup...: Landscape, OK; the choice is in the print settings at the end, and at the
// next start the page setup shows it and the pages print turned for the printer.
TEST_F(Acceptance, ThePageSetupsLandscapeStaysForTheNextStart) {
  Seance s;
  const ImprimanteFactice imprimante(s);
  const std::string& copie = imprimante.copie;
  const std::string fichier = s.travail.path + "/score.mus";
  ASSERT_TRUE(testsupport::EcritPartitionLignes(fichier, 36));
  ASSERT_TRUE(s.Demarre(true, {fichier})) << s.p.TexteErreurs();
  constexpr int16_t kItemFormatImpression = 20;
  ASSERT_TRUE(s.Menu(kMenuFichier, kItemFormatImpression)) << "File > Page setup... showed nothing";
  const Image dialogue = s.AttendStable();
  // OK is the default button; the Landscape button sits 181 rows above it and 91 columns left.
  constexpr Point kDecalagePaysage{-181, -91};
  const Point ok = CentreBoutonParDefautBas(dialogue, 30);
  ASSERT_GE(ok.h, 0) << "no page setup dialog";
  s.Change([&] { testsupport::CliqueEtAttendLeProgramme(s.w, Decale(ok, kDecalagePaysage)); });
  s.Change([&] { testsupport::CliqueEtAttendLeProgramme(s.w, ok); });
  s.Quitte();
  const std::string reglages = testsupport::ReadFileText(s.p.DossierUtilisateur() + "/TPRINT64.PRM");
  ASSERT_GT(reglages.size(), 5u + 2176u) << "no print settings with options";
  EXPECT_NE(reglages.find(std::string("~landscape\0", 11)), std::string::npos);

  Seance t;
  t.p.racine = s.p.Maison();
  t.p.chemins = s.p.chemins;
  ASSERT_TRUE(t.Demarre(true, {fichier})) << t.p.TexteErreurs();
  // The page setup shows landscape checked (the green tick) and portrait not, 144 columns left.
  ASSERT_TRUE(t.Menu(kMenuFichier, kItemFormatImpression));
  const Image reouvert = t.AttendStable();
  const Point ok2 = CentreBoutonParDefautBas(reouvert, 30);
  ASSERT_GE(ok2.h, 0) << "no page setup dialog";
  auto coche = [&reouvert](Point centre) {
    int verts = 0;
    for (int y = centre.v - 8; y <= centre.v + 8; ++y)
      for (int x = centre.h - 8; x <= centre.h + 8; ++x) {
        const uint32_t p = reouvert.At(x, y);
        const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        verts += g > 110 && r < 90 && b < 110 ? 1 : 0;
      }
    return verts;
  };
  const Point paysage = Decale(ok2, kDecalagePaysage);
  EXPECT_GT(coche(paysage), 5) << "landscape is not checked";
  EXPECT_EQ(coche(Decale(paysage, Point{0, -144})), 0) << "portrait is checked";
  if (HasFailure()) t.Garde(reouvert, "page-setup-again");
  t.Change([&] { t.Touche("Escape"); });
  DialogueTravail(t, nullptr, false);
  testsupport::Xdotool({"key", "Return"});
  testsupport::AttendQue([&] { return fs::exists(copie) && fs::file_size(copie) > 0; }, 60000);
  t.AttendStable();
  const std::string eps = testsupport::ReadFileText(copie);
  size_t pages = 0, tournees = 0;
  for (size_t at = eps.find("%%Page: "); at != std::string::npos; at = eps.find("%%Page: ", at + 1)) ++pages;
  for (size_t at = eps.find("-90 rotate"); at != std::string::npos; at = eps.find("-90 rotate", at + 1)) ++tournees;
  EXPECT_GE(pages, 2u) << "36 bars on landscape pages";
  EXPECT_EQ(tournees, pages) << "every landscape page is turned for the printer";
  t.Quitte();
}

}  // namespace
}  // namespace acceptance
