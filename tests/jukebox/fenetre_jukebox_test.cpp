// The jukebox window without a display: the list saved under a name and opened again at the
// next opening, the save question at closing, the dimmed items of an empty list, the layout
// for the window's size, the keys, the options, and the list view's fitting, row moves and
// header sorting.
#include "jukebox/FenetreJukebox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/dialoghelpers/ListesDialogue.h"
#include "engine/hooks/EngineHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/language/Messages.h"
#include "engine/paths/FichiersApplication.h"
#include "engine/playback/Lecteur.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "engine/utils/Formatage.h"
#include "jukebox/CommandesJukebox.h"
#include "jukebox/LectureJukebox.h"
#include "jukebox/ListeJukebox.h"
#include "jukebox/ProgrammeJukebox.h"
#include "jukebox/ReglagesJukebox.h"
#include "jukebox/VueListeJukebox.h"
#include "jukebox/VuePartitionJukebox.h"
#include "player/EmbeddedPlayer.h"
#include "player/GluePlayer.h"
#include "support/FilesAndPrograms.h"
#include "support/SortiesLecture.h"
#include "support/TestEnvironment.h"
#include "toolkit/carbon/IxelAppWindowCalls.h"
#include "toolkit/core/StateResets.h"
#include "toolkit/drawing/IxelDrawLog.h"
#include "toolkit/drawing/IxelPorts.h"
#include "toolkit/drawing/IxelRaster.h"
#include "toolkit/drawing/IxelRects.h"
#include "toolkit/drawing/IxelTextState.h"
#include "toolkit/events/IxelEvents.h"
#include "toolkit/files/IxelFiles.h"
#include "toolkit/resources/IxelResources.h"

