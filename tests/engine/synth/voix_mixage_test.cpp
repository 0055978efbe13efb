// Voices rendered block by block from generated sine samples: the step table, the pitch a
// looped sample sounds at, loops and sample ends, voice stealing and its fade, the level of a
// full-scale voice, and the mix's block size, output conversions, silence while suspended and
// the absence of allocation on the render path.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "engine/EngineGlobals.h"
#include "engine/synth/Synthe.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

std::atomic<int64_t> gAllocationsNew{0};
std::atomic<bool> gCompteNew{false};

}  // namespace

// Every malloc of a sanitizer build is seen through the sanitizers' hooks (absent elsewhere:
// operator new is counted in every build).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                          void (*)(const volatile void*)) __attribute__((weak));
namespace {
void CompteMalloc(const volatile void*, size_t) {
  if (gCompteNew.load(std::memory_order_relaxed)) gAllocationsNew.fetch_add(1);
}
void RienFree(const volatile void*) {}
}  // namespace

// The counting operator new hands out malloc blocks, which its delete frees.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t n) {
  if (gCompteNew.load(std::memory_order_relaxed)) gAllocationsNew.fetch_add(1);
  void* p = std::malloc(n != 0 ? n : 1);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

constexpr uint32_t k44100 = 44100u << 16;

// A sine of `periode` frames a cycle, `cycles` cycles, looped over the whole when asked.
Handle Sinus(int32_t periode, int32_t cycles, bool boucle, int8_t racine, int16_t amplitude = 16000) {
  const int32_t n = periode * cycles;
  std::vector<int16_t> s(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i)
    s[static_cast<size_t>(i)] = static_cast<int16_t>(std::lround(amplitude * std::sin(2 * M_PI * i / periode)));
  return NouveauBlocSon(k44100, racine, 0, boucle ? n : 0, s.data(), n);
}

class Synthe : public ::testing::Test {
 protected:
  ReglagesDigit r{};
  std::vector<Handle> sons;
  void SetUp() override { Ouvre(1, 64, 1); }
  void TearDown() override {
    LibereCanauxEffets();
    FermeSynthe();
    for (Handle h : sons) IxelDisposeHandle(h);
    ResetEngineGlobals();
  }
  void Ouvre(uint32_t qualite, int16_t voix, uint8_t stereo) {
    LibereCanauxEffets();
    FermeSynthe();
    r = ReglagesDigitDefaut();
    r.Qualite = qualite;
    r.NbVoix = voix;
    r.stereo = stereo;
    CalculeFormatSortie(&r);
    ASSERT_TRUE(AlloueTableVoix(&r));
    ASSERT_TRUE(OuvreSynthe(&r));
    ASSERT_TRUE(CreeCanauxEffets(nullptr, 0, &r));
  }
  Handle Garde(Handle h) {
    sons.push_back(h);
    return h;
  }
  // A playing voice of the sample at a note, with a held full volume.
  VoixSynthe* Joue(Handle son, int32_t note, int16_t gain = 32767) {
    VoixSynthe* v = ChoisitVoix(1, 0);
    if (v == nullptr) return nullptr;
    const int32_t clic = v->decalageClic;
    std::memset(v, 0, sizeof(*v));
    v->decalageClic = clic;
    const auto* e = reinterpret_cast<const EnteteSonSynthe*>(*son);
    v->proprietaire = 1;
    v->instrumentId = 1;
    v->indexPortee = -1;
    v->echantillonPrincipal = son;
    v->poidsFondu = 256;
    v->note = static_cast<uint16_t>(note);
    v->pasBase = v->pas = CalculePasVoix(e->rate, note - e->noteRacine, 0);
    const int32_t fin = e->finBoucle & 0xFFFFFF;
    if (fin > e->debutBoucle) {
      v->finLecture = fin * 2;
      v->longueurBoucle = (fin - e->debutBoucle) * 2;
    } else {
      v->finLecture = e->nbTrames * 2 - 2;
    }
    v->envVolume.longueur = 2;
    v->envVolume.mots[0] = 0x7FFF;
    v->envVolume.mots[1] = CommandeCourbe(CourbeFixe, 0);
    v->envVolume.valeur = 0x7FFF << 16;
    v->gain = gain;
    v->volume = v->volumePrecedent = static_cast<int16_t>(gain * 127 / 128);
    v->blocsAvantFinBoucle = -1;
    v->heureDepart = GetEtatSynthe().horloge;
    v->etat = kVoixJoue;
    return v;
  }
  // Blocks of the mix as 16-bit samples, interleaved.
  std::vector<int16_t> Rend(int32_t blocs) {
    const int32_t canaux = GetNbCanauxSortie(&r);
    std::vector<int16_t> out(static_cast<size_t>(blocs * r.tramesParBloc * canaux));
    for (int32_t b = 0; b < blocs; ++b)
      MixVoices(nullptr, b, &out[static_cast<size_t>(b * r.tramesParBloc * canaux)], r.octetsParBloc);
    return out;
  }
};

