// The install and the desktop integration: what `cmake --install` puts under the prefix,
// the desktop entry the validator accepts, and the file kinds the desktop's MIME database
// gives the program's own files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"
#include "support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;

bool ADesProgrammes(const std::vector<std::string>& names) {
  for (const std::string& n : names)
    if (testsupport::RunProgram({"sh", "-c", "command -v " + n + " >/dev/null"}) != 0) return false;
  return true;
}

// The files under root, relative to it, sorted.
std::vector<std::string> Fichiers(const std::string& root) {
  std::vector<std::string> v;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (!e.is_directory()) v.push_back(fs::relative(e.path(), root).string());
  std::sort(v.begin(), v.end());
  return v;
}

}  // namespace

// An install into a DESTDIR under a prefix of its own holds the program (with its libraries
// in a shared build), its read-only data in share/tessaro and the three desktop files, and
// nothing else; the installed desktop entry passes the validator.
TEST(Installation, HoldsTheProgramItsDataAndTheDesktopFilesOnly) {
  testsupport::TempFolder dest;
  const std::string prefix = "/opt/tessaro-test";
  ASSERT_EQ(testsupport::RunProgram({"env", "DESTDIR=" + dest.path, "cmake", "--install", testsupport::BinaryDir(),
                                     "--prefix", prefix},
                                    dest.path + "/../install-out.txt"),
            0);
  const std::string racine = dest.path + prefix;
  const std::vector<std::string> bureau = {"share/applications/tessaro.desktop",
                                           "share/icons/hicolor/scalable/apps/tessaro.svg",
                                           "share/mime/packages/tessaro.xml"};
  std::vector<std::string> autres;
  for (const std::string& f : Fichiers(racine)) {
    if (std::find(bureau.begin(), bureau.end(), f) != bureau.end()) continue;
    const bool programme = f == "bin/tessaro";
    const bool bibliotheque = f.rfind("lib/libtessaro_", 0) == 0;
    const bool donnees = f.rfind("share/tessaro/", 0) == 0 && f.find("CMakeFiles") == std::string::npos &&
                         f.find("cmake_install") == std::string::npos;
    if (!programme && !bibliotheque && !donnees) autres.push_back(f);
  }
  EXPECT_TRUE(autres.empty()) << autres.front();
  for (const std::string& f : bureau) EXPECT_TRUE(fs::exists(racine + "/" + f)) << f;
  for (const char* f : {"bin/tessaro", "share/tessaro/Tessaro.rsr", "share/tessaro/WInit.rsr",
                        "share/tessaro/Fonts/SQuarvel.ttf"})
    EXPECT_TRUE(fs::exists(racine + "/" + f)) << f;

  const std::string entree = testsupport::ReadFileText(racine + "/share/applications/tessaro.desktop");
  EXPECT_NE(entree.find("\nExec=tessaro %F\n"), std::string::npos);
  EXPECT_NE(entree.find("MimeType=application/x-tessaro-score;application/x-tessaro-export;"
                        "application/x-tessaro-archive;"),
            std::string::npos);
  if (!ADesProgrammes({"desktop-file-validate"})) GTEST_SKIP() << "desktop-file-validate is missing";
  const std::string rapport = dest.path + "/../validate.txt";
  EXPECT_EQ(testsupport::RunProgram({"desktop-file-validate", racine + "/share/applications/tessaro.desktop"}, rapport,
                                    rapport),
            0)
      << testsupport::ReadFileText(rapport);
}

// With the MIME definitions in an XDG data folder of their own, a .vor file and a renamed
// file that starts with "OSTI" are scores, "EXPO" is the export variant, .voa an archive.
TEST(Installation, TheMimeDatabaseKnowsTheProgramsFiles) {
  if (!ADesProgrammes({"update-mime-database", "xdg-mime"})) GTEST_SKIP() << "the MIME tools are missing";
  testsupport::TempFolder xdg;
  const std::string mime = xdg.path + "/share/mime";
  fs::create_directories(mime + "/packages");
  fs::copy_file(testsupport::SourceDir() + "/resources/Desktop/tessaro.xml", mime + "/packages/tessaro.xml");
  ASSERT_EQ(testsupport::RunProgram({"update-mime-database", mime}, xdg.path + "/update.txt", xdg.path + "/update.txt"), 0);
  struct Cas {
    const char* nom;
    const char* contenu;
    const char* genre;
  } const cas[] = {{"Etude.vor", "OSTI score", "application/x-tessaro-score"},
                   {"renomme.dat", "OSTI score", "application/x-tessaro-score"},
                   {"Etude.mu3", "OSTI", "application/x-tessaro-score"},
                   {"envoi.bin", "EXPO export", "application/x-tessaro-export"},
                   {"Albums.voa", "PK", "application/x-tessaro-archive"}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    const std::string f = xdg.path + "/" + c.nom;
    testsupport::WriteFileText(f, c.contenu);
    const std::string out = xdg.path + "/genre.txt";
    ASSERT_EQ(testsupport::RunProgram({"env", "-i", "PATH=/usr/bin:/bin", "HOME=" + xdg.path,
                                       "XDG_DATA_HOME=" + xdg.path + "/share", "XDG_DATA_DIRS=" + xdg.path + "/share",
                                       "xdg-mime", "query", "filetype", f},
                                      out),
              0);
    std::string genre = testsupport::ReadFileText(out);
    while (!genre.empty() && (genre.back() == '\n' || genre.back() == ' ')) genre.pop_back();
    EXPECT_EQ(genre, c.genre);
  }
}
