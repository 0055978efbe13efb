// The VorScript manual installed in the documents folder opens from Help > VorScript manual,
// and Ctrl+P prints it through the CUPS stand-ins: lp gets one job whose PostScript ghostscript
// reads, its first page headed "Table of contents", its link to chapter 1 reading its page.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "Exports.h"
#include "Seance.h"
#include "script/tools/manual/ManualFiles.h"
#include "support/FakePrograms.h"
#include "support/FilesAndPrograms.h"
#include "support/ServeurHttps.h"
#include "toolkit/digest/EmpreinteSha256.h"

namespace acceptance {
namespace {

namespace fs = std::filesystem;

constexpr int16_t kMenuAide = 1011, kItemManuel = 14;

// A small manual: contents, a break, a chapter with a table.
bool EcritManuel(const std::string& dossier, const char* nom = "vorscript_1.7.1_manual") {
  fs::create_directories(dossier);
  ManualFileData m;
  m.text =
      "[$T-2.]Contents\r[$J1. Introduction$1.]\r[$E]\r[$T1.]1. Introduction\rVorScript drives the program.\r"
      "\t[$ANC2||]Name|Value|\r\t[$ANC2||]Score|The score|\r";
  SectionEntry contents, chapter;
  contents.number = -2;
  std::snprintf(contents.title, sizeof contents.title, "%s", "Contents");
  chapter.number = 1;
  chapter.offset = static_cast<int32_t>(m.text.find("[$T1.]"));
  std::snprintf(chapter.title, sizeof chapter.title, "%s", "Introduction");
  m.sections = {contents, chapter};
  m.compressed = 1;
  return WriteManualFile((dossier + "/" + nom).c_str(), m);
}

TEST_F(Acceptance, TheVorScriptManualOpensFromTheHelpMenuAndPrints) {
  if (!fs::exists("/usr/bin/gs") || !fs::exists("/usr/bin/ps2ascii")) GTEST_SKIP() << "ghostscript is not installed";
  Seance s;
  const ImprimanteFactice imprimante(s);
  ASSERT_TRUE(EcritManuel(s.p.Maison() + "/Vorlane Documents/Docs/VorScript"));
  ASSERT_TRUE(s.Demarre(true)) << s.p.TexteErreurs();
  const Image avant = s.AttendStable();
  ASSERT_TRUE(s.Menu(kMenuAide, kItemManuel)) << "Help > VorScript manual showed nothing\n" << s.p.TexteErreurs();
  const Image manuel = s.AttendStable();
  EXPECT_GT(testsupport::NbPixelsDifferents(manuel, avant), 20000) << "no manual window";
  s.Touche("ctrl+p");
  testsupport::AttendQue([&] { return testsupport::NbPixelsDifferents(s.Ecran(), manuel) > 20000; }, 30000);
  const Image apercu = s.AttendStable();
  s.Touche("Return");
  testsupport::AttendQue([&] { return testsupport::NbPixelsDifferents(s.Ecran(), apercu) > 20000; }, 30000);
  const Image travail = s.AttendStable();
  s.Touche("Return");
  testsupport::AttendQue([&] { return fs::exists(imprimante.copie) && fs::file_size(imprimante.copie) > 0; }, 60000);
  const std::string ligne = testsupport::ReadFileText(imprimante.appels);
  if (ligne.empty()) {
    s.Garde(manuel, "manual-window");
    s.Garde(apercu, "manual-preview");
    s.Garde(travail, "manual-job-dialog");
  }
  ASSERT_FALSE(ligne.empty()) << "lp was not run\n" << s.p.TexteErreurs();
  EXPECT_EQ(ligne.find('\n'), ligne.size() - 1) << "lp ran once: " << ligne;
  const std::string texte = s.travail.path + "/job.txt";
  ASSERT_EQ(testsupport::RunProgram({"sh", "-c", "ps2ascii '" + imprimante.copie + "' > '" + texte + "'"}), 0);
  // ps2ascii gives the points, slashes and brackets as zero bytes.
  std::string lu = testsupport::ReadFileText(texte);
  std::replace(lu.begin(), lu.end(), '\0', '.');
  const size_t fin1 = lu.find("Page 1.2");
  ASSERT_NE(fin1, std::string::npos) << lu;
  const std::string page1 = lu.substr(0, fin1);
  EXPECT_NE(page1.find("Table of contents"), std::string::npos) << lu;
  EXPECT_NE(page1.find("1. Introduction .page 2."), std::string::npos) << lu;
  EXPECT_NE(lu.find("VorScript drives the program", fin1), std::string::npos) << lu;
  EXPECT_NE(lu.find("Page 2.2", fin1), std::string::npos) << lu;
  ASSERT_EQ(testsupport::RunProgram({"gs", "-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sDEVICE=png16m", "-r100",
                                     "-sOutputFile=" + s.travail.path + "/manual%d.png", imprimante.copie}),
            0);
  Image page;
  EXPECT_TRUE(testsupport::ReadPng(s.travail.path + "/manual1.png", &page));
  if (HasFailure()) s.Garde(page, "manual-printed-page");
  // The chapter's page: its header, its text and its table framed (the footer's date left out).
  Image chapitre;
  ASSERT_TRUE(testsupport::ReadPng(s.travail.path + "/manual2.png", &chapitre));
  EXPECT_TRUE(testsupport::MatchesGolden("acceptance/manual_printed_page", testsupport::Decoupe(chapitre, 0, 0, chapitre.width, 260), 8, 60));
  s.Quitte();
}

// A manual with chapters, a table and a link far from its target: the section list shows the
// chapters, a click on one scrolls the text to it, the link jumps to its chapter.
bool EcritManuelAChapitres(const std::string& dossier) {
  fs::create_directories(dossier);
  ManualFileData m;
  m.text = "[$T1.]1. Introduction\r[$J2._Tables$2.]\r";
  for (int i = 0; i < 60; ++i) m.text += "Filler line " + std::to_string(i) + "\r";
  m.text += "[$T1.1.]1.1 Details\rMore.\r";
  for (int i = 0; i < 60; ++i) m.text += "Other line " + std::to_string(i) + "\r";
  m.text += "[$T2.]2. Tables\r[$ANC2|100|100]Name|Value\r[$ANC2|100|100]Score|The score\rEnd.\r";
  const std::pair<int64_t, const char*> heads[] = {{1, "Introduction"}, {101, "Details"}, {2, "Tables"}};
  for (const auto& [number, title] : heads) {
    SectionEntry e;
    e.number = number;
    std::snprintf(e.title, sizeof e.title, "%s", title);
    m.sections.push_back(e);
  }
  return WriteManualFile((dossier + "/vorscript_1.7.1_manual").c_str(), m);
}

// The bounds of the section list's cream ground (255, 250, 244) on the screen.
bool CadreListe(const Image& image, int* gauche, int* haut, int* droite, int* bas) {
  *gauche = image.width, *haut = image.height, *droite = -1, *bas = -1;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if ((image.At(x, y) & 0xFFFFFF) == 0xFFFAF4) {
        *gauche = std::min(*gauche, x), *haut = std::min(*haut, y);
        *droite = std::max(*droite, x), *bas = std::max(*bas, y);
      }
  return *droite > *gauche + 90 && *bas > *haut + 30;
}

TEST_F(Acceptance, TheVorScriptManualShowsItsSectionsAndItsLinksJump) {
  Seance s;
  ASSERT_TRUE(EcritManuelAChapitres(s.p.Maison() + "/Vorlane Documents/Docs/VorScript"));
  ASSERT_TRUE(s.Demarre(true)) << s.p.TexteErreurs();
  s.AttendStable();
  ASSERT_TRUE(s.Menu(kMenuAide, kItemManuel)) << "Help > VorScript manual showed nothing\n" << s.p.TexteErreurs();
  const Image manuel = s.AttendStable();
  int gauche = 0, haut = 0, droite = 0, bas = 0;
  if (!CadreListe(manuel, &gauche, &haut, &droite, &bas)) s.Garde(manuel, "manual-section-list");
  ASSERT_TRUE(CadreListe(manuel, &gauche, &haut, &droite, &bas)) << "no section list";
  EXPECT_GE(droite - gauche + 1, 190);
  // The window about the list: its rows, the divider, its sideways bar and the text beside.
  const int largeur = std::min(droite + 330, manuel.width) - (gauche - 2);
  EXPECT_TRUE(testsupport::MatchesGolden("acceptance/manual_section_list",
                                         testsupport::Capture(s.w, gauche - 2, haut - 2, largeur, bas - haut + 24), 8, 60));
  // The second row, Tables (Details waits under Introduction): the text scrolls to it.
  Image tables;
  ASSERT_TRUE(s.Change([&] { testsupport::Clique(s.w, Point{static_cast<int16_t>(haut + 22), static_cast<int16_t>(gauche + 40)}); }, &tables))
      << "a click on a section did nothing";
  // Back at the top through the first row, then the link under the first heading jumps.
  Image debut;
  ASSERT_TRUE(s.Change([&] { testsupport::Clique(s.w, Point{static_cast<int16_t>(haut + 7), static_cast<int16_t>(gauche + 40)}); }, &debut));
  EXPECT_GT(testsupport::NbPixelsDifferents(debut, tables), 2000) << "the first section did not scroll back";
  Image saut;
  ASSERT_TRUE(s.Change([&] { testsupport::Clique(s.w, Point{static_cast<int16_t>(haut + 4 + 14 + 8), static_cast<int16_t>(droite + 5 + 4 + 20)}); }, &saut))
      << "the link did not jump";
  // The text right of the list as it stood at the chapter (the list itself follows the reading place).
  int autres = 0;
  for (int y = haut; y <= bas; ++y)
    for (int x = droite + 8; x < saut.width; ++x) autres += saut.At(x, y) != tables.At(x, y);
  EXPECT_LT(autres, 200) << "the link did not reach its chapter";
  if (HasFailure()) {
    s.Garde(manuel, "manual-section-list");
    s.Garde(tables, "manual-section-tables");
    s.Garde(saut, "manual-link-jump");
  }
  s.Quitte();
}

// Not installed: Help > VorScript manual offers the download; Return accepts it, the manual comes
// from the loopback server with its checksum file, is kept in the documents folder and shown. A
// second server whose checksum does not match leaves nothing installed.
TEST_F(Acceptance, TheVorScriptManualIsDownloadedWhenMissing) {
  for (const bool bonneEmpreinte : {true, false}) {
    testsupport::ServeurHttps serveur;
    ASSERT_NE(serveur.port, 0);
    testsupport::TempFolder fab;
    ASSERT_TRUE(EcritManuel(fab.path, "m"));
    const std::string octets = testsupport::ReadFileText(fab.File("m"));
    serveur.Fichier("resources/docs/vorscript/vorscript_1.7.1_manual", octets);
    serveur.Fichier("resources/docs/vorscript/vorscript_1.7.1_manual.sha256",
                    (bonneEmpreinte ? Sha256Text(octets.data(), octets.size()) : std::string(64, '0')) + "\n");
    Seance s;
    const std::string prefs = s.p.Config() + "/IXELPREF";
    fs::create_directories(prefs);
    ASSERT_TRUE(testsupport::WriteFileText(prefs + "/wixel.ini", "Support|Server=" + serveur.Adresse() +
                                                                     "\nSupport|CAFile=" + serveur.Certificat() + "\n"));
    fs::create_directories(s.p.DossierUtilisateur());
    ASSERT_TRUE(testsupport::WriteFileText(s.p.DossierUtilisateur() + "/CheckUpdateTesso.dat", "0\n"));
    ASSERT_TRUE(s.Demarre(true)) << s.p.TexteErreurs();
    const Image avant = s.AttendStable();
    ASSERT_TRUE(s.Menu(kMenuAide, kItemManuel)) << "no download question\n" << s.p.TexteErreurs();
    const Image question = s.AttendStable();
    s.Touche("Return");
    const std::string installe = s.p.Maison() + "/Vorlane Documents/Docs/VorScript/vorscript_1.7.1_manual";
    if (bonneEmpreinte) {
      testsupport::AttendQue([&] { return fs::exists(installe); }, 30000);
      ASSERT_TRUE(fs::exists(installe)) << s.p.TexteErreurs();
      EXPECT_EQ(testsupport::ReadFileText(installe), octets);
      testsupport::AttendQue([&] { return testsupport::NbPixelsDifferents(s.Ecran(), question) > 20000; }, 30000);
      const Image manuel = s.AttendStable();
      EXPECT_GT(testsupport::NbPixelsDifferents(manuel, avant), 20000) << "no manual window";
      if (HasFailure()) s.Garde(manuel, "manual-downloaded");
    } else {
      // The warning that the manual is not installed, then nothing in the folder.
      testsupport::AttendQue([&] { return testsupport::NbPixelsDifferents(s.Ecran(), question) > 2000; }, 30000);
      s.AttendStable();
      EXPECT_FALSE(fs::exists(installe));
      EXPECT_FALSE(fs::exists(installe + ".download"));
      s.Touche("Return");
      s.AttendStable();
    }
    EXPECT_NE(testsupport::ReadFileText(serveur.dossier.File("log")).find("GET /resources/docs/vorscript/vorscript_1.7.1_manual.sha256"),
              std::string::npos);
    s.Quitte();
  }
}

}  // namespace
}  // namespace acceptance