namespace fenetre_jukebox_test {

// What the window's dialogs answer in the tests.
struct ReponsesJuke {
  std::string sauvegarde;  // the path the save dialog gives, "" cancels
  int16_t question = 2;    // the save question's answer
  int32_t questions = 0;
};
ReponsesJuke gRep;

bool SauvegardeTest(const char*, char* path, size_t size) {
  if (gRep.sauvegarde.empty()) return false;
  std::snprintf(path, size, "%s", gRep.sauvegarde.c_str());
  return true;
}
int16_t QuestionTest(WindowPtr, const char*) {
  ++gRep.questions;
  return gRep.question;
}

std::string Air(const char* title) { return std::string("X:1\nT:") + title + "\nM:4/4\nL:1/4\nQ:1/4=240\nK:C\nCDEF|\n"; }

std::vector<std::string> Noms() {
  std::vector<std::string> v;
  JukeboxList* l = GetListeJukebox();
  for (int16_t i = 0; i < l->count; ++i) v.push_back(EntreeJukebox(l, i)->fileName);
  return v;
}

std::string Titre() {
  char t[256] = "";
  GetWTitle(&GetFenetreJukebox()->window, t);
  return t;
}

EventRecord Touche(uint8_t c) {
  EventRecord e{};
  e.what = keyDown;
  e.message = c;
  return e;
}

class FenetreJukeboxTest : public jukeboxtest::ProgrammeJukebox {
 protected:
  void SetUp() override {
    ProgrammeJukebox::SetUp();
    testsupport::SortieSyntheMuette();
    ref = OpenResFile((testsupport::BinaryDir() + "/resources/Tessaro.rsr").c_str());
    ASSERT_GT(ref, 0);
    SupprimeFichierApplication("Jukebox.cfg");
    gRep = ReponsesJuke{};
    ServicesFenetreJukebox s{};
    s.demandeSauvegarde = SauvegardeTest;
    s.questionSauvegarde = QuestionTest;
    InstalleServicesFenetreJukebox(s);
  }
  void TearDown() override {
    gRep.question = 3;
    FermeJukeBox();
    SupprimeFichierApplication("Jukebox.cfg");
    CloseResFile(ref);
    ProgrammeJukebox::TearDown();
  }
  void Ajoute(const char* name) {
    testsupport::WriteFileText(dir.File(name), Air(name));
    ASSERT_GT(AjouteFichierJukebox(name, false, false), 0);
  }
  void Taille(int16_t w, int16_t h) {
    SizeWindow(&GetFenetreJukebox()->window, w, h, false);
    DisposeJukebox();
  }
  // The window open on one tune, its score view shown beside the list.
  void UnAirMontre() {
    ASSERT_TRUE(DoOuvreJukeBox("", false));
    Ajoute("a.abc");
    GetListeJukebox()->scoreViewShown = 0;
    Taille(400, 400);
    SelectionneEntreeJukebox(0);
    BasculeVuePartitionJuke();
  }
  int16_t ref = 0;
};

// Saved under a name (the extension made "box"), the list is the one the next opening shows;
// the title carries the check mark only while the list is modified.
TEST_F(FenetreJukeboxTest, ASavedListOpensAgainWithTheWindow) {
  ASSERT_TRUE(DoOuvreJukeBox("", false));
  ASSERT_TRUE(IsJukeboxOuvert());
  Ajoute("b.abc");
  Ajoute("a.abc");
  MarqueJukeboxModifie(true);
  EXPECT_EQ(Titre().substr(Titre().size() - 4), " \xE2\x9C\x93");
  gRep.sauvegarde = dir.File("liste.txt");
  ASSERT_TRUE(SauveListeJukebox(false));
  const std::vector<uint8_t> octets = testsupport::ReadFile(dir.File("liste.box"));
  ASSERT_GE(octets.size(), 6u);
  EXPECT_EQ(std::vector<uint8_t>(octets.begin(), octets.begin() + 6), (std::vector<uint8_t>{0x4D, 0x42, 0x6F, 0x78, 0x00, 0x0C}));
  EXPECT_EQ(Titre(), "liste.box");
  ReglagesJukebox r{};
  ASSERT_TRUE(LitJukeboxCfg(&r));
  EXPECT_STREQ(r.nomFile, "liste.box");
  EXPECT_EQ(std::string(r.libPath), dir.path);
  const std::vector<std::string> avant = Noms();
  ASSERT_TRUE(FermeJukeBox());
  EXPECT_EQ(gRep.questions, 0);
  // A new run: the upper layers' state reset, the program's hooks installed again.
  RunStateResets(StateLayer::kUpper);
  InstalleHooksMoteur();
  InstallShellHooks();
  testsupport::SortieSyntheMuette();
  ServicesFenetreJukebox s{};
  s.questionSauvegarde = QuestionTest;
  InstalleServicesFenetreJukebox(s);
  EXPECT_EQ(GetListeJukebox()->count, 0);
  ASSERT_TRUE(DoOuvreJukeBox("", false));
  EXPECT_EQ(Noms(), avant);
  EXPECT_EQ(Titre(), "liste.box");
  EXPECT_EQ(NbLignesListe(GetListeVueJukebox()), 2);
}

// A modified list asks before closing: Cancel keeps the window, a refused save too, Don't
// save closes it. Opening a file that is no list reports it and leaves an empty list.
TEST_F(FenetreJukeboxTest, ClosingAModifiedListAsksFirst) {
  ASSERT_TRUE(DoOuvreJukeBox("", false));
  Ajoute("a.abc");
  MarqueJukeboxModifie(true);
  gRep.question = 2;
  EXPECT_FALSE(FermeJukeBox());
  EXPECT_TRUE(IsJukeboxOuvert());
  gRep.question = 1;  // save, but the save dialog is cancelled
  EXPECT_FALSE(FermeJukeBox());
  EXPECT_TRUE(IsJukeboxOuvert());
  gRep.question = 3;
  EXPECT_TRUE(FermeJukeBox());
  EXPECT_FALSE(IsJukeboxOuvert());
  EXPECT_EQ(gRep.questions, 3);
  testsupport::WriteFileText(dir.File("faux.box"), "not a list");
  EXPECT_FALSE(DoOuvreJukeBox(dir.File("faux.box").c_str(), false));
  EXPECT_TRUE(IsJukeboxOuvert());
  EXPECT_EQ(GetListeJukebox()->count, 0);
  EXPECT_NE(std::string(GetDernierAvertissement()).find("not a valid JukeBox file"), std::string::npos);
}

// An empty list dims play, previous, next and remove; play and the keys do nothing.
TEST_F(FenetreJukeboxTest, AnEmptyListDimsItsCommandsAndIgnoresKeys) {
  ASSERT_TRUE(DoOuvreJukeBox("", false));
  DialogPtr d = GetFenetreJukebox();
  for (int16_t item : {kItemJukeJoue, kItemJukePrecedent, kItemJukeSuivant, kItemJukeRetire}) EXPECT_FALSE(IsItemActif(d, item)) << item;
  ClicItemJukebox(kItemJukeJoue, 0, Point{0, 0});
  EXPECT_EQ(GetDocumentJoueJukebox(), nullptr);
  const EventRecord espace = Touche(' ');
  EXPECT_FALSE(ToucheJukebox(&espace));
  Ajoute("a.abc");
  Ajoute("b.abc");
  MetAJourTotauxFenetreJukebox();
  for (int16_t item : {kItemJukeJoue, kItemJukeRetire}) EXPECT_TRUE(IsItemActif(d, item)) << item;
  // Down selects the next entry; space plays it; Delete asks to remove it.
  SelectionneEntreeJukebox(0);
  const EventRecord bas = Touche(31);
  EXPECT_TRUE(ToucheJukebox(&bas));
  EXPECT_EQ(GetEntreeSelectionneeJukebox(), 1);
  EXPECT_TRUE(ToucheJukebox(&espace));
  EXPECT_NE(GetDocumentJoueJukebox(), nullptr);
  EXPECT_NE(TexteAfficheurJukebox().find('\n'), std::string::npos);
  ClicItemJukebox(kItemJukeJoue, 0, Point{0, 0});
  EXPECT_EQ(GetDocumentJoueJukebox(), nullptr);
  SetReponseConfirmeTexte(0);
  SetReponseConfirmation(false);
  const EventRecord suppr = Touche(127);
  EXPECT_TRUE(ToucheJukebox(&suppr));
  EXPECT_EQ(GetListeJukebox()->count, 2);
  SetReponseConfirmeTexte(1);
  SetReponseConfirmation(true);
  EXPECT_TRUE(ToucheJukebox(&suppr));
  EXPECT_EQ(GetListeJukebox()->count, 1);
  const EventRecord autre = Touche(0xE9);
  EXPECT_FALSE(ToucheJukebox(&autre));
}

// The display and the search field need a list part of 300 pixels; under 135 pixels high the
// list, its header, its scroll bar and the list buttons hide, the transport and totals stay.
TEST_F(FenetreJukeboxTest, TheLayoutFollowsTheWindowsSize) {
  ASSERT_TRUE(DoOuvreJukeBox("", false));
  DialogPtr d = GetFenetreJukebox();
  struct Cas {
    int16_t w, h;
    bool afficheur, liste;
  };
  for (const Cas& c : {Cas{299, 400, false, true}, Cas{300, 400, true, true}, Cas{400, 134, true, false}, Cas{400, 135, true, true}}) {
    Taille(c.w, c.h);
    EXPECT_EQ(IsItemVisible(d, kItemJukeAfficheur), c.afficheur) << c.w << "x" << c.h;
    EXPECT_EQ(IsItemVisible(d, kItemJukeRecherche), c.afficheur) << c.w << "x" << c.h;
    for (int16_t item : {kItemJukeEntete, kItemJukeListe, kItemJukeAscenseurH, kItemJukeNouvelle, kItemJukeMenuListe})
      EXPECT_EQ(IsItemVisible(d, item), c.liste) << c.w << "x" << c.h << " item " << item;
    for (int16_t item : {kItemJukeJoue, kItemJukeSuivant, kItemJukeTotaux, kItemJukeAide})
      EXPECT_TRUE(IsItemVisible(d, item)) << c.w << "x" << c.h << " item " << item;
  }
}

// The score view beside the list: shown, the window widens and the player loads the selected
// entry; the separator stops at 280 and 32 short of the window; L twice gives the list its
// width back; hidden, the window narrows to the list again.
TEST_F(FenetreJukeboxTest, TheScoreViewShowsTheSelectedEntryBesideTheList) {
  ASSERT_TRUE(DoOuvreJukeBox("", false));
  Ajoute("a.abc");
  Ajoute("b.abc");
  DialogPtr d = GetFenetreJukebox();
  JukeboxList* l = GetListeJukebox();
  l->scoreViewShown = 0;
  l->fullWidth = 0;
  Taille(400, 400);
  SelectionneEntreeJukebox(1);
  BasculeVuePartitionJuke();
  ASSERT_TRUE(l->scoreViewShown);
  Rect c{};
  GetWindowContentBounds(&d->window, &c);
  EXPECT_GT(c.right - c.left, 400);
  ASSERT_NE(GetEmbeddedPlayer()->document, nullptr);
  EXPECT_STREQ(GetEmbeddedPlayer()->localFileName, EntreeJukebox(l, 1)->fileName);
  EXPECT_TRUE(IsJukeboxModifie());
  // The view is laid out right of the list, and a selection shows there.
  EXPECT_TRUE(IsItemVisible(d, kItemJukeVuePartition));
  Rect vue{}, liste{};
  GetItemRect(d, kItemJukeVuePartition, &vue);
  GetItemRect(d, kItemJukeListe, &liste);
  EXPECT_GE(vue.left, liste.right);
  EXPECT_GT(vue.right - vue.left, 200);
  SelectionneEntreeJukebox(0);
  EXPECT_STREQ(GetEmbeddedPlayer()->localFileName, EntreeJukebox(l, 0)->fileName);

  struct Cas {
    int16_t depart, dx, fenetre, attendu;
  };
  for (const Cas& k : {Cas{400, -300, 800, 280}, Cas{400, 100, 800, 500}, Cas{400, 500, 800, 768}, Cas{300, 10, 250, 280}})
    EXPECT_EQ(LargeurSeparateurJuke(k.depart, k.dx, k.fenetre), k.attendu) << k.depart << " " << k.dx << " " << k.fenetre;

  const int16_t largeur = l->listWidth;
  ReplieListeJuke();
  EXPECT_EQ(l->listWidth, kLargeurListeRepliee);
  ReplieListeJuke();
  EXPECT_EQ(l->listWidth, largeur);

  const int16_t pleine = static_cast<int16_t>(c.right - c.left);
  BasculeVuePartitionJuke();
  EXPECT_FALSE(l->scoreViewShown);
  EXPECT_EQ(l->fullWidth, pleine);
  GetWindowContentBounds(&d->window, &c);
  EXPECT_EQ(c.right - c.left, largeur);
}

// A fresh list shows its score view: the window opens wide enough for it beside the list, the
// view's control covers its item, and an entry selected by adding files shows at the next draw,
// and again once the window was closed and opened.
TEST_F(FenetreJukeboxTest, AFreshListsScoreViewShowsTheEntriesAdded) {
  ASSERT_TRUE(DoOuvreJukeBox("", false));
  DialogPtr d = GetFenetreJukebox();
  JukeboxList* l = GetListeJukebox();
  ASSERT_TRUE(l->scoreViewShown);
  Rect c{}, vue{};
  GetWindowContentBounds(&d->window, &c);
  EXPECT_GE(c.right - c.left, l->listWidth + 200);
  GetItemRect(d, kItemJukeVuePartition, &vue);
  EXPECT_GE(vue.right - vue.left, 200);
  ControlHandle controle = nullptr;
  ASSERT_EQ(GetDialogItemAsControl(d, kItemJukeVuePartition, &controle), noErr);
  EXPECT_TRUE(EqualRect(&(*controle)->bounds, &vue));
  Ajoute("a.abc");
  Ajoute("b.abc");
  SelectionneLigneJukebox(1);
  DessineVuePartitionJuke(d, kItemJukeVuePartition);
  ASSERT_NE(GetEmbeddedPlayer()->document, nullptr);
  EXPECT_STREQ(GetEmbeddedPlayer()->localFileName, "b.abc");
  // Drawn again without a change, the entry is not loaded again.
  DocumentPartition* charge = GetEmbeddedPlayer()->document;
  DessineVuePartitionJuke(d, kItemJukeVuePartition);
  EXPECT_EQ(GetEmbeddedPlayer()->document, charge);
  // Closed and opened again in the same run (which selects the first entry), the window shows
  // that entry again, the one it showed before closing.
  SelectionneLigneJukebox(0);
  DessineVuePartitionJuke(d, kItemJukeVuePartition);
  EXPECT_STREQ(GetEmbeddedPlayer()->localFileName, "a.abc");
  gRep.question = 3;
  ASSERT_TRUE(FermeJukeBox());
  EXPECT_EQ(GetEmbeddedPlayer()->document, nullptr);
  ASSERT_TRUE(DoOuvreJukeBox("", false));
  d = GetFenetreJukebox();
  DessineVuePartitionJuke(d, kItemJukeVuePartition);
  EXPECT_EQ(GetEmbeddedPlayer()->window, &d->window);
  ASSERT_NE(GetEmbeddedPlayer()->document, nullptr);
  EXPECT_STREQ(GetEmbeddedPlayer()->localFileName, "a.abc");
}

// The score view's keyboard takes the virtual keyboard's notes only while the player shows it
// in the open window; a note off releases its key, a reset frees every key.
TEST_F(FenetreJukeboxTest, TheScoreViewsKeyboardLightsOnlyWhenShown) {
  ASSERT_NO_FATAL_FAILURE(UnAirMontre());
  DialogPtr d = GetFenetreJukebox();
  DessineVuePartitionJuke(d, kItemJukeVuePartition);
  PlayerInstance* p = GetEmbeddedPlayer();
  ASSERT_EQ(p->window, &d->window);
  auto allumees = [p] {
    int n = 0;
    for (const ToucheClavierPlayer& t : p->keyboardKeys) n += t.key != -1 ? 1 : 0;
    return n;
  };
  p->keyboardShown = 0;
  EXPECT_FALSE(IsJukeboxClavierVisible());
  JukeboxNoteClavierOn(0, 60, 90);
  EXPECT_EQ(allumees(), 0) << "a hidden keyboard lights nothing";
  p->keyboardShown = 1;
  p->keyboardChannel = -1;
  ASSERT_TRUE(IsJukeboxClavierVisible());
  JukeboxNoteClavierOn(2, 60, 90);
  ASSERT_EQ(allumees(), 1);
  const ToucheClavierPlayer* t = nullptr;
  for (const ToucheClavierPlayer& k : p->keyboardKeys)
    if (k.key != -1) t = &k;
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->channel, 2);
  EXPECT_EQ(t->velocity, 90);
  EXPECT_EQ(t->end, 0x7FFFFFFF);
  JukeboxNoteClavierOff(2, 60, false);
  EXPECT_NE(t->end, 0x7FFFFFFF) << "the note off ends the key";
  JukeboxRazClavier();
  EXPECT_EQ(allumees(), 0);
  p->keyboardShown = 0;
}

