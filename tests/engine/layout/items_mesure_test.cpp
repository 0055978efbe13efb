#include "engine/layout/ItemsMesure.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/score/EvenementRecord.h"
#include "engine/score/TimeModel.h"
#include "tests/engine/links/links_fixture.h"

namespace {

class ItemsMesure : public LinksFixture {
 protected:
  struct Place {
    int32_t temps, genre;
    uint8_t lie;
    bool operator==(const Place&) const = default;
  };
  std::vector<Place> Places(PorteeHandle s, int32_t mode, int32_t count, int16_t m, bool fallback) {
    PositionSyllabe items[kPositionsSyllabesMax];
    const int16_t n = CollectMeasureItems(items, s, mode, count, m, false, true, fallback, false);
    std::vector<Place> v;
    for (int16_t i = 0; i < n; ++i) v.push_back({items[i].temps, items[i].genre, items[i].lie});
    return v;
  }
};

TEST_F(ItemsMesure, NotesGiveOnePlacePerChordAndRestsMarkTheNoteBefore) {
  MakeScore(3);
  const int32_t q = 40320;
  // Bar 0: a note, a rest, a two-note chord, a rest. Bar 1: a measure rest. Bar 2: a
  // note tied over the bar line (the score ends before it does).
  PorteeHandle s = Staff({{60, q}, {-1, q}, {62, q, EvtChaine}, {65, q}, {-1, q},
                          {HauteurSilenceMesure, 4 * q}, {67, 6 * q}});
  EXPECT_EQ(Places(s, PlacementNotes, 0, 0, false), (std::vector<Place>{{0, 1, 0}, {2 * q, 1, 0}}));
  EXPECT_TRUE(Places(s, PlacementNotes, 0, 1, false).empty());
  const int32_t g = GetGroupementTemps(score, 1), d = GetDureeMesure(score, 1);
  std::vector<Place> temps = Places(s, PlacementNotes, 0, 1, true);
  ASSERT_EQ(static_cast<int32_t>(temps.size()), g);
  EXPECT_EQ(temps.back(), (Place{MulDivRound(g - 1, d, g), 2, 0}));
  EXPECT_EQ(Places(s, PlacementNotes, 0, 2, false), (std::vector<Place>{{0, 0, 1}}));
  // The note places of text line 1, with the beat groups as fallback.
  PositionSyllabe items[kPositionsSyllabesMax];
  EXPECT_EQ(CollectMeasureNoteItems(items, s, 0, false), 2);
  EXPECT_EQ(CollectMeasureNoteItems(items, s, 1, false), 0);
  EXPECT_EQ(CollectMeasureNoteItems(items, s, 1, true), g);
  EXPECT_EQ(items[1].genre, 2);
}

TEST_F(ItemsMesure, DivisionsByMode) {
  MakeScore(6);
  PorteeHandle s = Staff();
  const int32_t d = GetDureeMesure(score, 0);
  // Mode 0, count 2: one place in bars 0, 2 and 4 only.
  for (int16_t m = 0; m < 6; ++m)
    EXPECT_EQ(Places(s, PlacementMesures, 2, m, true).size(), m % 2 == 0 ? 1u : 0u) << m;
  struct Case {
    int32_t mode, count;
    bool fallback;
    std::vector<int32_t> temps;
  } cases[] = {
      {PlacementMesures, 0, true, {}},
      {PlacementDivisions, 3, true, {0, d / 3, 2 * d / 3}},
      {PlacementDivisions, 0, true, {}},
      {PlacementDivisions, 3, false, {}},  // no note: divisions only with the fallback
      {PlacementSignature, 0, true, {0, d / 4, d / 2, 3 * d / 4}},
      {5, 3, true, {}},
  };
  for (const Case& c : cases) {
    std::vector<int32_t> t;
    for (const Place& p : Places(s, c.mode, c.count, 0, c.fallback)) t.push_back(p.temps);
    EXPECT_EQ(t, c.temps) << c.mode << " " << c.count;
  }
  // Widths of divisions: the measure's width shared out.
  PositionSyllabe items[kPositionsSyllabesMax];
  ASSERT_EQ(CollectMeasureItems(items, s, PlacementDivisions, 2, 0, true, true, true, true), 2);
  EXPECT_EQ(items[1].largeurSymbole, items[0].largeurSymbole);
  EXPECT_EQ(items[0].largeurSuivante, items[1].x - items[0].x);
}

}  // namespace