// The fundamental of the left channel from its rising zero crossings.
double Frequence(const std::vector<int16_t>& s, int32_t canaux, int32_t debut) {
  int32_t premier = -1, dernier = -1, n = 0;
  for (size_t i = static_cast<size_t>(debut + 1); i * canaux < s.size(); ++i) {
    if (s[(i - 1) * canaux] < 0 && s[i * canaux] >= 0) {
      if (premier < 0) premier = static_cast<int32_t>(i);
      dernier = static_cast<int32_t>(i);
      ++n;
    }
  }
  return n < 2 ? 0 : 44100.0 * (n - 1) / (dernier - premier);
}

TEST_F(Synthe, StepTableAndStepsByQuality) {
  EXPECT_EQ(GetEtatSynthe().tablePas[128], 65536);
  EXPECT_EQ(CalculePasVoix(k44100, 0, 0), 0x10000u);
  EXPECT_EQ(CalculePasVoix(k44100, 12, 0), 0x20000u);
  EXPECT_EQ(CalculePasVoix(22050u << 16, 0, 0), 0x8000u);
  EXPECT_EQ(CalculePasVoix(k44100, 128, 0), CalculePasVoix(k44100, 200, 0));
  EXPECT_NEAR(CalculePasVoix(k44100, 128, 0), GetEtatSynthe().tablePas[256], 16.0);
  // A fraction of a semitone raises the step between the two semitones.
  const uint32_t fin = CalculePasVoix(k44100, 0, 128);
  EXPECT_GT(fin, 0x10000u);
  EXPECT_LT(fin, CalculePasVoix(k44100, 1, 0));
  Ouvre(2, 64, 1);
  EXPECT_EQ(CalculePasVoix(k44100, 0, 0), 0x8000u);
  // Another tuning rebuilds the table.
  ConstruitTablesHauteur(4420);
  EXPECT_EQ(GetEtatSynthe().tablePas[128], static_cast<int32_t>(4420 * 14.894545454545455));
}

TEST_F(Synthe, LoopedSineSoundsItsPitchAndTheOctave) {
  // 100 frames a cycle: 441 Hz at the root, 882 Hz an octave up, without and with interpolation.
  for (uint32_t q : {0u, 1u}) {
    Ouvre(q, 64, 1);
    Handle son = Garde(Sinus(100, 50, true, 60));
    VoixSynthe* v = Joue(son, 60);
    ASSERT_NE(v, nullptr);
    EXPECT_NEAR(Frequence(Rend(40), 2, 0), 441.0, 0.5) << q;
    v->etat = kVoixLibre;
    Joue(son, 72);
    EXPECT_NEAR(Frequence(Rend(40), 2, 0), 882.0, 1.0) << q;
  }
}

