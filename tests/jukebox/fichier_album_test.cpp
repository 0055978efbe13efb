// An album's file: its header bytes, clips added, read back, deleted and compacted on closing,
// an emptied album without a file, a newer writer's album read-only, and sizes that run past
// the file refused.
#include "jukebox/FichierAlbum.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/paths/Dossiers.h"
#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"
#include "toolkit/core/IxelTypes.h"

namespace {

namespace fs = std::filesystem;

EnteteClip Entete(const char* name) {
  EnteteClip h{};
  std::snprintf(h.name, sizeof h.name, "%s", name);
  return h;
}

std::vector<uint8_t> Donnees(const char* text) {
  RecordClip c{FourCC("TEXT"), std::vector<uint8_t>(text, text + std::strlen(text))};
  return DonneesClip({c});
}

TEST(FichierAlbum, ClipsAreAddedReadDeletedAndCompacted) {
  testsupport::TempFolder dir;
  const std::string path = dir.File("Album1.dat");
  FichierAlbum a{};
  ASSERT_TRUE(OuvreFichierAlbum(path.c_str(), &a));
  EXPECT_EQ(testsupport::ReadFile(path), (testsupport::Bytes{0x62, 0x15, 0x00, 0x01, 0x60, 0x99, 0x00, 0x00}));
  ASSERT_TRUE(AjouteClipFichierAlbum(&a, 0, Entete("first [1,1]"), {1, 2, 3}, Donnees("one")));
  ASSERT_TRUE(AjouteClipFichierAlbum(&a, 0, Entete("second"), {}, Donnees("two")));
  ASSERT_TRUE(AjouteClipFichierAlbum(&a, 5, Entete("third"), {9}, Donnees("three")));
  ASSERT_EQ(a.index.size(), 3u);
  EXPECT_STREQ(a.index[0].name, "second");
  ASSERT_TRUE(SupprimeClipFichierAlbum(&a, 1));
  a.page = 1;
  const auto taille = fs::file_size(path);
  ASSERT_TRUE(FermeFichierAlbum(&a));
  EXPECT_LT(fs::file_size(path), taille);
  EXPECT_FALSE(fs::exists(dir.File("TmpAlbum.dat")));

  ASSERT_TRUE(OuvreFichierAlbum(path.c_str(), &a));
  ASSERT_EQ(a.index.size(), 2u);
  EXPECT_EQ(a.page, 1);
  EXPECT_STREQ(a.index[1].name, "third");
  std::vector<uint8_t> image, donnees;
  ASSERT_TRUE(LitClipAlbum(&a, 1, &image, &donnees));
  EXPECT_EQ(image, std::vector<uint8_t>{9});
  const std::vector<RecordClip> r = RecordsClip(donnees);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].type, FourCC("TEXT"));
  EXPECT_EQ(std::string(r[0].bytes.begin(), r[0].bytes.end()), "three");
  EXPECT_EQ(GenreClip(r), 0);
  EXPECT_EQ(GenreClip({RecordClip{FourCC("Albu"), {}}, RecordClip{FourCC("Note"), {}}}), 1);
  EXPECT_EQ(GenreClip({RecordClip{FourCC("DIAG"), {}}}), 2);
  // Emptied, the album leaves no file.
  ASSERT_TRUE(SupprimeClipFichierAlbum(&a, 0));
  ASSERT_TRUE(SupprimeClipFichierAlbum(&a, 0));
  ASSERT_TRUE(FermeFichierAlbum(&a));
  EXPECT_FALSE(fs::exists(path));
}

TEST(FichierAlbum, NewerAndDamagedFilesAreReadSafely) {
  testsupport::TempFolder dir;
  const std::string path = dir.File("Album2.dat");
  FichierAlbum a{};
  ASSERT_TRUE(OuvreFichierAlbum(path.c_str(), &a));
  ASSERT_TRUE(AjouteClipFichierAlbum(&a, 0, Entete("kept"), {}, Donnees("x")));
  ASSERT_TRUE(AjouteClipFichierAlbum(&a, 1, Entete("cut"), {}, Donnees("y")));
  ASSERT_TRUE(FermeFichierAlbum(&a));
  // Version 39265 read as unsigned: read-only, nothing changes on disk.
  testsupport::Bytes octets = testsupport::ReadFile(path);
  octets[4] = 0x61;
  ASSERT_TRUE(testsupport::WriteFile(path, octets));
  ASSERT_TRUE(OuvreFichierAlbum(path.c_str(), &a));
  EXPECT_TRUE(a.readOnly);
  EXPECT_FALSE(AjouteClipFichierAlbum(&a, 0, Entete("no"), {}, Donnees("z")));
  EXPECT_FALSE(SupprimeClipFichierAlbum(&a, 0));
  ASSERT_TRUE(FermeFichierAlbum(&a));
  EXPECT_EQ(testsupport::ReadFile(path), octets);
  // A data size past the file's end: that clip and what follows are left out.
  octets[4] = 0x60;
  const size_t second = 8 + kTailleEnteteClip + (octets.size() - 8) / 2 - kTailleEnteteClip;
  octets[second + 24] = 0xFF;
  octets[second + 25] = 0x7F;
  ASSERT_TRUE(testsupport::WriteFile(path, octets));
  ASSERT_TRUE(OuvreFichierAlbum(path.c_str(), &a));
  ASSERT_EQ(a.index.size(), 1u);
  EXPECT_STREQ(a.index[0].name, "kept");
  ASSERT_TRUE(FermeFichierAlbum(&a));
  // A foreign file is started again empty.
  testsupport::WriteFileText(path, "not an album");
  ASSERT_TRUE(OuvreFichierAlbum(path.c_str(), &a));
  EXPECT_TRUE(a.index.empty());
  FermeFichierAlbum(&a);
  // Records running past their block end the walk.
  std::vector<uint8_t> d = Donnees("abc");
  d[0] = 200;
  EXPECT_TRUE(RecordsClip(d).empty());
}

}  // namespace

namespace {

// The start-up guard's reset deletes the eight albums of the album folder, nothing else.
TEST(FichierAlbum, TheResetDeletesTheEightAlbums) {
  testsupport::TempFolder home;
  const char* avant = std::getenv("HOME");
  const std::string garde = avant != nullptr ? avant : "";
  setenv("HOME", home.path.c_str(), 1);
  InitDossiersUtilisateur();
  const std::string dossier = DossierAlbums();
  ASSERT_FALSE(dossier.empty());
  EXPECT_NE(dossier.find("/Settings/Extra/"), std::string::npos) << dossier;
  for (const char* n : {"Album1.dat", "Album8.dat", "Album9.dat", "other.dat"}) testsupport::WriteFileText(dossier + n, "x");
  SupprimeFichiersAlbum();
  EXPECT_FALSE(fs::exists(dossier + "Album1.dat"));
  EXPECT_FALSE(fs::exists(dossier + "Album8.dat"));
  EXPECT_TRUE(fs::exists(dossier + "Album9.dat"));
  EXPECT_TRUE(fs::exists(dossier + "other.dat"));
  setenv("HOME", garde.c_str(), 1);
}

}  // namespace
