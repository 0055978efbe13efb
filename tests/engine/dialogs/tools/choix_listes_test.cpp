// The neck chooser (dialog 1090), the sound-bank chooser (dialog 1098) with its command and the
// file chooser of two folders (dialog 1155).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/CablageMoteur.h"
#include "engine/hooks/DialogHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/instruments/Instruments.h"
#include "engine/links/OstLois.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/samples/BaseSons.h"
#include "engine/diagrams/Manches.h"
#include "engine/score/Document.h"
#include "engine/score/PorteeList.h"
#include "engine/dialogs/tools/ChoixListes.h"
#include "support/DialogScript.h"
#include "support/PartitionGravee.h"
#include "support/FilesAndPrograms.h"
#include "support/TempFolder.h"
#include "support/ScoreHelpers.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/folders/IxelFolders.h"
#include "toolkit/lists/IxelLists.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Adds a neck whose strings go down by five semitones from 64: 64, 59, 54 and so on, with 34 for a
// seventh. Both name fields get the same text, so the rows read alike in either language. The
// helper returns void because ASSERT_TRUE needs it; a failure leaves this function, not the
// calling SetUp.
void Neck(int32_t id, const char* name, int16_t strings, bool diagrams) {
  NeckRecord n{};
  n.ID = id;
  std::strcpy(n.Name, name);
  std::strcpy(n.NameFR, name);
  n.stringCount = strings;
  for (int k = 0; k < strings; ++k) n.strings[k] = CordeNeck{static_cast<int16_t>(64 - 5 * k), 20, 0};
  n.diagramsLoaded = diagrams ? 1 : 0;
  ASSERT_TRUE(AjouteNeck(&n));
}

// The list's next key: 31 moves the selection down a row.
void Bas() { PostEventFull(keyDown, 31, 0, TickCount(), nullptr); }

// Fixture with three necks: one with its diagrams loaded, one with seven strings that the chooser
// must leave out, and one plain.
class ChoixManche : public ::testing::Test {
 protected:
  RessourcesApplication res;
  void SetUp() override {
    // The neck library is shared by the whole process, so it is emptied before the test as well as
    // after; a leftover neck would change the row counts.
    LibereNecks();
    Neck(1001, "Guitar", 6, true);
    Neck(1007, "Seven", 7, false);
    Neck(1010, "Ukulele", 4, false);
  }
  void TearDown() override {
    // The scripts are locals of the tests and are gone by now, so the installed pointer to one
    // must not stay.
    SetDialogScript(nullptr, nullptr);
    LibereNecks();
  }
};

TEST_F(ChoixManche, ThePianoComesFirstAndNoNeckOfMoreThanSixStringsIsListed) {
  const std::vector<LigneManche> l = LignesChoixManche(true);
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(l[0].key, kNeckPiano);
  EXPECT_EQ(l[0].texte, "Piano");
  EXPECT_EQ(l[1].key, 1001);
  // The mark and the two blanks of an unmarked row have the same length.
  EXPECT_EQ(l[1].texte, "> Guitar") << "the library holds its diagrams";
  EXPECT_EQ(l[2].key, 1010);
  EXPECT_EQ(l[2].texte, "  Ukulele");
  // With false the list is one row shorter.
  EXPECT_EQ(LignesChoixManche(false).size(), 2u);
}

// The list of a dialog's item, drawing its rows: null when none or when it draws nothing.
ListHandle ListeQuiDessine(DialogPtr d, int16_t item) {
  // The list is looked up by a point inside the item, 8 pixels from its left edge and halfway
  // down, so the dialog has to be open and laid out. The null test comes before drawingOn is read
  // through the handle.
  Rect r{};
  GetItemRect(d, item, &r);
  ListHandle l = ListeMoletteSousPoint(d, Point{static_cast<int16_t>((r.top + r.bottom) / 2), static_cast<int16_t>(r.left + 8)});
  return l != nullptr && (*l)->drawingOn ? l : nullptr;
}

