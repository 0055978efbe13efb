#include "engine/stafftypes/CouleursPistes.h"

#include <gtest/gtest.h>

#include "engine/score/Groupes.h"
#include "engine/score/Portee.h"
#include "support/ScoreFixture.h"

namespace {

class CouleursPistes : public ScoreFixture {
 protected:
  void SetUp() override { MakeScore(1); }
  // A group of n staves with automatic colours on its head.
  std::vector<PorteeHandle> Groupe(int n) {
    std::vector<PorteeHandle> g;
    for (int i = 0; i < n; ++i) {
      PorteeHandle s = AddStaff({}, 11);
      (*s)->index = static_cast<int16_t>(i);
      (*s)->groupRole = RoleGroupeActif;
      (*s)->joinToNext = i + 1 < n ? 1 : 0;
      g.push_back(s);
    }
    (*g[0])->pianoRoll.rollAutoColours = 1;
    return g;
  }
  static uint32_t Fond(PorteeHandle s) {
    const RGBColor& c = (*s)->pianoRoll.trackColour.color;
    return (uint32_t(c.red >> 8) << 16) | (uint32_t(c.green >> 8) << 8) | uint32_t(c.blue >> 8);
  }
};

TEST_F(CouleursPistes, GroupTakesPairsInOrderAndANewTrackTheFirstFree) {
  std::vector<PorteeHandle> g = Groupe(3);
  AttribueCouleursGroupe(g[1]);
  EXPECT_EQ(Fond(g[0]), 0x1AEADEu);
  EXPECT_EQ(Fond(g[1]), 0xF0AFD2u);
  EXPECT_EQ(Fond(g[2]), 0x7DE084u);
  EXPECT_EQ((*g[2])->pianoRoll.trackTextColour.color.red, 0);
  // The middle track's pair is the first free one again; a track keeps its own.
  (*g[1])->pianoRoll.trackColour.color = RGBColor{};
  AttribueCouleurPiste(g[1]);
  EXPECT_EQ(Fond(g[1]), 0xF0AFD2u);
  AttribueCouleurPiste(g[0]);
  EXPECT_EQ(Fond(g[0]), 0x1AEADEu);
  // Without automatic colours nothing changes.
  (*g[0])->pianoRoll.rollAutoColours = 0;
  (*g[2])->pianoRoll.trackColour.color = RGBColor{};
  AttribueCouleurPiste(g[2]);
  EXPECT_EQ(Fond(g[2]), 0u);
}

TEST_F(CouleursPistes, SearchWrapsWhenEveryPairIsUsed) {
  std::vector<PorteeHandle> g = Groupe(27);
  AttribueCouleursGroupe(g[0]);
  EXPECT_EQ(Fond(g[23]), 0x3FA64Bu);
  // Tracks 24, 25, 26 find no free pair and take their place modulo 24.
  EXPECT_EQ(Fond(g[24]), 0x1AEADEu);
  EXPECT_EQ(Fond(g[26]), 0x7DE084u);
  EXPECT_EQ((*g[25])->pianoRoll.trackTextColour.color.red, 0);
}

}  // namespace
