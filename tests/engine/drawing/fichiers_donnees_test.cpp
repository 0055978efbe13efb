/*
 * Covers data files that may exist as a user's copy, an installed copy and an updated copy. The
 * first fixture sends the user's data to a temporary folder and answers the questions, the editor
 * and the error report through hooks. The second adds an install folder and an updates folder, and
 * counts how often the updates folder is asked for. Hooks are lambdas without captures, so what
 * they share with the tests is held in globals or static members, which SetUp resets before each
 * test.
 */
#include "engine/hooks/RappelsModules.h"
#include "engine/drawing/FichiersDonnees.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <string>
#include <vector>

#include "engine/paths/Dossiers.h"
#include "support/TempFolder.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

std::vector<std::string> gEchecs;
// The answer given to every confirmation; tests switch it to false to play a refusal.
bool gOui = false;

class FichiersDonnees : public ::testing::Test {
 protected:
  testsupport::TempFolder dir;
  void SetUp() override {
    // Must come before any read or write, so that user copies land in this test's folder and not
    // in the real data folder.
    setenv("XDG_DATA_HOME", dir.path.c_str(), 1);
    gEchecs.clear();
    gOui = true;
    RappelsFichiersDonnees r{};
    r.confirme = [](int16_t) { return gOui; };
    r.echecEcriture = [](const char* name) { gEchecs.push_back(name); };
    r.editeTexte = [](const char* text, const char*, int16_t, const char*) {
      std::string s = std::string(text) + " edited";
      // The text is returned in an Ixel block with room for the closing zero; the local string's
      // own buffer would be gone on return.
      Ptr p = IxelNewPtr(static_cast<int32_t>(s.size() + 1), FourCC("test"));
      std::memcpy(p, s.c_str(), s.size() + 1);
      return p;
    };
    InstalleRappelsFichiersDonnees(r);
  }
  void TearDown() override {
    InstalleRappelsFichiersDonnees(RappelsFichiersDonnees{});
  }
  // Copies the text and disposes of the block, which belongs to the caller. A missing file reads
  // as an empty text, not as null.
  static std::string Lit(const char* name) {
    Ptr p = LitFichierDonnees(name);
    std::string s(p);
    IxelDisposePtr(p);
    return s;
  }
};

TEST_F(FichiersDonnees, UserCopyWrittenReadEditedAndDeleted) {
  const char* nom = "tessaro_test_absent.cfg";
  EXPECT_EQ(Lit(nom), "");
  EXPECT_FALSE(FichierDonneesUtilisateurExiste(nom));
  // Longer than 32767, so a length kept in a signed 16-bit number would show up here.
  const std::string long_(40000, 'a');
  ASSERT_TRUE(EcritFichierDonnees(nom, long_.c_str()));
  EXPECT_TRUE(FichierDonneesUtilisateurExiste(nom));
  EXPECT_EQ(Lit(nom), long_);
  // The shorter text must replace all 40000 characters, with no old tail left.
  ASSERT_TRUE(EcritFichierDonnees(nom, "x"));
  EditeFichierDonnees(nom);
  EXPECT_EQ(Lit(nom), "x edited");
  // With the answer no, neither the edit nor the deletion may take effect.
  gOui = false;
  EditeFichierDonnees(nom);
  EXPECT_FALSE(SupprimeFichierDonnees(nom));
  EXPECT_EQ(Lit(nom), "x edited");
  gOui = true;
  EXPECT_TRUE(SupprimeFichierDonnees(nom));
  EXPECT_FALSE(FichierDonneesUtilisateurExiste(nom));
  EXPECT_EQ(Lit(nom), "");
  EXPECT_TRUE(gEchecs.empty());
}

TEST_F(FichiersDonnees, WriteFailureIsReported) {
  EXPECT_FALSE(EcritFichierDonnees("no-such-folder/vorweb.cfg", "text"));
  // The hook receives the name just as the caller passed it.
  EXPECT_EQ(gEchecs, std::vector<std::string>{"no-such-folder/vorweb.cfg"});
}

