/*
 * Checks the list of graphic objects a staff carries: adding, copying, renumbering, shifting,
 * sorting, selecting, deleting and loading a picture. The tests build objects with given times on
 * a staff of the fixture, call one operation, then read the list back by position. Two kinds of
 * reference run through them: an object's index, which changes as the list does, and its linkId,
 * by which a mark on a staff event names it. Several operations have to keep object ids and mark
 * ids in step, so tests look at both sides. Objects put on a second staff are freed by the test
 * itself, since the fixture releases just its own staff's list.
 */
#include "engine/drawing/ObjetGraphique.h"

#include "engine/score/ObjetsPortee.h"
#include "engine/score/SlotsObjets.h"
#include "support/ScoreFixture.h"

#include <cstdio>
#include <string>

#include "engine/hooks/HookTables.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/hooks/ServicesDialogues.h"
#include "support/GoldenImage.h"
#include "support/TempFolder.h"

namespace {

class GraphiquesPortee : public ScoreFixture {
 protected:
  PorteeHandle staff = nullptr;

  void SetUp() override {
    MakeScore(8);
    staff = AddStaff({{60, 40320}, {62, 40320}, {64, 40320}});
  }

  // Mark lists hang from the slots, so they go before the handle that holds the slots. The base
  // TearDown comes last because everything above still reads the staff.
  void TearDown() override {
    LibereGraphiquesPortee(staff);
    for (int32_t s = 0; s < (*staff)->objectSlotCount; ++s)
      IxelDisposeHandle(GetSlotPortee(staff, s)->marques);
    IxelDisposeHandle((*staff)->objectSlots);
    ScoreFixture::TearDown();
  }

  // Returns the new object's index, not its id. A link of 0 leaves the object unlinked.
  int16_t Add(int32_t left, int32_t right, int32_t top = 0, int32_t bottom = 10, int32_t link = 0) {
    int16_t k = AjouteGraphiquePortee(staff);
    EXPECT_GE(k, 0);
    ObjetGraphique* o = GetGraphiquePortee(staff, k);
    o->left = left;
    o->right = right;
    o->top = top;
    o->bottom = bottom;
    o->linkId = link;
    return k;
  }

  // A kind-106 mark on event n naming id; the mark's place.
  MarqueRecord* Mark(int32_t n, int32_t id) {
    int32_t i = AjouteMarqueEvenement(staff, n, kMarqueGraphique, 0, 0, 0, false);
    EXPECT_GE(i, 0);
    ObjetPortee* o = GetSlotPortee(staff, Ev(staff, n).objectSlot);
    MarqueRecord* m = GetMarqueListe(o->marques, i);
    m->zone.p.idObjet = id;
    return m;
  }

  // Goes through the event and its slot again at each call, so it reads the id as it stands after
  // a renumbering.
  int32_t MarkId(int32_t n, int32_t i) {
    return GetMarqueListe(GetSlotPortee(staff, Ev(staff, n).objectSlot)->marques, i)->zone.p.idObjet;
  }

