// Named views: names and ids, creating and switching views, what a view keeps for itself,
// the views menu, the groups of every view when staves move, the view filters of texts and
// graphic objects and the hidden staves' texts drawn on a view's first staff.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/files/DocumentFichier.h"
#include "engine/files/ObjetsGraphiquesPage.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/layout/GroupesPortees.h"
#include "engine/layout/Vues.h"
#include "engine/score/ChampsFichier.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/text/DessinTextes.h"
#include "support/ModelObservers.h"
#include "support/ScoreHelpers.h"
#include "toolkit/memory/IxelMemory.h"
#include "toolkit/strings/StringLists.h"

namespace {

// A document whose current score has `count` plain staves named "S0", "S1"...
class Vues : public ::testing::Test {
 protected:
  RessourcesApplication res;
  DocumentPartition* doc = nullptr;
  PartitionHandle score = nullptr;

  // Called by each test rather than by SetUp, because the number of staves differs. Until then doc
  // is null and TearDown has nothing to free.
  void Portees(int count) {
    doc = NouvelEnregistrementDocument();
    score = NouvellePartition(doc);
    doc->currentScore = score;
    (*score)->viewKind = 1;  // views apply in the page view
    for (int i = 0; i < count; ++i) {
      PorteeHandle s = CreePortee(score, 0);
      std::snprintf((*s)->name, sizeof (*s)->name, "S%d", i);
    }
    // The margin helpers below use the page settings without checking them, so their presence is
    // established here.
    ASSERT_NE(GetReglagesPageDocument(doc), nullptr);
  }
  void TearDown() override {
    // Tests that loop over cases call TearDown themselves and then set doc to null. Without that
    // reset the framework's own call would free the last document a second time.
    if (doc == nullptr) return;
    // The document record goes last, since the views, the score and the file fields are all
    // reached through it.
    LibereVuesDocument(doc);
    SupprimePartitionDuDocument(doc, score);
    LibereChampsFichierDocument(&doc->fichier);
    IxelDisposePtr(reinterpret_cast<Ptr>(doc));
  }
  // Looks a staff up by its present position, so the same index can give another staff after a
  // move or a deletion.
  PorteeHandle Staff(int i) const { return (*score)->staves[i]; }
  // A new view named `name` showing the staves listed (none: no staff list).
  int16_t Vue(const char* name, std::vector<int> shown) {
    int16_t k = NouvelleVue(doc);
    EXPECT_GE(k, 0);
    std::snprintf(GetViewRecord(doc, k)->name, sizeof(VueRecord::name), "%s", name);
    // With no staves given, no entry is added and the view's staff list stays null. That differs
    // from a list that shows some staves: see the test on new views.
    for (int i : shown) AjouteEntreePorteeVue(doc, k, Staff(i));
    return k;
  }
  // One character per staff in score order, x for shown and - for hidden: "-x-" means that only
  // staff 1 is shown.
  std::string Affichees() const {
    std::string out;
    for (int16_t i = 0; i < (*score)->staffCount; ++i) out += (*Staff(i))->hidden ? '-' : 'x';
    return out;
  }
  int16_t MargeGauche() const { return GetReglagesPageDocument(doc)->LeftMargin; }
  void SetMargeGauche(int16_t v) { GetReglagesPageDocument(doc)->LeftMargin = v; }
};

std::string NomVueTest(DocumentPartition* doc, int32_t id) {
  char nom[256];
  GetNomVue(doc, id, nom, sizeof nom);
  return nom;
}

TEST_F(Vues, StandardNamesViewNamesAndUnknownIds) {
  Portees(1);
  Vue("Flute", {0});
  for (int32_t id : {0, -1, -2, -3}) {
    char attendu[766];
    // The standard names sit in order in the string list: id 0 is entry 1 and id -3 is entry 4.
    ASSERT_TRUE(GetIndStringUTF8(attendu, 1114, static_cast<int16_t>(1 - id)));
    // Without this check, a missing string could match a missing name and the comparison would
    // prove nothing.
    EXPECT_NE(std::string(attendu), "");
    EXPECT_EQ(NomVueTest(doc, id), attendu) << id;
  }
  EXPECT_EQ(NomVueTest(doc, GetViewRecord(doc, 0)->id), "Flute");
  // The general view has an id like the others but no name under it, so it reads the same as an
  // unknown id.
  EXPECT_EQ(NomVueTest(doc, doc->generalView.id), "???");
  EXPECT_EQ(NomVueTest(doc, 9999), "???");
  EXPECT_EQ(NomVueTest(nullptr, 5), "???");
}

TEST_F(Vues, NewViewsHaveNoStaffListAndLeaveTheCurrentView) {
  Portees(3);
  (*Staff(1))->hidden = 1;
  int16_t a = Vue("A", {}), b = Vue("B", {});
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  // Creating views does not switch to them; -1 stands for the general view.
  EXPECT_EQ(doc->currentView, -1);
  EXPECT_EQ(GetViewRecord(doc, a)->staffEntries, nullptr);
  EXPECT_NE(GetViewRecord(doc, a)->id, GetViewRecord(doc, b)->id);
  EXPECT_NE(GetViewRecord(doc, a)->id, doc->generalView.id);
  // The view has no staff list, so the switch must leave staff 1 hidden and the others shown.
  OnViewChange(doc, a, 0);
  EXPECT_EQ(doc->currentView, a);
  EXPECT_EQ(Affichees(), "x-x");  // no staff list: the shown staves stay
}

TEST_F(Vues, SwitchingShowsTheViewsStavesAndPastTheLastTheGeneralView) {
  Portees(3);
  int16_t k = Vue("Solo", {1});
  OnViewChange(doc, k, 0);
  EXPECT_EQ(Affichees(), "-x-");
  EXPECT_EQ(GetIdVueCourante(doc), GetViewRecord(doc, k)->id);
  // The only view has index 0, so 1 is just past the end and 7 well past it. Both must lead to the
  // general view, which shows its three staves again.
  for (int16_t n : {int16_t{1}, int16_t{7}}) {
    // Goes back to the view first, so each index is tried from the same state.
    OnViewChange(doc, k, 0);
    OnViewChange(doc, n, 0);
    EXPECT_EQ(doc->currentView, -1) << n;
    EXPECT_EQ(Affichees(), "xxx") << n;
  }
}

TEST_F(Vues, PageSetupIsTheViewsOwnOnlyWhenItKeepsIt) {
  struct Cas {
    uint8_t garde;
    int16_t generaleApres, vueEnsuite;  // after an edit in the view
  } cas[] = {{0, 200, 200}, {1, 100, 200}};
  for (const Cas& c : cas) {
    Portees(2);
    SetMargeGauche(100);
    int16_t k = Vue("V", {0});
    GetViewRecord(doc, k)->SpecificPageSetup = c.garde;
    OnViewChange(doc, k, 0);
    // The view has not been edited yet, so it takes over the value in force, kept or not.
    EXPECT_EQ(MargeGauche(), 100);
    OnViewChange(doc, -1, 0);
    EXPECT_EQ(MargeGauche(), 100);  // there and back without an edit
    OnViewChange(doc, k, 0);
    SetMargeGauche(200);
    OnViewChange(doc, -1, 0);
    // Without the flag the edit to 200 reaches the general view too. With it, the general view
    // gets its 100 back.
    EXPECT_EQ(MargeGauche(), c.generaleApres) << +c.garde;
    OnViewChange(doc, k, 0);
    // The view shows 200 in both cases, either as its own value or as the shared one.
    EXPECT_EQ(MargeGauche(), c.vueEnsuite) << +c.garde;
    TearDown();
    doc = nullptr;
  }
}

// The settings a view may keep: an edit made in the view stays the view's when it keeps the
// setting, and becomes the shared one otherwise.
TEST_F(Vues, EachKeptSettingStaysWithTheView) {
  struct Cas {
    const char* quoi;
    // A pointer to the flag's member, so one loop can exercise settings stored in quite different
    // places.
    uint8_t VueRecord::*drapeau;
    // The edit and the reading both work on the live score or document, never on the view's
    // record. Switching views must therefore do the saving and restoring.
    void (*edite)(DocumentPartition* doc, int v);
    int (*lit)(DocumentPartition* doc);
  } cas[] = {
      {"engraver", &VueRecord::SpecificEngraver,
       [](DocumentPartition* d, int v) { (*d->currentScore)->engraverSettings.ronde = static_cast<int16_t>(v); },
       [](DocumentPartition* d) { return int{(*d->currentScore)->engraverSettings.ronde}; }},
      {"concert pitch", &VueRecord::SpecificConcertMode,
       [](DocumentPartition* d, int v) { (*d->currentScore)->fichier.soundingPitch = static_cast<uint8_t>(v); },
       [](DocumentPartition* d) { return int{(*d->currentScore)->fichier.soundingPitch}; }},
      {"appearance", &VueRecord::SpecificScoreAppearance,
       [](DocumentPartition* d, int v) { (*d->currentScore)->ambitusWidth = static_cast<int16_t>(v); },
       [](DocumentPartition* d) { return int{(*d->currentScore)->ambitusWidth}; }},
      {"titles", &VueRecord::ownTitles,
       [](DocumentPartition* d, int v) { std::snprintf(d->fichier.titles[0].text, 16, "%d", v); },
       [](DocumentPartition* d) { return std::atoi(d->fichier.titles[0].text); }},
      {"staff names", &VueRecord::SpecificStaffAppearance,
       [](DocumentPartition* d, int v) { std::snprintf((*(*d->currentScore)->staves[0])->name, 16, "%d", v); },
       [](DocumentPartition* d) { return std::atoi((*(*d->currentScore)->staves[0])->name); }},
  };
  for (const Cas& c : cas) {
    for (uint8_t garde : {0, 1}) {
      Portees(2);
      c.edite(doc, 1);
      // Lists both staves, so staff 0, whose name is edited in the last case, is shown by the
      // view.
      int16_t k = Vue("V", {0, 1});
      GetViewRecord(doc, k)->*c.drapeau = garde;
      OnViewChange(doc, k, 0);
      EXPECT_EQ(c.lit(doc), 1) << c.quoi;
      c.edite(doc, 2);
      OnViewChange(doc, -1, 0);
      // The value is 1 before the view exists and 2 after the edit inside it. A kept setting
      // returns to 1 outside the view; a shared one remains 2.
      EXPECT_EQ(c.lit(doc), garde ? 1 : 2) << c.quoi << " kept " << +garde;
      OnViewChange(doc, k, 0);
      EXPECT_EQ(c.lit(doc), 2) << c.quoi << " kept " << +garde;
      TearDown();
      doc = nullptr;
    }
  }
}

TEST_F(Vues, MenuGoesRoundThroughTheGeneralView) {
  Portees(2);
  for (const char* n : {"A", "B", "C"}) Vue(n, {0});
  (*score)->viewKind = 1;
  // Item 4 steps back and item 5 steps forward around a ring made of the general view and the
  // three views, so back from -1 gives 2 and forward from 2 gives -1. Item 3 leads to the general
  // view. From 7 on, the item less 7 is the view's index, and 6 falls on the general view.
  struct Cas {
    int16_t depuis, item, vers;
  } cas[] = {{-1, 4, 2}, {2, 5, -1}, {-1, 5, 0}, {1, 4, 0}, {0, 4, -1}, {2, 3, -1}, {-1, 7, 0}, {-1, 9, 2},
             {1, 6, -1}};
  for (const Cas& c : cas) {
    OnViewChange(doc, c.depuis, 0);
    CommandeMenuVues(doc, c.item);
    EXPECT_EQ(doc->currentView, c.vers) << c.depuis << " item " << c.item;
  }
}

TEST_F(Vues, RepeatedIdsAreRenumberedAboveAll) {
  Portees(1);
  for (int i = 0; i < 4; ++i) Vue("V", {0});
  // The general view's id takes part in the comparison, so the view that also has 3 must give way.
  doc->generalView.id = 3;
  int32_t ids[] = {5, 5, 3, 9};
  for (int16_t i = 0; i < 4; ++i) GetViewRecord(doc, i)->id = ids[i];
  // The highest id is 9. The first 5 keeps its number, the second becomes 10, and the 3 that
  // clashes with the general view becomes 11, which is also the value returned.
  EXPECT_EQ(RenumeroteIdsVues(doc), 11);
  std::vector<int32_t> apres;
  for (int16_t i = 0; i < 4; ++i) apres.push_back(GetViewRecord(doc, i)->id);
  EXPECT_EQ(apres, (std::vector<int32_t>{5, 10, 11, 9}));
  // Ids handed out later must lie above the renumbered ones, or the repeats would come back.
  EXPECT_GT(NouvelIdDocument(doc), 11);
}

// "[first, last]" of every group of a view.
std::string BornesVue(const VueRecord* v) {
  std::string out;
  // The number of groups is not stored; it follows from the size of the block. A view without a
  // block gives an empty string.
  int32_t n = v->staffGroups ? IxelGetHandleSize(v->staffGroups) / static_cast<int32_t>(sizeof(GroupePortees)) : 0;
  for (int32_t i = 0; i < n; ++i) {
    const GroupePortees& g = reinterpret_cast<const GroupePortees*>(*v->staffGroups)[i];
    out += "[" + std::to_string(g.StaffBegin) + ", " + std::to_string(g.StaffEnd) + "]";
  }
  return out;
}

void DonneGroupes(VueRecord* v, std::vector<std::pair<int16_t, int16_t>> bornes) {
  IxelDisposeHandle(v->staffGroups);
  // The cleared block leaves the other fields of each group at zero, so only the bounds matter in
  // these cases.
  v->staffGroups = IxelNewHandleClear(static_cast<int32_t>(bornes.size() * sizeof(GroupePortees)), FourCC("dPG1"));
  for (size_t i = 0; i < bornes.size(); ++i) {
    GroupePortees& g = reinterpret_cast<GroupePortees*>(*v->staffGroups)[i];
    g.StaffBegin = bornes[i].first;
    g.StaffEnd = bornes[i].second;
  }
}

TEST_F(Vues, AStaffAddedJoinsTheCurrentViewAndTheGeneralView) {
  Portees(2);
  const int16_t a = Vue("A", {0});
  // Gives the general view an explicit list of the two existing staves, to which the new one is
  // then added.
  ConstruitEntreesPorteesVue(doc, -1);
  // The view is set and its entries applied directly, without the saving and restoring of a full
  // switch.
  doc->currentView = a;
  AppliqueEntreesPorteesVue(doc, a);
  PorteeHandle nouvelle = CreePortee(score, 0);
  ASSERT_NE(nouvelle, nullptr);
  // The record returned is that of the current view, which gains the staff.
  EXPECT_EQ(AjoutePorteeVueDefaut(score, nouvelle), GetViewRecord(doc, a));
  EXPECT_EQ(NbEntreesPorteesVue(GetViewRecord(doc, a)), 2);
  EXPECT_GE(TrouveEntreePorteeVue(doc, a, nouvelle), 0);
  // Staff 1 was not in the view and must not slip in with the new one; a negative index means that
  // there is no entry.
  EXPECT_LT(TrouveEntreePorteeVue(doc, a, Staff(1)), 0);
  EXPECT_EQ(NbEntreesPorteesVue(&doc->generalView), 3);
  // Called again, the general view keeps one entry per staff.
  AjoutePorteeVueDefaut(score, nouvelle);
  EXPECT_EQ(NbEntreesPorteesVue(&doc->generalView), 3);
  EXPECT_EQ(AjoutePorteeVueDefaut(score, nullptr), nullptr);
}

TEST_F(Vues, MovedDeletedAndInsertedStavesRenumberEveryViewsGroups) {
  // Bounds follow their staves. Moving 0 to 2 sends 0 to 2, 1 to 0 and 2 to 1, so [0, 1] becomes
  // [2, 0] with its ends out of order. Deleting 1 lowers the bounds above it, turning [2, 4] into
  // [1, 3]. A group made only of the deleted staff 0 stays at [0, 0]. Inserting at 1 raises the
  // bounds from 1 on, so [0, 1] becomes [0, 2].
  struct Cas {
    const char* quoi;
    std::vector<std::pair<int16_t, int16_t>> avant;
    const char* apres;
  } cas[] = {
      {"move 0 to 2", {{0, 1}, {2, 3}}, "[2, 0][1, 3]"},
      {"delete 1", {{0, 3}, {2, 4}}, "[0, 2][1, 3]"},
      {"delete 0", {{0, 0}, {1, 4}}, "[0, 0][0, 3]"},
      {"insert at 1", {{0, 1}, {2, 3}}, "[0, 2][3, 4]"},
  };
  for (const Cas& c : cas) {
    Portees(5);
    Vue("A", {0});
    Vue("B", {1});
    std::vector<VueRecord*> vues = {&doc->generalView, GetViewRecord(doc, 0), GetViewRecord(doc, 1)};
    for (VueRecord* v : vues) DonneGroupes(v, c.avant);
    std::string quoi = c.quoi;
    if (quoi == "move 0 to 2") DeplacePortee(score, Staff(0), 2);
    if (quoi == "delete 1") SupprimePortee(score, 1, 0);
    if (quoi == "delete 0") SupprimePortee(score, 0, 0);
    // Only the views are told of an insertion here; no staff is created, so the score still has
    // five.
    if (quoi == "insert at 1") VuesPorteeInseree(doc, 1);
    // The records are looked up again instead of reusing the earlier pointers, which might no
    // longer be current after the operation.
    for (VueRecord* v : {&doc->generalView, GetViewRecord(doc, 0), GetViewRecord(doc, 1)})
      EXPECT_EQ(BornesVue(v), c.apres) << c.quoi;
    TearDown();
    doc = nullptr;
  }
}

TEST_F(Vues, ViewIdsOfTextBlocksAndGraphicObjects) {
  Portees(2);
  int16_t a = Vue("A", {0});
  Vue("B", {1});
  const int32_t idA = GetViewRecord(doc, a)->id, idB = GetViewRecord(doc, 1)->id, general = doc->generalView.id;
  // Text on the staff the view shows, text on the other one, graphic object.
  struct Cas {
    int16_t courante;
    int32_t id;
    const char* vu;
  } cas[] = {
      {-1, 0, "xxx"},  {-1, -1, "xxx"}, {-1, -2, "xx-"}, {-1, -3, "---"}, {-1, idA, "---"}, {-1, general, "xxx"},
      {-1, 999, "---"}, {0, 0, "xxx"},  {0, -1, "---"},  {0, -2, "x--"},  {0, -3, "xxx"},   {0, idA, "xxx"},
      {0, idB, "---"},  {0, 999, "---"}, {-2, 0, "xxx"}, {-2, -1, "---"}, {-2, -2, "xxx"},  {-2, -3, "---"},
      {-2, 999, "xxx"}, {-2, idA, "---"},
  };
  // By the table, id 0 shows in all views tried, -1 only in the general view, and -3 only in a
  // named view. Id -2 follows the staff for texts: in view A the text on staff 0 shows and the one
  // on staff 1 does not. A view's own id shows there alone. An unknown id shows nowhere, except
  // with the current view at -2.
  for (const Cas& c : cas) {
    // Sets the index without switching, so the staves' hidden flags stay as they were and the
    // filters have to go by the view itself.
    doc->currentView = c.courante;
    BlocTexte b{};
    b.vue = c.id;
    ObjetGraphiquePage o{};
    o.viewId = c.id;
    std::string vu;
    vu += IsBlocTexteDansVue(doc, Staff(0), &b) ? 'x' : '-';
    vu += IsBlocTexteDansVue(doc, Staff(1), &b) ? 'x' : '-';
    vu += IsObjetGraphiqueDansVue(doc, &o) ? 'x' : '-';
    EXPECT_EQ(vu, c.vu) << "view " << c.courante << " id " << c.id;
  }
  // Back to the general view before TearDown, since -2 was never reached by a real switch.
  doc->currentView = -1;
}

// Pairs of the hidden staff's index and the index of the staff its texts are drawn on, recorded by
// a callback that captures nothing.
std::vector<std::pair<int, int>> gTextesCaches;

TEST_F(Vues, HiddenStavesTextsDrawOnTheViewsFirstStaffOnly) {
  Portees(3);
  RappelsVues r{};
  r.dessineTextesCaches = [](DocumentPartition*, PorteeHandle hidden, PorteeHandle staff, const Rect*, int32_t,
                             int32_t, int32_t) { gTextesCaches.push_back({(*hidden)->index, (*staff)->index}); };
  InstalleRappelsVues(r);
  // The view shows staff 1 alone, so 0 and 2 are hidden and 1 is its first staff.
  int16_t k = Vue("Solo", {1});
  Rect fenetre{0, 0, 100, 400};
  struct Cas {
    int16_t courante;
    int portee;
    uint8_t texte;
    std::vector<std::pair<int, int>> dessines;
  } cas[] = {
      {-1, 1, 1, {}},                      // the general view draws nothing
      {0, 1, 1, {{0, 1}, {2, 1}}},         // the hidden staves' texts on the first staff
      {0, 0, 1, {}},                       // only on the view's first staff
      {0, 1, 0, {}},                       // tempo marks only: no texts
  };
  for (const Cas& c : cas) {
    OnViewChange(doc, c.courante, 0);
    VueRecord* v = GetViewRecord(doc, k);
    v->DisplayText = c.texte;
    v->DisplayDynamics = 0;
    // Emptied after the switch, so that only the call below is counted.
    gTextesCaches.clear();
    // Returns 1 even in the cases where nothing is drawn, so the recorded pairs are what tells
    // them apart.
    EXPECT_EQ(DessineObjetsPorteesCachees(Staff(c.portee), &fenetre, 0, 0, 1000), 1);
    EXPECT_EQ(gTextesCaches, c.dessines) << c.courante << " staff " << c.portee;
  }
  // The hooks are global, and the empty set keeps this test's callback from running in later ones.
  InstalleRappelsVues(RappelsVues{});
}

TEST_F(Vues, TitleNamesTheCurrentViewWhenItKeepsTheCategory) {
  Portees(1);
  int16_t k = Vue("Flute", {0});
  char titre[128];
  EXPECT_FALSE(TitreDialogueVue(doc, 0, titre, sizeof titre));  // the general view
  OnViewChange(doc, k, 0);
  // With this flag off, category 1 must be refused, while 0, 7 and 8 name the view without it.
  GetViewRecord(doc, k)->SpecificEngraver = 0;
  struct Cas {
    int16_t categorie;
    bool nomme;
  } cas[] = {{0, true}, {1, false}, {7, true}, {8, true}, {-1, false}};
  for (const Cas& c : cas) {
    EXPECT_EQ(TitreDialogueVue(doc, c.categorie, titre, sizeof titre), c.nomme) << c.categorie;
    if (c.nomme) {
      EXPECT_NE(std::string(titre).find("Flute"), std::string::npos) << titre;
    }
  }
  // A name with conversions in it is text, never a format.
  std::snprintf(GetViewRecord(doc, k)->name, sizeof(VueRecord::name), "%%s%%n%%d");
  // The doubled signs above leave the name as "%s%n%d". Used as a format, it would read arguments
  // that do not exist.
  ASSERT_TRUE(TitreDialogueVue(doc, 0, titre, sizeof titre));
  EXPECT_NE(std::string(titre).find("%s%n%d"), std::string::npos) << titre;
  char court[4];
  ASSERT_TRUE(TitreDialogueVue(doc, 0, court, sizeof court));
  // A short buffer truncates the title to three characters and a terminator, and the call still
  // succeeds.
  EXPECT_EQ(std::strlen(court), 3u);
}

TEST_F(Vues, ViewsWithoutStavesGoAndCopiesStandAlone) {
  Portees(3);
  Vue("A", {0});
  Vue("B", {1});
  Vue("C", {2});
  // Starts on the last view, so that removing one before it shifts the current index.
  OnViewChange(doc, 2, 0);
  // Staff 1 is the only entry of B, so B ends up with an empty list, while A and C keep theirs.
  EXPECT_TRUE(RetirePorteeDesVues(score, 1));  // B is left without staves
  EXPECT_TRUE(ExisteVueSansPortee(doc));
  SupprimeVuesSansPortee(doc);
  ASSERT_EQ(CountViews(doc), 2);
  EXPECT_EQ(std::string(GetViewRecord(doc, 1)->name), "C");
  // C slides from index 2 to 1 and the current index must follow it, or another view would become
  // current without a switch.
  EXPECT_EQ(doc->currentView, 1);  // still C

  Handle copie = DupliqueListeVues(doc);
  ASSERT_EQ(NbVuesListe(copie), 2);
  const VueRecord* c = reinterpret_cast<const VueRecord*>(*copie);
  // Each copied view owns its blocks. If they were shared, releasing the copy would also free the
  // entries of the document's views, which are counted again afterwards.
  EXPECT_NE(c[0].staffEntries, GetViewRecord(doc, 0)->staffEntries);
  EXPECT_EQ(NbEntreesPorteesVue(&c[0]), 1);
  LibereListeVues(copie);
  EXPECT_EQ(NbEntreesPorteesVue(GetViewRecord(doc, 0)), 1);

  // Copies that cannot be made read as empty lists: the list, or the blocks of its views.
  struct Cas {
    // Failing from the first allocation loses the list itself, so it counts 0 views. Failing from
    // the second leaves a list of two views whose own blocks are missing.
    int32_t echec;
    int16_t vues;
  } cas[] = {{1, 0}, {2, 2}};
  for (const Cas& k : cas) {
    SetAllocationFailure(k.echec, 1000);
    copie = DupliqueListeVues(doc);
    // Failures are switched off before the checks and the release.
    SetAllocationFailure(0);
    ASSERT_EQ(NbVuesListe(copie), k.vues);
    for (int16_t i = 0; i < k.vues; ++i) {
      const VueRecord* v = reinterpret_cast<const VueRecord*>(*copie) + i;
      EXPECT_EQ(NbEntreesPorteesVue(v), 0);
      // The count and the table must agree: a view whose table could not be copied must not keep a
      // count that points at nothing.
      EXPECT_EQ(v->barTable == nullptr, v->barCount == 0);
    }
    LibereListeVues(copie);
  }
  Handle vide = CopieListeVues(nullptr);
  // Copying no list gives a new empty list rather than null, and the caller has to release it.
  ASSERT_NE(vide, nullptr);
  EXPECT_EQ(NbVuesListe(vide), 0);
  LibereListeVues(vide);
}

TEST_F(Vues, EntriesOfMissingStavesAreIgnoredAndPurged) {
  Portees(2);
  int16_t k = Vue("V", {0, 1});
  // An entry naming no staff of the score, and a score with fewer staves than entries.
  EntreePorteeVue* e = reinterpret_cast<EntreePorteeVue*>(*GetViewRecord(doc, k)->staffEntries);
  // Overwrites the id of staff 0, so the view now has one entry that matches nothing and staff 0
  // has none.
  e[0].staffId = 4242;
  OnViewChange(doc, k, 0);
  // The stray entry shows nothing, and staff 0 is hidden like a staff the view does not list.
  EXPECT_EQ(Affichees(), "-x");
  TrieEntreesPorteesVue(doc, k);
  PurgeEntreesPorteesVues(doc);
  // Purging drops the entry with the unknown id, so the one for staff 1 is found at index 0 below.
  EXPECT_EQ(NbEntreesPorteesVueIndex(doc, k), 1);
  EXPECT_EQ(TrouveEntreePorteeVue(doc, k, Staff(1)), 0);
  EXPECT_EQ(TrouveEntreePorteeVue(doc, k, Staff(0)), -1);
  // An index past the last view reads as not found, the same -1 as for a staff without an entry.
  EXPECT_EQ(TrouveEntreePorteeVue(doc, 99, Staff(0)), -1);
  // The current view is k: the part of staff 1 is in it, staff 0's is not.
  EXPECT_EQ(TrouveEntreePartieVue(doc, Staff(1)), 0);
  EXPECT_TRUE(IsPartieDansVue(doc, Staff(1)));
  EXPECT_FALSE(IsPartieDansVue(doc, Staff(0)));
  EXPECT_FALSE(IsPartieDansVue(nullptr, Staff(1)));
  EXPECT_TRUE(ShouldRedrawView(doc, Staff(1)));
}

}  // namespace