TEST_F(ChoixManche, TheDialogOpensOnTheCurrentNeckAndGivesTheChosenKey) {
  // OK as it opens: the current neck; the list draws its four rows.
  int16_t lignes = -1;
  testsupport::ScriptDialogue ok;
  ok.pas = {{1, [&](DialogPtr d) {
              if (ListHandle l = ListeQuiDessine(d, 3)) lignes = NbLignesListe(l);
            }}};
  SetDialogScript(testsupport::JoueScriptDialogue, &ok);
  // Nothing is moved before OK, so getting 1010 back shows which row was selected on opening.
  EXPECT_EQ(ChoisitManche(1010, true), 1010);
  EXPECT_EQ(lignes, 3) << "the piano and the two necks, drawn";
  // One row down from the piano: the guitar.
  testsupport::ScriptDialogue bas;
  bas.pas = {{1, [](DialogPtr) { Bas(); }}};
  SetDialogScript(testsupport::JoueScriptDialogue, &bas);
  // The key posted by the step counts before its OK does: the selection goes from the piano to the
  // next row, 1001.
  EXPECT_EQ(ChoisitManche(kNeckPiano, true), 1001);
  testsupport::ScriptDialogue piano;
  piano.pas = {{1, nullptr}};
  SetDialogScript(testsupport::JoueScriptDialogue, &piano);
  EXPECT_EQ(ChoisitManche(kNeckPiano, true), kNeckPiano);
  testsupport::ScriptDialogue annule;
  annule.pas = {{2, nullptr}};
  SetDialogScript(testsupport::JoueScriptDialogue, &annule);
  // Cancel gives -1 and not the 1001 the dialog opened on.
  EXPECT_EQ(ChoisitManche(1001, true), -1);
}

// Counts calls of the undoLastStep hook; at file scope because that lambda captures nothing.
int annulations = 0;

// The banks handed to Applique, in the order of the calls.
struct Applications {
  std::vector<int16_t> banques;
} gApplications;
// Records the bank and leaves the score alone, so a test sees just when the chooser calls its
// procedure.
void Applique(PartitionHandle, int16_t bank) { gApplications.banques.push_back(bank); }

// Fixture with a bank list and a score whose metronome has no instruments, so the sampled sounds
// in it are those a test adds.
class ChoixBanque : public ::testing::Test {
 protected:
  RessourcesApplication res;
  DocumentPartition* doc = nullptr;
  PartitionHandle score = nullptr;
  EngineHooks hooks{};
  void SetUp() override {
    // Bank 1 is missing on purpose of the numbering: rows 0, 1 and 2 stand for banks 0, 2 and 3,
    // so a row taken for a bank number shows up as a wrong result.
    const EntreeBanqueSons entrees[3] = {{1, "Bank zero", 0}, {0, "Bank two", 2}, {1, "Bank three", 3}};
    DefinitBanqueSons("Bank.sbk", nullptr, 0, entrees, 3);
    doc = testsupport::NouveauDocumentMesures(2, &score);
    ASSERT_NE(score, nullptr);
    (*score)->instrumentClic = (*score)->instrumentCloche = -1;
    gApplications = Applications{};
    // The installed hooks are kept for TearDown, and the test's table starts as a copy of them:
    // two members are replaced and the others keep working.
    hooks = MembresInstalles<EngineHooks>(TableEngineHooks());
    annulations = 0;
    EngineHooks h = hooks;
    h.rememberUndoStep = [](DocumentPartition*, uint32_t, int16_t, int16_t) { return true; };
    h.undoLastStep = [](DocumentPartition*, int16_t) { ++annulations; };
    InstallEngineHooks(h);
  }
  void TearDown() override {
    SetDialogScript(nullptr, nullptr);
    InstallEngineHooks(hooks);
    // The bank list outlives the fixture, so it is emptied for the next test.
    DefinitBanqueSons("", nullptr, 0, nullptr, 0);
    while (doc->scoreCount > 0) SupprimePartitionDuDocument(doc, doc->scores[0]);
    LibereChampsFichierDocument(&doc->fichier);
    IxelDisposePtr(reinterpret_cast<Ptr>(doc));
  }
  // Gives the instrument's index in the score. The number is written once more after creation, so
  // the record holds exactly the one asked for. EXPECT_GE is used because an ASSERT cannot stand
  // in a function that returns a value.
  int16_t Instrument(int32_t numero) {
    const int16_t n = CreeInstrumentNumero(score, numero, "Son", 0);
    EXPECT_GE(n, 0);
    (*score)->instruments[n].numero = numero;
    return n;
  }
};

TEST_F(ChoixBanque, ApplyAndOkHandTheSelectedBankOnCancelGivesMinusOne) {
  bool appliquer = true;
  int16_t lignes = -1;
  // The current bank selected; one row down, Apply, then OK.
  testsupport::ScriptDialogue s;
  s.pas = {{3, [&](DialogPtr d) {
              appliquer = IsItemVisible(d, 3);
              if (ListHandle l = ListeQuiDessine(d, 4)) lignes = NbLignesListe(l);
              Bas();
            }},
           {1, nullptr}};
  SetDialogScript(testsupport::JoueScriptDialogue, &s);
  // Opened on bank 2, moved one row down to bank 3. Apply hands over 3 and keeps the dialog open;
  // OK hands it over again and returns it, hence two entries in banques.
  EXPECT_EQ(ChoisitBaseSons(score, 2, Applique), 3);
  EXPECT_TRUE(appliquer);
  EXPECT_EQ(lignes, 3) << "the three banks, drawn";
  EXPECT_EQ(gApplications.banques, (std::vector<int16_t>{3, 3}));
  // Without a procedure "Apply" is hidden; Cancel gives -1 even after a move.
  testsupport::ScriptDialogue c;
  c.pas = {{2, [&](DialogPtr d) {
              appliquer = IsItemVisible(d, 3);
              Bas();
            }}};
  SetDialogScript(testsupport::JoueScriptDialogue, &c);
  EXPECT_EQ(ChoisitBaseSons(score, 0, nullptr), -1);
  EXPECT_FALSE(appliquer);
  // Sampled sounds start at 20000 with 125 numbers to a bank: 257 is 2 * 125 + 7, so bank 2,
  // program 7. 19999 lies below them and gives -1.
  EXPECT_EQ(BanqueDuSon(20257), 2);
  EXPECT_EQ(BanqueDuSon(19999), -1);
}

