/*
 * Checks the mapping between played time and written time through a score's play order, in both
 * directions, by tick and by measure position. Ordre builds the table by hand over measures of
 * length L, and its flag decides whether the score counts as having bar actions, since the mapping
 * is tested both ways. The last test compares a detached copy of the mapping with the score's own
 * answers.
 */
#include <gtest/gtest.h>

#include <initializer_list>

#include "engine/score/OrdreJeu.h"
#include "engine/score/TimeModel.h"
#include "support/ScoreFixture.h"

namespace {

constexpr int32_t L = 161280;  // one 4/4 measure

class PlayOrder : public ScoreFixture {
 protected:
  // A play order over the score's 4/4 measures, with or without bar actions.
  void Ordre(std::initializer_list<int> mesures, bool actions = true) {
    int32_t n = static_cast<int32_t>(mesures.size());
    (*score)->playOrder = IxelNewHandleClear(n * 16, FourCC("T099"));
    auto* e = reinterpret_cast<EntreeOrdreJeu*>(*(*score)->playOrder);
    int32_t debut = 0, i = 0;
    for (int m : mesures) {
      // Played starts grow by L with each entry while the last field is the written start.
      // Ordre({0, 1, 0}) gives played starts 0, L, 2L and written starts 0, L, 0. The allocation
      // above counts 16 bytes an entry, so the struct must keep that size.
      e[i++] = EntreeOrdreJeu{debut, 0, m, m * L};
      debut += L;
    }
    (*score)->playOrderCount = static_cast<int16_t>(n);
    (*score)->barActionCount = actions ? 1 : 0;
  }
  void TearDown() override {
    // The last test tears its scores down itself and leaves score null.
    if (score) IxelDisposeHandle((*score)->playOrder);
    ScoreFixture::TearDown();
  }
};

TEST_F(PlayOrder, RepeatOfTheFirstTwoMeasures) {
  MakeScore(3);
  Ordre({0, 1, 0, 1, 2});
  // Played tick 2L + 10 falls in the third entry, which plays measure 0 again, so the written time
  // is 10.
  EXPECT_EQ(MapTemps(score, 2 * L + 10), 10);
  EXPECT_EQ(MapTemps2(score, 3 * L + 10), L + 10);
  EXPECT_EQ(MapTemps(score, 0), 0);
  EXPECT_EQ(MapTemps(score, -50), -50);
  int32_t offset = 0;
  EXPECT_EQ(MapTempsIndex(score, 2 * L + 10, &offset), 2);
  EXPECT_EQ(offset, 10);
  // The flag picks the pass: true gives the last one, at 2L, and false the first, at 0.
  EXPECT_EQ(GetPositionDansMesure(score, 10, true), 2 * L + 10);
  EXPECT_EQ(GetPositionDansMesure(score, 10, false), 10);
  EXPECT_EQ(GetPositionDansMesure(score, 2 * L + 5, false), 4 * L + 5);
  // One tick before measure 1 still works in measure 0.
  EXPECT_EQ(GetPositionDansMesure(score, L - 1, true), 3 * L - 1);
  // Four measures are accepted although only three are written.
  EXPECT_EQ(GetDureeMesures(score, 4), 4 * L);
  EXPECT_EQ(GetDureeMesures(score, 0), 0);
}

TEST_F(PlayOrder, PositionsOfMeasuresAndPasses) {
  MakeScore(3);
  Ordre({0, 1, 0, 1, 2});
  struct Cas {
    // Measure, pass counted from 0, and the expected position, or -1 when there is no such pass.
    int m, k, position;
  };
  for (Cas c : {Cas{1, 0, 1}, Cas{1, 1, 3}, Cas{1, 2, -1}, Cas{0, 1, 2}, Cas{2, 0, 4},
                Cas{1, -1, -1}, Cas{7, 0, -1}})
    EXPECT_EQ(GetPositionPassageOrdreJeu(score, c.m, c.k), c.position) << c.m << " " << c.k;
  EXPECT_EQ(GetPositionOrdreJeu(score, 1), 1);
  // Measure 5 is not in the table, so its distance from the last entry is added: 4 + 3 = 7.
  EXPECT_EQ(GetPositionOrdreJeu(score, 5), 4 + (5 - 2));
  EXPECT_EQ(GetMesureOrdreJeu(score, 3), 1);
  EXPECT_EQ(GetMesureOrdreJeu(score, 5), -1);
}

TEST_F(PlayOrder, WithoutATableTimesAndPositionsAreTheirOwn) {
  MakeScore(3);
  EXPECT_EQ(MapTemps(score, L + 7), L + 7);
  EXPECT_EQ(GetPositionPassageOrdreJeu(score, 2, 0), 2);
  EXPECT_EQ(GetPositionPassageOrdreJeu(score, 2, 1), -1);
  EXPECT_EQ(GetPositionOrdreJeu(score, 2), 2);
  EXPECT_EQ(GetPositionDansMesure(score, L + 7, true), L + 7);
  // Without a table there is no upper limit either: position 6 is returned for a score of three
  // measures.
  EXPECT_EQ(GetMesureOrdreJeu(score, 6), 6);
  EXPECT_EQ(MapTemps(nullptr, 12), 12);
}

TEST_F(PlayOrder, WithoutBarActionsTheMappingWorksPerMeasure) {
  MakeScore(3);
  Ordre({0, 1, 2}, false);
  for (int32_t t : {0, 10, L - 1, L, 2 * L + 3}) EXPECT_EQ(MapTemps(score, t), t) << t;
  // Past the table the time stays its own.
  EXPECT_EQ(MapTemps(score, 5 * L), 5 * L);
  auto* e = reinterpret_cast<EntreeOrdreJeu*>(*(*score)->playOrder);
  e[1].debutMesure += 100;
  // L + 1 is one tick into entry 1, whose written start is now L + 100.
  EXPECT_EQ(MapTemps(score, L + 1), L + 101);
}

// The mapping copied for the play's thread maps every time as the score does: with and
// without bar actions, at and around every measure's edges, before the start and past the
// table and the measure table (a table longer than the score's measures included).
TEST_F(PlayOrder, TheCopiedMappingMapsEveryTimeAsTheScoreDoes) {
  struct Cas {
    std::initializer_list<int> mesures;
    bool actions;
    int16_t nbMesures;
  };
  for (const Cas& c : {Cas{{0, 1, 0, 1, 2}, true, 3}, Cas{{0, 1, 2}, false, 3}, Cas{{0, 1, 2, 3, 4, 5}, false, 3},
                       Cas{{2, 0, 1}, false, 3}, Cas{{0}, false, 1}}) {
    MakeScore(c.nbMesures);
    Ordre(c.mesures, c.actions);
    auto* e = reinterpret_cast<EntreeOrdreJeu*>(*(*score)->playOrder);
    // Shifts the first entry so that a copy returning its input unchanged would fail.
    e[0].debutMesure += 7;
    CarteOrdreJeu carte;
    CopieCarteOrdreJeu(score, &carte);
    for (int32_t m = -1; m <= 7; ++m)
      for (int32_t d : {-2, -1, 0, 1, 5, L / 2}) {
        const int32_t t = m * L + d;
        EXPECT_EQ(MapTempsCopie(carte, t), MapTemps(score, t)) << "actions " << c.actions << ", t " << t;
      }
    IxelDisposeHandle((*score)->playOrder);
    (*score)->playOrder = nullptr;
    (*score)->playOrderCount = 0;
    // With the table gone, copying again must reset carte to the identity and keep nothing of the
    // previous table.
    CopieCarteOrdreJeu(score, &carte);
    EXPECT_EQ(MapTempsCopie(carte, L + 3), L + 3);
    // Calls the base version because the table is already released; the null score then keeps the
    // final TearDown off a freed record.
    ScoreFixture::TearDown();
    score = nullptr;
  }
}

}  // namespace