// The notes a play strikes on its own thread reach the shown keyboard through the main thread's
// idle pass, which alone touches the window's player.
TEST_F(FenetreJukeboxTest, ThePlayedNotesLightTheScoreViewsKeyboardFromTheMainThread) {
  ASSERT_NO_FATAL_FAILURE(UnAirMontre());
  DialogPtr d = GetFenetreJukebox();
  DessineVuePartitionJuke(d, kItemJukeVuePartition);
  PlayerInstance* p = GetEmbeddedPlayer();
  ASSERT_EQ(p->window, &d->window);
  p->keyboardShown = 1;
  p->keyboardChannel = -1;
  auto allumee = [p]() -> const ToucheClavierPlayer* {
    for (const ToucheClavierPlayer& t : p->keyboardKeys)
      if (t.key != -1) return &t;
    return nullptr;
  };
  std::thread([] { EngineNoteOnClavierVirtuel(2, 2, 60, 90); }).join();
  EXPECT_EQ(allumee(), nullptr) << "the play's thread lit the window's keyboard";
  EngineServiceAudioInterface();
  const ToucheClavierPlayer* t = allumee();
  ASSERT_NE(t, nullptr) << "the idle pass lit nothing";
  EXPECT_EQ(t->channel, 2);
  EXPECT_EQ(t->velocity, 90);
  std::thread([] { EngineNoteOffClavierVirtuel(2, 2, 60); }).join();
  EXPECT_EQ(t->end, 0x7FFFFFFF) << "the play's thread released the window's key";
  EngineServiceAudioInterface();
  EXPECT_NE(t->end, 0x7FFFFFFF) << "the idle pass left the key held";
  p->keyboardShown = 0;
}

