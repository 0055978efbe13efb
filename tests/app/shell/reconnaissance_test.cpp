// The link to the recognition program: the command file's lines and pairs, the scores it
// opens, the link file written at each start, the menu item and the launch on this platform.
#include "app/shell/Reconnaissance.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell/Menus.h"
#include "app/shell/Shell.h"
#include "engine/files/Chargement.h"
#include "engine/files/Sauvegarde.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/score/Partition.h"
#include "support/DocumentsShell.h"
#include "support/FilesAndPrograms.h"
#include "support/MenuBarReset.h"
#include "support/ShellInstall.h"
#include "toolkit/files/IxelFileBasics.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/resources/IxelResources.h"

namespace reconnaissance_test {

// Drives the link with the recognition program through real files in a temporary user folder, then
// pins down the platform's media answers. The fixture points two paths at folders made under the
// test directory, one for the files the link exchanges and one for scores. Parsing is tested alone
// by passing a callback that records paths in a global list, while the full route reads the
// command file from disk and opens score windows. The search for the program keeps its answer, so
// tests that vary the path file depend on the shell globals being reset between cases. The media
// tests at the end need no fixture.
std::vector<std::string> gOuverts;
// Stands in for the real opener; returning true reports each score as opened, so the list holds
// exactly the paths the parser passed on, in order.
bool NoteOuverture(const char* chemin) {
  gOuverts.push_back(chemin);
  return true;
}

// Menu 1001 item 14 after a menu update, with the English menus installed for the call.
bool ItemScanActif() {
  const int16_t langue = testsupport::InstalleShellAnglais();
  EXPECT_GT(langue, 0);
  MetAJourMenus();
  // The item's state is copied out here because the menus are torn down before the function
  // returns.
  const bool actif = IsMenuItemEnabled(GetMenuHandle(1001), 14);
  testsupport::DefaitMenusEtFenetres();
  CloseResFile(langue);
  return actif;
}

class Reconnaissance : public testsupport::ShellInstall {
 protected:
  // The base set-up runs first, since the folders are made under its directory. The recorded paths
  // are global and would otherwise carry over from an earlier test.
  void SetUp() override {
    ShellInstall::SetUp();
    utilisateur = dir.MakeFolder("config/Vorlane");
    scores = dir.MakeFolder("scans");
    gOuverts.clear();
  }
  std::string Utilisateur(const std::string& nom) const { return utilisateur + "/" + nom; }
  std::string utilisateur, scores;
};

TEST_F(Reconnaissance, CommandLinesEndingInCrLfOrBothPairTheSameWay) {
  dir.MakeFile("scans/a.vor", "x");
  dir.MakeFile("scans/b.vor", "x");
  // This file sits where "../b.vor" would lead from the scans folder, so that pair is refused for
  // its folder part and not because the file is missing.
  dir.MakeFile("b.vor", "outside");
  // The last pair gives its folder with a trailing slash, and the expected path still has a single
  // one: "b.vor" with "scans/" gives "scans/b.vor".
  for (const std::string fin : {"\r", "\n", "\r\n"}) {
    // An empty name pairs with the next line; a missing file and a name with a folder
    // part open nothing.
    const std::string texte = "a.vor" + fin + scores + fin + fin + scores + fin + "missing.vor" + fin + scores +
                              fin + "../b.vor" + fin + scores + fin + "b.vor" + fin + scores + "/" + fin;
    gOuverts.clear();
    LitCommandeReconnaissance(texte.data(), static_cast<int32_t>(texte.size()), NoteOuverture);
    EXPECT_EQ(gOuverts, (std::vector<std::string>{scores + "/a.vor", scores + "/b.vor"})) << int(fin[0]);
  }
  // Without an end on its last line, and a name with no folder line after it.
  const std::string texte = "a.vor\n" + scores + "\nb.vor";
  // Here "b.vor" is the third line and would start a second pair, but the text stops before its
  // folder, so only the first pair is opened.
  gOuverts.clear();
  LitCommandeReconnaissance(texte.data(), static_cast<int32_t>(texte.size()), NoteOuverture);
  EXPECT_EQ(gOuverts, std::vector<std::string>{scores + "/a.vor"});
}

TEST_F(Reconnaissance, TheListedScoresOpenInWindowsAndTheCommandFileGoes) {
  // A real score is saved to disk first, because this test goes through the actual opener. It must
  // be closed again before the command file is read, or the check for no score windows would fail.
  DocumentPartition* doc = CreeFenetreDocument(0);
  ASSERT_NE(doc, nullptr);
  std::snprintf(doc->path, sizeof doc->path, "%s/Scan.vor", scores.c_str());
  doc->fileKind = 1;
  NoteDossierDocument(doc);
  ASSERT_TRUE(SauveDocument(doc, false, true, 1, nullptr, false, false, nullptr, true));
  FermeDocument(doc);
  // The unreadable score is listed first, which shows that a failed opening does not stop the
  // pairs after it.
  dir.MakeFile("scans/Broken.vor", "not a score");
  testsupport::WriteFileText(Utilisateur(kFichierCommandeReconnaissance),
                             "Broken.vor\r\n" + scores + "\r\nScan.vor\r\n" + scores + "\r\n");
  VerifieCommandeReconnaissance();  // the link is not on yet
  EXPECT_TRUE(testsupport::ScoreWindows().empty());
  EXPECT_TRUE(FileExists(Utilisateur(kFichierCommandeReconnaissance).c_str()));
  ActiveLienReconnaissance();
  // The same call now consumes the file: the readable score gets a window and the command file is
  // deleted, even though one of its two scores failed to open.
  VerifieCommandeReconnaissance();
  const std::vector<DocumentPartition*> ouverts = testsupport::ScoreWindows();
  ASSERT_EQ(ouverts.size(), 1u);
  EXPECT_EQ(std::string(ouverts[0]->path), scores + "/Scan.vor");
  EXPECT_FALSE(FileExists(Utilisateur(kFichierCommandeReconnaissance).c_str()));
}

TEST_F(Reconnaissance, EachStartRewritesTheSameThreeLinkLines) {
  EcritFichierLienReconnaissance();
  const std::string premier = testsupport::ReadFileText(Utilisateur(kFichierLienReconnaissance));
  EcritFichierLienReconnaissance();
  EXPECT_EQ(testsupport::ReadFileText(Utilisateur(kFichierLienReconnaissance)), premier);
  char application[kIxelPathBufferSize] = "";
  GetApplicationPath(application);
  std::string nom = application;
  // Keeps what follows the last slash. With no slash, rfind gives npos, adding 1 wraps to 0, and
  // the whole name is kept.
  nom = nom.substr(nom.rfind('/') + 1);
  char depart[kIxelPathBufferSize] = "";
  GetCheminDepart(depart);
  EXPECT_EQ(premier, nom + "\r1562\r" + depart + "\r");
  // Each line ends in a bare carriage return; a line feed anywhere would break the format.
  EXPECT_EQ(premier.find('\n'), std::string::npos);
}

TEST_F(Reconnaissance, WithoutItsPathFileTheProgramCountsAsMissing) {
  EXPECT_FALSE(ItemScanActif());
  EXPECT_FALSE(LienReconnaissancePret());
  // Found once, the answer stays for the run.
  const std::string glimmet = dir.MakeFolder("Glimmet");
  dir.MakeFile("Glimmet/Glimmet.exe", "MZ");
  // Path file and program are both in place now, so only the remembered answer can make the next
  // check false.
  testsupport::WriteFileText(Utilisateur(kFichierCheminReconnaissance), "1562\n" + glimmet + "\n0\n");
  EXPECT_FALSE(LienReconnaissancePret());
}

TEST_F(Reconnaissance, ThePathFileNamesTheFolderOfTheProgram) {
  const std::string glimmet = dir.MakeFolder("Glimmet");
  // The folder is on the second line. Carriage returns are used here and line feeds in other
  // tests, so the reader has to take both.
  testsupport::WriteFileText(Utilisateur(kFichierCheminReconnaissance), "1562\r" + glimmet + "\r0\r");
  dir.MakeFile("Glimmet/Glimmet.exe", "MZ");
  EXPECT_TRUE(ItemScanActif());
  EXPECT_TRUE(LienReconnaissancePret());
  // This platform has no launcher for it.
  const int32_t avant = GetNbAvertissements();
  EXPECT_FALSE(LanceReconnaissance());
  EXPECT_EQ(GetNbAvertissements(), avant + 1);
  EXPECT_STREQ(GetDernierAvertissement(), "Can't locate Glimmet.exe");
}

TEST_F(Reconnaissance, APathFileWithoutTheProgramOrWithAMissingFolder) {
  const std::string glimmet = dir.MakeFolder("Glimmet");
  for (const std::string& texte : {"1562\n" + glimmet + "\n0\n", std::string("1562\n/no/such/folder\n0\n"), std::string("")}) {
    // Without this reset the first case's negative answer would be kept, and the later texts would
    // pass without being read.
    ResetShellGlobals();
    testsupport::WriteFileText(Utilisateur(kFichierCheminReconnaissance), texte);
    EXPECT_FALSE(LienReconnaissancePret()) << texte;
  }
}

}  // namespace reconnaissance_test

