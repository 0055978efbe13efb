// The file, edit and recent-files commands, and the files that reach the program from
// outside: open-documents and quit events, and files dropped on a score window.
#include "app/shell/CommandesFichier.h"
#include "engine/CablageMoteur.h"

#include <gtest/gtest.h>

#include "engine/paths/Dossiers.h"
#include "support/DialogScript.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/prefs/ChoixModeles.h"
#include "app/shell/Demarrage.h"
#include "app/shell/EvenementsHautNiveau.h"
#include "engine/dialogs/common/NavigateurFichiers.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/folders/IxelFolders.h"
#include "app/shell/Evenements.h"
#include "app/shell/FenetresDocuments.h"
#include "app/shell/Shell.h"
#include "engine/editing/Fenetres.h"
#include "engine/files/ObjetsGraphiquesPage.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/Evenements.h"
#include "engine/score/MesureRecord.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/ReglagesGraveurPartition.h"
#include "engine/dialoghelpers/DefileurSymboles.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/hooks/RappelsFichiers.h"
#include "engine/language/Messages.h"
#include "engine/files/FenetresAutoload.h"
#include "jukebox/AlbumDat.h"
#include "jukebox/FenetreAlbum.h"
#include "script/engine/ScriptServices.h"
#include "script/objects/ScriptDialog.h"
#include "dialogs/printing/Impression.h"
#include "engine/score/ReglagesGeneraux.h"
#include "support/EnregistrementEps.h"
#include "support/FakePrograms.h"
#include "support/FilesAndPrograms.h"
#include "support/PartitionPiano.h"
#include "support/ScoreHelpers.h"
#include "support/TempFolder.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/render/IxelAlpha.h"
#include "engine/files/DocumentFichier.h"
#include "engine/prefs/PrefsFichiers.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/windows/IxelHighLevelEvents.h"
#include "toolkit/windows/IxelWindows.h"

namespace {

namespace fs = std::filesystem;

// Every modal turn is counted and answered with Return (item 1), or Escape (cancel).
int32_t gToursCommandes = 0;
bool gEchapCommandes = false;
bool gQuitterPendantQuestion = true;
void RepondCommandes(DialogPtr, void*) {
  gToursCommandes++;
  gQuitterPendantQuestion = gQuitterPendantQuestion && QuitterAutorise();
  if (gEchapCommandes)
    PostEventFull(keyDown, 0x351B, activeFlag, TickCount(), nullptr);
  else
    PostEventFull(keyDown, 0x240D, activeFlag, TickCount(), nullptr);
}

int NbFenetresPartition() {
  int n = 0;
  for (WindowPtr w = GetWindowListHead(); w != nullptr; w = w->nextWindow)
    if (DocumentDeFenetre(w) != nullptr) n++;
  return n;
}

class CommandesFichier : public ::testing::Test {
 protected:
  RessourcesApplication res;
  testsupport::TempFolder config;
  testsupport::TempFolder fichiers;
  void SetUp() override {
    ASSERT_GT(res.ref, 0);
    setenv("XDG_CONFIG_HOME", config.path.c_str(), 1);
    InstalleHooksMoteur();
    InstallShellHooks();
    InitMenus();
    ASSERT_TRUE(InstalleEvenementsHautNiveau());
    ResetFenetresDocuments();
    gToursCommandes = 0;
    gEchapCommandes = false;
    gQuitterPendantQuestion = true;
    SetModalEventSource(RepondCommandes, nullptr);
  }
  void TearDown() override {
    for (WindowPtr w = GetWindowListHead(); w != nullptr;) {
      WindowPtr next = w->nextWindow;
      if (DocumentPartition* d = DocumentDeFenetre(w)) FermeDocument(d);
      w = next;
    }
    SetModalEventSource(nullptr, nullptr);
    AutoriseQuitter(true);
  }
  DocumentPartition* Fenetre() {
    DocumentPartition* d = CreeFenetreDocument(0);
    if (d != nullptr) IxelShowWindow(&d->window->window);
    return d;
  }
  // Two windows, the first the document of the file at path, the second in front.
  bool DeuxFenetres(const std::string& path, DocumentPartition** premier, DocumentPartition** second) {
    *premier = Fenetre();
    *second = Fenetre();
    if (*premier == nullptr || *second == nullptr) return false;
    testsupport::WriteFileText(path, "OSTI");
    std::snprintf((*premier)->path, sizeof (*premier)->path, "%s", path.c_str());
    SelectWindow(&(*second)->window->window);
    return true;
  }
};

// Quarter notes of the pitches on the document's first staff.
PorteeHandle Notes(DocumentPartition* doc, std::initializer_list<int> pitches) {
  PorteeHandle staff = (*doc->currentScore)->staves[0];
  VideSymbolesPortee(staff);
  (*staff)->shown = 1;
  for (int p : pitches) {
    const int32_t i = (*staff)->eventCount;
    InsereEvenement(staff, i);
    InitSymbole(reinterpret_cast<EvenementRecord*>(*(*staff)->events) + i, static_cast<int8_t>(p), kTicksRonde / 4);
  }
  return staff;
}

std::vector<int> Hauteurs(PorteeHandle staff) {
  std::vector<int> v;
  const EvenementRecord* ev = reinterpret_cast<const EvenementRecord*>(*(*staff)->events);
  for (int32_t i = 0; i < (*staff)->eventCount; ++i)
    if (ev[i].pitch >= 0) v.push_back(ev[i].pitch);
  return v;
}

// The open-documents event of the path, taken from the queue and served; whether a
// document window was opened.
bool OuvreParEvenement(const std::string& path) {
  EXPECT_TRUE(PostOpenDocumentEvent(path.c_str()));
  EventRecord event{};
  if (!GetNextEvent(EventKindMask(kHighLevelEvent), &event, 0)) return false;
  return TraiteEvenementHautNiveau(&event);
}

}  // namespace

