// The chord grid's band in a shown score window: presses on a slot's edge split or remove
// slots, a double click edits the slot's chord, the slot menu copies a chord of the grid.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/diagrams/Diagrams.h"
#include "engine/diagrams/GrilleCalcul.h"
#include "engine/drawing/GrilleAccords.h"
#include "engine/editing/measures/InsertionMesures.h"
#include "engine/hooks/DialogHooks.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/tools/click/CibleClic.h"
#include "engine/tools/click/MenuGrille.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/utils/DialoguesUtilitaires.h"
#include "support/FenetreShellDefilee.h"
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

TEST_F(ClicsGrilleAccords, TheMenusNeckEditorItemEditsTheLibraryOnlyWhileDiagramsShow) {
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
  // The choice is remembered for the next opening; a cancelled editor changes nothing.
  gEditeurGrille.reponse = -1;
  EXPECT_EQ(MenuGrilleAccords(d, bouton), 0);
  EXPECT_EQ(gEditeurGrille.selection, 3);
}

TEST_F(ClicsGrilleAccords, TheHitTestGivesTheBandsKinds) {
  const Rect c = Cellule(1);
  CibleClic cible{};
  ChercheCibleClicComplete(d, PackePointFenetre(static_cast<int16_t>(c.left + 5), static_cast<int16_t>(c.top + 4)), &cible);
  EXPECT_EQ(cible.kind, 112u);
}

}  // namespace
