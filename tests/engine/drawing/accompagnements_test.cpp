#include "engine/drawing/Accompagnements.h"
#include "engine/selection/PressePapiersAccompagnements.h"

#include "engine/drawing/LibellesPlages.h"
#include "engine/links/Plages.h"
#include "engine/stream/FluxMemoire.h"
#include "engine/files/PartitionFichier.h"
#include "engine/score/Document.h"
#include "support/ScoreFixture.h"
#include "toolkit/scrap/IxelScrap.h"

namespace {

TEST(NumeroMesureMotif, BarNumbersRepeatWithThePattern) {
  struct Cas {
    int64_t d;
    int32_t length, bar;
    const char* want;
  };
  const Cas cases[] = {
      {0, 322560, 161280, "1"},       {161280, 322560, 161280, "2"}, {322560, 322560, 161280, "1"},
      {483840, 322560, 161280, "2"},  {80640, 322560, 161280, "-"},  {161280, 322560, 0, ""},
      {161280, 0, 161280, ""},        {0, 0, 0, ""},
  };
  for (const Cas& c : cases) {
    SCOPED_TRACE(c.d);
    char out[16] = "x";
    NumeroMesureMotif(c.d, c.length, c.bar, out);
    EXPECT_STREQ(out, c.want);
  }
}

class MatriceAccompagnements : public ScoreFixture {
 protected:
  void SetUp() override {
    MakeScore(20);
    (*score)->rangeList0 = NouvelleListePlages(0);
    AccompagnementFichier a{};
    std::strcpy(a.name, "Pop");
    a.hasDefinition = 1;
    a.definitionLongs[0] = 322560;  // two bars of 4/4
    a.definitionLongs[1] = 161280;
    Handle lines = IxelNewHandle(0, FourCC("Acc "));
    IxelPtrAndHand(&a, lines, sizeof a);
    (*score)->fichier.accompaniments = lines;
    ZeroScrap();
  }
  void TearDown() override {
    LibereListePlages(&(*score)->rangeList0);
    LibereAccompagnementsFichier((*score)->fichier.accompaniments);
    ScoreFixture::TearDown();
  }
  std::vector<std::pair<int, int>> Ranges() {
    std::vector<std::pair<int, int>> v;
    for (int32_t i = 0; i < NbPlages((*score)->rangeList0); ++i)
      v.emplace_back(PlagesDe((*score)->rangeList0)[i].first, PlagesDe((*score)->rangeList0)[i].last);
    std::sort(v.begin(), v.end());
    return v;
  }
};

TEST_F(MatriceAccompagnements, CellsShowTheLineAndThePatternBar) {
  ASSERT_GE(AjoutePlage((*score)->rangeList0, -1, 0, 5, 8, 0), 0);
  std::vector<std::string> bars;
  char name[65], position[16];
  for (int m = 5; m <= 8; ++m) {
    LibellePlageAccompagnement(score, (*score)->rangeList0, 0, m, name, position);
    bars.emplace_back(position);
  }
  EXPECT_STREQ(name, "Pop");
  EXPECT_EQ(bars, (std::vector<std::string>{"1", "2", "1", "2"}));
  // A bar length of 0 shows nothing rather than dividing by it.
  HandleData<AccompagnementFichier>((*score)->fichier.accompaniments)[0].definitionLongs[1] = 0;
  LibellePlageAccompagnement(score, (*score)->rangeList0, 0, 6, name, position);
  EXPECT_STREQ(position, "");
  // A range naming no line gives empty texts.
  PlagesDe((*score)->rangeList0)[0].key = 3;
  LibellePlageAccompagnement(score, (*score)->rangeList0, 0, 6, name, position);
  EXPECT_STREQ(name, "");
}

TEST_F(MatriceAccompagnements, PastingATwoMeasureCopyRepeatsItOverTheSpan) {
  ASSERT_GE(AjoutePlage((*score)->rangeList0, -1, 0, 3, 4, 0), 0);
  EXPECT_TRUE(CopieAccompagnements(score, 3, 4));
  EXPECT_TRUE(ColleAccompagnements(score, 10, 14, false));
  EXPECT_EQ(Ranges(), (std::vector<std::pair<int, int>>{{3, 4}, {10, 11}, {12, 13}, {14, 14}}));
  for (int32_t i = 0; i < NbPlages((*score)->rangeList0); ++i) EXPECT_EQ(PlagesDe((*score)->rangeList0)[i].key, 0);
}

TEST_F(MatriceAccompagnements, StoredRangesBeforeTheirCopyAreDropped) {
  Handle ranges = NouvelleListePlages(0);
  ASSERT_GE(AjoutePlage(ranges, -1, 0, -3, 1, 0), 0);
  ASSERT_GE(AjoutePlage(ranges, -1, 1, 0, 0, 0), 0);
  Handle h = IxelNewHandle(0, FourCC("test"));
  OuvreFluxMemoire(h);
  WriteLong(static_cast<int32_t>(kMagicAccompagnements));
  WriteShort(static_cast<int16_t>(GetWriteVersion()));
  WriteShort(2);
  EcritListePlages(ranges);
  EcritListeAccompagnements((*score)->fichier.accompaniments);
  FermeFluxMemoire();
  PoseScrapData(h, FourCC("ACCO"));
  IxelDisposeHandle(h);
  LibereListePlages(&ranges);
  EXPECT_TRUE(ColleAccompagnements(score, 10, 13, false));
  EXPECT_EQ(Ranges(), (std::vector<std::pair<int, int>>{{10, 10}, {12, 12}}));
}

TEST_F(MatriceAccompagnements, PasteNeedsValidData) {
  EXPECT_FALSE(ColleAccompagnements(score, 0, 4, false));
  const uint8_t wrong[] = {0xCA, 0xFE, 0xDE, 0xCB, 0x99, 0x60, 0, 2, 0, 0, 0, 0};
  PutScrap(sizeof wrong, FourCC("ACCO"), wrong);
  EXPECT_FALSE(ColleAccompagnements(score, 0, 4, false));
  // A range count larger than the data.
  std::vector<uint8_t> big = {0xCA, 0xFE, 0xDE, 0xCA, 0x99, 0x60, 0, 2};
  big.resize(8 + 2 + 2 + 1 + 128 + 12, 0);
  big.push_back(0x7F);
  big.push_back(0xFF);
  ZeroScrap();
  PutScrap(static_cast<int32_t>(big.size()), FourCC("ACCO"), big.data());
  EXPECT_FALSE(ColleAccompagnements(score, 0, 4, false));
  EXPECT_EQ(NbPlages((*score)->rangeList0), 0);
}

TEST_F(MatriceAccompagnements, HiddenBandHasNoHeight) {
  DocumentPartition doc{};
  doc.currentScore = score;
  reinterpret_cast<ListePlages*>(*(*score)->rangeList0)->bandHeight = 40;
  EXPECT_EQ(HauteurMatriceAccompagnements(&doc), 0);
  EXPECT_FALSE(PointDansMatriceAccompagnements(&doc, Point{10, 500}));
  doc.fichier.IsAccompaniementsMatrixDisplayed = 1;
  EXPECT_EQ(HauteurMatriceAccompagnements(&doc), 40);
}

}  // namespace
