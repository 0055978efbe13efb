// The command dispatcher: the last command and Repeat, the routes into it (menu choices,
// key equivalents, edit codes), commands that need a document, and the menu update it runs.
#include "app/shell/Commandes.h"
#include "app/palettes/ListePalettes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/palettes/FenetresPalettes.h"
#include "app/shell/Evenements.h"
#include "app/shell/FenetresDocuments.h"
#include "workspace/Workspace.h"
#include "app/shell/Menus.h"
#include "app/shell/Shell.h"
#include "app/shell/TableCommandes.h"
#include "app/prefs/ReglagesGenerauxCfg.h"
#include "engine/editing/Fenetres.h"
#include "engine/editing/LignesParoles.h"
#include "engine/hooks/DialogHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/files/ProtectionDocument.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/prefs/PrefsGenerales.h"
#include "engine/score/Evenements.h"
#include "engine/score/Partition.h"
#include "engine/score/ReglagesGeneraux.h"
#include "engine/score/Portee.h"
#include "engine/selection/CommandesSelection.h"
#include "support/CouchesHooks.h"
#include "support/DialogScript.h"
#include "support/DocumentsShell.h"
#include "support/FakePrograms.h"
#include "support/MenuBarReset.h"
#include "support/ScoreHelpers.h"
#include "support/TestEnvironment.h"
#include "toolkit/drawing/IxelGraphics.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/menus/IxelMenuTracking.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/resources/IxelResources.h"

namespace {

// Packs a menu and an item the way the dispatcher reports a command: menu in the high word, item
// in the low one. Paire(1002, 11) is 1002 * 65536 + 11 = 65667083. The unsigned casts keep a
// negative item from spreading its sign bits over the menu.
int32_t Paire(int16_t menu, int16_t item) {
  return static_cast<int32_t>((static_cast<uint32_t>(menu) << 16) | static_cast<uint16_t>(item));
}

// Item 0 asks about the menu as a whole, which is how the tests below check that an entire menu is
// enabled or not.
bool Actif(int16_t menu, int16_t item) { return IsMenuItemEnabledCore(GetMenuHandle(menu), item); }
bool Coche(int16_t menu, int16_t item) { return IsItemChecked(GetMenuHandle(menu), item); }

std::string Texte(int16_t menu, int16_t item) {
  char t[256];
  return TexteItemMenu(menu, item, t);
}

// Dialogs shown since the last reset. SetUp clears it, and a test that counts per case must clear
// it again itself.
int16_t AlertesVues = 0;
// Answers 1 to whatever dialog comes up, so a command that raises one runs on without a user.
int16_t CompteAlerte(DialogPtr, void*) {
  AlertesVues++;
  return 1;
}

// Replaces the service that creates a document window with one that fails, for the path where Open
// gets no window.
DocumentPartition* SansFenetre(int16_t) { return nullptr; }

// Runs the real dispatcher on the English menus with scripted dialogs. Documents made through
// Document() are listed in docs and closed in TearDown, so a test that closes one itself must also
// take it out of the list.
class Commandes : public ::testing::Test {
 protected:
  RessourcesApplication res;
  int16_t langue = -1;

