/*
 * Exercises two stream conversions: combining two streams for karaoke, and changing the rate of a
 * staff's audio track. FluxDe turns literal samples into a stream, and Lit rewinds it and reads it
 * back whole for comparison. Streams are plain numbers and the staff is a handle, so the tests
 * release them by hand.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/audio/Flux.h"
#include "engine/samples/ConversionEchantillons.h"
#include "engine/score/Portee.h"
#include "support/ScoreRecords.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

std::vector<int32_t> Lit(int16_t flux) {
  std::vector<int32_t> v(static_cast<size_t>(LongueurFlux(flux)));
  SetPosFlux(flux, 0);
  ReadFlux32(v.data(), static_cast<int32_t>(v.size()), flux);
  return v;
}

int16_t FluxDe(const std::vector<int16_t>& samples, int32_t rate) {
  int16_t f = CreeFlux("t", 0, 1, rate, 16);
  WriteFluxNatif(samples.data(), static_cast<int32_t>(samples.size()), f);
  return f;
}

TEST(ConversionEchantillons, KaraokeMixesOrSubtracts) {
  std::vector<int16_t> s = {1000, -2000, 32767, -32768, 5};
  int16_t a = FluxDe(s, 44100), b = FluxDe(s, 44100);
  int16_t diff = CreeFluxKaraoke(a, b, 2);
  ASSERT_NE(diff, 0);
  EXPECT_EQ(Lit(diff), std::vector<int32_t>(5, 0));
  int16_t mix = CreeFluxKaraoke(a, b, 1);
  // The mix is not a plain sum: 1000 mixed with 1000 reads back as 1000, and 32767 does not
  // overflow.
  EXPECT_EQ(Lit(mix), Lit(a));

  // A shorter stream reads as zeros past its end.
  int16_t c = FluxDe({100}, 22050);
  int16_t m = CreeFluxKaraoke(c, a, 2);
  EXPECT_EQ(LongueurFlux(m), 5);
  EXPECT_EQ(FrequenceFlux(m), 44100);
  // The shorter stream is the one taken away: at index 1 that is -2000 - 0, which keeps the sign
  // of a.
  EXPECT_EQ(Lit(m)[1], Lit(a)[1]);

  SetAllocationFailure(2, 2);
  EXPECT_EQ(CreeFluxKaraoke(a, b, 2), 0);
  // Cleared at once, so that the calls after it allocate normally.
  SetAllocationFailure(0);
  for (int16_t f : {a, b, c, diff, mix, m}) LibereFlux(f);
}

TEST(ConversionEchantillons, AudioTrackChangesRateAndScalesPositions) {
  PorteeHandle staff = testsupport::NewBareStaff();
  std::vector<int16_t> s(400, 7);
  (*staff)->streamNumber = FluxDe(s, 44100);
  (*staff)->sampleRate = 44100;
  (*staff)->sampleBits = 16;
  // Positions past 2^24 are where single precision would round.
  int32_t pos[3] = {200, 33554433, 1};
  (*staff)->markers = IxelNewHandle(sizeof pos, FourCC("mark"));
  std::memcpy(*(*staff)->markers, pos, sizeof pos);
  (*staff)->markerCount = 3;
  ASSERT_TRUE(ChangeFormatPisteAudio(staff, 22050, 0));
  EXPECT_EQ((*staff)->sampleRate, 22050);
  EXPECT_EQ((*staff)->sampleBits, 16);
  EXPECT_EQ(LongueurFlux((*staff)->streamNumber), 200);
  const int32_t* p = HandleData<int32_t>((*staff)->markers);
  // Halving the rate halves each position and drops the half: 33554433 gives 16777216 and 1 gives
  // 0.
  EXPECT_EQ(p[0], 100);
  EXPECT_EQ(p[1], 16777216);
  EXPECT_EQ(p[2], 0);
  // A stream that cannot be converted leaves the staff as it was.
  LibereFlux((*staff)->streamNumber);
  EXPECT_FALSE(ChangeFormatPisteAudio(staff, 11025, 8));
  EXPECT_EQ((*staff)->sampleRate, 22050);
  // The markers go first, because their handle is stored inside the staff's own block.
  IxelDisposeHandle((*staff)->markers);
  IxelDisposeHandle(reinterpret_cast<Handle>(staff));
}

}  // namespace