// A change in the player's mixer over the jukebox's tune marks the list modified (the list
// keeps each tune's mix).
TEST_F(FenetreJukeboxTest, TheMixerOfTheTuneShownMarksTheListModified) {
  ASSERT_NO_FATAL_FAILURE(UnAirMontre());
  PlayerInstance* p = GetEmbeddedPlayer();
  ASSERT_NE(p->document, nullptr);
  SetJukeboxModifieFlag(false);
  // The window does not lay its score view out yet: the player draws into a port of its own.
  GrafPtr avant = nullptr;
  GetPort(&avant);
  PortRecord* port = NewOffscreenPort(400, 400, 32, 1);
  ASSERT_NE(port, nullptr);
  SetPort(port);
  const Rect aire{0, 0, 400, 400};
  SetPlayerArea(&aire);
  PlugInDoDraw();
  ASSERT_EQ(OuvreMixeur(p), 1);
  Rect panneau{};
  RectMixeur(p, &panneau);
  const Rect r = RectVoieMixeur(0);
  if (!EmptyRect(&panneau))
    PlayerClick(Point{static_cast<int16_t>(r.top + 12), static_cast<int16_t>(panneau.right - 10)});
  const bool marque = IsJukeboxModifie();
  SetPort(avant);
  p->port = nullptr;
  DisposePort(port);
  ASSERT_FALSE(EmptyRect(&panneau));
  EXPECT_TRUE(marque) << "a muted row did not mark the list";
}

