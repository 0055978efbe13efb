// The ALBUM.DAT store and its recent-files list: the list's order and limit, records read by
// their size, a damaged store discarded, and the menu built from the list.
#include "jukebox/AlbumDat.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/paths/FichiersApplication.h"
#include "engine/score/ReglagesGeneraux.h"
#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"
#include "toolkit/menus/IxelMenus.h"

namespace {

namespace fs = std::filesystem;

// The user data folder in a folder of the test's own.
class AlbumDat : public ::testing::Test {
 protected:
  testsupport::TempFolder config;
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", config.path.c_str(), 1);
    ResetAlbumDat();
  }
  void TearDown() override {
    ResetAlbumDat();
  }
  std::string Fichier() const { return config.path + "/Vorlane/ALBUM.DAT"; }
};

std::vector<std::string> Noms() {
  std::vector<std::string> v;
  char nom[kTailleCheminRecent];
  for (int32_t i = 0; GetRecent(kCleRecents, i, nom, nullptr, nullptr, nullptr); ++i) v.push_back(nom);
  return v;
}

std::string Texte(MenuRef menu, int16_t item) {
  char t[512] = "";
  GetMenuItemTextUTF8(menu, item, t, sizeof t);
  return t;
}

}  // namespace

TEST_F(AlbumDat, TheNewestComesFirstAndANameIsKeptOnceWhateverItsCase) {
  AjouteCheminRecent("/a/Un.vor");
  AjouteCheminRecent("/a/Deux.vor");
  AjouteCheminRecent("/b/UN.VOR");
  EXPECT_EQ(Noms(), (std::vector<std::string>{"UN.VOR", "Deux.vor"}));
  char dossier[kTailleCheminRecent];
  ASSERT_TRUE(GetRecent(kCleRecents, 0, nullptr, nullptr, nullptr, dossier));
  EXPECT_STREQ(dossier, "/b/");
  RetireCheminRecent("/x/deux.VOR");
  EXPECT_EQ(Noms(), std::vector<std::string>{"UN.VOR"});
  VideRecents(kCleRecents);
  EXPECT_TRUE(Noms().empty());
}

TEST_F(AlbumDat, TheListKeepsAtMostItsLimitAndThirtyTwo) {
  for (int32_t limite : {12, 32, 40}) {
    SCOPED_TRACE(limite);
    ResetAlbumDat();
    SetLimiteRecents(limite);
    for (int i = 0; i < 40; ++i) AjouteCheminRecent(("/d/f" + std::to_string(i) + ".vor").c_str());
    const std::vector<std::string> noms = Noms();
    ASSERT_EQ(static_cast<int32_t>(noms.size()), std::min(limite, kNbMaxRecents));
    EXPECT_EQ(noms.front(), "f39.vor");
  }
}

// The limit is the preference of the menu's file count: 1 keeps the newest only, 0 keeps none
// (the menu shows the separator and the clear item, dimmed), and lowering it hides the rest.
TEST_F(AlbumDat, TheLimitFollowsThePreference) {
  ReglagesGeneraux().NombreFichiersDansMenu = 1;
  EXPECT_EQ(GetLimiteRecents(), 1);
  AjouteCheminRecent("/d/a.vor");
  AjouteCheminRecent("/d/b.vor");
  EXPECT_EQ(Noms(), std::vector<std::string>{"b.vor"});
  ReglagesGeneraux().NombreFichiersDansMenu = 0;
  AjouteCheminRecent("/d/c.vor");
  EXPECT_EQ(NbRecents(kCleRecents), 0);
  MenuRef menu = NewMenu(154, "Recent");
  RemplitMenuRecents(kCleRecents, menu);
  ASSERT_EQ(CountMenuItems(menu), 2);
  EXPECT_FALSE(IsMenuItemEnabled(menu, 2));
  DisposeMenu(menu);
  ReglagesGeneraux().NombreFichiersDansMenu = 20;
  for (int i = 0; i < 20; ++i) AjouteCheminRecent(("/d/f" + std::to_string(i) + ".vor").c_str());
  ReglagesGeneraux().NombreFichiersDansMenu = 12;
  EXPECT_EQ(NbRecents(kCleRecents), 12);
  char nom[kTailleCheminRecent];
  EXPECT_TRUE(GetRecent(kCleRecents, 11, nom, nullptr, nullptr, nullptr));
  EXPECT_FALSE(GetRecent(kCleRecents, 15, nom, nullptr, nullptr, nullptr));
  // A thirteenth name drops the oldest; a preference beyond the record's room keeps 32.
  AjouteCheminRecent("/d/new.vor");
  EXPECT_EQ(NbRecents(kCleRecents), 12);
  EXPECT_EQ(Noms().front(), "new.vor");
  EXPECT_EQ(Noms().back(), "f9.vor");
  ReglagesGeneraux().NombreFichiersDansMenu = 500;
  EXPECT_EQ(GetLimiteRecents(), kNbMaxRecents);
}