  // Start times in list order, so comparing the result checks the order and the count as well as
  // the values.
  std::vector<int32_t> Lefts() {
    std::vector<int32_t> v;
    for (int16_t i = 0; i < NbGraphiquesPortee(staff); ++i) v.push_back(GetGraphiquePortee(staff, i)->left);
    return v;
  }
};

TEST_F(GraphiquesPortee, DeletingTheLastObjectKeepsAnEmptyListThatIsReused) {
  Add(0, 10);
  // Kept to compare later: the emptied list stays allocated at size 0, and the next Add must grow
  // this same handle.
  Handle list = (*staff)->graphicObjects;
  DeleteObjetGraphique(staff, 0);
  EXPECT_EQ((*staff)->graphicObjectCount, 0);
  EXPECT_EQ(IxelGetHandleSize(list), 0);
  DeleteObjetGraphique(staff, 0);  // outside the list: nothing changes
  EXPECT_EQ((*staff)->graphicObjectCount, 0);
  EXPECT_EQ(Add(5, 6), 0);
  EXPECT_EQ((*staff)->graphicObjects, list);
}

TEST_F(GraphiquesPortee, CopiesOwnTheirDataAndNoCache) {
  int16_t k = Add(0, 10);
  GetGraphiquePortee(staff, k)->donnees = IxelNewHandle(4, FourCC("test"));
  std::memcpy(*GetGraphiquePortee(staff, k)->donnees, "abcd", 4);
  Handle copy = DupliqueGraphiquesPortee(staff);
  ASSERT_NE(copy, nullptr);
  ObjetGraphique* c = HandleData<ObjetGraphique>(copy);
  ASSERT_NE(c->donnees, nullptr);
  // The data is a handle inside the record. A plain byte copy would share it between both lists,
  // and freeing one would leave the other pointing at released memory.
  EXPECT_NE(c->donnees, GetGraphiquePortee(staff, k)->donnees);
  EXPECT_EQ(std::memcmp(*c->donnees, "abcd", 4), 0);
  EXPECT_EQ(c->dessinCache, nullptr);
  // The copy belongs to no staff, so TearDown does not reach it; the object count has to be passed
  // along with the handle.
  LibereObjetsGraphiquesListe(copy, 1);
}

TEST_F(GraphiquesPortee, RenumberingGivesLinkedObjectsTheirPositions) {
  Add(0, 10, 0, 10, 7);
  Add(20, 30);
  Add(40, 50, 0, 10, 9);
  Mark(0, 9);
  Mark(1, 7);
  Mark(2, 5);  // names no object
  RenumeroteGraphiquesLies(staff, false);
  // The new id is the list position plus one: ids 7, 0, 9 become 1, 0, 3. The unlinked object
  // keeps 0 but still uses up position 2. Marks follow their objects, 9 to 3 and 7 to 1, while the
  // mark naming the absent 5 drops to 0.
  EXPECT_EQ(GetGraphiquePortee(staff, 0)->linkId, 1);
  EXPECT_EQ(GetGraphiquePortee(staff, 1)->linkId, 0);
  EXPECT_EQ(GetGraphiquePortee(staff, 2)->linkId, 3);
  EXPECT_EQ((*staff)->graphicLinkCounter, 3);
  EXPECT_EQ(MarkId(0, 0), 3);
  EXPECT_EQ(MarkId(1, 0), 1);
  EXPECT_EQ(MarkId(2, 0), 0);
  EXPECT_EQ(NouvelIdGraphique(staff), 4);
}

TEST_F(GraphiquesPortee, RenumberingDeletesOrphansWhenAsked) {
  Add(0, 10, 0, 10, 4);   // orphan
  Add(20, 30, 0, 10, 8);
  Mark(0, 8);
  RenumeroteGraphiquesLies(staff, true);
  ASSERT_EQ(NbGraphiquesPortee(staff), 1);
  EXPECT_EQ(GetGraphiquePortee(staff, 0)->left, 20);
  // The orphan goes before the numbers are given out, so the survivor is now first and gets 1, not
  // 2.
  EXPECT_EQ(GetGraphiquePortee(staff, 0)->linkId, 1);
  EXPECT_EQ(MarkId(0, 0), 1);
  // Id 0 means unlinked and so finds no object.
  EXPECT_EQ(IndexGraphiqueParId(staff, 0), -1);
  EXPECT_EQ(IndexGraphiqueParId(nullptr, 1), -1);
}

TEST_F(GraphiquesPortee, LinkedObjectsFollowTheirStaffObject) {
  Add(0, 10, 0, 10, 3);
  Add(20, 30, 0, 10, 5);
  Mark(1, 5);
  (*staff)->graphicLinkCounter = 5;
  PorteeHandle other = AddStaff({{60, 40320}});
  ObjetPortee slot = *GetSlotPortee(staff, Ev(staff, 1).objectSlot);
  // The struct copy still shares its mark list with the source event. The call below writes the
  // new id into that list, so without a duplicate the source mark would change from 5 to 1 and the
  // deletion at the end could not find its object.
  slot.marques = DupliqueListeMarques(slot.marques);
  CopieGraphiquesObjetPortee(staff, other, &slot);
  EXPECT_EQ(GetMarqueListe(slot.marques, 0)->zone.p.idObjet, 1);
  ASSERT_EQ(NbGraphiquesPortee(other), 1);
  EXPECT_EQ(GetGraphiquePortee(other, 0)->left, 20);
  IxelDisposeHandle(slot.marques);
  LibereGraphiquesPortee(other);

  SupprimeGraphiquesEvenement(staff, Ev(staff, 1).objectSlot);
  EXPECT_EQ(Lefts(), (std::vector<int32_t>{0}));
}

TEST_F(GraphiquesPortee, RemovingATimeRange) {
  struct Cas {
    const char* name;
    bool keep;
    std::vector<int32_t> lefts, rights;
  };
  const Cas cases[] = {
      // objects at 100 (before), 1000 and 1500 (inside [1000, 2000)), 2000 (at the end)
      {"delete", false, {100, 1000}, {200, 1100}},
      {"keep", true, {100, 1000, 1000, 1000}, {200, 1100, 1300, 1100}},
  };
  for (const Cas& c : cases) {
    SCOPED_TRACE(c.name);
    LibereGraphiquesPortee(staff);
    Add(100, 200);
    Add(1000, 1100);
    Add(1500, 1800);
    Add(2000, 2100);
    // Deleting drops the objects at 1000 and 1500 and moves 2000-2100 back by the range's 1000 to
    // 1000-1100. Keeping pulls the inside objects to the range start with their widths intact, so
    // 1500-1800 becomes 1000-1300.
    SupprimeGraphiquesPlage(staff, 1000, 2000, c.keep);
    std::vector<int32_t> rights;
    for (int16_t i = 0; i < NbGraphiquesPortee(staff); ++i) rights.push_back(GetGraphiquePortee(staff, i)->right);
    EXPECT_EQ(Lefts(), c.lefts);
    EXPECT_EQ(rights, c.rights);
  }
  // Fixed-scale and linked objects are left alone.
  LibereGraphiquesPortee(staff);
  // Both objects start inside the range, so only the fixed scale and the link can spare them.
  GetGraphiquePortee(staff, Add(1500, 1600))->fixedScale = 1;
  Add(1500, 1600, 0, 10, 2);
  SupprimeGraphiquesPlage(staff, 1000, 2000, false);
  EXPECT_EQ(Lefts(), (std::vector<int32_t>{1500, 1500}));
}

TEST_F(GraphiquesPortee, BarInsertionAndDeletionShiftTimeTiedObjects) {
  const int32_t bar = 161280;
  Add(0, 100);
  Add(2 * bar, 2 * bar + 10);
  Add(3 * bar + 5, 3 * bar + 50);
  DecaleGraphiquesInsertion(staff, 2, 1, -1);
  // Bars count from 0 here. An object starting exactly at the insertion point moves too: 322560
  // becomes 483840.
  EXPECT_EQ(Lefts(), (std::vector<int32_t>{0, 3 * bar, 4 * bar + 5}));
  SupprimeGraphiquesMesures(staff, 3, 1);  // deletes the object now at bar 3
  EXPECT_EQ(Lefts(), (std::vector<int32_t>{0, 3 * bar + 5}));
}

TEST_F(GraphiquesPortee, SortIsAStableConsistentOrder) {
  // Same left: top first, then bottom; equal keys keep their order.
  Add(10, 20, 20, 30);   // a
  Add(10, 20, 10, 40);   // b
  Add(10, 20, 20, 25);   // c
  Add(5, 20, 50, 60);    // d
  Add(10, 20, 20, 25);   // e, equal to c
  // c and e have equal keys, so the tags alone can show that their order survived the sort.
  GetGraphiquePortee(staff, 2)->tag[0] = 'c';
  GetGraphiquePortee(staff, 4)->tag[0] = 'e';
  TrieGraphiquesPortee(staff);
  std::vector<std::pair<int32_t, int32_t>> order;
  for (int16_t i = 0; i < NbGraphiquesPortee(staff); ++i)
    order.emplace_back(GetGraphiquePortee(staff, i)->top, GetGraphiquePortee(staff, i)->bottom);
  EXPECT_EQ(order, (std::vector<std::pair<int32_t, int32_t>>{{50, 60}, {10, 40}, {20, 25}, {20, 25}, {20, 30}}));
  EXPECT_EQ(GetGraphiquePortee(staff, 2)->tag[0], 'c');
  EXPECT_EQ(GetGraphiquePortee(staff, 3)->tag[0], 'e');

  // Top decides before bottom: x has the smaller bottom but the larger top, so it sorts after y.
  // Swapping the arguments must flip the sign, or the sort would have no consistent order.
  ObjetGraphique x{}, y{};
  x.top = 20;
  x.bottom = 25;
  y.top = 10;
  y.bottom = 40;
  EXPECT_EQ(CompareGraphiques(&x, &y), 1);
  EXPECT_EQ(CompareGraphiques(&y, &x), -1);
  EXPECT_EQ(CompareGraphiques(&x, &x), 0);
}

TEST_F(GraphiquesPortee, RangeSelectionPicksOverlappingObjectsOfItsStaves) {
  Add(0, 100);
  Add(500, 900);
  Add(2000, 3000);
  (*score)->selectionStart = 600;
  (*score)->selectionEnd = 1000;
  (*score)->firstSelectedStaff = 0;
  (*score)->lastSelectedStaff = 0;
  // The object at 500-900 starts before the range but overlaps it, which is enough to be selected
  // and erased.
  EXPECT_TRUE(GraphiqueSelectionne(score));
  EffaceGraphiquesSelection(score);
  EXPECT_EQ(Lefts(), (std::vector<int32_t>{0, 2000}));

  (*score)->selectionEnd = 600;  // no range: the selected bytes count
  EXPECT_FALSE(GraphiqueSelectionne(score));
  SetEtatSelectGraphique(staff, 1, 1);
  // This inverted rectangle counts as empty. Were it merged as a real one, the left edge could not
  // come out as 2000.
  LongRect r{1, 0, 0, 0};
  UnionSelectionGraphiques(score, &r);
  EXPECT_EQ(r.left, 2000);
  EXPECT_EQ(r.right, 3000);
  // The vertical span is not the object's own, which runs from 0 to 10.
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.bottom, 1);
}

