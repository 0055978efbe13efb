// The chord grid's band in a shown score window: presses on a slot's edge split or remove
// slots, a double click edits the slot's chord, the slot menu copies a chord of the grid.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/diagrams/GrilleCalcul.h"
#include "engine/drawing/GrilleAccords.h"
#include "engine/measures/InsertionMesures.h"
#include "engine/hooks/DialogHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/click/CibleClic.h"
#include "engine/click/MenuGrille.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "support/FenetreShellDefilee.h"
#include "engine/files/ScoreFiles.h"
#include "engine/editing/InsertionMesuresPartition.h"
#include "engine/files/DocumentFichier.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/layout/BarGeometry.h"
#include "toolkit/menus/IxelMenus.h"

using namespace testsupport;

namespace {

struct PopupsGrille {
  std::vector<int32_t> reponses;
  std::vector<std::vector<std::string>> textes;
};

int32_t RepondGrille(MenuRef menu, int16_t, int16_t, int16_t, void* user) {
  auto* p = static_cast<PopupsGrille*>(user);
  std::vector<std::string> t;
  for (int16_t i = 1; i <= CountMenuItems(menu); i++) {
    char s[256];
    GetMenuItemTextUTF8(menu, i, s, sizeof s);
    t.emplace_back(s);
  }
  p->textes.push_back(t);
  const size_t n = p->textes.size() - 1;
  return n < p->reponses.size() ? p->reponses[n] : 0;
}

// The stand-in chord dialog: answers with its chord, or cancels.
struct DialogueGrille {
  bool accepte = true;
  const char* nom = "Dm7";
  int appels = 0;
  int litteral = -1;  // the literal flag the dialog was given
} gDialogueGrille;

std::vector<std::string> gAvertissementsGrille;
int GetNbAvertissementsVus() { return static_cast<int>(gAvertissementsGrille.size()); }

bool AccordGrilleFactice(DocumentPartition*, PartieAccord* chord, bool, const ArmureRecord*, int32_t) {
  ++gDialogueGrille.appels;
  gDialogueGrille.litteral = chord->User;
  if (!gDialogueGrille.accepte) return false;
  std::memset(chord->name, 0, sizeof chord->name);
  std::strcpy(chord->name, gDialogueGrille.nom);
  chord->RootNote = 1;
  chord->Third = -1;
  chord->Seventh = -1;
  return true;
}

class ClicsGrilleAccords : public FenetreShellDefilee {
 protected:
  PopupsGrille popups;
  DialogHooks hooks{};
  PartitionHandle score = nullptr;
  void SetUp() override {
    FenetreShellDefilee::SetUp();
    score = d->currentScore;
    d->fichier.IsChordGridDisplayed = 1;
    while ((*score)->measureCount < 4) InsereMesures(score, 9999, 1, false, nullptr, true, true, InsertionTout, true);
    RedessinePartition(d, 15);
    PlacePorteesVueDefilee(d);
    ASSERT_GE((*score)->measureCount, 4);
    SetNbCasesGrille(score, (*score)->measureCount);
    // Every automatic slot stays as the test sets it.
    (*score)->chordGridUpToDate = 1;
    hooks = GetDialogHooks();
    DialogHooks h = hooks;
    h.accord = AccordGrilleFactice;
    InstallDialogHooks(h);
    gDialogueGrille = DialogueGrille{};
    SetPopupScript(RepondGrille, &popups);
    gAvertissementsGrille.clear();
    ServicesDialogues services{};
    services.avertissement = [](void*, int16_t, const char* text) { gAvertissementsGrille.emplace_back(text != nullptr ? text : ""); };
    InstalleServicesDialogues(services);
  }
  void TearDown() override {
    SetSuiviSouris(nullptr, 0);
    SetExtraClicks(-1);
    SetPopupScript(nullptr, nullptr);
    InstallDialogHooks(hooks);
    InstalleServicesDialogues(ServicesDialogues{});
    FenetreShellDefilee::TearDown();
  }
  CaseGrille& Case(int32_t m) { return *GetCaseGrille(score, m); }
  void Temps(int32_t m, int n, const char* nom) {
    Case(m).count = static_cast<uint8_t>(n);
    for (int k = 0; k < n; ++k) std::snprintf(Case(m).chords[k].name, sizeof Case(m).chords[k].name, "%s%d", nom, k);
  }
  // The cell of bar m as the band draws it.
  Rect Cellule(int32_t m) {
    Rect band{};
    RectGrilleAccords(d, &band);
    Rect r{band.top, static_cast<int16_t>(XFenetreDeXScore(d, BarStartX(score, m))), band.bottom,
           static_cast<int16_t>(XFenetreDeXScore(d, BarStartX(score, m + 1)))};
    InsetRect(&r, 1, 1);
    return r;
  }
  // The left edge of slot k of bar m, at the name row's height.
  Point Bord(int32_t m, int k) {
    const Rect c = Cellule(m);
    const int w = (c.right - c.left) / Case(m).count;
    return Point{static_cast<int16_t>(c.top + 4), static_cast<int16_t>(c.left + k * w)};
  }
  // A press at p followed to each position of `suivi`, released at the last.
  void Glisse(Point p, std::vector<Point> suivi, bool suppression = false) {
    SetSuiviSouris(suivi.data(), static_cast<int32_t>(suivi.size()));
    CliqueGrilleAccords(d, p, suppression);
    SetSuiviSouris(nullptr, 0);
  }
  static Point Decale(Point p, int dh) { return Point{p.v, static_cast<int16_t>(p.h + dh)}; }
};

TEST_F(ClicsGrilleAccords, EdgePressesSplitOrRemoveSlots) {
  Temps(1, 4, "A");
  const Point bord = Bord(1, 2);  // between slots 1 and 2 (the second and third)
  const int avant = GetNbAvertissementsVus();
  Glisse(bord, {Decale(bord, 1), Decale(bord, 2)});
  EXPECT_EQ(Case(1).count, 4);  // released 2 pixels away: nothing
  // Released over slot 0 of the same bar: slot 0 is split in two.
  Glisse(bord, {Decale(bord, -10), Decale(Bord(1, 0), 3)});
  ASSERT_EQ(Case(1).count, 5);
  EXPECT_STREQ(Case(1).chords[0].name, "A0");
  EXPECT_STREQ(Case(1).chords[1].name, "A0");
  EXPECT_STREQ(Case(1).chords[2].name, "A1");
  EXPECT_EQ((*score)->chordGridUpToDate, 0);
  // Released in a later bar: the slot pressed is removed.
  const Point bord2 = Bord(1, 2);
  Glisse(bord2, {Bord(2, 0)});
  ASSERT_EQ(Case(1).count, 4);
  EXPECT_STREQ(Case(1).chords[2].name, "A2");
  EXPECT_EQ(GetNbAvertissementsVus(), avant);
}

TEST_F(ClicsGrilleAccords, TheBeatLimitsWarnAndChangeNothing) {
  Temps(1, 16, "B");
  Temps(2, 1, "C");
  const int avant = GetNbAvertissementsVus();
  const Point bord = Bord(1, 8);
  Glisse(bord, {Decale(bord, -30)});  // a split in a bar of 16 beats
  EXPECT_EQ(Case(1).count, 16);
  EXPECT_EQ(GetNbAvertissementsVus(), avant + 1);
  // The only slot of a bar, deleted or dragged away.
  Glisse(Bord(2, 0), {}, true);
  EXPECT_EQ(Case(2).count, 1);
  EXPECT_EQ(GetNbAvertissementsVus(), avant + 2);
  // Deleting with two slots removes the one pressed.
  Temps(3, 2, "D");
  Glisse(Decale(Bord(3, 1), 3), {}, true);
  ASSERT_EQ(Case(3).count, 1);
  EXPECT_STREQ(Case(3).chords[0].name, "D0");
  // A press away from every edge does nothing.
  Temps(3, 2, "D");
  const Rect c = Cellule(3);
  Glisse(Point{static_cast<int16_t>(c.top + 4), static_cast<int16_t>(c.left + (c.right - c.left) / 4)}, {}, true);
  EXPECT_EQ(Case(3).count, 2);
}

TEST_F(ClicsGrilleAccords, TheFirstBoundaryTakenIntoAnEarlierBarAddsABeatThere) {
  Temps(0, 2, "E");
  Temps(1, 3, "F");
  Glisse(Bord(1, 0), {Decale(Bord(0, 1), 5)});
  ASSERT_EQ(Case(0).count, 3);
  EXPECT_STREQ(Case(0).chords[2].name, "E1");  // a copy of its last slot
  EXPECT_EQ(Case(1).count, 3);
  // At 16 beats the earlier bar warns.
  Temps(0, 16, "G");
  const int avant = GetNbAvertissementsVus();
  Glisse(Bord(1, 0), {Decale(Bord(0, 3), 5)});
  EXPECT_EQ(Case(0).count, 16);
  EXPECT_EQ(GetNbAvertissementsVus(), avant + 1);
}

TEST_F(ClicsGrilleAccords, ADoubleClickEditsTheSlotsChordAndFixesIt) {
  Temps(2, 2, "H");
  const Rect c = Cellule(2);
  const Point milieu{static_cast<int16_t>(c.top + 4), static_cast<int16_t>(c.right - (c.right - c.left) / 4)};
  SetExtraClicks(1);
  gDialogueGrille.accepte = false;
  CliqueGrilleAccords(d, milieu, false);
  EXPECT_EQ(gDialogueGrille.appels, 1);
  EXPECT_EQ(gDialogueGrille.litteral, 0);  // the dialog parses and builds the chord
  EXPECT_STREQ(Case(2).chords[1].name, "H1");
  EXPECT_EQ(Case(2).chords[1].User, 1);  // entered from the start, even when cancelled
  gDialogueGrille.accepte = true;
  CliqueGrilleAccords(d, milieu, false);
  EXPECT_STREQ(Case(2).chords[1].name, "Dm7");
  EXPECT_EQ(Case(2).chords[1].RootNote, 1);
  EXPECT_EQ(Case(2).chords[1].User, 1);
  EXPECT_STREQ(Case(2).chords[0].name, "H0");
}

TEST_F(ClicsGrilleAccords, TheSlotMenuListsEachChordOnceAndCopiesTheChosenOne) {
  Temps(0, 2, "X");
  std::strcpy(Case(0).chords[1].name, "X0");
  Case(0).chords[1].Inversion = 1;
  Temps(1, 2, "Y");
  Case(1).chords[0].Octave = 5;
  // Bar 2 keeps its empty slot "...".
  popups.reponses = {5};
  MenuCaseGrille(d, Bord(1, 1), 1, 1);
  ASSERT_EQ(popups.textes.size(), 1u);
  const std::vector<std::string>& t = popups.textes[0];
  ASSERT_GE(t.size(), 7u);
  EXPECT_EQ(t[3], "X0");
  EXPECT_EQ(t[4].rfind("X0, ", 0), 0u);  // the inverted one, told apart
  EXPECT_EQ(t[5].rfind("Y0, ", 0), 0u);  // another octave
  EXPECT_EQ(t[6], "Y1");
  EXPECT_EQ(t.size(), 7u);               // no "..."
  EXPECT_STREQ(Case(1).chords[1].name, "X0");
  EXPECT_EQ(Case(1).chords[1].Inversion, 1);
  EXPECT_EQ(Case(1).chords[1].User, 1);
  // Item 2 gives the slot back to the automatic naming.
  popups.reponses.push_back(2);
  MenuCaseGrille(d, Bord(1, 1), 1, 1);
  EXPECT_EQ(Case(1).chords[1].User, 0);
}

// The neck editor as the grid's menu opens it: the list, neck and selection it was given.
struct EditeurFactice {
  Handle* liste = nullptr;
  int32_t neck = 0, selection = 0, appels = 0, reponse = 3;
} gEditeurGrille;

int32_t EditeurGrilleFactice(Handle* list, int32_t neck, int32_t selected, bool, int32_t*, bool) {
  ++gEditeurGrille.appels;
  gEditeurGrille.liste = list, gEditeurGrille.neck = neck, gEditeurGrille.selection = selected;
  return gEditeurGrille.reponse;
}

int32_t ItemDeuxActif(MenuRef menu, int16_t, int16_t, int16_t, void* user) {
  *static_cast<bool*>(user) = IsMenuItemEnabled(menu, 2);
  return 2;
}

TEST_F(ClicsGrilleAccords, TheMenusNeckEditorItemEditsTheScoresOwnListOnlyWhileDiagramsShow) {
  DialogHooks h = GetDialogHooks();
  h.editeurManche = EditeurGrilleFactice;
  InstallDialogHooks(h);
  gEditeurGrille = EditeurFactice{};
  Rect band{}, zone{};
  RectGrilleAccords(d, &band);
  ZonePartition(d, 15, &zone);
  const Point bouton{static_cast<int16_t>(band.top + 2), static_cast<int16_t>(zone.left + 4)};
  bool actif = true;
  SetPopupScript(ItemDeuxActif, &actif);
  ChampsFichierPartition& f = (*score)->fichier;
  f.IsChordGridDisplayDiagrams = 0;
  MenuGrilleAccords(d, bouton);
  EXPECT_FALSE(actif) << "dimmed while the diagrams are hidden";
  f.IsChordGridDisplayDiagrams = 1;
  f.ChordGridDiagramNeck = 1001;
  EXPECT_EQ(MenuGrilleAccords(d, bouton), 2);
  EXPECT_TRUE(actif);
  ASSERT_EQ(gEditeurGrille.appels, 1);
  EXPECT_EQ(gEditeurGrille.neck, 1001);
  EXPECT_EQ(gEditeurGrille.selection, -1) << "the editor's own last choice the first time";
  EXPECT_EQ((*score)->fichier.chordDiagrams, nullptr) << "the score's own list, made by the editor when it has none";
  // The choice is remembered for the next opening; a cancelled editor changes nothing.
  gEditeurGrille.reponse = -1;
  EXPECT_EQ(MenuGrilleAccords(d, bouton), 0);
  EXPECT_EQ(gEditeurGrille.selection, 3);
}

// The answers the menu's questions get: the number asked, the alert's button, the neck chosen,
// the naming flags given back.
struct ReponsesMenu {
  int16_t nombre = 0;
  bool nombreDonne = true;
  int16_t bouton = 0;
  int32_t neck = -1;
  int32_t neckPropose = 0;
  int neckAppels = 0;
  int32_t drapeaux = 0;
} gReponsesMenu;

TEST_F(ClicsGrilleAccords, TheMenusRowsActOnTheWholeGrid) {
  DialogHooks h = GetDialogHooks();
  h.valeurCourte = [](int16_t, int16_t* v) {
    if (gReponsesMenu.nombreDonne) *v = gReponsesMenu.nombre;
    return gReponsesMenu.nombreDonne;
  };
  h.choixManche = [](int32_t current, bool) {
    ++gReponsesMenu.neckAppels;
    gReponsesMenu.neckPropose = current;
    return gReponsesMenu.neck;
  };
  InstallDialogHooks(h);
  const EngineHooks moteur = MembresInstalles<EngineHooks>(TableEngineHooks());
  EngineHooks e = moteur;
  e.alerteRessource = [](int16_t id, const char*) { return id == 204 ? gReponsesMenu.bouton : int16_t{0}; };
  InstallEngineHooks(e);
  const RappelsDialoguesPartie noms = MembresInstalles<RappelsDialoguesPartie>(TableRappelsDialoguesPartie());
  RappelsDialoguesPartie n = noms;
  n.optionsNomsAccords = [](int32_t) { return gReponsesMenu.drapeaux; };
  InstalleRappelsDialoguesPartie(n);
  Rect band{}, zone{};
  RectGrilleAccords(d, &band);
  ZonePartition(d, 15, &zone);
  const Point bouton{static_cast<int16_t>(band.top + 2), static_cast<int16_t>(zone.left + 4)};
  ChampsFichierPartition& f = (*score)->fichier;
  auto rang = [&](int16_t r) {
    popups.reponses.assign(1, r);
    popups.textes.clear();
    return MenuGrilleAccords(d, bouton);
  };
  // A fixed C over E in bar 1, two beats; the other slots automatic.
  Temps(1, 2, "G");
  PartieAccord& c = Case(1).chords[0];
  std::memset(c.name, 0, sizeof c.name);
  std::strcpy(c.name, "C/E");
  c.RootNote = 0, c.Accidental = 2, c.Third = 0, c.Fifth = 0, c.Seventh = 2, c.Ninth = 2, c.User = 1, c.Octave = 4;

  // Row 7, octave 5 asked: every slot of every bar (all 16) gets Octave 6; cancelled, nothing.
  gReponsesMenu = ReponsesMenu{};
  gReponsesMenu.nombreDonne = false;
  EXPECT_EQ(rang(7), 0);
  EXPECT_EQ(Case(1).chords[0].Octave, 4);
  gReponsesMenu.nombreDonne = true;
  gReponsesMenu.nombre = 5;
  EXPECT_EQ(rang(7), 7);
  for (int32_t m = 0; m < (*score)->chordGridCount; ++m)
    for (int k = 0; k < 16; ++k) ASSERT_EQ(Case(m).chords[k].Octave, 6) << m << " " << k;
  // Row 8: alert 204's buttons 3 to 6 give the used slots inversions 0 to 3; its Cancel nothing.
  gReponsesMenu.bouton = 1;
  EXPECT_EQ(rang(8), 0);
  gReponsesMenu.bouton = 5;
  EXPECT_EQ(rang(8), 8);
  EXPECT_EQ(Case(1).chords[0].Inversion, 2);
  EXPECT_EQ(Case(1).chords[1].Inversion, 2);
  EXPECT_EQ(Case(1).chords[2].Inversion, 0) << "an unused slot keeps its inversion";
  // Row 16: 0 semitones changes nothing; 2 fixes every slot and moves C/E to D/F#.
  gReponsesMenu.nombre = 0;
  EXPECT_EQ(rang(16), 0);
  EXPECT_STREQ(Case(1).chords[0].name, "C/E");
  gReponsesMenu.nombre = 2;
  EXPECT_EQ(rang(16), 16);
  EXPECT_STREQ(Case(1).chords[0].name, "D/F#");
  EXPECT_EQ(Case(2).chords[0].User, 1) << "every slot fixed first";
  // Row 17 toggles the chord grid page of the printout.
  PageSetup principal{};
  ASSERT_TRUE(GetPageSetupDocument(d, 0, &principal));
  const uint8_t avant = principal.AddChordGrid;
  EXPECT_EQ(rang(17), 17);
  ASSERT_TRUE(GetPageSetupDocument(d, 0, &principal));
  EXPECT_EQ(principal.AddChordGrid, avant ? 0 : 1);
  // Row 19: new naming flags are the grid's.
  gReponsesMenu.drapeaux = (*score)->chordNaming.style;
  EXPECT_EQ(rang(19), 0) << "the same flags change nothing";
  gReponsesMenu.drapeaux = (*score)->chordNaming.style | 1;
  EXPECT_EQ(rang(19), 19);
  EXPECT_EQ((*score)->chordNaming.style & 1, 1);
  // Row 15: the style dialog's font size becomes the grid's, and the row height follows it.
  h.styleTexte = [](StyleTexte* style) {
    style->size = 30;
    return true;
  };
  InstallDialogHooks(h);
  const int16_t rangee = (*score)->chordGridRowHeight;
  EXPECT_EQ(rang(15), 15);
  EXPECT_EQ(f.chordGridStyle.size, 30);
  EXPECT_GT((*score)->chordGridRowHeight, rangee);
  // Rows 9 to 12 give every bar 1 to 4 beats, rows 20 to 22 the search modes 1, 0 and 2; each
  // marks the grid out of date.
  for (int16_t r = 9; r <= 12; ++r) {
    (*score)->chordGridUpToDate = 1;
    EXPECT_EQ(rang(r), r);
    for (int32_t m = 0; m < (*score)->chordGridCount; ++m) ASSERT_EQ(Case(m).count, r - 8) << r << " " << m;
    EXPECT_EQ((*score)->chordGridUpToDate, 0) << r;
  }
  for (const auto& [r, mode] : {std::pair<int16_t, uint8_t>{20, 1}, {21, 0}, {22, 2}}) {
    (*score)->chordGridUpToDate = 1;
    EXPECT_EQ(rang(r), r);
    EXPECT_EQ(f.ChordGridComputationMode, mode) << r;
    EXPECT_EQ((*score)->chordGridUpToDate, 0) << r;
  }
  // Row 1: hidden diagrams ask for a neck (the grid's, else the default, proposed); cancelled
  // they stay hidden; shown, they are hidden without asking.
  f.IsChordGridDisplayDiagrams = 0;
  f.ChordGridDiagramNeck = 0;
  gReponsesMenu.neck = -1;
  EXPECT_EQ(rang(1), 0);
  EXPECT_EQ(f.IsChordGridDisplayDiagrams, 0);
  EXPECT_EQ(gReponsesMenu.neckPropose, 1001);
  gReponsesMenu.neck = 4000;
  EXPECT_EQ(rang(1), 1);
  EXPECT_EQ(f.IsChordGridDisplayDiagrams, 1);
  EXPECT_EQ(f.ChordGridDiagramNeck, 4000);
  const int appels = gReponsesMenu.neckAppels;
  EXPECT_EQ(rang(1), 1);
  EXPECT_EQ(f.IsChordGridDisplayDiagrams, 0);
  EXPECT_EQ(gReponsesMenu.neckAppels, appels);
  InstalleRappelsDialoguesPartie(noms);
  InstallEngineHooks(moteur);
}

// Moving bar 2 to bar 5 opens three empty cells before it; backward the cells between go;
// a bar moved onto itself changes nothing.
TEST_F(ClicsGrilleAccords, MovingTheGridsBarsInsertsOrRemovesCells) {
  SetNbCasesGrille(score, 8);
  for (int32_t m = 0; m < 8; ++m) Temps(m, 1, std::string(1, static_cast<char>('A' + m)).c_str());
  EXPECT_FALSE(DecaleGrilleAccords(score, 1, 1));
  EXPECT_EQ((*score)->chordGridCount, 8);
  ASSERT_TRUE(DecaleGrilleAccords(score, 1, 4));
  ASSERT_EQ((*score)->chordGridCount, 11);
  EXPECT_STREQ(Case(0).chords[0].name, "A0");
  for (int32_t m = 1; m <= 3; ++m) EXPECT_STREQ(Case(m).chords[0].name, "...") << m;
  EXPECT_STREQ(Case(4).chords[0].name, "B0");
  EXPECT_STREQ(Case(10).chords[0].name, "H0");
  ASSERT_TRUE(DecaleGrilleAccords(score, 4, 1));
  ASSERT_EQ((*score)->chordGridCount, 8);
  EXPECT_STREQ(Case(1).chords[0].name, "B0");
  EXPECT_STREQ(Case(7).chords[0].name, "H0");
  EXPECT_FALSE(DecaleGrilleAccords(score, 20, 1)) << "a bar past the grid";
}

TEST_F(ClicsGrilleAccords, TheHitTestGivesTheBandsKinds) {
  const Rect c = Cellule(1);
  CibleClic cible{};
  ChercheCibleClicComplete(d, PackePointFenetre(static_cast<int16_t>(c.left + 5), static_cast<int16_t>(c.top + 4)), &cible);
  EXPECT_EQ(cible.kind, 112u);
}

}  // namespace
