// The staff models dialog driven through the event queue over the build tree's staff models:
// Cancel puts the score back as it was, OK keeps the removal of generated staves and writes
// Staves.cfg, a model left chosen is offered at OK, deletion asks for a staff that holds
// symbols, duplication names the copy, no model file shows the alert; groups of staves move as
// one row.
#include "app/prefs/DialogueModelesPortees.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/prefs/ModelesPortees.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/layout/GroupesPortees.h"
#include "engine/paths/Dossiers.h"
#include "engine/score/ChampsFichier.h"
#include "engine/score/Document.h"
#include "engine/score/Groupes.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/Evenements.h"
#include "engine/score/TableMesures.h"
#include "engine/dialogs/common/NavigateurFichiers.h"
#include "support/DialogScript.h"
#include "support/DossierUtilisateur.h"
#include "support/FilesAndPrograms.h"
#include "support/ScoreHelpers.h"
#include "support/ScoreRecords.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Runs the staff models dialog from start to end on a small score and compares the staff names
// before, during and after it. Each script step pairs a dialog item with an action that runs
// before the item is hit, which is where a test selects a row or a model, or looks at the score
// while the dialog is open. The fixture owns the document and the script, and its set-up and
// tear-down must stay paired because the dialog hook and the confirmation answer are global. The
// last test needs no dialog: it moves groups of staves directly.
std::string NomDePortee(PorteeHandle staff) {
  char buffer[256];
  CopieNomPortee(staff, buffer);
  return buffer;
}

// A score of four measures with staves of those names; a name starting with "!" makes a
// generated staff, one starting with "#" a staff of kind 4.
class DialogueModeles : public ::testing::Test {
 protected:
  RessourcesApplication res;
  testsupport::DossierUtilisateur utilisateur;
  // The dialog hook holds this object's address, so it must outlive the dialog; TearDown unhooks
  // it.
  testsupport::ScriptDialogue script;
  DocumentPartition* doc = nullptr;
  PartitionHandle score = nullptr;

  void SetUp() override {
    utilisateur.Installe();
    ASSERT_EQ(InitDossiersInstallation(nullptr, 0), kDossiersOK);  // the build tree's Staves/
    SetReponseConfirmation(true);
    SetDialogScript(testsupport::JoueScriptDialogue, &script);
  }
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    SetReponseConfirmation(true);
    // Still null when a test never called Portees(). The scores go first, then the document's file
    // fields, and the record that holds them last.
    if (doc != nullptr) {
      while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
      LibereChampsFichierDocument(&doc->fichier);
      IxelDisposePtr(reinterpret_cast<Ptr>(doc));
    }
    utilisateur.Retire();
  }
  // Replaces doc without freeing the old one, so call it once between SetUp and TearDown. The "!"
  // or "#" stays part of the staff's name, which is why Noms() returns "!Chords".
  void Portees(std::initializer_list<const char*> noms) {
    doc = NouvelEnregistrementDocument();
    score = NouvellePartition(doc);
    doc->currentScore = score;
    AjouteMesuresFin(score, 4);
    (*score)->measureCount = 4;
    for (const char* nom : noms) {
      PorteeHandle s = CreePortee(score, 0);
      if (nom[0] == '!') (*s)->origin = 3;
      if (nom[0] == '#') (*s)->kind = 4;
      SetNomPortee(s, nom);
    }
  }
  std::vector<std::string> Noms() const {
    std::vector<std::string> out;
    for (int16_t i = 0; i < (*score)->staffCount; ++i) out.push_back(NomDePortee((*score)->staves[i]));
    return out;
  }
  // Selects the row of the staff list and the model file of the browser (when named).
  static void Choisit(int16_t row, const char* model = nullptr) {
    // The list exists only while the dialog is open, so Choisit belongs in script actions. Without
    // a model name the browser's selection is left as it is.
    SetListeSelection(GetListeModelesPortees(), row);
    if (model != nullptr) SelectionneEntreeParNomNavigateur(GetNavigateurModelesPortees(), model);
  }
  static std::string FichierIndex() {
    char chemin[1024] = "";
    // Going to the settings folder changes the current folder, so the path is saved and restored
    // around it.
    PreservePath();
    if (VaDossierPreferences() == noErr) GetCurrentFolderPath(chemin);
    RestorePath();
    std::string p = chemin;
    if (!p.empty() && p.back() != '/') p += '/';
    return p + "Staves.cfg";
  }
};

