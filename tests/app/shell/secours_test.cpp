// Emergency copies: what a crash lists and copies, the restore at the next start, and what
// stays when a copy cannot come back or the user discards them.
#include "app/shell/Secours.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/shell/Evenements.h"
#include "app/shell/FenetresDocuments.h"
#include "app/shell/Shell.h"
#include "engine/score/MesureRecord.h"
#include "engine/editing/Fenetres.h"
#include "engine/files/EcritureNative.h"
#include "engine/stream/FluxMemoire.h"
#include "engine/files/ProtectionDocument.h"
#include "engine/score/MesureRecord.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/Evenements.h"
#include "engine/score/MesureRecord.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "support/ShellInstall.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

namespace fs = std::filesystem;

// The whole file as bytes, so "\r\n" compares as written. A file that cannot be opened gives an
// empty string, not an error.
std::string Lit(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Counts the first staff only, the one AjouteNotes fills. Without a score or a staff the result is
// -1, which no expected count can match, while an empty staff gives 0.
int32_t Evenements(DocumentPartition* doc) {
  PartitionHandle score = doc->currentScore;
  return score == nullptr || (*score)->staffCount == 0 ? -1 : (*(*score)->staves[0])->eventCount;
}

// Appends n quarter notes to the first staff, with pitches that run from 60 to 67 and start over.
// An ASSERT in here leaves only this helper, not the test that called it.
void AjouteNotes(DocumentPartition* doc, int n) {
  PorteeHandle staff = (*doc->currentScore)->staves[0];
  for (int k = 0; k < n; ++k) {
    const int32_t i = (*staff)->eventCount;
    ASSERT_TRUE(InsereEvenement(staff, i));
    // The events pointer is read again after the insertion, since inserting can move the array; i
    // is the old count and so the index of the new record.
    InitSymbole(reinterpret_cast<EvenementRecord*>(*(*staff)->events) + i, 60 + k % 8, kTicksRonde / 4);
  }
}

std::vector<EntreeSecours> Liste(const std::string& folder) { return LitEntreesSecours(folder.c_str(), nullptr); }

using testsupport::ScoreWindows;

// Compares the stored path exactly. An empty path finds the first score window that was never
// saved. Null when no window matches.
DocumentPartition* OuvertDeChemin(const std::string& path) {
  for (DocumentPartition* d : ScoreWindows())
    if (path == d->path) return d;
  return nullptr;
}

class Secours : public testsupport::ShellInstall {
 protected:
  void SetUp() override {
    ShellInstall::SetUp();
    scores = dir.MakeFolder("scores");
  }
  // A shown score window of n notes; saved under name (in scores/) unless name is empty,
  // then modified when asked.
  DocumentPartition* Document(const std::string& name, int notes, bool modified, bool shown = true) {
    DocumentPartition* d = CreeFenetreDocument(0);
    if (d == nullptr) return nullptr;
    AjouteNotes(d, notes);
    if (!name.empty()) {
      const std::string path = scores + "/" + name;
      // WriteNativeScore is given no file: it writes to the one OuvreFichier has opened, so
      // opening, writing and closing must stay in this order. The path is stored in the document
      // only afterwards, by hand.
      if (!OuvreFichier(path.c_str(), "wb")) return nullptr;
      WriteNativeScore(d, false, 0, 0, false, false);
      CloseFile();
      std::snprintf(d->path, sizeof d->path, "%s", path.c_str());
    }
    if (shown) AfficheNouveauDocument(d);
    // Comes after the writing and the showing, so that a document asked for as unmodified ends up
    // so whatever those steps did to its state.
    EffaceEtatModifie(d);
    if (modified) {
      // These three notes are added after the file was written, so the event count tells where a
      // restored score came from: with notes = 7 its own file holds 7 and the emergency copy 10.
      AjouteNotes(d, 3);
      ActiveDocument(d, nullptr);
    }
    return d;
  }
  // The first folder has no suffix and the next ones count from 2: Dossier(0) ends in "Tessaro",
  // Dossier(1) in "Tessaro-2".
  std::string Dossier(int n) const {
    return dir.Sub("home/Documents/Vorlane Documents/SOS/Tessaro") + (n > 0 ? "-" + std::to_string(n + 1) : "");
  }
  std::string scores;
};

// Each document has its own number of notes, and the order of creation is the order from back to
// front, so Modifie.vor, made last, is the front window at the crash.
TEST_F(Secours, ACrashListsEveryWindowAndTheRestoreBringsTheScoresBack) {
  ASSERT_NE(Document("Cache.vor", 2, true, false), nullptr);
  ASSERT_NE(Document("", 4, true), nullptr);
  DocumentPartition* protege = Document("Protege.vor", 5, true);
  ASSERT_NE(protege, nullptr);
  // Marked as protected in memory only, after its file was written. The window holds 8 events and
  // the file 5; its copy is listed without LOAD, so the restore takes the 5.
  protege->fichier.protection[0] = protege->fichier.protection[GardeEdition] = 1;
  ASSERT_NE(Document("Sauve.vor", 6, false), nullptr);
  ASSERT_NE(Document("Modifie.vor", 7, true), nullptr);

  EmergencySave("crash text\r\n");
  const std::string d = Dossier(0);
  char chemin[1024];
  ASSERT_TRUE(CheminSecours(chemin, sizeof chemin));
  EXPECT_EQ(chemin, d);
  EXPECT_TRUE(EmergencyPresent());
  EXPECT_EQ(Lit(d + "/emergency_activated.txt").substr(0, 5), "2.0\n\n");
  EXPECT_EQ(Lit(d + "/crash.log"), "crash text\r\n");
  std::vector<EntreeSecours> liste = Liste(d);
  // The crash text, the screen capture and one record for each of the five documents, the hidden
  // and the unmodified ones included.
  ASSERT_EQ(liste.size(), 7u);
  EXPECT_EQ(liste[0], (EntreeSecours{{"FILE", "crash.log"}, {"TYPE", "Crash Data"}, {"HIDE", "1"}}));
  EXPECT_EQ(liste[1], (EntreeSecours{{"FILE", "screen.png"}, {"TYPE", "Screen Capture"}, {"HIDE", "1"}}));
  // LOAD only where the copy holds changes the own file lacks; the front window last.
  EXPECT_EQ(ValeurSecours(liste.back(), "NAME"), "Modifie.vor");
  struct Attendu {
    const char* name;
    bool hidden, load;
  } const attendus[] = {{"Cache.vor", true, true},
                        {"", false, true},
                        {"Protege.vor", false, false},
                        {"Sauve.vor", false, false},
                        {"Modifie.vor", false, true}};
  std::vector<std::string> copies;
  for (const Attendu& a : attendus) {
    SCOPED_TRACE(a.name);
    // The search starts after the crash.log and screen.png records. These have no NAME, so the
    // empty name of the unsaved score could otherwise be taken for one of them.
    auto it = std::find_if(liste.begin() + 2, liste.end(),
                           [&](const EntreeSecours& r) { return ValeurSecours(r, "NAME") == a.name; });
    ASSERT_NE(it, liste.end());
    const EntreeSecours& r = *it;
    copies.push_back(ValeurSecours(r, "FILE"));
    EXPECT_EQ(copies.back().rfind("SOS-", 0), 0u);
    EXPECT_EQ(ValeurSecours(r, "TYPE"), "Document");
    EXPECT_EQ(ValeurSecours(r, "NAME"), a.name);
    EXPECT_EQ(ValeurSecours(r, "PATH"), a.name[0] ? scores + "/" : "");
    EXPECT_EQ(ValeurSecours(r, "HIDE"), a.hidden ? "1" : "");
    EXPECT_EQ(ValeurSecours(r, "LOAD"), a.load ? "1" : "");
    EXPECT_FALSE(ValeurSecours(r, "RECT").empty());
    EXPECT_TRUE(fs::exists(d + "/" + copies.back()));
  }
  // Sorted because only the set of file names matters here: five documents use the numbers 0 to 4,
  // with no gap and no duplicate.
  std::sort(copies.begin(), copies.end());
  EXPECT_EQ(copies, (std::vector<std::string>{"SOS-0.vor", "SOS-1.vor", "SOS-2.vor", "SOS-3.vor", "SOS-4.vor"}));

  // The windows of the crashed session must go first, or they would be counted among the restored
  // ones below.
  CloseScoreWindows();
  EmergencyRestore();
  std::vector<DocumentPartition*> docs = ScoreWindows();
  ASSERT_EQ(docs.size(), 4u);  // the hidden one stays away
  // The front window comes back in front, with its changes and its own file name.
  EXPECT_EQ(docs[0]->path, scores + "/Modifie.vor");
  EXPECT_EQ(Evenements(docs[0]), 10);
  EXPECT_TRUE(docs[0]->modified);
  DocumentPartition* sauve = OuvertDeChemin(scores + "/Sauve.vor");
  ASSERT_NE(sauve, nullptr);
  EXPECT_EQ(Evenements(sauve), 6);
  EXPECT_FALSE(sauve->modified);
  ASSERT_NE(OuvertDeChemin(scores + "/Protege.vor"), nullptr);
  EXPECT_EQ(Evenements(OuvertDeChemin(scores + "/Protege.vor")), 5);  // from its own file
  DocumentPartition* nouveau = OuvertDeChemin("");
  ASSERT_NE(nouveau, nullptr);
  // 4 notes and the 3 added ones. This score has no file of its own, so they can only come from
  // the emergency copy.
  EXPECT_EQ(Evenements(nouveau), 7);
  EXPECT_TRUE(nouveau->modified);
  // Everything came back: the folder is gone.
  EXPECT_FALSE(EmergencyPresent());
  EXPECT_FALSE(fs::exists(d));
}

// 61 windows against a limit of 50 copies. Score00 to Score09 lie furthest back among the modified
// ones and get neither a copy nor a record.
TEST_F(Secours, SixtyModifiedWindowsGiveFiftyCopiesToTheFrontOnes) {
  ASSERT_NE(Document("Propre.vor", 1, false), nullptr);
  for (int i = 0; i < 60; ++i) {
    DocumentPartition* doc = Document("", 1, true);
    ASSERT_NE(doc, nullptr);
    // The path is set after the window is made, so no such file exists in scores; it only gives
    // each record a NAME to check the order by.
    std::snprintf(doc->path, sizeof doc->path, "%s/Score%02d.vor", scores.c_str(), i);
  }
  EmergencySave("");
  std::vector<EntreeSecours> liste = Liste(Dossier(0));
  int copies = 0;
  std::vector<std::string> noms;
  for (const EntreeSecours& r : liste) {
    if (ValeurSecours(r, "TYPE") != "Document") continue;
    if (!ValeurSecours(r, "FILE").empty()) copies++;
    noms.push_back(ValeurSecours(r, "NAME"));
  }
  EXPECT_EQ(copies, 50);
  // Fifty copies are numbered from 0, so the last is SOS-49.vor.
  EXPECT_FALSE(fs::exists(Dossier(0) + "/SOS-50.vor"));
  // The unmodified score at the back is listed without a copy; of the modified ones the
  // ten at the back are left out.
  ASSERT_EQ(noms.size(), 51u);
  EXPECT_EQ(noms.front(), "Propre.vor");
  // Records 0 and 1 are the crash text and the screen capture, even with an empty text; record 2
  // is the first document.
  EXPECT_EQ(ValeurSecours(liste[2], "FILE"), "");
  EXPECT_EQ(noms[1], "Score10.vor");
  EXPECT_EQ(noms.back(), "Score59.vor");
}

TEST_F(Secours, ASecondCrashWritesItsOwnFolderAndDiscardingKeepsAnotherVersionsCopies) {
  ASSERT_NE(Document("Un.vor", 2, true), nullptr);
  EmergencySave("first");
  // The first folder still has its list, so this crash must leave it alone and take the next
  // folder.
  EmergencySave("second");
  for (int n : {0, 1}) {
    EXPECT_TRUE(fs::exists(Dossier(n) + "/emergency_activated.txt")) << n;
    EXPECT_TRUE(fs::exists(Dossier(n) + "/SOS-0.vor")) << n;
  }
  EXPECT_EQ(Lit(Dossier(0) + "/crash.log"), "first");
  EXPECT_EQ(Lit(Dossier(1) + "/crash.log"), "second");

  // The second list of another version: not restored, deleted, its copies kept.
  std::string autre = Lit(Dossier(1) + "/emergency_activated.txt");
  // Only the version at the head of the list changes; the records after it stay as the crash wrote
  // them.
  autre.replace(0, 3, "1.9");
  std::ofstream(Dossier(1) + "/emergency_activated.txt", std::ios::binary) << autre;
  EmergencyClear();
  // Presence depends on a list and not on a folder: the second folder still exists here.
  EXPECT_FALSE(EmergencyPresent());
  EXPECT_FALSE(fs::exists(Dossier(0)));
  EXPECT_FALSE(fs::exists(Dossier(1) + "/emergency_activated.txt"));
  EXPECT_TRUE(fs::exists(Dossier(1) + "/SOS-0.vor"));
  // A third crash does not reuse the folder that still holds copies.
  EmergencySave("third");
  // The first folder was removed by the discard, so its name is free again.
  EXPECT_EQ(Lit(Dossier(0) + "/crash.log"), "third");
  EXPECT_TRUE(fs::exists(Dossier(1) + "/SOS-0.vor"));
}

TEST_F(Secours, ACopyThatFailsToLoadStaysListedWithItsCopy) {
  ASSERT_NE(Document("Abime.vor", 2, true), nullptr);
  ASSERT_NE(Document("Bon.vor", 3, true), nullptr);
  EmergencySave("");
  const std::string d = Dossier(0);
  // The temporary stream closes at the end of this statement, so the damaged copy is on disk
  // before the restore reads it. SOS-0 belongs to Abime.vor, the window at the back.
  std::ofstream(d + "/SOS-0.vor", std::ios::binary) << "not a score";
  CloseScoreWindows();
  EmergencyRestore();
  ASSERT_EQ(ScoreWindows().size(), 1u);
  EXPECT_EQ(ScoreWindows()[0]->path, scores + "/Bon.vor");
  EXPECT_TRUE(EmergencyPresent());
  std::vector<EntreeSecours> liste = Liste(d);
  // The list is written again with the failed document alone: the restored score's record is gone,
  // and so are those of the crash text and the screen capture.
  ASSERT_EQ(liste.size(), 1u);
  EXPECT_EQ(ValeurSecours(liste[0], "FILE"), "SOS-0.vor");
  EXPECT_EQ(ValeurSecours(liste[0], "NAME"), "Abime.vor");
  EXPECT_TRUE(fs::exists(d + "/SOS-0.vor"));
  EXPECT_FALSE(fs::exists(d + "/SOS-1.vor"));
  EXPECT_FALSE(fs::exists(d + "/crash.log"));
}

// The reader: control characters before a key are skipped, empty keys ignored, and a first
// line that is not a FILE line starts a record of its own; the callback stops the reading.
TEST_F(Secours, TheListReaderSplitsRecordsAtFileLines) {
  const std::string d = dir.MakeFolder("liste");
  // A key ends at the first space and the value is the rest of the line, so "a b" stays whole and
  // the "\r" is dropped. A line that begins with a space has an empty key. The last line counts
  // without a line end, and "FILE " opens a record with an empty value.
  std::ofstream(d + "/emergency_activated.txt", std::ios::binary)
      << "2.0\nTYPE Other\n\n\tFILE a b\r\n \tNAME x\nTYPE Document\n \nLOAD 1\nFILE \nTYPE Palette";
  std::vector<EntreeSecours> liste = Liste(d);
  ASSERT_EQ(liste.size(), 3u);
  EXPECT_EQ(liste[0], (EntreeSecours{{"TYPE", "Other"}}));
  EXPECT_EQ(liste[1], (EntreeSecours{{"FILE", "a b"}, {"TYPE", "Document"}, {"LOAD", "1"}}));  // " \tNAME" has no key
  EXPECT_EQ(liste[2], (EntreeSecours{{"FILE", ""}, {"TYPE", "Palette"}}));
  int lus = 0;
  // The callback returns true at the first record (1 < 2) and false at the second, so the third is
  // never delivered.
  LitListeSecours(
      d.c_str(), [](const EntreeSecours&, void* data) { return ++*static_cast<int*>(data) < 2; }, &lus);
  EXPECT_EQ(lus, 2);
  std::ofstream(d + "/emergency_activated.txt", std::ios::binary) << "1.0\nFILE x\n";
  // A list headed by another version is refused as a whole, even with a callback that would accept
  // every record.
  EXPECT_FALSE(LitListeSecours(d.c_str(), [](const EntreeSecours&, void*) { return true; }, nullptr));
}

}  // namespace
