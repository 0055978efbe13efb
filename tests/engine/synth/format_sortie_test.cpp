// The sizes the output settings give: frames and bytes a block, silence, blocks a period,
// the channel map of the speaker mask.
#include <gtest/gtest.h>

#include "engine/synth/Synthe.h"

namespace {

// One row pairs the settings put in (rate, bits, stereo) with the derived values expected back for
// one block.
struct CasFormat {
  uint32_t rate;
  int16_t bits;
  uint8_t stereo;
  int16_t frames, octets, silence;
};

TEST(FormatSortie, BlocksFollowRateWidthAndChannels) {
  // A block is 5 ms with the fraction dropped: 44100 / 200 = 220.5 gives 220 frames, times 2
  // channels and 2 bytes = 880. Eight-bit silence is 128, the midpoint of unsigned samples.
  const CasFormat cas[] = {
      {44100u << 16, 16, 1, 220, 880, 0},
      {22050u << 16, 16, 1, 110, 440, 0},
      {0xF0017700u, 16, 1, 480, 1920, 0},
      {48000u << 16, 16, 0, 240, 480, 0},
      {11025u << 16, 8, 0, 55, 55, 128},
  };
  for (const CasFormat& c : cas) {
    ReglagesDigit r = ReglagesDigitDefaut();
    r.sampleRate = c.rate;
    r.bits = c.bits;
    r.stereo = c.stereo;
    // Derived fields follow the settings only through this call, so it comes after the
    // assignments.
    CalculeFormatSortie(&r);
    EXPECT_EQ(r.tramesParBloc, c.frames) << std::hex << c.rate;
    EXPECT_EQ(r.octetsParBloc, c.octets) << std::hex << c.rate;
    EXPECT_EQ(r.silence, c.silence) << std::hex << c.rate;
  }
}

TEST(FormatSortie, PeriodsAndSpeakerMap) {
  ReglagesDigit r = ReglagesDigitDefaut();
  // The default: three periods of two blocks, 30 ms of buffering.
  EXPECT_EQ(r.periodes, 3);
  EXPECT_EQ(r.blocsParPeriode, 2);
  EXPECT_EQ(r.framesParPeriode, 440);
  r.NbTampons = 2;
  r.TailleTampons = 1000;
  CalculeFormatSortie(&r);
  // 100 blocks x 220 frames = 22000 frames, x 4 bytes = 88000.
  EXPECT_EQ(r.blocsParPeriode, 100);
  EXPECT_EQ(r.framesParPeriode, 22000);
  EXPECT_EQ(r.octetsParPeriode, 88000);
  r.TailleTampons = 5;
  CalculeFormatSortie(&r);
  EXPECT_EQ(r.blocsParPeriode, 2);
  r.stereo = 0;
  CalculeFormatSortie(&r);
  EXPECT_EQ(GetMasqueHautParleurs(&r), 0x4u);
  // Mask 0x4 is bit 2: positionsCanaux maps channel to bit, carteCanaux bit to channel, with -1
  // and 0xFF marking unused entries.
  EXPECT_EQ(r.positionsCanaux[0], 2);
  for (int32_t i = 1; i < kPositionsHautParleurs; ++i) EXPECT_EQ(r.positionsCanaux[i], -1) << i;
  EXPECT_EQ(r.carteCanaux[2], 0);
  EXPECT_EQ(r.carteCanaux[0], 0xFF);
  r.SpeakerMask = 0x4;
  CompteCanauxHautParleurs(&r);
  // The stored count is one less than the mask's bits, so an empty mask wraps to 255.
  EXPECT_EQ(r.nbCanaux, 0);
  r.SpeakerMask = 0;
  CompteCanauxHautParleurs(&r);
  EXPECT_EQ(r.nbCanaux, 255);
}

TEST(FormatSortie, MasterTuneZeroReadsAs4400) {
  ReglagesDigit r = ReglagesDigitDefaut();
  r.MasterTune = 0;
  CalculeFormatSortie(&r);
  EXPECT_EQ(r.MasterTune, 4400);
}

}  // namespace