// While a modal dialog has disabled the File menu, quitting does nothing: no question, no
// window closed.
TEST_F(CommandesFichier, QuitDoesNothingWhileTheFileMenuIsDisabled) {
  MenuRef fichier = NewMenu(1001, "File");
  InsertMenu(fichier, 0);
  DisableMenuItem(fichier, 0);
  DocumentPartition* doc = Fenetre();
  ASSERT_NE(doc, nullptr);
  ActiveDocument(doc, nullptr);
  EXPECT_FALSE(QuitRequest());
  EXPECT_EQ(gToursCommandes, 0);
  EXPECT_EQ(NbFenetresPartition(), 1);
  DeleteMenu(1001);
  DisposeMenu(fichier);
}

// New opens a document window of its own beside the one in front, a new score made from
// the model: created and changed now, opened once, never edited, whatever the model's file says.
TEST_F(CommandesFichier, NewOpensAnotherDocumentWindow) {
  DocumentPartition* doc = Fenetre();
  ASSERT_NE(doc, nullptr);
  constexpr uint32_t kMaintenant = 3'900'000'000u;
  // New asks for a model among the build tree's: OK takes the first.
  ASSERT_EQ(InitDossiersInstallation(nullptr, 0), kDossiersOK);
  testsupport::ScriptDialogue modele{{{1, nullptr}}};
  SetDialogScript(testsupport::JoueScriptDialogue, &modele);
  // The engraver settings of the preferences, switched on, with a unit the model does not have.
  ReglagesGraveur* graveur = ReglagesGraveurDefaut();
  const ReglagesGraveur graveurAvant = *graveur;
  graveur->actif = 1;
  graveur->noire = 150;
  SetFixedDateTime(kMaintenant);
  CommandeMenuFichier(&doc->window->window, 1);
  SetFixedDateTime(0);
  SetDialogScript(nullptr, nullptr);
  EXPECT_EQ(modele.pos, 1u) << "the model chooser did not open";
  EXPECT_EQ(NbFenetresPartition(), 2);
  DocumentPartition* nouveau = GetDocumentOfWindow(FrontNonFloatingWindow());
  ASSERT_NE(nouveau, nullptr);
  EXPECT_NE(nouveau, doc);
  ASSERT_NE(nouveau->currentScore, nullptr);
  EXPECT_GE((*nouveau->currentScore)->staffCount, 1);
  EXPECT_EQ(nouveau->fichier.openCount, 1);
  EXPECT_EQ(nouveau->fichier.CreationDate, kMaintenant);
  EXPECT_EQ(nouveau->fichier.ModificationDate, kMaintenant);
  EXPECT_EQ(nouveau->fichier.timeSpentMs, 0);
  // The new score is made from the model: the engraver keeps the preferences' settings, on.
  EXPECT_EQ((*nouveau->currentScore)->engraverSettings.actif, 1);
  EXPECT_EQ((*nouveau->currentScore)->engraverSettings.noire, 150);
  *graveur = graveurAvant;
}