  void SetUp() override {
    langue = testsupport::InstalleShellAnglais();
    ASSERT_GT(langue, 0);
    AlertesVues = 0;
    SetDialogScript(CompteAlerte, nullptr);
  }
  // The order matters: the documents close while the dialog script still answers, then the menus
  // and windows go, and the language resource file closes last, after the menus set up with it.
  void TearDown() override {
    for (DocumentPartition* d : docs) FermeDocument(d);
    SetDialogScript(nullptr, nullptr);
    testsupport::DefaitMenusEtFenetres();
    CloseResFile(langue);
  }
  // A shown score window in front.
  DocumentPartition* Document() { return testsupport::NouveauDocumentMontre(docs); }
  // Appends an event to the first staff. The index is read before the insertion, because
  // eventCount is then the new event's place; the event block is dereferenced after it, because a
  // handle's block may move when it grows. A failed ASSERT leaves this helper, not the calling
  // test.
  static void AjouteNote(DocumentPartition* d, int pitch) {
    PorteeHandle staff = (*d->currentScore)->staves[0];
    const int32_t i = (*staff)->eventCount;
    ASSERT_TRUE(InsereEvenement(staff, i));
    InitSymbole(&reinterpret_cast<EvenementRecord*>(*(*staff)->events)[i], pitch, 40320);
  }
  // Pitch of the first event of the first staff, read afresh from the handles at each call. The
  // staff must already hold an event.
  static int Hauteur(DocumentPartition* d) {
    PorteeHandle staff = (*d->currentScore)->staves[0];
    return reinterpret_cast<EvenementRecord*>(*(*staff)->events)[0].pitch;
  }
  std::vector<DocumentPartition*> docs;
};

TEST_F(Commandes, RepeatRunsTheLastCommandAndNeverRecordsUndoRedoOrItself) {
  ASSERT_NE(Document(), nullptr);
  ChoixMenu(Paire(1002, 11));  // cut
  EXPECT_EQ(GetDerniereCommande().menu, 1002);
  EXPECT_EQ(GetDerniereCommande().item, 11);
  // Compared with the live item text, so the check follows the menu resource's wording.
  EXPECT_EQ(std::string(GetDerniereCommande().texte), "Edit>" + Texte(1002, 11));
  // Item 3 is Repeat. It runs the cut again, so the executed command is 1002/11, and the record
  // stays at item 11; had Repeat recorded itself, the next Repeat would have nothing but itself to
  // run.
  ChoixMenu(Paire(1002, 3));
  EXPECT_EQ(GetDerniereCommandeExecutee(), Paire(1002, 11));
  EXPECT_EQ(GetDerniereCommande().item, 11);

  // Strict measure editing, then undo: Repeat toggles the option again.
  const bool strict = EditeMesureStrict();
  ChoixMenu(Paire(1005, 1));
  EXPECT_NE(EditeMesureStrict(), strict);
  // Undo, redo and the first item of menu 163 all run after the toggle, yet the record must still
  // name menu 1005. The Repeat that follows then toggles the option a second time, which brings it
  // back to its starting value.
  for (int16_t item : {1, 2}) ChoixMenu(Paire(1002, item));
  ChoixMenu(Paire(163, 1));
  EXPECT_EQ(GetDerniereCommande().menu, 1005);
  ChoixMenu(Paire(1002, 3));
  EXPECT_EQ(EditeMesureStrict(), strict);
  // The menu update shows the command as the Repeat item.
  EXPECT_EQ(Texte(1002, 3), std::string(GetDerniereCommande().texte));
}

TEST_F(Commandes, NoChoiceAndAKeyWithoutItemRunNothing) {
  // Leaves a known executed command as a marker: whatever runs wrongly afterwards would replace
  // 1005/2.
  ExecuteCommandeMenu(1005, 2);
  RappelChoixMenu(0);
  EXPECT_EQ(GetDerniereCommandeExecutee(), Paire(1005, 2));
  EventRecord event{};
  event.what = keyDown;
  // A key equivalent that no menu item carries: the event goes through the dispatcher and must end
  // without a command.
  event.message = '`';
  event.modifiers = cmdKey;
  DispatchEvent(&event, nullptr, nullptr);
  EXPECT_EQ(GetDerniereCommandeExecutee(), Paire(1005, 2));
  // The executed command and the one kept for Repeat are separate records. ExecuteCommandeMenu
  // called directly sets the first and leaves the second at 0, whereas ChoixMenu in the test above
  // set both.
  EXPECT_EQ(GetDerniereCommande().menu, 0);
}

int32_t gReponsePopup = 0;
// Stands in for tracking the popup and returns the prepared choice. An answer of 2 has a zero menu
// word, so the menu of the command has to come from MenuSurgissantCommande's argument.
int32_t ReponsePopup(MenuRef, int16_t, int16_t, int16_t, void*) { return gReponsePopup; }

TEST_F(Commandes, APopupRunsTheItemChosenInIt) {
  SetPopupScript(ReponsePopup, nullptr);
  const bool avant = EditePositionnementAuto();
  gReponsePopup = 2;
  MenuSurgissantCommande(1005);
  EXPECT_NE(EditePositionnementAuto(), avant);
  // Zero means the popup was closed without a choice. The option must keep its toggled value:
  // running item 2 a second time would bring it back to avant and fail the check.
  gReponsePopup = 0;
  MenuSurgissantCommande(1005);
  EXPECT_NE(EditePositionnementAuto(), avant);
  // TearDown resets the dialog script but not the popup script, so the test takes it out here and
  // then puts the option back.
  SetPopupScript(nullptr, nullptr);
  SetEditePositionnementAuto(avant);
}

TEST_F(Commandes, EditCodesStandForTheirCommands) {
  struct Cas {
    int16_t code, menu, item;
  };
  // Different codes may lead to one command: -1000 and -831 both give 1002/15.
  for (const Cas& c : {Cas{-995, 1001, 1}, Cas{-879, 147, 1}, Cas{-878, 147, 2}, Cas{-1000, 1002, 15},
                       Cas{-831, 1002, 15}, Cas{-797, 153, 8}, Cas{-886, 141, 4},
                       Cas{kEditExportAudioSelection, kCmdAudioTrackExportTheAudioRange.menu,
                           kCmdAudioTrackExportTheAudioRange.item},
                       Cas{kEditImportAudioFile, kCmdFileImport.menu, kCmdFileImport.item}}) {
    // Cleared for each case, so a lookup that leaves its outputs untouched can't pass on the
    // values of the case before.
    int16_t menu = 0, item = 0;
    ASSERT_TRUE(CommandeDeCodeEdition(c.code, &menu, &item)) << c.code;
    EXPECT_EQ(Paire(menu, item), Paire(c.menu, c.item)) << c.code;
  }
  int16_t menu = 0, item = 0;
  // A code without a command returns false, and so does running code 0.
  EXPECT_FALSE(CommandeDeCodeEdition(-887, &menu, &item));
  EXPECT_FALSE(ExecuteCodeEdition(0));

  // -888 hides the palettes while one is open and shows them again otherwise.
  EXPECT_TRUE(ExecuteCodeEdition(-888));
  EXPECT_EQ(GetDerniereCommandeExecutee(), Paire(141, 2));
  // A local record, filled in just enough to count as an open palette. It is taken off the list
  // before the last check, so the list doesn't keep a record that ends with the test.
  PaletteRecord ouverte{};
  ouverte.Id = 6003;
  ouverte.Ouverte = 1;
  AjoutePaletteListe(&ouverte);
  EXPECT_TRUE(ExecuteCodeEdition(-888));
  RetirePaletteListe(&ouverte);
  EXPECT_EQ(GetDerniereCommandeExecutee(), Paire(141, 1));
}

TEST_F(Commandes, TransposeItemsMoveTheScoreByHalfTheirNumberRoundedUp) {
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  AjouteNote(d, 60);
  struct Cas {
    int16_t item;
    int hauteur;
  };
  // Odd items go up and even ones down, by (item + 1) / 2 in whole numbers: item 3 gives 2
  // semitones, item 21 gives 11. The pitch runs 60, 62, 60, 61, 60, 71, 60, since each case starts
  // from the result of the one before. Nothing is selected, as these items act on the whole score.
  for (const Cas& c : {Cas{3, 62}, Cas{4, 60}, Cas{1, 61}, Cas{2, 60}, Cas{21, 71}, Cas{22, 60}}) {
    ExecuteCommandeMenu(147, c.item);
    EXPECT_EQ(Hauteur(d), c.hauteur) << c.item;
  }
  EXPECT_TRUE(d->modified);
  // Each transposition is one undo step.
  UndoLastStep(d, 1);
  // Undoing item 22 alone gives 71. Had items 21 and 22 been joined in one step, the pitch would
  // still be 60.
  EXPECT_EQ(Hauteur(d), 71);
}

TEST_F(Commandes, PitchItemsMoveTheSelectionBySemitonesStepsAndOctavesEachUndoable) {
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  AjouteNote(d, 60);
  // Unlike the transpose items, the ones in menu 129 act on the selection, so the note has to be
  // selected first.
  SelectionneToutePartition(d);
  struct Cas {
    int16_t item;
    int hauteur;
  };
  // Pairs of up and down: a semitone (1, 2), a step (3, 4), an octave (5, 6). The cases run on one
  // note, so the second item 6 starts from 60 and ends at 48, and the single undo after the loop
  // must return to 60.
  for (const Cas& c : {Cas{1, 61}, Cas{2, 60}, Cas{3, 62}, Cas{4, 60}, Cas{5, 72}, Cas{6, 60}, Cas{6, 48}}) {
    ExecuteCommandeMenu(129, c.item);
    EXPECT_EQ(Hauteur(d), c.hauteur) << c.item;
  }
  UndoLastStep(d, 1);
  EXPECT_EQ(Hauteur(d), 60);
  // Notes menu items 5 to 7: stems up, automatic, down, each one step.
  PorteeHandle staff = (*d->currentScore)->staves[0];
  // Returns a copy read through the handle at each call, so it shows the state after the latest
  // command.
  auto premier = [&] { return reinterpret_cast<EvenementRecord*>(*(*staff)->events)[0]; };
  // The items and the stored values don't run in the same order: item 5 stores 2, item 7 stores 1
  // and item 6 stores 0.
  for (auto [item, type] : {std::pair{5, 2}, {7, 1}, {6, 0}}) {
    ExecuteCommandeMenu(130, static_cast<int16_t>(item));
    EXPECT_EQ(premier().stemOverride, type) << item;
  }
  // The last command run was item 6, which set the override to 0, and the flag is set all the
  // same: the stem's drawn direction is kept apart from the override.
  EXPECT_TRUE(premier().flags & EvtHampeBas);
}

// Options > Strict measures is the general setting: on and checked as shipped; the command
// turns it off and saves the settings, and the settings read back give it as it was left.
TEST_F(Commandes, StrictMeasuresIsTheGeneralSettingTheCommandSaves) {
  ASSERT_NE(Document(), nullptr);
  EXPECT_TRUE(EditeMesureStrict());
  // Check marks are brought up to date by the menu update, so it runs before each look at the
  // mark.
  MetAJourMenus();
  EXPECT_TRUE(Coche(1005, 1));
  // The save counter is shared by the whole program, so the test compares with its value just
  // before the command.
  const int32_t sauvegardes = NbSauvegardesSetupTheme();
  ChoixMenu(Paire(1005, 1));
  EXPECT_EQ(ReglagesGeneraux().EditeMesureStrict, 0);
  EXPECT_FALSE(EditeMesureStrict());
  EXPECT_EQ(NbSauvegardesSetupTheme(), sauvegardes + 1);
  MetAJourMenus();
  EXPECT_FALSE(Coche(1005, 1));
  Handle h = TexteBlocReglagesGeneraux();
  // A handle's block has no terminating zero, so its size gives the length. The text is copied
  // before the handle is disposed of.
  const std::string texte(*h, static_cast<size_t>(GetHandleSize(h)));
  DisposeHandle(h);
  // Puts the setting back to on, so that the off value found after reading can only come from the
  // saved text.
  InitReglagesGeneraux(1);
  EXPECT_TRUE(EditeMesureStrict());
  ASSERT_TRUE(LitTexteReglagesGeneraux(texte.data(), texte.size()));
  EXPECT_FALSE(EditeMesureStrict());
}

TEST_F(Commandes, NoteValuesItem6TurnsTheSelectedNotesIntoRestsWithStrictMeasuresKept) {
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  AjouteNote(d, 60);
  // Set on beforehand, so the check after the command shows that turning notes into rests didn't
  // change the option.
  SetEditeMesureStrict(true);
  SelectionneToutePartition(d);
  ExecuteCommandeMenu(132, 6);
  // A rest is the same event with the pitch HauteurSilence, and the undo has to bring back the
  // pitch 60 that it replaced.
  EXPECT_EQ(Hauteur(d), HauteurSilence);
  EXPECT_TRUE(EditeMesureStrict());
  SetEditeMesureStrict(false);
  UndoLastStep(d, 1);
  EXPECT_EQ(Hauteur(d), 60);
}

TEST_F(Commandes, DocumentMenusWithoutADocumentReportMessage573) {
  // The shortcut sheet prints without a document: to a printer that lp stands for.
  testsupport::FakePrograms fake;
  // The script answers both printer questions, which printers accept jobs and which one is the
  // default, with the name Office.
  fake.Add("lpstat", "case \"$1\" in\n -a) printf 'Office accepting requests\\n';;\n"
                     " -d) printf 'system default destination: Office\\n';;\nesac\n");
  const std::string lp = fake.bin.File("lp.txt");
  // The recorder stands in for lp and writes its arguments to a file, which the end of the test
  // reads.
  fake.AddRecorder("lp", lp);
  struct Cas {
    int16_t menu, item;
    bool signale;
    int16_t dialogues;  // dialogs answered: the alert, or the sheet's print preview
  };
  // There are three outcomes. 1003/1 and its like show one alert and log a line; 135/7, the
  // shortcut sheet, shows one dialog and logs nothing; 147/1 and 1012/3 do nothing visible at all.
  for (const Cas& c : {Cas{1003, 1, true, 1}, Cas{1004, 5, true, 1}, Cas{1007, 1, true, 1}, Cas{135, 1, true, 1},
                       Cas{135, 7, false, 1}, Cas{147, 1, false, 0}, Cas{1012, 3, false, 0}}) {
    // Reset per case: without this the fourth case would count 4 dialogs instead of 1.
    AlertesVues = 0;
    testing::internal::CaptureStderr();
    ExecuteCommandeMenu(c.menu, c.item);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(AlertesVues, c.dialogues) << c.menu << "/" << c.item << err;
    EXPECT_EQ(err.find("Collapse : ") != std::string::npos, c.signale) << c.menu << "/" << c.item << err;
  }
  std::ifstream printed(lp);
  std::string line;
  EXPECT_TRUE(std::getline(printed, line)) << "the shortcut sheet reached no printer";
  // The sheet goes to the destination that the fake lpstat named, passed to lp as two separate
  // arguments.
  EXPECT_NE(line.find("[-d][Office]"), std::string::npos) << line;
}

TEST_F(Commandes, OpenWithoutAWindowIsLogged) {
  ServicesDocuments avant = GetServicesDocuments();
  // A copy of the installed table with one entry changed, so the other document services go on
  // working.
  ServicesDocuments services = avant;
  services.creeFenetreDocument = SansFenetre;
  InstalleServicesDocuments(services);
  testing::internal::CaptureStderr();
  ExecuteCommandeMenu(1001, 2);
  const std::string err = testing::internal::GetCapturedStderr();
  // The services are put back, and the capture ended, before the checks, so neither outlasts this
  // test whatever they find.
  InstalleServicesDocuments(avant);
  EXPECT_NE(err.find("Impossible de creer un nouveau document"), std::string::npos) << err;
  EXPECT_EQ(FrontNonFloatingWindow(), nullptr);
}

// ---- The menu update

TEST_F(Commandes, WithoutAWindowOnlyTheFileCommandsThatNeedNoDocumentStay) {
  // Enabled by hand first, so that finding them disabled afterwards proves the update did it, and
  // not the state they were loaded in.
  for (int16_t menu : {1003, 1004, 1007, 1012, 135, 136, 161, 149}) EnableMenuItem(GetMenuHandle(menu), 0);
  MetAJourMenus();
  for (int16_t item : {1, 2}) EXPECT_TRUE(Actif(1001, item)) << item;
  // Page setup stays at hand once its command is served; until then it is shown disabled.
  EXPECT_EQ(Actif(1001, 20), !CommandeEnAttente(kCmdFilePageSetup));
  for (int16_t item : {4, 6, 7, 13, 17, 21, 22}) EXPECT_FALSE(Actif(1001, item)) << item;
  // Printing (item 22) waits for a document; the recent files stay at hand.
  for (int16_t item = 1; item <= CountMenuItems(GetMenuHandle(1001)); item++) {
    const MenuItemRecord* it = GetMenuItemRecord(GetMenuHandle(1001), item);
    // In a classic menu record, a command character of 27 marks an item that carries a submenu,
    // and its mark field then holds the submenu's number. The item is found by its submenu, so its
    // place in the File menu may change.
    if (it->itemCmd == 27 && it->itemMark == 154) {
      EXPECT_TRUE(Actif(1001, item));
    }
    if (it->itemCmd == 27 && it->itemMark == 135) {
      EXPECT_EQ(item, 22);
    }
  }
  for (int16_t menu : {1002, 1003, 1004, 1007, 1012, 135, 136, 161, 149}) EXPECT_FALSE(Actif(menu, 0)) << menu;

  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  MetAJourMenus();
  for (int16_t menu : {1002, 1003, 1004, 1007, 135, 136}) EXPECT_TRUE(Actif(menu, 0)) << menu;
  EXPECT_TRUE(Actif(1001, 4));
  EXPECT_FALSE(Actif(1001, 6));  // nothing to save yet
  // A new document has nothing to save, so item 6 starts disabled; after this call the next update
  // enables it.
  ActiveDocument(d, nullptr);
  MetAJourMenus();
  EXPECT_TRUE(Actif(1001, 6));
}

// With a score in front, no item of the menus is chosen to do nothing: each one whose command
// waits for its subsystem is disabled, those with a handler keep their own rules, and the
// Windows menu offers its listed windows only, not the palettes' items before them.
TEST_F(Commandes, ItemsWaitingForTheirSubsystemAreShownDisabled) {
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  MetAJourMenus();
  int attente = 0, servies = 0;
  for (const ItemMenuNomme& i : kItemsMenus) {
    // Left out are separators, items that merely open a submenu, menus that aren't loaded, and the
    // Windows menu, which has its own check below.
    if (i.separateur || i.sousMenu != 0 || i.item.menu == kMenuWindows || GetMenuHandle(i.item.menu) == nullptr)
      continue;
    if (!CommandeEnAttente(i.item)) {
      // Adds 1 for a served item that is enabled and 0 for one that its own rule disables, such as
      // a command without a selection; neither is an error here.
      servies += Actif(i.item.menu, i.item.item);
      continue;
    }
    attente++;
    EXPECT_FALSE(Actif(i.item.menu, i.item.item)) << i.nom << " waits for its subsystem but can be chosen";
  }
  // Lower bounds on both counts, so the test can't pass because the loop skipped nearly
  // everything.
  EXPECT_GT(attente, 10);
  EXPECT_GT(servies, 100);
  MenuRef fenetres = GetMenuHandle(kMenuWindows);
  ASSERT_NE(fenetres, nullptr);
  ASSERT_GE(CountMenuItems(fenetres), 44);
  // Before the listed windows only the dock, the mixer's submenu, the album, the tutorials, the
  // jukebox and the palettes built so far can be chosen.
  for (int16_t item = 1; item < 44; item++) {
    // The items left out, 2, 4, 8, 15, 27, 32, 36, 38, 42 and 43, must be disabled. The comparison
    // works both ways, so an item that becomes available has to be added here.
    const bool palette = item == 1 || item == 3 || item == 5 || item == 6 || item == 7 || item == 9 || item == 10 || item == 11 || item == 12 || item == 13 || item == 14 || item == 16 || item == 17 || item == 18 || item == 19 || item == 20 || item == 21 || item == 22 || item == 23 || item == 24 || item == 25 || item == 26 || item == 28 || item == 29 || item == 30 || item == 31 || item == 33 || item == 34 || item == 35 || item == 37 || item == 39 || item == 40 || item == 41;
    EXPECT_EQ(Actif(kMenuWindows, item), palette) << "Windows item " << item;
  }
  // The first 43 items are fixed, so the first listed window is item 44.
  EXPECT_TRUE(Actif(kMenuWindows, 44)) << "the score's own window";
}

TEST_F(Commandes, AnEditLockedDocumentKeepsOnlyPlayAndViewCommands) {
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  // Both protection entries are set here. Unlocking further down leaves them as they are and sets
  // protectionUnlocked, which is enough to give the menus back.
  d->fichier.protection[0] = 1;
  d->fichier.protection[GardeEdition] = 1;
  MetAJourMenus();
  for (int16_t menu : {1002, 1003, 1007}) EXPECT_FALSE(Actif(menu, 0)) << menu;
  // Menu 1004 isn't disabled as a whole: the update goes item by item, and 17, 18 and 20 stay
  // while 3, 7 and 8 go.
  for (int16_t item : {17, 18, 20}) EXPECT_TRUE(Actif(1004, item)) << item;
  for (int16_t item : {7, 8, 3}) EXPECT_FALSE(Actif(1004, item)) << item;
  d->protectionUnlocked = 1;
  MetAJourMenus();
  for (int16_t menu : {1002, 1003, 1007}) EXPECT_TRUE(Actif(menu, 0)) << menu;
}

TEST_F(Commandes, CutAndCopyFollowTheSelectionAndTheCopyMode) {
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  AjouteNote(d, 60);
  struct Cas {
    uint32_t mode;
    bool selection, couper, notes;
  };
  // With mode 1, cut and copy need a selection; with 0x200 or 0xffff they are offered without one.
  // The note command 129/1 follows the selection alone. The case with a selection comes last
  // because nothing clears it, and it would change the cases after it.
  for (const Cas& c : {Cas{1, false, false, false}, Cas{0x200, false, true, false}, Cas{0xffff, false, true, false},
                       Cas{1, true, true, true}}) {
    SetModeCopierColler(c.mode);
    if (c.selection) SelectionneToutePartition(d);
    MetAJourMenus();
    EXPECT_EQ(Actif(1002, 11), c.couper) << c.mode;
    EXPECT_EQ(Actif(1002, 12), c.couper) << c.mode;
    EXPECT_EQ(Actif(129, 1), c.notes) << c.mode;
  }
  // The last mode set was 1, and the update marks the matching first item of menu 159.
  EXPECT_TRUE(Coche(159, 1));
}

// The Undo item names the edit command it undoes.
TEST_F(Commandes, TheUndoItemNamesTheCutPasteOrClearItUndoes) {
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  AjouteNote(d, 60);
  AjouteNote(d, 62);
  for (auto [item, texte] : {std::pair<int16_t, const char*>{11, "Undo Cut"}, {13, "Undo Paste"}, {14, "Undo Paste special"},
                             {15, "Undo Clear"}}) {
    // Selected anew in each round, since the command of the round before may have changed the
    // selection.
    SelectionneToutePartition(d);
    // Copying first gives the two pastes something to insert. The cut needs no copy, and for the
    // clear it makes no difference, as the item must name the last edit.
    if (item != 11) ExecuteCommandeMenu(1002, 12);
    ExecuteCommandeMenu(1002, item);
    MetAJourMenus();
    EXPECT_EQ(Texte(1002, 1), texte) << item;
  }
}

TEST_F(Commandes, TheZoomItemNearestTheScoreZoomIsChecked) {
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  struct Cas {
    int16_t resolution;
    int16_t coche;  // 0: none
  };
  // Resolution 72 marks item 7 and 81 marks item 6, while 14 is too far from any item and marks
  // none.
  for (const Cas& c : {Cas{14, 0}, Cas{81, 6}, Cas{72, 7}, Cas{576, 1}, Cas{24, 11}, Cas{47, 9}}) {
    (*d->currentScore)->resolutionH = c.resolution;
    MetAJourMenus();
    // All eleven items are looked at, so a mark left over from the case before fails as well. With
    // coche at 0 no item matches and all must be unmarked.
    for (int16_t item = 1; item <= 11; item++)
      EXPECT_EQ(Coche(134, item), item == c.coche) << c.resolution << " item " << item;
  }
}

TEST_F(Commandes, TheWindowListFollowsTheOpenScoreWindows) {
  for (int i = 0; i < 10; i++) ASSERT_NE(Document(), nullptr);
  MetAJourMenus();
  MenuRef fenetres = GetMenuHandle(1006);
  // 43 fixed items and 10 windows make 53.
  EXPECT_EQ(CountMenuItems(fenetres), 53);
  int16_t touche = 0;
  GetItemCmd(fenetres, 44, &touche);
  EXPECT_EQ(touche, 0);  // the front window, the tenth, has no digit
  GetItemCmd(fenetres, 53, &touche);
  // The list runs from the front window to the back one, so the first window opened is last.
  // Digits follow the order of opening, which is why it has '1' here and keeps it when it moves up
  // to item 44.
  EXPECT_EQ(touche, '1');
  // Choosing the last item brings the first window forward: it heads the list.
  ExecuteCommandeMenu(1006, 53);
  EXPECT_EQ(GetDocumentOfWindow(FrontNonFloatingWindow()), docs.front());
  GetItemCmd(fenetres, 44, &touche);
  EXPECT_EQ(touche, '1');
  FermeDocument(docs.back());
  // Taken out of docs at once, or TearDown would close the same document again; clearing the list
  // below has the same reason.
  docs.pop_back();
  MetAJourMenus();
  EXPECT_EQ(CountMenuItems(fenetres), 52);
  for (DocumentPartition* d : docs) FermeDocument(d);
  docs.clear();
  MetAJourMenus();
  EXPECT_EQ(CountMenuItems(fenetres), 43);
}

TEST_F(Commandes, TheUndoItemShowsTheHistoryTextOnlyWhenThereIsOne) {
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  // The text as loaded from the resource, read before any update, to compare with what the updates
  // leave there.
  const std::string ressource = Texte(1002, 1);
  CloseResFile(res.ref);  // no message lists: the history has no text to give
  // The file is closed, so the fixture's member mustn't go on holding its reference.
  res.ref = -1;
  MetAJourMenus();
  EXPECT_EQ(Texte(1002, 1), ressource);
  EXPECT_FALSE(Actif(1002, 1));
  // With a labelled step in the history the item is enabled and its text changes, even though the
  // message lists are gone.
  ASSERT_TRUE(RememberUndoStep(d, ContenuTout, 7, 0));
  SetUndoStepLabel(d, "Undo the step");
  MetAJourMenus();
  EXPECT_TRUE(Actif(1002, 1));
  EXPECT_NE(Texte(1002, 1), ressource);
}

// With a score in front the Edit menu's submenu items open their menus: the undo history once
// there is a step to undo, and choosing its first step undoes it.
TEST_F(Commandes, TheEditMenusSubmenusOpenWithAScoreInFront) {
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  MenuRef edition = GetMenuHandle(kMenuEdit);
  ASSERT_NE(edition, nullptr);
  MetAJourMenus();
  // The item can't open its submenu while the history is empty; one remembered step and a menu
  // update change that.
  EXPECT_FALSE(ItemHasOpenableSubmenu(edition, kCmdEditUndoHistory.item, nullptr)) << "nothing to undo yet";
  ASSERT_TRUE(RememberUndoStep(d, ContenuTout, 7, 0));
  MetAJourMenus();
  struct Porteur {
    ItemMenu item;
    int16_t sousMenu;
  } const porteurs[] = {{kCmdEditUndoHistory, kMenuUndoHistory}, {kCmdEditSelect, kMenuSelect},
                        {kCmdEditAlign, kMenuAlign}, {kCmdEditCopyMode, kMenuCopyMode}};
  for (const Porteur& p : porteurs) {
    // Reset for each item, so the number compared is the one this call found.
    int16_t id = 0;
    EXPECT_TRUE(ItemHasOpenableSubmenu(edition, p.item.item, &id)) << "Edit item " << p.item.item;
    EXPECT_EQ(id, p.sousMenu) << "Edit item " << p.item.item;
  }
  for (int16_t item = 1; item <= 6; item++) EXPECT_TRUE(Actif(kMenuAlign, item)) << "Align item " << item;
  EXPECT_FALSE(Actif(kMenuEdit, kCmdEditRedo.item));
  ExecuteCommandeMenu(kMenuUndoHistory, 1);
  // Redo was disabled a moment ago and is enabled without another menu update from the test, so
  // the command itself leaves the menus up to date.
  EXPECT_TRUE(Actif(kMenuEdit, kCmdEditRedo.item)) << "the chosen step was undone";
}

// Outside the test because the print hook is a lambda without captures and can reach nothing but
// globals.
std::string gParolesImprimees;

// The range check of the Instruments menu and the lyrics print of the Print menu.
TEST_F(Commandes, RangeCheckAndLyricsPrintRunFromTheirItems) {
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  AjouteNote(d, 60);
  // The count is global, so the test looks for exactly one more message than before.
  const int32_t messages = GetNbMessagesTexte();
  ExecuteCommandeMenu(kCmdInstrumentsCheckTheRanges.menu, kCmdInstrumentsCheckTheRanges.item);
  EXPECT_EQ(GetNbMessagesTexte(), messages + 1) << "every note inside: the message";

  // Holds the hook tables as they are, so it has to come before the print hook is replaced.
  testsupport::TablesHooksSauvees sauves;
  DialogHooks h = GetDialogHooks();
  h.imprimeTexte = [](DocumentPartition*, TERec** te) {
    // The edit record's text has no terminating zero; its length field says how much to copy.
    gParolesImprimees.assign(*TEGetText(te), static_cast<size_t>((*te)->length));
    return true;
  };
  InstallDialogHooks(h);
  PorteeHandle staff = (*d->currentScore)->staves[0];
  (*staff)->lyricsFlag = 1;
  // The hyphen and the slash separate syllables in the stored lyrics and aren't printed: "la-la/"
  // comes out as "lala".
  const std::string paroles = "la-la/";
  SetScoreTextElement(staff, 1, paroles.data(), static_cast<int32_t>(paroles.size()), nullptr, true);
  gParolesImprimees.clear();
  (*d->currentScore)->firstSelectedStaff = -1;
  ExecuteCommandeMenu(kCmdPrintPrintTheLyrics.menu, kCmdPrintPrintTheLyrics.item);
  EXPECT_EQ(gParolesImprimees, "") << "no selected staff: nothing printed";
  (*d->currentScore)->firstSelectedStaff = 0;
  ExecuteCommandeMenu(kCmdPrintPrintTheLyrics.menu, kCmdPrintPrintTheLyrics.item);
  EXPECT_EQ(gParolesImprimees, "lala");
}

}  // namespace