TEST_F(Synthe, LoopCarriesTheLoopEndFraction) {
  // A loop end at frame 100 + 128/256: a position that passes it by half a frame comes back
  // inside the loop with the fraction taken off.
  std::vector<int16_t> s(200, 1000);
  Handle son = Garde(NouveauBlocSon(k44100, 60, 50, (128 << 24) | 100, s.data(), 200));
  VoixSynthe* v = Joue(son, 60);
  ASSERT_NE(v, nullptr);
  v->fractionBoucle = 128 << 8;
  v->position = 99 * 2;
  v->fraction = 0x8000;
  v->pas = v->pasBase = 0x8000;  // half a frame a rendered frame
  Rend(1);
  // 220 half-frames from 99.5: 209.5, past 100 the loop of 50 frames (less 0.5) comes back.
  const double p = v->position / 2 + v->fraction / 65536.0;
  EXPECT_GE(p, 50.0);
  EXPECT_LT(p, 100.5);
  EXPECT_EQ(v->etat, kVoixJoue);
}

TEST_F(Synthe, SampleWithoutLoopEndsInItsBlock) {
  Handle son = Garde(Sinus(20, 5, false, 60));  // 100 frames
  VoixSynthe* v = Joue(son, 60);
  ASSERT_NE(v, nullptr);
  const std::vector<int16_t> out = Rend(2);
  EXPECT_EQ(v->etat, kVoixLibre);
  bool sonne = false;
  for (size_t i = 0; i < 98 * 2; ++i) sonne = sonne || out[i] != 0;
  EXPECT_TRUE(sonne);
  for (size_t i = 100 * 2; i < out.size(); ++i) ASSERT_EQ(out[i], 0) << i;
}

TEST_F(Synthe, FullScaleVoiceAddsJustUnderEighteenBits) {
  Ouvre(0, 64, 1);
  std::vector<int16_t> s(400, 32767);
  Handle son = Garde(NouveauBlocSon(k44100, 60, 0, 400, s.data(), 400));
  VoixSynthe* v = Joue(son, 60);
  v->volume = v->volumePrecedent = 32767;
  v->gain = 32767;
  v->envVolume.valeur = 0x7FFF << 16;
  // Level 127 of the envelope: volume 32767 * 127 / 128.
  CanalSynthe* c = CanalDePortee(-1);
  ASSERT_NE(c, nullptr);
  // The voice's own contribution to its channel, before the channel's chain.
  c->ecrit = 0;
  AvanceEtRendVoix(v, r.tramesParBloc);
  const int32_t attendu = (32767 * v->volume) >> 13;
  EXPECT_EQ(c->tampon[100], attendu);
  EXPECT_EQ(c->tampon[101], attendu);
  EXPECT_LT(attendu, 1 << 17);
  // With volume 32767 itself the sum stays under 2^17 too.
  EXPECT_LT((32767 * 32767) >> 13, 1 << 17);
}

TEST_F(Synthe, NewNoteStealsTheOldestAndFadesItsLastOutput) {
  Ouvre(1, 4, 1);
  Handle son = Garde(Sinus(100, 50, true, 60, 30000));
  VoixSynthe* t = GetEtatSynthe().tableVoix;
  for (int32_t i = 0; i < 4; ++i) {
    GetEtatSynthe().horloge = 10 + i;
    ASSERT_EQ(Joue(son, 60 + i), &t[i]);
  }
  Rend(3);
  // The voice at the sample's peak: a sudden stop would be a step of its whole level.
  t[0].position = 25 * 2;
  t[0].fraction = 0;
  GetEtatSynthe().horloge = 20;
  VoixSynthe* v = Joue(son, 40);
  EXPECT_EQ(v, &t[0]);
  EXPECT_TRUE(GetEtatSynthe().voixEpuisees);
  EXPECT_GT(v->decalageClic, 50000);
  for (int32_t i = 1; i < 4; ++i) t[i].etat = kVoixLibre;
  v->position = 0;  // the new note starts at its zero crossing
  const std::vector<int16_t> out = Rend(1);
  const int32_t fondu = v->decalageClic;
  EXPECT_EQ(fondu, 0);
  // The first sample carries the old output; the steps that follow stay small.
  EXPECT_GT(out[0], 10000);
  int32_t pire = 0;
  for (size_t i = 2; i < out.size(); i += 2) pire = std::max(pire, std::abs(out[i] - out[i - 2]));
  EXPECT_LT(pire, 2000);
}

