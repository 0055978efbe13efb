// The start and the end of a session: the first start asks the language, chosen by the
// mouse, and prints nothing but its start times; the new piano score shows both its staves;
// quitting with unsaved changes asks first.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "acceptance/Seance.h"

namespace acceptance {
namespace {

// The lines of a text, empty ones left out.
std::vector<std::string> Lignes(const std::string& texte) {
  std::vector<std::string> lignes;
  std::istringstream in(texte);
  for (std::string l; std::getline(in, l);)
    if (!l.empty()) lignes.push_back(l);
  return lignes;
}

// The first start, from a working folder that holds nothing of the program's: the language
// chooser comes, a click on English ends it and the program goes on to its score window. It
// prints only its two start times, and the standard error holds only its journal's start and
// the sound base's installation.
TEST_F(Acceptance, TheFirstStartAsksTheLanguageAndPrintsNoError) {
  Seance s;
  s.p.langue = false;
  s.p.Prepare();
  s.p.Lance();
  s.w = s.p.Fenetre();
  ASSERT_NE(s.w, 0u) << s.p.TexteErreurs();
  testsupport::Xdotool({"windowfocus", "--sync", std::to_string(s.w)});
  const Image chooser = s.AttendStable();
  ASSERT_EQ(s.p.TexteSortie().find("Init time"), std::string::npos) << "the start ended before a language was chosen";
  const std::string langue = s.p.DossierUtilisateur() + "/Langue.cfg";
  EXPECT_FALSE(fs::exists(langue));
  // English: the first button of the chooser, at its place over the first start's window.
  testsupport::Clique(s.w, Point{104, 165});
  s.p.AttendFinDemarrage();
  const Image apres = s.AttendStable();
  if (!fs::exists(langue)) s.Garde(chooser, "language-chooser");
  ASSERT_TRUE(fs::exists(langue)) << "the click on English chose no language";
  EXPECT_NE(s.p.TexteSortie().find("Init time"), std::string::npos) << "the start did not go on";
  EXPECT_FALSE(Portees(apres).empty()) << "no staff in the window after the start";

  const std::vector<std::string> sortie = Lignes(s.p.TexteSortie());
  ASSERT_EQ(sortie.size(), 2u) << s.p.TexteSortie();
  EXPECT_EQ(sortie[0].rfind("*** Ostinel Starting time : ", 0), 0u) << sortie[0];
  EXPECT_EQ(sortie[1].rfind("*** Ostinel Init time : ", 0), 0u) << sortie[1];
  // The journal's start, then only the sound base's copy and load.
  const std::vector<std::string> erreurs = Lignes(s.p.TexteErreurs());
  ASSERT_GE(erreurs.size(), 1u) << s.p.TexteErreurs();
  EXPECT_NE(erreurs[0].find(" Starting"), std::string::npos) << erreurs[0];
  for (size_t i = 1; i < erreurs.size(); ++i) {
    EXPECT_TRUE(erreurs[i].find(" InstalleBase : [") != std::string::npos ||
                erreurs[i].find(" InitBaseDeSon [") != std::string::npos)
        << erreurs[i];
    // A folder base is named once, by its folder.
    EXPECT_EQ(erreurs[i].find("Lumo.sdb/Lumo.sdb"), std::string::npos) << erreurs[i];
  }
  s.Quitte();
}

// A start gives a new piano score: two staves, both wholly in the window, the upper one
// above the lower one at a piano's distance (less than five staff heights apart).
TEST_F(Acceptance, TheNewPianoScoreShowsBothStaves) {
  Seance s;
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  const Image ecran = s.AttendStable();
  const std::vector<PixelStaff> staves = Portees(ecran);
  if (staves.size() != 2) s.Garde(ecran, "new-piano-score");
  ASSERT_EQ(staves.size(), 2u) << "staves wholly in view";
  EXPECT_NEAR(staves[0].space, staves[1].space, 0.6);
  EXPECT_GT(staves[1].Top(), staves[0].Bottom());
  EXPECT_LT(staves[1].Top() - staves[0].Bottom(), 5 * 4 * staves[0].space);
  s.Quitte();
}

// A note typed and Ctrl+Q: the program asks before it quits, and is still running with the
// question shown; Escape keeps the score, and its window, open. Asked again, Don't Save ends
// the program at once, cleanly.
TEST_F(Acceptance, QuittingWithUnsavedChangesAsksFirst) {
  Seance s;
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  s.Noires({"g"});
  const Image avant = s.AttendStable();
  s.Touche("ctrl+q");
  EXPECT_FALSE(s.p.Attend(2000)) << "the program quit without asking, status " << s.p.status;
  if (s.p.pid < 0) return;
  const Image question = s.AttendStable();
  EXPECT_GT(testsupport::NbPixelsDifferents(question, avant), 2000) << "no question on the screen";
  s.Touches({"Escape"});
  EXPECT_FALSE(s.p.Attend(1000)) << "Escape quit the program";
  EXPECT_LT(testsupport::NbPixelsDifferents(s.AttendStable(), avant), 200) << "the score did not come back as it was";
  if (HasFailure()) s.Garde(question, "quit-question");

  s.Touche("ctrl+q");
  ASSERT_TRUE(testsupport::AttendQue([&] { return s.Ecran().pixels != avant.pixels; }, 30000)) << "no second question";
  const Image encore = s.AttendStable();
  // Don't Save: the leftmost of the question's three buttons, 241 pixels left of Save, the
  // default one.
  const Point save = CentreBoutonParDefaut(encore);
  ASSERT_GT(save.h, 241) << "no default button on the question";
  testsupport::Clique(s.w, Point{save.v, static_cast<int16_t>(save.h - 241)});
  const bool fini = s.p.Attend(60000);
  if (!fini) {
    s.Garde(encore, "quit-question-again");
    s.Garde(s.Ecran(), "quit-after-dont-save");
  }
  ASSERT_TRUE(fini) << "Don't Save did not quit\n" << s.p.TexteErreurs();
  EXPECT_EQ(s.p.status, 0) << s.p.TexteErreurs();
  EXPECT_TRUE(testsupport::SansRapportSanitizer(s.p.TexteErreurs())) << s.p.TexteErreurs();
}

// A score saved and left open when the program quit is open again at the next start, in place
// of a new empty score: the window is that file's, so Ctrl+S writes it again without asking.
TEST_F(Acceptance, TheNextStartReopensTheScoreLeftOpen) {
  Seance s;
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  s.Noires({"g"});
  const std::string chemin = s.SauveSous("reprise");
  ASSERT_FALSE(chemin.empty()) << "the score was not saved";
  s.Quitte();
  const auto ecrit = fs::last_write_time(chemin);
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  s.Noires({"a"});
  s.Touche("ctrl+s");
  const bool resauve = testsupport::AttendQue([&] { return fs::last_write_time(chemin) != ecrit; });
  if (!resauve) s.Garde(s.Ecran(), "reopened-score");
  EXPECT_TRUE(resauve) << "the window at the second start is not the saved score's";
  s.QuitteSansSauver();
}

// The online search window and a script editor left open are open again at the next start:
// the quit that follows finds them open and records them again.
TEST_F(Acceptance, TheNextStartReopensTheSearchWindowAndTheScriptEditor) {
  Seance s;
  s.p.Prepare();
  const std::string script = s.travail.path + "/reprise.vos";
  ASSERT_TRUE(testsupport::WriteFileText(script, "print(\"again\")\n"));
  // "3.02", then "QUIN" and a "SCRI" record: path, volume, folder id, folder, state 0.
  std::string autoload = "3.02QUINSCRI";
  auto champ = [&](const std::string& texte) {
    std::string b(780, '\0');
    b.replace(0, texte.size(), texte);
    autoload += b;
  };
  champ(script);
  autoload += std::string(6, '\0');
  champ(s.travail.path + "/");
  autoload += std::string(2, '\0');
  ASSERT_TRUE(testsupport::WriteFileText(s.p.DossierUtilisateur() + "/AUTOLOAD.CFG", autoload));
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  // The file is written anew from the windows open at the quit.
  ASSERT_TRUE(fs::remove(s.p.DossierUtilisateur() + "/AUTOLOAD.CFG"));
  s.Quitte();
  const std::string ecrit = testsupport::ReadFileText(s.p.DossierUtilisateur() + "/AUTOLOAD.CFG");
  EXPECT_NE(ecrit.find("QUIN"), std::string::npos);
  const size_t scri = ecrit.find("SCRI");
  ASSERT_NE(scri, std::string::npos);
  EXPECT_EQ(ecrit.compare(scri + 4, script.size() + 1, script.c_str(), script.size() + 1), 0);
}

// A first run quit at once has used the program for seconds: the usage file it leaves counts
// the time of the run, not the time since the machine started.
TEST_F(Acceptance, AFirstRunCountsOnlyItsOwnTime) {
  Seance s;
  ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
  const auto debut = std::chrono::steady_clock::now();
  s.Quitte();
  const auto secondes = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - debut).count();
  std::ifstream stat(s.p.DossierUtilisateur() + "/Tessaro.stat", std::ios::binary);
  uint8_t octets[4] = {};
  ASSERT_TRUE(stat.read(reinterpret_cast<char*>(octets), 4)) << "no usage file";
  const uint32_t total = octets[0] | octets[1] << 8 | octets[2] << 16 | static_cast<uint32_t>(octets[3]) << 24;
  EXPECT_LE(total, static_cast<uint32_t>(secondes + 60)) << "seconds of use counted for a run this short";
}

// The toolkit's settings file of a fresh home after one run quit normally: the font map's
// defaults and the run's own statistics (one run, ended normally, its time, the window's
// place), nothing the user did not set.
TEST_F(Acceptance, AFreshHomesToolkitSettingsHoldTheDefaultsAndTheRunsOwnStatistics) {
  {
    Seance s;
    ASSERT_TRUE(s.Demarre()) << s.p.TexteErreurs();
    s.Quitte();
    EXPECT_EQ(s.p.status, 0) << s.p.TexteErreurs();
    const std::string ini = s.p.Config() + "/IXELPREF/wixel.ini";
    ASSERT_TRUE(fs::exists(ini)) << ini;
    std::set<std::string> cles;
    for (const std::string& ligne : Lignes(testsupport::ReadFileText(ini))) {
      const size_t egal = ligne.find('=');
      ASSERT_NE(egal, std::string::npos) << ligne;
      const std::string cle = ligne.substr(0, egal), valeur = ligne.substr(egal + 1);
      cles.insert(cle);
      if (cle.rfind("Fontes|", 0) == 0) continue;
      if (cle == "Tessaro|NbExec") {
        EXPECT_EQ(valeur.rfind("1 ", 0), 0u) << ligne;
      } else if (cle == "Tessaro|Crash") {
        EXPECT_EQ(valeur, "0 (Derniere execution complete)");
      } else {
        EXPECT_TRUE(cle == "Tessaro|Duree" || cle == "Tessaro|Aire") << ligne;
      }
    }
    EXPECT_TRUE(cles.contains("Tessaro|Crash"));
    EXPECT_TRUE(cles.contains("Tessaro|Duree"));
    EXPECT_TRUE(cles.contains("Fontes|Times New Roman"));
    EXPECT_FALSE(cles.contains("Tessaro|NbCrash"));
  }
}

}  // namespace
}  // namespace acceptance