// Measures... in the chooser asks the measure count and the measures per system; the new score
// has that many measures, and the chosen model is kept as the last-defined one in the user's
// models folder, listed for an existing score only.
TEST_F(CommandesFichier, NewTakesTheChosenMeasureCountAndKeepsTheLastDefinedModel) {
  DocumentPartition* doc = Fenetre();
  ASSERT_NE(doc, nullptr);
  testsupport::TempFolder home;
  setenv("HOME", home.path.c_str(), 1);
  ASSERT_EQ(InitDossiersInstallation(nullptr, 0), kDossiersOK);
  std::string question;
  testsupport::ScriptDialogue modele{{{15, nullptr},
                                      {1, [&](DialogPtr d) {
                                         question = testsupport::DialogItemText(d, 4);
                                         SetTexteItem(d, 3, "40");
                                       }},
                                      {1, [](DialogPtr d) { SetTexteItem(d, 3, "4"); }},
                                      {1, nullptr}}};
  SetDialogScript(testsupport::JoueScriptDialogue, &modele);
  CommandeMenuFichier(&doc->window->window, 1);
  SetDialogScript(nullptr, nullptr);
  EXPECT_EQ(modele.pos, 4u);
  EXPECT_EQ(question, GetChaineMessage(553));
  DocumentPartition* nouveau = GetDocumentOfWindow(FrontNonFloatingWindow());
  ASSERT_NE(nouveau, nullptr);
  ASSERT_NE(nouveau, doc);
  EXPECT_EQ((*nouveau->currentScore)->measureCount, 40);
  EXPECT_EQ(GetReglagesNouveauModele().nbMesures, 0);

  char nom[64];
  NomDernierModele(nom);
  PushPath("");
  ASSERT_EQ(VaDossierModelesUtilisateur(), noErr);
  char dossier[kIxelPathBufferSize] = "";
  GetCurrentFolderPath(dossier);
  PopPath("");
  const std::string dernier = std::string(dossier) + "/" + nom;
  ASSERT_TRUE(FileExists(dernier.c_str())) << dernier;
  SetChoixModeleNouvellePartition(true);
  char titre[256] = "";
  EntreeNavigateur e{};
  EXPECT_FALSE(FiltreModele(dernier.c_str(), &e, titre));
  SetChoixModeleNouvellePartition(false);
  EXPECT_TRUE(FiltreModele(dernier.c_str(), &e, titre));
  EXPECT_STREQ(titre, GetChaineMessage(555));
  SetChoixModeleNouvellePartition(true);
  // Cancel forgets a count asked.
  testsupport::ScriptDialogue annule{{{15, nullptr}, {1, [](DialogPtr d) { SetTexteItem(d, 3, "7"); }}, {2, nullptr}, {2, nullptr}}};
  SetDialogScript(testsupport::JoueScriptDialogue, &annule);
  CommandeMenuFichier(&doc->window->window, 1);
  SetDialogScript(nullptr, nullptr);
  EXPECT_EQ(GetReglagesNouveauModele().nbMesures, 0);
}

// "Empty score" chosen in File > New gives a score with one staff played by an instrument; kept
// as the last-defined model, it gives the next start's score that staff too.
TEST_F(CommandesFichier, TheEmptyScoreModelHasAStaffForTheNewScoreAndTheNextStart) {
  DocumentPartition* doc = Fenetre();
  ASSERT_NE(doc, nullptr);
  testsupport::TempFolder home;
  setenv("HOME", home.path.c_str(), 1);
  ASSERT_EQ(InitDossiersInstallation(nullptr, 0), kDossiersOK);
  // The arrow down from the first model (Piano) selects the second (Empty score).
  testsupport::ScriptDialogue modele{{{4 /* the preview */, [](DialogPtr) { PostEventFull(keyDown, 0x7D1F, 0, TickCount(), nullptr); }},
                                      {1, nullptr}}};
  SetDialogScript(testsupport::JoueScriptDialogue, &modele);
  CommandeMenuFichier(&doc->window->window, 1);
  SetDialogScript(nullptr, nullptr);
  EXPECT_EQ(modele.pos, 2u);
  DocumentPartition* nouveau = GetDocumentOfWindow(FrontNonFloatingWindow());
  ASSERT_NE(nouveau, nullptr);
  ASSERT_NE(nouveau, doc);
  auto unePorteeJouee = [](DocumentPartition* d, const char* quoi) {
    ASSERT_NE(d->currentScore, nullptr) << quoi;
    const PartitionRecord* p = *d->currentScore;
    ASSERT_EQ(p->staffCount, 1) << quoi;
    EXPECT_EQ((*p->staves[0])->kind, TypePorteeNotation) << quoi;
    EXPECT_GE((*p->staves[0])->instrumentIndex, 0) << quoi;
    EXPECT_GE(p->measureCount, 1) << quoi;
  };
  unePorteeJouee(nouveau, "new score");
  DocumentPartition* depart = CreeFenetreDocument(0);
  ASSERT_NE(depart, nullptr);
  ASSERT_TRUE(ChargeModeleDansDocument(depart));
  unePorteeJouee(depart, "start score");
  FermeDocumentCache(depart);
}

