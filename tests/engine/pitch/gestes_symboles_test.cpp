/*
 * Checks the limits and bit layouts behind edits to stems, accidentals, dots and slurs. The first
 * two tests feed tables of values to plain functions and need no score. The third calls setters
 * that take a staff and an event index, then reads the stored fields back from the event. The last
 * builds a document too, because the selection that decides which slurs turn is set there.
 */
#include "engine/pitch/GestesSymboles.h"

#include <gtest/gtest.h>

#include "engine/links/OstLiaison.h"
#include "engine/links/OstLiaisonCoule.h"
#include "engine/score/ChampsEvenement.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "engine/score/PorteeList.h"
#include "engine/score/TableMesures.h"
#include "engine/score/TempsEvenements.h"
#include "engine/selection/Selection.h"
#include "support/ScoreFixture.h"

// The sign gives the direction and the magnitude the height, held between 1 and 127: 0 becomes a
// downward stem of 1, and -128 an upward stem of 127.
TEST(GestesSymboles, StemLengthsAndRanges) {
  struct Cas {
    int32_t length;
    int height;
    bool down;
  } cas[] = {{0, 1, true}, {40, 40, true}, {-40, 40, false}, {128, 127, true}, {500, 127, true},
             {-127, 127, false}, {-128, 127, false}};
  for (const Cas& c : cas) {
    uint8_t h = 0;
    // Starts as the opposite of the expected direction, so a call that left it unwritten would
    // fail.
    bool down = !c.down;
    HampeDepuisLongueur(c.length, &h, &down);
    EXPECT_EQ(h, c.height) << c.length;
    EXPECT_EQ(down, c.down) << c.length;
  }
  EXPECT_EQ(BorneDecalageAlteration(-50), -20);
  EXPECT_EQ(BorneDecalageAlteration(7), 7);
  EXPECT_EQ(BorneDecalagePoint(40), 32);
  EXPECT_EQ(BorneDecalagePoint(-33), -32);
  EXPECT_EQ(BorneDecalageAppoggiatures(-300), -100);
  EXPECT_EQ(BorneDecalageAppoggiatures(101), 100);
}

TEST(GestesSymboles, AccidentalMenuTicksAndChoices) {
  // Code 3 (flat) is ticked on item 5; bits 3 to 5 on items 10 to 12.
  EXPECT_EQ(ItemsCochesAlteration(3), 1u << 5);
  EXPECT_EQ(ItemsCochesAlteration(2 | 0x08 | 0x20), (1u << 3) | (1u << 10) | (1u << 12));
  EXPECT_EQ(ItemsCochesAlteration(0), 1u << 6);
  // Items 3 to 8 replace the low three bits and keep the others: 0x13 with item 6 gives 0x10. Item
  // 10 toggles its bit, so 2 becomes 0x0A and the same choice again gives 2. Items 0, 1 and 9
  // change nothing.
  struct Cas {
    uint8_t before;
    int16_t choice;
    uint8_t after;
  } cas[] = {{2, 5, 3}, {0x12, 3, 0x12}, {0x13, 6, 0x10}, {2, 7, 4}, {2, 8, 5}, {2, 4, 1},
             {2, 10, 0x0A}, {0x0A, 10, 2}, {2, 11, 0x12}, {2, 12, 0x22}, {3, 1, 3}, {3, 9, 3}, {3, 0, 3}};
  for (const Cas& c : cas) EXPECT_EQ(AppliqueChoixAlteration(c.before, c.choice), c.after) << c.choice;
}

class GestesSymbolesPortee : public ScoreFixture {};