TEST_F(AlbumDat, TheStoreIsWrittenAndReadBackWithItsRecords) {
  AjouteCheminRecent("/a/Un.vor");
  const uint8_t autre[3] = {1, 2, 3};
  EXPECT_TRUE(EcritEnregistrementAlbumDat("ABCD", autre, 3));
  SauveAlbumDat();
  ASSERT_TRUE(fs::exists(Fichier()));
  EXPECT_EQ(fs::file_size(Fichier()), 10u + 8u + kTailleRecordRecents + 8u + 3u);
  ResetAlbumDat();
  EXPECT_EQ(Noms(), std::vector<std::string>{"Un.vor"});
  uint8_t lu[3] = {};
  EXPECT_TRUE(LitEnregistrementAlbumDat("ABCD", lu, 3, 3));
  EXPECT_EQ(lu[2], 3);
}

// A record of another length than its reader expects discards the store and its file; a
// foreign file reads as an empty store.
TEST_F(AlbumDat, ADamagedOrForeignStoreIsEmpty) {
  const uint8_t court[10] = {};
  EcritEnregistrementAlbumDat(kCleRecents, court, 10);
  SauveAlbumDat();
  ResetAlbumDat();
  EXPECT_TRUE(Noms().empty());
  EXPECT_FALSE(fs::exists(Fichier()));

  testsupport::WriteFileText(Fichier(), "not a store at all");
  ResetAlbumDat();
  EXPECT_TRUE(Noms().empty());
  EXPECT_TRUE(AjouteCheminRecent("/a/Un.vor"));
  EXPECT_EQ(Noms(), std::vector<std::string>{"Un.vor"});
}

// Stored texts without their terminators and a count past 32 are read within their fields.
TEST_F(AlbumDat, StoredFieldsAreReadWithinTheirSizes) {
  std::vector<uint8_t> record(kTailleRecordRecents, 'x');
  const int16_t count = 500;
  std::memcpy(record.data(), &count, 2);
  EcritEnregistrementAlbumDat(kCleRecents, record.data(), kTailleRecordRecents);
  SetLimiteRecents(32);
  EXPECT_EQ(NbRecents(kCleRecents), 32);
  char nom[kTailleCheminRecent], dossier[kTailleCheminRecent];
  ASSERT_TRUE(GetRecent(kCleRecents, 31, nom, nullptr, nullptr, dossier));
  EXPECT_EQ(std::strlen(nom), static_cast<size_t>(kTailleCheminRecent - 1));
  EXPECT_EQ(std::strlen(dossier), static_cast<size_t>(kTailleCheminRecent - 1));
  EXPECT_FALSE(GetRecent(kCleRecents, 32, nom, nullptr, nullptr, dossier));
}

TEST_F(AlbumDat, TheMenuListsTheEntriesThenTheSeparatorAndTheClearItem) {
  MenuRef menu = NewMenu(154, "Recent");
  RemplitMenuRecents(kCleRecents, menu);
  ASSERT_EQ(CountMenuItems(menu), 2);
  EXPECT_FALSE(IsMenuItemEnabled(menu, 2));

  AjouteCheminRecent("/a/Un;deux.vor");
  // A name whose path reaches 512 bytes shows alone, cut below 255 bytes on a character.
  std::string long_nom;
  while (long_nom.size() < 300) long_nom += "\xC3\xA9";
  AjouteCheminRecent(("/" + std::string(300, 'd') + "/" + long_nom).c_str());
  RemplitMenuRecents(kCleRecents, menu);
  ASSERT_EQ(CountMenuItems(menu), 4);
  EXPECT_TRUE(IsMenuItemEnabled(menu, 0));  // the empty list's disabling does not stay
  const std::string coupe = Texte(menu, 1);
  EXPECT_LT(coupe.size(), 255u);
  EXPECT_EQ(coupe.size() % 2, 0u);
  EXPECT_EQ(Texte(menu, 2), "Un,deux.vor");
  EXPECT_TRUE(IsMenuItemEnabled(menu, 4));
  DisposeMenu(menu);
}

// While the recent-documents switch is off nothing reaches the list or the store; switching it
// on again adds none of the documents handled meanwhile.
TEST_F(AlbumDat, TheRecentDocumentsSwitchKeepsTheListAndTheStoreWhileOff) {
  AjouteCheminRecent("/a/Un.vor");
  SauveAlbumDat();
  const std::string avant = testsupport::ReadFileText(Fichier());
  SetRecentsActifs(false);
  EXPECT_FALSE(MemoriseDocumentsRecents());
  EXPECT_TRUE(AjouteCheminRecent("/a/Deux.vor"));
  SauveAlbumDat();
  EXPECT_EQ(Noms(), std::vector<std::string>{"Un.vor"});
  EXPECT_EQ(testsupport::ReadFileText(Fichier()), avant);
  SetRecentsActifs(true);
  EXPECT_EQ(Noms(), std::vector<std::string>{"Un.vor"});
  AjouteCheminRecent("/a/Trois.vor");
  EXPECT_EQ(Noms(), (std::vector<std::string>{"Trois.vor", "Un.vor"}));
}
