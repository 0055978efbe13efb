/*
 * Checks the conversions between samples, hundred-thousandths of a second, milliseconds and ticks,
 * then the measure, sound and window lookups built on them. The score has three measures of four
 * seconds each, so expected values follow from simple products. A play order can be laid over it
 * to turn positions into measures and passes; without one, a position is the measure itself. The
 * fixture releases the order, while a test that creates a stream frees it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/Flux.h"
#include "engine/layout/BarGeometry.h"
#include "engine/score/Document.h"
#include "engine/score/OrdreJeu.h"
#include "engine/drawing/TempsAudio.h"
#include "engine/score/TimeModel.h"
#include "engine/audio/PistesNumeriques.h"
#include "engine/audio/TempsLecture.h"
#include "support/ScoreFixture.h"

namespace {

class AudioTime : public ScoreFixture {
 protected:
  DocumentPartition doc{};
  void SetUp() override {
    MakeScore(3);
    doc.currentScore = score;
  }
  // Installs a play order with one 16-byte entry per position; the cleared handle leaves the other
  // fields of each entry at zero. An order already in place is not released here, so a test that
  // installs a second one disposes the first beforehand.
  void Ordre(std::initializer_list<int> mesures) {
    int32_t n = static_cast<int32_t>(mesures.size());
    (*score)->playOrder = IxelNewHandleClear(n * 16, FourCC("T099"));
    auto* e = reinterpret_cast<EntreeOrdreJeu*>(*(*score)->playOrder);
    int32_t i = 0;
    for (int m : mesures) e[i++].mesure = m;
    (*score)->playOrderCount = static_cast<int16_t>(n);
    (*score)->barActionCount = 1;
  }
  // The order is released before the base teardown, while the score that holds it can still be
  // dereferenced.
  void TearDown() override {
    IxelDisposeHandle((*score)->playOrder);
    ScoreFixture::TearDown();
  }
};

TEST_F(AudioTime, PlainConversions) {
  double exact = 0;
  EXPECT_EQ(EchantillonsEnCentMillieme(44100, 44100, &exact), 100000);
  // One sample lasts 100000 / 44100 = 2.2675 units: the return value is whole, and the optional
  // output keeps the fraction.
  EXPECT_EQ(EchantillonsEnCentMillieme(44100, 1, &exact), 2);
  EXPECT_NEAR(exact, 2.2675, 1e-4);
  // A rate of 0 gives 0, and nullptr declines the exact value.
  EXPECT_EQ(EchantillonsEnCentMillieme(0, 500, nullptr), 0);
  EXPECT_EQ(CentMilliemeEnEchantillons(100000, 48000, nullptr), 48000);
  EXPECT_EQ(MillisecondesVersEchantillons(48000, 1000), 48000);
  EXPECT_EQ(EchantillonsVersMillisecondes(48000, 24000, nullptr), 500);
  EXPECT_EQ(EchantillonsVersMillisecondes(0, 24000, nullptr), 0);
  EXPECT_EQ(TauxParSeconde(500, 10, nullptr), 20);
  EXPECT_EQ(TauxParSeconde(0, 10, nullptr), 0);
  // The product is formed in single precision before the scaling.
  EXPECT_EQ(MillisecondesVersEchantillons(48000, 1000001), 48000049);
}

TEST_F(AudioTime, TicksThroughTheTempo) {
  // Tempo 60: a quarter note (40320 ticks) lasts 1000 ms.
  EXPECT_EQ(CentMilliemeVersTicks(score, 199), MillisecondesEnTicks(score, 1, 1));
  // 199 units are 1.99 ms, cut to 1 ms before the tempo map is asked.
  EXPECT_EQ(CentMilliemeVersTicks(score, 199), MsVersTemps(score, 1));
  // -150 uses -1 ms, which the tempo map puts before its start: tick 0.
  EXPECT_EQ(CentMilliemeVersTicks(score, -150), MillisecondesEnTicks(score, -1, 1));
  EXPECT_EQ(CentMilliemeVersTicks(score, -150), 0);
  EXPECT_EQ(TicksEnCentMillieme(score, 40320), 100000);
  EXPECT_EQ(TempsToEchantillons(score, 48000, 40320), 48000);
  EXPECT_EQ(EchantillonsVersTicks(score, 48000, 48000), 40320);
  // Four quarter notes make a measure of 4000 ms, so measure 2 starts at 2 * 4000.
  EXPECT_EQ(MillisecondesDebutMesure(score, 2), 8000);
  int32_t a = 0, b = 0;
  TempsMesureCentMillieme(score, 1, &a, &b);
  EXPECT_EQ(a, 400000);
  EXPECT_EQ(b, 800000);
  EchantillonsMesure(score, 1000, 0, &a, &b);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 4000);
}

TEST_F(AudioTime, MeasureAndPassOfAPosition) {
  Ordre({0, 1, 0, 1, 2});
  struct Cas {
    int i, measure, pass;
  };
  // Passes count from 0, so position 2, the second time measure 0 is played, is pass 1. Position 7
  // lies three past the last entry (position 4, measure 2) and continues from it: 2 + 3 = measure
  // 5, pass 0. A negative position comes back as it is.
  for (Cas c : {Cas{2, 0, 1}, Cas{3, 1, 1}, Cas{4, 2, 0}, Cas{7, 5, 0}, Cas{-1, -1, 0}}) {
    int32_t m = -9, k = -9;
    GetMesurePassageJoue(&doc, c.i, &m, &k);
    EXPECT_EQ(m, c.measure) << c.i;
    EXPECT_EQ(k, c.pass) << c.i;
  }
  // The field is also set to nullptr, or TearDown would dispose the same handle twice.
  IxelDisposeHandle((*score)->playOrder);
  (*score)->playOrder = nullptr;
  int32_t m = 0, k = 9;
  GetMesurePassageJoue(&doc, 6, &m, &k);
  EXPECT_EQ(m, 6);
  EXPECT_EQ(k, 0);
}

TEST_F(AudioTime, MeasureSamplesAreReadUnderTheStreamLock) {
  PorteeHandle staff = AddStaff({}, 10);
  (*staff)->sampleRate = 1000;
  (*staff)->streamNumber = CreeFlux("t", 0, 1, 1000, 16);
  SetLongueurFlux((*staff)->streamNumber, 20000);
  int32_t count = -5;
  // The caller owns the returned block and disposes it. At 1000 samples a second, measure 1 is
  // samples 4000 to 8000.
  int32_t* p = LitEchantillonsMesure(score, staff, 1, &count);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(count, 4000);
  IxelDisposePtr(reinterpret_cast<Ptr>(p));

  // A measure the track's end cuts gives its sound, then silence.
  const std::vector<int32_t> un(2000, 1 << 16);
  // Measure 4 would cover samples 16000 to 20000. With the stream cut at 18000, its first 2000
  // samples are the ones written here and the other 2000 must read as 0.
  ASSERT_EQ(WriteData32bPisteNumerique(staff, 16000, un.data(), 2000), 1);
  SetLongueurFlux((*staff)->streamNumber, 18000);
  p = LitEchantillonsMesure(score, staff, 4, &count);
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(count, 4000);
  EXPECT_EQ(p[1999], 1 << 16);
  EXPECT_EQ(p[2000], 0);
  EXPECT_EQ(p[3999], 0);
  IxelDisposePtr(reinterpret_cast<Ptr>(p));

  // Past the stream's end the read fails.
  count = -5;
  // Measure 6 would start at sample 24000, beyond the 18000 left. A failed read returns nullptr
  // and leaves the count untouched, hence the -5 put there first.
  EXPECT_EQ(LitEchantillonsMesure(score, staff, 6, &count), nullptr);
  EXPECT_EQ(count, -5);
  // A rate of 0 makes start and end coincide: nothing to read.
  (*staff)->sampleRate = 0;
  EXPECT_EQ(LitEchantillonsMesure(score, staff, 1, &count), nullptr);
  EXPECT_EQ(count, -5);
  LibereFlux((*staff)->streamNumber);
}

TEST_F(AudioTime, PointLeftOfEveryMeasureHasNoSample) {
  PorteeHandle staff = AddStaff({}, 10);
  (*staff)->sampleRate = 1000;
  (*staff)->frame = Rect{0, 0, 100, 1000};
  for (int i = 0; i < 3; ++i) {
    // The measures sit side by side at x 100-300, 300-500 and 500-700. Points give the vertical
    // coordinate first, so Point{50, 10} is inside the staff's height but left of measure 0.
    Mesure(score, i).xDebut = 100 + 200 * i;
    Mesure(score, i).largeurTotale = 200;
    Mesure(score, i).largeurNotes = 200;
  }
  EXPECT_EQ(GetEchantillonAtPoint(&doc, staff, Point{50, 10}), -1);
  // Inside measure 1: the sample of the time under the point.
  int32_t t = PixelToTime(score, 400);
  ASSERT_GE(t, GetTempsDebutMesure(score, 1));
  int32_t attendu = TempsToEchantillons(score, 1000, t);
  EXPECT_EQ(GetEchantillonAtPoint(&doc, staff, Point{50, 400}), attendu);
  // The first pass of measure 1 is position 1: the same play time.
  Ordre({0, 1, 0, 1, 2});
  EXPECT_EQ(GetEchantillonAtPoint(&doc, staff, Point{50, 10}), -1);
  EXPECT_EQ(GetEchantillonAtPoint(&doc, staff, Point{50, 400}), attendu);
  EXPECT_EQ(GetEchantillonAtPoint(&doc, staff, Point{500, 400}), -1);  // below the staff
  double exact = 0;
  // At 1000 samples a second, one sample is 100 hundred-thousandths.
  EXPECT_EQ(TempsAudioAtPoint(&doc, staff, Point{50, 400}, &exact), attendu * 100);
  // A measure the play order does not reach follows its last entry.
  IxelDisposeHandle((*score)->playOrder);
  // Measure 2 is absent from this order, so it takes the position after the last entry, 2, and
  // keeps its ordinary start time.
  Ordre({0, 1});
  EXPECT_EQ(GetEchantillonAtPoint(&doc, staff, Point{50, 600}),
            TempsToEchantillons(score, 1000, PixelToTime(score, 600)));
}

TEST_F(AudioTime, WindowXOfASampleIsMeasuredFromItsMeasureBox) {
  PorteeHandle staff = AddStaff({}, 10);
  (*staff)->sampleRate = 1000;
  (*staff)->frame = Rect{0, 0, 100, 1000};
  for (int i = 0; i < 3; ++i) {
    Mesure(score, i).xDebut = 100 + 200 * i;
    Mesure(score, i).largeurTotale = 200;
    Mesure(score, i).decalageNotes = 20;
  }
  Rect r{};
  int32_t position = -1;
  // 4 s at 60 quarter notes a minute: the start of measure 1.
  EXPECT_EQ(XFenetreDEchantillon(&doc, staff, 4000, &r, &position), 20);
  EXPECT_EQ(position, 1);
  EXPECT_EQ(XFenetreDeTempsAudio(&doc, staff, 400000, &r, &position), 20);
  BoiteMesure b{};
  // All three calls agree on 20, the note offset inside the measure. The box's left edge, 100 +
  // 200 * 1 = 300, is reported separately and is not part of the returned x.
  EXPECT_EQ(XVueDEchantillon(&doc, staff, 4000, &b, &position), 20);
  EXPECT_EQ(b.left, 300);
  // The lookups must leave the staff's own frame as it was.
  EXPECT_EQ((*staff)->frame.right, 1000);
}

}  // namespace
