// The undo history kept between runs: the units block, history files bound to their score
// file, and the purge by age.
#include "app/shell/HistoriqueFichiers.h"

#include <ctime>
#include <gtest/gtest.h>
#include <utime.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/shell/CommandesFichier.h"
#include "app/shell/Evenements.h"
#include "app/shell/FenetresDocuments.h"
#include "app/prefs/ModelesPortees.h"
#include "workspace/Workspace.h"
#include "app/shell/Shell.h"
#include "engine/editing/EtapesAnnulation.h"
#include "engine/editing/Fenetres.h"
#include "engine/stream/ChampsFlux.h"
#include "engine/files/Chargement.h"
#include "engine/stream/FluxMemoire.h"
#include "engine/files/Sauvegarde.h"
#include "engine/hooks/RappelsFichiers.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/score/Partition.h"
#include "engine/score/PorteeList.h"
#include "engine/score/ReglagesGeneraux.h"
#include "support/ShellInstall.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

namespace fs = std::filesystem;

int16_t NbPortees(DocumentPartition* doc) { return (*doc->currentScore)->staffCount; }

int NbEtapes(DocumentPartition* doc) {
  int n = 0;
  for (int16_t i = 0; doc->undoSlots != nullptr && i < doc->undoSlotCount; ++i)
    n += doc->undoSlots[i].state != EtapeVide;
  return n;
}

using testsupport::ScoreWindows;

class HistoriqueFichiers : public testsupport::ShellInstall {
 protected:
  void SetUp() override {
    ShellInstall::SetUp();
    SetPreferencesAnnulation(PreferencesAnnulation{true, 64, true});
    scores = dir.MakeFolder("scores");
    historique = dir.Sub("home/Documents/Vorlane Documents/Settings/History");
  }
  void TearDown() override {
    ShellInstall::TearDown();
    SetPreferencesAnnulation(PreferencesAnnulation{});
  }
  // A score window of one staff with n edits, each recorded as a step.
  DocumentPartition* Edite(int n, DocumentPartition* doc = nullptr) {
    if (doc == nullptr) doc = CreeFenetreDocument(0);
    for (int i = 0; doc != nullptr && i < n; ++i) {
      EXPECT_TRUE(RememberUndoStep(doc, ContenuTout, 220, 0));
      EXPECT_NE(CreePortee(doc->currentScore, 0), nullptr);
    }
    return doc;
  }
  // Saves the document as a native file at path with its history kept.
  bool Sauve(DocumentPartition* doc, const std::string& path) {
    std::snprintf(doc->path, sizeof doc->path, "%s", path.c_str());
    doc->fileKind = 1;
    NoteDossierDocument(doc);
    return SauveDocument(doc, false, true, 1, nullptr, false, false, nullptr, true);
  }
  std::vector<std::string> FichiersHistorique() const {
    std::vector<std::string> noms;
    if (fs::exists(historique))
      for (const auto& e : fs::directory_iterator(historique)) noms.push_back(e.path().filename().string());
    std::sort(noms.begin(), noms.end());
    return noms;
  }
  std::string scores, historique;
};

// Writes the document's block to path, with the short 0x7A7A after it.
void EcritBloc(DocumentPartition* doc, const std::string& path) {
  ASSERT_TRUE(OuvreFichier(path.c_str(), "wb"));
  SauveUnitsPreserve(doc);
  WriteShort(0x7A7A);
  CloseFile();
}

// Reads the block at path into doc; what follows it must be the 0x7A7A.
bool LitBloc(DocumentPartition* doc, const std::string& path, bool embedded, bool* aligne = nullptr) {
  EXPECT_TRUE(OuvreFichier(path.c_str(), "rb"));
  const bool ok = ChargeUnitsPreserve(doc, embedded);
  if (aligne != nullptr) *aligne = ReadShort() == 0x7A7A;
  CloseFile();
  return ok;
}