TEST_F(Synthe, StealingPrefersReleasedVoicesOfTheSameInstrument) {
  Ouvre(1, 4, 1);
  Handle son = Garde(Sinus(100, 50, true, 60));
  VoixSynthe* t = GetEtatSynthe().tableVoix;
  for (int32_t i = 0; i < 4; ++i) {
    GetEtatSynthe().horloge = i;
    Joue(son, 60);
  }
  t[1].instrumentId = 2;
  t[1].etat = kVoixRelachee;
  t[2].etat = kVoixRelachee;
  t[3].etat = kVoixRelachee;
  t[3].heureDepart = t[2].heureDepart;
  // Released voices of instrument 1 are 2 and 3, of equal times: the later one.
  EXPECT_EQ(ChoisitVoix(1, 0), &t[3]);
  // For instrument 2 its own released voice.
  EXPECT_EQ(ChoisitVoix(2, 0), &t[1]);
  // An exclusive group takes its sounding voice.
  t[2].groupeExclusif = 7;
  EXPECT_EQ(ChoisitVoix(1, 7), &t[2]);
}

TEST_F(Synthe, ReleaseDropsTheLoopOrWaits) {
  Handle son = Garde(Sinus(100, 10, true, 60));
  VoixSynthe* v = Joue(son, 60);
  v->compteRelache = 0;
  RelacheVoix(v);
  EXPECT_EQ(v->etat, kVoixRelachee);
  EXPECT_EQ(v->longueurBoucle, 0);
  EXPECT_EQ(v->finLecture, 999 * 2);
  VoixSynthe* w = Joue(son, 60);
  w->compteRelache = 2;
  RelacheVoix(w);
  EXPECT_EQ(w->etat, kVoixRelacheAttente);
  Rend(1);
  EXPECT_EQ(w->etat, kVoixRelacheAttente);
  Rend(1);
  EXPECT_EQ(w->etat, kVoixRelachee);
}

TEST_F(Synthe, BlockSizeAndSilenceWhileSuspended) {
  Handle son = Garde(Sinus(100, 50, true, 60));
  Joue(son, 60);
  std::vector<int16_t> out(1000, 0x5555);
  MixVoices(nullptr, 0, out.data(), 2000);
  bool sonne = false;
  for (size_t i = 0; i < 440; ++i) sonne = sonne || out[i] != 0;
  EXPECT_TRUE(sonne);
  for (size_t i = 440; i < out.size(); ++i) ASSERT_EQ(out[i], 0x5555) << i;
  GetEtatSynthe().suspensionMixage = 1;
  MixVoices(nullptr, 1, out.data(), 880);
  for (size_t i = 0; i < 440; ++i) ASSERT_EQ(out[i], 0) << i;
  GetEtatSynthe().suspensionMixage = 0;
  // Without a channel table the output is silent.
  LibereCanauxEffets();
  std::fill(out.begin(), out.end(), 0x5555);
  MixVoices(nullptr, 2, out.data(), 880);
  for (size_t i = 0; i < 440; ++i) ASSERT_EQ(out[i], 0) << i;
}

