// The bookkeeping around a run: the start-up markers and the reset offered after an
// unfinished start, and the usage-time file read by its size.
#include "app/shell/Sortie.h"
#include "engine/CablageMoteur.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/prefs/RaccourcisClavier.h"
#include "app/shell/Shell.h"
#include "script/tools/ScriptWindows.h"
#include "support/FilesAndPrograms.h"
#include "support/ScoreHelpers.h"
#include "support/TempFolder.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/prefs/IxelPrefs.h"
#include "engine/language/Messages.h"

namespace {

namespace fs = std::filesystem;

// Each alert turn is counted and answered with Return (its item 1).
int32_t gAlertesSortie = 0;
void RepondSortie(DialogPtr, void*) {
  gAlertesSortie++;
  PostEventFull(keyDown, 0x240D, activeFlag, TickCount(), nullptr);
}

class Sortie : public ::testing::Test {
 protected:
  RessourcesApplication res;
  testsupport::TempFolder config;
  void SetUp() override {
    ASSERT_GT(res.ref, 0);
    setenv("XDG_CONFIG_HOME", config.path.c_str(), 1);
    fs::create_directories(Dossier());
    InstalleHooksMoteur();
    InstallShellHooks();
    gAlertesSortie = 0;
    SetModalEventSource(RepondSortie, nullptr);
  }
  void TearDown() override {
    SetModalEventSource(nullptr, nullptr);
  }
  std::string Dossier() const { return config.path + "/Vorlane"; }
  std::string Fichier(const char* name) const { return Dossier() + "/" + name; }
  void EcritStat(std::initializer_list<uint8_t> bytes) const {
    const std::string b(bytes.begin(), bytes.end());
    testsupport::WriteFileText(Fichier("Tessaro.stat"), b);
  }
};

}  // namespace

// A start writes both markers; the end of the start deletes one, a normal exit the other. A
// start that finds the first offers the reset: any answer but 2 keeps the settings, and the
// print settings go whatever the answer.
TEST_F(Sortie, AnUnfinishedStartOffersTheResetAndKeepsTheSettingsUnlessAsked) {
  GardeDemarrage();
  EXPECT_EQ(gAlertesSortie, 0);
  EXPECT_TRUE(fs::exists(Fichier("TessoStartupErr.txt")));
  EXPECT_TRUE(fs::exists(Fichier("TessCrsh.txt")));
  EXPECT_NE(testsupport::ReadFileText(Fichier("TessCrsh.txt")).find(", "), std::string::npos);

  testsupport::WriteFileText(Fichier("TPRINT64.PRM"), "print");
  testsupport::WriteFileText(Fichier("GENERAL.CFG"), "settings");
  GardeDemarrage();
  EXPECT_EQ(gAlertesSortie, 1);
  EXPECT_FALSE(fs::exists(Fichier("TPRINT64.PRM")));
  EXPECT_TRUE(fs::exists(Fichier("GENERAL.CFG")));

  FinDemarrage();
  EXPECT_FALSE(fs::exists(Fichier("TessoStartupErr.txt")));
  EffaceMarqueurCrash();
  EXPECT_FALSE(fs::exists(Fichier("TessCrsh.txt")));
  GardeDemarrage();
  EXPECT_EQ(gAlertesSortie, 1);
}