// Clear on a selection of one symbol deletes that symbol only and leaves an insertion point
// one tick long; a wider selection is cleared whole.
TEST_F(CommandesFichier, ClearOnOneSymbolDeletesItAndLeavesAnInsertionPoint) {
  DocumentPartition* doc = Fenetre();
  ASSERT_NE(doc, nullptr);
  PorteeHandle staff = Notes(doc, {60, 62, 64, 65});
  PartitionRecord* p = *doc->currentScore;
  p->selectionShown = 1;
  p->firstSelectedStaff = p->lastSelectedStaff = 0;
  p->selectionStart = kTicksRonde / 4;
  p->selectionEnd = p->selectionStart + 1;
  CommandeMenuEdition(&doc->window->window, 15);
  EXPECT_EQ(Hauteurs(staff), (std::vector<int>{60, 64, 65}));
  EXPECT_EQ((*doc->currentScore)->selectionEnd, (*doc->currentScore)->selectionStart + 1);
  EXPECT_EQ(doc->modified, 1);
}

// An entry whose folder is gone gives alert 280 and leaves the list; the clear item empties
// it, leaving the separator and itself.
TEST_F(CommandesFichier, RecentFilesLoseGoneFoldersAndTheClearItemEmptiesThem) {
  ResetAlbumDat();
  MenuRef menu = NewMenu(kMenuFichiersRecents, "Recent");
  InsertMenu(menu, -1);
  AjouteCheminRecent((fichiers.path + "/gone/Perdu.vor").c_str());
  MetAJourMenuRecents();
  OuvreFichierRecent(1);
  EXPECT_GT(gToursCommandes, 0);
  EXPECT_EQ(NbRecents(kCleRecents), 0);
  EXPECT_EQ(NbFenetresPartition(), 0);

  AjouteCheminRecent((fichiers.path + "/Un.vor").c_str());
  AjouteCheminRecent((fichiers.path + "/Deux.vor").c_str());
  MetAJourMenuRecents();
  ASSERT_EQ(CountMenuItems(menu), 4);
  OuvreFichierRecent(4);
  EXPECT_EQ(NbRecents(kCleRecents), 0);
  EXPECT_EQ(CountMenuItems(menu), 2);
  DeleteMenu(kMenuFichiersRecents);
  DisposeMenu(menu);
  ResetAlbumDat();
}

// While the recent-documents switch is off, opened and saved files stay out of the list;
// leaving it still works.
TEST_F(CommandesFichier, TheRecentDocumentsSwitchKeepsFilesOutOfTheListWhileOff) {
  ResetAlbumDat();
  const std::string un = fichiers.path + "/Un.vor", deux = fichiers.path + "/Deux.vor";
  SetMemoriseDocumentsRecents(0);
  Rappels().fichierRecent(un.c_str(), true);
  EXPECT_EQ(NbRecents(kCleRecents), 0);
  SetMemoriseDocumentsRecents(1);
  Rappels().fichierRecent(un.c_str(), true);
  Rappels().fichierRecent(deux.c_str(), true);
  EXPECT_EQ(NbRecents(kCleRecents), 2);
  SetMemoriseDocumentsRecents(0);
  Rappels().fichierRecent(un.c_str(), false);
  EXPECT_EQ(NbRecents(kCleRecents), 1);
  SetMemoriseDocumentsRecents(1);
  ResetAlbumDat();
}