TEST(ConversionSortie, SixteenAndEightBits) {
  const int32_t bus[] = {131071, -131072, 200000, -200000, 4, -4};
  int16_t out[6];
  ConvertitFormatSortie(bus, 6, 16, out);
  const int16_t attendu[] = {32767, -32768, 32767, -32768, 1, -1};
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(out[i], attendu[i]) << i;
  SetGraineMixage(1);
  std::vector<int32_t> zeros(2000, 0), cinq(2000, 512);
  std::vector<uint8_t> o(2000);
  ConvertitFormatSortie(zeros.data(), 2000, 8, o.data());
  for (uint8_t b : o) ASSERT_EQ(b, 128);
  ConvertitFormatSortie(cinq.data(), 2000, 8, o.data());
  int32_t n128 = 0, n129 = 0;
  for (uint8_t b : o) {
    ASSERT_TRUE(b == 128 || b == 129) << int{b};
    (b == 128 ? n128 : n129)++;
  }
  EXPECT_GT(n128, 500);
  EXPECT_GT(n129, 500);
}

TEST(ConversionSortie, SpeakerLayouts) {
  const int32_t bus[] = {1000, 3000, -2000000000, -2000000000};
  int32_t out[4];
  DisposeHautParleurs(bus, 2, 0x4, 1, out);
  EXPECT_EQ(out[0], 2400);
  EXPECT_EQ(out[1], -2147483520);
  DisposeHautParleurs(bus, 2, 0x3, 2, out);
  EXPECT_EQ(out[0], 1000);
  EXPECT_EQ(out[1], 3000);
}

TEST_F(Synthe, MonoOutputCarriesBothSides) {
  Ouvre(1, 64, 0);
  Handle son = Garde(Sinus(100, 50, true, 60));
  Joue(son, 60);
  const std::vector<int16_t> mono = Rend(4);
  Ouvre(1, 64, 1);
  Joue(son, 60);
  const std::vector<int16_t> stereo = Rend(4);
  for (size_t i = 0; i < mono.size(); i += 37) {
    const double attendu = ((stereo[2 * i] * 4.0) + (stereo[2 * i + 1] * 4.0)) * 0.6 / 4.0;
    EXPECT_NEAR(mono[i], attendu, 2.0) << i;
  }
}

TEST_F(Synthe, RenderPathAllocatesNothing) {
  Ouvre(3, 32, 1);
  Handle son = Garde(Sinus(100, 50, true, 60));
  for (int32_t i = 0; i < 16; ++i) Joue(son, 48 + i);
  std::vector<int16_t> out(static_cast<size_t>(r.tramesParBloc) * 2);
  static const bool crochets = __sanitizer_install_malloc_and_free_hooks != nullptr &&
                               __sanitizer_install_malloc_and_free_hooks(CompteMalloc, RienFree) != 0;
  (void)crochets;
  gAllocationsNew = 0;
  gCompteNew = true;
  for (int32_t b = 0; b < 10000; ++b) {
    MixVoices(nullptr, b, out.data(), r.octetsParBloc);
    if (b % 500 == 0) {
      VoixSynthe* v = &GetEtatSynthe().tableVoix[b % 16];
      RelacheVoix(v);
      Joue(son, 50 + b % 20);
    }
  }
  gCompteNew = false;
  EXPECT_EQ(gAllocationsNew.load(), 0);
  // The counter sees an allocation of the toolkit.
  gCompteNew = true;
  Ptr p = IxelNewPtr(16, FourCC("test"));
  gCompteNew = false;
  IxelDisposePtr(p);
  if (crochets) {
    EXPECT_GT(gAllocationsNew.load(), 0);
  }
}