// An install folder and an updates folder of the test's own, the updates folder handed out
// by the hook (or none), each lookup counted.
class CopiesFichiers : public FichiersDonnees {
 protected:
  testsupport::TempFolder installe, majs;
  int32_t idInstalle = 0;
  static inline int32_t sIdMajs = 0, sAppels = 0;
  static inline int16_t sVolume = 0;
  void SetUp() override {
    FichiersDonnees::SetUp();
    idInstalle = Id(installe.path);
    // Asked after the install folder because Id also stores the volume, and the hook hands out
    // that volume together with this id.
    sIdMajs = Id(majs.path);
    sAppels = 0;
    RappelsFichiersDonnees r{};
    r.createPathUpdates = [](int16_t* volume, int32_t* id) -> int16_t {
      ++sAppels;
      *volume = sVolume;
      *id = sIdMajs;
      return sIdMajs > 0 ? 0 : -1;
    };
    InstalleRappelsFichiersDonnees(r);
  }
  // Finds a folder's id by going there and reading the current folder; the push and pop bring the
  // previous folder back.
  static int32_t Id(const std::string& path) {
    PushPath("test");
    int32_t id = 0;
    EXPECT_TRUE(ChangeToFolderPath((path + "/").c_str()));
    GetCurrentVolAndDir(&sVolume, &id);
    PopPath("test");
    return id;
  }
  // Trailing slashes are dropped so the result compares equal to a TempFolder path.
  static std::string Courant() {
    char p[1024] = "";
    GetCurrentDirPath(p, sizeof p);
    std::string s = p;
    while (!s.empty() && s.back() == '/') s.pop_back();
    return s;
  }
  // Takes over the file and closes it. The text for null keeps a file that was not found apart
  // from an empty one.
  static std::string LitOuvert(std::FILE* f) {
    if (f == nullptr) return "<none>";
    char b[64] = "";
    const size_t n = std::fread(b, 1, sizeof b - 1, f);
    std::fclose(f);
    return std::string(b, n);
  }
  // Sets the time 48 hours before the file's own present time, so repeated calls add up.
  static void Vieillit(const std::string& path) {
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) - std::chrono::hours(48));
  }
};

TEST_F(CopiesFichiers, UserCopyCountsOnlyWhenAskedFirst) {
  ASSERT_TRUE(EcritFichierDonnees("perso.txt", "mine"));
  // ChoisitCopieFichier moves to the folder of the copy it picks, so the current folder is saved
  // around it.
  PushPath("test");
  EXPECT_FALSE(ChoisitCopieFichier(idInstalle, "perso.txt", false));
  EXPECT_TRUE(ChoisitCopieFichier(idInstalle, "perso.txt", true));
  PopPath("test");
  // Opening asks the user's copy first and keeps the current folder.
  const std::string avant = Courant();
  EXPECT_EQ(LitOuvert(OuvreFichierDonnees(idInstalle, "perso.txt")), "mine");
  EXPECT_EQ(Courant(), avant);
  installe.MakeFile("perso.txt", "installed");
  EXPECT_EQ(LitOuvert(OuvreFichierDonnees(idInstalle, "perso.txt")), "mine");
}

TEST_F(CopiesFichiers, NewerUpdateIsReadAndAnOlderOneDeleted) {
  installe.MakeFile("web.txt", "installed");
  majs.MakeFile("web.txt", "updated");
  Vieillit(installe.File("web.txt"));
  EXPECT_EQ(LitOuvert(OuvreFichierDonnees(idInstalle, "web.txt")), "updated");
  // Two calls put the update 96 hours back against 48 for the installed file, so it is now the
  // older one.
  Vieillit(majs.File("web.txt"));
  Vieillit(majs.File("web.txt"));
  PushPath("test");
  EXPECT_TRUE(ChoisitCopieFichier(idInstalle, "web.txt", false));
  EXPECT_EQ(Courant(), installe.path);
  PopPath("test");
  EXPECT_FALSE(FileExists(majs.File("web.txt").c_str()));
  EXPECT_EQ(LitOuvert(OuvreFichierDonnees(idInstalle, "web.txt")), "installed");
  // Three lookups, one question: the folder is remembered after the first.
  EXPECT_EQ(sAppels, 1);
}

TEST_F(CopiesFichiers, MissingUpdatesFolderIsAskedOnceARun) {
  // Makes the hook report failure; that answer must be remembered as well.
  sIdMajs = -1;
  installe.MakeFile("web.txt", "installed");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(LitOuvert(OuvreFichierDonnees(idInstalle, "web.txt")), "installed");
  EXPECT_EQ(sAppels, 1);
  EXPECT_EQ(LitOuvert(OuvreFichierDonnees(idInstalle, "absent.txt")), "<none>");
}

TEST_F(CopiesFichiers, NamesWithAFolderPartAreRefused) {
  installe.MakeFolder("sub");
  installe.MakeFile("sub/web.txt", "inner");
  installe.MakeFile("web.txt", "installed");
  // The file sub/web.txt exists, so its refusal comes from the name and not from a failed search.
  for (const char* nom : {"sub/web.txt", "../web.txt", "..", "", "a\\b"}) {
    EXPECT_FALSE(ChoisitCopieFichier(idInstalle, nom, true)) << nom;
    EXPECT_EQ(OuvreFichierDonnees(idInstalle, nom), nullptr) << nom;
  }
}

}  // namespace