TEST_F(HistoriqueFichiers, TheUnitsBlockBringsTheStepsBack) {
  DocumentPartition* doc = Edite(3);
  ASSERT_NE(doc, nullptr);
  SetUndoStepLabel(doc, "a/b c");
  const std::string bloc = scores + "/bloc";
  EcritBloc(doc, bloc);
  {
    std::ifstream in(bloc, std::ios::binary);
    char tete[2] = {};
    in.read(tete, 2);
    EXPECT_EQ(std::string(tete, 2), "\x15\x62");  // the marker, before the coded part
  }
  const int16_t index = doc->undoSlot;
  DocumentPartition* relu = CreeFenetreDocument(0);
  bool aligne = false;
  ASSERT_TRUE(LitBloc(relu, bloc, false, &aligne));
  EXPECT_TRUE(aligne);
  EXPECT_EQ(relu->undoSlot, index);
  EXPECT_EQ(NbEtapes(relu), 3);
  const EtapeAnnulation& e = relu->undoSlots[index - 1];
  EXPECT_STREQ(e.name, "a/b c");  // only the last nine characters hold the options
  EXPECT_EQ(e.flags, static_cast<uint32_t>(ContenuTout));
  EXPECT_EQ(e.nameNumber, 220);
  EXPECT_EQ(e.modified, 1);
  // The steps read back undo the first document's edits in the second one.
  UndoLastStep(relu, 0);
  EXPECT_EQ(NbPortees(relu), 3);
  UndoLastStep(relu, 0);
  UndoLastStep(relu, 0);
  EXPECT_EQ(NbPortees(relu), 1);
  FermeDocument(relu);
  FermeDocument(doc);
}

// Without multiple undo the block still holds 64 slot records, all but the step an empty one.
TEST_F(HistoriqueFichiers, WithoutMultipleUndoTheBlockStillHoldsSixtyFourSlots) {
  SetPreferencesAnnulation(PreferencesAnnulation{false, 8, true});
  DocumentPartition* doc = Edite(2);
  const std::string bloc = scores + "/bloc";
  EcritBloc(doc, bloc);
  ASSERT_TRUE(OuvreFichier(bloc.c_str(), "rb"));
  EXPECT_EQ(ReadShort(), kMarqueUnits);
  SetLZW(true);
  EXPECT_EQ(static_cast<uint16_t>(ReadShort()), 39264u);
  EXPECT_EQ(ReadShort(), doc->undoSlot);
  EXPECT_EQ(ReadShort(), 64);
  SetLZW(false);
  CloseFile();
  DocumentPartition* relu = CreeFenetreDocument(0);
  ASSERT_TRUE(LitBloc(relu, bloc, false));
  EXPECT_EQ(NbEtapes(relu), 1);
  FermeDocument(relu);
  FermeDocument(doc);
}

