// Digit.cfg: rates read to the nearest the output knows and written back, the channel count
// from the speaker mask, the masks of the channel counts, and what the accessors report.
#include <gtest/gtest.h>

#include <string>

#include "engine/devices/SortiePcm.h"
#include "engine/synth/Synthe.h"

namespace {
namespace t_reglages_digit {

// Puts the section marks around the keys and reads them over the defaults, so a key that is not
// given, or whose value is refused, shows its default in the result.
ReglagesDigit Lit(const std::string& corps) {
  ReglagesDigit r = ReglagesDigitDefaut();
  const std::string texte = "DebugCfgDigit\n" + corps + "FinCfgDigit\n";
  EXPECT_TRUE(LitTexteReglagesDigit(texte.data(), static_cast<int32_t>(texte.size()), &r)) << corps;
  return r;
}

TEST(ReglagesDigitCfg, RatesAreReadToTheNearestTheOutputKnows) {
  // A code is the rate shifted left by 16, as 22050 = 0x5622. 96000 does not fit in 16 bits and is
  // written 0xF0000000 + 96000 = 0xF0017700. The limits between rates are not midpoints: 47000
  // gives 44100 and 47001 gives 48000, while 20000 still gives 11025.
  struct Cas {
    const char* cle;
    int32_t hz;
    uint32_t code;
  } cas[] = {
      {"SampleRate", 32000, 0x56220000u},   {"SampleRateV2", 47001, 0xBB800000u},
      {"SampleRateV2", 47000, 0xAC440000u}, {"SampleRateV2", 96000, 0xF0017700u},
      {"SampleRateV2", 192000, 0xF0017700u}, {"SampleRateV2", 11127, 0x2B110000u},
      {"SampleRateV2", 20000, 0x2B110000u},  {"SampleRateV2", 22050, 0x56220000u},
  };
  for (const Cas& c : cas) {
    const ReglagesDigit r = Lit(std::string(c.cle) + " " + std::to_string(c.hz) + "\n");
    EXPECT_EQ(r.sampleRate, c.code) << c.cle << " " << c.hz;
  }
  // Keys outside a section are not read.
  ReglagesDigit r = ReglagesDigitDefaut();
  const std::string hors = "SampleRateV2 22050\n";
  EXPECT_FALSE(LitTexteReglagesDigit(hors.data(), static_cast<int32_t>(hors.size()), &r));
  EXPECT_EQ(r.sampleRate, 0xAC440000u);
}

TEST(ReglagesDigitCfg, TheWrittenFileReadsBackAnd11025IsWrittenAs11127) {
  ReglagesDigit r = ReglagesDigitDefaut();
  // Written as 11127, this rate still reads back as 11025, because the reader maps 11127 to the
  // code 0x2B110000.
  r.sampleRate = 11025u << 16;
  r.bits = 8;
  r.NbVoix = 200;
  r.Qualite = 3;
  r.FX = 0;
  r.MasterTune = 4420;
  r.DeltaTime = 35;
  r.NbTampons = 4;
  r.TailleTampons = 1500;
  r.OverflowVoix = 0;
  // Mask and channel field are set as a pair: reading derives the channels from the mask, so one
  // that disagreed would not come back the same.
  r.SpeakerMask = 4;
  r.stereo = 0;
  const std::string texte = TexteReglagesDigit(r);
  EXPECT_NE(texte.find("SampleRateV2 11127"), std::string::npos) << texte;
  EXPECT_LT(texte.find("DebugCfgDigit"), texte.find("SampleRateV2")) << texte;
  ReglagesDigit lu = ReglagesDigitDefaut();
  ASSERT_TRUE(LitTexteReglagesDigit(texte.data(), static_cast<int32_t>(texte.size()), &lu));
  EXPECT_EQ(lu.sampleRate, r.sampleRate);
  EXPECT_EQ(lu.bits, 8);
  EXPECT_EQ(lu.stereo, 0);
  EXPECT_EQ(lu.SpeakerMask, 4u);
  EXPECT_EQ(lu.NbVoix, 200);
  EXPECT_EQ(lu.Qualite, 3u);
  EXPECT_EQ(lu.FX, 0);
  EXPECT_EQ(lu.MasterTune, 4420);
  EXPECT_EQ(lu.DeltaTime, 35);
  EXPECT_EQ(lu.NbTampons, 4);
  EXPECT_EQ(lu.TailleTampons, 1500);
  EXPECT_EQ(lu.OverflowVoix, 0);
  // The five rates in use keep their value.
  for (int32_t hz : {22050, 44100, 48000, 96000}) {
    // 61440 is 0xF000, so a smaller rate shifted left by 16 stays below 0xF0000000, where the
    // codes holding the rate unshifted begin.
    r.sampleRate = hz < 61440 ? static_cast<uint32_t>(hz) << 16 : 0xF0000000u + hz;
    const std::string t = TexteReglagesDigit(r);
    EXPECT_NE(t.find("SampleRateV2 " + std::to_string(hz)), std::string::npos) << t;
  }
}

TEST(ReglagesDigitCfg, TheSpeakerMaskDecidesTheChannelsAndTheAccessorsStayStereo44100) {
  const ReglagesDigit six = Lit("SpeakerMask 63\nSampleRateV2 96000\n");
  // The field holds the channel count less one: mask 63 has six bits set, so 5. The accessors
  // still report two channels, mask 3 and 44100, whatever the settings say.
  EXPECT_EQ(six.stereo, 5);
  EXPECT_EQ(GetNbCanauxSortie(&six), 2);
  EXPECT_EQ(GetMasqueHautParleurs(&six), 3u);
  EXPECT_EQ(GetFrequenceSortie(&six), 44100u << 16);
  // The mask wins over the channel key.
  EXPECT_EQ(Lit("StereoV2 0\n").stereo, 1);
  EXPECT_EQ(Lit("StereoV2 0\nSpeakerMask 4\n").stereo, 0);
  // Entry s has s + 1 bits set, from 4 for one channel to 1855 for nine; past the table the mask
  // is 0.
  const uint32_t masques[] = {4, 3, 11, 51, 59, 63, 319, 1599, 1855};
  for (int32_t s = 0; s <= 8; ++s) EXPECT_EQ(MasqueSelonCanaux(s), masques[s]) << s;
  EXPECT_EQ(MasqueSelonCanaux(9), 0u);
  // A value out of range keeps the field.
  const ReglagesDigit r = Lit("NbVoix 0\nQualite 9\nNbTampons -3\n");
  EXPECT_EQ(r.NbVoix, ReglagesDigitDefaut().NbVoix);
  EXPECT_EQ(r.Qualite, ReglagesDigitDefaut().Qualite);
  EXPECT_EQ(r.NbTampons, ReglagesDigitDefaut().NbTampons);
}

}  // namespace t_reglages_digit
}  // namespace
