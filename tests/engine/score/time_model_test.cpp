/*
 * Checks the arithmetic that ties ticks, measures, beats and milliseconds together, from the
 * rounding and search helpers up to whole scores made by the fixture. Measure lengths follow from
 * the signatures, starts are the sums of those lengths, and finding the measure at a time is the
 * inverse of the starts. Tests edit the measure table directly, so starts already stored stay as
 * they were until a recalculation is marked and carried out. A full 4/4 measure is 161280 ticks
 * and a quarter 40320.
 */
#include <gtest/gtest.h>

#include <climits>

#include "engine/score/Recalcul.h"
#include "engine/score/TimeModel.h"
#include "support/ScoreFixture.h"

TEST(MulDivRound, RoundsHalfAwayFromZeroAndSaturates) {
  // Computes a x b / c: 7 x 10 / 4 is 17.5 and gives 18, its negative -18. A zero divisor gives
  // INT_MAX for a positive product, but a zero product gives 0 first.
  struct Cas {
    int32_t a, b, c, attendu;
  } cas[] = {
      {1, 1, 2, 1},       {-1, 1, 2, -1},         {5, 0, 0, 0},           {0, 7, 0, 0},
      {5, 3, 0, INT_MAX}, {7, 10, 4, 18},         {-7, 10, 4, -18},       {16, 96, 72, 21},
      {INT_MAX, 2, 1, INT_MAX}, {INT_MIN, 2, 1, INT_MIN},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(MulDivRound(c.a, c.b, c.c), c.attendu) << c.a << " " << c.b << " " << c.c;
  }
}

TEST(Recherche, FirstOfEqualKeysOrLastBelow) {
  struct Rec {
    int16_t autre;
    int32_t cle32;
    int16_t cle16;
    float cleReel;
  } __attribute__((packed));
  // Packing puts the keys at byte offsets 2, 6 and 8, the values passed to the searches; with
  // normal alignment they would read the wrong bytes.
  Rec t[5];
  int32_t cles[] = {0, 5, 5, 5, 9};
  for (int i = 0; i < 5; i++) t[i] = {0, cles[i], static_cast<int16_t>(cles[i]), static_cast<float>(cles[i])};
  struct Cas {
    int32_t valeur, attendu;
  } cas[] = {{5, 1}, {6, 3}, {10, 4}, {-1, -1}, {0, 0}, {9, 4}, {4, 0}};
  // Key 5 sits at indexes 1 to 3: searching 5 gives the first, 1, while 6 has no match and gives
  // the last smaller one, 3. Below the smallest key the answer is -1.
  for (const Cas& c : cas) {
    EXPECT_EQ(RechercheTableTriee(t, 5, sizeof(Rec), 2, c.valeur), c.attendu) << c.valeur;
    EXPECT_EQ(RechercheDichotomique(t, 5, sizeof(Rec), 6, c.valeur), c.attendu) << c.valeur;
    EXPECT_EQ(RechercheDichotomiqueReel(t, 5, sizeof(Rec), 8, static_cast<float>(c.valeur)),
              c.attendu)
        << c.valeur;
  }
  EXPECT_EQ(RechercheTableTriee(t, 0, sizeof(Rec), 2, 5), -1);
  // The 16-bit search compares the value cut to 16 bits.
  EXPECT_EQ(RechercheDichotomique(t, 5, sizeof(Rec), 6, 65536 + 5), 1);
}

TEST(GroupementDeNumerateur, BeatGroups) {
  struct Cas {
    int32_t v, g;
  } cas[] = {{12, 4}, {15, 5}, {11, 11}, {0, 0}, {-3, 0}, {4, 4}, {3, 3},
             {6, 2},  {9, 3},  {7, 7},   {1, 1}, {14, 7}, {10, 5}};
  // Multiples of three above 3 are divided by three (12 gives 4), 10 and 14 are halved, and 4
  // stays whole. Zero and negative values give 0.
  for (const Cas& c : cas) EXPECT_EQ(GroupementDeNumerateur(c.v), c.g) << c.v;
}

