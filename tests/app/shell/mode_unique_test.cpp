// The single-document mode: its settings file beside the program, the name it gives the
// program, the folder of its files, and what the mode leaves out.
#include "app/shell/ModeUnique.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/shell/ApplicationIdentity.h"
#include "app/shell/Shell.h"
#include "engine/synth/Synthe.h"
#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"
#include "toolkit/files/IxelFileBasics.h"
#include "toolkit/files/IxelFiles.h"

namespace {

namespace fs = std::filesystem;

// The program as if installed in a folder of the test's own.
class ModeUnique : public ::testing::Test {
 protected:
  testsupport::TempFolder app;
  char avant[kIxelPathBufferSize] = "";
  void SetUp() override {
    GetApplicationPath(avant);
    KeepApplicationPath((app.path + "/tessaro").c_str());
    fs::create_directories(Data());
    fs::permissions(app.path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    fs::permissions(Data(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    InitIdentiteApplication();
  }
  void TearDown() override {
    KeepApplicationPath(avant);
    InitIdentiteApplication();
  }
  std::string Data() const { return app.path + "/Data"; }
  std::string Reglages() const { return Data() + "/Peltrane.txt"; }
  void Ecrit(const std::string& texte) const {
    ASSERT_TRUE(testsupport::WriteFileText(Reglages(), texte));
    fs::permissions(Reglages(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  }
};

}  // namespace

// The name's underscores become blanks in the program's name and title; a folder line with a
// star lies in the program's folder, one without is a path of its own with '/' added; line
// ends (CR LF) are not part of the lines. The post-processing takes its defaults.
TEST_F(ModeUnique, TheSettingsNameTheProgramAndPlaceItsFolder) {
  struct Cas {
    const char* texte;
    const char* nom;
    std::string dossier;
  };
  const Cas cas[] = {
      {"My_Own_App\r\n*Kiosk\r\nmain.vos\r\n", "My Own App", app.path + "/Kiosk/"},
      {"My_App\nKiosk\nmain.vos", "My App", "Kiosk/"},
      {"Quiz\t\n/opt/quiz/\nmain.vos\n", "Quiz", "/opt/quiz/"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.texte);
    ResetModeUnique();
    InitIdentiteApplication();
    Ecrit(c.texte);
    ReglagesPostTraitementUtilisateur().Volume = 64;
    ASSERT_TRUE(LitReglagesPeltrane());
    EXPECT_TRUE(IsKioskModeOn());
    EXPECT_EQ(ReglagesPostTraitementUtilisateur().Volume, ReglagesPostTraitementDefaut().Volume);
    EXPECT_STREQ(GetApplicationIdentity()->windowTitle, c.nom);
    EXPECT_STREQ(GetApplicationIdentity()->name, c.nom);
    EXPECT_EQ(GetApplicationIdentity()->interfaceOption, 0);
    EXPECT_STREQ(GetScriptPeltrane(), "main.vos");
    char dossier[kIxelPathBufferSize];
    ASSERT_TRUE(CheminDossierPeltrane(dossier, sizeof dossier));
    EXPECT_EQ(dossier, c.dossier);
  }
}

// Without the file the program starts as itself; a line left empty (a tab alone, a missing
// third line) is an error; a file or folder that other users may write is not taken.
TEST_F(ModeUnique, MissingShortAndUnprotectedSettingsLeaveTheModeOff) {
  EXPECT_FALSE(LitReglagesPeltrane());
  EXPECT_FALSE(IsKioskModeOn());
  EXPECT_STREQ(GetApplicationIdentity()->windowTitle, "Tessaro - 64 bit");
  EXPECT_EQ(LitFichierPeltrane(Reglages().c_str()), kPeltraneAbsent);
  for (const char* texte : {"App\n\t\nmain\n", "App\nKiosk\n", "\r\nKiosk\nmain\n", ""}) {
    Ecrit(texte);
    EXPECT_EQ(LitFichierPeltrane(Reglages().c_str()), kPeltraneLigneVide) << texte;
  }
  Ecrit("App\nKiosk\nmain\n");
  EXPECT_EQ(LitFichierPeltrane(Reglages().c_str()), kPeltraneLu);
  fs::permissions(Reglages(), fs::perms::others_write, fs::perm_options::add);
  EXPECT_EQ(LitFichierPeltrane(Reglages().c_str()), kPeltraneRefuse);
  EXPECT_FALSE(LitReglagesPeltrane());
  EXPECT_FALSE(IsKioskModeOn());
  Ecrit("App\nKiosk\nmain\n");
  fs::permissions(Data(), fs::perms::group_write, fs::perm_options::add);
  EXPECT_EQ(LitFichierPeltrane(Reglages().c_str()), kPeltraneRefuse);
  fs::permissions(Data(), fs::perms::group_write, fs::perm_options::remove);
  // A link in the file's place is not followed.
  testsupport::TempFolder ailleurs;
  ASSERT_TRUE(testsupport::WriteFileText(ailleurs.File("p.txt"), "App\nKiosk\nmain\n"));
  fs::remove(Reglages());
  fs::create_symlink(ailleurs.File("p.txt"), Reglages());
  EXPECT_EQ(LitFichierPeltrane(Reglages().c_str()), kPeltraneRefuse);
  EXPECT_EQ(LaunchPeltrane(), 0);  // the mode is off: nothing to start
}
