// Single effects rendered through the whole mix (voice, channel chain, shared units, master chain,
// 16-bit output) and measured on the output: a repeating delay, a long reverb and a swept
// resonator.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <numeric>
#include <vector>

#include "engine/EngineGlobals.h"
#include "engine/synth/Synthe.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

constexpr int32_t kTramesRendu = 220;  // a 5 ms block at 44100 Hz

ParamFx ReglageNeutre() {
  ParamFx p{};
  p.FixedResonatorFrequency = 1000, p.FixedResonatorResonance = 50, p.FixedResonatorGain = 50;
  p.LFOResonatorStartFrequency = 1000, p.LFOResonatorMinFrequency = 500, p.LFOResonatorMaxFrequency = 2000;
  p.LFOResonatorResonance = 50, p.LFOResonatorGain = 50, p.LFOResonatorPeriod = 3000;
  p.EqualizerGain = p.EqualizerLimiter = 100;
  return p;
}

class RendusEffets : public ::testing::Test {
 protected:
  ReglagesDigit r{};
  Handle son = nullptr;
  int32_t temps0 = 0;
  ParamFx reglage = ReglageNeutre();
  ProgrammeFxPortee programme{};
  ReglagesPostTraitement post = ReglagesPostTraitementDefaut();  // as a new document has it

  void SetUp() override {
    r = ReglagesDigitDefaut();
    CalculeFormatSortie(&r);
    ASSERT_TRUE(AlloueTableVoix(&r));
    ASSERT_TRUE(OuvreSynthe(&r));
  }
  void TearDown() override {
    LibereCanauxEffets();
    LibereBuffersReverb();
    FermeSynthe();
    if (son != nullptr) IxelDisposeHandle(son);
    ResetEngineGlobals();
  }
  // One synthesizer staff whose instrument carries the settings.
  void Canal() {
    programme = ProgrammeFxPortee{1, &temps0, &reglage, 0};
    const PorteeCanalSynthe p{-1, 1, 64, &programme};
    ASSERT_TRUE(CreeCanauxEffets(&p, 1, &r));
    ASSERT_TRUE(InitPostTraitement(44100, 2));
  }
  // A voice of staff 0 playing the samples once (or looped) at their root, full volume.
  void Joue(const std::vector<int16_t>& echantillons, bool boucle) {
    const auto n = static_cast<int32_t>(echantillons.size());
    son = NouveauBlocSon(44100u << 16, 60, 0, boucle ? n : 0, echantillons.data(), n);
    ASSERT_NE(son, nullptr);
    VoixSynthe* v = ChoisitVoix(1, 0);
    ASSERT_NE(v, nullptr);
    const int32_t clic = v->decalageClic;
    std::memset(v, 0, sizeof(*v));
    v->decalageClic = clic;
    v->proprietaire = 1;
    v->instrumentId = 1;
    v->indexPortee = 0;
    v->echantillonPrincipal = son;
    v->poidsFondu = 256;
    v->note = 60;
    v->pasBase = v->pas = CalculePasVoix(44100u << 16, 0, 0);
    v->finLecture = boucle ? n * 2 : n * 2 - 2;
    v->longueurBoucle = boucle ? n * 2 : 0;
    v->envVolume.longueur = 2;
    v->envVolume.mots[0] = 0x7FFF;
    v->envVolume.mots[1] = CommandeCourbe(CourbeFixe, 0);
    v->envVolume.valeur = 0x7FFF << 16;
    v->gain = 32767;
    v->volume = v->volumePrecedent = 32767 * 127 / 128;
    v->blocsAvantFinBoucle = -1;
    v->etat = kVoixJoue;
  }
  // The left side of the blocks as the output gives them (16 bits).
  std::vector<double> Rend(int32_t blocs) {
    std::vector<int16_t> bloc(2 * kTramesRendu);
    std::vector<double> gauche;
    gauche.reserve(static_cast<size_t>(blocs * kTramesRendu));
    for (int32_t b = 0; b < blocs; ++b) {
      MixVoices(&post, b, bloc.data(), r.octetsParBloc);
      for (int32_t k = 0; k < kTramesRendu; ++k) gauche.push_back(bloc[2 * k]);
    }
    return gauche;
  }
};

std::vector<int16_t> Salve(int32_t trames, double hz, double amplitude) {
  std::vector<int16_t> s(static_cast<size_t>(trames));
  for (int32_t i = 0; i < trames; ++i)
    s[static_cast<size_t>(i)] = static_cast<int16_t>(std::lround(amplitude * std::sin(2 * M_PI * hz * i / 44100.0)));
  return s;
}

