// Score document windows: creation, the title and the modified state, the searches, the
// close question and the reminder of unsaved changes.
#include "app/shell/FenetresDocuments.h"
#include "engine/CablageMoteur.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <fstream>
#include <string>

#include "app/shell/Demarrage.h"
#include "app/shell/DispositionFenetres.h"
#include "app/shell/Evenements.h"
#include "app/shell/Menus.h"
#include "app/shell/Shell.h"
#include "app/shell/Sortie.h"
#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/editing/Fenetres.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/files/PartitionFichier.h"
#include "engine/prefs/PrefsDocuments.h"
#include "engine/dialogs/patterns/DialogueAccompagnement.h"
#include "engine/score/Clef.h"
#include "engine/score/Partition.h"
#include "online/search/FenetreRecherche.h"
#include "support/DialogScript.h"
#include "support/MenuBarReset.h"
#include "support/ScoreHelpers.h"
#include "support/TempFolder.h"
#include "toolkit/carbon/IxelAppAccessors.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/clock/IxelClock.h"
#include "toolkit/controls/IxelControls.h"
#include "toolkit/strings/IxelCFString.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/resources/IxelResources.h"
#include "toolkit/platform/PlatformInput.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/windows/IxelWindowTracking.h"
#include "engine/stream/ChampsFlux.h"
#include "engine/score/Document.h"
#include "toolkit/windows/IxelWindows.h"
#include "workspace/Workspace.h"

namespace {

uint32_t gTicks = 1000;
uint32_t HorlogeTest() { return gTicks; }

std::string Titre(DocumentPartition* doc) {
  char t[256] = "";
  GetWTitle(&doc->window->window, t);
  return t;
}

bool EcrivainTest(DocumentPartition*, bool, int16_t, int32_t, bool, bool) {
  WriteBlock("OSTI", 4);
  return true;
}

// The alerts' answers: each alert shown is counted and answered with gReponse.
int32_t gQuestions = 0;
int16_t gReponse = 2;
int16_t Repond(DialogPtr, void*) {
  gQuestions++;
  return gReponse;
}
int32_t GetNbQuestions() { return gQuestions; }

class FenetresDocuments : public ::testing::Test {
 protected:
  RessourcesApplication res;
  void SetUp() override {
    ASSERT_GT(res.ref, 0);
    InstalleHooksMoteur();
    InstallShellHooks();
    ResetFenetresDocuments();
    gTicks = 1000;
    SetHorlogeDocuments(HorlogeTest);
    gReponse = 2;
    SetDialogScript(Repond, nullptr);
  }
  void TearDown() override {
    for (DocumentPartition* d : docs)
      if (GetDocumentOfWindow(d->window != nullptr ? &d->window->window : nullptr) == d) FermeDocument(d);
    InstalleRappelsSauvegarde(RappelsSauvegarde{});
    ResetFenetresDocuments();
    SetDialogScript(nullptr, nullptr);
  }
  DocumentPartition* Nouveau(int16_t kind = 0) {
    DocumentPartition* d = CreeFenetreDocument(kind);
    if (d != nullptr) docs.push_back(d);
    return d;
  }
  std::vector<DocumentPartition*> docs;
};

TEST_F(FenetresDocuments, ANewWindowCarriesItsDocumentAndOneStaff) {
  DocumentPartition* doc = Nouveau();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(GetDocumentOfWindow(&doc->window->window), doc);
  EXPECT_EQ(DocumentDeFenetre(&doc->window->window), doc);
  EXPECT_EQ(doc->windowResourceId, 1003);
  EXPECT_FALSE(doc->window->window.visible);
  ASSERT_NE(doc->currentScore, nullptr);
  EXPECT_EQ((*doc->currentScore)->staffCount, 1);
  ClefRecord clef{};
  GetClefPortee((*doc->currentScore)->staves[0], 0, &clef);
  EXPECT_EQ(clef.type, ClefSol);  // a staff without a clef would place no note
  EXPECT_EQ(doc->toucheFenetre, '1');
  EXPECT_NE(doc->barreDefilementH, nullptr);
  EXPECT_NE(doc->barreDefilementV, nullptr);
  DocumentPartition* second = Nouveau(1);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->windowResourceId, 1026);
  EXPECT_EQ(second->toucheFenetre, '2');
  // A hidden document is no score window.
  DocumentPartition* cache = CreeDocumentCache();
  ASSERT_NE(cache, nullptr);
  EXPECT_EQ(GetDocumentOfWindow(&cache->window->window), nullptr);
  // It starts with its general view only, as every document does.
  EXPECT_NE(cache->generalView.id, 0);
  EXPECT_EQ(cache->currentView, -1);
  EXPECT_EQ(cache->views, nullptr);
  // Dated now, so a preview's footer of an imported file carries this year.
  uint32_t now = 0;
  GetDateTime(&now);
  EXPECT_LE(now - cache->fichier.CreationDate, 60u);
  EXPECT_EQ(cache->fichier.ModificationDate, cache->fichier.CreationDate);
  // Its history goes with it: clearing every history afterwards touches no freed record, and
  // nothing is left to leak.
  ASSERT_NE(AnneauAnnulation(cache), nullptr);
  FermeDocumentCache(cache);
  ClearAllUndoHistories();
}

