// The names of the microtonal accidental kinds: each kind's own, with its cents on request, and
// the kind a name reads back as.
#include "engine/instruments/Alterations.h"

#include <gtest/gtest.h>

#include <utility>

#include "engine/score/Microtons.h"
#include "support/ScoreHelpers.h"

namespace {

// Every kind of the list has a name of its own that reads back as that kind.
TEST(NomsAlterations, EachKindIsNamedAndItsNameReadsBackAsIt) {
  RessourcesApplication res;
  ASSERT_GT(res.ref, 0);
  char nom[256];
  NomAlteration(50, false, nom, sizeof nom);
  EXPECT_STREQ(nom, "Three-quarter-tone sharp");
  NomAlteration(228, true, nom, sizeof nom);
  EXPECT_STREQ(nom, "-14/12 tone (strokes) (-233)");
  NomAlteration(999, true, nom, sizeof nom);
  EXPECT_STREQ(nom, "") << "a kind outside the list";
  NomAlterationMicrotonale(52, nom, sizeof nom);
  EXPECT_STREQ(nom, "Quarter-tone flat");
  EXPECT_EQ(AlterationParNom("quarter-tone FLAT"), 52);
  EXPECT_EQ(AlterationParNom("Half-tone sharp"), 0);
  EXPECT_EQ(AlterationParNom(""), 0);
  EXPECT_EQ(AlterationParNom(nullptr), 0);
  for (int32_t i = 0; i < NbAlterations(); ++i) {
    const int32_t k = kListeAlterations[i];
    NomAlteration(k, false, nom, sizeof nom);
    EXPECT_NE(nom[0], 0) << k;
    EXPECT_EQ(AlterationParNom(nom), k) << nom;
  }
}

// The palettes' centring offsets: the ranges' ends and the kinds between them, and 0 elsewhere.
TEST(NomsAlterations, ThePalettesCentringOffsetsFollowTheKindsRanges) {
  const std::pair<int32_t, int32_t> cas[] = {
      {50, 0},  {51, 0},  {52, 2},  {53, 2},  {100, 0}, {101, -3}, {206, 0}, {207, 3}, {213, 3}, {214, 0},
      {215, 3}, {216, -2}, {217, 3}, {221, 3}, {222, -1}, {223, 3},  {229, 3}, {230, 0}, {262, 0}, {299, 0},
      {300, 2}, {307, 2}, {308, 3}, {315, 3}, {316, 0}, {357, 0},  {-52, 0}, {1052, 0},
  };
  for (const auto& [kind, offset] : cas) EXPECT_EQ(DecalageVerticalAlteration(kind), offset) << kind;
}

}  // namespace
