// InputDigit.cfg: the defaults, the blocks read in turn, sizes kept as written, the device
// name escaped and read back whole.
#include "engine/devices/EntreeNumerique.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/EngineGlobals.h"

namespace {
namespace t_entree_numerique {

bool Lit(const std::string& texte, ReglagesEntreeNumerique* r) {
  return LitTexteConfigurationEntreeNumerique(texte.data(), static_cast<int32_t>(texte.size()), r);
}

TEST(EntreeNumeriqueCfg, DefaultsBlocksAndSizes) {
  // The globals are reset first, so the settings read below are the defaults and not what an
  // earlier test left.
  ResetEngineGlobals();
  const ReglagesEntreeNumerique& d = *GetReglagesEntreeNumerique();
  EXPECT_EQ(d.IsAGC, 1);
  EXPECT_EQ(d.Gain, 32000);
  // The rate is kept in hertz shifted left by 16: 44100 is 0xAC44, hence 0xAC440000. That sets the
  // sign bit of an int32_t, so the comparison is made unsigned.
  EXPECT_EQ(static_cast<uint32_t>(d.sampleRate), 0xAC440000u);
  EXPECT_EQ(d.nbBits, 16);
  EXPECT_EQ(d.Stereo, 1);
  struct Cas {
    const char* texte;
    int16_t bits;
    int32_t gain;
    uint8_t stereo;
  } cas[] = {
      {"DebugInputCfgDigit\n nbBits 24 \n Gain 65536 \nFinInputCfgDigit\n", 24, 65536, 1},
      {"DebugInputCfgDigit\n nbBits 8 \n Stereo 0 \nFinInputCfgDigit\nDebugInputCfgDigit\n nbBits 32 \nFinInputCfgDigit\n",
       32, 32000, 0},
      {"DebugInputCfgDigit\n Stereo 256 \n Unknown 3 \nFinInputCfgDigit\n", 16, 32000, 0},
  };
  // Each case starts from the defaults, and a key absent from the text keeps its value. In the
  // second case the later block replaces nbBits 8 with 32 while Stereo 0 from the first block
  // stays; in the third, 256 ends as 0 in the one-byte field and the unknown key is skipped.
  for (const Cas& c : cas) {
    ReglagesEntreeNumerique r{};
    ReglagesEntreeNumeriqueDefaut(&r);
    ASSERT_TRUE(Lit(c.texte, &r)) << c.texte;
    EXPECT_EQ(r.nbBits, c.bits) << c.texte;
    EXPECT_EQ(r.Gain, c.gain) << c.texte;
    EXPECT_EQ(r.Stereo, c.stereo) << c.texte;
  }
  ReglagesEntreeNumerique r{};
  EXPECT_FALSE(Lit("nbBits 8\n", &r));
}

TEST(EntreeNumeriqueCfg, TheDeviceNameIsEscapedAndReadBackWhole) {
  ReglagesEntreeNumerique r{};
  ReglagesEntreeNumeriqueDefaut(&r);
  std::snprintf(r.name, sizeof r.name, "%s", "USB \"Mic\" \\ 2");
  r.Delai = -12;
  r.sampleRate = static_cast<int32_t>(48000u << 16);
  const std::string texte = TexteConfigurationEntreeNumerique(r);
  EXPECT_EQ(texte.find("USB \"Mic\""), std::string::npos) << texte;
  // Zeroed and not set to the defaults, so the IsAGC of 1 expected below can only come from the
  // text.
  ReglagesEntreeNumerique lu{};
  ASSERT_TRUE(Lit(texte, &lu));
  EXPECT_STREQ(lu.name, r.name);
  EXPECT_EQ(lu.Delai, -12);
  EXPECT_EQ(lu.sampleRate, r.sampleRate);
  EXPECT_EQ(lu.IsAGC, 1);
}

}  // namespace t_entree_numerique
}  // namespace
