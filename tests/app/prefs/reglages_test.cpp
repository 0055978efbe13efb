// The settings files of the start: every key kept as read, the start's own keys taken.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/prefs/Reglages.h"

namespace {

void Lit(int16_t fichier, const std::string& texte) {
  LitTexteReglages(fichier, texte.data(), static_cast<int32_t>(texte.size()));
}

TEST(Reglages, UnknownKeysAreKeptAsReadAndTheStartsKeysAreTaken) {
  InitPreferencesDefaut();
  EXPECT_TRUE(IsCreeDocumentVide());
  EXPECT_FALSE(IsCreeDocumentDepuisModele());
  EXPECT_TRUE(IsMontrePosMusique());
  EXPECT_EQ(GetCentrePosMusique(), 0);
  Lit(kReglagesGeneral,
      "CreeDocumentVide 0\n\tMontrePosMusique false\r\n  CentrePosMusique 3  \n\nCleInconnue \"a b\" 12\nSeule\n");
  EXPECT_FALSE(IsCreeDocumentVide());
  EXPECT_FALSE(IsMontrePosMusique());
  EXPECT_EQ(GetCentrePosMusique(), 3);
  EXPECT_EQ(NbClesReglages(kReglagesGeneral), 5);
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

TEST(Reglages, TheFilesHaveTheirNamesInTheOrderOfTheStart) {
  const char* const noms[] = {"Hardware.cfg", "GraphicSetup.cfg", "GENERAL.CFG", "Digit.cfg", "InputDigit.cfg",
                              "PostProcess.cfg", "AdvanMidi.cfg", "accguit.dat", "default.kbd"};
  for (int16_t i = 0; i < kNbFichiersReglages; ++i) EXPECT_STREQ(NomFichierReglages(i), noms[i]);
  EXPECT_STREQ(NomFichierReglages(kNbFichiersReglages), "");
}

}  // namespace
