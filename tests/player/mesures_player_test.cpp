// The player's measures and times from its copies of the score's tables and the position
// bubble's text.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "engine/audio/TempsLecture.h"
#include "engine/score/MesureRecord.h"
#include "engine/score/OrdreJeu.h"
#include "engine/score/Document.h"
#include "engine/score/Partition.h"
#include "engine/score/Portee.h"
#include "player/GluePlayer.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

struct Mesure {
  int32_t debut;
  uint16_t numero;
  bool suite = false;
};

// An instance holding only the copies the helpers read; freed with it.
class Copies : public ::testing::Test {
 protected:
  PlayerInstance p{};
  void Table(std::initializer_list<Mesure> mesures) {
    p.measureTable = IxelNewHandleClear(static_cast<int32_t>(mesures.size() * sizeof(MesureRecord)), 0);
    auto* m = reinterpret_cast<MesureRecord*>(*p.measureTable);
    for (const Mesure& e : mesures) {
      m->tempsDebut = e.debut;
      m->DisplayedBarNumber = static_cast<int16_t>(e.numero);
      m->IsIgnoredForNumbering = e.suite ? 1 : 0;
      ++m;
    }
  }
  void Ordre(std::initializer_list<int32_t> mesures) {
    p.playOrder = IxelNewHandleClear(static_cast<int32_t>(mesures.size() * sizeof(EntreeOrdreJeu)), 0);
    auto* e = reinterpret_cast<EntreeOrdreJeu*>(*p.playOrder);
    for (int32_t m : mesures) (e++)->mesure = m;
    p.playOrderCount = static_cast<int16_t>(mesures.size());
  }
  static Handle Carte(std::initializer_list<SegmentTempo> segments) {
    Handle h = IxelNewHandleClear(static_cast<int32_t>(segments.size() * sizeof(SegmentTempo)), 0);
    std::memcpy(*h, segments.begin(), segments.size() * sizeof(SegmentTempo));
    return h;
  }
  void TearDown() override {
    for (Handle h : {p.measureTable, p.playOrder, p.tempoMap, p.tempoMapPlayed})
      if (h != nullptr) IxelDisposeHandle(h);
  }
};

TEST_F(Copies, MeasureLengthsFallBackAtBothEndsAndWithoutATable) {
  EXPECT_EQ(DureeMesurePlayer(&p, 3), 161280);
  Table({{0, 1}});
  EXPECT_EQ(DureeMesurePlayer(&p, 0), 161280);  // one entry closes nothing
  IxelDisposeHandle(p.measureTable);
  // 4/4, 3/4, 2/4, then the closing entry.
  Table({{0, 1}, {161280, 2}, {282240, 3}, {362880, 0}});
  const struct {
    int32_t m, longueur;
  } cas[] = {{-5, 161280}, {0, 161280}, {1, 120960}, {2, 80640}, {3, 80640}, {99, 80640}};
  for (const auto& c : cas) EXPECT_EQ(DureeMesurePlayer(&p, c.m), c.longueur) << c.m;
}

TEST_F(Copies, TimesFindTheirPlayedMeasureAndPastTheEndTheFirstsLength) {
  Table({{0, 1}, {161280, 2}, {282240, 3}, {362880, 0}});
  Ordre({0, 1, 1, 2});  // the second measure repeated
  const struct {
    int32_t t, position, mesure, reste;
  } cas[] = {
      {0, 0, 0, 0},
      {161279, 0, 0, 161279},
      {161280, 1, 1, 0},
      {161280 + 120960 + 5, 2, 1, 5},           // the repeat
      {161280 + 2 * 120960 + 80640, 4, -1, 0},  // the end of the play order
      {161280 + 2 * 120960 + 80640 + 3 * 161280 + 7, 7, -1, 7},
  };
  for (const auto& c : cas) {
    int32_t reste = -1;
    EXPECT_EQ(IndexJoueAuTemps(&p, c.t, &reste), c.position) << c.t;
    EXPECT_EQ(reste, c.reste) << c.t;
    EXPECT_EQ(MesureAuTemps(&p, c.t, nullptr), c.mesure) << c.t;
  }
  EXPECT_EQ(DureeMesuresJouees(&p, 4), 161280 + 2 * 120960 + 80640);
  EXPECT_EQ(DureeMesuresJouees(&p, 0), 0);
  EXPECT_EQ(MesureDeJouee(nullptr, 0), -1);
}

