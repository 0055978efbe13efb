/*
 * Checks how played lengths are set for notes inside slurs and for the others, and how the dialog
 * edits the two lengths and their switches. The fixture writes eight quarters with a slur over
 * notes 1 to 3 and a tie from 5 to 6, then tests select notes, apply the settings and read the
 * lengths back. A note counts as inside from the start of a slur up to the note before its end;
 * the end note and tied notes count as others.
 */
#include "engine/dialogs/editing/DureesLiaisons.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/dialoghelpers/ItemsDialogue.h"
#include "engine/links/OstLiaison.h"
#include "engine/score/AccesEvenements.h"
#include "engine/utils/BaseItemsDialogue.h"
#include "engine/score/Evenements.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/SelectionPartition.h"
#include "support/DialogScript.h"
#include "support/ScoreHelpers.h"

namespace {

// The length of a quarter in score time, so note i starts at i * 40320.
constexpr int32_t kNoire = 40320;

class DureesLiaisons : public ::testing::Test {
 protected:
  DocumentUnePartition d;
  PartitionHandle score = d.score;
  PorteeHandle p = nullptr;

  // Eight quarters; a slur from note 1 to note 3 and a tie from note 5 to note 6.
  void SetUp() override {
    // These settings are global and the dialog test changes them, so each test starts again from
    // 110 inside slurs and 40 elsewhere, both switched on.
    SetReglagesDureesLiaisons({true, 110, true, 40});
    p = CreePorteeAvecClef(score, TypePorteeNotation, 1, false);
    for (int i = 0; i < 8; ++i) {
      EvenementRecord e;
      InitSymbole(&e, 60 + i, kNoire);
      AjouteNoteAuTemps(p, &e, i * kNoire, false);
    }
    ASSERT_TRUE(RelieSymboles(p, 1, p, 3, JeuLiaisons));
    ASSERT_TRUE(RelieSymboles(p, 5, p, 6, JeuLiaisons));
    BlocLiaison b{};
    // The link is read, changed and written back, so its other fields stay as RelieSymboles made
    // them. Type 2 is what turns this second link into a tie.
    ASSERT_TRUE(GetDonneesLiaison(p, 5, &b));
    b.typeLien = 2;
    SetDonneesLiaison(p, 5, &b);
  }
  void TearDown() override { SetDialogScript(nullptr, nullptr); }

  // The notes from `first` to `last` (inclusive) in the range form.
  void SelectionneNotes(int first, int last) {
    (*score)->selectionKind = SelectionPlage;
    (*score)->firstSelectedStaff = (*score)->lastSelectedStaff = 0;
    (*score)->selectionStart = first * kNoire;
    (*score)->selectionEnd = (last + 1) * kNoire;
  }
  // The notes start at a played length of 100, so 100 in a result means that the note was not
  // changed.
  std::vector<int> Longueurs() {
    std::vector<int> v;
    for (int i = 0; i < 8; ++i) v.push_back(static_cast<int>(acces_evenements::Evts(p)[i].playedLength));
    return v;
  }
};

}  // namespace

TEST_F(DureesLiaisons, ARangeStartingInsideASlurKnowsItAndTheSlurEndAndATieCountAsOutside) {
  SelectionneNotes(2, 6);
  int32_t first = -1, end = -1;
  GetPlageSelectionPorteeNumero(score, 0, &first, &end);
  ASSERT_EQ(first, 2);
  // The selection runs from 2 * 40320 to 7 * 40320, and the end index is exclusive: notes 2 to 6.
  ASSERT_EQ(end, 7);
  EXPECT_TRUE(AppliqueDureesLiaisonsPartition(score));
  // Note 2 gets 110 although the slur began on note 1, outside the selection. Note 3 ends the slur
  // and gets 40, as do 4 and the tied 5 and 6.
  EXPECT_EQ(Longueurs(), (std::vector<int>{100, 100, 110, 40, 40, 40, 40, 100}));
}

