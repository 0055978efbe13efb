#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/stream/FluxMemoire.h"
#include "engine/hooks/RappelsFichiers.h"
#include "engine/files/Sauvegarde.h"
#include "engine/prefs/PrefsFichiers.h"
#include "engine/score/Document.h"
#include "support/TempFolder.h"
#include "toolkit/core/IxelHooks.h"
#include "toolkit/folders/IxelFolders.h"
#include "engine/paths/Dossiers.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Alert numbers in the order raised; SetUp empties the list, so a test sees just its own.
std::vector<int16_t> gAlertes;
void NoteAlerte(int16_t n, const char*) { gAlertes.push_back(n); }

std::string gContenu = "v1";
bool gEchoue = false;
bool gCompact = false;
// A file written here starts with OSTI followed by gContenu, so content "v1" reads back as
// "OSTIv1". Files planted with MakeFile lack that prefix, which tells them apart from saved ones.
bool Ecrivain(DocumentPartition*, bool, int16_t, int32_t, bool, bool) {
  WriteBlock("OSTI", 4);
  if (gEchoue) return false;  // half-written file
  if (gCompact) {
    // The coder's tables cannot be allocated: the writer goes on and reports nothing.
    SetAllocationFailure(1, 4);
    SetLZW(true);
    SetAllocationFailure(0);
  }
  // Reached with gCompact too, and the callback still returns true: a save that fails in that mode
  // has noticed the coder's trouble by itself, not through this result.
  WriteBlock(gContenu.data(), static_cast<int32_t>(gContenu.size()));
  return true;
}

std::string gNomChoisiSauve;  // the save dialog's answer, a full path
int gEffondrements = 0;
// Answers as a dialog would on acceptance. The folder id stays zero and the name field carries the
// full path.
int16_t ChoisitNomSauve(Point, const char*, const char*, StandardFileReply* reply, FileFilterProc, void*) {
  std::memset(reply, 0, sizeof *reply);
  std::snprintf(reply->name, sizeof reply->name, "%s", gNomChoisiSauve.c_str());
  reply->good = 1;
  return 1;
}
void NoteEffondrement(const char*) { ++gEffondrements; }