class TimeModel : public ScoreFixture {};

TEST_F(TimeModel, MeasureAtTimeHasOneTickOfTolerance) {
  MakeScore(3);
  struct Cas {
    int32_t t, m;
  } cas[] = {
      {161280, 1}, {161279, 1}, {161278, 0}, {0, 0},       {-1, 0},    {-2, -1},
      {-5000, -1}, {322560, 2}, {322558, 1}, {483840, 3},  {483839, 3}, {5 * 161280 + 7, 5},
  };
  // A time belongs to the last measure whose start is at most t + 1, so 161279 is already in
  // measure 1. By the same rule -1 is in measure 0 and -2 before it, at -1.
  for (const Cas& c : cas) EXPECT_EQ(GetMesureAtTemps(score, c.t), c.m) << c.t;
  // Past the table, index and start time continue with the last measure's length.
  for (int32_t t : {483838, 500000, 1000000, 2000001}) {
    int32_t m = GetMesureAtTemps(score, t);
    EXPECT_LE(GetTempsDebutMesure(score, m), t + 1) << t;
    EXPECT_GT(GetTempsDebutMesure(score, m + 1), t + 1) << t;
  }
  EXPECT_EQ(GetTempsDebutMesure(score, 10), 10 * 161280);
  EXPECT_EQ(GetTempsDebutMesure(score, -4), 0);
}

TEST_F(TimeModel, WithoutATableEverythingIsOneWholeNote) {
  MakeScore(0);
  EXPECT_EQ(GetDureeMesure(score, 3), 161280);
  // Without a table the start is 0 for measure 3 too; the default length is not multiplied up.
  EXPECT_EQ(GetTempsDebutMesure(score, 3), 0);
  EXPECT_EQ(GetMesureAtTemps(score, 500000), 0);
  EXPECT_EQ(GetGroupementTemps(score, 0), 1);
  EXPECT_EQ(GetMesureAtTemps(nullptr, 5), 0);
}

TEST_F(TimeModel, LengthsUseWideArithmeticAndFallBackToWholeNotes) {
  MakeScore(4);
  Mesure(score, 1).signature.ActualTimeSignatureNumerator = 20000;  // 161280 x 20000 > 2^31
  Mesure(score, 1).signature.ActualTimeSignatureDenominator = 16;
  Mesure(score, 2).signature.ActualTimeSignatureNumerator = 0;
  Mesure(score, 3).signature.ActualTimeSignatureNumerator = 6;
  Mesure(score, 3).signature.ActualTimeSignatureDenominator = 8;
  // 161280 x 20000 / 16: the product exceeds 32 bits although the result fits. Further down,
  // 32767/1 does not fit and is held at INT_MAX.
  EXPECT_EQ(GetDureeMesure(score, 1), 201600000);
  EXPECT_EQ(GetDureeMesure(score, 2), 161280);
  EXPECT_EQ(GetDureeMesure(score, 3), 120960);
  EXPECT_EQ(GetDureeMesure(score, 99), 120960);  // past the end: the last measure
  EXPECT_EQ(GetDureeMesure(score, -1), 161280);
  EXPECT_EQ(GetGroupementTemps(score, 3), 2);
  // The numerator helper gives 0 here, but a measure has at least one group.
  EXPECT_EQ(GetGroupementTemps(score, 2), 1);  // 0/4
  Mesure(score, 3).signature.ActualTimeSignatureNumerator = 32767;
  Mesure(score, 3).signature.ActualTimeSignatureDenominator = 1;
  EXPECT_EQ(GetDureeMesure(score, 3), INT_MAX);
}