TEST_F(ChoixBanque, TheCommandMovesTheSampledInstrumentsAndCancelTakesItsStepBack) {
  const int16_t a = Instrument(20257);
  Instrument(5);
  testsupport::ScriptDialogue ok;
  ok.pas = {{1, [](DialogPtr) { Bas(); }}};
  SetDialogScript(testsupport::JoueScriptDialogue, &ok);
  CommandeBaseSons(doc);
  // One row down gives bank 3, so the dialog opened on bank 2, the bank of the sampled instrument;
  // the instrument numbered 5 had no say. One bank up adds 125: 20257 + 125 = 20382.
  EXPECT_EQ((*score)->instruments[a].numero, 20382) << "bank 2 to bank 3, program 7 kept";
  EXPECT_EQ(annulations, 0);
  testsupport::ScriptDialogue annule;
  annule.pas = {{2, nullptr}};
  SetDialogScript(testsupport::JoueScriptDialogue, &annule);
  CommandeBaseSons(doc);
  // The undo step is taken before the dialog's answer is known, so Cancel has to remove it again;
  // after the OK above the count was still 0.
  EXPECT_EQ(annulations, 1);
}

// The default drum rules of a staff ask the kit in the bank chooser: the kit picked gives the
// rules' sounds; Cancel makes no rule.
TEST_F(ChoixBanque, DefaultDrumRulesTakeTheKitChosenInTheBankChooser) {
  // CableDialoguesOutils below changes tables shared by the whole process, so both are saved here
  // and put back at the end.
  const DialogHooks avant = GetDialogHooks();
  const ServicesDialogues services = MembresInstalles<ServicesDialogues>(TableServicesDialogues());
  CableDialoguesOutils();
  PorteeHandle staff = CreePorteeAvecClef(score, TypePorteeNotation, ClefSol, false);
  ASSERT_NE(staff, nullptr);
  int16_t choisie = -1;
  testsupport::ScriptDialogue ok;
  ok.pas = {{1, [&](DialogPtr d) {
              // Read before the key is posted, so it is the row selected on opening.
              choisie = GetListeSelection(ListeQuiDessine(d, 4));
              Bas();
            }}};
  SetDialogScript(testsupport::JoueScriptDialogue, &ok);
  CreeLoisPercussionDefaut(staff, 0, -1);
  EXPECT_EQ(choisie, 0) << "the standard kit selected first";
  ASSERT_GT((*staff)->ruleCount, 0);
  // A rule holds an index into the score's instruments, so the kit is found through the instrument
  // the rule applies.
  const InstrumentRecord& ins = (*score)->instruments[GetLoiPortee(staff, 0)->AppliedInstrument];
  EXPECT_EQ(BanqueDuSon(ins.numero), 2) << "the row below kit 0 is kit 2";
  // The rules are cleared first, so the count of 0 at the end speaks for the cancelled call alone.
  LibereLoisPortee(staff);
  testsupport::ScriptDialogue annule;
  annule.pas = {{2, nullptr}};
  SetDialogScript(testsupport::JoueScriptDialogue, &annule);
  CreeLoisPercussionDefaut(staff, 0, -1);
  EXPECT_EQ((*staff)->ruleCount, 0);
  InstallDialogHooks(avant);
  InstalleServicesDialogues(services);
}

}  // namespace

