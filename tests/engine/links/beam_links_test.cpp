/*
 * Checks how beam links between notes get their beam counts and how chains of links are walked,
 * put in order and marked. Two tests work on durations alone; the others build a staff of notes,
 * join them with RelieSymboles or the fixture's Link, and read the link data back. A link's data
 * is kept on the note where it starts, so note 1 holds the link from 1 to 2.
 */
#include <gtest/gtest.h>

#include "engine/links/LiensLigatures.h"
#include "engine/layout/GeometrieMesures.h"
#include "engine/score/Recalcul.h"
#include "links_fixture.h"

namespace {

class BeamLinks : public LinksFixture {
 protected:
  static BlocLigature Bloc(PorteeHandle s, int32_t n) {
    BlocLigature b{};
    EXPECT_TRUE(GetDonneesLiaison2(s, n, &b));
    return b;
  }
};

// Each entry is the shortest duration for its count: 20160 up to 40319 give one beam, 10080 gives
// two. Whole notes and longer go negative, half and quarter notes share 0, and the count stops at
// 7.
TEST(BeamCount, FollowsTheDurationTable) {
  struct {
    int32_t ticks, beams;
  } cas[] = {{645120, -3}, {645119, -2}, {322560, -2}, {161280, -1}, {80640, 0}, {40320, 0},
             {40319, 1},   {20160, 1},   {10080, 2},   {5040, 3},    {2520, 4},  {1260, 5},
             {630, 6},     {629, 7},     {0, 7}};
  for (auto c : cas) EXPECT_EQ(GetNbCrochetsDuree(c.ticks), c.beams) << c.ticks;
}

TEST(BeamCount, AppliesTheTupletRatio) {
  EvenementRecord e{};
  e.duration = 20160;  // an eighth
  e.ratio = 0x11;
  EXPECT_EQ(GetNbCrochetsSymbole(&e), 1);
  // The high digit is the number of notes, the low one the time they fill: 20160 x 2 / 3 = 13440,
  // which falls in the two-beam range.
  e.ratio = 0x32;  // three in the time of two: 13440 ticks written
  EXPECT_EQ(GetNbCrochetsSymbole(&e), 2);
}

TEST_F(BeamLinks, NewLinkGetsTheLevelsOfItsNotes) {
  struct {
    int32_t a, b, debut, fin, coupure;
  } cas[] = {
      {20160, 10080, 1, 2, 75},  // eighth then sixteenth: the stub is on the end side
      {10080, 20160, 2, 1, 25},
      {20160, 20160, 1, 1, 50},
  };
  for (auto c : cas) {
    MakeScore(2);
    PorteeHandle s = Staff({{60, c.a}, {62, c.b}});
    ASSERT_TRUE(RelieSymboles(s, 0, s, 1, JeuLigatures));
    BlocLigature b = Bloc(s, 0);
    EXPECT_EQ(b.ligaturesDebut, c.debut) << c.a << " " << c.b;
    EXPECT_EQ(b.ligaturesFin, c.fin);
    EXPECT_EQ(b.positionCoupure, c.coupure);
    // Each case needs a fresh score, so the fixture is torn down by hand. Clearing both members
    // keeps the automatic TearDown from meeting the freed score again.
    LinksFixture::TearDown();
    staves.clear();
    score = nullptr;
  }
}

TEST_F(BeamLinks, LongNotesLeaveStoredCountsAlone) {
  MakeScore(4);
  // 322560 ticks and more give -2: not written when a neighbour is adjusted. The
  // whole note counts double through its ratio and fills its measure uncut.
  PorteeHandle s = Staff({{60, 80640}, {62, 80640}, {64, 161280}});
  Ev(s, 2).ratio = 0x24;
  Link(s, 0, s, 1, 1, JeuLigatures);
  Link(s, 1, s, 2, 2, JeuLigatures);
  // Note 2 counts 161280 x 4 / 2 = 322560 ticks, hence -2. The planted 1 shows that adjusting note
  // 1 does not store that value at the far end.
  GetObjetSymbole(s, 1)->ligature.ligaturesFin = 1;
  AjusteLigaturesSymbole(s, 1);
  BlocLigature b = Bloc(s, 1);
  EXPECT_EQ(b.ligaturesFin, 1);  // the default stays
}

TEST_F(BeamLinks, ChainWalksBothWaysAndSeesTuplets) {
  MakeScore(2);
  PorteeHandle s = Staff({{60, 13440}, {62, 13440}, {64, 13440}});
  Ev(s, 1).ratio = 0x32;
  Link(s, 0, s, 1, 1, JeuLigatures);
  Link(s, 1, s, 2, 2, JeuLigatures);
  PorteeHandle fs = nullptr, ls = nullptr;
  int32_t f = -1, l = -1;
  bool triolet = false;
  // Starting from the middle note, the walk must go both ways to find 0 and 2. Only that note has
  // a tuplet ratio, and it is enough to flag the chain.
  EXPECT_EQ(GetChaineLigature(s, 1, &fs, &f, &ls, &l, &triolet), 3);
  EXPECT_EQ(f, 0);
  EXPECT_EQ(l, 2);
  EXPECT_TRUE(triolet);
  // A damaged chain that loops ends its walks.
  Link(s, 2, s, 0, 3, JeuLigatures);
  EXPECT_LE(GetChaineLigature(s, 0, nullptr, nullptr, nullptr, nullptr, nullptr), 5);
}

TEST_F(BeamLinks, ChainOutOfOrderIsRelinkedLeftToRight) {
  MakeScore(2);
  PorteeHandle s = Staff({{60, 20160}, {62, 20160}, {64, 20160}});
  // Order is judged by x position, so the layout is invalidated first and the notes are confirmed
  // to run left to right.
  InvalideCalculsPartition(score, RecalculHorizontal | RecalculTemps);
  ASSERT_LT(GetXEvenement(s, 0), GetXEvenement(s, 1));
  ASSERT_LT(GetXEvenement(s, 1), GetXEvenement(s, 2));
  // 0 -> 2 -> 1: the second member lies right of the third.
  Link(s, 0, s, 2, 5, JeuLigatures);
  Link(s, 2, s, 1, 6, JeuLigatures);
  EXPECT_TRUE(TrieChaineLigature(s, 2));
  // Links are compared with each other and not with 5 and 6, because sorting may renumber them; 0
  // means no link on that side.
  Ends e0 = EndsOf(s, 0, JeuLigatures), e1 = EndsOf(s, 1, JeuLigatures), e2 = EndsOf(s, 2, JeuLigatures);
  EXPECT_EQ(e0.in, 0);
  EXPECT_GT(e0.out, 0);
  EXPECT_EQ(e1.in, e0.out);
  EXPECT_GT(e1.out, 0);
  EXPECT_EQ(e2.in, e1.out);
  EXPECT_EQ(e2.out, 0);
  EXPECT_FALSE(TrieChaineLigature(s, 0));  // now in order
}

TEST_F(BeamLinks, MarkedLinksAreSeenFromEitherEnd) {
  MakeScore(2);
  PorteeHandle s = Staff({{60, 20160}, {62, 20160}, {64, 20160}});
  Link(s, 0, s, 1, 1, JeuLigatures);
  Link(s, 1, s, 2, 2, JeuLigatures);
  // Marks the link from 1 to 2. Note 1 also ends the link from 0, which stays unmarked, so it
  // counts as a marked start but not as a marked end.
  GetObjetSymbole(s, 1)->ligature.marque = 1;
  EXPECT_FALSE(EstDebutLigatureMarquee(s, 0));
  EXPECT_TRUE(EstDebutLigatureMarquee(s, 1));
  EXPECT_TRUE(EstFinLigatureMarquee(s, 2));
  EXPECT_FALSE(EstFinLigatureMarquee(s, 1));
}

}  // namespace