// The options toggle and mark the list modified; the totals leave out a duration of an hour.
TEST_F(FenetreJukeboxTest, OptionsMarkTheListAndTotalsSkipAnHour) {
  ASSERT_TRUE(DoOuvreJukeBox("", false));
  Ajoute("a.abc");
  Ajoute("b.abc");
  JukeboxList* l = GetListeJukebox();
  MarqueJukeboxModifie(false);
  const uint8_t repeat = l->repeat, shuffle = l->shuffle;
  OptionJukebox(2);
  OptionJukebox(3);
  EXPECT_NE(l->repeat, repeat);
  EXPECT_NE(l->shuffle, shuffle);
  EXPECT_TRUE(IsJukeboxModifie());
  EntreeJukebox(l, 0)->duration = 3600;
  EntreeJukebox(l, 1)->duration = 3599;
  MetAJourTotauxFenetreJukebox();
  EXPECT_EQ(l->totalDuration, 3599);
  EXPECT_EQ(TexteTotauxJukebox().rfind(GetChaineJukebox(3), 0), 0u);
}

// The size line: the number with two decimals, a blank, then the unit; an empty total in words.
TEST_F(FenetreJukeboxTest, TheTotalsReadSizeWithItsUnitAndEditingTimeWhenShown) {
  ASSERT_TRUE(DoOuvreJukeBox("", false));
  Ajoute("a.abc");
  JukeboxList* l = GetListeJukebox();
  const struct {
    int32_t size;
    std::string line;
  } cas[] = {{42, std::string("42.00 ") + GetChaineListe(6202, 1)},
             {1536, std::string("1.50 ") + GetChaineListe(6202, 2)},
             {0, GetChaineListe(6202, 10)}};
  for (const auto& c : cas) {
    EntreeJukebox(l, 0)->size = c.size;
    MetAJourTotauxFenetreJukebox();
    const std::string t = TexteTotauxJukebox();
    EXPECT_EQ(t.substr(t.find('\n') + 1), std::string(GetChaineJukebox(4)) + " " + c.line) << c.size;
  }
  // The editing time is totalled only while its column (kind 13, hidden by default) shows.
  EntreeJukebox(l, 0)->editingTime = 90;
  MetAJourTotauxFenetreJukebox();
  EXPECT_EQ(l->totalEditingTime, 0);
  EXPECT_EQ(TexteTotauxJukebox().find(" ("), std::string::npos);
  for (JukeboxColumn& c : l->columns)
    if (c.kind == 13) c.visible = 1;
  MetAJourTotauxFenetreJukebox();
  EXPECT_EQ(l->totalEditingTime, 90);
  EXPECT_NE(TexteTotauxJukebox().find(" ("), std::string::npos);
}