namespace {

// Fixture with two folders, A and B, each known by the volume and folder id the chooser takes.
class ChoixFichiers : public ::testing::Test {
 protected:
  RessourcesApplication res;
  testsupport::TempFolder dir;
  std::string a, b;
  PaireDossier premier{}, second{};
  void SetUp() override {
    a = dir.MakeFolder("A");
    b = dir.MakeFolder("B");
    // Two files to list, one name of just two characters and one with another extension.
    for (const char* nom : {"/song.org", "/x.org", "/.o", "/notes.txt"}) testsupport::WriteFileText(a + nom, "a");
    testsupport::WriteFileText(b + "/other.org", "b");
    // A folder whose name ends like a wanted file, to show that the extension alone is not enough.
    dir.MakeFolder("A/folder.org");
    // The volume and id are read from the current folder, so each folder is entered before they
    // are asked for. The parent is made current last, which is what the tests expect to find
    // again.
    ChangeToFolderPath(a.c_str());
    GetCurrentVolAndDir(&premier.volume, &premier.id);
    ChangeToFolderPath(b.c_str());
    GetCurrentVolAndDir(&second.volume, &second.id);
    ChangeToFolderPath(dir.path.c_str());
  }
  void TearDown() override { SetDialogScript(nullptr, nullptr); }
};

// Files of the extension from both folders, the second's marked; no folder, no name of two
// characters or fewer; a folder of id 0 adds nothing; the current folder is kept.
TEST_F(ChoixFichiers, TheCellsAreTheFilesOfBothFoldersTheSecondsMarked) {
  std::vector<std::string> f = FichiersDossiers("org", premier, second);
  // The order in which a folder gives its files is not relied on. Sorted, the blank mark of the
  // first folder comes before the star of the second.
  std::sort(f.begin(), f.end());
  EXPECT_EQ(f, (std::vector<std::string>{" " + a + "/song.org", " " + a + "/x.org", "*" + b + "/other.org"}));
  char ici[kIxelPathBufferSize] = "";
  GetCurrentFolderPath(ici);
  // rfind from position 0 gives 0 just when the text starts with dir.path.
  EXPECT_EQ(std::string(ici).rfind(dir.path, 0), 0u) << ici;
  EXPECT_EQ(FichiersDossiers("org", PaireDossier{0, 0}, second).size(), 1u);
  EXPECT_TRUE(FichiersDossiers("mid", premier, second).empty());
}

// OK is off until a cell is chosen, then gives the cell's path without its mark; Cancel, or no
// file at all, gives false; a path too long for the buffer is not cut.
TEST_F(ChoixFichiers, TheDialogGivesTheChosenFilesPath) {
  // Left unsorted, as the chosen cell is compared with the entry at the same place; the dialog
  // must list the files in this same order.
  const std::vector<std::string> f = FichiersDossiers("org", premier, second);
  ASSERT_EQ(f.size(), 3u);
  char out[kIxelPathBufferSize] = "";
  bool okActif = true;
  testsupport::ScriptDialogue choix;
  choix.pas = {{3, [&](DialogPtr d) {
                  okActif = IsItemActif(d, 1);
                  Rect r{};
                  GetItemRect(d, 3, &r);
                  ListHandle l = ListeMoletteSousPoint(d, Point{static_cast<int16_t>(r.top + 8), static_cast<int16_t>(r.left + 8)});
                  ASSERT_NE(l, nullptr);
                  // Selects the third entry directly, without a click; the step's hit on item 3
                  // follows, and OK can then be pressed.
                  LSetSelect(true, PackCell(Cell{0, 2}), l);
                }},
               {1, nullptr}};
  SetDialogScript(testsupport::JoueScriptDialogue, &choix);
  EXPECT_TRUE(ChoisitFichierDossiers("org", premier, second, 128, 0, out, sizeof out));
  EXPECT_FALSE(okActif) << "OK waits for a cell";
  // The first character is the folder mark, which is no part of the path.
  EXPECT_EQ(out, f[2].substr(1));
  EXPECT_EQ(choix.pos, 2u);

  testsupport::ScriptDialogue annule;
  annule.pas = {{2, nullptr}};
  SetDialogScript(testsupport::JoueScriptDialogue, &annule);
  EXPECT_FALSE(ChoisitFichierDossiers("org", premier, second, 128, 0, out, sizeof out));
  // out still held the path of the first choice, so Cancel has to empty it.
  EXPECT_STREQ(out, "");
  EXPECT_FALSE(ChoisitFichierDossiers("mid", premier, second, 128, 0, out, sizeof out));

  // Too small for any of the paths: even the ending /A/x.org has 8 characters and needs a ninth
  // place for the final zero.
  char court[8] = "";
  testsupport::ScriptDialogue premiere;
  premiere.pas = {{3, [&](DialogPtr d) {
    Rect r{};
    GetItemRect(d, 3, &r);
    LSetSelect(true, PackCell(Cell{0, 0}),
               ListeMoletteSousPoint(d, Point{static_cast<int16_t>(r.top + 8), static_cast<int16_t>(r.left + 8)}));
  }},
                  {1, nullptr}};
  SetDialogScript(testsupport::JoueScriptDialogue, &premiere);
  EXPECT_FALSE(ChoisitFichierDossiers("org", premier, second, 128, 0, court, sizeof court));
  EXPECT_STREQ(court, "");
}

}  // namespace
