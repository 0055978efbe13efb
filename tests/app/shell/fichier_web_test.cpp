// The web data file of a score file: a score file, a web archive with and without an
// embedded score, the preferences put back and nothing left in the temporary folder.
#include "app/shell/FichierWeb.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "app/shell/FenetresDocuments.h"
#include "engine/files/Chargement.h"
#include "engine/utils/FichiersTemporaires.h"
#include "engine/files/Sauvegarde.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/HookTables.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeList.h"
#include "engine/score/ReglagesGeneraux.h"
#include "support/FilesAndPrograms.h"
#include "jukebox/ExportVorWeb.h"
#include "jukebox/VorWebExport.h"
#include "support/ShellInstall.h"
#include "toolkit/files/IxelFiles.h"

namespace fichier_web_test {

namespace fs = std::filesystem;

std::string gPartition;  // the bytes the stand-in archive embeds
// Takes no notice of the archive's path, so the archive named by a test need not exist. It returns
// the number of bytes written: with "junk" in gPartition, 4.
int32_t ExtraitPartition(const char*, FILE* out) {
  return static_cast<int32_t>(std::fwrite(gPartition.data(), 1, gPartition.size(), out));
}

// The writer found at SetUp. It is a global because the lambda that calls it is stored as a plain
// function pointer and so can capture nothing.
bool (*gEcritVorWeb)(DocumentPartition*, int32_t, const ReglagesVorWeb*, const char*) = nullptr;

// Both hook tables are copied by value after the base SetUp, so a test may replace either one and
// TearDown still has the earlier entries to install again.
class FichierWeb : public testsupport::ShellInstall {
 protected:
  EngineHooks avant{};
  RappelsVorWeb vorWebAvant{};
  void SetUp() override {
    ShellInstall::SetUp();
    avant = *static_cast<const EngineHooks*>(TableEngineHooks().courante);
    // The program's writer without the rendered audio (no synthesizer runs here).
    vorWebAvant = *static_cast<const RappelsVorWeb*>(TableRappelsVorWeb().courante);
    gEcritVorWeb = vorWebAvant.ecrit;
    RappelsVorWeb v = vorWebAvant;
    v.ecrit = [](DocumentPartition* d, int32_t kind, const ReglagesVorWeb* s, const char* path) {
      // Settings that are null or not marked charge are replaced by the defaults that need no
      // file. The change is made on a local copy, so the caller's settings keep their audio flags.
      ReglagesVorWeb r = s != nullptr && s->charge ? *s : ReglagesVorWebSansFichier();
      r.exportMp3 = r.exportOgg = r.exportWav = 0;
      return gEcritVorWeb(d, kind, &r, path);
    };
    InstalleRappelsVorWeb(v);
    ASSERT_TRUE(InitDossierTemporaire());
    scores = dir.MakeFolder("scores");
  }
  void TearDown() override {
    // The hooks go back before the base class takes down what it set up, the reverse of the order
    // in SetUp.
    InstallEngineHooks(avant);
    InstalleRappelsVorWeb(vorWebAvant);
    ShellInstall::TearDown();
  }
  // The files of the temporary folder but the slots other tests may leave there.
  std::set<std::string> Temporaires() const {
    std::set<std::string> noms;
    // Only names directly in the folder are taken, and the set sorts them, so two snapshots
    // compare equal whatever order the directory is listed in.
    for (const auto& e : fs::directory_iterator(GetCheminDossierTemporaire()))
      if (e.path().extension() != ".tmp") noms.insert(e.path().filename().string());
    return noms;
  }
  // A native score of n staves at path.
  void Sauve(const std::string& path, int n) {
    DocumentPartition* doc = CreeFenetreDocument(0);
    ASSERT_NE(doc, nullptr);
    // A new document already has one staff, so the count starts at 1: for n = 3 two staves are
    // added. A failed ASSERT leaves only this helper, and the calling test goes on.
    for (int i = 1; i < n; i++) ASSERT_NE(CreePortee(doc->currentScore, 0), nullptr);
    std::snprintf(doc->path, sizeof doc->path, "%s", path.c_str());
    doc->fileKind = 1;
    NoteDossierDocument(doc);
    ASSERT_TRUE(SauveDocument(doc, false, true, 1, nullptr, false, false, nullptr, true));
    FermeDocument(doc);
  }
  std::string scores;
};

TEST_F(FichierWeb, AScoreFileGivesItsWebFileAndThePreferencesComeBack) {
  Sauve(scores + "/Song.vor", 2);
  ReglagesGeneraux().AfficheSonsInconnus = 1;
  ReglagesGeneraux().ForcerModePage = 0;
  // Taken after Sauve, so that only what PrepareFichierWeb adds can make the two snapshots differ.
  const std::set<std::string> temporaires = Temporaires();
  char destination[2048] = "";
  DocumentPartition* doc = PrepareFichierWeb((scores + "/Song.vor").c_str(), destination, sizeof destination);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ((*doc->currentScore)->staffCount, 2);
  const std::string cible = destination;
  // A search backwards from position 0 can match only there, so a result of 0 means that the path
  // begins with the temporary folder.
  EXPECT_EQ(cible.rfind(GetCheminDossierTemporaire(), 0), 0u) << cible;
  EXPECT_NE(cible.find("Song"), std::string::npos) << cible;
  EXPECT_TRUE(IsRegularFile(destination)) << cible;
  EXPECT_EQ(ReglagesGeneraux().AfficheSonsInconnus, 1);
  EXPECT_EQ(ReglagesGeneraux().ForcerModePage, 0);
  // On success the caller is left with an open document and a file on disk. Both are disposed of
  // here, before the folder is compared.
  FermeDocument(doc);
  DeleteFileByPath(destination);
  EXPECT_EQ(Temporaires(), temporaires);
}

TEST_F(FichierWeb, AnArchiveWithoutAScoreLoadsAsItselfAndFailsLeavingNothing) {
  testsupport::WriteFileText(scores + "/Album.vorweb", "not a score at all");
  ReglagesGeneraux().AfficheSonsInconnus = 1;
  ReglagesGeneraux().previentFonteInconnue = 1;
  const std::set<std::string> temporaires = Temporaires();
  char destination[2048] = "";
  EXPECT_EQ(PrepareFichierWeb((scores + "/Album.vorweb").c_str(), destination, sizeof destination), nullptr);
  EXPECT_TRUE(testsupport::ScoreWindows().empty());
  EXPECT_EQ(ReglagesGeneraux().AfficheSonsInconnus, 1);
  EXPECT_EQ(ReglagesGeneraux().previentFonteInconnue, 1);
  EXPECT_EQ(Temporaires(), temporaires);
}

TEST_F(FichierWeb, TheEmbeddedScoreIsReadFromAFileOfTheProgramsOwnAndRemoved) {
  // Three staves, since a document newly created has one: the count checked below can then come
  // only from the embedded bytes.
  Sauve(scores + "/Inner.vor", 3);
  gPartition = testsupport::ReadFileText(scores + "/Inner.vor");
  // One entry is changed in a copy; avant stays as it was for TearDown.
  EngineHooks h = avant;
  h.extraitPartitionArchiveWeb = ExtraitPartition;
  InstallEngineHooks(h);
  const std::set<std::string> temporaires = Temporaires();
  char destination[2048] = "";
  // No file of this name is ever written, so the score can come only through the extraction hook.
  DocumentPartition* doc = PrepareFichierWeb((scores + "/Album.vorweb.bin").c_str(), destination, sizeof destination);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ((*doc->currentScore)->staffCount, 3);
  FermeDocument(doc);
  DeleteFileByPath(destination);
  EXPECT_EQ(Temporaires(), temporaires);
  // An embedded file that does not load falls back on the archive itself, which fails too.
  gPartition = "junk";
  EXPECT_EQ(PrepareFichierWeb((scores + "/Album.vorweb.bin").c_str(), destination, sizeof destination), nullptr);
  EXPECT_EQ(Temporaires(), temporaires);
}

}  // namespace fichier_web_test