// The peak |sample| of frames [debut, debut + n).
double CreteFenetre(const std::vector<double>& s, size_t debut, size_t n) {
  double c = 0;
  for (size_t i = debut; i < debut + n && i < s.size(); ++i) c = std::max(c, std::fabs(s[i]));
  return c;
}

double RmsFenetre(const std::vector<double>& s, size_t debut, size_t n) {
  double e = 0;
  for (size_t i = debut; i < debut + n && i < s.size(); ++i) e += s[i] * s[i];
  return std::sqrt(e / static_cast<double>(n));
}

// Least-squares slope of y over x.
double Pente(const std::vector<double>& x, const std::vector<double>& y) {
  const double mx = std::accumulate(x.begin(), x.end(), 0.0) / static_cast<double>(x.size());
  const double my = std::accumulate(y.begin(), y.end(), 0.0) / static_cast<double>(y.size());
  double num = 0, den = 0;
  for (size_t i = 0; i < x.size(); ++i) num += (x[i] - mx) * (y[i] - my), den += (x[i] - mx) * (x[i] - mx);
  return num / den;
}

TEST_F(RendusEffets, ARepeatingDelayEchoesAtItsTimeEachEchoAtItsLevelFallingFortyDecibelsOverItsTail) {
  reglage.ReverbType = 3;
  reglage.MultipleDelayTime = 200;
  reglage.MultipleDelayPower = 50;
  Canal();
  const int32_t queue = GetQueueEffet(ChercheEffetPartage(2, 200, 50, 0));
  ASSERT_GT(queue, 200);
  Joue(Salve(220, 1000, 16000), false);
  const std::vector<double> s = Rend(queue + 60);
  // The dry burst, then echoes every 200 ms (8820 frames), each one half of the one before.
  const double dry = CreteFenetre(s, 0, 440);
  ASSERT_GT(dry, 4000);
  std::vector<double> x, y;
  for (int32_t k = 1; k <= 6; ++k) {
    const size_t centre = static_cast<size_t>(k) * 8820;
    // Nothing between the echoes; the echo in its own 5 ms.
    EXPECT_LT(CreteFenetre(s, centre - 4000, 3000), 2.0) << "before echo " << k;
    const double echo = CreteFenetre(s, centre - 20, 300);
    EXPECT_NEAR(echo, dry * std::pow(0.5, k), dry * std::pow(0.5, k) * 0.04 + 2) << "echo " << k;
    if (echo > 60) x.push_back(k * 0.2), y.push_back(20 * std::log10(echo));
  }
  // Over the unit's tail (blocks of 5 ms) the echoes fall 40 dB.
  const double chute = Pente(x, y) * queue * 0.005;
  EXPECT_NEAR(chute, -40.0, 1.5);
  // Then the unit stops: silence.
  EXPECT_EQ(CreteFenetre(s, static_cast<size_t>(queue + 10) * 220, 40 * 220), 0.0);
}

TEST_F(RendusEffets, AThreeSecondReverbFallsAboutFortyDecibelsOverThreeSeconds) {
  reglage.ReverbType = 4;
  reglage.ReverbTime = 3000;
  reglage.ReverbPower = 100;
  post.Volume = 127;  // the tail's last 40 dB stay above the 16-bit step
  Canal();
  Joue(Salve(2205, 700, 20000), false);
  const std::vector<double> s = Rend(700);
  // The level of the tail in 50 ms windows from 0.25 s to 2 s.
  std::vector<double> x, y;
  for (double t = 0.25; t < 2.0; t += 0.05) {
    const double rms = RmsFenetre(s, static_cast<size_t>(t * 44100), 2205);
    ASSERT_GT(rms, 1.0) << t;
    x.push_back(t);
    y.push_back(20 * std::log10(rms));
  }
  EXPECT_NEAR(Pente(x, y) * 3.0, -40.0, 5.0);
  // The unit runs its 3 s (600 blocks) after the last send, then the output is silent.
  EXPECT_GT(RmsFenetre(s, static_cast<size_t>(2.8 * 44100), 2205), 0.0);
  EXPECT_EQ(CreteFenetre(s, static_cast<size_t>(3.1 * 44100), 2205), 0.0);
}

// The frequency (5 Hz steps from 150 Hz to 1500 Hz) where the Hann-windowed frames carry most
// power (Goertzel).
double FrequenceCrete(const std::vector<double>& s, size_t debut, const std::vector<double>& hann) {
  double meilleure = 0, puissanceMax = -1;
  for (double f = 150; f <= 1500; f += 5) {
    const double coef = 2 * std::cos(2 * M_PI * f / 44100.0);
    double s1 = 0, s2 = 0;
    for (size_t i = 0; i < hann.size(); ++i) {
      const double s0 = s[debut + i] * hann[i] + coef * s1 - s2;
      s2 = s1;
      s1 = s0;
    }
    const double puissance = s1 * s1 + s2 * s2 - coef * s1 * s2;
    if (puissance > puissanceMax) puissanceMax = puissance, meilleure = f;
  }
  return meilleure;
}

