/*
 * Checks the accompaniment matrix through its text labels, its copy and paste, its band height and
 * its help items. The fixture gives every matrix test a 20-bar score with an empty range list and
 * one line, "Pop", whose pattern lasts two bars. Ranges tie a line to a span of measures, and the
 * paste tests read them back from the score after going through the scrap under the type 'ACCO'.
 * Scrap and engine hooks are shared between tests, so SetUp empties the first and the help test
 * resets the second.
 */
#include "engine/drawing/Accompagnements.h"
#include "engine/selection/PressePapiersAccompagnements.h"

#include "engine/drawing/LibellesPlages.h"
#include "engine/links/Plages.h"
#include "engine/stream/FluxMemoire.h"
#include "engine/files/MotifsFichier.h"
#include "engine/files/PartitionFichier.h"
#include "engine/instruments/Instruments.h"
#include "engine/score/Document.h"
#include "engine/drawing/ZonePartition.h"
#include "engine/hooks/EngineHooks.h"
#include "support/ScoreFixture.h"
#include "toolkit/scrap/IxelScrap.h"

namespace {

TEST(NumeroMesureMotif, BarNumbersRepeatWithThePattern) {
  struct Cas {
    int64_t d;
    int32_t length, bar;
    const char* want;
  };
  // The offset is reduced modulo the pattern length and then counted in bars from 1: 483840 leaves
  // 161280 after one pattern of 322560, which is bar 2. An offset inside a bar, such as 80640,
  // gives a dash, and a zero length or bar gives an empty text.
  const Cas cases[] = {
      {0, 322560, 161280, "1"},       {161280, 322560, 161280, "2"}, {322560, 322560, 161280, "1"},
      {483840, 322560, 161280, "2"},  {80640, 322560, 161280, "-"},  {161280, 322560, 0, ""},
      {161280, 0, 161280, ""},        {0, 0, 0, ""},
  };
  for (const Cas& c : cases) {
    SCOPED_TRACE(c.d);
    // Starting from "x" makes the empty cases prove that the function really writes the
    // terminator.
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
    ASSERT_EQ(AjouteAccompagnement(score), 0);
    NommeAccompagnement(score, 0, "Pop");
    MotifAccompagnement* m = NouveauMotif();
    ASSERT_NE(m, nullptr);
    m->length = 322560;  // two bars of 4/4
    m->measureDuration = 161280;
    Ligne().pattern = m;
    // PasteNeedsValidData counts on this: its first paste must find no data left by an earlier
    // copy.
    ZeroScrap();
  }
  void TearDown() override {
    LibereListePlages(&(*score)->rangeList0);
    LibereListeAccompagnements((*score)->accompaniments);
    DetacheListeAccompagnements(score);
    ScoreFixture::TearDown();
  }
  // Goes through the handle again on each call. Don't hold the reference across a call that adds
  // or deletes a line, because the list's data may move.
  AccompagnementRecord& Ligne() { return HandleData<AccompagnementRecord>((*score)->accompaniments)[0]; }
  std::vector<std::pair<int, int>> Ranges() {
    std::vector<std::pair<int, int>> v;
    for (int32_t i = 0; i < NbPlages((*score)->rangeList0); ++i)
      v.emplace_back(PlagesDe((*score)->rangeList0)[i].first, PlagesDe((*score)->rangeList0)[i].last);
    // Sorting makes the comparisons independent of the order in which the paste stores its ranges.
    std::sort(v.begin(), v.end());
    return v;
  }
};

TEST_F(MatriceAccompagnements, CellsShowTheLineAndThePatternBar) {
  ASSERT_GE(AjoutePlage((*score)->rangeList0, -1, 0, 5, 8, 0), 0);
  std::vector<std::string> bars;
  char name[65], position[16];
  // Bars are counted from the start of the range, not of the score: measure 5 is pattern bar 1, 6
  // is bar 2, and 7 begins the pattern again.
  for (int m = 5; m <= 8; ++m) {
    LibelleCaseAccompagnement(score, (*score)->rangeList0, 0, m, name, position);
    bars.emplace_back(position);
  }
  EXPECT_STREQ(name, "Pop");
  EXPECT_EQ(bars, (std::vector<std::string>{"1", "2", "1", "2"}));
  // A bar length of 0 shows nothing rather than dividing by it.
  Ligne().pattern->measureDuration = 0;
  LibelleCaseAccompagnement(score, (*score)->rangeList0, 0, 6, name, position);
  EXPECT_STREQ(position, "");
  // A range naming no line gives empty texts.
  PlagesDe((*score)->rangeList0)[0].key = 3;
  LibelleCaseAccompagnement(score, (*score)->rangeList0, 0, 6, name, position);
  EXPECT_STREQ(name, "");
}

TEST_F(MatriceAccompagnements, PastingATwoMeasureCopyRepeatsItOverTheSpan) {
  ASSERT_GE(AjoutePlage((*score)->rangeList0, -1, 0, 3, 4, 0), 0);
  EXPECT_TRUE(CopieAccompagnements(score, 3, 4));
  // The five measures 10 to 14, both ends included, take two whole copies of the two-measure block
  // and a third one cut short at 14.
  EXPECT_TRUE(ColleAccompagnements(score, 10, 14, false));
  EXPECT_EQ(Ranges(), (std::vector<std::pair<int, int>>{{3, 4}, {10, 11}, {12, 13}, {14, 14}}));
  for (int32_t i = 0; i < NbPlages((*score)->rangeList0); ++i) EXPECT_EQ(PlagesDe((*score)->rangeList0)[i].key, 0);
}

// A pasted range names the score's entry of the same name (any case), or a copy of the
// clipboard's entry appended with a pattern of its own.
TEST_F(MatriceAccompagnements, PastedRangesNameTheEntryOfTheirNameOrACopy) {
  ASSERT_GE(AjoutePlage((*score)->rangeList0, -1, 0, 3, 4, 0), 0);
  Ligne().instrument = 2;
  Ligne().mode = 3;
  EXPECT_TRUE(CopieAccompagnements(score, 3, 4));
  ASSERT_EQ(AjouteAccompagnement(score), 1);
  NommeAccompagnement(score, 1, "Other");
  // "Other" moves down to index 0, so the paste finds no "Pop" in the score and has to append one
  // at index 1.
  SupprimeAccompagnement(score, 0);  // the copied entry and its range go
  ASSERT_EQ((*score)->accompanimentCount, 1);
  EXPECT_TRUE(ColleAccompagnements(score, 10, 11, false));
  ASSERT_EQ((*score)->accompanimentCount, 2);
  const AccompagnementRecord& e = HandleData<AccompagnementRecord>((*score)->accompaniments)[1];
  EXPECT_STREQ(e.name, "Pop");
  EXPECT_EQ(e.instrument, 2);
  EXPECT_EQ(e.mode, 3);
  EXPECT_EQ(e.generatedStaff, -1);
  ASSERT_NE(e.pattern, nullptr);
  EXPECT_EQ(e.pattern->length, 322560);
  EXPECT_EQ(NbPlages((*score)->rangeList0), 1);
  EXPECT_EQ(PlagesDe((*score)->rangeList0)[0].key, 1);
  // Only the case differs from the copied name, so the second paste must reuse entry 1 and leave
  // the count at 2.
  NommeAccompagnement(score, 1, "POP");
  EXPECT_TRUE(ColleAccompagnements(score, 14, 15, false));
  EXPECT_EQ((*score)->accompanimentCount, 2);
  for (int32_t i = 0; i < NbPlages((*score)->rangeList0); ++i) EXPECT_EQ(PlagesDe((*score)->rangeList0)[i].key, 1);
}

TEST_F(MatriceAccompagnements, StoredRangesBeforeTheirCopyAreDropped) {
  Handle ranges = NouvelleListePlages(0);
  // Measures are stored relative to the start of the copy. This range starts three measures before
  // it and is dropped whole, even though it reaches measure 1; the range 0 to 0 below survives.
  ASSERT_GE(AjoutePlage(ranges, -1, 0, -3, 1, 0), 0);
  ASSERT_GE(AjoutePlage(ranges, -1, 1, 0, 0, 0), 0);
  Handle h = IxelNewHandle(0, FourCC("test"));
  OuvreFluxMemoire(h);
  // Builds the clipboard data by hand, in the order the paste reads it: magic number, version,
  // number of measures copied, ranges, then lines. The count of 2 sets the repeat step, so the
  // surviving range lands on 10 and 12.
  WriteLong(static_cast<int32_t>(kMagicAccompagnements));
  WriteShort(static_cast<int16_t>(GetWriteVersion()));
  WriteShort(2);
  EcritListePlages(ranges);
  EcritAccompagnements(score);
  FermeFluxMemoire();
  PoseScrapData(h, FourCC("ACCO"));
  // The handle goes before the paste, which must work from the scrap alone.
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
  // Pads the data to 153 bytes, so the two bytes of the count come last and no range follows them.
  big.resize(8 + 2 + 2 + 1 + 128 + 12, 0);
  big.push_back(0x7F);
  big.push_back(0xFF);
  // Clears the previous attempt, so the paste can only meet the new data.
  ZeroScrap();
  PutScrap(static_cast<int32_t>(big.size()), FourCC("ACCO"), big.data());
  EXPECT_FALSE(ColleAccompagnements(score, 0, 4, false));
  EXPECT_EQ(NbPlages((*score)->rangeList0), 0);
}

TEST_F(MatriceAccompagnements, HiddenBandHasNoHeight) {
  DocumentPartition doc{};
  doc.currentScore = score;
  // The height is kept at the head of the range list's data; it counts only once the document's
  // display flag is set.
  reinterpret_cast<ListePlages*>(*(*score)->rangeList0)->bandHeight = 40;
  EXPECT_EQ(HauteurMatriceAccompagnements(&doc), 0);
  EXPECT_FALSE(PointDansMatriceAccompagnements(&doc, Point{10, 500}));
  doc.fichier.IsAccompaniementsMatrixDisplayed = 1;
  EXPECT_EQ(HauteurMatriceAccompagnements(&doc), 40);
}

// The hook's lambda captures nothing, so it reaches the test's vector through this pointer.
std::vector<int16_t>* gAccAides = nullptr;

// Left of the pane's edge plus the margin the band's first help item, right of it the other.
TEST_F(MatriceAccompagnements, HelpDependsOnTheSideOfTheMargin) {
  DocumentPartition doc{};
  doc.currentScore = score;
  std::vector<int16_t> aides;
  gAccAides = &aides;
  EngineHooks h{};
  h.aideItem = [](int16_t n) { gAccAides->push_back(n); };
  InstallEngineHooks(h);
  Rect zone{};
  ZonePartition(&doc, 15, &zone);
  // Both points are measured from the pane's left edge: 2 pixels in is still within the margin, 40
  // is past it.
  AideMatriceAccompagnements(&doc, Point{10, static_cast<int16_t>(zone.left + 2)});
  AideMatriceAccompagnements(&doc, Point{10, static_cast<int16_t>(zone.left + 40)});
  AideColonneAccompagnements();
  // The hook must go before the local vector it writes to does.
  InstallEngineHooks(EngineHooks{});
  gAccAides = nullptr;
  EXPECT_EQ(aides, (std::vector<int16_t>{5, 7, 4}));
}

}  // namespace
