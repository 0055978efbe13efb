// The model chooser's filter on model files written by the native writer.
#include "app/prefs/ChoixModeles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/language/Language.h"
#include "engine/score/ChampsFichier.h"
#include "engine/score/Document.h"
#include "online/navigateur/NavigateurFichiers.h"
#include "support/PartitionPiano.h"
#include "support/ScoreHelpers.h"
#include "support/TempFolder.h"
#include "support/TestEnvironment.h"

namespace {

class ChoixModeles : public ::testing::Test {
 protected:
  RessourcesApplication res;
  testsupport::TempFolder dir;
  int16_t langue = LangueProgramme;
  void TearDown() override {
    LangueProgramme = langue;
    SetChoixModeleNouvellePartition(true);
  }
  // A piano model named `nom` whose remarks hold the description.
  std::string Modele(const std::string& nom, const char* description) {
    const std::string chemin = dir.path + "/" + nom;
    DocumentPartition* doc = testsupport::GenerePartitionPiano(1);
    std::snprintf(doc->fichier.titles[2].text, sizeof doc->fichier.titles[2].text, "%s", description);
    EXPECT_TRUE(testsupport::EcritEtLibereDocument(chemin, doc));
    return chemin;
  }
  // The title the filter gives, "-" when the file is not listed.
  static std::string Titre(const std::string& chemin, EntreeNavigateur* entree = nullptr) {
    EntreeNavigateur e{};
    char titre[256] = "?";
    const bool liste = FiltreModele(chemin.c_str(), entree != nullptr ? entree : &e, titre);
    return liste ? titre : "-";
  }
};

TEST_F(ChoixModeles, TitlesFollowTheInterfaceLanguage) {
  const std::string quatuor = Modele("Quatuor.vor", "$0Quatuor\r$1Quartet\r$P12\r$K0\r");
  const std::string nu = Modele("Sans titre.mus", "");
  struct Cas {
    int16_t langue;
    const char* titre;
  } cas[] = {{0, "Quatuor"}, {1, "Quartet"}, {2, "Quartet"}};
  for (const Cas& c : cas) {
    LangueProgramme = c.langue;
    EntreeNavigateur e{};
    EXPECT_EQ(Titre(quatuor, &e), c.titre) << c.langue;
    EXPECT_EQ(e.ordre, 12);
    EXPECT_EQ(e.drapeaux[0], 0) << "$K0 turns the K option off";
    EXPECT_EQ(Titre(nu), "Sans titre");
  }
  EXPECT_EQ(Titre(dir.path + "/absent.vor"), "-");
  EXPECT_EQ(Titre(Modele("Notes.txt", "$1Notes\r")), "-");
}

TEST_F(ChoixModeles, MarkedAndLastDefinedModelsInEachChooser) {
  LangueProgramme = 1;
  const std::string marque = Modele("Marque.vor", "$1Marked\r$M\r");
  const std::string dernier = Modele("LastDefinedModel9960.vor", "$P32767\r$M");
  const std::string dernierSansM = Modele("LastDefinedModel9960.mus", "$P32767\r");
  const std::string ancien = Modele("LastDefinedModel9950.vor", "$P32767\r");
  SetChoixModeleNouvellePartition(true);
  EXPECT_EQ(Titre(marque), "Marked");
  EXPECT_EQ(Titre(dernier), "-");
  EXPECT_EQ(Titre(ancien), "-");
  EXPECT_EQ(Titre(dernierSansM), "-") << "only the current version's .vor is the last-defined model";
  SetChoixModeleNouvellePartition(false);
  EXPECT_EQ(Titre(marque), "-");
  EXPECT_EQ(Titre(dernier), GetChaineMessage(555));
  EXPECT_EQ(Titre(ancien), "-");
}

TEST_F(ChoixModeles, TheShippedModelsHaveTheirTitles) {
  const std::string dossier = testsupport::BinaryDir() + "/resources/Models/";
  LangueProgramme = 1;
  EXPECT_EQ(Titre(dossier + "Piano.vor"), "Piano");
  EXPECT_EQ(Titre(dossier + "Empty.vor"), "Empty score");
  LangueProgramme = 0;
  EXPECT_EQ(Titre(dossier + "Empty.vor"), "Partition vide");
}

}  // namespace