TEST_F(GestesSymbolesPortee, PerSymbolValuesStayInRange) {
  MakeScore(1);
  PorteeHandle s = AddStaff({{60, 40320}, {HauteurSilence, 40320}});
  uint8_t change = 0;
  int32_t v = -90;
  EXPECT_EQ(SetDecalageAlterationSymbole(s, 0, &v, &change), 1);
  EXPECT_EQ(GetDecalageAlteration(Ev(s, 0)), -20);
  int32_t points[2] = {50, -50};
  EXPECT_EQ(SetDecalagePoints(s, 0, points, &change), 1);
  EXPECT_EQ(static_cast<int8_t>(Ev(s, 0).rest[champs_evenement::kPointDecalageX]), 32);
  EXPECT_EQ(static_cast<int8_t>(Ev(s, 0).rest[champs_evenement::kPointDecalageY]), -32);
  v = 300;
  EXPECT_EQ(SetHauteurHampe(s, 0, &v, &change), 1);
  EXPECT_EQ(Ev(s, 0).rest[champs_evenement::kHauteurHampe], 127);
  EXPECT_EQ(SetHauteurHampe(s, 1, &v, &change), 0);  // a rest has no stem
  EXPECT_EQ(change, 0);
  int16_t type = 1;
  EXPECT_EQ(SetTypeHampe(s, 0, &type, &change), 1);
  EXPECT_EQ(Ev(s, 0).stemOverride, 1);
  EXPECT_TRUE(Ev(s, 0).flags & EvtHampeBas);
  type = 2;
  SetTypeHampe(s, 0, &type, &change);
  EXPECT_FALSE(Ev(s, 0).flags & EvtHampeBas);
  // The staff holds two events, so index 5 is refused.
  EXPECT_EQ(SetTypeHampe(s, 5, &type, &change), 0);
}

namespace {

class SensLiaisonsSelection : public ScoreFixture {
 protected:
  DocumentPartition* doc = nullptr;
  void SetUp() override {
    doc = NouvelEnregistrementDocument();
    score = NouvellePartition(doc);
    doc->currentScore = score;
  }
  // The score goes first, while the document it is removed from still exists; clearing the
  // inherited pointer then leaves nothing dangling.
  void TearDown() override {
    SupprimePartitionDuDocument(doc, score);
    IxelDisposePtr(reinterpret_cast<Ptr>(doc));
    score = nullptr;
  }
};

// Slurs up and down turn the slurs that start and end among the selected notes, and leave a
// slur that runs out of the selection as it is.
TEST_F(SensLiaisonsSelection, OnlyTheLinksInsideTheSelectionTurn) {
  PorteeHandle s = CreePortee(score, 0);
  ASSERT_NE(s, nullptr);
  for (int i = 0; i < 4; ++i) {
    EvenementRecord e{};
    InitSymbole(&e, static_cast<int8_t>(60 + 2 * i), 40320);
    ASSERT_GE(AjouteNoteAuTemps(s, &e, i * 40320, true), 0);
  }
  AjusteNbMesures(score, true);
  ASSERT_TRUE(RelieSymboles(s, 0, s, 1, JeuLiaisons));
  ASSERT_TRUE(RelieSymboles(s, 2, s, 3, JeuLiaisons));
  for (int32_t n : {0, 2}) SetSensLiaison(s, n, false);
  auto dessus = [&](int32_t n) {
    BlocLiaison b{};
    EXPECT_TRUE(GetDonneesLiaison(s, n, &b));
    return b.hauteur < 0 && b.debutDy < 0;
  };
  // Notes 0 to 2: the first slur inside, the second leaving it.
  SetScoreSelection(doc, 0, 0, 2 * 40320 + 1, 0, 0);
  // The range ends at tick 80641, one past the start of note 2, so note 2 is in and note 3, at
  // 120960, is out.
  ChangeSensLiaisonsSelection(doc, true);
  EXPECT_TRUE(dessus(0));
  EXPECT_FALSE(dessus(2));
  SetScoreSelection(doc, 0, 0, 4 * 40320, 0, 0);
  ChangeSensLiaisonsSelection(doc, true);
  EXPECT_TRUE(dessus(2));
  ChangeSensLiaisonsSelection(doc, false);
  EXPECT_FALSE(dessus(0));
  EXPECT_FALSE(dessus(2));
}

}  // namespace