TEST_F(DureesLiaisons, EachPairOfSwitchesChangesOnlyItsNotes) {
  struct Cas {
    bool dans, autres;
    std::vector<int> attendu;
  };
  const Cas cas[] = {
      {true, true, {40, 110, 110, 40, 40, 40, 40, 40}},
      {true, false, {100, 110, 110, 100, 100, 100, 100, 100}},
      {false, true, {40, 100, 100, 40, 40, 40, 40, 40}},
      {false, false, {100, 100, 100, 100, 100, 100, 100, 100}},
  };
  for (const Cas& c : cas) {
    // Lengths remain from one case to the next, so they are reset; otherwise a switched-off group
    // would show the previous case's values.
    for (int i = 0; i < 8; ++i) acces_evenements::Evts(p)[i].playedLength = 100.0f;
    SetReglagesDureesLiaisons({c.dans, 110, c.autres, 40});
    SelectionneNotes(0, 7);
    // With both switches off nothing can change, and the function reports false.
    EXPECT_EQ(AppliqueDureesLiaisonsPartition(score), c.dans || c.autres) << c.dans << c.autres;
    EXPECT_EQ(Longueurs(), c.attendu) << c.dans << c.autres;
  }
}

TEST_F(DureesLiaisons, NotesSelectedOneByOneChangeAloneWithTheSlurFollowedFromTheStart) {
  acces_evenements::Evts(p)[2].marks |= MarqueSelection;
  acces_evenements::Evts(p)[4].marks |= MarqueSelection;
  (*p)->selectedSymbols = 1;
  (*score)->selectionKind = SelectionEvenements;
  EXPECT_TRUE(AppliqueDureesLiaisonsPartition(score));
  // Note 2 is known to be inside the slur though note 1, where it starts, is not selected.
  // Neighbours of the selected notes keep 100.
  EXPECT_EQ(Longueurs(), (std::vector<int>{100, 100, 110, 100, 40, 100, 100, 100}));
}

TEST_F(DureesLiaisons, TheDialogClampsTypedValuesAndCancelKeepsTheSettings) {
  RessourcesApplication res;
  testsupport::ScriptDialogue s;
  int16_t vus[4] = {};
  // The boxes are read before the click on item 5 switches the second one off. Typed values are
  // out of range on purpose: 900 becomes 500 and -5 becomes 0 once OK is handled.
  s.pas = {{5, [&](DialogPtr dlg) {
              vus[0] = static_cast<int16_t>(GetValItem(dlg, 3)), vus[1] = static_cast<int16_t>(GetValItem(dlg, 5));
              vus[2] = GetValTexteItem(dlg, 4), vus[3] = GetValTexteItem(dlg, 6);
              SetTexteItem(dlg, 4, "900");
              SetTexteItem(dlg, 6, "-5");
            }},
           {1, nullptr}};
  SetDialogScript(testsupport::JoueScriptDialogue, &s);
  ASSERT_TRUE(DialogueDureesLiaisons());
  EXPECT_EQ(std::vector<int16_t>(vus, vus + 4), (std::vector<int16_t>{1, 1, 110, 40}));
  ReglagesDureesLiaisons r = GetReglagesDureesLiaisons();
  EXPECT_TRUE(r.changeDansLiaisons);
  EXPECT_FALSE(r.changeAutres);
  EXPECT_EQ(r.dureeDansLiaisons, 500);
  // The length is stored even though its switch is now off.
  EXPECT_EQ(r.dureeAutres, 0);

  testsupport::ScriptDialogue t;
  // A switch is clicked and a valid 77 typed, so values still at 500 and true can come from Cancel
  // alone and not from the clamping.
  t.pas = {{3, [](DialogPtr dlg) { SetTexteItem(dlg, 4, "77"); }}, {2, nullptr}};
  SetDialogScript(testsupport::JoueScriptDialogue, &t);
  EXPECT_FALSE(DialogueDureesLiaisons());
  r = GetReglagesDureesLiaisons();
  EXPECT_EQ(r.dureeDansLiaisons, 500);
  EXPECT_TRUE(r.changeDansLiaisons);
}
