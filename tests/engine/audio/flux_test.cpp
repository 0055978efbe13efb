/*
 * Exercises the numbered sound streams, running each test once with streams allowed in memory and
 * once with streams in temporary files. A typical test creates a stream, writes samples, edits,
 * converts or copies it, and compares what reads back with an expected array; the last one does so
 * against a plain vector over 300 random edits. Slots, chunk size, progress callbacks and the
 * allocation-failure switch are shared by the whole process, so the fixture must name the
 * temporary folder before initialising it and several tests check which slot comes next.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/score/ParamVoix.h"
#include "engine/score/Portee.h"
#include "engine/utils/FichiersTemporaires.h"
#include "engine/audio/Flux.h"
#include "engine/hooks/RappelsModules.h"
#include "engine/prefs/PrefsFichiers.h"
#include "engine/prefs/PrefsGenerales.h"
#include "support/ScoreFixture.h"
#include "support/TempFolder.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Streams kept in memory (virtual memory allowed) or in temporary files (the default).
class Flux : public ScoreFixture, public ::testing::WithParamInterface<bool> {
 protected:
  // As a member, the folder outlives TearDown, so it still exists when the temporary files are
  // released there.
  testsupport::TempFolder base;
  void SetUp() override {
    ScoreFixture::SetUp();
    SetDossierTemporairePrefere(base.path.c_str());
    ASSERT_TRUE(InitDossierTemporaire());
    SetMemoireVirtuelle(GetParam());
  }
  void TearDown() override {
    // Switched off first, so that a test that left early through an ASSERT does not make the
    // cleanup's own allocations fail.
    SetAllocationFailure(0);
    SetMemoireVirtuelle(false);
    LibereFichiersTemporaires();
    SetDossierTemporairePrefere("");
    ScoreFixture::TearDown();
  }
  // A 16-bit stream holding the samples, rewound.
  int16_t Stream16(const std::vector<int16_t>& v) {
    int16_t f = CreeFlux("t", 0, 1, 44100, 16);
    // EXPECT rather than ASSERT: the fatal form returns without a value and does not compile in a
    // function that returns one.
    EXPECT_NE(f, 0);
    EXPECT_EQ(EstEnMemoireFlux(f), GetParam() ? 1 : 0);
    if (!v.empty()) {
      EXPECT_EQ(WriteFluxNatifPos(f, 0, v.data(), static_cast<int32_t>(v.size())), static_cast<int32_t>(v.size()));
    }
    SetPosFlux(f, 0);
    return f;
  }
  std::vector<int16_t> Samples16(int16_t f) {
    std::vector<int16_t> v(static_cast<size_t>(LongueurFlux(f)));
    // Reading moves the stream's position, so it is put back afterwards; tests can then check
    // PositionFlux after looking at the samples, as the one for inserted silence does.
    const int32_t garde = PositionFlux(f);
    if (!v.empty()) ReadFluxPos(f, 0, v.data(), static_cast<int32_t>(v.size()));
    SetPosFlux(f, garde);
    return v;
  }
};

TEST_P(Flux, SlotsAreReusedAndTheTableGrowsByOne) {
  // Slot 0 stands for no stream, and freeing it counts as success.
  EXPECT_EQ(LibereFlux(0), 1);
  const int16_t a = CreeFlux("a", 0, 1, 8000, 16);
  EXPECT_EQ(a, 1);
  LibereFlux(a);
  EXPECT_EQ(CreeFlux("a", 0, 1, 8000, 16), 1);
  EXPECT_EQ(CreeFlux("b", 0, 1, 8000, 16), 2);
  EXPECT_EQ(CreeFlux("c", 0, 1, 8000, 16), 3);
  LibereFlux(2);
  // The lowest free slot is taken: with 1 and 3 in use the new stream gets 2, not 4, and starts
  // empty.
  EXPECT_EQ(CreeFlux("d", 0, 1, 8000, 16), 2);
  EXPECT_EQ(LongueurFlux(2), 0);
}

TEST_P(Flux, CreationFollowsTheMemoryRule) {
  const int16_t f = CreeFlux("t", 50, 1, 22050, 8);
  ASSERT_NE(f, 0);
  // In memory the 50 samples exist from the start and hold 0, even in 8 bits where silence is 128.
  // In a file the stream starts with length 0, whatever size was asked for.
  if (GetParam()) {
    EXPECT_EQ(EstEnMemoireFlux(f), 1);
    ASSERT_EQ(LongueurFlux(f), 50);
    // Filled with 7 so that the zeros can only come from the read.
    std::vector<uint8_t> v(50, 7);
    ReadFlux(v.data(), 50, f);
    EXPECT_EQ(v, std::vector<uint8_t>(50, 0));
  } else {
    EXPECT_EQ(EstEnMemoireFlux(f), 0);
    EXPECT_NE(FichierTemporaireFlux(f), 0);
    EXPECT_EQ(LongueurFlux(f), 0);
  }
  // Mode 0 is a file whatever the rule says; more than the memory figure is too.
  const int16_t g = CreeFlux("t", 50, 0, 22050, 8);
  EXPECT_EQ(EstEnMemoireFlux(g), 0);
  const int16_t h = CreeFlux("t", 20000000, 1, 22050, 8);
  EXPECT_EQ(EstEnMemoireFlux(h), 0);
  EXPECT_EQ(OctetsParEchantillonFlux(h), 1);
  EXPECT_EQ(FrequenceFlux(h), 22050);
}

TEST_P(Flux, ReadingPastTheEndGivesZerosAndAdvancesByTheCount) {
  std::vector<int16_t> v(40);
  for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<int16_t>(1000 + i);
  const int16_t f = Stream16(v);
  std::vector<int16_t> out(100, -1);
  // Only samples 30 to 39 exist. The call still reports the 100 asked for, fills the other 90 with
  // zeros and leaves the position at 130, well past the length of 40.
  EXPECT_EQ(ReadFluxPos(f, 30, out.data(), 100), 100);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(out[i], 1030 + i);
  for (int i = 10; i < 100; ++i) EXPECT_EQ(out[i], 0) << i;
  EXPECT_EQ(PositionFlux(f), 40 + 90);
  // 32-bit full-range values of the same samples.
  std::vector<int32_t> w(3);
  ReadFlux32Pos(f, 38, w.data(), 3);
  // A 16-bit sample sits in the upper half of the 32-bit value, hence the factor 65536; the third
  // sample lies past the end and reads 0.
  EXPECT_EQ(w, (std::vector<int32_t>{1038 * 65536, 1039 * 65536, 0}));
}

TEST_P(Flux, WritesGrowByTheirCountAndSilenceHasTheWidthsByte) {
  const int16_t f = Stream16({1, 2, 3});
  SetPosFlux(f, 3);
  const int16_t more[4] = {4, 5, 6, 7};
  // This call writes at the current position, here the end, so the length becomes 3 + 4 = 7.
  EXPECT_EQ(WriteFluxNatif(more, 4, f), 4);
  EXPECT_EQ(LongueurFlux(f), 7);
  EXPECT_EQ(AjouteSilenceFlux(f, 2), 1);
  EXPECT_EQ(Samples16(f), (std::vector<int16_t>{1, 2, 3, 4, 5, 6, 7, 0, 0}));

  const int16_t b = CreeFlux("t", 0, 1, 8000, 8);
  const uint8_t un[2] = {9, 9};
  WriteFluxNatif(un, 2, b);
  // Silence from sample 1 for 3 samples overwrites the second 9 and lengthens the stream from 2 to
  // 4.
  EXPECT_EQ(EcritSilenceFluxPos(b, 1, 3), 1);
  std::vector<uint8_t> o(4);
  ReadFluxPos(b, 0, o.data(), 4);
  EXPECT_EQ(o, (std::vector<uint8_t>{9, 128, 128, 128}));
  // 32-bit values are kept at the stream's width, in 8 bits unsigned.
  const int32_t haut[2] = {INT32_MIN, 0x7F000000};
  // The top byte is kept and shifted by 128: INT32_MIN gives -128 + 128 = 0 and 0x7F000000 gives
  // 127 + 128 = 255.
  EXPECT_EQ(WriteFlux32bPos(b, 0, haut, 2), 2);
  ReadFluxPos(b, 0, o.data(), 2);
  EXPECT_EQ(o[0], 0);
  EXPECT_EQ(o[1], 255);
}

TEST_P(Flux, InsertAndRemoveMoveTheRest) {
  const int16_t f = Stream16({1, 2, 3});
  EXPECT_EQ(InsereSilenceFlux(f, 0, 5), 1);
  EXPECT_EQ(Samples16(f), (std::vector<int16_t>{0, 0, 0, 0, 0, 1, 2, 3}));
  // The position is left just after the inserted silence, 0 + 5.
  EXPECT_EQ(PositionFlux(f), 5);
  EXPECT_EQ(InsereSilenceFlux(f, 6, 1), 1);
  EXPECT_EQ(Samples16(f), (std::vector<int16_t>{0, 0, 0, 0, 0, 1, 0, 2, 3}));
  // Samples 4 to 6, which are 0, 1, 0, go out and the 2 and 3 close up behind them.
  EXPECT_EQ(SupprimeBlocFlux(f, 4, 3), 1);
  EXPECT_EQ(Samples16(f), (std::vector<int16_t>{0, 0, 0, 0, 2, 3}));

  const int16_t g = Stream16({1, 2, 3, 4, 5});
  SetPosFlux(g, 4);
  // Only 3 samples remain from position 2, so the count of 10 is cut to the end. The position was
  // 4 and must not stay beyond the new length of 2.
  EXPECT_EQ(SupprimeBlocFlux(g, 2, 10), 1);
  EXPECT_EQ(Samples16(g), (std::vector<int16_t>{1, 2}));
  EXPECT_LE(PositionFlux(g), 2);
  // A range starting past the end changes nothing.
  EXPECT_EQ(SupprimeBlocFlux(g, 5, 3), 1);
  EXPECT_EQ(LongueurFlux(g), 2);
}

TEST_P(Flux, MovingABlockEqualsAMemmoveBothWays) {
  // Chunks smaller than the ranges: the work buffer's size is the smallest allowed.
  SetTailleBlocCopie(16384);
  const int32_t n = 30000;
  std::vector<int16_t> v(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) v[static_cast<size_t>(i)] = static_cast<int16_t>(i * 7 + 3);
  struct Cas { int32_t from, to, count; };
  // The four large moves overlap themselves and span more than one chunk. A move from 0 to 5 done
  // front to back would overwrite samples the next chunk has yet to read, so the direction has to
  // depend on which way the block goes.
  for (Cas c : {Cas{0, 5, 20000}, Cas{5, 0, 20000}, Cas{100, 9000, 20000}, Cas{9000, 100, 20000}, Cas{3, 4, 1}}) {
    const int16_t f = Stream16(v);
    std::vector<int16_t> attendu = v;
    std::memmove(attendu.data() + c.to, attendu.data() + c.from, static_cast<size_t>(c.count) * 2);
    EXPECT_EQ(DeplaceBlocFlux(f, c.from, c.to, c.count), 1);
    EXPECT_EQ(Samples16(f), attendu) << c.from << " -> " << c.to;
    // A move down ends after the block, so 5 to 0 leaves 20000; a move up ends at the block's
    // start, so 0 to 5 leaves 5.
    EXPECT_EQ(PositionFlux(f), c.to < c.from ? c.to + c.count : c.to);
    LibereFlux(f);
  }
}

TEST_P(Flux, ConversionsSizeTheirStreamAndKeepTheSlot) {
  const int16_t f = CreeFlux("t", 0, 1, 44100, 16);
  std::vector<int16_t> v(44100);
  for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<int16_t>((i % 100) * 100);
  WriteFluxNatif(v.data(), 44100, f);
  const int16_t c = CvtFluxSR(f, 22050, 16);
  ASSERT_NE(c, 0);
  EXPECT_EQ(LongueurFlux(c), 22050);
  EXPECT_EQ(FrequenceFlux(c), 22050);
  EXPECT_EQ(PositionFlux(c), 0);
  // Asking for the format the stream already has still gives a separate stream, with identical
  // samples.
  const int16_t d = CvtFluxSR(f, 44100, 16);
  ASSERT_NE(d, 0);
  EXPECT_NE(d, f);
  EXPECT_EQ(Samples16(d), v);
  // 16 to 8 bits at the same rate: the top byte of each sample, made unsigned.
  const int16_t e = CvtFluxSR(f, 44100, 8);
  ASSERT_EQ(LongueurFlux(e), 44100);
  std::vector<uint8_t> o(2);
  ReadFluxPos(e, 50, o.data(), 2);
  // Sample 50 is 5000, and 5000 >> 8 = 19 = 0x13; flipping the top bit gives 0x93.
  EXPECT_EQ(o[0], static_cast<uint8_t>((5000 >> 8) ^ 0x80));
  EXPECT_EQ(o[1], static_cast<uint8_t>((5100 >> 8) ^ 0x80));

  SetPosFlux(f, 1000);
  // Here the stream itself changes and keeps its number. Its position is scaled with the rate, so
  // 1000 at 44100 Hz becomes 500 at 22050 Hz.
  EXPECT_EQ(ChangeFormatFlux(f, 22050, 16), 1);
  EXPECT_EQ(LongueurFlux(f), 22050);
  EXPECT_EQ(FrequenceFlux(f), 22050);
  EXPECT_EQ(PositionFlux(f), 500);
  EXPECT_EQ(CreeFlux("x", 0, 1, 8000, 16), c + 3);  // the copy's slot was handed back
  // Stream 0 is accepted as nothing to do, while a width of 12 bits is refused.
  EXPECT_EQ(ChangeFormatFlux(0, 1, 16), 1);
  EXPECT_EQ(ChangeFormatFlux(f, 22050, 12), 0);
}

namespace {
// What the progress callbacks saw during one conversion. arretA is the number of the call that
// asks for a stop; calls count from 1, so the default -1 never stops.
struct SuiviConversion {
  int16_t message = 0;
  int32_t maximum = 0, dernier = 0, appels = 0, arretA = -1;
  bool fini = false;
};
// The callbacks capture nothing and report through this object, which has to be reset before each
// conversion.
SuiviConversion gSuivi;
}  // namespace

TEST_P(Flux, ARateConversionShowsItsProgressAndACancelLeavesNoStream) {
  const int16_t f = CreeFlux("t", 0, 1, 44100, 16);
  std::vector<int16_t> v(44100);
  for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<int16_t>((i % 100) * 100);
  WriteFluxNatif(v.data(), 44100, f);
  RappelsProgressionFlux r{};
  r.debut = [](int16_t message, int32_t maximum) {
    gSuivi.message = message;
    gSuivi.maximum = maximum;
  };
  r.avance = [](int32_t value) {
    gSuivi.dernier = value;
    // Returning true asks the conversion to stop.
    return ++gSuivi.appels == gSuivi.arretA;
  };
  r.fin = [] { gSuivi.fini = true; };
  InstalleRappelsProgressionFlux(r);

  // Run to the end: the progress goes up to the source's length in chunks, and the copy at
  // half the rate equals a plain half-rate reading of a slow ramp.
  gSuivi = {};
  const int16_t c = CvtFluxSR(f, 22050, 16);
  ASSERT_NE(c, 0);
  EXPECT_EQ(gSuivi.message, 9);
  EXPECT_EQ(gSuivi.maximum, 44100);
  EXPECT_EQ(gSuivi.dernier, 44100);
  EXPECT_GT(gSuivi.appels, 1);
  EXPECT_TRUE(gSuivi.fini);
  EXPECT_EQ(LongueurFlux(c), 22050);
  const std::vector<int16_t> moitie = Samples16(c);
  ASSERT_EQ(moitie.size(), 22050u);
  int32_t ecarts = 0;
  // The source climbs by 100 per sample and drops from 9900 to 0 every 100 samples. Positions next
  // to the drop are left out, since interpolation there may mix both levels; elsewhere up to 200,
  // two source steps, is tolerated.
  for (size_t i = 1; i + 1 < moitie.size(); ++i)
    if ((i * 2) % 100 != 0 && (i * 2) % 100 != 98 && std::abs(moitie[i] - v[i * 2]) > 200) ++ecarts;
  EXPECT_EQ(ecarts, 0);

  // A stop at the third chunk: no stream is handed out and its slot is free again.
  gSuivi = {};
  gSuivi.arretA = 3;
  EXPECT_EQ(CvtFluxSR(f, 22050, 16), 0);
  EXPECT_TRUE(gSuivi.fini);
  EXPECT_EQ(gSuivi.appels, 3);
  const int16_t libre = CreeFlux("x", 0, 1, 8000, 16);
  // The first copy still holds slot c, so getting c + 1 shows that the stopped conversion kept
  // none.
  EXPECT_EQ(libre, c + 1);
  // The callbacks stay installed beyond this test unless cleared, and later conversions would go
  // on calling them.
  InstalleRappelsProgressionFlux(RappelsProgressionFlux{});
}

TEST_P(Flux, ABlockThatCannotGrowMovesToAFileWithEverySample) {
  if (!GetParam()) GTEST_SKIP() << "memory streams only";
  std::vector<int16_t> v(1000);
  for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<int16_t>(i);
  const int16_t f = Stream16(v);
  // The failure is armed around this single write, so it strikes when the block must grow from
  // 1000 to 1003 samples. The write must still report all 3, with the stream now in a file.
  SetAllocationFailure(1, 1);
  const int16_t more[3] = {-1, -2, -3};
  const int32_t w = WriteFluxNatifPos(f, 1000, more, 3);
  SetAllocationFailure(0);
  EXPECT_EQ(w, 3);
  EXPECT_EQ(EstEnMemoireFlux(f), 0);
  v.insert(v.end(), {-1, -2, -3});
  EXPECT_EQ(Samples16(f), v);
}

TEST_P(Flux, ASharedCopyKeepsItsSamplesWhenEitherIsWritten) {
  const int16_t f = Stream16({1, 2, 3, 4});
  SetPosFlux(f, 2);
  const int16_t a = DupliqueFlux(f, 1, 0);
  const int16_t b = DupliqueFlux(f, 1, 0);
  ASSERT_NE(a, 0);
  ASSERT_NE(b, 0);
  // A duplicate also takes over the source's position.
  EXPECT_EQ(PositionFlux(a), 2);
  if (!GetParam()) {
    // The second copy stands for the first one's file while the source is unchanged.
    const FichierTemporaire* t = GetSlotTemporaire(FichierTemporaireFlux(b));
    ASSERT_NE(t, nullptr);
    EXPECT_NE(t->aliasDe, 0);
  }
  const int16_t neuf[1] = {9};
  // The source is written first, then the first copy, whose file the second one may be standing
  // on. The second must keep the old samples through both writes, which in file mode means it ends
  // up with a file of its own.
  WriteFluxNatifPos(f, 0, neuf, 1);
  WriteFluxNatifPos(a, 1, neuf, 1);
  EXPECT_EQ(Samples16(f), (std::vector<int16_t>{9, 2, 3, 4}));
  EXPECT_EQ(Samples16(a), (std::vector<int16_t>{1, 9, 3, 4}));
  EXPECT_EQ(Samples16(b), (std::vector<int16_t>{1, 2, 3, 4}));
  if (!GetParam()) {
    EXPECT_EQ(GetSlotTemporaire(FichierTemporaireFlux(b))->aliasDe, 0);
  }

  // An undo copy restored in a score: its staves' streams stand on files of their own.
  MakeScore(1);
  PorteeHandle staff = AddStaff({});
  const int16_t c = DupliqueFlux(b, 1, 1);
  // Two duplicates are made because it is the second that can stand on the first one's file; that
  // is the one given to the staff.
  const int16_t d = DupliqueFlux(b, 1, 1);
  (*staff)->streamNumber = d;
  // Works from the streams the score's staves refer to, so d has to be attached to a staff before
  // the call.
  DetacheFluxPartition(score);
  if (!GetParam()) {
    EXPECT_EQ(GetSlotTemporaire(FichierTemporaireFlux(d))->aliasDe, 0);
  }
  EXPECT_EQ(Samples16(c), Samples16(d));
  (*staff)->streamNumber = 0;

  // A sung staff's stream stays as the singing engine holds it while singing is on, and
  // gets its own file once it is off.
  DupliqueFlux(f, 1, 1);
  const int16_t e = DupliqueFlux(f, 1, 1);
  (*staff)->streamNumber = e;
  (*staff)->sung = 1;
  // ChantActif is global, so its value is kept here and restored once both states have been tried.
  const uint8_t chant = ChantActif;
  ChantActif = 1;
  DetacheFluxPartition(score);
  if (!GetParam()) {
    EXPECT_NE(GetSlotTemporaire(FichierTemporaireFlux(e))->aliasDe, 0);
  }
  ChantActif = 0;
  DetacheFluxPartition(score);
  if (!GetParam()) {
    EXPECT_EQ(GetSlotTemporaire(FichierTemporaireFlux(e))->aliasDe, 0);
  }
  ChantActif = chant;
  EXPECT_EQ(Samples16(e), Samples16(f));
  (*staff)->streamNumber = 0;
  (*staff)->sung = 0;
}

TEST_P(Flux, AnExtractCopiesItsRangeOrIsRefused) {
  const int16_t f = Stream16({1, 2, 3, 4, 5});
  const int16_t c = CopieExtraitFlux(f, 1, 3);
  EXPECT_EQ(Samples16(c), (std::vector<int16_t>{2, 3, 4}));
  // Samples 3 to 6 are asked for and the stream ends at 4, so the last two come out as zeros.
  const int16_t d = CopieExtraitFlux(f, 3, 4);
  EXPECT_EQ(Samples16(d), (std::vector<int16_t>{4, 5, 0, 0}));
  // Whichever allocation fails, a copy handed out holds the samples.
  for (int32_t nth = 1; nth <= 12; ++nth) {
    // Each pass makes a different allocation fail. A result of 0 is an acceptable refusal; a
    // stream with wrong samples is not.
    SetAllocationFailure(nth, 1);
    const int16_t e = CopieExtraitFlux(f, 1, 3);
    SetAllocationFailure(0);
    if (e != 0) {
      EXPECT_EQ(Samples16(e), (std::vector<int16_t>{2, 3, 4})) << nth;
      LibereFlux(e);
    }
  }
}

// Mixing adds at the position, holds the sums at the ends of the range, lengthens the stream
// past its end and takes 8-bit data as unsigned.
TEST_P(Flux, MixingAddsIntoTheStreamWithinTheRange) {
  const int16_t f = Stream16({1000, 2000, 30000, -30000, 5});
  const std::vector<int16_t> ajout = {100, 10000, -10000};
  // 2000 + 100 = 2100 fits, while 30000 + 10000 is held at 32767 and -30000 - 10000 at -32768.
  EXPECT_TRUE(MelangeDansFlux(f, 1, ajout.data(), 44100, 16, 3));
  EXPECT_EQ(Samples16(f), (std::vector<int16_t>{1000, 2100, 32767, -32768, 5}));
  const std::vector<int16_t> fin = {7, 7};
  // The first 7 is added to the last sample, 5 + 7 = 12, and the second falls past the end and
  // becomes a new sample.
  EXPECT_TRUE(MelangeDansFlux(f, 4, fin.data(), 44100, 16, 2));
  EXPECT_EQ(Samples16(f), (std::vector<int16_t>{1000, 2100, 32767, -32768, 12, 7}));
  const uint8_t octet[1] = {138};
  EXPECT_TRUE(MelangeDansFlux(f, 0, octet, 44100, 8, 1));
  // 138 is 10 above the 8-bit centre, and 10 * 256 = 2560 at 16 bits.
  EXPECT_EQ(Samples16(f)[0], 1000 + 2560);
  // With a count of 0 a null pointer is accepted and the call succeeds; stream 0 is refused.
  EXPECT_TRUE(MelangeDansFlux(f, 0, nullptr, 44100, 16, 0));
  EXPECT_FALSE(MelangeDansFlux(0, 0, ajout.data(), 44100, 16, 3));
}

TEST_P(Flux, TheSpeedRunFreesItsStreamsWhetherStoppedOrNot) {
  if (GetParam()) GTEST_SKIP() << "the run's stream is too large for memory";
  // The callback gets the amount done so far, and returning true ends the run with -2.
  EXPECT_EQ(MesureDebitFlux([](int32_t fait) { return fait >= 1000000; }), -2);
  // Getting slot 1 shows that the stopped run gave its stream back; the same check follows the
  // complete run.
  EXPECT_EQ(CreeFlux("t", 0, 1, 8000, 16), 1);
  LibereFlux(1);
  // Static, so that the lambda can write to it without a capture.
  static int32_t dernier = 0;
  EXPECT_GE(MesureDebitFlux([](int32_t fait) { dernier = fait; return false; }), 0);
  EXPECT_EQ(dernier, 10485760);
  EXPECT_EQ(CreeFlux("t", 0, 1, 8000, 16), 1);
}

// Random edits on a stream and on a plain array model give the same samples at every step.
TEST_P(Flux, RandomEditsMatchAPlainModel) {
  SetTailleBlocCopie(16384);
  // A fixed seed repeats the same edits, so a failing step can be reproduced.
  std::mt19937 alea(85);
  std::vector<int16_t> modele;
  int16_t f = Stream16({});
  // Gives a value from 0 to n, both included; n must not be -1, as the modulo would then be by
  // zero.
  auto Au = [&](int32_t n) { return static_cast<int32_t>(alea() % static_cast<uint32_t>(n + 1)); };
  for (int etape = 0; etape < 300; ++etape) {
    const int32_t L = static_cast<int32_t>(modele.size());
    switch (alea() % 7) {
      case 0: {  // write, possibly past the end
        // The start is at most L, so a write can begin right at the end but never leaves a gap
        // that the model would have to fill.
        const int32_t p = Au(L), n = 1 + Au(12000);
        std::vector<int16_t> d(static_cast<size_t>(n));
        for (auto& x : d) x = static_cast<int16_t>(alea());
        ASSERT_EQ(WriteFluxNatifPos(f, p, d.data(), n), n);
        if (modele.size() < static_cast<size_t>(p + n)) modele.resize(static_cast<size_t>(p + n));
        std::copy(d.begin(), d.end(), modele.begin() + p);
        break;
      }
      case 1: {
        const int32_t p = Au(L), n = Au(9000);
        ASSERT_EQ(InsereSilenceFlux(f, p, n), 1);
        modele.insert(modele.begin() + p, static_cast<size_t>(n), 0);
        break;
      }
      case 2: {
        const int32_t p = Au(L), n = Au(9000);
        ASSERT_EQ(SupprimeBlocFlux(f, p, n), 1);
        // The range may run past the end, where SupprimeBlocFlux cuts it; the model has to cut it
        // at L too, as erase needs a valid range.
        modele.erase(modele.begin() + p, modele.begin() + std::min(L, p + n));
        break;
      }
      case 3: {
        // Au(L - 1) needs at least one sample.
        if (L == 0) break;
        // Each bound depends on the one before, so that source and destination both lie inside the
        // stream.
        const int32_t from = Au(L - 1), count = Au(L - from), to = Au(L - count);
        ASSERT_EQ(DeplaceBlocFlux(f, from, to, count), 1);
        std::memmove(modele.data() + to, modele.data() + from, static_cast<size_t>(count) * 2);
        break;
      }
      case 4: {  // a duplicate replaces the stream
        // Both flags are drawn at random, and the source is freed at once, so the duplicate has to
        // keep its samples without it.
        const int16_t d = DupliqueFlux(f, static_cast<int16_t>(alea() % 2), static_cast<int16_t>(alea() % 2));
        ASSERT_NE(d, 0);
        LibereFlux(f);
        f = d;
        break;
      }
      case 5: {  // an extract of the whole replaces it
        // L can be 0, and even an empty extract must hand out a stream.
        const int16_t d = CopieExtraitFlux(f, 0, L);
        ASSERT_NE(d, 0);
        LibereFlux(f);
        f = d;
        break;
      }
      case 6: {  // 16 to 32 bits and back keeps every sample
        ASSERT_EQ(ChangeFormatFlux(f, 44100, 32), 1);
        ASSERT_EQ(ChangeFormatFlux(f, 44100, 16), 1);
        break;
      }
    }
    // Fatal at the first difference, because later steps build on the same samples and would fail
    // as well.
    ASSERT_EQ(Samples16(f), modele) << "step " << etape;
  }
}

// The parameter is the value given to SetMemoireVirtuelle: false runs as Fichier, true as Memoire.
INSTANTIATE_TEST_SUITE_P(Stockages, Flux, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Memoire" : "Fichier"; });

}  // namespace