namespace {
int gOptionsDemandees = 0;
// The job values handed to the print callback, in order. An empty list means nothing was printed.
std::vector<int32_t> gTravauxImprimes;
}  // namespace

// Print > Print setup: the whole score's print settings are asked first, unless the preview is
// on; refused, nothing prints.
TEST_F(Commandes, PrintSetupAsksTheScoresSettingsBeforePrinting) {
  testsupport::TablesHooksSauvees gardees;
  DocumentPartition* d = Document();
  ASSERT_NE(d, nullptr);
  RappelsImpression rappels{};
  // These callbacks let the command through without a real printer: no protection in the way, the
  // script event accepted, and printing reduced to noting its job value.
  rappels.protegee = [](DocumentPartition*, bool) { return false; };
  rappels.evenementScript = [](DocumentPartition*, const char*) { return true; };
  rappels.redessinePartition = [](DocumentPartition*, uint16_t) {};
  rappels.papier = [](Rect*, Rect*) { return false; };
  rappels.imprime = [](DocumentPartition*, Handle, DessinePageImpression, ReglagesPageImpression, void*, void*, void*,
                       int32_t job) {
    gTravauxImprimes.push_back(job);
    return true;
  };
  const uint8_t apercu = ReglagesGeneraux().ModeAppercu;
  // Preview off and settings accepted: asked once, job 1 printed. Off and refused: asked once,
  // nothing printed. Preview on: not asked, and job 1 printed although the callback would have
  // refused.
  const struct {
    uint8_t apercu;
    bool accepte;
    int options;
    std::vector<int32_t> travaux;
  } cas[] = {{0, true, 1, {1}}, {0, false, 1, {}}, {1, false, 0, {1}}};
  for (const auto& c : cas) {
    gOptionsDemandees = 0;
    gTravauxImprimes.clear();
    // Counting and answering are one expression: the raised count is above 0, hence true, and
    // never below 0, hence false. Neither lambda captures anything, so both convert to the same
    // function pointer type, which the conditional needs.
    rappels.optionsPage = c.accepte ? [](DocumentPartition*, PageSetup*) { return ++gOptionsDemandees > 0; }
                                    : [](DocumentPartition*, PageSetup*) { return ++gOptionsDemandees < 0; };
    InstalleRappelsImpression(rappels);
    ReglagesGeneraux().ModeAppercu = c.apercu;
    ExecuteCommandeMenu(kCmdPrintPrintSetup.menu, kCmdPrintPrintSetup.item);
    // The braces turn the byte into an int; streamed as it is, it would print as a character.
    EXPECT_EQ(gOptionsDemandees, c.options) << int{c.apercu} << c.accepte;
    EXPECT_EQ(gTravauxImprimes, c.travaux) << int{c.apercu} << c.accepte;
  }
  // The preview mode belongs to the general settings shared with the other tests, so the saved
  // value goes back at the end.
  ReglagesGeneraux().ModeAppercu = apercu;
}
