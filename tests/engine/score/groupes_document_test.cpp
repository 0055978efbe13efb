/*
 * Runs the staff group commands against a whole document: the popup menu, and the grouping,
 * ungrouping, adding, deleting and merging of members. DocGroupe builds a document with one score
 * and answers the popup from a script, so a test picks an item by its one-based position and can
 * read back the items offered. Group states are compared as a string with two digits per staff,
 * the join to the next staff and then the role: 0 ungrouped, 1 member, 2 active member. The popup
 * script, the confirmation answer and the clipboard outlive a test, so the fixture or the test
 * itself resets them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/CablageMoteur.h"
#include "engine/hooks/ServicesDialogues.h"
#include "engine/hooks/ServicesDocuments.h"
#include "engine/score/EvenementRecord.h"
#include "engine/score/Evenements.h"
#include "engine/editing/EditionGroupes.h"
#include "engine/dialogs/editing/MenuGroupePortee.h"
#include "engine/score/Groupes.h"
#include "engine/score/PorteeList.h"
#include "engine/score/PorteeQueries.h"
#include "engine/score/ReglagesPortee.h"
#include "engine/score/TableMesures.h"
#include "engine/score/TempsEvenements.h"
#include "engine/stafftypes/EntetesPortees.h"
#include "support/DrawingPort.h"
#include "support/HooksSauves.h"
#include "support/ScoreGroups.h"
#include "support/ScoreHelpers.h"
#include "support/ScriptPopup.h"
#include "toolkit/menus/IxelMenus.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/scrap/IxelScrap.h"

namespace {

// A document whose current score has staves of the given kinds.
struct DocGroupe {
  // Declared first, so it exists before the constructor body creates staves and is destroyed after
  // the destructor body has removed them.
  RessourcesApplication res;
  DocumentPartition* doc = nullptr;
  PartitionHandle score = nullptr;
  testsupport::ScriptPopup script;
  explicit DocGroupe(std::vector<int32_t> kinds) {
    doc = NouvelEnregistrementDocument();
    score = NouvellePartition(doc);
    doc->currentScore = score;
    for (int32_t k : kinds) CreePortee(score, k);
    // The script is registered by address, so a DocGroupe must stay where it was built. A second
    // one in the same test takes over the popup answers from the first.
    SetPopUpMenuScript(testsupport::RepondPopup, &script);
  }
  ~DocGroupe() {
    // Unhooked before the members go away, as the registered pointer leads into this object.
    SetPopUpMenuScript(nullptr, nullptr);
    SetReponseConfirmation(true);
    SupprimePartitionDuDocument(doc, score);
    IxelDisposePtr(reinterpret_cast<Ptr>(doc));
  }
  int16_t Nb() const { return (*score)->staffCount; }
  PorteeHandle S(int i) const { return (*score)->staves[i]; }
  void Joins(int first, std::vector<int32_t> roles) { testsupport::JoinStaves(score, first, roles); }
  std::string Etat() const { return testsupport::GroupState(score); }
  // Answer 0 chooses nothing and just lists the menu. The result refers to the fixture's own list,
  // which the next popup rewrites, so copy it to keep it.
  const std::vector<std::string>& Popup(int16_t n, int16_t answer) {
    script.answer = answer;
    MenuGroupePortee(doc, Point{10, 10}, n);
    return script.items;
  }
};

using Items = std::vector<std::string>;

TEST(GroupesDocument, UngroupedPopupEnablesAddJoinAndDuplicateOnly) {
  DocGroupe g({0, 0});
  // In the recorded items a trailing + marks an enabled item and a * a checked one.
  EXPECT_EQ(g.Popup(0, 0), (Items{"Add a member+", "Join the next staff+",
                                  "Delete the active members", "Ungroup", "Duplicate+", "Merge"}));
  // The last staff has no next staff to join.
  EXPECT_EQ(g.Popup(1, 0)[1], "Join the next staff");
  EXPECT_EQ(g.Etat(), "00 00 ");
}

// With the engine's own members, the name icon of a staff's header opens the popup of that
// staff's group (here the last staff: nothing after it to join).
TEST(GroupesDocument, TheNameIconOfTheHeaderOpensTheGroupPopup) {
  DocGroupe g({0, 0});
  testsupport::HooksSauves hooks;
  // The wiring call below replaces hooks that other tests share, so they are saved first and
  // restored before the expectation.
  hooks.Sauve();
  CablePorteesParticulieres();
  g.script.answer = 0;
  ActionEntetePortee(g.doc, Point{10, 10}, 1, 0);
  hooks.Restaure();
  EXPECT_EQ(g.script.items, (Items{"Add a member+", "Join the next staff", "Delete the active members",
                                   "Ungroup", "Duplicate+", "Merge"}));
}

// The point is the document window's: the popup opens at its screen position whatever port is
// current (the click is read while the document's offscreen is), not at the desk's corner.
TEST(GroupesDocument, ThePopupOpensAtTheClickInTheWindow) {
  DocGroupe g({0, 0});
  const Rect bounds{150, 300, 450, 900};
  DialogPtr fenetre = NewDialog(nullptr, &bounds, "", false, 0, reinterpret_cast<WindowPtr>(-1), false, nullptr, nullptr);
  ASSERT_NE(fenetre, nullptr);
  g.doc->window = fenetre;
  // Makes another port current, so a conversion that relied on the current port instead of the
  // document's window would give a different position.
  testsupport::CurrentDrawingPort ailleurs;
  Point ouverte{-1, -1};
  SetPopupScript(
      [](MenuRef, int16_t top, int16_t left, int16_t, void* user) -> int32_t {
        *static_cast<Point*>(user) = Point{top, left};
        return 0;
      },
      &ouverte);
  MenuGroupePortee(g.doc, Point{20, 30}, 0);
  SetPopupScript(nullptr, nullptr);
  // Detached before the dialog is disposed, because the fixture's destructor still works on the
  // document afterwards.
  g.doc->window = nullptr;
  DisposeDialog(fenetre);
  // The window's left edge is at 300 and the click is 30 inside it: 300 + 30 = 330.
  EXPECT_EQ(ouverte.h, 330);
}

TEST(GroupesDocument, GroupedPopupListsTheMembers) {
  DocGroupe g({0, 0, 0, 4});
  // The leading hyphen and the line break both come out as spaces in the menu. Staff 1, with an
  // empty name, is listed under the head's name with its member number, 2.
  SetNomPortee(g.S(0), "-Piano\nright");
  SetNomPortee(g.S(1), "");
  SetNomPortee(g.S(2), "Left");
  g.Joins(0, {2, 1, 2, 1});
  EXPECT_EQ(g.Popup(1, 0),
            (Items{"All members+", " Piano right+*", " Piano right 2+", "Left+*", "Staff 4+", "-",
                   "Add a member+", "Join the next staff+", "Delete the active members+",
                   "Ungroup+", "Duplicate+", "Merge+"}));
  // One member chosen: it alone is active; all members: every shown one.
  g.Popup(1, 4);
  // Item 4 is "Left", since "All members" comes first; that makes staff 2 the active one and
  // leaves the joins as they were.
  EXPECT_EQ(g.Etat(), "11 11 12 01 ");
  (*g.S(1))->shown = 0;
  g.Popup(1, 1);
  EXPECT_EQ(g.Etat(), "12 11 12 02 ");
}

TEST(GroupesDocument, DeletingActiveMembersStopsBeforeATrailingKind4Staff) {
  DocGroupe g({0, 0, 0, 4});
  g.Joins(1, {2, 2, 2});
  // Items 1 to 4 are "All members" and the three members, 5 is the separator, and the six commands
  // fill 6 to 11. The delete removes staves 1 and 2, although the kind-4 staff was active too.
  g.Popup(1, 8);  // 3 member items: g = 11, delete is g - 3
  ASSERT_EQ(g.Nb(), 2);
  EXPECT_EQ((*g.S(1))->kind, 4);
}

TEST(GroupesDocument, AddingAMemberNamesAnEmptyCopy) {
  DocGroupe g({0, 0});
  SetNomPortee(g.S(0), "Flute");
  // Gives the source staff one event, so that the zero count on the new member shows the events
  // were not copied.
  ASSERT_TRUE(InsereEvenement(g.S(0), 0));
  g.Popup(0, 1);
  ASSERT_EQ(g.Nb(), 3);
  EXPECT_STREQ((*g.S(1))->name, "Flute 2");
  EXPECT_EQ((*g.S(1))->eventCount, 0);
  EXPECT_EQ((*g.S(0))->eventCount, 1);
  // The new member sits right after its source and takes the active role from it; the old staff 1
  // moves to index 2, still ungrouped.
  EXPECT_EQ(g.Etat(), "11 02 00 ");
  EXPECT_EQ(NbPorteesGroupe(g.S(0)), 2);
}

// Unnamed staves (a piano's): the head and each added member are listed by their own numbers.
TEST(GroupesDocument, MembersAddedToAnUnnamedStaffAreNumberedApart) {
  DocGroupe g({0, 0});
  SetNomPortee(g.S(0), "");
  g.Popup(0, 1);
  // With two members listed, "Add a member" moves from item 1 to item 5: all, two members,
  // separator, add.
  g.Popup(0, 5);  // add a member to the group of two
  ASSERT_EQ(g.Nb(), 4);
  EXPECT_STREQ((*g.S(1))->name, "2");
  const Items items = g.Popup(0, 0);
  ASSERT_GE(items.size(), 4u);
  EXPECT_EQ(Items(items.begin() + 1, items.begin() + 4), (Items{"1+", "2+", "3+*"}));
}

TEST(GroupesDocument, GroupingTheSelectionLeavesTempoStavesOut) {
  DocGroupe g({0, 4, 0, 0, 0});
  (*g.score)->firstSelectedStaff = 0;
  (*g.score)->lastSelectedStaff = 3;
  // The selection covers staves 0 to 3. The kind-4 staff at index 1 is moved behind the three
  // others, to index 3, so that the joined staves are adjacent.
  GroupePorteesSelection(g.doc, true);
  EXPECT_EQ((*g.S(3))->kind, 4);
  EXPECT_EQ(g.Etat(), "12 12 02 00 00 ");

  DocGroupe one({0, 4, 4, 0});
  (*one.score)->firstSelectedStaff = 0;
  (*one.score)->lastSelectedStaff = 2;
  // Without its two kind-4 staves the selection holds a single staff, which is not enough for a
  // group.
  GroupePorteesSelection(one.doc, true);
  EXPECT_EQ(one.Etat(), "00 00 00 00 ");
}

TEST(GroupesDocument, GroupingStavesWithOtherSettings) {
  DocGroupe g({0, 0, 0});
  ASSERT_EQ(AjouteEntreesTableMesures(g.score, 4), 1);
  (*g.score)->measureCount = 4;
  // A setting at measure 2, added to the one the staff starts with, makes staff 1 differ from the
  // reference staff 0 and so brings up the confirmation.
  ASSERT_GE(SetReglagePorteeMesure(g.S(1), 2, nullptr, nullptr, 1, 0, -1), 0);
  ASSERT_EQ((*g.S(1))->settingsCount, 2);
  ASSERT_EQ((*g.S(0))->settingsCount, 1);
  (*g.score)->firstSelectedStaff = 0;
  (*g.score)->lastSelectedStaff = 2;
  SetReponseConfirmation(false);
  GroupePorteesSelection(g.doc, true);
  EXPECT_EQ(GetDernierMessageConfirme(), 400);
  EXPECT_EQ((*g.S(1))->settingsCount, 2);  // declined: kept
  SetReponseConfirmation(true);
  GroupePorteesSelection(g.doc, true);
  EXPECT_EQ(GetDernierMessageConfirme(), 400);
  EXPECT_EQ((*g.S(1))->settingsCount, 1);  // the reference's settings for every member
  EXPECT_EQ(g.Etat(), "12 12 02 ");

  // A kind-11 reference makes every member kind 11 with its grid.
  DocGroupe r({11, 0});
  (*r.S(0))->gridSubdivision = 8;
  (*r.score)->firstSelectedStaff = 0;
  (*r.score)->lastSelectedStaff = 1;
  GroupePorteesSelection(r.doc, false);
  EXPECT_EQ((*r.S(1))->kind, TypePorteePianoRoll);
  EXPECT_EQ((*r.S(1))->gridSubdivision, 8);
  EXPECT_EQ(r.Etat(), "12 02 ");
}

TEST(GroupesDocument, UngroupingAndJoiningTheNextStaff) {
  DocGroupe g({0, 0, 0, 0});
  g.Joins(0, {2, 1});
  g.Joins(2, {1, 2});
  // Two members give ten items, so the join is item 6. Both pairs become one group with every
  // member active, whatever their roles were.
  g.Popup(0, 6);  // g = 10, join is g - 4:: joins with the whole next group
  EXPECT_EQ(g.Etat(), "12 12 12 02 ");
  // Called with 1, 1, it still dissolves the whole group of four.
  DegroupePortees(g.doc, 1, 1, true);
  EXPECT_EQ(g.Etat(), "00 00 00 00 ");
}

TEST(GroupesDocument, MergingTwoStavesKeepsTheClipboard) {
  DocGroupe g({0, 0});
  ASSERT_EQ(AjouteEntreesTableMesures(g.score, 2), 1);
  (*g.score)->measureCount = 2;
  EvenementRecord a{}, b{};
  InitSymbole(&a, 60, 40320);
  InitSymbole(&b, 64, 40320);
  ASSERT_GE(InsereSymboleAuTemps(g.S(0), &a, 0, false, true, 1), 0);
  ASSERT_GE(InsereSymboleAuTemps(g.S(1), &b, 0, false, true, 1), 0);
  // Starts from an empty clipboard, so any "Tevt" data found at the end could only come from the
  // merge.
  ZeroScrap();
  ASSERT_EQ(PutScrap(3, FourCC("TEXT"), "abc"), 0);
  // Merging a staff with itself is refused with 0 and changes nothing; the next call still finds
  // two staves.
  EXPECT_EQ(FusionnePortees(g.doc, 0, 0), 0);
  EXPECT_EQ(FusionnePortees(g.doc, 0, 1), 1);
  ASSERT_EQ(g.Nb(), 1);
  std::string pitches;
  for (int32_t i = 0; i < (*g.S(0))->eventCount; ++i) {
    const auto& e = reinterpret_cast<const EvenementRecord*>(*(*g.S(0))->events)[i];
    if (e.pitch >= 0) pitches += std::to_string(e.pitch) + "@" + std::to_string(GetDebutEvenement(g.S(0), i)) + " ";
  }
  // Both notes start at time 0 and end up as a chord in the surviving staff. Rests have a negative
  // pitch and are skipped above.
  EXPECT_EQ(pitches, "64@0 60@0 ");
  EXPECT_EQ(GetScrap(nullptr, FourCC("TEXT"), nullptr), 3);
  // -102 is the Scrap Manager's answer for a type that is absent, while the three bytes of text
  // are still there.
  EXPECT_EQ(GetScrap(nullptr, FourCC("Tevt"), nullptr), -102);
  ZeroScrap();
}

}  // namespace
