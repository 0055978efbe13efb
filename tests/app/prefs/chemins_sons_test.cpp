// The folders page of the preferences: a sound-bank folder chosen there is written into
// PathBase.cfg and the sound base is opened again from it; an emptied choice goes back to the
// folder inside the settings.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/prefs/DialoguePreferences.h"
#include "engine/paths/FolderFixture.h"
#include "engine/paths/Dossiers.h"
#include "engine/samples/BaseSons.h"
#include "engine/samples/Echantillons.h"
#include "support/BanqueMinuscule.h"

namespace {

// Binary mode keeps the byte count equal to the size on disk, zero bytes included; a file that
// cannot be opened reads as an empty string.
std::string LitFichierCfg(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class CheminsSons : public dialogtest::FakeInstall {
 protected:
  void SetUp() override {
    FakeInstall::SetUp();
    DefinitDossiersSystemeBase(dir.MakeFolder("systeme").c_str(), dir.MakeFolder("systeme2").c_str());
  }
  // The chosen path sits in a buffer that outlives the fixture, so it is emptied here; otherwise
  // the next test would start with this one's folder.
  void TearDown() override {
    FermeBaseDeSon();
    CheminDigitUser()[0] = 0;
    DefinitDossiersSystemeBase(nullptr, nullptr);
    OubliePositionsEchantillons();
    FakeInstall::TearDown();
  }
};

TEST_F(CheminsSons, AChosenFolderTakesTheSoundBaseAndAnEmptyChoiceBringsItBack) {
  ASSERT_TRUE(testsupport::EcritBanqueMinuscule(app + "/ZOVurev"));
  ASSERT_EQ(Start(), kDossiersOK);
  InitCheminDigitUser();
  ASSERT_TRUE(ReinitialiseBaseDeSon());
  const std::string reglages = dir.path + "/config/Vorlane";
  const std::string defaut = reglages + "/ZOVurev";
  // The bank was written under the application folder, yet with nothing chosen the base opens from
  // the settings folder.
  EXPECT_STREQ(CheminDossierBase(), (defaut + "/Lumo.sdb").c_str());
  const std::string cfg = reglages + "/PathBase.cfg";
  EXPECT_FALSE(std::filesystem::exists(cfg));

  const std::string choisi = dir.MakeFolder("Banque");
  // The choice is written straight into the shared buffer, cut to its size; AppliqueChemins takes
  // no argument and finds it there.
  std::snprintf(CheminDigitUser(), kTailleCheminDigitUser, "%s", choisi.c_str());
  AppliqueChemins();
  const std::string ecrit = LitFichierCfg(cfg);
  // The file has a fixed length whatever the path's; the string comparison below stops at the
  // first zero byte, so the rest goes unchecked.
  ASSERT_EQ(ecrit.size(), 781u);
  EXPECT_STREQ(ecrit.c_str(), choisi.c_str());
  EXPECT_TRUE(BaseDeSonPrete());
  EXPECT_STREQ(CheminDossierBase(), (choisi + "/Lumo.sdb").c_str());
  // The test itself puts nothing in the chosen folder, so these files come from applying the
  // choice.
  EXPECT_TRUE(std::filesystem::exists(choisi + "/Lumo.sdb/Melodic.rsl"));
  EXPECT_TRUE(std::filesystem::exists(choisi + "/Cache/Lumo-FileCache.dat"));
  EXPECT_EQ(GetNbSonsBase(), 6);

  // An empty string means no choice: the cfg file is removed, not rewritten empty.
  CheminDigitUser()[0] = 0;
  AppliqueChemins();
  EXPECT_FALSE(std::filesystem::exists(cfg));
  EXPECT_TRUE(BaseDeSonPrete());
  EXPECT_STREQ(CheminDossierBase(), (defaut + "/Lumo.sdb").c_str());
}

}  // namespace