TEST_F(TimeModel, ShownSignatureLength) {
  MakeScore(2);
  SignatureMesure& s = Mesure(score, 1).signature;
  s.DisplayedTimeSignatureNumerator = 3;
  s.DisplayedTimeSignatureNumerator2 = 2;
  s.DisplayedTimeSignatureDenominator = 8;
  // The two shown numerators add up: 5/8 of 161280 is 100800.
  EXPECT_EQ(GetDureeMesureComposee(score, 1), 100800);
  EXPECT_EQ(GetGroupementTempsCompose(score, 1), 5);
  s.DisplayedTimeSignatureDenominator = 0;
  EXPECT_EQ(GetDureeMesureComposee(score, 1), 161280);
}

TEST_F(TimeModel, StartsSumLengthsWhileTheTableIsStale) {
  MakeScore(4);
  // While calculations are suspended the stale starts are not rewritten, so a query has to add up
  // the lengths: 120960 + 161280, against a stored 322560. Resuming writes the sums and clears the
  // mark.
  SuspendCalculs(score);
  Mesure(score, 0).signature.ActualTimeSignatureNumerator = 3;
  (*score)->recalcPending |= RecalculTemps;  // marked before the batch
  EXPECT_EQ(GetTempsDebutMesure(score, 2), 120960 + 161280);
  // The unary plus hands over a value, since EXPECT_EQ would otherwise bind a reference to the
  // field itself.
  EXPECT_EQ(+Mesure(score, 2).tempsDebut, 2 * 161280);  // stored start untouched
  ReprendCalculs(score);
  EXPECT_EQ(GetTempsDebutMesure(score, 2), 120960 + 161280);
  EXPECT_EQ(+Mesure(score, 2).tempsDebut, 120960 + 161280);
  EXPECT_EQ((*score)->recalcPending & RecalculTemps, 0);
}

TEST_F(TimeModel, BeatsAndBeatOfTime) {
  MakeScore(3);
  EXPECT_EQ(GetTempsBattue(score, 1, 0, 0), 161280);
  // The last argument is a percentage of the beat: 50 adds 20160 ticks. The reverse turns 10080
  // into 25.
  EXPECT_EQ(GetTempsBattue(score, 1, 2, 50), 161280 + 2 * 40320 + 20160);
  int16_t m = -1, b = -1, h = -1;
  GetBattueAtTemps(score, 161280, &m, &b, &h);
  EXPECT_EQ(m, 1);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(h, 0);
  GetBattueAtTemps(score, 161280 + 3 * 40320 + 10080, &m, &b, &h);
  EXPECT_EQ(m, 1);
  EXPECT_EQ(b, 3);
  EXPECT_EQ(h, 25);
}

TEST_F(TimeModel, TempoConversions) {
  MakeScore(1);
  EXPECT_EQ(MsVersTemps(score, 1000), 40320);
  EXPECT_EQ(TempsVersMs(score, 40320), 1000);
  (*score)->tempo = 120;
  EXPECT_EQ(TempsVersMs(score, 40320), 500);
  (*score)->tempo = 0;
  // At tempo 0 any positive time would last for ever and gives INT_MAX, while time 0 stays 0.
  EXPECT_EQ(TempsVersMs(score, 5), INT_MAX);
  EXPECT_EQ(TempsVersMs(score, 0), 0);
}

TEST_F(TimeModel, SelectionMeasures) {
  MakeScore(4);
  struct Cas {
    int32_t debut, fin;
    int32_t flag;
    int16_t premiere, derniere;
  } cas[] = {
      {0, 161280, 0, 0, 0},        {161276, 322560, 0, 1, 1}, {161275, 322563, 0, 0, 2},
      {322560, 0, 0, 2, 2},        {322560, 0, 1, 2, -1},
  };
  // A start up to 4 ticks before a bar line counts as on it (161276 is measure 1, 161275 measure
  // 0). An end on the bar line excludes the next measure, 3 ticks later includes it. An end before
  // the start gives the first measure again, or -1 with the flag.
  for (const Cas& c : cas) {
    (*score)->selectionStart = c.debut;
    (*score)->selectionEnd = c.fin;
    int16_t a = -9, b = -9;
    GetMesuresSelection(score, &a, &b, c.flag);
    EXPECT_EQ(a, c.premiere) << c.debut << ".." << c.fin;
    EXPECT_EQ(b, c.derniere) << c.debut << ".." << c.fin;
  }
}