// The fields are read by the file's size: 8 bytes hold no active time, which is then the
// total; a total below 10 s takes the toolkit's counter and keeps the counts as read.
TEST_F(Sortie, TheUsageFileIsReadByItsSize) {
  int32_t secondes = 0, lancements = 0, fins = 0;
  GetUsageStats(&secondes, &lancements, &fins);
  struct Cas {
    const char* nom;
    std::initializer_list<uint8_t> octets;
    uint32_t total, active;
    uint16_t lancements, crashs;
  } const cas[] = {
      {"eight bytes", {100, 0, 0, 0, 4, 0, 1, 0}, 100, 100, static_cast<uint16_t>(lancements), static_cast<uint16_t>(fins)},
      {"twelve bytes", {100, 0, 0, 0, 4, 0, 1, 0, 60, 0, 0, 0}, 100, 60, static_cast<uint16_t>(lancements),
       static_cast<uint16_t>(fins)},
      {"under ten seconds", {5, 0, 0, 0, 4, 0, 1, 0, 3, 0, 0, 0}, static_cast<uint32_t>(secondes),
       static_cast<uint32_t>(secondes), 5, 1},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    ResetSortie();
    EcritStat(c.octets);
    LitInfoGeneralesApplication();
    uint32_t total = 0, active = 0;
    uint16_t l = 0, k = 0;
    ASSERT_EQ(InfoUtilisation(&total, &active, &l, &k), 1);
    // The session's seconds, read before, may have ticked once since.
    EXPECT_LE(total - c.total, 1u);
    EXPECT_LE(active - c.active, 1u);
    EXPECT_EQ(l, c.lancements);
    EXPECT_EQ(k, c.crashs);
  }
}

TEST_F(Sortie, TheUsageFileIsWrittenWholeAndReadBack) {
  EcritStat({200, 0, 0, 0, 4, 0, 1, 0, 150, 0, 0, 0});
  LitInfoGeneralesApplication();
  uint16_t l = 0, k = 0;
  InfoUtilisation(nullptr, nullptr, &l, &k);
  SauveInfoGeneralesApplication();
  ASSERT_EQ(fs::file_size(Fichier("Tessaro.stat")), 12u);
  ResetSortie();
  LitInfoGeneralesApplication();
  uint32_t total = 0, active = 0;
  uint16_t l2 = 0;
  InfoUtilisation(&total, &active, &l2, nullptr);
  EXPECT_GE(total, 200u);
  EXPECT_EQ(active, 150u);
}

// The download page of a newer version: its own setting first, else the maker's server; only
// over HTTPS; the language FR for the interface language 0.
TEST_F(Sortie, TheDownloadPageComesFromTheSettings) {
  struct Cas {
    const char *page, *serveur;
    int16_t langue;
    const char* attendu;
  } const cas[] = {{"", "", 1, ""},
                   {"", "https://maker.example/", 1, "https://maker.example/cgi-bin/download.pl?prod=TS&lang=EN"},
                   {"https://dl.example", "https://maker.example/", 0, "https://dl.example/cgi-bin/download.pl?prod=TS&lang=FR"},
                   {"http://dl.example", "", 1, ""}};
  const int16_t langue = LangueProgramme;
  // The settings file of this test's folder, whatever an earlier test left.
  InitPrefFilePath();
  for (const Cas& c : cas) {
    ASSERT_NE(SetPrefString("Support", "DownloadPage", c.page), 0);
    ASSERT_NE(SetPrefString("Support", "Server", c.serveur), 0);
    LangueProgramme = c.langue;
    EXPECT_EQ(AdressePageTelechargement(), c.attendu) << c.page << " " << c.serveur;
  }
  LangueProgramme = langue;
  SetPrefString("Support", "DownloadPage", "");
  SetPrefString("Support", "Server", "");
}

// The normal exit saves the script editor's window places for the next start and releases
// the shortcut table; the crash marker goes.
TEST_F(Sortie, TheExitSavesTheScriptEditorPlacesAndReleasesTheShortcuts) {
  GardeDemarrage();
  LoadScriptGUISettings();
  ScriptGUIRects()[kGuiSlotLog] = Rect{20, 10, 320, 410};
  DefinitToucheCommande('A', 1);
  ASSERT_GT(NbRaccourcis(), 0);
  ExitApplication();
  EXPECT_FALSE(fs::exists(Fichier("TessCrsh.txt")));
  EXPECT_EQ(NbRaccourcis(), 0);
  const std::string bytes = testsupport::ReadFileText(Fichier("VorScriptGUI.cfg"));
  Rect rects[5] = {};
  ASSERT_TRUE(DecodeScriptGUISettings(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), rects));
  EXPECT_EQ(rects[kGuiSlotLog].right, 410);
  EXPECT_EQ(rects[kGuiSlotLog].bottom, 320);
}
