// Layout fitting: the page scale searched for a page count, and measures per system.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/hooks/ServicesDialogues.h"
#include "engine/layout/AjustementPages.h"
#include "engine/layout/ItemsMiseEnPage.h"
#include "engine/layout/MiseEnPage.h"
#include "engine/score/Document.h"
#include "engine/score/MesureRecord.h"
#include "engine/score/Partition.h"
#include "support/ModelObservers.h"
#include "support/PartitionsGenerees.h"

namespace {

class AjustementPages : public ::testing::Test {
 protected:
  DocumentPartition doc{};
  PartitionHandle score = nullptr;
  PageSetup ps{};

  void SetUp() override {
    InitReglagesPage(&ps, 0);
    doc.currentView = doc.rememberedView = -1;
  }
  void TearDown() override { Libere(); }
  void Libere() {
    if (score == nullptr) return;
    LibereMiseEnPage(score);
    LiberePartition(score);
    score = nullptr;
    doc.currentScore = nullptr;
  }
  void Genere(int mesures, int staves = 2, int notes = 4) {
    Libere();
    testsupport::Generation g;
    g.measures = mesures;
    g.staves = staves;
    g.notesPerMeasure = notes;
    score = testsupport::GenerePartition(g);
    ASSERT_NE(score, nullptr);
    (*score)->document = &doc;
    doc.currentScore = score;
  }
  int32_t PagesA(float scale) {
    PageSetup p = ps;
    p.Scale = scale;
    return CompteePagesReglages(&doc, &p);
  }
  MesureRecord& Mesure(int32_t view, int32_t m) {
    return reinterpret_cast<MesureRecord*>(*(*score)->measureTables[view])[m];
  }
};

TEST_F(AjustementPages, ReachableCountGetsTheLargestScale) {
  Genere(48, 3);
  const int32_t grand = PagesA(1.0f), petit = PagesA(0.3f);
  ASSERT_GT(grand, petit + 1) << "the score must spread over several counts";
  const int32_t cible = (grand + petit) / 2;
  EXPECT_EQ(AjusteEchellePages(&doc, false, &ps, cible), cible);
  EXPECT_EQ(PagesA(ps.Scale), cible);
  EXPECT_GT(PagesA(ps.Scale + 0.002f), cible);  // no larger scale keeps the count
}

TEST_F(AjustementPages, UnreachableCountKeepsTheClosest) {
  Genere(200, 3);
  const int32_t grand = PagesA(1.0f), petit = PagesA(0.3f);
  ASSERT_GT(petit, 1);
  struct Cas {
    int32_t cible, obtenu;
  } cas[] = {{1, petit}, {grand + 20, grand}};
  for (const Cas& c : cas) {
    ps.Scale = 0.7f;
    EXPECT_EQ(AjusteEchellePages(&doc, false, &ps, c.cible), c.obtenu) << c.cible;
    EXPECT_EQ(PagesA(ps.Scale), c.obtenu) << c.cible;
    EXPECT_GE(ps.Scale, 0.3f);
    EXPECT_LE(ps.Scale, 1.0f);
  }
  EXPECT_EQ(AjusteEchellePages(nullptr, false, &ps, 2), 0);
}

TEST_F(AjustementPages, MeasuresPerSystemSkipAPickup) {
  Genere(13);
  MesureRecord& levee = Mesure(0, 0);
  levee.signature.ActualTimeSignatureNumerator = 1;
  levee.signature.ActualTimeSignatureDenominator = 4;
  levee.IsIgnoredForNumbering = 1;
  struct Cas {
    int16_t n;
    std::vector<int32_t> breaks;  // measures (from 0) ending a system
  } cas[] = {{4, {4, 8, 12}}, {3, {3, 6, 9, 12}}};
  for (const Cas& c : cas) {
    SetReponseConfirmation(true);
    FixeMesuresParSysteme(score, c.n, true);
    for (int32_t m = 0; m < 13; m++) {
      const bool fin = std::find(c.breaks.begin(), c.breaks.end(), m) != c.breaks.end();
      EXPECT_EQ(Mesure(0, m).IsEndOfLine, fin ? 1 : 0) << c.n << " " << m;
    }
  }
  // The pickup and three measures fit on a line: the layout follows the breaks, nothing is asked.
  EXPECT_NE(GetDernierMessageConfirme(), 481);

  FixeMesuresParSysteme(score, 0, true);
  for (int32_t m = 0; m < 13; m++) EXPECT_EQ(Mesure(0, m).IsEndOfLine, 0) << m;
}

TEST_F(AjustementPages, OverfullSystemsAskFirst) {
  Genere(24);
  SetReponseConfirmation(false);
  FixeMesuresParSysteme(score, 24, true);
  EXPECT_EQ(GetDernierMessageConfirme(), 481);
  EXPECT_EQ(Mesure(0, 23).IsEndOfLine, 1);
  SetReponseConfirmation(true);
}

}  // namespace