TEST(MediaPlateforme, ImagesAreTheOnlyMediaCapabilityAndNoProgramIsLaunched) {
  struct Cas {
    const char* nom;
    bool oui;
  };
  // Case is ignored but the whole name must match: "MediaCanManageImage", one letter short, gets
  // null, as do the empty name and a null pointer.
  const Cas cas[] = {{"MediaCanManageImages", true}, {"mediacanmanageimages", true}, {"MEDIACANMANAGEIMAGES", true},
                     {"MediaCanManageSounds", false}, {"MediaCanManageImage", false}, {"", false}, {nullptr, false}};
  for (const Cas& c : cas) {
    const char* r = MediaPeut(c.nom);
    if (c.oui) {
      ASSERT_NE(r, nullptr) << c.nom;
      EXPECT_STREQ(r, "Yes");
    } else {
      EXPECT_EQ(r, nullptr) << (c.nom != nullptr ? c.nom : "null");
    }
  }
  EXPECT_EQ(LanceApplication("Glimmet.exe", ""), -1);
  EXPECT_EQ(LanceApplication(nullptr, nullptr), -1);
}

// Every movie operation, on a named record and on none, twice over in two orders: the answers
// are the platform's fixed ones and the record stays as it was.
TEST(MediaPlateforme, MovieOperationsAnswerTheirFixedValuesAndChangeNothing) {
  FilmScript film{};
  std::snprintf(film.fichier, sizeof film.fichier, "%s", "Clip.mov");
  const FilmScript avant = film;
  using Operation = int (*)(FilmScript*);
  // Lambdas without captures convert to plain function pointers, so one table holds calls of
  // different signatures. Each yields 0 when its answer is the expected one; calls whose result is
  // dropped are only checked for leaving the record alone.
  const Operation operations[] = {
      [](FilmScript* f) { InitialiseFilm(f); return 0; },
      [](FilmScript* f) { CreeFichierFilm("New.mov", f); return 0; },
      [](FilmScript* f) { PrepareFilm(f); return 0; },
      [](FilmScript* f) { DemarreFilm(f); return 0; },
      [](FilmScript* f) { ArreteFilm(f); return 0; },
      [](FilmScript* f) { IdleFilm(f); return 0; },
      [](FilmScript* f) { SetVolumeFilm(f, 200); return 0; },
      [](FilmScript* f) { GetVolumeFilm(f); return 0; },
      [](FilmScript* f) { SetTempsFilm(f, 12.5); return 0; },
      [](FilmScript* f) { GetTempsFilm(f); return 0; },
      [](FilmScript* f) { return GetDureeFilm(f) == 0.0 ? 0 : 1; },
      [](FilmScript* f) { GetCadreFilm(f); return 0; },
      [](FilmScript* f) { const int16_t zone[4] = {0, 0, 100, 100}; SetCadreFilm(f, zone); return 0; },
      [](FilmScript* f) { EstTexteFilm(f); return 0; },
      [](FilmScript* f) { return static_cast<int>(EstSonFilm(f)); },
      [](FilmScript* f) { return static_cast<int>(EstVideoFilm(f)); },
      [](FilmScript* f) { return static_cast<int>(ChoisitCompressionSon(f)); },
      [](FilmScript* f) { return static_cast<int>(GetCompressionSon(f)); },
      [](FilmScript* f) { return static_cast<int>(ImportePisteFilm(f)); },
      [](FilmScript* f) { ExportePisteFilm(f); return 0; },
      [](FilmScript* f) { AjouteTexteFilm(f); return 0; },
      [](FilmScript* f) { return static_cast<int>(EnleveTextesFilm(f)); },
      [](FilmScript* f) { return static_cast<int>(EnleveSonsFilm(f)); },
      [](FilmScript* f) { EnleveVideoFilm(f, 1.0, 2.0); return 0; },
      [](FilmScript* f) { AjouteImageFilm(f); return 0; },
      [](FilmScript* f) { return static_cast<int>(ValideFilm(f)); },
      [](FilmScript* f) { ChoisitEffetFilm(f); return 0; },
      [](FilmScript* f) { return static_cast<int>(AjouteEffetFilm(f)); },
      [](FilmScript* f) { return static_cast<int>(EnleveEffetsFilm(f)); },
      [](FilmScript* f) { return static_cast<int>(AttacheFilmDialogue(f)); },
      [](FilmScript* f) { FermeFilm(f); return 0; },
  };
  const size_t n = sizeof operations / sizeof operations[0];
  for (int tour = 0; tour < 2; ++tour)
    for (size_t k = 0; k < n; ++k) {
      // The second round runs backwards: with 31 entries, k = 0 gives index 30, so closing comes
      // first and initialising last. An answer that depended on an earlier call would show up in
      // one of the orders.
      const size_t i = tour == 0 ? k : n - 1 - k;
      EXPECT_EQ(operations[i](&film), 0) << i;
      EXPECT_EQ(operations[i](nullptr), 0) << i;
      // Comparing bytes against the copy taken before the first call catches a change to any
      // field, including the file name.
      EXPECT_EQ(std::memcmp(&film, &avant, sizeof film), 0) << i;
    }
}
