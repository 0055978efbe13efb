// PostProcess.cfg: its sections, keys and equalizer lines read into the default copy, and the
// text the program writes read back.
#include "engine/playback/PostProcess.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/paths/FichiersCfg.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Copies all eleven levels whatever the record's own count says, so a case also checks the levels
// its text leaves unset.
std::vector<int16_t> Niveaux(const ReglagesPostTraitement& r) {
  return std::vector<int16_t>(r.niveauxEgaliseur, r.niveauxEgaliseur + 11);
}

TEST(PostProcessCfg, SectionsKeysAndEqualizerLines) {
  std::string treize;
  for (int i = 1; i <= 13; ++i) treize += " MultiEQLevel " + std::to_string(i) + "\n";
  // Where a text leaves a value alone, the expected figures are the defaults: volume 64, delay
  // 100, agc 1 and flat levels. Sections add up: in the first case the volume comes from the
  // second section, while the delay of 120 remains from the first. A key without a value reads as
  // 0, as the bare Volume line shows.
  struct Cas {
    const char* nom;
    std::string texte;
    int16_t volume, delai;
    uint8_t agc;
    std::vector<int16_t> niveaux;
  } const cas[] = {
      {"two sections: the second wins",
       "DebutProcess\n Volume 90\n DelayReverb 120\nFinProcess\nDebutProcess\n Volume 30\nFinProcess\n", 30, 120, 1,
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"thirteen levels keep eleven", "DebutProcess\n" + treize + "FinProcess\n", 64, 100, 1,
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
      {"no level: derived from the noise reduction",
       "DebutProcess\n IsNoiseRed 1\n NoiseRedDepth 10000\n IsAgc 0\nFinProcess\n", 64, 100, 0,
       {0, 0, 0, 0, 0, 0, 0, 0, -10, -24, -24}},
      {"derived from the bass boost", "DebutProcess\n IsBassBoost 1\n BassBoostFreq 25\nFinProcess\n", 64, 100, 1,
       {0, 0, 0, 0, 0, 0, 0, 0, -1, 0, 0}},
      {"a longer key is another key", "DebutProcess\n Volumex 12\n Volume\nFinProcess\n", 0, 100, 1,
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"keys outside a section", "Volume 12\nDebutProcess\nFinProcess\n", 64, 100, 1, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Cas& c : cas) {
    // A leftover value that no case expects: reading has to begin from the defaults, or the 5
    // would show where 64 is due.
    ReglagesPostTraitementUtilisateur().Volume = 5;
    LitTextePostProcess(c.texte.data(), static_cast<int32_t>(c.texte.size()));
    const ReglagesPostTraitement& r = ReglagesPostTraitementUtilisateur();
    EXPECT_EQ(r.Volume, c.volume) << c.nom;
    EXPECT_EQ(r.DelayReverb, c.delai) << c.nom;
    EXPECT_EQ(r.IsAgc, c.agc) << c.nom;
    EXPECT_EQ(Niveaux(r), c.niveaux) << c.nom;
  }
}

TEST(PostProcessCfg, TheWrittenTextReadsBackTheRecord) {
  ReglagesPostTraitement r = ReglagesPostTraitementDefaut();
  r.Volume = 100, r.IsReverb = 1, r.DelayReverb = 180, r.DepthReverb = 7000, r.IsSurround = 1, r.DelaySurround = 20;
  r.DepthSurround = 3000, r.IsNoiseRed = 1, r.NoiseRedDepth = 4000, r.IsBassBoost = 1, r.BassBoostFreq = 40;
  r.BassBoostDepth = 9000, r.IsAgc = 0, r.AgcDelay = 250;
  // The levels run from -12 to 18 in steps of 3, all different, so a lost or swapped line would
  // show.
  for (int i = 0; i < 11; ++i) r.niveauxEgaliseur[i] = static_cast<int16_t>(i * 3 - 12);
  Handle h = IxelNewHandle(0, FourCC("test"));
  // Sends the writer's output to the handle and keeps the previous target, which is put back
  // before the text is examined.
  const Handle avant = CfgOuvreHandle(h);
  ASSERT_TRUE(EcritPostProcessCfg(&r));
  CfgOuvreHandle(avant);
  const std::string texte(*h, static_cast<size_t>(IxelGetHandleSize(h)));
  IxelDisposeHandle(h);
  // Keys in the file's order, switches as 0 or 1.
  size_t p = 0;
  for (const char* cle : {"DebutProcess", "Volume", "IsReverb", "DelayReverb", "DepthReverb", "IsSurround",
                          "DelaySurround", "DepthSurround", "IsNoiseRed", "NoiseRedDepth", "IsBassBoost",
                          "BassBoostFreq", "BassBoostDepth", "MultiEQLevel", "IsAgc", "AgcDelay", "FinProcess"}) {
    // Each search starts after the previous match, which checks the order as well as the presence.
    // The trailing space keeps a key from matching the start of a longer one.
    const size_t q = texte.find(std::string(cle) + " ", p);
    ASSERT_NE(q, std::string::npos) << cle;
    p = q + 1;
  }
  LitTextePostProcess(texte.data(), static_cast<int32_t>(texte.size()));
  ReglagesPostTraitement lu = ReglagesPostTraitementUtilisateur();
  EXPECT_EQ(lu.nbNiveauxEgaliseur, 11);
  // The reader counts the eleven lines it met, while the source record has its own count. They are
  // made equal so that the comparison covers the rest byte for byte. It also shows that written
  // levels are kept and not derived, although noise reduction and bass boost are on.
  lu.nbNiveauxEgaliseur = r.nbNiveauxEgaliseur;
  EXPECT_EQ(std::memcmp(&lu, &r, sizeof r), 0);
}

}  // namespace
