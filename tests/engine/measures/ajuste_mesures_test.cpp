/*
 * Checks when a measure is shortened because its staves end in a common rest, and when it is left
 * alone. Each test builds a score and staves from pairs of pitch and duration, runs AjusteMesures
 * over a range, then compares the signatures and staff contents, and in places the measure starts.
 * Durations add up along a staff, so the pairs must fill the measures exactly for a rest to end on
 * a bar line.
 */
#include "engine/measures/AjusteMesures.h"

#include <gtest/gtest.h>

#include "engine/score/TimeModel.h"
#include "support/ScoreFixture.h"

namespace {

constexpr int kBlanc = HauteurSilenceMesure;
// Time units of a 4/4 measure; a quarter is 40320, an eighth 20160 and a sixteenth 10080.
constexpr int kRonde = 161280;
constexpr int kNoireMesure = 40320;

class AjusteMesuresTest : public ScoreFixture {
 protected:
  // The defaults give a shown staff of kind 0, the sort whose rests decide the cut.
  PorteeHandle Portee(std::initializer_list<Evt> evts, int32_t kind = 0, bool shown = true) {
    PorteeHandle s = AddStaff(evts, kind);
    (*s)->shown = shown ? 1 : 0;
    return s;
  }
  // Reads the actual signature, which can differ from the displayed one.
  std::pair<int, int> Signature(int m) {
    const SignatureMesure& s = Mesure(score, m).signature;
    return {s.ActualTimeSignatureNumerator, s.ActualTimeSignatureDenominator};
  }
};

TEST_F(AjusteMesuresTest, TrailingBlankSharedByEveryStandardStaffIsCut) {
  struct Cas {
    int blancA, blancB;
    std::pair<int, int> signature;
  } cas[] = {
      {kNoireMesure, kNoireMesure, {3, 4}},
      {10080, 10080, {15, 16}},
      {kNoireMesure, 20160, {7, 8}},  // the smaller blank is cut from both
  };
  for (const Cas& c : cas) {
    MakeScore(2);
    PorteeHandle a = Portee({{60, kRonde - c.blancA}, {kBlanc, c.blancA}, {62, kRonde}});
    PorteeHandle b = Portee({{64, kRonde - c.blancB}, {kBlanc, c.blancB}, {65, kRonde}});
    EXPECT_EQ(AjusteMesures(score, 0, 1, false), 0);
    EXPECT_EQ(Signature(0), c.signature) << c.blancA;
    // For 7/8 this is 161280 * 7 / 8 = 141120, so 20160 is removed from each staff.
    const int longueur = kRonde * c.signature.first / c.signature.second;
    EXPECT_EQ(GetTempsDebutMesure(score, 1), longueur);
    EXPECT_EQ(Signature(1), (std::pair<int, int>{4, 4}));
    const int retire = kRonde - longueur;
    Contenus attenduA = {{60, kRonde - c.blancA}, {62, kRonde}};
    // In the third row staff a had a rest of 40320 and keeps 20160 of it. Staff b has the smaller
    // or equal rest in each row, so it loses all of it.
    if (c.blancA > retire) attenduA.insert(attenduA.begin() + 1, {kBlanc, c.blancA - retire});
    EXPECT_EQ(Contenu(a), attenduA);
    EXPECT_EQ(Contenu(b), (Contenus{{64, kRonde - c.blancB}, {65, kRonde}}));
    // Ends the round by hand so that the next one starts with a new score. GoogleTest calls
    // TearDown again after the body, which then finds an empty list and a null score.
    TearDown();
    staves.clear();
    score = nullptr;
  }
}

TEST_F(AjusteMesuresTest, OnlyShownStandardStavesDecide) {
  MakeScore(2);
  PorteeHandle a = Portee({{60, 3 * kNoireMesure}, {kBlanc, kNoireMesure}, {62, kRonde}});
  // drum, tempo and tablature staves and a hidden staff with notes over the blank
  PorteeHandle autres[] = {Portee({{36, kRonde}, {36, kRonde}}, 2), Portee({{60, kRonde}, {60, kRonde}}, 4),
                           Portee({{60, kRonde}, {60, kRonde}}, 7),
                           Portee({{60, kRonde}, {60, kRonde}}, 0, false)};
  AjusteMesures(score, 0, 1, true);
  EXPECT_EQ(Signature(0), (std::pair<int, int>{3, 4}));
  EXPECT_EQ(Contenu(a), (Contenus{{60, 3 * kNoireMesure}, {62, kRonde}}));
  for (PorteeHandle s : autres) EXPECT_EQ(Contenu(s).size(), 2u);
  // The drum note keeps its 161280 units although the measure now lasts only 120960.
  EXPECT_EQ(Contenu(autres[0])[0], (std::pair<int, int>{36, kRonde}));
  // the changed signature is shown, the next measure's too (it differs from the new one)
  EXPECT_EQ(Mesure(score, 0).IsDisplayedTimeSignature, 1);
  EXPECT_EQ(Mesure(score, 0).signature.DisplayedTimeSignatureNumerator, 3);
  EXPECT_EQ(Mesure(score, 1).IsDisplayedTimeSignature, 1);
  EXPECT_EQ(Mesure(score, 1).signature.DisplayedTimeSignatureNumerator, 4);
}

TEST_F(AjusteMesuresTest, ABlankFromTheMeasureStartOnOneStaffKeepsTheMeasure) {
  MakeScore(2);
  PorteeHandle a = Portee({{60, 3 * kNoireMesure}, {kBlanc, kNoireMesure}, {62, kRonde}});
  // This rest also covers the last quarter, but it starts with the measure, and that alone
  // prevents the cut.
  Portee({{kBlanc, kRonde}, {62, kRonde}});
  AjusteMesures(score, 0, 2, false);
  EXPECT_EQ(Signature(0), (std::pair<int, int>{4, 4}));
  EXPECT_EQ(Contenu(a).size(), 3u);
}

TEST_F(AjusteMesuresTest, TheRangeReachesTheLastMeasure) {
  MakeScore(2);
  PorteeHandle a = Portee({{60, 3 * kNoireMesure}, {kBlanc, kNoireMesure}, {62, 2 * kNoireMesure}, {kBlanc, 2 * kNoireMesure}});
  // a first index at the last measure, a negative one or an empty range does nothing
  AjusteMesures(score, 1, 1, false);
  AjusteMesures(score, -1, 2, false);
  AjusteMesures(score, 0, 0, false);
  // Both measures end in a rest that could be cut, so unchanged signatures show that none of the
  // three calls acted.
  EXPECT_EQ(Signature(1), (std::pair<int, int>{4, 4}));
  EXPECT_EQ(Signature(0), (std::pair<int, int>{4, 4}));
  // The end of the range may lie past the score. Measure 0 loses a quarter and measure 1 a half,
  // which gives 3/4 and 2/4.
  AjusteMesures(score, 0, 9, false);
  EXPECT_EQ(Signature(0), (std::pair<int, int>{3, 4}));
  EXPECT_EQ(Signature(1), (std::pair<int, int>{2, 4}));
  EXPECT_EQ(Contenu(a), (Contenus{{60, 3 * kNoireMesure}, {62, 2 * kNoireMesure}}));
}

}  // namespace