// Each new score window is named apart from the open ones, the smallest free number first,
// and opens down and right of the window it would cover, on the desk.
TEST_F(FenetresDocuments, EachNewDocumentHasItsOwnNameAndOpensBesideTheOneBefore) {
  auto montre = [&] {
    DocumentPartition* d = Nouveau();
    if (d == nullptr) return d;
    DecaleNouvelleFenetre(d);
    AfficheNouveauDocument(d);
    return d;
  };
  auto coin = [](DocumentPartition* d) {
    Rect r{};
    GetWindowContentRect(&d->window->window, &r);
    return std::pair<int, int>(r.left, r.top);
  };
  DocumentPartition* a = montre();
  DocumentPartition* b = montre();
  DocumentPartition* c = montre();
  ASSERT_TRUE(a != nullptr && b != nullptr && c != nullptr);
  EXPECT_EQ(Titre(a), "Untitled");
  EXPECT_EQ(Titre(b), "Untitled 2");
  EXPECT_EQ(Titre(c), "Untitled 3");
  const auto [x, y] = coin(a);
  EXPECT_EQ(coin(b), std::make_pair(x + kDecalageNouvelleFenetre, y + kDecalageNouvelleFenetre));
  EXPECT_EQ(coin(c), std::make_pair(x + 2 * kDecalageNouvelleFenetre, y + 2 * kDecalageNouvelleFenetre));
  Rect bureau{}, contenu{};
  GetUsableScreenRect(&c->window->window, &bureau);
  GetWindowContentRect(&c->window->window, &contenu);
  EXPECT_LE(contenu.right, bureau.right);
  EXPECT_LE(contenu.bottom, bureau.bottom);
  // Windows grown nearly to the desk: each next one takes the same size, room for a few steps,
  // on the desk and off the corners of the others.
  {
    const int16_t l = static_cast<int16_t>(bureau.right - bureau.left - 30), h = static_cast<int16_t>(bureau.bottom - bureau.top - 30);
    std::vector<Rect> avant;
    for (DocumentPartition* g : {a, b, c}) {
      avant.push_back(Rect{});
      GetWindowContentRect(&g->window->window, &avant.back());
      MoveWindow(&g->window->window, static_cast<int16_t>(bureau.left + 20), static_cast<int16_t>(bureau.top + 20), false);
      SizeWindow(&g->window->window, l, h, true);
    }
    std::vector<DocumentPartition*> grands;
    std::vector<Rect> places;
    for (int n = 0; n < 2; ++n) {
      DocumentPartition* grand = Nouveau();
      ASSERT_NE(grand, nullptr);
      grands.push_back(grand);
      MoveWindow(&grand->window->window, static_cast<int16_t>(bureau.left + 20), static_cast<int16_t>(bureau.top + 20), false);
      SizeWindow(&grand->window->window, l, h, true);
      DecaleNouvelleFenetre(grand);
      Rect r{};
      GetWindowContentRect(&grand->window->window, &r);
      places.push_back(r);
      AfficheNouveauDocument(grand);
      EXPECT_LE(r.right, bureau.right);
      EXPECT_LE(r.bottom, bureau.bottom);
      EXPECT_GE(r.left, bureau.left);
      EXPECT_GE(r.top, bureau.top);
      EXPECT_GE(r.right - r.left, bureau.right - bureau.left - 5 * kDecalageNouvelleFenetre);
      EXPECT_FALSE(r.left == bureau.left + 20 && r.top == bureau.top + 20) << "on the window before";
    }
    EXPECT_EQ(places[1].right - places[1].left, places[0].right - places[0].left) << "smaller each time";
    EXPECT_EQ(places[1].bottom - places[1].top, places[0].bottom - places[0].top) << "smaller each time";
    EXPECT_FALSE(places[1].left == places[0].left && places[1].top == places[0].top) << "on the new window before";
    size_t i = 0;
    for (DocumentPartition* g : {a, b, c}) {
      const Rect& r0 = avant[i++];
      MoveWindow(&g->window->window, r0.left, r0.top, false);
      SizeWindow(&g->window->window, static_cast<int16_t>(r0.right - r0.left), static_cast<int16_t>(r0.bottom - r0.top), true);
    }
    for (DocumentPartition* grand : grands) {
      FermeDocument(grand);
      docs.erase(std::find(docs.begin(), docs.end(), grand));
    }
  }

  // The second one closed: its name and its place are the next one's.
  FermeDocument(b);
  docs.erase(std::find(docs.begin(), docs.end(), b));
  DocumentPartition* d = montre();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(Titre(d), "Untitled 2");
  EXPECT_EQ(coin(d), std::make_pair(x + kDecalageNouvelleFenetre, y + kDecalageNouvelleFenetre));
  // A document saved under a name gives its number back.
  std::strcpy(a->path, "/scores/Sonata.vor");
  ConstruitTitreDocument(a);
  DocumentPartition* e = montre();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(Titre(a), "Sonata.vor");
  EXPECT_EQ(Titre(e), "Untitled");
}

