// GraphicSetup.cfg in the user data folder: the default read at start, saved whole, and kept
// with its damage reported when it ends early.
#include "app/prefs/GraphicSetupCfg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/score/GraphicSetupPartition.h"
#include "support/DossierUtilisateur.h"
#include "support/FilesAndPrograms.h"

namespace {

// Saves the process-wide graphic defaults to a file in a temporary user folder, disturbs the
// values in memory or the file on disk, and reads them back. The defaults are reset before and
// after a test so that none inherits another's values. Warnings raised by a read are collected in
// the user folder helper, where the tests count them.
class GraphicSetupCfg : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGraphicSetupDefaut();
    utilisateur.Installe();
  }
  void TearDown() override {
    utilisateur.Retire();
    ResetGraphicSetupDefaut();
  }
  std::string Fichier(const std::string& nom) const { return utilisateur.Fichier(nom); }

  testsupport::DossierUtilisateur utilisateur;
};

TEST_F(GraphicSetupCfg, NoFileKeepsTheDefaultsAndASaveReadsBack) {
  // A value other than the default shows that a read without a file puts 100 back even though it
  // returns false.
  GetGraphicSetupDefaut()->DotScale = 55;
  EXPECT_FALSE(LitGraphicSetup());
  EXPECT_EQ(GetGraphicSetupDefaut()->DotScale, 100);
  GetGraphicSetupDefaut()->DotScale = 55;
  GetGraphicSetupDefaut()->VoiceColors[7] = 12;
  ASSERT_TRUE(EcritGraphicSetupCfg());
  // Without this reset the values could come from memory and not from the file.
  ResetGraphicSetupDefaut();
  EXPECT_TRUE(LitGraphicSetup());
  EXPECT_EQ(GetGraphicSetupDefaut()->DotScale, 55);
  EXPECT_EQ(GetGraphicSetupDefaut()->VoiceColors[7], 12);
  EXPECT_TRUE(utilisateur.avertissements.empty());
  // Nothing else may stay in the folder after a save, neither a work file nor a copy set aside.
  for (const auto& e : std::filesystem::directory_iterator(utilisateur.dossier))
    EXPECT_EQ(e.path().filename().string(), "GraphicSetup.cfg");
}

TEST_F(GraphicSetupCfg, AFileThatEndsEarlyIsReportedAndCopiedAside) {
  GetGraphicSetupDefaut()->DisplayGhostRests = 1;
  GetGraphicSetupDefaut()->DotScale = 55;
  ASSERT_TRUE(EcritGraphicSetupCfg());
  const std::string entier = testsupport::ReadFileText(Fichier("GraphicSetup.cfg"));
  struct Cas {
    size_t taille;
    uint8_t fantomes;  // the first field, read or not
  } cas[] = {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {40, 1}};
  // Two bytes still leave the first field at 0, three give the saved 1. Even 40 bytes stop short
  // of DotScale, so its saved 55 is never seen.
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.taille);
    utilisateur.avertissements.clear();
    const std::string coupe = entier.substr(0, c.taille);
    testsupport::WriteFileText(Fichier("GraphicSetup.cfg"), coupe);
    // A damaged file still counts as read, unlike a missing one.
    EXPECT_TRUE(LitGraphicSetup());
    EXPECT_EQ(GetGraphicSetupDefaut()->DisplayGhostRests, c.fantomes);
    EXPECT_EQ(GetGraphicSetupDefaut()->DotScale, 100);  // past the end: the default
    ASSERT_EQ(utilisateur.avertissements.size(), 1u);
    EXPECT_NE(utilisateur.avertissements[0].find("GraphicSetup.cfg"), std::string::npos);
    EXPECT_EQ(testsupport::ReadFileText(Fichier("GraphicSetup.cfg.damaged")), coupe);
  }
}

}  // namespace
