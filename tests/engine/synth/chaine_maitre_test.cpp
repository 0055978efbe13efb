// The master chain over blocks of the mix: the look-ahead limiter, the echo, the bass boost and
// the master volume, and the switches that turn them off.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/synth/Synthe.h"

namespace {

constexpr int32_t kBlocChaine = 220;

class ChaineMaitre : public ::testing::Test {
 protected:
  ReglagesPostTraitement post = ReglagesPostTraitementDefaut();
  void SetUp() override {
    GetEtatSynthe().reglages = ReglagesDigitDefaut();
    ASSERT_TRUE(InitPostTraitement(44100, 2));
    RazCretesMixage();
  }
  void TearDown() override { LibereBuffersReverb(); }
  // The blocks through the bus stages and the output stages, as the mix runs them.
  std::vector<int32_t> Passe(const std::vector<int32_t>& entree, int32_t blocs, const ReglagesPostTraitement* r) {
    std::vector<int32_t> sortie;
    std::vector<int32_t> bloc(2 * kBlocChaine);
    for (int32_t b = 0; b < blocs; ++b) {
      for (size_t i = 0; i < bloc.size(); ++i) {
        const size_t k = static_cast<size_t>(b) * bloc.size() + i;
        bloc[i] = k < entree.size() ? entree[k] : 0;
      }
      TraiteChaineMaitre(r, bloc.data(), kBlocChaine);
      TraiteSortieMaitre(r, bloc.data(), kBlocChaine, 2);
      sortie.insert(sortie.end(), bloc.begin(), bloc.end());
    }
    return sortie;
  }
};

TEST_F(ChaineMaitre, TheLimiterDelaysOneBlockAndLowersTheBlockBeforeALoudOne) {
  post.Volume = 128;  // unity: 32767 / 32768
  std::vector<int32_t> entree(4 * kBlocChaine, 100000);
  entree.resize(8 * kBlocChaine, 0);
  for (size_t i = 4 * kBlocChaine; i < 6 * kBlocChaine; ++i) entree[i] = 50000;
  entree[6 * kBlocChaine + 10] = 262144 * 32768LL / 32767 + 1;  // 262144 after the volume
  const std::vector<int32_t> s = Passe(entree, 5, &post);
  for (int32_t i = 0; i < 2 * kBlocChaine; ++i) ASSERT_EQ(s[i], 0) << i;  // the first block is silence
  // Under 131072 the block comes out unchanged but for the volume: 100000 x (32767/32768)^2.
  EXPECT_EQ(s[2 * kBlocChaine + 7], static_cast<int32_t>(static_cast<int32_t>(100000 * (32767 / 32768.0)) * (32767 / 32768.0)));
  // The block before the loud one ends at its gain 16383 already.
  EXPECT_NEAR(s[8 * kBlocChaine - 1], 50000 * (32767 / 32768.0) * 16383 / 32768.0, 2.0);
  EXPECT_EQ(s[6 * kBlocChaine], static_cast<int32_t>(static_cast<int32_t>(50000 * (32767 / 32768.0)) * (32767 / 32768.0)));
  // The loud block's gain 16383 brings its peak under 131072.
  EXPECT_EQ(s[8 * kBlocChaine + 10], static_cast<int32_t>(262144.0 * 16383 / 32768.0));
}

// A millisecond is 44 frames at 44100 Hz (the rate / 1000 in whole frames).
constexpr int32_t kEcho = 100 * 44;

TEST_F(ChaineMaitre, TheDefaultEchoRepeatsEvery100MsAtAFifthOnBothSides) {
  post.Volume = 128;
  post.IsReverb = 1;
  post.IsAgc = 0;
  std::vector<int32_t> entree(2, 0);
  entree[0] = 100000;
  const std::vector<int32_t> s = Passe(entree, 100, &post);
  double precedent = 50000;  // the first echo takes the mean of both sides
  for (int32_t n = 1; n <= 4; ++n) {
    const size_t k = 2 * static_cast<size_t>(n * kEcho);
    EXPECT_EQ(s[k], s[k + 1]) << n;
    EXPECT_NEAR(s[k] / precedent, 0.2, 0.01) << n;
    precedent = s[k];
    EXPECT_EQ(s[k - 2], 0) << n;
  }
  // An echo delay past the quarter-second buffer is held within it.
  post.DelayReverb = 1000;
  ASSERT_TRUE(InitPostTraitement(44100, 2));
  const std::vector<int32_t> t = Passe(entree, 100, &post);
  EXPECT_NE(t[2 * 11000], 0);
}

// An echo shorter than the block hears, within the block, what the block wrote before it.
TEST_F(ChaineMaitre, AnEchoShorterThanTheBlockRepeatsWithinIt) {
  post.Volume = 128;
  post.IsReverb = 1;
  post.IsAgc = 0;
  post.DelayReverb = 2;
  ASSERT_TRUE(InitPostTraitement(44100, 2));
  const std::vector<int32_t> s = Passe({100000, 0}, 1, &post);
  double precedent = 50000;
  for (int32_t n = 1; n * 88 < kBlocChaine; ++n) {
    const size_t k = 2 * static_cast<size_t>(n * 88);
    EXPECT_EQ(s[k], s[k + 1]) << n;
    EXPECT_NEAR(s[k] / precedent, 0.2, 0.01) << n;
    precedent = s[k];
    EXPECT_EQ(s[k - 2], 0) << n;
  }
}

TEST_F(ChaineMaitre, SwitchesAndVolume) {
  struct Cas {
    const char* nom;
    int16_t volume;
    uint8_t fx, reverb, agc, document;
    int32_t premier;    // output of the first frame holding 80000
    int32_t echo;       // output at 100 ms
    int32_t crete;      // the output meter after the run (from 1000)
  } const cas[] = {
      {"volume 0 clears", 0, 1, 1, 0, 1, 0, 0, 1000},
      {"FX off: only the volume", 64, 0, 1, 1, 1, static_cast<int32_t>(80000 * (16383 / 32768.0)), 0, 39999},
      {"no document: nothing", 64, 1, 1, 1, 0, 80000, 0, 1000},
      {"echo without limiter", 64, 1, 1, 0, 1, static_cast<int32_t>(80000 * (16383 / 32768.0)), 0, 39999},
  };
  for (const Cas& c : cas) {
    SetUp();
    GetEtatSynthe().reglages.FX = c.fx;
    post.Volume = c.volume;
    post.IsReverb = c.reverb;
    post.IsAgc = c.agc;
    std::vector<int32_t> entree(2 * kBlocChaine, 0);
    entree[0] = entree[1] = 80000;
    AppliqueVolumeGeneral(entree.data(), 0, 2, 0);
    std::vector<int32_t> s;
    {
      std::vector<int32_t> bloc(2, 1000);
      AppliqueVolumeGeneral(bloc.data(), 1, 2, 32768);  // meter at about 1000
    }
    s = Passe(entree, 30, c.document ? &post : nullptr);
    EXPECT_EQ(s[0], c.premier) << c.nom;
    EXPECT_EQ(s[1], c.premier) << c.nom;
    if (c.reverb && c.fx && c.document && c.volume > 0)
      EXPECT_NE(s[2 * kEcho], 0) << c.nom;
    else
      EXPECT_EQ(s[2 * kEcho], c.echo) << c.nom;
    int16_t niveau = 0, sortie = 0;
    GetCretesMixage(&niveau, &sortie);
    EXPECT_EQ(sortie, static_cast<int16_t>(std::max(c.crete, 999) * 25LL / 32768)) << c.nom;
  }
}

TEST_F(ChaineMaitre, TheBassBoostRaisesLowNotesMoreThanHighOnes) {
  post.Volume = 128;
  post.IsBassBoost = 1;
  post.IsAgc = 0;
  auto gain = [&](double hz) {
    SetUp();
    std::vector<int32_t> entree(2 * 44100);
    for (size_t i = 0; i < entree.size(); i += 2)
      entree[i] = entree[i + 1] = static_cast<int32_t>(20000 * std::sin(2 * M_PI * hz * (i / 2) / 44100.0));
    const std::vector<int32_t> s = Passe(entree, 200, &post);
    int32_t crete = 0;
    for (size_t i = 44100; i < s.size(); ++i) crete = std::max(crete, std::abs(s[i]));
    return crete / 20000.0;
  };
  const double grave = gain(40), aigu = gain(5000);
  EXPECT_GT(grave, 1.5);
  EXPECT_LT(aigu, 1.1);
  EXPECT_GT(aigu, 0.9);
}

TEST(EgaliseurParDefaut, LevelsFromTheBassBoostAndNoiseReduction) {
  struct Cas {
    uint8_t bassBoost, noiseRed;
    int16_t freq, profondeur;
    std::vector<int16_t> niveaux;
  } const cas[] = {
      {0, 1, 25, 10000, {0, 0, 0, 0, 0, 0, 0, 0, -10, -24, -24}},
      {1, 0, 25, 10000, {0, 0, 0, 0, 0, 0, 0, 0, -1, 0, 0}},
      {0, 0, 25, 10000, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Cas& c : cas) {
    ReglagesPostTraitement r = ReglagesPostTraitementDefaut();
    for (int16_t& v : r.niveauxEgaliseur) v = 7;
    r.IsBassBoost = c.bassBoost, r.IsNoiseRed = c.noiseRed, r.BassBoostFreq = c.freq, r.NoiseRedDepth = c.profondeur;
    EgaliseurParDefaut(&r);
    EXPECT_EQ(std::vector<int16_t>(r.niveauxEgaliseur, r.niveauxEgaliseur + 11), c.niveaux);
  }
}

}  // namespace