// Files handed over by an open-documents event: the open file (in another letter case)
// comes to the front, a folder, a script interface and a file that cannot be loaded open no
// window.
TEST_F(CommandesFichier, OpenedFilesGoWhereTheirKindSays) {
  DocumentPartition *premier = nullptr, *second = nullptr;
  const std::string chemin = fichiers.path + "/Etude.vor";
  ASSERT_TRUE(DeuxFenetres(chemin, &premier, &second));
  EXPECT_FALSE(OuvreParEvenement(fichiers.path + "/ETUDE.VOR"));
  EXPECT_EQ(FrontNonFloatingWindow(), &premier->window->window) << DocumentDeFenetre(FrontNonFloatingWindow())->path;
  EXPECT_EQ(NbFenetresPartition(), 2);

  fs::create_directories(fichiers.path + "/Dossier");
  testsupport::WriteFileText(fichiers.path + "/Abime.vor", "OSTI not a score");
  testsupport::WriteFileText(fichiers.path + "/Interface.vof", "code");
  for (const char* nom : {"/Dossier", "/Abime.vor", "/Interface.vof"}) {
    SCOPED_TRACE(nom);
    EXPECT_FALSE(OuvreParEvenement(fichiers.path + nom));
    EXPECT_EQ(NbFenetresPartition(), 2);
  }
}

// A quit event while quitting is refused: the save question of a close clears the
// quit-accepted byte while it is open, and a quit event then asks nothing.
TEST_F(CommandesFichier, AQuitEventDuringTheSaveQuestionIsRefused) {
  DocumentPartition* doc = Fenetre();
  ASSERT_NE(doc, nullptr);
  ActiveDocument(doc, nullptr);
  gEchapCommandes = true;
  EXPECT_EQ(DemandeFermeture(doc), 2);
  EXPECT_GT(gToursCommandes, 0);
  EXPECT_FALSE(gQuitterPendantQuestion);
  EXPECT_TRUE(QuitterAutorise());

  // Refused at once: no question is asked and the window stays.
  AutoriseQuitter(false);
  const int32_t tours = gToursCommandes;
  ASSERT_TRUE(PostOpenDocumentEvent(nullptr, kAEQuitCode));
  EventRecord event{};
  ASSERT_TRUE(GetNextEvent(EventKindMask(kHighLevelEvent), &event, 0));
  AEProcessEvent(&event);
  EXPECT_EQ(gToursCommandes, tours);
  EXPECT_EQ(NbFenetresPartition(), 1);
  EXPECT_FALSE(QuitterAutorise());
}

// A picture dropped on a score window in page view becomes a picture object of its kind,
// 200 by 200 units from the drop point; a test drop changes nothing, other views refuse.
TEST_F(CommandesFichier, DroppedPicturesGoOnThePageViewOnly) {
  DocumentPartition* doc = Fenetre();
  ASSERT_NE(doc, nullptr);
  const std::string image = fichiers.path + "/x.BMP";
  testsupport::WriteFileText(image, "BM not much of a picture");
  WindowPtr w = &doc->window->window;
  const Point point{80, 120};
  EXPECT_TRUE(InserePictureDeposee(w, point, (fichiers.path + "/y.png").c_str(), true));
  EXPECT_EQ(NbObjetsGraphiques(doc->currentScore), 0);
  EXPECT_FALSE(InserePictureDeposee(w, point, (fichiers.path + "/notes.txt").c_str(), false));
  ASSERT_TRUE(InserePictureDeposee(w, point, image.c_str(), false));
  ASSERT_EQ(NbObjetsGraphiques(doc->currentScore), 1);
  const ObjetGraphiquePage* objet = GetObjetGraphique(doc->currentScore, 0);
  EXPECT_EQ(objet->pictureFormat, 2);
  EXPECT_EQ(objet->frame.right - objet->frame.left, 200);
  EXPECT_EQ(objet->frame.bottom - objet->frame.top, 200);
  EXPECT_EQ(CallWindowDropHandlerAt(w, point, 0, image.c_str(), true), 0);

  (*doc->currentScore)->viewKind = 0;
  EXPECT_FALSE(InserePictureDeposee(w, point, image.c_str(), false));
  EXPECT_EQ(NbObjetsGraphiques(doc->currentScore), 1);
}

