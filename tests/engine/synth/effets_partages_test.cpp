// The shared delays and reverbs: how units are matched and made, their tails, and what one
// impulse gives through each kind.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/synth/Synthe.h"

namespace {

constexpr int32_t kTauxPartages = 44100, kBlocPartages = 220;

class EffetsPartages : public ::testing::Test {
 protected:
  void SetUp() override { InitEffetsPartages(kTauxPartages, kBlocPartages); }
  void TearDown() override { LibereEffetsPartages(); }
  // Sends the stereo frames (left, right) of `entree` into the unit block by block from block 0,
  // and gives the mix of `blocs` blocks.
  std::vector<int32_t> Rend(int32_t unite, int32_t gain, const std::vector<int32_t>& entree, int32_t blocs) {
    std::vector<int32_t> sortie;
    std::vector<int32_t> bloc(2 * kBlocPartages), mix(2 * kBlocPartages);
    for (int32_t b = 0; b < blocs; ++b) {
      std::fill(mix.begin(), mix.end(), 0);
      const size_t debut = static_cast<size_t>(b) * 2 * kBlocPartages;
      if (debut < entree.size()) {
        for (size_t i = 0; i < bloc.size(); ++i) bloc[i] = debut + i < entree.size() ? entree[debut + i] : 0;
        EnvoieVersEffet(unite, bloc.data(), gain, kBlocPartages);
      }
      TraiteEffetsPartages(mix.data(), kBlocPartages);
      sortie.insert(sortie.end(), mix.begin(), mix.end());
    }
    return sortie;
  }
};

TEST_F(EffetsPartages, ReverbTimesAreRoundedAndUnitsSharedByKindTimeAndPingPong) {
  struct Cas {
    int32_t temps, arrondi;
  } const cas[] = {{449, 400}, {450, 500}, {0, 100}, {760, 1000}, {1530, 1500}, {1700, 1500}, {5000, 5000}};
  for (const Cas& c : cas) EXPECT_EQ(ArrondiTempsReverb(c.temps), c.arrondi) << c.temps;

  const int32_t a = TrouveEffetPartage(3, 1530, 40, 1);
  EXPECT_EQ(TrouveEffetPartage(3, 1700, 90, 1), a);  // the level takes no part
  EXPECT_NE(TrouveEffetPartage(3, 1700, 40, 0), a);  // nor does the ping-pong flag match
  int32_t temps = 0;
  ASSERT_TRUE(GetInfoEffet(a, nullptr, &temps, nullptr, nullptr));
  EXPECT_EQ(temps, 1500);
  // Repeating delays match on their level too; single delays do not.
  EXPECT_NE(TrouveEffetPartage(2, 300, 50, 0), TrouveEffetPartage(2, 300, 60, 0));
  EXPECT_EQ(TrouveEffetPartage(1, 300, 50, 0), TrouveEffetPartage(1, 300, 60, 0));
  EXPECT_EQ(GetNbEffetsPartages(), 5);
  EXPECT_FALSE(GetInfoEffet(5, nullptr, nullptr, nullptr, nullptr));
  EXPECT_FALSE(GetInfoEffet(-1, nullptr, nullptr, nullptr, nullptr));
}

TEST_F(EffetsPartages, TailsFollowTheTimeAndLevel) {
  struct Cas {
    int16_t genre;
    int32_t temps, niveau, queue;
  } const cas[] = {
      {2, 300, 0, 0},       // never runs
      {2, 300, 100, 32767}, // about 164 s
      {2, 300, 50, 399},    // 40 dB in about 2 s
      {3, 3000, 40, 600},
      {1, 300, 50, 63},     // 13230 frames: 61 blocks, then the echo of the last block
      {1, 5, 50, 4},
  };
  for (const Cas& c : cas) {
    const int32_t u = TrouveEffetPartage(c.genre, c.temps, c.niveau, 0);
    EXPECT_EQ(GetQueueEffet(u), c.queue) << c.genre << " " << c.temps << " " << c.niveau;
  }
  struct Gain {
    int16_t genre;
    int32_t temps, niveau, gain;
  } const gains[] = {{1, 300, 50, 128}, {2, 300, 100, 256}, {3, 1000, 40, 68}, {3, 4000, 40, 34}, {4, 100, 50, 0}};
  for (const Gain& g : gains) EXPECT_EQ(GainEnvoiEffet(g.genre, g.temps, g.niveau), g.gain) << g.genre << g.temps;
}

TEST_F(EffetsPartages, WithoutATableNothingIsMadeAndNoDelayOfZero) {
  LibereEffetsPartages();
  EXPECT_EQ(TrouveEffetPartage(3, 1800, 50, 1), 0);
  std::vector<int32_t> bloc(2 * kBlocPartages, 1000), mix(2 * kBlocPartages, 0);
  EnvoieVersEffet(0, bloc.data(), 256, kBlocPartages);
  TraiteEffetsPartages(mix.data(), kBlocPartages);
  EXPECT_EQ(GetNbEffetsPartages(), 0);
  EXPECT_FALSE(EffetActif(0));
  InitEffetsPartages(kTauxPartages, kBlocPartages);
  EXPECT_EQ(TrouveEffetPartage(1, 0, 50, 0), -1);
  EXPECT_EQ(TrouveEffetPartage(2, 0, 100, 0), -1);
  EXPECT_EQ(GetNbEffetsPartages(), 0);
  EXPECT_EQ(GetQueueEffet(-1), 0);
}

TEST_F(EffetsPartages, AnImpulseThroughASingleDelayComesOutOnceAfterTheDelayAtTheSendGain) {
  const int32_t u = TrouveEffetPartage(1, 300, 50, 0);
  std::vector<int32_t> entree(2, 0);
  entree[0] = 1000;
  const std::vector<int32_t> sortie = Rend(u, GainEnvoiEffet(1, 300, 50), entree, 80);
  std::vector<std::pair<size_t, int32_t>> nonNuls;
  for (size_t i = 0; i < sortie.size(); ++i)
    if (sortie[i] != 0) nonNuls.push_back({i, sortie[i]});
  ASSERT_EQ(nonNuls.size(), 1u);
  EXPECT_EQ(nonNuls[0].first, 2u * 13230u);
  EXPECT_EQ(nonNuls[0].second, 500);
  EXPECT_FALSE(EffetActif(u));
  // A level-0 repeating delay gives nothing.
  const int32_t z = TrouveEffetPartage(2, 300, 0, 0);
  for (int32_t v : Rend(z, 256, std::vector<int32_t>(2 * kBlocPartages, 5000), 80)) ASSERT_EQ(v, 0);
}

TEST_F(EffetsPartages, PingPongEchoesCrossSidesAndRepeatingDelaysFall40DbOverTheirTail) {
  const int32_t u = TrouveEffetPartage(2, 300, 50, 1);
  std::vector<int32_t> entree(2, 0);
  entree[0] = 100000;
  const int32_t D = 13230;
  const std::vector<int32_t> s = Rend(u, 256, entree, GetQueueEffet(u) + 2);
  struct Echo {
    int32_t n;
    int32_t gauche, droite;
  };
  // Echo n at n x D frames: alternately right and left, each half the one before.
  for (const Echo& e : {Echo{1, 0, 100000}, Echo{2, 50000, 0}, Echo{3, 0, 25000}, Echo{4, 12500, 0}}) {
    EXPECT_EQ(s[2 * static_cast<size_t>(e.n * D)], e.gauche) << e.n;
    EXPECT_EQ(s[2 * static_cast<size_t>(e.n * D) + 1], e.droite) << e.n;
  }
  int32_t horsEchos = 0;
  for (size_t i = 0; i < s.size(); ++i)
    if (s[i] != 0 && (i / 2) % D != 0) ++horsEchos;
  EXPECT_EQ(horsEchos, 0);
  // The echoes fall at the rate that gives 40 dB over the tail.
  const double e1 = s[2 * static_cast<size_t>(D) + 1], e6 = s[2 * static_cast<size_t>(6 * D)];
  const double dbParSeconde = 20 * std::log10(std::abs(e6) / e1) / (5 * 0.3);
  EXPECT_NEAR(dbParSeconde * GetQueueEffet(u) * 0.005, -40.0, 1.0);
}

TEST_F(EffetsPartages, AReverbTailFallsAbout40DbOverItsTime) {
  const int32_t u = TrouveEffetPartage(3, 3000, 100, 0);
  std::vector<int32_t> entree(2 * kBlocPartages * 4, 0);
  uint32_t graine = 1;
  for (size_t i = 0; i < entree.size(); ++i) {
    graine = graine * 1103515245u + 12345u;
    entree[i] = static_cast<int32_t>((graine >> 8) % 200001) - 100000;
  }
  const std::vector<int32_t> s = Rend(u, GainEnvoiEffet(3, 3000, 100), entree, 700);
  auto niveau = [&](double debut) {
    double e = 0;
    const size_t a = static_cast<size_t>(debut * kTauxPartages) * 2;
    for (size_t i = a; i < a + 2 * 4410; ++i) e += static_cast<double>(s[i]) * s[i];
    return 10 * std::log10(e);
  };
  // The fall from 1 s to 2.5 s, carried over the reverb's 3 s.
  EXPECT_NEAR((niveau(2.5) - niveau(1.0)) / 1.5 * 3.0, -40.0, 4.0);
  // The unit stops after its tail.
  for (size_t i = 2 * 610 * kBlocPartages; i < s.size(); ++i) ASSERT_EQ(s[i], 0) << i;
}

}  // namespace