std::vector<std::string> gFichiersDemandes;
bool DemandeFichiersTest(const char*, std::vector<std::string>* paths) {
  *paths = gFichiersDemandes;
  gFichiersDemandes.clear();
  return !paths->empty();
}

// The totals are drawn as each file goes in, while the add command still runs, and at its end.
TEST_F(FenetreJukeboxTest, TheTotalsFollowEachFileAsItGoesIn) {
  ASSERT_TRUE(DoOuvreJukeBox("", false));
  ServicesFenetreJukebox s{};
  s.demandeFichiers = DemandeFichiersTest;
  InstalleServicesFenetreJukebox(s);
  std::vector<std::string> tailles;
  int64_t somme = 0;
  for (const char* nom : {"a.abc", "b.abc"}) {
    ASSERT_TRUE(testsupport::WriteFileText(dir.File(nom), Air(nom)));
    gFichiersDemandes.push_back(dir.File(nom));
    somme += GetFileSizeByPath(dir.File(nom).c_str());
    char nombre[32], unite[32];
    FormatByteSize(nombre, sizeof nombre, unite, sizeof unite, static_cast<float>(somme));
    tailles.push_back(std::string("\"") + GetChaineJukebox(4) + " " + nombre + " " + unite + "\"");
  }
  IxelDrawLogClear();
  SetDrawLogTrace(true);
  AjouteFichiersJukebox();
  SetDrawLogTrace(false);
  const std::string log = IxelDrawLogText();
  ASSERT_EQ(GetListeJukebox()->count, 2);
  EXPECT_EQ(GetListeJukebox()->totalSize, somme);
  const size_t premier = log.find(tailles[0]);
  EXPECT_NE(premier, std::string::npos) << log;
  EXPECT_NE(log.find(tailles[1], premier == std::string::npos ? 0 : premier), std::string::npos) << log;
}

// A text fits a column, is cut with " ...", or is not drawn in a column of 10 pixels; a
// dragged column keeps 16 pixels.
TEST_F(FenetreJukeboxTest, ColumnTextsFitOrEndWithAnEllipsis) {
  ASSERT_TRUE(DoOuvreJukeBox("", false));
  PortRecord* saved = CurrentPort();
  SetPort(&GetFenetreJukebox()->window.port);
  TextSize(10);
  EXPECT_EQ(ModeTexteColonneJuke("Air", 100), 1);
  EXPECT_EQ(ModeTexteColonneJuke("A title far longer than its column", 60), 2);
  EXPECT_EQ(ModeTexteColonneJuke("A", 10), 0);
  SetPort(saved);
  EXPECT_EQ(LargeurColonneTireeJuke(5), 16);
  EXPECT_EQ(LargeurColonneTireeJuke(40), 40);
}