// A first marker in 5475..5732: inside a score file the block is read through and dropped,
// in a history file refused at once.
TEST_F(HistoriqueFichiers, AnotherMarkerIsReadThroughInAScoreFileAndRefusedInAHistoryFile) {
  DocumentPartition* doc = Edite(2);
  const std::string bloc = scores + "/bloc";
  EcritBloc(doc, bloc);
  {
    std::fstream f(bloc, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(1);
    f.put('\x63');  // 5475
  }
  DocumentPartition* relu = Edite(1);
  bool aligne = false;
  EXPECT_TRUE(LitBloc(relu, bloc, true, &aligne));
  EXPECT_TRUE(aligne);
  EXPECT_EQ(NbEtapes(relu), 0);
  Edite(1, relu);
  EXPECT_FALSE(LitBloc(relu, bloc, false));
  EXPECT_EQ(NbEtapes(relu), 0);
  FermeDocument(relu);
  FermeDocument(doc);
}

// A damaged slot ends the read with false; the slots read before stay. A saved index outside
// the ring (of 8 now) clears the history.
TEST_F(HistoriqueFichiers, DamagedDataAndAnIndexOutsideTheRing) {
  const std::string bloc = scores + "/bloc";
  ASSERT_TRUE(OuvreFichier(bloc.c_str(), "wb"));
  WriteShort(kMarqueUnits);
  SetLZW(true);
  WriteShort(kVersionUnits);
  WriteShort(2);
  WriteShort(3);
  WriteShort(0);  // slot 0 empty
  WriteShort(1);  // slot 1: a step without copies
  WriteShort(kMarqueUnits);
  WriteShort(0);
  WriteShort(5);
  WriteString("Cut/00000010");
  WriteLong(0);
  WriteShort(-1);
  const uint8_t zero = 0;
  WriteBlock(&zero, 1);
  WriteShort(kMarqueUnits);
  for (int i = 0; i < 4; ++i) WriteBlock(&zero, 1);
  WriteShort(1);  // slot 2: a bad marker
  WriteShort(1234);
  SetLZW(false);
  CloseFile();
  DocumentPartition* doc = CreeFenetreDocument(0);
  EXPECT_FALSE(LitBloc(doc, bloc, false));
  ASSERT_EQ(NbEtapes(doc), 1);
  EXPECT_STREQ(doc->undoSlots[1].name, "Cut");
  EXPECT_EQ(doc->undoSlots[1].flags, 0x10u);
  EXPECT_EQ(doc->undoSlot, 2);

  DocumentPartition* grand = Edite(12);
  ASSERT_EQ(grand->undoSlot, 12);
  EcritBloc(grand, bloc);
  SetPreferencesAnnulation(PreferencesAnnulation{true, 8, true});
  EXPECT_TRUE(LitBloc(doc, bloc, false));
  EXPECT_EQ(NbEtapes(doc), 0);
  EXPECT_EQ(doc->undoSlot, 0);
  FermeDocument(grand);
  FermeDocument(doc);
}

// Saved, closed and opened again, a score undoes its last three steps; its history file
// keeps the name of the score and the stamp.
TEST_F(HistoriqueFichiers, AScoreSavedClosedAndOpenedAgainUndoesItsSteps) {
  DocumentPartition* doc = Edite(3);
  const std::string chemin = scores + "/Sonate.vor";
  ASSERT_TRUE(Sauve(doc, chemin));
  char attendu[64];
  std::snprintf(attendu, sizeof attendu, "Sonate.vor_%08x.data.history", static_cast<unsigned>(doc->fichier.lastValue));
  EXPECT_EQ(FichiersHistorique(), std::vector<std::string>{attendu});
  FermeDocument(doc);

  ASSERT_TRUE(OuvreFichierNouvelleFenetre(chemin.c_str()));
  DocumentPartition* relu = ScoreWindows().front();
  ASSERT_EQ(NbPortees(relu), 4);
  for (int i = 0; i < 3; ++i) UndoLastStep(relu, 0);
  EXPECT_EQ(NbPortees(relu), 1);
  EXPECT_TRUE(relu->modified);

  // The same score embedding its history: no history file, the steps in the score file.
  SetPreferencesHistorique(PreferencesHistorique{kHistoriqueIntegre, kPurgeJamais, 60});
  DocumentPartition* integre = Edite(2);
  ASSERT_TRUE(Sauve(integre, scores + "/Integre.vor"));
  FermeDocument(integre);
  ASSERT_TRUE(OuvreFichierNouvelleFenetre((scores + "/Integre.vor").c_str()));
  DocumentPartition* lu = ScoreWindows().front();
  EXPECT_EQ(NbEtapes(lu), 2);
  EXPECT_EQ(FichiersHistorique().size(), 1u);
}

// A staff model whose file embeds its history: the hidden document that reads the model
// leaves no history behind, so clearing every history touches no freed document.
TEST_F(HistoriqueFichiers, AModelFileHoldingAHistoryLeavesNoneBehind) {
  SetPreferencesHistorique(PreferencesHistorique{kHistoriqueIntegre, kPurgeJamais, 60});
  DocumentPartition* source = Edite(2);
  const std::string chemin = scores + "/Modele.vor";
  ASSERT_TRUE(Sauve(source, chemin));
  FermeDocument(source);
  DocumentPartition* modele = ChargeModeleCache(chemin.c_str());
  ASSERT_NE(modele, nullptr);
  EXPECT_EQ(NbEtapes(modele), 2);
  FermeModeleCache(modele);
  DocumentPartition* cible = Edite(0);
  EXPECT_EQ(AjouteModelePorteesFichier(cible, chemin.c_str(), -1, 1), 3);
  ClearAllUndoHistories();
  EXPECT_EQ(NbPortees(cible), 4);
}

// A history belongs to its file: a copy of the score, once the original was saved again,
// and a score of the same name and stamp take none.
TEST_F(HistoriqueFichiers, AHistoryOfAnotherFileOrSaveIsLeft) {
  DocumentPartition* doc = Edite(2);
  const std::string chemin = scores + "/Etude.vor";
  ASSERT_TRUE(Sauve(doc, chemin));
  const std::string ailleurs = dir.MakeFolder("ailleurs") + "/Etude.vor";
  fs::copy_file(chemin, ailleurs);
  Edite(1, doc);
  ASSERT_TRUE(Sauve(doc, chemin));
  FermeDocument(doc);
  ASSERT_TRUE(OuvreFichierNouvelleFenetre(ailleurs.c_str()));
  EXPECT_EQ(NbEtapes(ScoreWindows().front()), 0);
  FermeDocument(ScoreWindows().front());
  ASSERT_TRUE(OuvreFichierNouvelleFenetre(chemin.c_str()));
  EXPECT_EQ(NbEtapes(ScoreWindows().front()), 3);
}

// A history file that cannot be written (an empty folder holds its name) leaves nothing of
// that name behind; the score is saved all the same.
TEST_F(HistoriqueFichiers, AHistoryThatCannotBeWrittenDoesNotStopTheSave) {
  DocumentPartition* doc = Edite(1);
  doc->fichier.lastValue = 0x1a2b3;
  fs::create_directories(historique + "/Bloque.vor_0001a2b3.data.history");
  ASSERT_TRUE(Sauve(doc, scores + "/Bloque.vor"));
  EXPECT_TRUE(fs::exists(scores + "/Bloque.vor"));
  EXPECT_FALSE(fs::exists(historique + "/Bloque.vor_0001a2b3.data.history"));
}

// The history follows the preferences' own fields, as the behaviour page and the preferences
// file leave them.
TEST_F(HistoriqueFichiers, ThePreferencesFieldsRuleTheHistory) {
  ReglagesGenerauxRecord& r = ReglagesGeneraux();
  r.ModeSaveUnitsPreserve = kHistoriqueIntegre;
  r.ModeDeleteUnits = kPurgeALaSortie;
  r.nbDaysBeforeDeleteUnitsPreserve = 12;
  const PreferencesHistorique p = GetPreferencesHistorique();
  EXPECT_EQ(p.mode, kHistoriqueIntegre);
  EXPECT_EQ(p.purge, kPurgeALaSortie);
  EXPECT_EQ(p.jours, 12);
  EXPECT_EQ(Rappels().modeHistorique(), kHistoriqueIntegre);
}

// The purge: mode 1 with 0 days deletes every history file at start, but never one whose
// modification time reads 0 or less; mode 2 deletes them at exit.
TEST_F(HistoriqueFichiers, ThePurgeDeletesByAgeButNeverAFileOfTimeZero) {
  fs::create_directories(historique);
  for (const char* nom : {"A.vor_00000001.data.history", "B.vor_00000002.data.history", "C.vor_00000003.data.history",
                          "notes.txt"})
    std::ofstream(historique + "/" + nom) << "x";
  utimbuf zero{0, 0};
  ASSERT_EQ(utime((historique + "/C.vor_00000003.data.history").c_str(), &zero), 0);
  // A minute old: a file stamped in this very second (or by a clock a little ahead) is not
  // older than the purge's limit of 0 days.
  const std::time_t minute = std::time(nullptr) - 60;
  utimbuf vieux{minute, minute};
  for (const char* nom : {"A.vor_00000001.data.history", "B.vor_00000002.data.history"})
    ASSERT_EQ(utime((historique + "/" + nom).c_str(), &vieux), 0);
  SetPreferencesHistorique(PreferencesHistorique{kHistoriqueSepare, kPurgeApresJours, 60});
  EXPECT_TRUE(HasUndoHistoryFiles());
  InitUndoHistoryPurge();
  EXPECT_EQ(FichiersHistorique().size(), 4u);  // all newer than 60 days
  SetPreferencesHistorique(PreferencesHistorique{kHistoriqueSepare, kPurgeApresJours, 0});
  InitUndoHistoryPurge();
  EXPECT_EQ(FichiersHistorique(), (std::vector<std::string>{"C.vor_00000003.data.history", "notes.txt"}));
  std::ofstream(historique + "/D.vor_00000004.data.history") << "x";
  SetPreferencesHistorique(PreferencesHistorique{kHistoriqueSepare, kPurgeALaSortie, 60});
  PurgeUndoHistoryAtExit();
  EXPECT_EQ(FichiersHistorique(), (std::vector<std::string>{"C.vor_00000003.data.history", "notes.txt"}));
  fs::remove_all(historique);
  EXPECT_FALSE(DeleteUndoHistoryFilesBefore(0));
  EXPECT_FALSE(HasUndoHistoryFiles());
}

}  // namespace