TEST_F(Copies, WalksEndOnEmptyMeasuresAndOnHugeTimesAtOnce) {
  // Equal start ticks: a measure of no length stops the walk.
  Table({{0, 1}, {0, 2}, {0, 0}});
  int32_t reste = 0;
  EXPECT_EQ(MesureAuTemps(&p, 1000, &reste), 0);
  EXPECT_EQ(reste, 1000);
  IxelDisposeHandle(p.measureTable);
  // A one-tick measure and the largest time: answered without a walk of two billion steps.
  Table({{0, 1}, {1, 2}});
  const auto avant = std::chrono::steady_clock::now();
  EXPECT_EQ(IndexJoueAuTemps(&p, INT32_MAX, &reste), INT32_MAX);
  EXPECT_EQ(reste, 0);
  EXPECT_LT(std::chrono::steady_clock::now() - avant, std::chrono::seconds(1));
}

TEST_F(Copies, ShownNumbersSkipUnnumberedAndContinuationEntries) {
  EXPECT_EQ(NumeroAffiche(&p, 4), 1);
  EXPECT_EQ(NbMesuresComptees(&p), 0);
  Table({{0, 0}, {100, 5}, {200, 0}, {300, 6, true}, {400, 7}, {500, 0}});
  const struct {
    int32_t m, numero;
  } cas[] = {{-1, 1}, {0, 1}, {1, 5}, {2, 5}, {4, 7}, {5, 7}, {40, 7}};
  for (const auto& c : cas) EXPECT_EQ(NumeroAffiche(&p, c.m), c.numero) << c.m;
  EXPECT_EQ(NbMesuresComptees(&p), 4);  // not the continuation, not the closing entry
  EXPECT_EQ(SauteMesuresSuite(&p, 2), 3);
  EXPECT_EQ(SauteMesuresSuite(&p, 3), 3);
  EXPECT_EQ(SauteMesuresSuite(&p, 4), 4);
}

TEST_F(Copies, TempoMapsConvertBothWaysWithinTheirSegments) {
  EXPECT_EQ(TempsDeMs(&p, 500, true, nullptr), 0);
  EXPECT_EQ(MsDeTemps(&p, 500, false), 0);
  // 120 then 60 quarters a minute from tick 80640 (1000 ms).
  p.tempoMapPlayed = Carte({{0, 0.0f, 1000.0 / 80640}, {80640, 1000.0f, 2000.0 / 80640}});
  double exact = 0;
  EXPECT_EQ(TempsDeMs(&p, 500, true, &exact), 40320);
  EXPECT_EQ(TempsDeMs(&p, 2000, true, &exact), 80640 + 40320);
  EXPECT_DOUBLE_EQ(exact, 80640 + 40320);
  EXPECT_EQ(MsDeTemps(&p, 80640 + 40320, true), 2000);
  EXPECT_EQ(MsDeTemps(&p, 121, true), 2);  // 1.5005 ms rounds up
  EXPECT_EQ(MsDeTemps(&p, -80640, true), -1000);  // before the map: the first segment
  EXPECT_EQ(MsDeTemps(&p, 100, false), 0);        // the plain map is another one
}

TEST_F(Copies, TheBubbleTellsTimeAndMeasureUnderTheMouse) {
  Table({{0, 1}, {161280, 2}, {322560, 3}, {483840, 0}});
  p.durationMs = 6000;
  p.tempoMapPlayed = Carte({{0, 0.0f, 1000.0 / 80640}});
  const Rect s{100, 10, 116, 210};
  char texte[64];
  const struct {
    int16_t h;
    const char* attendu;
  } cas[] = {{10, " 0:00 (1/3)"}, {110, " 0:03 (2/3)"}, {209, " 0:05 (3/3)"}, {0, " 0:00 (1/3)"}};
  for (const auto& c : cas) {
    ASSERT_TRUE(TexteBullePosition(&p, Point{108, c.h}, s, texte, sizeof texte));
    EXPECT_STREQ(texte, c.attendu) << c.h;
  }
  // Past the play order the walk finds no measure: entry 0's number.
  Ordre({1});
  p.durationMs = 9000;
  ASSERT_TRUE(TexteBullePosition(&p, Point{120, 200}, s, texte, sizeof texte));
  EXPECT_STREQ(texte, " 0:08 (1/3)");
  // The upper half of a slider with a play order counts measures in score order.
  const Rect haut{100, 10, 132, 210};
  ASSERT_TRUE(TexteBullePosition(&p, Point{105, 150}, haut, texte, sizeof texte));
  EXPECT_STREQ(texte, "3/3");
  // A slider of no width and a score of no length are no division by zero (time 0 is in the
  // first played measure).
  p.durationMs = 0;
  const Rect plat{100, 10, 116, 10};
  ASSERT_TRUE(TexteBullePosition(&p, Point{120, 50}, plat, texte, sizeof texte));
  EXPECT_STREQ(texte, " 0:00 (2/3)");
}

}  // namespace