// A file handed to print is printed: a score not open is opened for it and its window closed
// after; an open one prints and stays.
TEST_F(CommandesFichier, FilesHandedToPrintArePrinted) {
  const std::string chemin = fichiers.path + "/Piece.vor";
  ASSERT_TRUE(testsupport::EcritPartitionPiano(chemin, 8));
  // The job dialog is answered with OK: the job goes to lp, which keeps it.
  testsupport::FakePrograms fake;
  fake.Add("lp", testsupport::LpRecorderScript(fichiers.path + "/lp.txt", fichiers.path + "/piece.eps"));
  testsupport::InstalleEnregistrementEps(fichiers.path, "unused.eps");
  EnregistrementImpression* r = GetEnregistrementImpression();
  std::snprintf(r->destination.printerName, sizeof r->destination.printerName, "%s", "Desk");
  const uint8_t apercu = ReglagesGeneraux().ModeAppercu;
  ReglagesGeneraux().ModeAppercu = 0;
  auto imprimeParEvenement = [&] {
    std::filesystem::remove(fichiers.path + "/piece.eps");
    EXPECT_TRUE(PostOpenDocumentEvent(chemin.c_str(), kAEPrintDocumentsCode));
    EventRecord event{};
    EXPECT_TRUE(GetNextEvent(EventKindMask(kHighLevelEvent), &event, 0));
    return TraiteEvenementHautNiveau(&event);
  };
  EXPECT_FALSE(imprimeParEvenement());
  const std::string eps = testsupport::ReadFileText(fichiers.path + "/piece.eps");
  EXPECT_NE(eps.find("%%Page: 1 1"), std::string::npos) << "nothing printed";
  EXPECT_EQ(NbFenetresPartition(), 0) << "the window opened to print stays";

  ASSERT_TRUE(OuvreFichierNouvelleFenetre(chemin.c_str()));
  EXPECT_TRUE(imprimeParEvenement());
  EXPECT_TRUE(std::filesystem::exists(fichiers.path + "/piece.eps"));
  EXPECT_EQ(NbFenetresPartition(), 1);
  ReglagesGeneraux().ModeAppercu = apercu;
  testsupport::RetireEnregistrementEps();
}

// In the single-document mode an open-documents event does nothing, and quitting leaves the
// list of windows to reopen as it was (out of the mode it is written).
TEST_F(CommandesFichier, TheSingleDocumentModeIgnoresOpenEventsAndKeepsTheAutoloadList) {
  DocumentPartition *premier = nullptr, *second = nullptr;
  const std::string chemin = fichiers.path + "/Etude.vor";
  ASSERT_TRUE(DeuxFenetres(chemin, &premier, &second));
  const std::string autoload = config.path + "/Vorlane/AUTOLOAD.CFG";
  fs::create_directories(config.path + "/Vorlane");
  testsupport::WriteFileText(autoload, "as it was");
  SetKioskMode(true);
  EXPECT_FALSE(OuvreParEvenement(chemin));
  EXPECT_EQ(FrontNonFloatingWindow(), &second->window->window);
  EXPECT_TRUE(QuitRequest());
  EXPECT_EQ(testsupport::ReadFileText(autoload), "as it was");
  SetKioskMode(false);
  EXPECT_TRUE(QuitRequest());
  EXPECT_NE(testsupport::ReadFileText(autoload), "as it was");
}

// The album and a script floating window are recorded at quit, the floating window with its
// interface file and its top-left corner, and come back from the record where they were.
TEST_F(CommandesFichier, TheAlbumAndTheScriptFloatingWindowsAreRecordedAndReopened) {
  testsupport::WriteFileText(fichiers.path + "/Panneau.vof",
                             "Begin\nTitle \"Panel\"\nRect 0 0 80 200\n"
                             "ItemBegin\nType Button\nName \"Hit\"\nTitle \"Push\"\nRect 30 50 50 150\nItemEnd\nEnd\n");
  const std::string vof = fichiers.path + "/Panneau.vof";
  WindowPtr flottante = OpenScriptFloatingWindow(vof.c_str());
  ASSERT_NE(flottante, nullptr);
  MoveWindow(flottante, 140, 210, false);
  ASSERT_TRUE(OuvreAlbum());
  SaveAutoloadWindows();
  const std::string image = testsupport::ReadFileText(config.path + "/Vorlane/AUTOLOAD.CFG");
  EXPECT_NE(image.find("ALBU"), std::string::npos);
  const size_t scrf = image.find("SCRF");
  ASSERT_NE(scrf, std::string::npos);
  EXPECT_EQ(std::string(image.c_str() + scrf + 4), vof);
  CloseAllScriptFloatingWindows();
  FermeAlbum();
  ASSERT_FALSE(IsAlbumOuvert());
  OuvreFenetresAutoload(reinterpret_cast<const uint8_t*>(image.data()), static_cast<int64_t>(image.size()));
  EXPECT_TRUE(IsAlbumOuvert());
  WindowPtr rouverte = static_cast<WindowPtr>(FindScriptFloatingWindow("Panneau"));
  ASSERT_NE(rouverte, nullptr);
  Rect aire{};
  GetScriptDialogArea(GetFloatingWindowDialog(rouverte), &aire);
  EXPECT_EQ(aire.left, 140);
  EXPECT_EQ(aire.top, 210);
  CloseAllScriptFloatingWindows();
  FermeAlbum();
}

