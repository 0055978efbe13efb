// ToDelete.txt: the listed files inside the program's folders go, the others stay.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/editing/FichiersASupprimer.h"
#include "support/TempFolder.h"
#include "toolkit/folders/IxelFolders.h"

namespace {

namespace fs = std::filesystem;

// The folder base serves as the configuration home, so its subfolder in utilisateur counts as a
// program folder, while ailleurs lies outside. TearDown removes the variable because the
// environment is shared by the whole process.
class FichiersASupprimer : public ::testing::Test {
 protected:
  testsupport::TempFolder base, ailleurs;
  std::string utilisateur;
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", base.path.c_str(), 1);
    utilisateur = base.path + "/Vorlane";
    fs::create_directories(utilisateur + "/Sous");
  }
  void TearDown() override { unsetenv("XDG_CONFIG_HOME"); }
  static std::string Fichier(const std::string& path) {
    std::ofstream(path) << "x";
    return path;
  }
};

TEST_F(FichiersASupprimer, OnlyFilesInsideTheProgramsFoldersAreDeleted) {
  std::string dedans = Fichier(utilisateur + "/Sous/vieux.tmp");
  std::string second = Fichier(utilisateur + "/second.tmp");
  std::string dehors = Fichier(ailleurs.path + "/document.txt");
  std::string remonte = Fichier(base.path + "/voisin.txt");
  std::string lien = utilisateur + "/lien";
  fs::create_symlink(ailleurs.path, lien);
  // Two entries lie inside, with an empty line between them. The other three must be refused: a
  // plain outside path, one whose two ".." climb from Sous to voisin.txt in base, and one that
  // goes through the link into ailleurs. The last two begin with the program folder's path, so
  // comparing the start of the text would not be enough.
  std::ofstream(utilisateur + "/ToDelete.txt") << dedans << "\n\n"
                                               << second << "\n"
                                               << dehors << "\n"
                                               << utilisateur << "/Sous/../../voisin.txt\n"
                                               << lien << "/document.txt\n";
  char avant[1024];
  GetCurrentDirPath(avant, sizeof avant);
  SupprimeFichiersListes();
  EXPECT_FALSE(fs::exists(dedans));
  EXPECT_FALSE(fs::exists(second));
  // The direct path and the one through the link name this same file, so it checks both entries.
  EXPECT_TRUE(fs::exists(dehors));
  EXPECT_TRUE(fs::exists(remonte));
  EXPECT_FALSE(fs::exists(utilisateur + "/ToDelete.txt"));
  char apres[1024];
  GetCurrentDirPath(apres, sizeof apres);
  EXPECT_STREQ(avant, apres);
}

TEST_F(FichiersASupprimer, NoListLeavesEverythingAndAnEntryIsAppended) {
  SupprimeFichiersListes();
  EXPECT_FALSE(fs::exists(utilisateur + "/ToDelete.txt"));
  char avant[1024];
  GetCurrentDirPath(avant, sizeof avant);
  // The entry is given as a bare name and is written with the current folder in front, hence the
  // change of folder.
  ASSERT_TRUE(ChangeToFolderPath((utilisateur + "/Sous/").c_str()));
  AjouteFichierASupprimer("a.tmp");
  ChangeToFolderPath(avant);
  std::ifstream f(utilisateur + "/ToDelete.txt");
  std::string ligne;
  std::getline(f, ligne);
  // Looks for the end of the path only, so the spelling of the temporary folder in front does not
  // matter.
  EXPECT_NE(ligne.find("/Vorlane/Sous/a.tmp"), std::string::npos) << ligne;
  EXPECT_TRUE(EstDansDossiersProgramme((utilisateur + "/Sous").c_str()));
  EXPECT_FALSE(EstDansDossiersProgramme(ailleurs.path.c_str()));
}

// A line longer than an entry is skipped whole (its tail names a program file, which stays),
// and a relative path is no entry even where the current folder would make it one.
TEST_F(FichiersASupprimer, OverLongLinesAndRelativePathsAreNoEntries) {
  std::string cache = Fichier(utilisateur + "/Sous/cache.tmp");
  std::string relatif = Fichier(utilisateur + "/relatif.tmp");
  std::string dernier = Fichier(utilisateur + "/dernier.tmp");
  // Pads the line to 300 characters: a path of 60 gets 240 fillers. A path longer than 300 would
  // wrap the unsigned subtraction and ask for a huge string.
  std::string tete(300 - cache.size(), 'x');
  std::ofstream(utilisateur + "/ToDelete.txt") << tete << cache << "\nrelatif.tmp\n" << dernier;  // no final line feed
  char avant[1024];
  GetCurrentDirPath(avant, sizeof avant);
  ASSERT_TRUE(ChangeToFolderPath((utilisateur + "/").c_str()));
  SupprimeFichiersListes();
  ChangeToFolderPath(avant);
  EXPECT_TRUE(fs::exists(cache));
  EXPECT_TRUE(fs::exists(relatif));
  // The last line counts as an entry even without its line feed.
  EXPECT_FALSE(fs::exists(dernier));
  EXPECT_FALSE(fs::exists(utilisateur + "/ToDelete.txt"));
}

TEST_F(FichiersASupprimer, AnEntryLongerThanALineIsNotAppended) {
  char avant[1024];
  GetCurrentDirPath(avant, sizeof avant);
  ASSERT_TRUE(ChangeToFolderPath((utilisateur + "/Sous/").c_str()));
  AjouteFichierASupprimer(std::string(300, 'n').c_str());
  // Follows the refused name, so the file must hold this entry alone: the second getline fails.
  AjouteFichierASupprimer("court.tmp");
  ChangeToFolderPath(avant);
  std::ifstream f(utilisateur + "/ToDelete.txt");
  std::string ligne, autre;
  std::getline(f, ligne);
  EXPECT_NE(ligne.find("/Sous/court.tmp"), std::string::npos) << ligne;
  EXPECT_FALSE(std::getline(f, autre));
}

}  // namespace
