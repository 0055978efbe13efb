// The settings files of the start: every key kept as read, the start's own keys taken.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/prefs/Reglages.h"
#include "engine/paths/Dossiers.h"
#include "engine/files/ScoreFiles.h"
#include "engine/devices/SortiePcm.h"
#include "engine/files/DocumentFichier.h"
#include "engine/prefs/GraphicSetup.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/score/ReglagesGeneraux.h"
#include "toolkit/memory/IxelMemory.h"
#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"

namespace {

void Lit(int16_t fichier, const std::string& texte) {
  LitTexteReglages(fichier, texte.data(), static_cast<int32_t>(texte.size()));
}

TEST(Reglages, UnknownKeysAreKeptAsReadAndTheStartsKeysAreTaken) {
  InitPreferencesDefaut();
  EXPECT_TRUE(IsCreeDocumentVide());
  EXPECT_FALSE(IsCreeDocumentDepuisModele());
  EXPECT_TRUE(IsMontrePosMusique());
  EXPECT_EQ(GetCentrePosMusique(), 1);
  Lit(kReglagesGeneral,
      "DebutPref\nCreeDocumentVide 0\n\tMontrePosMusique false\r\n  CentrePosMusique 3  \n\nCleInconnue \"a b\" 12\nSeule\nFinPref\n");
  EXPECT_FALSE(IsCreeDocumentVide());
  EXPECT_FALSE(IsMontrePosMusique());
  EXPECT_EQ(GetCentrePosMusique(), 3);
  EXPECT_EQ(NbClesReglages(kReglagesGeneral), 7);
  EXPECT_STREQ(ValeurReglage(kReglagesGeneral, "CleInconnue"), "\"a b\" 12");
  EXPECT_STREQ(ValeurReglage(kReglagesGeneral, "Seule"), "");
  EXPECT_EQ(ValeurReglage(kReglagesGeneral, "Absente"), nullptr);
  // Another file's keys do not touch the general preferences.
  Lit(kReglagesHardware, "CreeDocumentVide 1\n");
  EXPECT_FALSE(IsCreeDocumentVide());
  EXPECT_EQ(NbClesReglages(kReglagesHardware), 1);
  InitPreferencesDefaut();
  EXPECT_EQ(NbClesReglages(kReglagesGeneral), 0);
  EXPECT_TRUE(IsCreeDocumentVide());
}

// The start reads its defaults once the font table is made (the graphic setup looks its fonts
// up there): the current graphic setup is made again then, not kept from before.
TEST(Reglages, TheDefaultsRemakeTheCurrentGraphicSetup) {
  *GetGraphicSetupCourant() = GraphicSetup{};
  InitPreferencesDefaut();
  EXPECT_EQ(GetGraphicSetupCourant()->IsInitialised, 1);
  EXPECT_EQ(GetGraphicSetupCourant()->StaffLineThickNess, GetGraphicSetupDefaut()->StaffLineThickNess);
  EXPECT_GT(GetGraphicSetupCourant()->StaffLineThickNess, 0);
}

// A new document takes the footer and header of the preferences, with the owner's name.
TEST(Reglages, NewDocumentsTakeTheDefaultFooterAndHeader) {
  InitPreferencesDefaut();
  SetNomProprietaire("Clara");
  ReglagesGenerauxRecord& r = ReglagesGeneraux();
  std::snprintf(r.piedDePageDefaut.LeftTextString, sizeof r.piedDePageDefaut.LeftTextString, "%s", "by <name>");
  std::snprintf(r.enTeteDePageDefaut.MiddleTextString, sizeof r.enTeteDePageDefaut.MiddleTextString, "%s", "$T");
  DocumentPartition doc{};
  InitReglagesPageDocument(&doc);
  CopieEntetesParDefaut(&doc);
  PageSetup p{};
  ASSERT_TRUE(GetPageSetupDocument(&doc, 0, &p));
  EXPECT_STREQ(p.BottomPageHeader.LeftTextString, "by Clara");
  EXPECT_STREQ(p.BottomPageHeader.RightTextString, "$Q");
  EXPECT_STREQ(p.TopPageHeader.MiddleTextString, "$T");
  // The other setups keep their own defaults.
  ASSERT_TRUE(GetPageSetupDocument(&doc, 1, &p));
  EXPECT_STREQ(p.TopPageHeader.MiddleTextString, "");
  IxelDisposeHandle(doc.fichier.pageSetups);
  SetNomProprietaire("");
  InitPreferencesDefaut();
}

TEST(Reglages, TheFilesHaveTheirNamesInTheOrderOfTheStart) {
  const char* const noms[] = {"Hardware.cfg", "GraphicSetup.cfg", "GENERAL.CFG", "Digit.cfg", "InputDigit.cfg",
                              "PostProcess.cfg", "AdvanMidi.cfg", "accguit.dat", "default.kbd",
                              "SetupTheme.cfg"};
  for (int16_t i = 0; i < kNbFichiersReglages; ++i) EXPECT_STREQ(NomFichierReglages(i), noms[i]);
  EXPECT_STREQ(NomFichierReglages(kNbFichiersReglages), "");
}

// The theme file, read before the preferences, keeps its keys when they are set to their
// defaults; the print settings go back to their file byte for byte, and none are written
// when none were read.
TEST(Reglages, TheThemeKeysAreKeptAsReadAndThePrintRecordIsWrittenBack) {
  InitPreferencesDefaut();
  Lit(kReglagesTheme, "ThemeName Aqua\n");
  InitPreferencesDefaut();
  EXPECT_STREQ(ValeurReglage(kReglagesTheme, "ThemeName"), "Aqua");

  testsupport::TempFolder config;
  const char* avant = std::getenv("XDG_CONFIG_HOME");
  const std::string ancien = avant ? avant : "";
  setenv("XDG_CONFIG_HOME", config.path.c_str(), 1);
  const std::string dossier = config.MakeFolder("Vorlane");
  const std::string chemin = dossier + "/TPRINT64.PRM";
  EXPECT_FALSE(LitReglagesImpression());
  // The record is written whatever was read, and read back.
  EXPECT_TRUE(SauveEnregistrementImpression());
  const std::string ecrit = testsupport::ReadFileText(chemin);
  ASSERT_EQ(ecrit.size(), 5u + 2176u);
  EXPECT_EQ(ecrit[0], 'X');
  EXPECT_TRUE(LitReglagesImpression());
  // Bytes that are no record leave the defaults, and those are what is written.
  testsupport::WriteFileText(chemin, std::string("\x00\x01PRM\xff\r\n\x00z", 10));
  EXPECT_FALSE(LitReglagesImpression());
  InitPreferencesDefaut();
  EXPECT_TRUE(SauveEnregistrementImpression());
  EXPECT_EQ(testsupport::ReadFileText(chemin), ecrit);

  if (avant) setenv("XDG_CONFIG_HOME", ancien.c_str(), 1);
  else unsetenv("XDG_CONFIG_HOME");
  OublieDossiersInstallation();
}

TEST(Reglages, DigitCfgIsWrittenOnceWhenMissingAndReadIntoTheSettings) {
  InitPreferencesDefaut();
  testsupport::TempFolder config;
  const char* avant = std::getenv("XDG_CONFIG_HOME");
  const std::string ancien = avant ? avant : "";
  setenv("XDG_CONFIG_HOME", config.path.c_str(), 1);
  const std::string dossier = config.MakeFolder("Vorlane");
  const std::string chemin = dossier + "/Digit.cfg";
  // Missing: the defaults, written.
  EXPECT_FALSE(LitFichierReglages(kReglagesDigit));
  ASSERT_TRUE(std::filesystem::exists(chemin));
  EXPECT_NE(testsupport::ReadFileText(chemin).find("SampleRateV2 44100"), std::string::npos);
  EXPECT_EQ(GetReglagesDigit()->sampleRate, 0xAC440000u);
  // Present: read, and not written again.
  testsupport::WriteFileText(chemin, "DebugCfgDigit\n SampleRateV2 22050 \n NbVoix 99 \nFinCfgDigit\n");
  const auto date = std::filesystem::last_write_time(chemin);
  EXPECT_TRUE(LitFichierReglages(kReglagesDigit));
  EXPECT_EQ(GetReglagesDigit()->sampleRate, 0x56220000u);
  EXPECT_EQ(GetReglagesDigit()->NbVoix, 99);
  EXPECT_EQ(std::filesystem::last_write_time(chemin), date);
  EXPECT_NE(testsupport::ReadFileText(chemin).find("NbVoix 99"), std::string::npos);
  // The settings in use written back, through a temporary file that does not stay.
  GetReglagesDigit()->NbVoix = 77;
  EXPECT_TRUE(EcritReglagesDigit());
  EXPECT_NE(testsupport::ReadFileText(chemin).find("NbVoix 77"), std::string::npos);
  int fichiers = 0;
  for (const auto& e : std::filesystem::directory_iterator(dossier)) fichiers += e.is_regular_file();
  EXPECT_EQ(fichiers, 1);
  // A reading starts from the defaults: a key the file lacks takes its default again.
  testsupport::WriteFileText(chemin, "DebugCfgDigit\n NbVoix 12 \nFinCfgDigit\n");
  EXPECT_TRUE(LitReglagesDigit());
  EXPECT_EQ(GetReglagesDigit()->NbVoix, 12);
  EXPECT_EQ(GetReglagesDigit()->sampleRate, 0xAC440000u);
  if (avant) setenv("XDG_CONFIG_HOME", ancien.c_str(), 1);
  else unsetenv("XDG_CONFIG_HOME");
  OublieDossiersInstallation();
  InitPreferencesDefaut();
}

}  // namespace