TEST_F(FenetresDocuments, AFailedCreationLeavesNothingAllocated) {
  // Once, so that the resources it reads are loaded.
  FermeDocument(CreeFenetreDocument(0));
  int32_t tables = 0, avant = 0, apres = 0;
  // A window opened and closed takes all its document's handles with it.
  CountMemoryHandles(&tables, &avant);
  FermeDocument(CreeFenetreDocument(0));
  CountMemoryHandles(&tables, &apres);
  EXPECT_EQ(apres, avant);
  WindowPtr tete = GetWindowListHead();
  bool reussi = false;
  int32_t echecs = 0;
  for (int32_t n = 1; n < 1000000 && !reussi; n = n < 40 ? n + 1 : n * 5 / 4) {
    CountMemoryHandles(&tables, &avant);
    SetAllocationFailure(n, 1 << 20);  // from the nth allocation on, every one fails
    DocumentPartition* doc = CreeFenetreDocument(0);
    SetAllocationFailure(0);
    if (doc != nullptr) {
      reussi = true;
      FermeDocument(doc);
      continue;
    }
    ++echecs;
    CountMemoryHandles(&tables, &apres);
    EXPECT_EQ(apres, avant) << "failure at allocation " << n;
    EXPECT_EQ(GetWindowListHead(), tete) << "failure at allocation " << n;
  }
  EXPECT_TRUE(reussi);
  EXPECT_GT(echecs, 3);
}