// Row 2 dropped on row 5 of 8 goes after the old row 5; past the last row it goes last; a
// moved entry is selected and the list unsorted.
TEST_F(FenetreJukeboxTest, DraggedRowsLandAfterTheDropRow) {
  EXPECT_EQ(CibleDeplacementJukebox(1, 4, 8), 4);
  EXPECT_EQ(CibleDeplacementJukebox(1, 20, 8), 7);
  EXPECT_EQ(CibleDeplacementJukebox(5, -1, 8), 0);
  EXPECT_EQ(CibleDeplacementJukebox(5, 1, 8), 2);
  ASSERT_TRUE(DoOuvreJukeBox("", false));
  for (const char* n : {"1.abc", "2.abc", "3.abc", "4.abc", "5.abc", "6.abc", "7.abc", "8.abc"}) {
    Ajoute(n);
    SelectionneLigneJukebox(static_cast<int16_t>(GetListeJukebox()->count - 1));
  }
  ASSERT_EQ(Noms(), (std::vector<std::string>{"1.abc", "2.abc", "3.abc", "4.abc", "5.abc", "6.abc", "7.abc", "8.abc"}));
  GetListeJukebox()->sortKind = 1;
  ASSERT_TRUE(DeplaceEntreeJukebox(1, 4));
  EXPECT_EQ(Noms(), (std::vector<std::string>{"1.abc", "3.abc", "4.abc", "5.abc", "2.abc", "6.abc", "7.abc", "8.abc"}));
  EXPECT_EQ(GetListeJukebox()->selected, 4);
  EXPECT_EQ(GetListeJukebox()->sortKind, -1);
  EXPECT_EQ(GetLigneSelectJuke(), 4);
}

// Clicking a column's title sorts by it; clicking it again reverses the order.
TEST_F(FenetreJukeboxTest, ClickingTheSortedTitleTwiceReverses) {
  ASSERT_TRUE(DoOuvreJukeBox("", false));
  for (const char* n : {"b.abc", "c.abc", "a.abc"}) Ajoute(n);
  JukeboxList* l = GetListeJukebox();
  int16_t nom = -1;
  for (int16_t n = 0; n < kNbColonnesJukebox; ++n)
    if (l->columns[n].visible && l->columns[n].kind == kColJukeNom) nom = n;
  ASSERT_GE(nom, 0);
  Rect entete{};
  GetItemRect(GetFenetreJukebox(), kItemJukeEntete, &entete);
  const Point titre{static_cast<int16_t>(entete.top + 4), static_cast<int16_t>(XColonneJuke(nom) + 20)};
  bool bord = true;
  ASSERT_EQ(TestEnteteJuke(titre, &bord), nom);
  EXPECT_FALSE(bord);
  ClicEnteteJukebox(titre, 0);
  EXPECT_EQ(l->sortKind, kColJukeNom);
  const std::vector<std::string> premier = Noms();
  ClicEnteteJukebox(titre, 0);
  std::vector<std::string> second = Noms();
  EXPECT_EQ(std::vector<std::string>(second.rbegin(), second.rend()), premier);
  EXPECT_TRUE(premier == (std::vector<std::string>{"a.abc", "b.abc", "c.abc"}) ||
              premier == (std::vector<std::string>{"c.abc", "b.abc", "a.abc"}));
  EXPECT_TRUE(IsJukeboxModifie());
}

// The mark menu: a kind gives at least one mark; item 9 takes the marks away, item 11 gives two.
TEST_F(FenetreJukeboxTest, TheMarkMenuSetsKindAndCount) {
  ASSERT_TRUE(DoOuvreJukeBox("", false));
  Ajoute("a.abc");
  JukeboxEntry* e = EntreeJukebox(GetListeJukebox(), 0);
  struct Cas {
    int16_t item;
    uint8_t kind, count;
  };
  for (const Cas& c : {Cas{3, 2, 1}, Cas{11, 2, 2}, Cas{1, 0, 2}, Cas{9, 0, 0}, Cas{5, 4, 1}}) {
    EXPECT_TRUE(ChoixMarqueJuke(0, c.item)) << c.item;
    EXPECT_EQ(e->markKind, c.kind) << c.item;
    EXPECT_EQ(e->markCount, c.count) << c.item;
  }
  EXPECT_FALSE(ChoixMarqueJuke(0, 8));
  EXPECT_FALSE(ChoixMarqueJuke(3, 1));
  EXPECT_TRUE(IsJukeboxModifie());
}