TEST_F(DialogueModeles, CancelPutsTheScoreBackWithItsGeneratedStaves) {
  Portees({"Flute", "!Chords", "Oboe", "#Track"});
  // The group ends at staff 2, Oboe. Oboe moves up when !Chords is left out and again when Flute
  // is deleted, yet Cancel must bring StaffEnd back to 2 and leave no second group.
  ASSERT_GE(AjouteGroupePortees(score, SigneCrochet, 1, 0, 2, 0, "Winds", ""), 0);
  const std::vector<std::string> avant = Noms();
  std::vector<std::string> pendant;
  script.pas = {{7, [](DialogPtr) { Choisit(0, "Voice.mus"); }},
                {9, [](DialogPtr) { Choisit(0); }},
                {2, [&](DialogPtr) { pendant = Noms(); }}};
  EXPECT_FALSE(DialogueModelesPortees(doc, 0));
  // Opened without the generated and kind-4 staves, a model added after Flute, Flute deleted.
  EXPECT_EQ(pendant, (std::vector<std::string>{"Voice", "Oboe"}));
  EXPECT_EQ(Noms(), avant);
  EXPECT_EQ((*(*score)->staves[1])->origin, 3);
  EXPECT_EQ((*(*score)->staves[3])->kind, 4);
  ASSERT_NE(GetGroupePortees(score, 0), nullptr);
  EXPECT_EQ(GetGroupePortees(score, 0)->StaffEnd, 2);
  EXPECT_EQ(GetGroupePortees(score, 1), nullptr);
  EXPECT_EQ(GetListeModelesPortees(), nullptr);
}

TEST_F(DialogueModeles, OkKeepsTheRemovalAndTheModelsAndWritesTheIndex) {
  Portees({"Flute", "!Chords", "Oboe", "#Track"});
  // Removes any earlier index, so the text read below can only have been written by this OK.
  std::remove(FichierIndex().c_str());
  script.pas = {{7, [](DialogPtr) { Choisit(0, "Voice.mus"); }}, {1, nullptr}};
  EXPECT_TRUE(DialogueModelesPortees(doc, 0));
  EXPECT_EQ(Noms(), (std::vector<std::string>{"Flute", "Voice", "Oboe"}));
  char nom[256];
  // The staff itself is called "Voice" while its Name property reads "Voice (a)": the two are
  // separate values.
  ASSERT_TRUE(GetProprieteNomPortee((*score)->staves[1], FourCC("Name"), nom));
  EXPECT_STREQ(nom, "Voice (a)");
  const std::string index = testsupport::ReadFileText(FichierIndex());
  EXPECT_NE(index.find("Version"), std::string::npos) << FichierIndex();
  EXPECT_NE(index.find("Voice.mus"), std::string::npos) << index;
}

TEST_F(DialogueModeles, AModelChosenButNotAddedIsOfferedAtOk) {
  struct Cas {
    bool accepte;
    std::vector<std::string> noms;
  } cas[] = {{true, {"Flute", "Voice"}}, {false, {"Flute"}}};
  for (const Cas& c : cas) {
    Portees({"Flute"});
    SetReponseConfirmation(c.accepte);
    // The same script object serves both cases, so it is rewound before each.
    script.pos = 0;
    script.pas = {{3, nullptr}, {1, [](DialogPtr) { Choisit(0, "Voice.mus"); }}};
    // Refusing the offer only drops the model: the dialog still closes as OK.
    EXPECT_TRUE(DialogueModelesPortees(doc, 0));
    EXPECT_EQ(GetDernierMessageConfirme(), 574);
    EXPECT_EQ(Noms(), c.noms);
    TearDown();
    // TearDown has just freed the document, and the framework calls it once more after the test; a
    // pointer left here would be freed twice.
    doc = nullptr;
    SetUp();
  }
}

TEST_F(DialogueModeles, DeletingAStaffWithSymbolsAsksFirst) {
  Portees({"Flute", "Oboe", "Horn"});
  // One note is enough to make Oboe a staff with symbols; Flute and Horn stay empty.
  ASSERT_TRUE(InsereEvenement((*score)->staves[1], 0));
  InitSymbole(reinterpret_cast<EvenementRecord*>(*(*(*score)->staves[1])->events), 60, 40320);
  SetReponseConfirmation(false);
  int16_t apres = -1;
  // The answer is no, so Oboe keeps row 1 and Horn is still row 2 for the next step.
  script.pas = {{9, [](DialogPtr) { Choisit(1); }},
                {9, [](DialogPtr) { Choisit(2); }},
                {1, [&](DialogPtr) { apres = GetListeSelection(GetListeModelesPortees()); }}};
  EXPECT_TRUE(DialogueModelesPortees(doc, 0));
  EXPECT_EQ(GetDernierMessageConfirme(), 556);  // asked for Oboe, not for the empty Horn
  EXPECT_EQ(Noms(), (std::vector<std::string>{"Flute", "Oboe"}));
  EXPECT_EQ(apres, 1);  // the row before
}

