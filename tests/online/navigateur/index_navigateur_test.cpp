// The browser's index file: written and read back, its revisions, escaped names, the shipped
// copy taken when newer, and lines that match nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/paths/FichiersCfg.h"
#include "engine/dialogs/common/NavigateurFichiers.h"
#include "online/navigateur/RacinesNavigateur.h"
#include "support/DossierUtilisateur.h"
#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"
#include "toolkit/folders/IxelFolders.h"

namespace {

// Takes the browser's index through a full cycle: a folder is scanned into a browser, state is set
// on it, the index is written as text to the user folder, and a second browser reads it back.
// Other tests hand-write index texts, for the user folder, the shipped folder or straight from
// memory, to check which copy wins and which lines apply. A scan or hand-added entries must come
// before reading, since index lines set values on entries already in the table and create none.
// The fixture installs the user folder before each test and retires it afterwards.
constexpr const char* kIndex = "Staves.cfg";

class IndexNavigateur : public ::testing::Test {
 protected:
  void SetUp() override {
    utilisateur.Installe();
    livre.MakeFolder("Orchestra");
    livre.MakeFile("Orchestra/Violin.mus");
    // The quote, line feed and percent sign are there because each would break or confuse an index
    // line if written as it is.
    livre.MakeFile("Orchestra/Odd \"name\"\n%.mus");
    livre.MakeFile("Piano.mus");
  }
  void TearDown() override { utilisateur.Retire(); }
  // The shipped folder scanned, every file accepted.
  void Scanne(NavigateurFichiers* b) {
    InitNavigateurFichiers(nullptr, 0, b, nullptr, kToolkitVolume, testsupport::IdDossier(livre.path), 0, 0, nullptr,
                           nullptr, nullptr, false, true, false, false);
  }
  // Returns a reference into the browser's own table, so assigning to its fields changes the
  // browser. Use it at once, before entries are added or removed.
  EntreeNavigateur& Entree(NavigateurFichiers* b, const char* name) {
    for (int16_t i = 0; i < b->nbEntrees; ++i)
      if (std::strcmp(reinterpret_cast<EntreeNavigateur*>(*b->entrees)[i].nomFichier, name) == 0)
        return reinterpret_cast<EntreeNavigateur*>(*b->entrees)[i];
    // A reference must be returned even when nothing matches. ADD_FAILURE lets the test go on, so
    // this static record stands in for the missing entry.
    static EntreeNavigateur vide{};
    ADD_FAILURE() << name;
    return vide;
  }
  DossierNavigateur& Dossier(NavigateurFichiers* b, const char* path) {
    // The path must belong to a scanned folder: the id found is turned into a table index with no
    // check between.
    return reinterpret_cast<DossierNavigateur*>(*b->dossiers)[IndexDossierNavigateur(b, DossierParCheminNavigateur(b, path))];
  }
  std::string Texte() const { return testsupport::ReadFileText(utilisateur.Fichier(kIndex)); }
  testsupport::DossierUtilisateur utilisateur;
  testsupport::TempFolder livre;
};

TEST_F(IndexNavigateur, EachWriteRaisesTheSaveCountAndReadsBack) {
  NavigateurFichiers b{};
  Scanne(&b);
  // The save count starts at 0, so the first write gives "3 1" and the second "3 2", while the
  // base stays 3.
  b.revisionBase = 3;
  // Rect takes top, left, bottom, right, so 600 is the bottom that is checked after reading back.
  b.aire = Rect{40, 50, 600, 900};
  Dossier(&b, "/Orchestra/").ouvert = 0;
  Dossier(&b, "/").ordre = 7;
  SetSuffixeEntreeNavigateur(&b, Entree(&b, "Odd \"name\"\n%.mus").index, " (a \"quoted\" text)");
  Entree(&b, "Violin.mus").ordre = 5;
  ASSERT_TRUE(EcritIndexNavigateur(&b, nullptr, kIndex));
  // The leading line feed in the searched text proves that Version starts a line, and the single
  // string proves the order of the three lines.
  EXPECT_NE(Texte().find("\nVersion 3 1 \nModelsBeginV102 \nAire 40 50 600 900 "), std::string::npos) << Texte();
  ASSERT_TRUE(EcritIndexNavigateur(&b, nullptr, kIndex));
  EXPECT_NE(Texte().find("\nVersion 3 2 "), std::string::npos) << Texte();
  EXPECT_NE(Texte().find("\nPath \"/Orchestra/\" 0 "), std::string::npos) << Texte();
  // Names from file names are escaped: one line per entry, no quote inside a value.
  EXPECT_NE(Texte().find("\nName \"/Orchestra/\" \"Odd %22name%22%0A%25.mus\" \" (a %22quoted%22 text)\" "),
            std::string::npos)
      << Texte();
  LibereNavigateur(&b);

  NavigateurFichiers relu{};
  // The fresh scan has the same files but none of the values set above, so whatever matches below
  // came from the index.
  Scanne(&relu);
  ASSERT_TRUE(LitIndexNavigateur(&relu, kIndex));
  EXPECT_EQ(relu.revisionBase, 3);
  EXPECT_EQ(relu.nbSauvegardes, 2);
  EXPECT_EQ(relu.aire.bottom, 600);
  EXPECT_EQ(Dossier(&relu, "/Orchestra/").ouvert, 0);
  EXPECT_EQ(Dossier(&relu, "/").ordre, 7);
  EXPECT_STREQ(Entree(&relu, "Odd \"name\"\n%.mus").suffixe, " (a \"quoted\" text)");
  EXPECT_EQ(Entree(&relu, "Violin.mus").ordre, 5);
  // An entry that was given no suffix reads back with an empty one.
  EXPECT_STREQ(Entree(&relu, "Piano.mus").suffixe, "");
  LibereNavigateur(&relu);
}

TEST_F(IndexNavigateur, NothingIsWrittenWithoutEntries) {
  NavigateurFichiers b{};
  // This browser was not even initialised. The next call repeats the check on an initialised one
  // whose table is empty, as no root was given.
  EXPECT_FALSE(EcritIndexNavigateur(&b, nullptr, kIndex));
  InitNavigateurFichiers(nullptr, 0, &b, nullptr, 0, 0, 0, 0, nullptr, nullptr, nullptr, false, true, false, false);
  EXPECT_FALSE(EcritIndexNavigateur(&b, nullptr, kIndex));
  // A refused write must not raise the save count.
  EXPECT_EQ(b.nbSauvegardes, 0);
  EXPECT_FALSE(std::filesystem::exists(utilisateur.Fichier(kIndex)));
  LibereNavigateur(&b);
}

TEST_F(IndexNavigateur, AShippedIndexOfAHigherRevisionReplacesTheUsers) {
  // Writes a minimal index. Its Path line spells the folder in lower case, so the open flag
  // checked below arrives only if folder paths match in any case.
  auto ecrit = [](const std::string& path, int base, int saves, const char* suffix, int open) {
    const std::string t = "\nVersion " + std::to_string(base) + " " + std::to_string(saves) +
                          " \nModelsBeginV102 \nPath \"/orchestra/\" " + std::to_string(open) +
                          " 0 \nName \"/Orchestra/\" \"Violin.mus\" \"" + suffix + "\" 0 \nModelsEnd \n";
    testsupport::WriteFile(path, t.data(), t.size());
  };
  const struct {
    int userBase, shippedRevision;  // the user's saves are 9, the shipped base 1
    const char* suffix;
    int base, saves, open;
  } cases[] = {
      {3, 4, "shipped", 4, 4, 0},  // 4 is above the user's base 3
      {4, 4, "user", 4, 9, 1},
      {5, 4, "user", 5, 9, 1},
  };
  // The shipped file's second number is compared with the user's first. Shipped "1 4" against user
  // "3 9": 4 is above 3, so the shipped values are taken and both numbers become 4. Against "4 9"
  // the two are equal, and the user's file stays.
  for (const auto& c : cases) {
    ecrit(utilisateur.Fichier(kIndex), c.userBase, 9, "user", 1);
    ecrit(livre.File("stAVes.CFG"), 1, c.shippedRevision, "shipped", 0);  // found in any case
    NavigateurFichiers b{};
    Scanne(&b);
    ASSERT_TRUE(LitIndexNavigateur(&b, kIndex));
    EXPECT_STREQ(Entree(&b, "Violin.mus").suffixe, c.suffix);
    EXPECT_EQ(b.revisionBase, c.base);
    EXPECT_EQ(b.nbSauvegardes, c.saves);
    EXPECT_EQ(Dossier(&b, "/Orchestra/").ouvert, c.open);
    ASSERT_TRUE(EcritIndexNavigateur(&b, nullptr, kIndex));
    // The next save goes on from the adopted count: 4 becomes 5 in the first case, 9 becomes 10 in
    // the others.
    EXPECT_NE(Texte().find("\nVersion " + std::to_string(c.base) + " " + std::to_string(c.saves + 1) + " "),
              std::string::npos)
        << Texte();
    LibereNavigateur(&b);
  }
}

TEST_F(IndexNavigateur, NameLinesMatchEmptySuffixesInTurnAndMissingFilesChangeNothing) {
  NavigateurFichiers b{};
  InitNavigateurFichiers(nullptr, 0, &b, nullptr, 0, 0, 0, 0, nullptr, nullptr, nullptr, false, true, false, false);
  // Two entries alike in name and folder, both with an empty suffix, so only their turn can tell
  // them apart.
  for (int i = 0; i < 2; ++i) {
    EntreeNavigateur e{};
    std::strcpy(e.nomFichier, "Twin.mus");
    std::strcpy(e.cheminDossier, "/Band/");
    AjouteEntreeNavigateur(&b, &e);
  }
  // The first Twin line fills entry 0. Its suffix is then no longer empty, so the second line goes
  // to entry 1. The Gone.mus and twin.mus lines find no entry to change, and the text is still
  // accepted.
  const std::string t =
      "\nVersion 1 1 \nModelsBeginV102 \nName \"/band/\" \"Gone.mus\" \"lost\" 4 \nName \"/BAND/\" \"Twin.mus\" "
      "\"one\" 1 \nName \"/Band/\" \"Twin.mus\" \"two\" 2 \nName \"/Band/\" \"twin.mus\" \"case\" 3 \nModelsEnd \n";
  ASSERT_TRUE(AppliqueTexteIndexNavigateur(&b, t.data(), t.size()));
  const EntreeNavigateur* e = reinterpret_cast<EntreeNavigateur*>(*b.entrees);
  EXPECT_STREQ(e[0].suffixe, "one");
  EXPECT_EQ(e[0].ordre, 1);
  EXPECT_STREQ(e[1].suffixe, "two");
  EXPECT_EQ(e[1].ordre, 2);
  LibereNavigateur(&b);
}

TEST_F(IndexNavigateur, RefusedTextsLeaveTheBrowserAsItWas) {
  NavigateurFichiers b{};
  Scanne(&b);
  // Two of the texts below carry "Version 1 1", so a count of 1 would show that a refused text had
  // been partly applied.
  b.nbSauvegardes = 5;
  // In turn: an empty text, the models block ahead of the version, a version with no models block,
  // and neither of the two.
  for (const char* t : {"", "\nModelsBeginV102 \nVersion 1 1 \n", "\nVersion 1 1 \nName \"/\" \"Piano.mus\" \"c\" 1 \n",
                        "Aire 1 2 3 4"}) {
    EXPECT_FALSE(AppliqueTexteIndexNavigateur(&b, t, std::strlen(t))) << t;
    EXPECT_EQ(b.nbSauvegardes, 5);
    EXPECT_STREQ(Entree(&b, "Piano.mus").suffixe, "");
  }
  // The quote, percent sign, backslash and tab must all survive escaping and unescaping.
  EXPECT_EQ(DesechappeChaineCfg(EchappeChaineCfg("a\"b%c\\d\te"), false), "a\"b%c\\d\te");
  EXPECT_EQ(DesechappeChaineCfg("50%", false), "50%");  // a lone percent sign stays
  LibereNavigateur(&b);
}

}  // namespace