// Every effect stage, a shared reverb and delay, live curve values, an aliased staff, the master
// chain and a play position going back: still nothing allocated on the render path.
TEST_F(Synthe, RenderPathWithEveryEffectAllocatesNothing) {
  ParamFx p{};
  p.ResonatorType = 3;
  p.LFOResonatorStartFrequency = 800, p.LFOResonatorMinFrequency = 400, p.LFOResonatorMaxFrequency = 3000;
  p.LFOResonatorResonance = 70, p.LFOResonatorGain = 60, p.LFOResonatorPeriod = 700;
  p.DistortionType = 3, p.OverdrivePower = 40, p.OverdriveGain = 60, p.OverdriveTone = 70;
  p.FlangerType = 2, p.FlangerMinDelay = 1000, p.FlangerMaxDelay = 6000, p.FlangerPeriod = 900, p.FlangerPower = 60;
  p.EqualizerType = 3, p.MultibandEQGain = 3;
  for (int b = 0; b < 11; ++b) p.MultibandEQLevels[b] = static_cast<int16_t>(b * 5 - 25);
  p.PanningType = 3, p.LFOPanningMinValue = -80, p.LFOPanningMaxValue = 80, p.LFOPanningPeriod = 1300;
  p.ReverbType = 4, p.ReverbTime = 1500, p.ReverbPower = 50;
  // Then the two-band equalizer and a repeating delay; then no unit of the channel's own, so that
  // a live reverb level sends into the fallback reverb.
  ParamFx q = p, sans = p;
  q.EqualizerType = 2, q.EqualizerBass = 40, q.EqualizerTreble = 30, q.EqualizerGain = 90, q.EqualizerLimiter = 90;
  q.ReverbType = 3, q.MultipleDelayTime = 250, q.MultipleDelayPower = 60, q.MultipleDelayPingPong = 1;
  sans.ReverbType = 1;
  const int32_t temps[3] = {0, 2000, 4000};
  const ParamFx reglages[3] = {p, q, sans};
  const ProgrammeFxPortee programme{3, temps, reglages, 1};
  // Staff 1 shares staff 0's channel.
  const PorteeCanalSynthe portees[2] = {{-1, 1, 64, &programme}, {0, 1, 64, nullptr}};
  ASSERT_TRUE(CreeCanauxEffets(portees, 2, &r));
  ReglagesPostTraitement post = ReglagesPostTraitementDefaut();
  post.IsReverb = post.IsBassBoost = post.IsAgc = 1;
  CalculeParamPostTraitement(&post, 44100);
  Handle son = Garde(Sinus(100, 50, true, 60));
  for (int32_t i = 0; i < 12; ++i) {
    VoixSynthe* v = Joue(son, 48 + i);
    ASSERT_NE(v, nullptr);
    v->indexPortee = static_cast<int16_t>(i % 2);
  }
  CanalSynthe* canal = &GetCanauxEffets()[1];
  std::vector<int16_t> out(static_cast<size_t>(r.tramesParBloc) * 2);
  static const bool crochets = __sanitizer_install_malloc_and_free_hooks != nullptr &&
                               __sanitizer_install_malloc_and_free_hooks(CompteMalloc, RienFree) != 0;
  (void)crochets;
  gAllocationsNew = 0;
  gCompteNew = true;
  for (int32_t b = 0; b < 10000; ++b) {
    // The live values come and go; the position restarts from 0 halfway.
    const bool direct = b / 700 % 2 == 1;
    canal->valeursDirectes[DirectRevp] = direct ? int16_t{60} : kSansValeurDirecte;
    canal->valeursDirectes[DirectSter] = direct ? int16_t{-40} : kSansValeurDirecte;
    canal->valeursDirectes[DirectResf] = direct ? int16_t{1500} : kSansValeurDirecte;
    canal->valeursDirectes[DirectEqug] = direct ? int16_t{50} : kSansValeurDirecte;
    MixVoices(&post, (b % 5000) * 2, out.data(), r.octetsParBloc);
    if (b % 500 == 0) {
      VoixSynthe* v = &GetEtatSynthe().tableVoix[b % 12];
      RelacheVoix(v);
      if (VoixSynthe* w = Joue(son, 50 + b % 20)) w->indexPortee = static_cast<int16_t>(b % 2);
    }
  }
  gCompteNew = false;
  EXPECT_EQ(gAllocationsNew.load(), 0);
  // The reverb, the repeating delay and the fallback.
  EXPECT_EQ(GetNbEffetsPartages(), 3);
}

}  // namespace