TEST_F(FenetresDocuments, TitleFollowsNameModifiedStateAndScores) {
  DocumentPartition* doc = Nouveau();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(Titre(doc), "Untitled");
  ActiveDocument(doc, nullptr);
  EXPECT_EQ(Titre(doc), "Untitled  \xE2\x9C\x93");
  EXPECT_TRUE(doc->window->window.frameFlags & kFrameModified);
  EXPECT_EQ(doc->firstChangeTick, 1000u);
  MarqueDocumentSauve(doc);
  EXPECT_EQ(Titre(doc), "Untitled");
  EXPECT_FALSE(doc->window->window.frameFlags & kFrameModified);
  EXPECT_EQ(doc->firstChangeTick, 0u);
  // An undo back and forth across the saved state.
  MarqueEtatModifie(doc, true);
  EXPECT_EQ(Titre(doc), "Untitled  \xE2\x9C\x93");
  MarqueEtatModifie(doc, false);
  EXPECT_EQ(Titre(doc), "Untitled");

  ASSERT_NE(NouvellePartition(doc), nullptr);
  ASSERT_NE(NouvellePartition(doc), nullptr);
  SelectPartitionDocument(doc, 1);
  std::strcpy(doc->path, "/scores/Sonata.vor");
  ConstruitTitreDocument(doc);
  EXPECT_EQ(Titre(doc), "Sonata.vor [2/3]");
  SetTitreCompletDocument(true);
  ConstruitTitreDocument(doc);
  EXPECT_EQ(Titre(doc), "/scores/Sonata.vor [2/3]");

  std::string longue = "/" + std::string(300, 'a');
  std::snprintf(doc->path, sizeof doc->path, "%s", longue.c_str());
  char t[256];
  TexteTitreDocument(doc, t, sizeof t);
  EXPECT_EQ(std::string(t), longue.substr(0, 250) + "...");
}

TEST_F(FenetresDocuments, FrontSearchesSkipOrTakeHiddenWindows) {
  DocumentPartition* montre = Nouveau();
  ASSERT_NE(montre, nullptr);
  IxelShowWindow(&montre->window->window);
  DocumentPartition* cache = Nouveau();  // in front, hidden
  ASSERT_NE(cache, nullptr);
  EXPECT_EQ(DocumentDevant(), montre);
  EXPECT_EQ(DocumentFenetreDevant(), cache);
  std::strcpy(cache->path, "/scores/Hidden.vor");
  EXPECT_EQ(DocumentDeNomFichier("hidden.VOR"), cache);
  EXPECT_EQ(DocumentDeNomFichier("other.vor"), nullptr);
  EXPECT_FALSE(DocumentVisibleDeNom("Hidden.vor", false));
  EXPECT_TRUE(ActiveDocumentDeNom("Hidden.vor"));
  EXPECT_FALSE(ActiveDocumentDeNom("other.vor"));
}

TEST_F(FenetresDocuments, UnsavedChangesAreNeverClosedWithoutAQuestion) {
  struct Cas {
    bool visible, protege;
    int32_t reponse;
    bool ferme;
  } cas[] = {{true, false, 2, false}, {false, false, 2, false}, {true, true, 2, false}, {false, false, 3, true}};
  for (const Cas& c : cas) {
    DocumentPartition* doc = Nouveau();
    ASSERT_NE(doc, nullptr);
    if (c.visible) IxelShowWindow(&doc->window->window);
    doc->fichier.protection[0] = c.protege;
    ActiveDocument(doc, nullptr);
    gReponse = static_cast<int16_t>(c.reponse);
    const int32_t questions = GetNbQuestions();
    EXPECT_EQ(AutoriseFermetureDocument(doc), c.ferme);
    EXPECT_EQ(GetNbQuestions(), questions + 1);
    EXPECT_TRUE(doc->window->window.visible);
    DialogPtr w = doc->window;
    DemandeFermeture(doc);
    EXPECT_EQ(!IsWindowInList(&w->window), c.ferme);
    if (c.ferme) docs.pop_back();
  }
  // Nothing to save: closed without a question.
  DocumentPartition* propre = Nouveau();
  ASSERT_NE(propre, nullptr);
  const int32_t questions = GetNbQuestions();
  EXPECT_EQ(DemandeFermeture(propre), 1);
  docs.pop_back();
  EXPECT_EQ(GetNbQuestions(), questions);
}

