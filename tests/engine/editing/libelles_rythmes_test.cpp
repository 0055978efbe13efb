/*
 * Checks the name and bar number shown for a rhythm at successive measures of a range. The fixture
 * stores two patterns in the score; Positions points range 0 at a pattern by its key and collects
 * the labels of measures 2 to 5. The test has to add that range before it first calls Positions.
 */
#include "engine/editing/LibellesRythmes.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/chords/Chords.h"
#include "engine/links/Plages.h"
#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/score/Partition.h"
#include "support/ScoreFixture.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

class LibellesRythmes : public ScoreFixture {
 protected:
  void SetUp() override {
    MakeScore(20);
    (*score)->rangeList1 = NouvelleListePlages(1);
    Handle patterns = IxelNewHandleClear(2 * static_cast<int32_t>(sizeof(MotifRythme)), FourCC("test"));
    auto* r = reinterpret_cast<MotifRythme*>(*patterns);
    std::strcpy(r[0].name, "Rock");
    r[0].values[0] = 3;  // three bars of 2/4
    r[0].values[1] = 2;
    r[0].values[2] = 4;
    std::strcpy(r[1].name, "Valse");
    r[1].values[0] = 1;  // one bar of 3/4
    r[1].values[1] = 3;
    r[1].values[2] = 4;
    (*score)->rhythmMatrix = patterns;
    (*score)->rhythmCount = 2;
  }
  void TearDown() override {
    // Patterns and ranges hang on the score, so they are released before the base class's own
    // teardown.
    LibereMotifsPartition(score);
    LibereListePlages(&(*score)->rangeList1);
    ScoreFixture::TearDown();
  }
  std::vector<std::string> Positions(int16_t key, std::string* name) {
    PlagesDe((*score)->rangeList1)[0].key = key;
    std::vector<std::string> out;
    char n[256], position[64];
    for (int m = 2; m <= 5; ++m) {
      EtiquetteRangeeRythme(score, (*score)->rangeList1, 0, m, n, position);
      out.emplace_back(position);
    }
    *name = n;
    return out;
  }
};

TEST_F(LibellesRythmes, CellsShowTheRhythmAndItsBar) {
  ASSERT_GE(AjoutePlage((*score)->rangeList1, -1, 0, 2, 7, 0), 0);
  using V = std::vector<std::string>;
  // Rock advances 2 bars of its 3 per measure: 0, 2, 4, 6 modulo 3 give bars 1, 3, 2, 1. For Valse
  // the measures start at beats 0, 4, 8, 12, which modulo 3 leave 0, 1, 2, 0; only a remainder of
  // 0 is a bar start, the others show a dash.
  struct Cas {
    int16_t key;
    const char* name;
    V positions;
  } cas[] = {
      {0, "Rock", V{"1", "3", "2", "1"}},  // two pattern bars to a measure of 4/4
      {1, "Valse", V{"1", "-", "-", "1"}},  // 3/4 bars meet the 4/4 measures every third
      {-1, "", V{"", "", "", ""}},          // no rhythm
      {5, "", V{"", "", "", ""}},           // past the list
  };
  for (const Cas& c : cas) {
    std::string name;
    EXPECT_EQ(Positions(c.key, &name), c.positions) << c.key;
    EXPECT_EQ(name, c.name);
  }
  // A zero denominator gives no bar length, so the positions are empty while the name still shows.
  reinterpret_cast<MotifRythme*>(*(*score)->rhythmMatrix)[0].values[2] = 0;  // no denominator
  std::string name;
  EXPECT_EQ(Positions(0, &name), (V{"", "", "", ""}));
  EXPECT_EQ(name, "Rock");
}

}  // namespace