TEST_F(DialogueModeles, DuplicatingAGroupPutsItsCopyAfterItAndSelectsIt) {
  Portees({"Flute", "Piano", "Piano", "Horn"});
  (*(*score)->staves[1])->joinToNext = 1;
  (*(*score)->staves[1])->groupRole = RoleGroupeActif;
  (*(*score)->staves[2])->groupRole = RoleGroupeActif;
  int16_t choisie = -1;
  // The two joined Piano staves share row 1, with Horn on row 2. The copy takes row 2, as staves 3
  // and 4, so the head of staff 4 is staff 3.
  script.pas = {{10, [](DialogPtr) { Choisit(1); }},
                {1, [&](DialogPtr) { choisie = GetListeSelection(GetListeModelesPortees()); }}};
  EXPECT_TRUE(DialogueModelesPortees(doc, 0));
  EXPECT_EQ(Noms(), (std::vector<std::string>{"Flute", "Piano", "Piano", "Piano", "Piano", "Horn"}));
  EXPECT_EQ(choisie, 2);
  char snam[256];
  EXPECT_TRUE(GetProprieteNomPortee((*score)->staves[3], FourCC("Snam"), snam));
  EXPECT_STREQ(snam, "Piano");
  EXPECT_EQ(GetIndexTeteGroupe(score, 4), 3);
}

TEST_F(DialogueModeles, WithoutModelFilesTheAlertShowsAndTheDialogStillOpens) {
  // Must follow SetUp, which has just found the installation; the next test's SetUp finds it
  // again.
  OublieDossiersInstallation();  // no install folder: no model file
  Portees({"Flute"});
  // The count runs on across tests, so only its increase is checked.
  const int32_t avant = GetNbAvertissements();
  bool ouvert = false;
  script.pas = {{2, [&](DialogPtr) { ouvert = GetListeModelesPortees() != nullptr; }}};
  EXPECT_FALSE(DialogueModelesPortees(doc, 0));
  EXPECT_TRUE(ouvert);
  EXPECT_EQ(GetNbAvertissements(), avant + 1);
  EXPECT_NE(std::string(GetDernierAvertissement()).find("No models found"), std::string::npos);
  EXPECT_EQ(Noms(), (std::vector<std::string>{"Flute"}));
}

TEST(DeplaceGroupe, AGroupMovesAsOneRow) {
  RessourcesApplication res;
  // source and dest count rows, not staves: ABC is row 0, D row 1, E row 2. Moving row 2 below row
  // 0 gives ABC, E, D and returns 1, the new row. A dest of -1 with above set means the top, and a
  // row dropped on itself stays put and returns -1.
  struct Cas {
    int16_t source, dest;
    bool above;
    const char* ordre;
    int16_t ligne;
  } cas[] = {
      {0, 1, false, "DABCE", 1},  // the first row of a group of three below the next group
      {0, 2, false, "DEABC", 2},
      {2, 0, false, "ABCED", 1},
      {2, -1, true, "EABCD", 0},
      {1, 1, false, "ABCDE", -1},
  };
  for (const Cas& c : cas) {
    PartitionHandle s = testsupport::NewScoreOfMeasures(2);
    for (const char* nom : {"A", "B", "C", "D", "E"}) SetNomPortee(CreePortee(s, 0), nom);
    // A and B are joined to the next staff but C is not, which ends the group there and keeps D on
    // a row of its own.
    for (int16_t i = 0; i < 3; ++i) (*(*s)->staves[i])->groupRole = RoleGroupeActif;
    (*(*s)->staves[0])->joinToNext = 1;
    (*(*s)->staves[1])->joinToNext = 1;
    EXPECT_EQ(DeplaceGroupePortees(s, c.source, c.dest, c.above), c.ligne) << c.ordre;
    std::string ordre;
    for (int16_t i = 0; i < (*s)->staffCount; ++i) ordre += NomDePortee((*s)->staves[i]);
    EXPECT_EQ(ordre, c.ordre);
    // The three staves still make one row.
    EXPECT_EQ(LignesListePortees(s).size(), 3u) << c.ordre;
    LiberePartition(s);
  }
}

}  // namespace