// The save question names a score never saved as its window's title does, and a saved one by
// its file's name.
TEST_F(FenetresDocuments, TheSaveQuestionNamesTheScoreAsItsTitleDoes) {
  static std::string textes;
  auto lit = [](DialogPtr d, void*) -> int16_t {
    // The alert's texts are held by its items' controls.
    for (int16_t i = 1; i <= CountDialogItems(d); ++i) {
      ControlHandle c = nullptr;
      CFStringRef texte = nullptr;
      if (GetDialogItemAsControl(d, i, &c) != noErr || c == nullptr ||
          GetControlData(c, 0, FourCC("cfst"), sizeof texte, &texte, nullptr) != noErr || texte == nullptr)
        continue;
      char utf8[1024] = "";
      CFStringGetCString(texte, utf8, sizeof utf8, kCFStringEncodingUTF8);
      CFRelease(texte);
      textes += std::string(utf8) + "\n";
    }
    return 2;
  };
  struct Cas {
    const char* chemin;
    const char* nom;
  };
  for (const Cas& c : {Cas{"", "\"Untitled\""}, Cas{"/tmp/Sonate.vor", "\"Sonate.vor\""}}) {
    DocumentPartition* doc = Nouveau();
    ASSERT_NE(doc, nullptr);
    IxelShowWindow(&doc->window->window);
    std::snprintf(doc->path, sizeof doc->path, "%s", c.chemin);
    doc->modified = 1;
    ActiveDocument(doc, nullptr);
    textes.clear();
    SetDialogScript(lit, nullptr);
    EXPECT_FALSE(AutoriseFermetureDocument(doc));
    EXPECT_NE(textes.find(c.nom), std::string::npos) << textes;
  }
}

// Quitting closes every score window with its save question, and the online search window;
// a cancel keeps the rest open.
TEST_F(FenetresDocuments, QuittingAsksForEachModifiedDocumentAndACancelStopsIt) {
  DocumentPartition* propre = Nouveau();
  DocumentPartition* modifie = Nouveau();
  ASSERT_NE(propre, nullptr);
  ASSERT_NE(modifie, nullptr);
  IxelShowWindow(&modifie->window->window);
  ActiveDocument(modifie, nullptr);
  DialogPtr w = modifie->window;
  gReponse = 2;
  EXPECT_FALSE(FermeToutesFenetres());
  EXPECT_TRUE(IsWindowInList(&w->window));
  OuvreFenetreRecherche(nullptr, nullptr);
  ASSERT_TRUE(EstFenetreRechercheOuverte());
  gReponse = 3;
  EXPECT_TRUE(FermeToutesFenetres());
  EXPECT_FALSE(IsWindowInList(&w->window));
  EXPECT_FALSE(EstFenetreRechercheOuverte());
  for (WindowPtr l = GetWindowListHead(); l != nullptr; l = l->nextWindow)
    EXPECT_EQ(DocumentDeFenetre(l), nullptr);  // the hidden one too
  docs.clear();
}

TEST_F(FenetresDocuments, ReminderComesBackAfterEachDelayAndAutoSaveAsksNothing) {
  SetPreviensModif(true);
  DocumentPartition* doc = Nouveau();
  ASSERT_NE(doc, nullptr);
  IxelShowWindow(&doc->window->window);
  ActiveDocument(doc, nullptr);
  // (tick of the check, first-change tick after it): the check runs at most every 900 ticks.
  const uint32_t pas[][2] = {{54999, 1000}, {55900, 55900}, {109899, 55900}, {110800, 110800}};
  for (const auto& p : pas) {
    gTicks = p[0];
    VerifieModificationsDocuments();
    EXPECT_EQ(doc->firstChangeTick, p[1]) << p[0];
  }
  EXPECT_TRUE(doc->modified);

  // A named document is saved without a question.
  testsupport::TempFolder dir;
  InstalleRappelsSauvegarde(RappelsSauvegarde{.natif = EcrivainTest, .ecritFlux = nullptr, .renduAudio = nullptr, .fichierSauve = nullptr});
  SetAutoSave(true);
  const std::string cible = dir.path + "/Song.vor";
  std::snprintf(doc->path, sizeof doc->path, "%s", cible.c_str());
  doc->fileKind = 1;
  doc->folderId = 1;
  const int32_t questions = GetNbQuestions();
  gTicks = 110800 + 54000;
  VerifieModificationsDocuments();
  EXPECT_FALSE(doc->modified);
  EXPECT_EQ(doc->firstChangeTick, 0u);
  EXPECT_TRUE(FileExists(cible.c_str()));
  EXPECT_EQ(GetNbQuestions(), questions);
}