std::string Lit(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  // A marker instead of an empty string, so that a missing file cannot pass for an empty one.
  if (!f) return "(none)";
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

class Sauvegarde : public ::testing::Test {
 protected:
  testsupport::TempFolder dir;
  DocumentPartition doc{};
  std::string cible;
  void SetUp() override {
    gAlertes.clear();
    gEchoue = false;
    gCompact = false;
    RappelsFichiers r{};
    r.alerte = NoteAlerte;
    InstalleRappelsFichiers(r);
    // The other writers stay null here; tests that export install their own set with ecritFlux.
    InstalleRappelsSauvegarde(RappelsSauvegarde{.natif = Ecrivain, .ecritFlux = nullptr, .renduAudio = nullptr, .fichierSauve = nullptr});
    cible = dir.Sub("Song.vor");
    std::snprintf(doc.path, sizeof doc.path, "%s", cible.c_str());
    doc.fileKind = 1;
    doc.folderId = 1;
  }
  // The callbacks and the backup count outlive the fixture, so they are reset here, the count to
  // 1.
  void TearDown() override {
    InstalleRappelsSauvegarde(RappelsSauvegarde{});
    InstalleRappelsFichiers(RappelsFichiers{});
    SetNbSauvegardes(1);
  }
  bool Sauve(const std::string& contenu) {
    gContenu = contenu;
    // The second argument is false, so the save goes to doc.path without a dialog; the save-as
    // tests pass true.
    return SauveDocument(&doc, false, false, 1, nullptr, false, false, nullptr, false);
  }
  std::vector<std::string> Entrees() {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir.path)) out.push_back(e.path().filename());
    // Directory iteration has no defined order. After sorting, "Song-1.vor.bak" comes before
    // "Song.vor" because '-' sorts before '.', which fixes the order of the expected lists.
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(Sauvegarde, ThreeBackupsRotate) {
  // Each save pushes the previous file one step down: v0 goes to Song.vor.bak, then
  // Song-1.vor.bak, then Song-2.vor.bak. The current file and three backups make the four entries
  // expected.
  SetNbSauvegardes(3);
  dir.MakeFile("Song.vor", "v0");
  ASSERT_TRUE(Sauve("v1"));
  ASSERT_TRUE(Sauve("v2"));
  ASSERT_TRUE(Sauve("v3"));
  EXPECT_EQ(Entrees(), (std::vector<std::string>{"Song-1.vor.bak", "Song-2.vor.bak", "Song.vor", "Song.vor.bak"}));
  EXPECT_EQ(Lit(cible), "OSTIv3");
  EXPECT_EQ(Lit(dir.Sub("Song.vor.bak")), "OSTIv2");
  EXPECT_EQ(Lit(dir.Sub("Song-1.vor.bak")), "OSTIv1");
  EXPECT_EQ(Lit(dir.Sub("Song-2.vor.bak")), "v0");
  EXPECT_TRUE(doc.saved);
}

TEST_F(Sauvegarde, NoBackupsAndOneBackup) {
  SetNbSauvegardes(0);
  ASSERT_TRUE(Sauve("a"));
  ASSERT_TRUE(Sauve("b"));
  EXPECT_EQ(Entrees(), std::vector<std::string>{"Song.vor"});
  // A saved score gets the mode of a plain creation, not the private mode of temporary files.
  mode_t masque = umask(0);
  // The mask can be read only by setting it, so this second call puts the old one back. With a
  // mask of 022 the mode expected below is 0644.
  umask(masque);
  struct stat st;
  ASSERT_EQ(stat(cible.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0666u & ~masque);
  SetNbSauvegardes(1);
  ASSERT_TRUE(Sauve("c"));
  EXPECT_EQ(Entrees(), (std::vector<std::string>{"Song.vor", "Song.vor.bak"}));
  // The backup is the file that the third save replaced. "a" is gone, since it was overwritten
  // while the count was zero.
  EXPECT_EQ(Lit(dir.Sub("Song.vor.bak")), "OSTIb");
}

TEST_F(Sauvegarde, WriterFailureLeavesEverythingAsItWas) {
  SetNbSauvegardes(2);
  ASSERT_TRUE(Sauve("v1"));
  ASSERT_TRUE(Sauve("v2"));
  // The third save fails after its first four bytes. Were the backups rotated before the writer
  // had succeeded, Song.vor.bak would now hold OSTIv2 and the target would be missing.
  gEchoue = true;
  EXPECT_FALSE(Sauve("v3"));
  EXPECT_EQ(gAlertes, std::vector<int16_t>{94});
  EXPECT_EQ(Entrees(), (std::vector<std::string>{"Song.vor", "Song.vor.bak"}));
  EXPECT_EQ(Lit(cible), "OSTIv2");
  EXPECT_EQ(Lit(dir.Sub("Song.vor.bak")), "OSTIv1");
}

TEST_F(Sauvegarde, CoderWithoutTablesFailsTheSaveAndKeepsTheOldFile) {
  SetNbSauvegardes(0);
  ASSERT_TRUE(Sauve("v1"));
  gCompact = true;
  EXPECT_FALSE(Sauve("v2"));
  EXPECT_EQ(gAlertes, std::vector<int16_t>{94});
  EXPECT_EQ(Entrees(), std::vector<std::string>{"Song.vor"});
  EXPECT_EQ(Lit(cible), "OSTIv1");
}

TEST_F(Sauvegarde, FailedFinalRenameKeepsAnEmergencyCopy) {
  SetNbSauvegardes(0);
  // A folder in the target's place: the final rename cannot replace it.
  dir.MakeFolder("Song.vor/inside");
  // The writing itself succeeds here, so the alert is 211 rather than 94 and the complete bytes
  // survive under SOS_SAVE.MUS. The Song.vor in the listing below is the folder.
  EXPECT_FALSE(Sauve("v1"));
  EXPECT_EQ(gAlertes, std::vector<int16_t>{211});
  EXPECT_EQ(Lit(dir.Sub("SOS_SAVE.MUS")), "OSTIv1");
  EXPECT_EQ(Entrees(), (std::vector<std::string>{"SOS_SAVE.MUS", "Song.vor"}));
}

TEST_F(Sauvegarde, StaleTemporaryNameIsNotReused) {
  SetNbSauvegardes(0);
  dir.MakeFile("OSTINEL.TMP", "someone else's");
  // The save has to find another temporary name: it succeeds and the existing file keeps its
  // bytes.
  ASSERT_TRUE(Sauve("v1"));
  EXPECT_EQ(Lit(dir.Sub("OSTINEL.TMP")), "someone else's");
  EXPECT_EQ(Lit(cible), "OSTIv1");
}

// An export kind that nothing writes says so, then that nothing was saved, and leaves no
// file behind: neither the target nor the temporary file.
TEST_F(Sauvegarde, AKindWithNoWriterLeavesNoFile) {
  SetNbSauvegardes(0);
  // The document's own kind remains 1; the fourth argument alone asks for kind 26.
  EXPECT_FALSE(SauveDocument(&doc, false, false, 26, nullptr, false, false, nullptr, false));
  EXPECT_EQ(gAlertes, (std::vector<int16_t>{93, 94}));
  EXPECT_EQ(Entrees(), std::vector<std::string>{});
}

TEST_F(Sauvegarde, KindsOfChosenNames) {
  struct Cas {
    const char* nom;
    int32_t demande, type;
  };
  // A recognised extension overrides the kind asked for: "a.mid" turns 1 into 5. Kind 7 is kept
  // for the same name, and an unknown extension such as ".xyz" leaves the request unchanged.
  for (Cas c : {Cas{"a.MUS", 1, 1}, Cas{"a.mid", 1, 5}, Cas{"a.mid", 7, 7}, Cas{"a.mxl", 1, 28},
                Cas{"vorweb.bin", 1, 29}, Cas{"a.xyz", 26, 26}, Cas{"a.musicxml", 1, 26}})
    EXPECT_EQ(TypeSelonExtension(c.nom, c.demande), c.type) << c.nom;
}

TEST_F(Sauvegarde, BackupRotationByRename) {
  SetNbSauvegardes(2);
  dir.MakeFile("x.mus", "new");
  dir.MakeFile("x.mus.bak", "old");
  // The file is moved, not copied: x.mus no longer exists afterwards, and the former x.mus.bak has
  // made room by becoming x-1.mus.bak.
  SauvegardeBak(dir.Sub("x.mus").c_str(), "bak");
  EXPECT_EQ(Lit(dir.Sub("x.mus")), "(none)");
  EXPECT_EQ(Lit(dir.Sub("x.mus.bak")), "new");
  EXPECT_EQ(Lit(dir.Sub("x-1.mus.bak")), "old");
}

// A save as that cannot write keeps the document's old name, path and kind; one that writes
// gives it the new ones.
// The folder the save dialog starts in, as a path; the name it answers is in that folder.
std::string gDossierOffert;
std::string gNomTape;
// Records the folder on offer before accepting. Unlike ChoisitNomSauve, it answers with a bare
// name plus a folder id, so the save has to join the two.
int16_t NoteDossierOffert(Point, const char*, const char*, StandardFileReply* reply, FileFilterProc, void*) {
  char chemin[kIxelPathBufferSize] = "";
  GetFolderPathByID(kToolkitVolume, GetSaveFolderID(), chemin);
  gDossierOffert = chemin;
  std::memset(reply, 0, sizeof *reply);
  reply->folderId = GetSaveFolderID();
  std::snprintf(reply->name, sizeof reply->name, "%s", gNomTape.c_str());
  reply->good = 1;
  return 1;
}

TEST_F(Sauvegarde, TheSaveDialogOffersTheFolderOfItsKind) {
  SetNbSauvegardes(0);
  IxelAppHooks h{};
  h.saveFileDialog = NoteDossierOffert;
  InstallIxelHooks(h);
  // This ecritFlux writes no bytes and reports success, which is enough for the export row to
  // leave a file.
  RappelsSauvegarde r{.natif = Ecrivain, .ecritFlux = [](DocumentPartition*, int32_t) { return 1; },
                      .renduAudio = nullptr, .fichierSauve = nullptr};
  InstalleRappelsSauvegarde(r);
  const std::string scores = dir.MakeFolder("Scores") + "/", exports = dir.MakeFolder("Exports") + "/";
  const std::string ailleurs = dir.MakeFolder("Elsewhere") + "/";
  const std::string chant = scores + "Song.vor";
  // A failed ASSERT inside a lambda returns from the lambda alone, so the test would carry on
  // after it.
  auto va = [](const std::string& d) { ASSERT_TRUE(ChangeToFolderPath(d.c_str())) << d; };
  // The save-as and export folders remembered from earlier dialogs.
  va(ailleurs);
  // The folder remembered is the current one, so each call has to follow its change of folder
  // directly.
  MemoriseDossierTypeFichier(FourCC("SAVE"));
  va(exports);
  MemoriseDossierTypeFichier(FourCC("DIGI"));
  struct Case {
    const char* quoi;
    bool dossierDocument;  // the preference
    int32_t folderId;
    int32_t kind;
    std::string offert;
  } cases[] = {
      {"save as, in the document's folder", true, 1, 1, scores},
      {"save as, the preference off", false, 1, 1, ailleurs},
      {"save as of a document never saved", true, 0, 1, ailleurs},
      {"export", true, 1, 5, exports},
  };
  for (const Case& c : cases) {
    SetSauveSousDossierDocument(c.dossierDocument);
    // A successful save as changes the document, so path, folder id and kind are set afresh for
    // each row. Folder id 0 with an empty path stands for a document never saved.
    std::snprintf(doc.path, sizeof doc.path, "%s", c.folderId != 0 ? chant.c_str() : "");
    doc.folderId = c.folderId;
    doc.fileKind = 1;
    gNomTape = std::string("Copy") + (c.kind == 5 ? ".mid" : ".vor");
    // The current folder is none of the three that can be offered, so a match cannot come from
    // simply staying where the process was.
    va(dir.path + "/");
    gDossierOffert.clear();
    EXPECT_TRUE(SauveDocument(&doc, true, c.kind == 1, c.kind, nullptr, false, false, nullptr, false)) << c.quoi;
    EXPECT_EQ(gDossierOffert, c.offert) << c.quoi;
    EXPECT_TRUE(std::filesystem::exists(c.offert + gNomTape)) << c.quoi;
    char ici[kIxelPathBufferSize] = "";
    GetCurrentDirPath(ici, sizeof ici);
    EXPECT_EQ(std::string(ici), dir.path + "/") << c.quoi << ": the current folder is the caller's again";
    // Two rows write Copy.vor in the same folder; a leftover from the first would satisfy the
    // second one's existence check.
    std::filesystem::remove(c.offert + gNomTape);
  }
  // A folder chosen in the dialog is the one offered next time.
  gNomTape = "Moved.vor";
  h.saveFileDialog = [](Point, const char*, const char*, StandardFileReply* reply, FileFilterProc, void*) -> int16_t {
    std::memset(reply, 0, sizeof *reply);
    std::snprintf(reply->name, sizeof reply->name, "%s", gNomChoisiSauve.c_str());
    reply->good = 1;
    return 1;
  };
  InstallIxelHooks(h);
  gNomChoisiSauve = scores + "Moved.vor";
  // With the preference off and no document folder, the offer can come only from the remembered
  // folder, which was Elsewhere until the next save moves it to Scores.
  SetSauveSousDossierDocument(false);
  doc.path[0] = 0;
  doc.folderId = 0;
  EXPECT_TRUE(SauveDocument(&doc, true, false, 1, nullptr, false, false, nullptr, false));
  h.saveFileDialog = NoteDossierOffert;
  InstallIxelHooks(h);
  EXPECT_TRUE(SauveDocument(&doc, true, false, 1, nullptr, false, false, nullptr, false));
  EXPECT_EQ(gDossierOffert, scores);
  // TearDown does not touch this preference, so it is turned back on here.
  SetSauveSousDossierDocument(true);
  InstallIxelHooks(IxelAppHooks{});
}

TEST_F(Sauvegarde, SaveAsTakesTheNewNameOnlyWhenTheFileIsWritten) {
  SetNbSauvegardes(0);
  IxelAppHooks h{};
  h.saveFileDialog = ChoisitNomSauve;
  h.collapse = NoteEffondrement;
  InstallIxelHooks(h);
  struct Case {
    const char* nom;
    bool echoue;
    bool ok;
  } cases[] = {
      {"missing-folder/New.vor", false, false},  // no temporary file can be made there
      {"New.vor", true, false},                  // the writer fails
      {"New.mid", false, true},                  // written: the document takes path and kind
  };
  for (const Case& c : cases) {
    std::snprintf(doc.path, sizeof doc.path, "%s", cible.c_str());
    doc.fileKind = 1;
    gNomChoisiSauve = dir.Sub(c.nom);
    gEchoue = c.echoue;
    gEffondrements = 0;
    RappelsSauvegarde r{.natif = Ecrivain, .ecritFlux = [](DocumentPartition*, int32_t) { return 1; },
                        .renduAudio = nullptr, .fichierSauve = nullptr};
    InstalleRappelsSauvegarde(r);
    // Kind 1 is requested in each row; the name New.mid alone turns the last one into kind 5,
    // written through ecritFlux instead of Ecrivain.
    EXPECT_EQ(SauveDocument(&doc, true, true, 1, nullptr, false, false, nullptr, false), c.ok) << c.nom;
    EXPECT_EQ(std::string(doc.path), c.ok ? gNomChoisiSauve : cible) << c.nom;
    EXPECT_EQ(doc.fileKind, c.ok ? 5 : 1) << c.nom;
  }
  // Song.vor is absent because no row writes it: it is just the path the document held.
  EXPECT_EQ(Entrees(), std::vector<std::string>{"New.mid"});
  InstallIxelHooks(IxelAppHooks{});
}

}  // namespace