// A save draws the document's first page into the file's preview: the bytes after the
// preview block are those of a save without a preview, and the document's view and page
// stay as they were, so it saves the same way after it.
TEST_F(CommandesFichier, TheSavedPreviewLeavesTheScorePartAsItWas) {
  DocumentPartition* doc = Fenetre();
  ASSERT_NE(doc, nullptr);
  PorteeHandle staff = Notes(doc, {});
  for (int k = 0; k < 48; ++k) {
    const int32_t i = (*staff)->eventCount;
    InsereEvenement(staff, i);
    InitSymbole(reinterpret_cast<EvenementRecord*>(*(*staff)->events) + i, static_cast<int8_t>(60 + k % 12),
                kTicksRonde / 4);
  }
  AjusteNbMesures(doc->currentScore, true);
  SetHorlogeUtilisation([]() -> int64_t { return 1000; });
  const bool compacte = IsCompacteSave();
  SetCompacteSave(false);
  testsupport::TempFolder dossier;
  auto sauve = [&](const char* nom, bool apercu) {
    const bool avant = SetApercuNatif(apercu);
    const std::string chemin = dossier.File(nom);
    EXPECT_TRUE(OuvreFichier(chemin.c_str(), "wb"));
    EXPECT_TRUE(WriteNativeScore(doc, false, 0, 0, false, false));
    CloseFile();
    SetApercuNatif(avant);
    return chemin;
  };
  // The preview block follows the signature, version, identification and compression bytes.
  auto apresApercu = [](const std::string& chemin, int32_t* longueur) {
    const std::string b = testsupport::ReadFileText(chemin);
    const auto u = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(b[i])); };
    *longueur = static_cast<int32_t>(u(18) << 24 | u(19) << 16 | u(20) << 8 | u(21));
    return b.substr(22 + static_cast<size_t>(*longueur));
  };
  const PartitionRecord vue = **doc->currentScore;
  const int16_t vueCourante = doc->currentView;
  const Rect page = doc->printablePage;
  int32_t sans = -1, avec = -1, ensuite = -1;
  const std::string a = apresApercu(sauve("sans.vor", false), &sans);
  const std::string cheminAvec = sauve("avec.vor", true);
  const std::string b = apresApercu(cheminAvec, &avec);
  const std::string c = apresApercu(sauve("ensuite.vor", false), &ensuite);
  SetCompacteSave(compacte);
  SetHorlogeUtilisation(nullptr);
  EXPECT_EQ(doc->currentView, vueCourante);
  EXPECT_EQ((*doc->currentScore)->viewKind, vue.viewKind);
  EXPECT_EQ((*doc->currentScore)->resolutionV, vue.resolutionV);
  EXPECT_EQ((*doc->currentScore)->viewScale, vue.viewScale);
  EXPECT_TRUE(std::memcmp(&doc->printablePage, &page, sizeof page) == 0);
  EXPECT_EQ(sans, 0);
  EXPECT_GT(avec, 0);
  EXPECT_TRUE(a == b) << a.size() << " " << b.size();
  EXPECT_TRUE(a == c) << a.size() << " " << c.size();
  // The preview holds the page: opaque pixels in the middle of its 256 x 256 picture.
  PortRecord* image = ReadScorePreviewPicture(cheminAvec.c_str());
  ASSERT_NE(image, nullptr);
  uint8_t r = 0, g = 0, bl = 0, alpha = 0;
  GetPortPixel(image, 128, 128, &r, &g, &bl, &alpha);
  EXPECT_GT(alpha, 0);
  DisposePort(image);
}