// The pattern window is an auxiliary score window, modal in front; a click on its item 5
// ends the loop with that code and the edit is kept in the accompaniment line.
int32_t gTours = 0;
bool TourAvecClicOK(int16_t* item) {
  if (++gTours > 50) return false;  // a click that missed never ends the loop
  WindowPtr w = FrontNonFloatingWindow();
  DocumentPartition* motif = GetDocumentOfWindow(w);
  EXPECT_NE(motif, nullptr);
  if (motif == nullptr) return false;
  EXPECT_EQ(motif->kind, 1);
  EXPECT_EQ(w->windowClass, kModalClass);
  EXPECT_TRUE(EditionMotifEnCours());
  // The File commands are greyed under the pattern window.
  EXPECT_FALSE(IsMenuItemEnabled(GetMenuHandle(1001), 0));
  if (gTours == 1) {
    Rect r;
    GetItemRect(motif->window, 5, &r);
    Point p{static_cast<int16_t>((r.top + r.bottom) / 2), static_cast<int16_t>((r.left + r.right) / 2)};
    p.h = static_cast<int16_t>(p.h - w->port.portRect.left + w->port.globalOrigin.h);
    p.v = static_cast<int16_t>(p.v - w->port.portRect.top + w->port.globalOrigin.v);
    UpdatePlatformInputState(0, p, 0);
    PostEventFull(mouseDown, 0, activeFlag, TickCount(), &p);
  }
  return RunEventLoopOnce(item);
}

TEST_F(FenetresDocuments, OKOfThePatternWindowEndsItsLoopAndKeepsTheEdit) {
  DocumentPartition* doc = Nouveau();
  ASSERT_NE(doc, nullptr);
  PartitionHandle score = doc->currentScore;
  ASSERT_EQ(AjouteAccompagnement(score), 0);
  NommeAccompagnement(score, 0, "Acc 1");
  reinterpret_cast<AccompagnementRecord*>(*(*score)->accompaniments)->mode = 3;
  gTours = 0;
  const int16_t langue = OpenResFile((testsupport::BinaryDir() + "/resources/English.rsr").c_str());
  ASSERT_GT(langue, 0);
  InitMenus();
  ASSERT_TRUE(InstalleMenus());
  RappelsEditionMotif r{};
  r.tourDeBoucle = TourAvecClicOK;
  r.metAJourMenus = MetAJourMenus;
  InstalleRappelsEditionMotif(r);
  EXPECT_TRUE(EditeMotifAccompagnement(score, 0));
  EXPECT_TRUE(IsMenuItemEnabled(GetMenuHandle(1001), 0));
  testsupport::DefaitMenus();
  CloseResFile(langue);
  EXPECT_LT(gTours, 50);
  EXPECT_FALSE(EditionMotifEnCours());
  EXPECT_NE(reinterpret_cast<AccompagnementRecord*>(*(*score)->accompaniments)->pattern, nullptr);
  // The pattern window is gone.
  const DocumentPartition* devant = GetDocumentOfWindow(FrontNonFloatingWindow());
  EXPECT_TRUE(devant == nullptr || devant->kind == 0);
  InstalleRappelsEditionMotif(RappelsEditionMotif{});
}

}  // namespace