TEST_F(GraphiquesPortee, SelectingByTheSelectionSkipsOneTickSelectionsAndHiddenStaves) {
  (*staff)->shown = 1;
  PorteeHandle hidden = AddStaff({{60, 40320}});
  int16_t k = AjouteGraphiquePortee(hidden);
  Add(0, 100);
  Add(5000, 6000);
  (*score)->selectionStart = 100;
  (*score)->selectionEnd = 101;  // one tick: every object of the shown staves
  SelectionneGraphiques(score, 1, true);
  EXPECT_EQ(GetGraphiquePortee(staff, 0)->selected, 1);
  EXPECT_EQ(GetGraphiquePortee(staff, 1)->selected, 1);
  EXPECT_EQ(GetGraphiquePortee(hidden, k)->selected, 0);
  // Clears the flags of the one-tick pass, so the next checks see what the longer selection picks.
  SelectionneGraphiques(score, 0, false);
  (*score)->selectionEnd = 1000;
  SelectionneGraphiques(score, 1, true);
  // The object ends at 100, exactly where the selection starts, and touching counts.
  EXPECT_EQ(GetGraphiquePortee(staff, 0)->selected, 1);
  EXPECT_EQ(GetGraphiquePortee(staff, 1)->selected, 0);
  LibereGraphiquesPortee(hidden);
}

}  // namespace

