// Effect channels: the table of channels, the changes a staff's settings schedule, and each
// stage of a channel's chain over blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/synth/Synthe.h"

namespace {

// Checks the effect channels of the synthesizer by building a table of channels, applying
// scheduled settings at a position and comparing either a channel's fields or its output samples.
// The fixture owns the settings arrays that the channel program points into, builds one staff's
// channel, and pushes blocks through it: settings first, then input, then the chain over the
// table. Channel 0 belongs to no staff, so staff n is read at index n + 1. Samples are interleaved
// left and right, 220 frames a block. The table and the synthesizer state are global, so the
// fixture sets the state before a test and releases the channels after it.
constexpr int32_t kBlocCanaux = 220;

// Fills in values for the units but leaves their types at 0 from the value initialisation. Type 0
// leaves a unit as it is, so on a new channel nothing runs until a test sets a type to 2 or 3.
ParamFx Reglage() {
  ParamFx p{};
  p.FixedResonatorFrequency = 1000, p.FixedResonatorResonance = 50, p.FixedResonatorGain = 50;
  p.LFOResonatorStartFrequency = 1000, p.LFOResonatorMinFrequency = 500, p.LFOResonatorMaxFrequency = 2000;
  p.LFOResonatorResonance = 50, p.LFOResonatorGain = 50, p.LFOResonatorPeriod = 3000;
  p.DistortionPower = p.DistortionGain = p.DistortionTone = 50;
  p.FlangerMaxDelay = 6000, p.FlangerPeriod = 3000, p.FlangerPower = 80;
  p.EqualizerGain = p.EqualizerLimiter = 100;
  p.DelayTime = 400, p.DelayPower = 40;
  return p;
}

// Holds the arrays behind the program as members because ProgrammeFxPortee only carries pointers
// to them: they must outlive the call that builds the channel.
class CanauxEffets : public ::testing::Test {
 protected:
  ReglagesDigit r = ReglagesDigitDefaut();
  std::vector<int32_t> temps;
  std::vector<ParamFx> reglages;
  ProgrammeFxPortee programme{};
  void SetUp() override { GetEtatSynthe().reglages = r; }
  void TearDown() override { LibereCanauxEffets(); }
  // One synthesizer staff with the settings at their times.
  CanalSynthe* Canal(std::vector<std::pair<int32_t, ParamFx>> prog) {
    // Both arrays are filled completely before their data() is taken, as a later push_back could
    // move the storage and leave the program with dangling pointers.
    temps.clear();
    reglages.clear();
    for (auto& [t, p] : prog) temps.push_back(t), reglages.push_back(p);
    programme = ProgrammeFxPortee{static_cast<int32_t>(temps.size()), temps.data(), reglages.data(), 0};
    // The first field is the staff whose channel is shared (-1 for none), the second marks a
    // synthesizer staff, the third is its pan and the last its program.
    const PorteeCanalSynthe p{-1, 1, 64, &programme};
    EXPECT_TRUE(CreeCanauxEffets(&p, 1, &r));
    return &GetCanauxEffets()[1];
  }
  // One block of the channel: the buffer given, then the chain.
  std::vector<int32_t> Bloc(CanalSynthe* c, int32_t position, const std::vector<int32_t>& entree) {
    // The settings due at this position must be applied before the chain runs, since the chain
    // works from the fields they set.
    ActualiseCanal(position, c);
    std::memset(c->tampon, 0, sizeof(int32_t) * 2 * kBlocCanaux);
    // The written mark is cleared and set again only when there is input. An empty input therefore
    // stands for a block without voices, where only a tail can keep the channel sounding.
    c->ecrit = 0;
    for (size_t i = 0; i < entree.size() && i < 2 * kBlocCanaux; ++i) c->tampon[i] = entree[i], c->ecrit = 1;
    TraiteCanauxEffets(kBlocCanaux);
    return std::vector<int32_t>(c->tampon, c->tampon + 2 * kBlocCanaux);
  }
};

TEST(ConversionsEffets, CutoffResonancePositionStepAndDelay) {
  // Halving the rate raises the coefficient about four times (84 to 338): it follows the square of
  // the frequency over the rate.
  EXPECT_EQ(CoefficientCoupure(1000, 44100), 84);
  EXPECT_EQ(CoefficientCoupure(1000, 22050), 338);
  // Resonance 50 at 44100 Hz is the factor 0.857421875 itself, 56192 in 65536ths.
  EXPECT_EQ(CoefficientResonance(50, 44100), static_cast<int32_t>(std::pow(0.857421875, 1.0) * 65536));
  struct Cas {
    int32_t s, position;
  } const positions[] = {{-100, 0}, {0, 16384}, {100, 32767}, {-50, 8192}};
  // The range -100 to 100 maps to 0 to 32767 with the centre at 16384. The right end is held one
  // below 32768.
  for (const Cas& c : positions) EXPECT_EQ(PositionStereo(c.s), c.position) << c.s;
  // A period of 3000 ms is 600 blocks of 5 ms, so a range of 6000 moves 10 a block.
  EXPECT_EQ(PasBalayage(6000, 3000, false), 10);
  EXPECT_EQ(PasBalayage(6000, 3000, true), -10);
  // A period of 0 must not divide by zero: 30000 is 6000 x 5, the step a period of 1 ms gives.
  EXPECT_EQ(PasBalayage(6000, 0, false), 30000);
  // 10000 microseconds are 441 frames at 44100 Hz, held with 16 fractional bits.
  EXPECT_EQ(RetardMicrosecondes(10000, 44100), 441 * 65536);
}

TEST_F(CanauxEffets, TheTableHasAChannelPerStaffAliasesAndNoBufferForMidiStaves) {
  // Staff 0 owns a channel, staff 1 shares staff 0's, and staff 2 is not played by the
  // synthesizer.
  const PorteeCanalSynthe p[3] = {{-1, 1, -1, nullptr}, {0, 1, -1, nullptr}, {-1, 0, -1, nullptr}};
  ASSERT_TRUE(CreeCanauxEffets(p, 3, &r));
  ASSERT_EQ(GetNbCanauxEffets(), 4);
  CanalSynthe* c = GetCanauxEffets();
  EXPECT_NE(c[0].tampon, nullptr);
  EXPECT_EQ(c[0].indexPortee, -1);
  EXPECT_NE(c[1].tampon, nullptr);
  // The alias is a channel index, not a staff index: staff 0 is channel 1.
  EXPECT_EQ(c[2].alias, 1);
  EXPECT_EQ(c[2].tampon, nullptr);
  EXPECT_EQ(CanalDePortee(1), &c[1]);  // the shared staff renders into its owner's channel
  EXPECT_EQ(c[3].tampon, nullptr);
  EXPECT_EQ(c[3].effets, nullptr);
  EXPECT_EQ(CanalDePortee(2), nullptr);
  ASSERT_TRUE(CreeCanauxEffets(nullptr, 0, &r));
  EXPECT_EQ(GetNbCanauxEffets(), 1);
  ASSERT_NE(GetCanauxEffets()[0].effets, nullptr);
  EXPECT_EQ(GetCanauxEffets()[0].effets->nbBandes, 10);  // 32 Hz to 16384 Hz at 44100 Hz
}

// An audio track's channel is made and made again (an effect object changed during play) with
// its stream: a rebuilt table never leaves the track silent in the mix.
TEST_F(CanauxEffets, AStreamStaffKeepsItsStreamThroughEveryRebuild) {
  PorteeCanalSynthe p[2] = {{-1, 1, -1, nullptr}, {-1, 1, -1, nullptr}};
  p[0].flux = 1;
  // The second pass builds over an existing table, which is the case where the stream could get
  // lost.
  for (int fois = 0; fois < 2; ++fois) {
    ASSERT_TRUE(CreeCanauxEffets(p, 2, &r));
    ASSERT_EQ(GetNbCanauxEffets(), 3);
    EXPECT_EQ(GetCanauxEffets()[1].flux, 1) << fois;
    EXPECT_EQ(GetCanauxEffets()[2].flux, 0) << fois;
  }
}

TEST_F(CanauxEffets, AnLfoResonatorMovesAStepEachBlockAndTurnsAtItsBounds) {
  ParamFx p = Reglage();
  p.ResonatorType = 3;
  CanalSynthe* c = Canal({{0, p}});
  // With the coefficient following the square of the frequency, the bounds are near 84 / 4 = 21
  // and 84 x 4 = 336.
  const int32_t mini = CoefficientCoupure(500, 44100), maxi = CoefficientCoupure(2000, 44100);
  // One 600th of the range a block (in 1/4096 of a coefficient), so 600 blocks from bound to bound.
  const double pas = (maxi - mini) / 600.0;
  int32_t avant = CoefficientCoupure(1000, 44100), montee = 0, descente = 0;
  std::vector<int> bornes;  // blocks where the sweep turned
  // At about 0.525 a block the sweep goes from 84 to the top in some 480 blocks, then takes 600
  // down and 600 up. Its turns fall near blocks 480, 1080 and 1680, so 1700 blocks hold exactly
  // three.
  for (int b = 0; b < 1700; ++b) {
    Bloc(c, 0, {1000, 1000});
    const int32_t v = c->effets->coupure;
    EXPECT_GE(v, mini);
    EXPECT_LE(v, maxi);
    EXPECT_LE(std::abs(v - avant), 1) << b;
    // With a step under one unit the value can stay on a bound for several blocks. Comparing with
    // the previous value records the arrival alone, so one turn is not counted twice.
    if ((v == maxi && avant < maxi) || (v == mini && avant > mini)) bornes.push_back(b);
    montee += v > avant, descente += v < avant;
    avant = v;
  }
  ASSERT_EQ(bornes.size(), 3u);
  EXPECT_NEAR(bornes[0], (maxi - CoefficientCoupure(1000, 44100)) / pas, 2);
  EXPECT_NEAR(bornes[1] - bornes[0], 600, 2);
  EXPECT_NEAR(bornes[2] - bornes[1], 600, 2);
  EXPECT_GT(montee, 200);
  EXPECT_GT(descente, 200);
  // A narrow range sweeps too (a whole-unit step would round to nothing).
  p.LFOResonatorMinFrequency = 500;
  // From 500 to 600 Hz the coefficient spans only about 9 units, some 0.015 a block, which has to
  // add up in the fraction.
  p.LFOResonatorMaxFrequency = 600;
  c = Canal({{0, p}});
  std::vector<int32_t> vus;
  // The start frequency of 1000 Hz lies outside this range, yet no value seen may leave the
  // bounds, so the start has to be brought inside. 1500 blocks cover more than two full sweeps,
  // enough to touch both ends.
  for (int b = 0; b < 1500; ++b) {
    Bloc(c, 0, {1000, 1000});
    vus.push_back(c->effets->coupure);
  }
  EXPECT_EQ(*std::min_element(vus.begin(), vus.end()), CoefficientCoupure(500, 44100));
  EXPECT_EQ(*std::max_element(vus.begin(), vus.end()), CoefficientCoupure(600, 44100));
}

TEST_F(CanauxEffets, TheFrequencyFlagRampsTheCutoffToTheNextSettingElseItJumps) {
  for (uint8_t drapeau : {1, 0}) {
    ParamFx a = Reglage(), b = Reglage();
    a.ResonatorType = b.ResonatorType = 2;
    // The flag is set on the earlier setting only: the setting being left decides whether its
    // value slides towards the next one.
    a.FixedResonatorFrequencyFlag = drapeau;
    b.FixedResonatorFrequency = 2000;
    CanalSynthe* c = Canal({{0, a}, {40320, b}});
    struct Point {
      int32_t position, coupure;
    };
    const int32_t c0 = CoefficientCoupure(1000, 44100), c1 = CoefficientCoupure(2000, 44100);
    // Position 20160 is halfway between the two settings, so the ramp gives their mean, rounded up
    // at a half. Without the flag the first cutoff holds until 40320.
    for (const Point& pt : {Point{0, c0}, Point{20160, drapeau ? (c0 + c1 + 1) / 2 : c0}, Point{40320, c1}}) {
      ActualiseCanal(pt.position, c);
      EXPECT_EQ(c->effets->coupureCible, pt.coupure) << int(drapeau) << " " << pt.position;
      // No block is processed here, so the current cutoff is placed on its target by hand before
      // the next position.
      c->effets->coupure = c->effets->coupureCible;
    }
  }
}

TEST_F(CanauxEffets, ActivityZeroKeepsTheUnitOneSwitchesItOffAndFxOffSchedulesNothing) {
  ParamFx on = Reglage(), garde = Reglage(), off = Reglage();
  on.FlangerType = 2;
  garde.FlangerType = 0;
  off.FlangerType = 1;
  CanalSynthe* c = Canal({{0, on}, {100, garde}, {200, off}});
  struct Etape {
    int32_t position;
    uint8_t flanger;
  };
  // At 150 the setting in force has type 0, and the flanger stays on from position 0. Only type 1,
  // reached at 200, switches it off.
  for (const Etape& e : {Etape{0, 1}, Etape{150, 1}, Etape{250, 0}}) {
    ActualiseCanal(e.position, c);
    EXPECT_EQ(c->effets->flaOn, e.flanger) << e.position;
  }
  // Play starting again switches the units off until the changes apply again.
  ActualiseCanauxEffets(0, true);
  // The channel was last left switched off at 250. Restarting at 0 applies the first change again,
  // which turns the flanger on.
  EXPECT_EQ(c->effets->flaOn, 1);
  r.FX = 0;
  // The channel is built again because Canal hands the changed settings to the table's creation,
  // where the schedule is made.
  c = Canal({{0, on}});
  EXPECT_EQ(c->effets->nbChangements, 0);
}

TEST_F(CanauxEffets, AFlangerKeepsSoundingItsTailWithoutVoices) {
  ParamFx p = Reglage();
  p.FlangerType = 2;
  // Equal bounds stop the sweep, so the delay is constant: 2000 microseconds x 44100 / 1000000 =
  // 88.2 frames.
  p.FlangerMinDelay = p.FlangerMaxDelay = 2000;  // 88 frames
  CanalSynthe* c = Canal({{0, p}});
  std::vector<int32_t> impulsion(2 * kBlocCanaux, 0);
  // The impulse sits on the left side of frame 200. Its echo is due at frame 288, past the end of
  // this 220-frame block, so it has to come out of the delay line in the next one.
  impulsion[2 * 200] = 100000;
  Bloc(c, 0, impulsion);
  const std::vector<int32_t> suite = Bloc(c, 0, {});
  EXPECT_EQ(c->actif, 1);
  int32_t crete = 0;
  size_t ou = 0;
  for (size_t i = 0; i < suite.size(); i += 2)
    if (std::abs(suite[i]) > crete) crete = std::abs(suite[i]), ou = i / 2;
  EXPECT_GT(crete, 30000);
  // The echo is expected at frame 68 of the second block: 68 + 220 - 200 = 88.
  EXPECT_NEAR(static_cast<double>(ou + kBlocCanaux - 200), 88.0, 1.0);
}

TEST_F(CanauxEffets, StagesOnASingleFrame) {
  struct Cas {
    const char* nom;
    ParamFx p;
    int32_t gauche, droite;    // input
    int32_t sortieG, sortieD;  // the stage's output of the first frame, before the staff's pan
    bool pan;                  // the staff's pan 64 follows (left x 0.9921875, right x 1)
  };
  ParamFx neutre = Reglage();
  ParamFx pli = Reglage();
  // The part above the threshold is folded back: 132072 exceeds 131072 by 1000 and comes out as
  // 130072, with the same on the negative side.
  pli.DistortionType = 2, pli.DistortionPower = 15, pli.DistortionGain = 50, pli.DistortionTone = 100;
  ParamFx egal = Reglage();
  // With both bands at 0 a sample under the limit passes unchanged. Limiter 50 halves 131071 to
  // 65535, where 100000 is cut.
  egal.EqualizerType = 2, egal.EqualizerBass = 0, egal.EqualizerTreble = 0, egal.EqualizerGain = 100;
  egal.EqualizerLimiter = 50;
  ParamFx droite = Reglage();
  // The panning unit replaces the staff's pan. Full right is 32767 out of 32768, so 1000 truncates
  // to 999.
  droite.PanningType = 2, droite.FixedPanningValue = 100;
  const Cas cas[] = {
      // Pan 64 with the unit off: left x 0.9921875, right x 1 plus what the left gives up.
      {"centre", neutre, 1024, 0, 1016, 8, false},
      {"fold", pli, 131072 + 1000, -131072 - 1000, 131072 - 1000, -131072 + 1000, true},
      {"two bands at 0 clamp", egal, 100000, 1000, 65535, 1000, true},
      {"hard right", droite, 1000, 0, 0, 999, false},
  };
  for (const Cas& k : cas) {
    // Each case gets a new channel, so no filter or delay state carries over from the case before.
    CanalSynthe* c = Canal({{0, k.p}});
    const std::vector<int32_t> s = Bloc(c, 0, {k.gauche, k.droite});
    const double l = 0.9921875;
    const int32_t g = k.pan ? static_cast<int32_t>(k.sortieG * l) : k.sortieG;
    // What the left side gives up is added to the right. For the fold, 130072 x 0.0078125 =
    // 1016.19 joins -130072, and the cast truncates towards zero to -129055.
    const int32_t d = k.pan ? static_cast<int32_t>(k.sortieD + k.sortieG * (1 - l)) : k.sortieD;
    EXPECT_EQ(s[0], g) << k.nom;
    EXPECT_EQ(s[1], d) << k.nom;
  }
}

TEST_F(CanauxEffets, AChannelSendsIntoItsSharedUnitAndStaysActiveWhileItSounds) {
  ParamFx p = Reglage();
  p.ReverbType = 2;  // a single delay of 400 ms
  CanalSynthe* c = Canal({{0, p}});
  // The shared unit is assigned when the settings are applied, so this has to come before the unit
  // is read.
  ActualiseCanal(0, c);
  ASSERT_GE(c->effets->uniteReverb, 0);
  // Delay power 40 becomes a gain in 256ths: 40 x 256 / 100 truncates to 102.
  EXPECT_EQ(c->effets->gainEnvoi, 40 * 256 / 100);
  Bloc(c, 0, {50000, 50000});
  EXPECT_TRUE(EffetActif(c->effets->uniteReverb));
  // Nothing is written in this block. The channel stays active because the 400 ms delay in its
  // unit has yet to come out.
  Bloc(c, 0, {});
  EXPECT_EQ(c->actif, 1);
  EXPECT_EQ(GetDureeQueueReverb(), GetQueueEffet(c->effets->uniteReverb) * 5);
}

TEST_F(CanauxEffets, AMultibandLevelBlendsItsBandsPeakAtTheCentreOnly) {
  ParamFx p = Reglage();
  p.EqualizerType = 3;
  // Bands double from 32 Hz, so index 5 is 32 x 2^5 = 1024 Hz.
  p.MultibandEQLevels[5] = 12;  // the 1024 Hz band
  // Measures the peak gain for a sine on a new channel, so one frequency's filter state does not
  // colour the next. The phase runs on across blocks; a restart in each block would add clicks to
  // the peak.
  auto gain = [&](double hz) {
    CanalSynthe* c = Canal({{0, p}});
    double crete = 0;
    for (int b = 0; b < 60; ++b) {
      std::vector<int32_t> bloc(2 * kBlocCanaux);
      for (int32_t k = 0; k < kBlocCanaux; ++k)
        bloc[2 * k] = bloc[2 * k + 1] =
            static_cast<int32_t>(10000 * std::sin(2 * M_PI * hz * (b * kBlocCanaux + k) / 44100.0));
      const std::vector<int32_t> s = Bloc(c, 0, bloc);
      // The first 40 blocks, about 200 ms, let the filters settle. The peak is read on the right
      // side, where pan 64 adds under 1 percent.
      if (b >= 40)
        for (int32_t k = 0; k < kBlocCanaux; ++k) crete = std::max(crete, std::fabs(static_cast<double>(s[2 * k + 1])));
    }
    return crete / 10000.0;
  };
  // At the centre the band's section gives 30 dB, blended at (10^(12/20) - 1) / (10^(24/20) - 1).
  const double m = (std::pow(10.0, 12 / 20.0) - 1) / (std::pow(10.0, 24 / 20.0) - 1);
  // m is about 0.2008, so the expected gain is 1 + 0.2008 x 30.62 = 7.15.
  EXPECT_NEAR(gain(1024), 1 + m * (31.62277603149414 - 1), 0.35);
  EXPECT_NEAR(gain(64), 1.0, 0.08);
  EXPECT_NEAR(gain(12000), 1.0, 0.08);
}

TEST_F(CanauxEffets, AStaffChannelIsRebuiltAloneAndMetersReadTheOwnersBuffer) {
  ParamFx p = Reglage();
  p.FlangerType = 2;
  temps = {0};
  reglages = {p};
  programme = ProgrammeFxPortee{1, temps.data(), reglages.data(), 0};
  // The table is first made without a program, so the settings found on the owner later can only
  // come from its own rebuild.
  const PorteeCanalSynthe portees[2] = {{-1, 1, 64, nullptr}, {0, 1, 64, nullptr}};
  ASSERT_TRUE(CreeCanauxEffets(portees, 2, &r));
  CanalSynthe* c = GetCanauxEffets();
  // A level is the peak magnitude in steps of 512: -3584 on the left reads 7 and 10240 on the
  // right reads 20.
  for (int32_t k = 0; k < 2 * kBlocCanaux; ++k) c[1].tampon[k] = k % 2 ? 512 * 20 : -512 * 7;
  int32_t g = -1, d = -1;
  ASSERT_TRUE(GetNiveauxCanalPortee(1, &g, &d));  // the shared staff reads staff 0's channel
  EXPECT_EQ(g, 7);
  EXPECT_EQ(d, 20);
  EXPECT_FALSE(GetNiveauxCanalPortee(5, &g, &d));
  // The alias is not rebuilt; the owner is, with its new settings, units off until they apply.
  const PorteeCanalSynthe nouvelle{-1, 1, 64, &programme};
  // Asking for an alias still returns true, but it gets no buffer of its own.
  EXPECT_TRUE(ReinitCanalPortee(1, &nouvelle));
  EXPECT_EQ(c[2].tampon, nullptr);
  EXPECT_TRUE(ReinitCanalPortee(0, &nouvelle));
  // The rebuild works in place: the table pointer taken before it is still the one read here.
  ASSERT_NE(c[1].effets, nullptr);
  EXPECT_EQ(c[1].tampon[0], 0);
  EXPECT_EQ(c[1].effets->nbChangements > 0, true);
  EXPECT_EQ(c[1].effets->flaOn, 0);
  ActualiseCanal(0, &c[1]);
  EXPECT_EQ(c[1].effets->flaOn, 1);
  // A rebuild must not leave the mix suspended once it returns.
  EXPECT_EQ(GetEtatSynthe().suspensionMixage, 0);
  // Channel 0 without a staff.
  EXPECT_TRUE(ReinitCanalPortee(-1, nullptr));
  EXPECT_NE(c[0].tampon, nullptr);
}

TEST_F(CanauxEffets, LiveValuesDriveUnitsThatAreOffWithTheirNeutralSettings) {
  CanalSynthe* c = Canal({{0, Reglage()}});
  EffetsCanal* e = c->effets;
  const int32_t resonanceNeutre = static_cast<int32_t>(0.857421875 * 65536);
  struct Cas {
    const char* cas;
    int32_t code;
    int16_t valeur;
    // A pointer to member lets one table check a different field in each row.
    int32_t EffetsCanal::*champ;
    int32_t attendu;
  } const cas[] = {
      {"cutoff", DirectResf, 2000, &EffetsCanal::coupureCible, CoefficientCoupure(2000, 44100)},
      {"cutoff: resonance neutral", DirectResf, 2000, &EffetsCanal::resonanceCible, resonanceNeutre},
      {"cutoff: gain 50", DirectResf, 2000, &EffetsCanal::resGain, 50},
      {"resonance: cutoff 1000 Hz", DirectResr, 80, &EffetsCanal::coupureCible, 84},
      {"resonance", DirectResr, 80, &EffetsCanal::resonanceCible, CoefficientResonance(80, 44100)},
      {"overdrive power", DirectOvep, 99, &EffetsCanal::distSeuil, 4 * 131072 / 100},
      {"overdrive power -1", DirectOvep, -1, &EffetsCanal::distSeuil, 32768},
      {"overdrive power: tone neutral", DirectOvep, 99, &EffetsCanal::distTon, 128},
      {"overdrive power: gain 128", DirectOvep, 99, &EffetsCanal::distGain, 128},
      {"overdrive tone: threshold neutral", DirectOvet, 50, &EffetsCanal::distSeuil, 10280},
      {"overdrive tone", DirectOvet, 50, &EffetsCanal::distTon, 128},
      {"flanger mix", DirectFlap, 50, &EffetsCanal::flaMix, 128},
      {"flanger: 3.5 ms", DirectFlap, 50, &EffetsCanal::flaMin, RetardMicrosecondes(3500, 44100)},
      {"flanger: 5.5 ms", DirectFlap, 50, &EffetsCanal::flaMax, RetardMicrosecondes(5500, 44100)},
      {"flanger: over 110 ms", DirectFlap, 50, &EffetsCanal::flaPas,
       PasBalayage(RetardMicrosecondes(5500, 44100) - RetardMicrosecondes(3500, 44100), 110, false)},
      {"treble", DirectEqua, 50, &EffetsCanal::aiguCible, 128},
      {"treble: bass 0", DirectEqua, 50, &EffetsCanal::graveCible, 0},
      {"treble: level 256", DirectEqua, 50, &EffetsCanal::niveauCible, 256},
      {"treble: limit", DirectEqua, 50, &EffetsCanal::limite, 131071},
      {"bass", DirectEqug, 100, &EffetsCanal::graveCible, 256},
      {"stereo", DirectSter, -100, &EffetsCanal::positionCible, 0},
      {"stereo beyond its range", DirectSter, 300, &EffetsCanal::positionCible, 32767},
  };
  for (const Cas& k : cas) {
    // Clearing first keeps the previous row's live value from driving a unit in this one. The
    // channel itself is not rebuilt, so e stays valid.
    EffaceValeursDirectes();
    c->valeursDirectes[k.code] = k.valeur;
    ActualiseCanal(0, c);
    EXPECT_EQ(e->*k.champ, k.attendu) << k.cas;
  }
  // The live flags last as long as the values.
  EffaceValeursDirectes();
  c->valeursDirectes[DirectResf] = 500;
  c->valeursDirectes[DirectOvet] = 10;
  c->valeursDirectes[DirectFlap] = 10;
  c->valeursDirectes[DirectEqua] = 10;
  ActualiseCanal(0, c);
  EXPECT_TRUE(e->resDirect && e->distDirect && e->flaDirect && e->eqDirect);
  // Treble 10 reaches the 1024 Hz band as 24 x 10 / 100 = 2.4, while the 512 Hz band below it
  // stays at 0.
  EXPECT_FLOAT_EQ(e->bandes[5].gain, 2.4f);
  EXPECT_FLOAT_EQ(e->bandes[4].gain, 0.0f);
  EffaceValeursDirectes();
  // The flags drop when the channel is next updated, not when the values are cleared.
  ActualiseCanal(0, c);
  EXPECT_FALSE(e->resDirect || e->distDirect || e->flaDirect || e->eqDirect);
}

TEST_F(CanauxEffets, ALiveStereoValuePansTheBlockAndALiveReverbLevelSendsIntoTheFallbackUnit) {
  CanalSynthe* c = Canal({{0, Reglage()}});
  std::vector<int32_t> entree(2 * kBlocCanaux, 1000);
  c->valeursDirectes[DirectSter] = -100;
  Bloc(c, 0, entree);  // from the centre to hard left over the first block
  // The first block slides from the old position to the new one, so only the second shows the
  // settled pan.
  const std::vector<int32_t> gauche = Bloc(c, 1, entree);
  // Pan 64 is 128 right of the centre: hard left keeps 128/16384 of the right side there.
  EXPECT_NEAR(gauche[0], 1000 + 1000 * (1 - 128.0 / 16384), 2);
  EXPECT_NEAR(gauche[1], 1000 * 128.0 / 16384, 2);
  // Without its unit made beforehand a live level finds none (nothing is made in the mix).
  EffaceValeursDirectes();
  // Counted before the live level is set, to show that the update adds no shared unit.
  const int32_t unites = GetNbEffetsPartages();
  c->valeursDirectes[DirectRevp] = 60;
  ActualiseCanal(2, c);
  EXPECT_EQ(c->effets->uniteReverbDirecte, -1);
  EXPECT_EQ(GetNbEffetsPartages(), unites);
  // With it, the block goes into that unit at the level's gain, and the unit sounds on.
  programme.reverbDirecte = 1;
  const PorteeCanalSynthe p{-1, 1, 64, &programme};
  ASSERT_TRUE(CreeCanauxEffets(&p, 1, &r));
  // The table was made again, so the channel is fetched again before its live values are set.
  c = &GetCanauxEffets()[1];
  c->valeursDirectes[DirectRevp] = 60;
  Bloc(c, 0, entree);
  const int32_t unite = c->effets->uniteReverbDirecte;
  ASSERT_GE(unite, 0);
  int16_t genre = 0;
  int32_t t = 0, niveau = 0;
  uint8_t pp = 0;
  ASSERT_TRUE(GetInfoEffet(unite, &genre, &t, &niveau, &pp));
  EXPECT_EQ(genre, 3);
  EXPECT_EQ(pp, 1);
  // The gain depends on the unit's kind and time as well as the level, so the expected value uses
  // the time the unit reports.
  EXPECT_EQ(c->effets->gainEnvoi, GainEnvoiEffet(3, t, 60));
  EXPECT_GT(GetQueueEffet(unite), 0);
}

TEST_F(CanauxEffets, AStereoOutputHasTwoAuxiliaryBusesAMonoOutputNone) {
  ASSERT_TRUE(CreeCanauxEffets(nullptr, 0, &r));
  EXPECT_EQ(GetNbCanauxEffets(), 1);
  EXPECT_NE(GetBusAuxiliaire(0), nullptr);
  EXPECT_NE(GetBusAuxiliaire(1), nullptr);
  EXPECT_EQ(GetBusAuxiliaire(2), nullptr);
  ReglagesDigit mono = r;
  mono.stereo = 0;
  // Making the table again for a mono output also removes the buses that the stereo one had.
  ASSERT_TRUE(CreeCanauxEffets(nullptr, 0, &mono));
  EXPECT_EQ(GetBusAuxiliaire(0), nullptr);
  EXPECT_EQ(GetBusAuxiliaire(1), nullptr);
  LibereCanauxEffets();
  EXPECT_EQ(GetBusAuxiliaire(0), nullptr);
}

// The mix sees the play position go back (a new start): every unit is off and its reverb unit
// gone until the position reaches the changes that set them again.
TEST_F(CanauxEffets, APlayPositionGoingBackSwitchesTheUnitsOffUntilTheirChangesComeAgain) {
  ParamFx on = Reglage();
  on.ResonatorType = 2, on.DistortionType = 2, on.FlangerType = 2, on.EqualizerType = 2, on.PanningType = 2;
  on.ReverbType = 2;
  // The first setting has type 0 for the units, so it can never switch one off. Whatever turns off
  // after a jump back is due to the jump being noticed.
  CanalSynthe* c = Canal({{0, Reglage()}, {1000, on}});
  ASSERT_TRUE(AlloueTableVoix(&r));
  ASSERT_TRUE(OuvreSynthe(&r));
  std::vector<int16_t> sortie(static_cast<size_t>(2 * r.tramesParBloc));
  const EffetsCanal* e = c->effets;
  // Reads the fields through the pointer at each call, so every step sees the state the last mix
  // left.
  auto unites = [e] {
    return std::vector<int32_t>{e->resOn, e->distOn, e->flaOn, e->eqMode, e->panOn, e->uniteReverb >= 0};
  };
  const std::vector<int32_t> tous = {1, 1, 1, 1, 1, 1}, aucun = {0, 0, 0, 0, 0, 0};
  struct Etape {
    int32_t position;
    const std::vector<int32_t>* attendu;
  } const etapes[] = {{0, &aucun}, {1200, &tous}, {1400, &tous}, {500, &aucun}, {800, &aucun}, {1000, &tous}};
  for (const Etape& k : etapes) {
    // The mix updates the channels itself, so the test never calls ActualiseCanal here.
    MixVoices(nullptr, k.position, sortie.data(), r.octetsParBloc);
    EXPECT_EQ(unites(), *k.attendu) << k.position;
  }
  FermeSynthe();
}

}  // namespace
