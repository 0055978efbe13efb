// Files taken out of downloaded archives: nesting, names from outside, the user's files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "online/search/TelechargementRecherche.h"
#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"

namespace telechargement_recherche_test {

using testsupport::ReadFileText;
using testsupport::RunProgram;
using testsupport::TempFolder;
using testsupport::WriteFileText;

// A zip made by python's zipfile module from the named files of the folder.
std::string Zip(const TempFolder& d, const std::string& name, const std::vector<std::string>& files) {
  std::vector<std::string> args = {"python3", "-m", "zipfile", "-c", d.File(name)};
  for (const std::string& f : files) args.push_back(d.File(f));
  EXPECT_EQ(RunProgram(args, d.File("zip.out"), d.File("zip.err")), 0) << ReadFileText(d.File("zip.err"));
  return d.File(name);
}

int Entrees(const std::string& folder) {
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder)) n += e.path().filename() != "" ? 1 : 0;
  return n;
}

TEST(ExtraitDeArchive, AZipInsideAZipLeavesTheFileAlone) {
  TempFolder sources, cible;
  WriteFileText(sources.File("song.mid"), "MThd-song");
  WriteFileText(sources.File("other.txt"), "other");
  Zip(sources, "inner.zip", {"song.mid"});
  const std::string outer = Zip(sources, "outer.zip", {"other.txt", "inner.zip"});
  const std::string chemin = ExtraitDeArchive(outer.c_str(), "song.mid", cible.path.c_str());
  EXPECT_EQ(chemin, cible.File("song.mid"));
  EXPECT_EQ(ReadFileText(chemin), "MThd-song");
  EXPECT_EQ(Entrees(cible.path), 1);  // no inner archive, no private folder left
  // A file of the same name stays: the copy takes a free name.
  const std::string second = ExtraitDeArchive(outer.c_str(), "song.mid", cible.path.c_str());
  EXPECT_EQ(second, cible.File("song-2.mid"));
  EXPECT_EQ(ReadFileText(chemin), "MThd-song");
  EXPECT_EQ(ExtraitDeArchive(outer.c_str(), "absent.mid", cible.path.c_str()), "");
}

TEST(ExtraitDeArchive, NamesThatLeaveTheFolderAreRefused) {
  TempFolder sources, cible;
  WriteFileText(sources.File("a.mid"), "MThd-a");
  const std::string zip = Zip(sources, "a.zip", {"a.mid"});
  for (const char* nom : {"../a.mid", "..", "", "x/a.mid", "a\x01.mid"})
    EXPECT_EQ(ExtraitDeArchive(zip.c_str(), nom, cible.path.c_str()), "") << nom;
  EXPECT_EQ(CheminSousDossier(cible.path.c_str(), "ok.mid"), cible.File("ok.mid"));
  EXPECT_EQ(CheminSousDossier(cible.path.c_str(), "../ok.mid"), "");
  // An archive too deep is not searched past the limit.
  std::string courant = "a.mid";
  for (int i = 0; i < 4; i++) {
    Zip(sources, "z" + std::to_string(i) + ".zip", {courant});
    courant = "z" + std::to_string(i) + ".zip";
  }
  EXPECT_EQ(ExtraitDeArchive(sources.File("z3.zip").c_str(), "a.mid", cible.path.c_str()), "");
  EXPECT_EQ(ExtraitDeArchive(sources.File("z2.zip").c_str(), "a.mid", cible.path.c_str()), cible.File("a.mid"));
}

}  // namespace telechargement_recherche_test
