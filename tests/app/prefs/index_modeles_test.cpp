// Staves.cfg: the browser state written and read back, its revisions, escaped names, and the
// installed copy taken when it is newer.
#include "app/prefs/IndexModeles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/DossierUtilisateur.h"
#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"

namespace {

// Builds the browser's state as if the folders had just been scanned, writes it to Staves.cfg or
// reads the file into it, and compares the two. A read does not create the lists: it fills in the
// stored values of folders and entries the browser already holds, so the tests start from the same
// two of each. Two version numbers decide between the user's file and the installed one, and a
// write raises only the user's.
IndexNavigateur Navigateur() {
  IndexNavigateur n;
  n.dossiers = {{"/opt/Staves/Orchestra", 0, 0}, {"/home/u/Staves", 0, 0}};
  n.entrees = {{"Violin.mus", "Orchestra", "", 0}, {"Odd \"name\"\n%.sta", "Orchestra", "", 0}};
  return n;
}

class IndexModeles : public ::testing::Test {
 protected:
  void SetUp() override { utilisateur.Installe(); }
  void TearDown() override { utilisateur.Retire(); }
  std::string Texte() const { return testsupport::ReadFileText(utilisateur.Fichier("Staves.cfg")); }
  testsupport::DossierUtilisateur utilisateur;
};

TEST_F(IndexModeles, EachWriteRaisesTheUserRevision) {
  IndexNavigateur n = Navigateur();
  n.versionInstallee = 3;
  // Top, left, bottom, right, written to the file in that order.
  n.aire = Rect{40, 50, 600, 900};
  n.dossiers[0].ouvert = 1;
  n.dossiers[1].valeur = 7;
  n.entrees[1].texte = "A \"quoted\" name";
  n.entrees[1].valeur = 2;
  ASSERT_TRUE(EcritIndexNavigateur(&n));
  EXPECT_NE(Texte().find("\nVersion 3 1 \nModelsBeginV102 \nAire 40 50 600 900 "), std::string::npos) << Texte();
  // The same object is written again: its installed version stays 3 while the user revision goes
  // from 1 to 2.
  ASSERT_TRUE(EcritIndexNavigateur(&n));
  EXPECT_NE(Texte().find("\nVersion 3 2 "), std::string::npos) << Texte();
  // Names from file names are escaped: one line per entry, no quote inside a value.
  EXPECT_NE(Texte().find("\nName \"Odd %22name%22%0A%25.sta\" \"Orchestra\" \"A %22quoted%22 name\" 2 "),
            std::string::npos)
      << Texte();

  // A fresh browser with its values at zero, so whatever the checks find came from the file.
  IndexNavigateur relu = Navigateur();
  relu.dossiers[0].path = "/OPT/staves/orchestra";  // folders compare without case
  ASSERT_TRUE(LitIndexNavigateur(&relu, nullptr));
  EXPECT_EQ(relu.versionInstallee, 3);
  EXPECT_EQ(relu.versionUtilisateur, 2);
  EXPECT_EQ(relu.aire.bottom, 600);
  EXPECT_EQ(relu.dossiers[0].ouvert, 1);
  EXPECT_EQ(relu.dossiers[1].valeur, 7);
  EXPECT_EQ(relu.entrees[1].nom, "Odd \"name\"\n%.sta");
  EXPECT_EQ(relu.entrees[1].texte, "A \"quoted\" name");
  EXPECT_EQ(relu.entrees[1].valeur, 2);
  EXPECT_EQ(relu.entrees[0].texte, "");
}

TEST_F(IndexModeles, AnEmptyBrowserWritesNothing) {
  // One folder but no entries: the write is refused before the revision is raised or a file
  // created.
  IndexNavigateur n;
  n.dossiers = {{"/x", 1, 1}};
  EXPECT_FALSE(EcritIndexNavigateur(&n));
  EXPECT_EQ(n.versionUtilisateur, 0);
  EXPECT_FALSE(std::filesystem::exists(utilisateur.Fichier("Staves.cfg")));
}

TEST_F(IndexModeles, TheInstalledCopyIsTakenWhenNewer) {
  testsupport::TempFolder installe;
  const std::string chemin = installe.path + "/Staves.cfg";
  // Writes the shortest acceptable file: the two version numbers and one entry, whose text tells
  // which copy was read.
  auto ecrit = [](const std::string& path, int a, int b, const char* texte) {
    const std::string t = "\nVersion " + std::to_string(a) + " " + std::to_string(b) +
                          " \nModelsBeginV102 \nName \"Violin.mus\" \"Orchestra\" \"" + texte + "\" 0 \nModelsEnd \n";
    testsupport::WriteFile(path, t.data(), t.size());
  };
  struct Cas {
    int userBase, userRevision, installedBase, installedRevision;
    const char* texte;
    int base, revision;
  } cas[] = {
      {3, 9, 1, 4, "installed", 4, 4},  // the installed revision 4 is above the user's base 3
      {4, 9, 1, 4, "user", 4, 9},
      {5, 9, 1, 4, "user", 5, 9},
  };
  // The installed revision is compared with the user's base, not with the user's revision: 4 > 3
  // takes the installed copy although the user is at revision 9, while bases 4 and 5 keep the
  // user's. A taken copy sets both numbers to 4.
  for (const Cas& c : cas) {
    ecrit(utilisateur.Fichier("Staves.cfg"), c.userBase, c.userRevision, "user");
    ecrit(chemin, c.installedBase, c.installedRevision, "installed");
    IndexNavigateur n = Navigateur();
    ASSERT_TRUE(LitIndexNavigateur(&n, chemin.c_str()));
    EXPECT_EQ(n.entrees[0].texte, c.texte);
    EXPECT_EQ(n.versionInstallee, c.base);
    EXPECT_EQ(n.versionUtilisateur, c.revision);
  }
}

TEST_F(IndexModeles, RefusedTextsChangeNothing) {
  // In turn: no text, the models opened before the version, a name without the line that opens the
  // models, and no version at all.
  for (const char* t : {"", "\nModelsBeginV102 \nVersion 1 1 \n", "\nVersion 1 1 \nName \"a\" \"b\" \"c\" 1 \n",
                        "Aire 1 2 3 4"}) {
    IndexLu lu;
    // Any value but the default will do: it shows that a refused text leaves the record untouched.
    lu.versionUtilisateur = 5;
    EXPECT_FALSE(LitTexteIndexNavigateur(t, std::string(t).size(), &lu)) << t;
    EXPECT_EQ(lu.versionUtilisateur, 5);
  }
  EXPECT_EQ(DesechappeTexteIndex(EchappeTexteIndex("a\"b%c\\d\te")), "a\"b%c\\d\te");
  EXPECT_EQ(DesechappeTexteIndex("50%"), "50%");  // a lone percent sign stays
}

}  // namespace