// The peak of the resonator's response at a cutoff coefficient and a resonance (16.16), from its
// recursion: v = k (x - l) + f + (x - x'), l' = d l + v / 2, f' = a v with k = c / 8192, the
// low-pass leak d = 0.99609375 and a = (1 + r) / 2, so l / x = (k + 1 - 1/z) / (2 (z - d) (1 - a/z) + k).
double FrequenceResonateur(int32_t c, int32_t r) {
  const double k = c / 8192.0, d = 0.99609375, a = (1 + r / 65536.0) / 2;
  double meilleure = 0, gainMax = -1;
  for (double f = 50; f <= 3000; f += 1) {
    const std::complex<double> z = std::polar(1.0, 2 * M_PI * f / 44100.0);
    const double g = std::abs((k + 1.0 - 1.0 / z) / (2.0 * (z - d) * (1.0 - a / z) + k));
    if (g > gainMax) gainMax = g, meilleure = f;
  }
  return meilleure;
}

TEST_F(RendusEffets, AResonatorSweepMovesItsSpectralPeakBetweenItsBoundsAtItsPeriod) {
  reglage.ResonatorType = 3;
  reglage.LFOResonatorPeriod = 1000;
  reglage.LFOResonatorResonance = 100;
  Canal();
  // Looped white noise.
  std::vector<int16_t> bruit(44100);
  uint32_t graine = 12345;
  for (int16_t& v : bruit) {
    graine = graine * 1664525u + 1013904223u;
    v = static_cast<int16_t>(static_cast<int32_t>(graine >> 16) % 12000 - 6000);
  }
  Joue(bruit, true);
  const std::vector<double> s = Rend(700);
  // The peak's frequency every 10 ms, smoothed over 50 ms.
  std::vector<double> hann(2048);
  for (size_t i = 0; i < hann.size(); ++i) hann[i] = 0.5 - 0.5 * std::cos(2 * M_PI * static_cast<double>(i) / 2047.0);
  std::vector<double> t, brut, f;
  for (size_t debut = 0; debut + 2048 < s.size(); debut += 441) {
    t.push_back((static_cast<double>(debut) + 1024) / 44100.0);
    brut.push_back(FrequenceCrete(s, debut, hann));
  }
  for (size_t i = 0; i < brut.size(); ++i) {
    const size_t de = i >= 2 ? i - 2 : 0, a = std::min(brut.size(), i + 3);
    f.push_back(std::accumulate(brut.begin() + static_cast<std::ptrdiff_t>(de), brut.begin() + static_cast<std::ptrdiff_t>(a), 0.0) /
                static_cast<double>(a - de));
  }
  // From 1000 Hz up: the highest bound at 0.8 s, the lowest 1 s later, the highest again 1 s after.
  auto extreme = [&](double de, double a, bool haut) {
    size_t k = 0;
    double v = haut ? 0 : 1e9;
    for (size_t i = 0; i < t.size(); ++i)
      if (t[i] >= de && t[i] < a && (haut ? f[i] > v : f[i] < v)) v = f[i], k = i;
    return std::pair<double, double>{t[k], v};
  };
  const int32_t r = CoefficientResonance(100, 44100);
  const double fHaut = FrequenceResonateur(CoefficientCoupure(2000, 44100), r);
  const double fBas = FrequenceResonateur(CoefficientCoupure(500, 44100), r);
  const auto [t1, haut1] = extreme(0.3, 1.3, true);
  const auto [t2, bas] = extreme(1.3, 2.3, false);
  const auto [t3, haut2] = extreme(2.3, 3.3, true);
  EXPECT_NEAR(haut1, fHaut, fHaut * 0.08);
  // The sweep turns at once at its bounds: the 46 ms windows around the lowest one also see the
  // cutoffs just above it, where the peak stands higher.
  EXPECT_NEAR(bas, fBas * 1.1, fBas * 0.15);
  EXPECT_LT(bas, fHaut / 2);
  EXPECT_NEAR(haut2, fHaut, fHaut * 0.08);
  EXPECT_NEAR(t1, 0.8, 0.1);
  EXPECT_NEAR(t2 - t1, 1.0, 0.1);
  EXPECT_NEAR(t3 - t2, 1.0, 0.1);
}

}  // namespace