TEST_F(TimeModel, MultiMeasureRests) {
  MakeScore(4);
  Mesure(score, 0).DontBreakLine = 1;
  Mesure(score, 0).notesNonCoupees = 1;
  Mesure(score, 1).IsIgnoredForNumbering = 1;
  Mesure(score, 1).DontBreakLine = 1;
  Mesure(score, 1).notesNonCoupees = 1;
  Mesure(score, 2).IsIgnoredForNumbering = 1;
  EXPECT_TRUE(EstMesureDansGroupeSilence(score, 0));
  EXPECT_TRUE(EstMesureDansGroupeSilence(score, 1));
  EXPECT_FALSE(EstMesureDansGroupeSilence(score, 2));
  EXPECT_FALSE(EstMesureDansGroupeSilence(score, -1));
  // Measure 2 closes the rest: it answers false above because nothing follows it in the group, but
  // its length still counts.
  EXPECT_EQ(GetDureeGroupeSilence(score, 0), 3 * 161280);
  (*score)->measureCount = 2;  // the number of measures bounds the rest
  EXPECT_EQ(GetDureeGroupeSilence(score, 0), 2 * 161280);
}

TEST_F(TimeModel, SignatureBlockAndDisplayFlag) {
  MakeScore(2);
  Mesure(score, 1).IsDisplayedTimeSignature = 1;
  Mesure(score, 1).signature.ActualTimeSignatureNumerator = 7;
  SignatureMesure s{};
  // Index 5 is past the end and reads the last measure, as does 9 below.
  GetSignatureMesure(score, 5, &s);
  EXPECT_EQ(+s.ActualTimeSignatureNumerator, 7);
  EXPECT_EQ(+s.BeamMask[0], 7);
  EXPECT_EQ(EstSignatureAfficheeMesure(score, 9), 1);
  EXPECT_EQ(EstSignatureAfficheeMesure(score, 0), 0);
}

// The measure search keeps the last measure found as a hint: times asked in any order, and
// after the measures' lengths changed under it, give what the starts themselves say.
TEST_F(TimeModel, MeasureSearchInAnyOrderAndAfterTheLengthsChange) {
  MakeScore(40);
  // Walks the starts one by one, without the hint. The limit of 60 stays above any measure these
  // times can reach, even with the shorter lengths.
  auto reference = [&](int32_t t) {
    int32_t m = -1;
    while (m + 1 < 60 && GetTempsDebutMesure(score, m + 1) <= static_cast<int64_t>(t) + 1) ++m;
    return m;
  };
  std::vector<int32_t> temps;
  for (int32_t m = 0; m < 45; ++m)
    for (int32_t d : {-2, -1, 0, 1, 80000}) temps.push_back(m * 161280 + d);
  // A fixed seed gives the same shuffled orders on every run. The shift drops the generator's low
  // bits, which repeat quickly.
  uint32_t x = 12345;
  for (int round = 0; round < 3; ++round) {
    for (size_t i = temps.size(); i > 1; --i) {
      x = x * 1103515245u + 12345u;
      std::swap(temps[i - 1], temps[(x >> 8) % i]);
    }
    for (int32_t t : temps) ASSERT_EQ(GetMesureAtTemps(score, t), reference(t)) << round << " " << t;
    // Measures 5 to 20 become 3/4: every start after measure 5 moves.
    for (int32_t m = 5; m <= 20; ++m) Mesure(score, m).signature.ActualTimeSignatureNumerator = round == 0 ? 3 : 4;
    // Signatures are written straight into the table, so the starts must be marked stale by hand.
    // Round 1 then runs with the 3/4 measures and round 2 with 4/4 again.
    InvalideCalculsPartition(score, RecalculTemps);
  }
}