// One line for each run of entries of a folder, the last run included; the list's own folder
// and an hour's duration count for nothing.
TEST_F(FenetreJukeboxTest, TheFolderStatisticsGiveOneLineAFolder) {
  ASSERT_TRUE(DoOuvreJukeBox("", false));
  struct Cas {
    const char* nom;
    const char* dossier;
    int32_t duree, taille;
  };
  for (const Cas& c : {Cas{"a.abc", "Rock", 60, 4096}, Cas{"b.abc", "Rock", 30, 2048}, Cas{"c.abc", "", 10, 1024},
                       Cas{"d.abc", "Jazz", 3600, 1024}, Cas{"e.abc", "Jazz", 20, 3000}}) {
    Ajoute(c.nom);
    JukeboxList* l = GetListeJukebox();
    for (int16_t i = 0; i < l->count; ++i) {
      JukeboxEntry* e = EntreeJukebox(l, i);
      if (std::strcmp(e->fileName, c.nom) != 0) continue;
      std::snprintf(e->relativeFolder, sizeof e->relativeFolder, "%s", c.dossier);
      e->duration = c.duree;
      e->size = c.taille;
    }
  }
  // Sorted by folder first, so that each folder's entries follow one another.
  EXPECT_EQ(StatistiquesDossiersJuke(), (std::vector<std::string>{"Jazz 1 20 2", "Rock 2 90 6"}));
  EXPECT_EQ(Noms(), (std::vector<std::string>{"c.abc", "d.abc", "e.abc", "a.abc", "b.abc"}));
}

// The playing score's banner is drawn once into its offscreen; each step copies it one pixel
// further along into the display, with no text drawn again.
TEST_F(FenetreJukeboxTest, TheBannerScrollsFromItsOffscreen) {
  ASSERT_TRUE(DoOuvreJukeBox("", false));
  Ajoute("a.abc");
  SelectionneEntreeJukebox(0);
  const EventRecord espace = Touche(' ');
  EXPECT_TRUE(ToucheJukebox(&espace));
  ASSERT_NE(GetDocumentJoueJukebox(), nullptr);
  DialogPtr d = GetFenetreJukebox();
  ASSERT_TRUE(IsItemVisible(d, kItemJukeAfficheur));
  Rect r{};
  GetItemRect(d, kItemJukeAfficheur, &r);
  // The band's pixels, 12 rows ending 4 pixels above the display's bottom, row after row.
  const int16_t largeur = static_cast<int16_t>(r.right - r.left - 8);
  auto bande = [&] {
    GrafPtr garde = nullptr;
    GetPort(&garde);
    SetPort(&d->window.port);
    std::vector<uint32_t> v;
    for (int16_t y = static_cast<int16_t>(r.bottom - 16); y < r.bottom - 4; ++y)
      for (int16_t x = static_cast<int16_t>(r.left + 4); x < r.left + 4 + largeur; ++x) {
        RGBColor c{};
        GetCPixel(x, y, &c);
        v.push_back(static_cast<uint32_t>(c.red >> 8) << 16 | static_cast<uint32_t>(c.green >> 8) << 8 | (c.blue >> 8));
      }
    SetPort(garde);
    return v;
  };
  // The banner of the playing score (made on the window's idle turn), its text, 32 pixels from
  // its start, scrolled into the band.
  PrepareBandeauJukebox();
  for (int i = 0; i < 30; ++i) DefileBandeauJukebox();
  SetDrawLogTrace(true);
  IxelDrawLogClear();
  std::vector<std::vector<uint32_t>> pas;
  for (int i = 0; i < 3; ++i) {
    DefileBandeauJukebox();
    pas.push_back(bande());
  }
  const std::string log = IxelDrawLogText();
  SetDrawLogTrace(false);
  EXPECT_EQ(log.find("\"a.abc. \""), std::string::npos) << log;
  ASSERT_GT(largeur, 20);
  EXPECT_NE(std::count(pas[0].begin(), pas[0].end(), pas[0].front()), static_cast<long>(pas[0].size())) << "the text shows";
  for (size_t k = 1; k < pas.size(); ++k)
    for (int y = 0; y < 12; ++y) {
      const auto avant = pas[k - 1].begin() + y * largeur, apres = pas[k].begin() + y * largeur;
      EXPECT_TRUE(std::equal(apres, apres + largeur - 1, avant + 1)) << "one pixel to the left at step " << k << " row " << y;
    }
  StoppeJukebox();
}

}  // namespace fenetre_jukebox_test
