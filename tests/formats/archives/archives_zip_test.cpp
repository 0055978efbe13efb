/*
 * Checks the MusicXML container writer and the zip saving and loading of scores on real archives,
 * with unzip and Python's zipfile as independent judges. Before a test the fixture installs the
 * callbacks and points temporary files at a folder of its own; afterwards it puts the settings
 * back. The callbacks leave traces in two globals, the alert numbers and the bytes that reached
 * the score reader, which the tests compare with what the archive holds. Several tests also count
 * the files left in the temporary folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/files/Chargement.h"
#include "engine/utils/FichiersTemporaires.h"
#include "engine/stream/FluxMemoire.h"
#include "engine/hooks/RappelsFichiers.h"
#include "engine/files/Sauvegarde.h"
#include "engine/prefs/PrefsFichiers.h"
#include "engine/score/Document.h"
#include "formats/archives/ArchivesZip.h"
#include "formats/musicxml/ConteneurMXL.h"
#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"

namespace {

std::vector<int16_t> gAlertes;
void NoteAlerte(int16_t n, const char*) { gAlertes.push_back(n); }

// The length 17 leaves out the terminating zero, so the saved entry can be compared with the bare
// text.
bool Natif(DocumentPartition*, bool, int16_t, int32_t, bool, bool) {
  WriteBlock("OSTI-zipped-score", 17);
  return true;
}

std::string gLu;
// Keeps up to 63 bytes of what it is given, even when it then refuses them, and accepts a content
// that starts with OSTI. A backward search from position 0 can match only at the very start.
bool LecteurNatif(DocumentPartition*, FILE* f) {
  char b[64] = {};
  size_t n = std::fread(b, 1, sizeof b - 1, f);
  gLu.assign(b, n);
  return gLu.rfind("OSTI", 0) == 0;
}

class Zip : public ::testing::Test {
 protected:
  testsupport::TempFolder dir, temp;
  void SetUp() override {
    gAlertes.clear();
    gLu.clear();
    RappelsFichiers r{};
    r.alerte = NoteAlerte;
    InstalleRappelsFichiers(r);
    // Set before InitDossierTemporaire so that the working files land in temp, where
    // RestesTemporaires counts them.
    SetDossierTemporairePrefere(temp.path.c_str());
    ASSERT_TRUE(InitDossierTemporaire());
    InstalleArchivesZip();
    SetLecteurPartition(LecteurNatif);
  }
  // These settings are global and would otherwise leak into the next test. The temporary files are
  // released while the temp folder still exists, since the fixture's members are destroyed after
  // TearDown.
  void TearDown() override {
    SetLecteurPartition(nullptr);
    InstalleRappelsSauvegarde(RappelsSauvegarde{});
    SetChoixEntreeZip(nullptr);
    SetTailleMaxEntreeZip(512ull << 20);
    LibereFichiersTemporaires();
    SetDossierTemporairePrefere("");
    InstalleRappelsFichiers(RappelsFichiers{});
  }
  bool UnzipTest(const std::string& zip) {
    return testsupport::RunProgram({"unzip", "-tq", zip}, dir.Sub("unzip.out")) == 0;
  }
  std::string Liste(const std::string& zip) {
    // -Z1 prints one bare entry name per line, so a test can match a name with its line end, or
    // the entire listing.
    testsupport::RunProgram({"unzip", "-Z1", zip}, dir.Sub("list.out"));
    return testsupport::ReadFileText(dir.Sub("list.out"));
  }
  // A zip of (name, content) entries, made by Python's zipfile from files of the contents.
  void FaitZip(const std::string& zip, const std::vector<std::pair<std::string, std::string>>& entrees) {
    std::vector<std::string> args = {"python3", "-c",
                                      "import zipfile,sys\n"
                                      "z=zipfile.ZipFile(sys.argv[1],'w',zipfile.ZIP_DEFLATED)\n"
                                      "a=sys.argv[2:]\n"
                                      "for i in range(0,len(a),2): z.write(a[i+1],a[i])\n"
                                      "z.close()\n",
                                      zip};
    int n = 0;
    for (const auto& e : entrees) {
      // The contents go into numbered files and the entry name travels separately, so a name such
      // as ../escape/score.vor is stored in the zip without such a path being created on disk.
      std::string f = dir.Sub("content" + std::to_string(n++));
      testsupport::WriteFileText(f, e.second);
      args.push_back(e.first);
      args.push_back(f);
    }
    ASSERT_EQ(testsupport::RunProgram(args), 0);
  }
  size_t RestesTemporaires() {
    size_t n = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(temp.path))
      if (e.is_regular_file()) ++n;
    return n;
  }
};

TEST_F(Zip, ContainerHoldsTheScoreItsRootAndImages) {
  testsupport::WriteFileText(dir.Sub("Song.xml"), "<score-partwise/>");
  std::string images = dir.MakeFolder("images");
  testsupport::WriteFileText(images + "/a.png", "png-a");
  testsupport::WriteFileText(images + "/b.png", "png-b");
  std::string mxl = dir.Sub("out.mxl");
  ASSERT_EQ(WriteMxlContainer(dir.Sub("Song.xml").c_str(), mxl.c_str(), images.c_str()), 0);
  EXPECT_TRUE(UnzipTest(mxl));
  std::string l = Liste(mxl);
  EXPECT_NE(l.find("Song.xml\n"), std::string::npos) << l;
  EXPECT_NE(l.find("META-INF/container.xml\n"), std::string::npos);
  EXPECT_NE(l.find("images/a.png\n"), std::string::npos);
  EXPECT_NE(l.find("images/b.png\n"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_empty(images));
  testsupport::RunProgram({"unzip", "-p", mxl, "META-INF/container.xml"}, dir.Sub("c.out"));
  EXPECT_NE(testsupport::ReadFileText(dir.Sub("c.out")).find("full-path=\"Song.xml\""), std::string::npos);
}

TEST_F(Zip, ZippedNativeSaveThroughTheDispatcher) {
  InstalleRappelsSauvegarde(RappelsSauvegarde{.natif = Natif, .ecritFlux = nullptr, .renduAudio = nullptr, .fichierSauve = nullptr});
  DocumentPartition doc{};
  std::string cible = dir.Sub("Song.zip");
  std::snprintf(doc.path, sizeof doc.path, "%s", cible.c_str());
  doc.fileKind = 1;
  doc.folderId = 1;
  ASSERT_TRUE(SauveDocument(&doc, false, false, 31, nullptr, false, false, nullptr, false));
  EXPECT_TRUE(UnzipTest(cible));
  // The whole listing is compared: one entry, named after the archive with the native extension,
  // and nothing beside it.
  EXPECT_EQ(Liste(cible), "Song.vor\n");
  testsupport::RunProgram({"unzip", "-p", cible, "Song.vor"}, dir.Sub("p.out"));
  EXPECT_EQ(testsupport::ReadFileText(dir.Sub("p.out")), "OSTI-zipped-score");
  EXPECT_EQ(RestesTemporaires(), 0u);
  // And read back: the score entry loads, under its own name and with no folder.
  DocumentPartition lu{};
  EXPECT_TRUE(OnLoadSimple(&lu, cible.c_str(), false, -1, nullptr, true));
  EXPECT_EQ(gLu, "OSTI-zipped-score");
  EXPECT_STREQ(lu.path, "Song.vor");
  EXPECT_EQ(lu.folderId, 0);
}

TEST_F(Zip, StoredPathsNeverReachTheDisk) {
  std::string zip = dir.Sub("evil.zip");
  FaitZip(zip, {{"../escape/score.vor", "OSTIdata"}});
  DocumentPartition doc{};
  EXPECT_TRUE(LitArchiveZip(&doc, zip.c_str(), -1, false));
  EXPECT_STREQ(doc.path, "score.vor");
  EXPECT_FALSE(std::filesystem::exists(temp.path + "/../escape"));
  EXPECT_FALSE(std::filesystem::exists(dir.path + "/../escape"));
  EXPECT_EQ(RestesTemporaires(), 0u);
}

TEST_F(Zip, EntriesChosenRefusedAndCapped) {
  std::string deux = dir.Sub("two.zip");
  FaitZip(deux, {{"readme.txt", "x"}, {"a.mus", "OSTIaaaa"}, {"b.vor", "OSTIbbbb"}});
  DocumentPartition doc{};
  EXPECT_FALSE(LitArchiveZip(&doc, deux.c_str(), -1, false));  // no chooser: cancelled
  // readme.txt is not offered: of the three entries the chooser sees two, and b.vor has index 1.
  SetChoixEntreeZip([](const char* const* names, int16_t n) -> int16_t {
    return n == 2 && std::string(names[1]) == "b.vor" ? 1 : -1;
  });
  EXPECT_TRUE(LitArchiveZip(&doc, deux.c_str(), -1, false));
  EXPECT_EQ(gLu, "OSTIbbbb");
  std::string texte = dir.Sub("text.zip");
  FaitZip(texte, {{"song.mid", "MThd...."}});
  EXPECT_FALSE(LitArchiveZip(&doc, texte.c_str(), -1, false));
  // One alert in all: the cancelled choice above raised none, and the unsuitable entry raised 443.
  EXPECT_EQ(gAlertes, std::vector<int16_t>{443});
  std::string gros = dir.Sub("big.zip");
  // 200004 bytes once expanded, but the run of zeros deflates to far less than the cap of 100000,
  // so the refusal has to rest on the expanded size.
  FaitZip(gros, {{"big.vor", "OSTI" + std::string(200000, '\0')}});
  SetTailleMaxEntreeZip(100000);
  // Emptied because an earlier load left text in it; if it stays empty, the reader got nothing of
  // the capped entry.
  gLu.clear();
  EXPECT_FALSE(LitArchiveZip(&doc, gros.c_str(), -1, false));
  EXPECT_EQ(gLu, "");
  EXPECT_EQ(RestesTemporaires(), 0u);
  std::string nulle = dir.Sub("none.zip");
  testsupport::WriteFileText(nulle, "not a zip at all");
  EXPECT_FALSE(LitArchiveZip(&doc, nulle.c_str(), -1, false));
}

}  // namespace