namespace {

// The file the open dialog answers with ("" cancels).
std::string gFichierChoisi;

}  // namespace

// A picture read from the file chosen replaces the object the id names, under a fresh id; a
// cancelled choice or an unreadable file changes nothing.
TEST_F(GraphiquesPortee, ALoadedPictureReplacesTheLinkedObjectUnderAFreshId) {
  RappelsDialoguesPartie r = MembresInstalles<RappelsDialoguesPartie>(TableRappelsDialoguesPartie());
  // The lambda captures nothing and reads the global at each call, so the test changes the answer
  // without installing the table again.
  r.demandeFichierOuvrir = [](char* name, int32_t size, const char*, OSType) {
    if (gFichierChoisi.empty()) return false;
    std::snprintf(name, static_cast<size_t>(size), "%s", gFichierChoisi.c_str());
    return true;
  };
  InstalleRappelsDialoguesPartie(r);
  ResetServicesDialogues();
  testsupport::TempFolder dossier;
  testsupport::Image image;
  image.width = image.height = 4;
  image.pixels.assign(16, 0xFF00FF00);
  const std::string png = dossier.Sub("image.png");
  ASSERT_TRUE(testsupport::WritePng(png, image));

  Add(0, 100, 0, 10, NouvelIdGraphique(staff));
  const int32_t ancien = GetGraphiquePortee(staff, 0)->linkId;
  Add(0, 100);
  gFichierChoisi.clear();
  // 0 reports that nothing was loaded, and both objects stay.
  EXPECT_EQ(ChargeGraphiqueLie(staff, ancien), 0);
  EXPECT_EQ(NbGraphiquesPortee(staff), 2);

  gFichierChoisi = png;
  const int32_t nouveau = ChargeGraphiqueLie(staff, ancien);
  // The id is a new, higher one, so a mark still holding the old id finds nothing.
  EXPECT_GT(nouveau, ancien);
  ASSERT_EQ(NbGraphiquesPortee(staff), 2);
  EXPECT_EQ(IndexGraphiqueParId(staff, ancien), -1);
  const ObjetGraphique* o = ChercheGraphiqueParId(staff, nouveau);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->kind, 3);
  EXPECT_NE(o->donnees, nullptr);
  // Id 0 replaces nothing.
  EXPECT_GT(ChargeGraphiqueLie(staff, 0), nouveau);
  EXPECT_EQ(NbGraphiquesPortee(staff), 3);

  // The dialog accepts this name but no such file was written, so the failure comes from reading.
  // The old object must survive it, hence it may go only once the new picture is loaded.
  gFichierChoisi = dossier.Sub("absent.png");
  EXPECT_EQ(ChargeGraphiqueLie(staff, nouveau), 0);
  EXPECT_NE(ChercheGraphiqueParId(staff, nouveau), nullptr);
  // An empty table takes the lambda's place, so later tests in this process do not get its
  // answers.
  InstalleRappelsDialoguesPartie(RappelsDialoguesPartie{});
  ResetServicesDialogues();
}
