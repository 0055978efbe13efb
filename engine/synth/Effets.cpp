/*
 * Turns effect settings into timed writes on a channel's effect state, then runs the channel's
 * audio through the effects which that state describes. ProgrammeParamFx queues the writes for one
 * setting; ActualiseCanal applies those that are due and works out the value each parameter must
 * reach by the end of the next block; TraiteCanalEffets glides there while it processes the
 * interleaved stereo buffer in place. The two halves meet in EffetsCanal, where the fields ending
 * in Cible are the block-end targets. ActualiseCanal therefore runs before each block, and
 * settings must be queued in time order.
 */
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "engine/synth/Synthe.h"
#include "toolkit/memory/IxelMemory.h"

namespace {

// Computes a * b / c with the product in 64 bits. With a positive c, halves round away from zero:
// 7 * 1 / 2 gives 4 and -7 * 1 / 2 gives -4. A zero divisor gives 0.
int32_t ArrondiMulDivEffets(int64_t a, int64_t b, int64_t c) {
  if (c == 0) return 0;
  const int64_t p = a * b;
  const int64_t m = c > 0 ? c : -c;
  const int64_t q = (p >= 0) == (c > 0) ? (p + m / 2) / c : (p - m / 2) / c;
  return static_cast<int32_t>(q);
}

// The limit is 2^31 - 128, the largest float below 2^31, so a value held in a float still fits the
// cast. Inside the limits the fraction is cut off, not rounded.
int32_t SatEffets(double v) {
  if (v > 2147483520.0) return 2147483520;
  if (v < -2147483520.0) return -2147483520;
  return static_cast<int32_t>(v);
}

int32_t TauxMixage() {
  const int32_t t = FrequenceDepuisCode(GetEtatSynthe().reglages.sampleRate);
  return t > 0 ? t : 44100;
}

// The resonator's LFO sweeps in 1/4096 of a cutoff coefficient: the coefficients are small
// integers, and a whole-unit step would round the period (or stop a narrow sweep).
constexpr int32_t kFractionLFO = 4096;

// A field of the channel's units, scheduled by its offset and size.
#define CHAMP(f) static_cast<int16_t>(offsetof(EffetsCanal, f)), static_cast<int16_t>(sizeof(EffetsCanal::f))

// Ties a channel to one time so that the Programme functions only name a field and its value.
// CHAMP supplies the first two arguments, offset and size.
struct Planif {
  CanalSynthe* canal;
  int32_t t;
  void i(int16_t champ, int16_t taille, int32_t v) const { ProgrammeChangementCanal(canal, t, champ, v, taille, false); }
  void f(int16_t champ, int16_t taille, float v) const {
    // The queue stores 32-bit integers, so a float travels as its raw bits and is copied back
    // unchanged when the change falls due.
    int32_t bits;
    std::memcpy(&bits, &v, 4);
    ProgrammeChangementCanal(canal, t, champ, bits, taille, true);
  }
};

// Value extractors: the setting's value for the next ramp end, false when it has none.
typedef bool (*Extracteur)(const ParamFx& p, int32_t* out);
// A setting that turns the resonator off still ends a ramp, at 200 Hz. A type outside 1 to 4 gives
// no value, so the search goes on past it.
bool ValeurSuivanteFrequence(const ParamFx& p, int32_t* v) {
  switch (p.ResonatorType) {
    case 1: *v = 200; return true;
    case 2: *v = p.FixedResonatorFrequency; return true;
    case 3: *v = p.LFOResonatorStartFrequency; return true;
    case 4: *v = p.WahResonatorMinFrequency; return true;
    default: return false;
  }
}
bool ValeurSuivanteResonance(const ParamFx& p, int32_t* v) {
  switch (p.ResonatorType) {
    case 1: *v = 0; return true;
    case 2: *v = p.FixedResonatorResonance; return true;
    case 3: *v = p.LFOResonatorResonance; return true;
    case 4: *v = p.WahResonatorResonance; return true;
    default: return false;
  }
}
bool ValeurSuivanteGrave(const ParamFx& p, int32_t* v) {
  if (p.EqualizerType != 2) return false;
  *v = p.EqualizerBass;
  return true;
}
bool ValeurSuivanteAigu(const ParamFx& p, int32_t* v) {
  if (p.EqualizerType != 2) return false;
  *v = p.EqualizerTreble;
  return true;
}
bool ValeurSuivanteGain(const ParamFx& p, int32_t* v) {
  if (p.EqualizerType != 2) return false;
  *v = p.EqualizerGain;
  return true;
}
// The 0 is a placeholder: a multiband ramp has one end value per band, so the caller takes only
// the index and reads the levels from that entry.
bool ValeurSuivanteMultibande(const ParamFx& p, int32_t* v) {
  if (p.EqualizerType != 3) return false;
  *v = 0;
  return true;
}
bool ValeurSuivanteStereo(const ParamFx& p, int32_t* v) {
  switch (p.PanningType) {
    case 1: *v = 0; return true;
    case 2: *v = p.FixedPanningValue; return true;
    case 3: *v = p.LFOPanningStartValue; return true;
    default: return false;
  }
}

// The next entry after k, at a later time, whose extractor gives a value: its index, -1 none.
int32_t ChercheParamFxSuivant(const ProgrammeFxPortee* prog, int32_t k, Extracteur x, int32_t* valeur) {
  for (int32_t j = k + 1; j < prog->nb; ++j) {
    // An entry at the same time would make a ramp of zero length. With times 0, 0, 480 and k = 0,
    // the search passes over entry 1 and returns 2, so a ramp found here lasts longer than zero.
    if (prog->temps[j] <= prog->temps[k]) continue;
    if (x(prog->reglages[j], valeur)) return j;
  }
  return -1;
}

// Moves a value by its step, turning at each bound.
void Rebondit(int32_t* valeur, int32_t* pas, int32_t minimum, int32_t maximum) {
  // The overshoot is dropped, not reflected: 95 with a step of 10 and a maximum of 100 gives 100,
  // then 90. The sign comes from the side that was crossed, so a value that starts outside the
  // bounds also heads back in. The 64-bit sum keeps a large step from overflowing.
  int64_t v = static_cast<int64_t>(*valeur) + *pas;
  if (v > maximum) {
    v = maximum;
    *pas = -std::abs(*pas);
  } else if (v < minimum) {
    v = minimum;
    *pas = std::abs(*pas);
  }
  *valeur = static_cast<int32_t>(v);
}

// Gives the point at time p on a straight line: from 100 with a delta of 50 over 200 units, 100
// units after the start gives 125. Nothing stops the line at its end; it runs on until a later
// queued change replaces the duration.
int32_t ValeurRampe(int32_t debut, int32_t delta, int32_t temps, int32_t duree, int32_t p) {
  if (duree == 0) return debut;
  return debut + ArrondiMulDivEffets(delta, static_cast<int64_t>(p) - temps, duree);
}

}  // namespace

// Grows with the square of the frequency, after scaling it to a 44100 Hz rate. At 44100, 200 Hz
// gives 3 and 1000 Hz gives 84; at 88200, 1000 Hz counts as 500 and gives 21.
int32_t CoefficientCoupure(int32_t hz, int32_t taux) {
  if (taux <= 0) taux = 44100;
  const int64_t f = ArrondiMulDivEffets(hz, 44100, taux);
  return static_cast<int32_t>(static_cast<uint64_t>(f * f) / 11816u);
}

// Gives the resonator's feedback in 1/65536. At 44100, 0 percent gives 48000 and 100 percent gives
// 64384. A higher rate makes the exponent smaller than 1, which brings the factor nearer to 1 and
// so loses less per sample, as there are more samples per second.
int32_t CoefficientResonance(int32_t pourcent, int32_t taux) {
  if (taux <= 0) taux = 44100;
  return static_cast<int32_t>(std::pow(pourcent * 0.0025 + 0.732421875, std::pow(44100.0 / taux, 1.2)) * 65536.0);
}

// Maps -100..100 to 0..32767, with 0 landing on 16384, the centre that Panoramique uses.
int32_t PositionStereo(int32_t s) { return ArrondiMulDivEffets(s + 100, 32767, 200); }

// Gives the step for one call of Rebondit, which then crosses the range in periodeMs / 5 updates:
// a range of 1000 with a period of 500 steps by 10 and takes 100 updates. A true sens starts the
// sweep downwards.
int32_t PasBalayage(int32_t etendue, int32_t periodeMs, bool sens) {
  const int32_t pas = ArrondiMulDivEffets(etendue, 5, periodeMs == 0 ? 1 : periodeMs);
  return sens ? -pas : pas;
}

// The delay is in samples with 16 fractional bits: 1000 microseconds at 44100 is 44.1 samples,
// stored as 2890138.
int32_t RetardMicrosecondes(int32_t us, int32_t taux) {
  return ArrondiMulDivEffets(static_cast<int64_t>(us) * taux, 65536, 1000000);
}

// Appends to a list that starts at 64 entries and doubles when full. When the allocation fails,
// the old list and its count stay as they were and the result is false. Growing moves the list, so
// no pointer to an entry may be kept across a call.
bool ProgrammeChangementCanal(CanalSynthe* canal, int32_t temps, int16_t champ, int32_t valeur, int16_t taille,
                              bool flottant) {
  if (canal == nullptr || canal->effets == nullptr) return false;
  EffetsCanal* e = canal->effets;
  if (e->nbChangements >= e->capaciteChangements) {
    const int32_t capacite = e->capaciteChangements > 0 ? e->capaciteChangements * 2 : 64;
    auto* nouveau = reinterpret_cast<ChangementCanal*>(
        IxelNewPtrClear(static_cast<int32_t>(sizeof(ChangementCanal)) * capacite, FourCC("FXCL")));
    if (nouveau == nullptr) return false;
    if (e->changements != nullptr) {
      std::memcpy(nouveau, e->changements, sizeof(ChangementCanal) * static_cast<size_t>(e->nbChangements));
      IxelDisposePtr(reinterpret_cast<Ptr>(e->changements));
    }
    e->changements = nouveau;
    e->capaciteChangements = capacite;
  }
  // Entries stay in call order. ActualiseCanal stops at the first one that is not yet due, so an
  // entry queued with an earlier time than its predecessor has to wait for that predecessor.
  e->changements[e->nbChangements++] = ChangementCanal{temps, champ, static_cast<uint8_t>(flottant ? 1 : 0), valeur, taille};
  return true;
}

namespace {

// The resonator: off, fixed, swept by its LFO or following the level (wah); its cutoff and
// resonance ramp to the next setting that asks it.
void ProgrammeResonateur(const Planif& s, const ParamFx& p, CanalSynthe* canal, const ProgrammeFxPortee* prog,
                         int32_t k, int32_t t, int32_t taux) {
  int32_t v = 0;
  if (p.ResonatorType == 1) {
    // Turning off writes only the switch, and a type outside 1 to 4 writes nothing, which leaves
    // the previous resonator running.
    s.i(CHAMP(resOn), 0);
  } else if (p.ResonatorType >= 2 && p.ResonatorType <= 4) {
    s.i(CHAMP(resOn), 1);
    s.i(CHAMP(resLFO), p.ResonatorType == 3);
    s.i(CHAMP(resWah), p.ResonatorType == 4);
    int16_t resonance = p.FixedResonatorResonance, gain = p.FixedResonatorGain;
    uint8_t drapeau = p.FixedResonatorResonanceFlag;
    if (p.ResonatorType == 3) resonance = p.LFOResonatorResonance, gain = p.LFOResonatorGain, drapeau = p.LFOResonatorResonanceFlag;
    if (p.ResonatorType == 4) resonance = p.WahResonatorResonance, gain = p.WahResonatorGain, drapeau = p.WahResonatorResonanceFlag;
    if (p.ResonatorType == 2 || p.ResonatorType == 3) {
      const int32_t c = CoefficientCoupure(p.ResonatorType == 2 ? p.FixedResonatorFrequency : p.LFOResonatorStartFrequency, taux);
      // The current value, the block-end target and the ramp origin are all set together, so the
      // cutoff jumps to the setting and does not glide from the old one.
      s.i(CHAMP(coupure), c);
      s.i(CHAMP(coupureCible), c);
      s.i(CHAMP(coupureDebut), c);
      const int32_t j = p.ResonatorType == 2 && p.FixedResonatorFrequencyFlag
                            ? ChercheParamFxSuivant(prog, k, ValeurSuivanteFrequence, &v) : -1;
      if (j >= 0) {
        // The ramp is linear in the coefficient, not in Hz. From 200 to 1000 Hz at 44100 it goes
        // from 3 to 84, a delta of 81, so halfway it stands at 44, or about 720 Hz.
        s.i(CHAMP(coupureDelta), CoefficientCoupure(v, taux) - c);
        s.i(CHAMP(coupureTemps), t);
        s.i(CHAMP(coupureDuree), prog->temps[j] - t);
      } else {
        s.i(CHAMP(coupureDuree), 0);
      }
    } else {
      // The wah has no cutoff of its own to write, since ActualiseCanal derives it from the level,
      // but a ramp left by an earlier setting must still be cancelled.
      s.i(CHAMP(coupureDuree), 0);
    }
    if (p.ResonatorType == 3) {
      const int32_t mini = CoefficientCoupure(p.LFOResonatorMinFrequency, taux);
      const int32_t maxi = CoefficientCoupure(p.LFOResonatorMaxFrequency, taux);
      s.i(CHAMP(resMin), mini);
      s.i(CHAMP(resMax), maxi);
      // The phase and its step are in 1/4096 of a coefficient, while resMin and resMax stay in
      // whole units; ActualiseCanal scales the bounds when it moves the phase.
      s.i(CHAMP(resPhase), CoefficientCoupure(p.LFOResonatorStartFrequency, taux) * kFractionLFO);
      s.i(CHAMP(resPas), PasBalayage((maxi - mini) * kFractionLFO, p.LFOResonatorPeriod, p.LFOResonatorDirection != 0));
    }
    if (p.ResonatorType == 4) {
      s.i(CHAMP(wahCoupureBas), CoefficientCoupure(p.WahResonatorMinFrequency, taux));
      s.i(CHAMP(wahCoupureHaut), CoefficientCoupure(p.WahResonatorMaxFrequency, taux));
      const int32_t bas = static_cast<int32_t>(131072 * p.WahResonatorMinVolume * 0.01);
      // The thresholds are shares of 131072, so 50 percent is 65536. They are compared with the
      // mean of the peaks that Resonateur records.
      s.i(CHAMP(wahSeuilBas), bas);
      s.i(CHAMP(wahSeuilHaut), static_cast<int32_t>(131072 * p.WahResonatorMaxVolume * 0.01));
      // The whole peak ring starts at the low threshold.
      ProgrammeChangementCanal(canal, t, static_cast<int16_t>(offsetof(EffetsCanal, picsAnneau)), bas,
                               static_cast<int16_t>(sizeof(EffetsCanal::picsAnneau)), false);
    }
    const int32_t r = CoefficientResonance(resonance, taux);
    s.i(CHAMP(resonance), r);
    s.i(CHAMP(resonanceCible), r);
    s.i(CHAMP(resonanceDebut), r);
    // Resonance can ramp in all three active types, with its own flag and its own end, which need
    // not be the entry that ends the cutoff ramp.
    const int32_t j = drapeau ? ChercheParamFxSuivant(prog, k, ValeurSuivanteResonance, &v) : -1;
    if (j >= 0) {
      s.i(CHAMP(resonanceDelta), CoefficientResonance(v, taux) - r);
      s.i(CHAMP(resonanceTemps), t);
      s.i(CHAMP(resonanceDuree), prog->temps[j] - t);
    } else {
      s.i(CHAMP(resonanceDuree), 0);
    }
    s.i(CHAMP(resGain), gain);
  }
}

// The distortion: off, folding or overdrive.
void ProgrammeDistorsion(const Planif& s, const ParamFx& p) {
  if (p.DistortionType == 1) {
    s.i(CHAMP(distOn), 0);
  } else if (p.DistortionType == 2 || p.DistortionType == 3) {
    s.i(CHAMP(distOn), 1);
    // The size covers the whole array, so this one change clears the smoothing memory of both
    // sides.
    s.f(CHAMP(distEtats), 0.0f);
    if (p.DistortionType == 2) {
      s.i(CHAMP(distPli), 1);
      // Folding starts at full scale up to a power of 15, then lower: 63 gives 32768. Gain is in
      // 1/256, so 100 percent becomes 512, a doubling. A tone of 100 becomes 256, which makes the
      // smoothing in Distorsion pass the signal unchanged.
      s.i(CHAMP(distSeuil), std::min<int32_t>(131072, 131072 * 16 / (p.DistortionPower + 1)));
      s.i(CHAMP(distGain), p.DistortionGain * 512 / 100);
      s.i(CHAMP(distTon), p.DistortionTone * 256 / 100);
    } else {
      s.i(CHAMP(distPli), 0);
      const int32_t T = std::min<int32_t>(4 * 131072 / (p.OverdrivePower + 1), 131072 / 4);
      s.i(CHAMP(distSeuil), T);
      // The gain rises as the threshold falls, so their product stays the same between the clamps.
      // At gain 100, a power of 15 gives a threshold of 32768 and a gain of 312; a power of 31
      // gives 16384 and 625. The lower clamp of 256 means overdrive does not attenuate before its
      // tone filter.
      const double g = 131072.0 * (10000.0 / (T > 0 ? T : 1)) * p.OverdriveGain * 0.000078125;
      s.i(CHAMP(distGain), static_cast<int32_t>(std::clamp(g, 256.0, 32767.0)));
      s.i(CHAMP(distTon), p.OverdriveTone * 256 / 100);
    }
  }
}

// The flanger: off or its delay swept between its bounds.
void ProgrammeFlanger(const Planif& s, const ParamFx& p, int32_t taux) {
  if (p.FlangerType == 1) {
    s.i(CHAMP(flaOn), 0);
  } else if (p.FlangerType == 2 || p.FlangerType == 3) {
    s.i(CHAMP(flaOn), 1);
    const int32_t mini = RetardMicrosecondes(p.FlangerMinDelay, taux);
    const int32_t maxi = RetardMicrosecondes(p.FlangerMaxDelay, taux);
    s.i(CHAMP(flaMin), mini);
    // Both ends of the next block's glide start at the minimum delay, and the step below is
    // positive, so a new flanger setting begins with an upward sweep.
    s.i(CHAMP(flaAvant), mini);
    s.i(CHAMP(flaNouveau), mini);
    s.i(CHAMP(flaMax), maxi);
    s.i(CHAMP(flaPas), PasBalayage(maxi - mini, p.FlangerPeriod, false));
    s.i(CHAMP(flaMix), p.FlangerPower * 256 / 100);
  }
}

// The equalizer: off, bass and treble with a gain, or the bands; each may ramp to the next
// setting.
void ProgrammeEgaliseur(const Planif& s, const ParamFx& p, const ProgrammeFxPortee* prog, int32_t k, int32_t t) {
  int32_t v = 0;
  if (p.EqualizerType == 1) {
    s.i(CHAMP(eqMode), 0);
  } else if (p.EqualizerType == 2) {
    // The limit is a share of 131072, less one: 100 percent gives 131071.
    s.i(CHAMP(limite), static_cast<int32_t>(131072 * p.EqualizerLimiter * 0.01) - 1);
    s.i(CHAMP(eqMode), 1);
    const int32_t grave = ArrondiMulDivEffets(p.EqualizerBass, 256, 100);
    const int32_t aigu = ArrondiMulDivEffets(p.EqualizerTreble, 256, 100);
    s.i(CHAMP(grave), grave);
    s.i(CHAMP(graveCible), grave);
    s.i(CHAMP(graveDebut), grave);
    s.i(CHAMP(aigu), aigu);
    s.i(CHAMP(aiguCible), aigu);
    s.i(CHAMP(aiguDebut), aigu);
    // Bass and treble share one flag, one start and one duration. The search uses the bass
    // extractor, but it accepts exactly the entries the treble extractor accepts, so reading the
    // treble from entry j below is sure to succeed.
    int32_t j = p.EqualizerBassTrebleSmooth ? ChercheParamFxSuivant(prog, k, ValeurSuivanteGrave, &v) : -1;
    if (j >= 0) {
      int32_t a = 0;
      ValeurSuivanteAigu(prog->reglages[j], &a);
      s.i(CHAMP(graveDelta), ArrondiMulDivEffets(v, 256, 100) - grave);
      s.i(CHAMP(aiguDelta), ArrondiMulDivEffets(a, 256, 100) - aigu);
      s.i(CHAMP(eqTemps), t);
      s.i(CHAMP(eqDuree), prog->temps[j] - t);
    } else {
      s.i(CHAMP(eqDuree), 0);
    }
    const int32_t niveau = p.EqualizerGain * 256 / 100;
    s.i(CHAMP(niveau), niveau);
    s.i(CHAMP(niveauCible), niveau);
    s.i(CHAMP(niveauDebut), niveau);
    // The level ramps separately from bass and treble, under its own flag.
    j = p.EqualizerGainSmooth ? ChercheParamFxSuivant(prog, k, ValeurSuivanteGain, &v) : -1;
    if (j >= 0) {
      s.i(CHAMP(niveauDelta), v * 256 / 100 - niveau);
      s.i(CHAMP(niveauTemps), t);
      s.i(CHAMP(niveauDuree), prog->temps[j] - t);
    } else {
      s.i(CHAMP(niveauDuree), 0);
    }
  } else if (p.EqualizerType == 3) {
    s.i(CHAMP(eqMode), 2);
    const int32_t j = p.EqualizerGainSmooth ? ChercheParamFxSuivant(prog, k, ValeurSuivanteMultibande, &v) : -1;
    const double duree = j >= 0 ? static_cast<double>(prog->temps[j] - t) : 0;
    for (int b = 0; b < 11; ++b) {
      // CHAMP names whole fields only, so the offset of a single band's member is built by hand.
      const auto bande = static_cast<int16_t>(offsetof(EffetsCanal, bandes) + b * sizeof(BandeEgaliseur));
      const float g = p.MultibandEQLevels[b];
      float pente = 0;
      // Bands ramp by a slope per time unit, which ActualiseCanal adds up: 6 dB over 1200 units is
      // 0.005 per unit. The end must be another multiband setting; a bass and treble setting does
      // not end this ramp.
      if (j >= 0 && duree > 0) pente = static_cast<float>((prog->reglages[j].MultibandEQLevels[b] - g) / duree);
      s.f(static_cast<int16_t>(bande + offsetof(BandeEgaliseur, gain)), 4, g);
      s.f(static_cast<int16_t>(bande + offsetof(BandeEgaliseur, pente)), 4, pente);
    }
    s.f(CHAMP(mbGain), p.MultibandEQGain);
    s.f(CHAMP(mbPente), j >= 0 && duree > 0 ? static_cast<float>((prog->reglages[j].MultibandEQGain - p.MultibandEQGain) / duree) : 0.0f);
    // A negative time tells ActualiseCanal that there is no multiband ramp to advance.
    s.i(CHAMP(mbTemps), j >= 0 ? t : -1);
  }
}

// The panning: off, fixed (ramping to the next setting) or swept by its LFO.
void ProgrammePanoramique(const Planif& s, const ParamFx& p, const ProgrammeFxPortee* prog, int32_t k, int32_t t) {
  int32_t v = 0;
  if (p.PanningType == 1) {
    s.i(CHAMP(panOn), 0);
  } else if (p.PanningType == 2) {
    s.i(CHAMP(panOn), 1);
    s.i(CHAMP(panLFO), 0);
    const int32_t pos = PositionStereo(p.FixedPanningValue), fad = PositionStereo(p.FixedFadingValue);
    s.i(CHAMP(position), pos);
    // Setting the target along with the position avoids a glide from the previous setting.
    s.i(CHAMP(positionCible), pos);
    s.i(CHAMP(positionDebut), pos);
    s.i(CHAMP(fading), fad);
    s.i(CHAMP(fadingCible), fad);
    s.i(CHAMP(fadingDebut), fad);
    const int32_t j = p.FixedPanningSmooth ? ChercheParamFxSuivant(prog, k, ValeurSuivanteStereo, &v) : -1;
    if (j >= 0) {
      s.i(CHAMP(positionDelta), PositionStereo(v) - pos);
      s.i(CHAMP(fadingDelta), PositionStereo(v) - fad);
      s.i(CHAMP(panTemps), t);
      s.i(CHAMP(panDuree), prog->temps[j] - t);
    } else {
      s.i(CHAMP(panDuree), 0);
    }
  } else if (p.PanningType == 3) {
    s.i(CHAMP(panOn), 1);
    s.i(CHAMP(panLFO), 1);
    // Cancels any ramp left by a fixed setting before the sweep takes over.
    s.i(CHAMP(panDuree), 0);
    const int32_t pos = PositionStereo(p.LFOPanningStartValue);
    s.i(CHAMP(position), pos);
    s.i(CHAMP(positionCible), pos);
    const int32_t mini = PositionStereo(p.LFOPanningMinValue), maxi = PositionStereo(p.LFOPanningMaxValue);
    s.i(CHAMP(panMin), mini);
    s.i(CHAMP(panMax), maxi);
    s.i(CHAMP(panPas), PasBalayage(maxi - mini, p.LFOPanningPeriod, p.LFOPanningDirection != 0));
  }
}

// The send into a shared delay or reverb (units are made here, never on the render path).
void ProgrammeEnvoi(const Planif& s, const ParamFx& p) {
  if (p.ReverbType == 1) {
    // A negative unit means no send; TraiteCanalEffets tests for it.
    s.i(CHAMP(uniteReverb), -1);
  } else if (p.ReverbType >= 2 && p.ReverbType <= 4) {
    // Types 2, 3 and 4 become kinds 1, 2 and 3: delay, multiple delay and reverb. The kind picks
    // which time, level and ping-pong fields are read.
    const int16_t genre = static_cast<int16_t>(p.ReverbType - 1);
    const int32_t temps = genre == 1 ? p.DelayTime : genre == 2 ? p.MultipleDelayTime : p.ReverbTime;
    const int32_t niveau = genre == 1 ? p.DelayPower : genre == 2 ? p.MultipleDelayPower : p.ReverbPower;
    const uint8_t pp = genre == 1 ? p.DelayPingPong : genre == 2 ? p.MultipleDelayPingPong : p.ReverbPingPong;
    s.i(CHAMP(uniteReverb), TrouveEffetPartage(genre, temps, niveau, pp));
    s.i(CHAMP(pingPongReverb), pp);
    s.i(CHAMP(gainEnvoi), GainEnvoiEffet(genre, temps, niveau));
  }
}

}  // namespace

// Queues everything entry k asks for, at that entry's time. Call it in order of time. An effect
// whose type is not recognised queues nothing and so carries on from the earlier setting.
void ProgrammeParamFx(CanalSynthe* canal, const ProgrammeFxPortee* prog, int32_t k) {
  if (canal == nullptr || canal->effets == nullptr || prog == nullptr || k < 0 || k >= prog->nb) return;
  const ParamFx& p = prog->reglages[k];
  const int32_t t = prog->temps[k];
  // Coefficients and delays are computed for this rate when they are queued, so entries already in
  // the list do not follow a later change of rate.
  const int32_t taux = TauxMixage();
  const Planif s{canal, t};
  ProgrammeResonateur(s, p, canal, prog, k, t, taux);
  ProgrammeDistorsion(s, p);
  ProgrammeFlanger(s, p, taux);
  ProgrammeEgaliseur(s, p, prog, k, t);
  ProgrammePanoramique(s, p, prog, k, t);
  ProgrammeEnvoi(s, p);
}

// Brings the channel's state to the given position before a block is rendered. The steps depend on
// their order: queued changes come first because they set the bases of the ramps, and live values
// come after the computed targets because they override them.
void ActualiseCanal(int32_t position, CanalSynthe* canal) {
  if (canal == nullptr || canal->effets == nullptr) return;
  EffetsCanal* e = canal->effets;
  const int32_t p = position < 0 ? 0 : position;
  // 1. The scheduled changes due.
  auto* octets = reinterpret_cast<uint8_t*>(e);
  // Changes due at the same time apply in queue order, so the last write to a field wins. The
  // index only moves forward, and each change is applied once.
  while (e->prochainChangement < e->nbChangements && e->changements[e->prochainChangement].temps <= p) {
    const ChangementCanal& c = e->changements[e->prochainChangement++];
    // A write that would fall outside the structure is consumed but not applied.
    if (c.champ < 0 || c.taille <= 0 || static_cast<size_t>(c.champ) + static_cast<size_t>(c.taille) > sizeof(EffetsCanal))
      continue;
    uint8_t* champ = octets + c.champ;
    if (c.taille == 1) {
      *champ = static_cast<uint8_t>(c.valeur & 0xFF);
    } else if (c.taille == 2) {
      const auto v = static_cast<int16_t>(c.valeur);
      std::memcpy(champ, &v, 2);
    } else {
      // Larger fields are filled with the same four bytes over and over, which is how one change
      // sets a whole array. Float bits pass through untouched.
      for (int16_t k = 0; k + 4 <= c.taille; k = static_cast<int16_t>(k + 4)) std::memcpy(champ + k, &c.valeur, 4);
    }
  }
  // 2. Resonator targets.
  if (e->resOn) {
    if (e->resLFO) {
      Rebondit(&e->resPhase, &e->resPas, e->resMin * kFractionLFO, e->resMax * kFractionLFO);
      // Adding half a unit rounds to the nearest coefficient: a phase of 43418, about 10.6 units,
      // gives 11.
      e->coupureCible = (e->resPhase + kFractionLFO / 2) / kFractionLFO;
    } else if (e->resWah) {
      int64_t somme = 0;
      for (int i = 0; i < 12; ++i) somme += e->picsAnneau[i][0] + e->picsAnneau[i][1];
      const int32_t L = static_cast<int32_t>(somme / 24);
      if (L >= e->wahSeuilHaut) {
        e->coupureCible = e->wahCoupureHaut;
      } else {
        e->coupureCible = e->wahCoupureBas;
        // Between the thresholds the cutoff follows the level in a straight line. With thresholds
        // 10000 and 20000, cutoffs 3 and 84 and a level of 15000, it is 3 + 40 = 43. At or below
        // the low threshold it stays at the low cutoff.
        if (L > e->wahSeuilBas && e->wahSeuilHaut > e->wahSeuilBas)
          e->coupureCible += static_cast<int32_t>(static_cast<int64_t>(L - e->wahSeuilBas) *
                                                  (e->wahCoupureHaut - e->wahCoupureBas) / (e->wahSeuilHaut - e->wahSeuilBas));
      }
    } else {
      // Without a ramp the target is the current value. Resonateur stores its last target there,
      // so the cutoff simply holds.
      e->coupureCible = e->coupureDuree != 0
                            ? ValeurRampe(e->coupureDebut, e->coupureDelta, e->coupureTemps, e->coupureDuree, p)
                            : e->coupure;
    }
    e->resonanceCible = e->resonanceDuree != 0
                            ? ValeurRampe(e->resonanceDebut, e->resonanceDelta, e->resonanceTemps, e->resonanceDuree, p)
                            : e->resonance;
  }
  // 3. Live values of the resonator, the overdrive and the flanger.
  const int16_t* direct = canal->valeursDirectes;
  auto present = [direct](int32_t k) { return direct[k] != kSansValeurDirecte; };
  const int32_t taux = TauxMixage();
  // These flags are rebuilt on each update, so a live effect lasts only as long as its value is
  // present.
  e->resDirect = e->distDirect = e->flaDirect = e->eqDirect = 0;
  if (present(DirectResf) || present(DirectResr)) {
    e->resDirect = 1;
    if (present(DirectResf)) e->coupureCible = CoefficientCoupure(direct[DirectResf], taux);
    if (present(DirectResr)) e->resonanceCible = CoefficientResonance(direct[DirectResr], taux);
    // With no resonator switched on, a live value needs partners: half gain, 1000 Hz, and a
    // resonance base of 0.857421875, which is what CoefficientResonance uses for 50 percent.
    if (!e->resOn) {
      e->resGain = 50;
      if (!present(DirectResf)) e->coupureCible = CoefficientCoupure(1000, taux);
      if (!present(DirectResr))
        e->resonanceCible = static_cast<int32_t>(std::pow(0.857421875, std::pow(44100.0 / taux, 1.2)) * 65536.0);
    }
  }
  if (present(DirectOvep) || present(DirectOvet)) {
    e->distDirect = 1;
    // A power of -1 or below counts as 0 (no division by zero).
    if (present(DirectOvep)) e->distSeuil = std::min<int32_t>(4 * 131072 / std::max(direct[DirectOvep] + 1, 1), 131072 / 4);
    if (present(DirectOvet)) e->distTon = direct[DirectOvet] * 256 / 100;
    if (!e->distOn) {
      e->distPli = 0;
      e->distGain = 128;
      if (!present(DirectOvep)) e->distSeuil = static_cast<int32_t>(std::min(0.0784313725490196 * 131072, 32768.0));
      if (!present(DirectOvet)) e->distTon = 128;
    }
  }
  if (present(DirectFlap)) {
    e->flaDirect = 1;
    e->flaMix = direct[DirectFlap] * 256 / 100;
    if (!e->flaOn) {
      e->flaMin = RetardMicrosecondes(3500, taux);
      e->flaMax = RetardMicrosecondes(5500, taux);
      const int32_t pas = PasBalayage(e->flaMax - e->flaMin, 110, false);
      // This runs on every update while the value is live, so the direction must be kept. With a
      // fresh positive step each time, the sweep would reach the maximum delay and stay there.
      e->flaPas = e->flaPas < 0 ? -pas : pas;
      if (e->flaAvant < e->flaMin || e->flaAvant > e->flaMax) e->flaAvant = e->flaMin;
    }
  }
  // 4. Flanger sweep.
  if (e->flaOn || e->flaDirect) {
    // Starts from the delay where the last block ended; Flanger glides from flaAvant to flaNouveau
    // and then makes the two equal.
    e->flaNouveau = e->flaAvant;
    Rebondit(&e->flaNouveau, &e->flaPas, e->flaMin, e->flaMax);
  }
  // 5. Equalizer ramps.
  if (e->eqMode == 1) {
    if (e->eqDuree != 0) {
      e->graveCible = ValeurRampe(e->graveDebut, e->graveDelta, e->eqTemps, e->eqDuree, p);
      e->aiguCible = ValeurRampe(e->aiguDebut, e->aiguDelta, e->eqTemps, e->eqDuree, p);
    } else {
      e->graveCible = e->grave;
      e->aiguCible = e->aigu;
    }
    e->niveauCible = e->niveauDuree != 0 ? ValeurRampe(e->niveauDebut, e->niveauDelta, e->niveauTemps, e->niveauDuree, p)
                                         : e->niveau;
  } else if (e->eqMode == 2 && e->mbTemps >= 0) {
    // Only the time since the last update is added, and mbTemps then moves to p so that no span
    // counts twice. A slope of 0.005 over 240 units adds 1.2 dB. The clamps stop a ramp that runs
    // past its end.
    const float dt = static_cast<float>(p - e->mbTemps);
    e->mbGain = std::clamp(e->mbGain + e->mbPente * dt, -48.0f, 48.0f);
    for (BandeEgaliseur& b : e->bandes) b.gain = std::clamp(b.gain + b.pente * dt, -24.0f, 24.0f);
    e->mbTemps = p;
  }
  // 6. Live treble and bass.
  if (present(DirectEqua) || present(DirectEqug)) {
    // The live value goes to both equalizers, as 1/256 for the two-band one and as dB for the
    // bands, where 100 gives 24 dB. Treble moves bands 5 to 10, bass moves 0 to 3, and band 4 is
    // left alone. Slopes are cleared so that a ramp does not pull the live value away.
    e->eqDirect = 1;
    if (present(DirectEqua)) {
      e->aiguCible = ArrondiMulDivEffets(direct[DirectEqua], 256, 100);
      for (int b = 5; b <= 10; ++b) e->bandes[b].gain = static_cast<float>(direct[DirectEqua] * 0.24), e->bandes[b].pente = 0;
    }
    if (present(DirectEqug)) {
      e->graveCible = ArrondiMulDivEffets(direct[DirectEqug], 256, 100);
      for (int b = 0; b <= 3; ++b) e->bandes[b].gain = static_cast<float>(direct[DirectEqug] * 0.24), e->bandes[b].pente = 0;
    }
    // With the equalizer off, the live value runs through the two-band stage, which then needs a
    // neutral level, 256, and a limit. The side that has no live value is held flat.
    if (e->eqMode == 0) {
      e->niveau = e->niveauCible = 256;
      e->limite = 131071;
      if (!present(DirectEqua)) e->aigu = e->aiguCible = 0;
      if (!present(DirectEqug)) e->grave = e->graveCible = 0;
    }
  }
  // 7. Panning targets.
  if (e->panOn) {
    if (e->panLFO) {
      // The position field doubles as the sweep's phase: the target is one step beyond it, and
      // Panoramique stores the target back as the new position.
      e->positionCible = e->position;
      Rebondit(&e->positionCible, &e->panPas, e->panMin, e->panMax);
    } else if (e->panDuree != 0) {
      e->positionCible = ValeurRampe(e->positionDebut, e->positionDelta, e->panTemps, e->panDuree, p);
      e->fadingCible = ValeurRampe(e->fadingDebut, e->fadingDelta, e->panTemps, e->panDuree, p);
    } else {
      e->positionCible = e->position;
      e->fadingCible = e->fading;
    }
  }
  if (present(DirectSter)) {
    e->positionCible = PositionStereo(std::clamp<int32_t>(direct[DirectSter], -100, 100));
    // Unlike the other live flags, this one is cleared by Panoramique once a block has used it.
    e->panDirect = 1;
  }
  // 8. A live reverb level: the channel's own unit while it sounds, else the shared fallback.
  e->uniteReverbDirecte = -1;
  if (present(DirectRevp)) {
    const int32_t niveau = direct[DirectRevp];
    const int32_t unite = EffetActif(e->uniteReverb) ? e->uniteReverb : ChercheEffetPartage(3, kTempsReverbDirecte, niveau, 1);
    int16_t genre = 0;
    int32_t temps = 0, niveauUnite = 0;
    uint8_t pingPong = 0;
    // The gain is worked out for the kind and time of the unit actually found, but with the live
    // level in place of the unit's own.
    if (unite >= 0 && GetInfoEffet(unite, &genre, &temps, &niveauUnite, &pingPong)) {
      e->uniteReverbDirecte = unite;
      e->gainEnvoi = GainEnvoiEffet(genre, temps, niveau);
    }
  }
}

// Computes the coefficients of the octave bands from 32 Hz up. They depend only on the rate, not
// on the band gains, so they stay valid until the rate changes.
void CalculeBandesEgaliseur(EffetsCanal* e, int32_t taux) {
  if (e == nullptr) return;
  if (taux <= 0) taux = 44100;
  const double V = 31.62277603149414;
  int16_t n = 0;
  for (int k = 0; k < 11; ++k) {
    const double f = 32.0 * std::pow(2.0, k);
    // A band centred above half the rate cannot exist, and its tangent would be past the pole. At
    // 44100 the band at 16384 Hz is the last, which gives 10 bands; at 96000 all 11 fit.
    if (f > taux / 2.0) break;
    n = static_cast<int16_t>(k + 1);
  }
  e->nbBandes = n;
  for (int k = 0; k < n; ++k) {
    BandeEgaliseur& b = e->bandes[k];
    const double K = std::tan(M_PI * 32.0 * std::pow(2.0, k) / taux);
    const double nn = 1.0 / (1.0 + K / 6.0 + K * K);
    // A peak whose gain at the centre is 5.270463 * 6, about 31.6. Numerator and denominator share
    // the middle term, so b1 and a1 are equal. Multibande blends this fixed filter with the dry
    // signal to get other gains.
    b.b0 = static_cast<float>((1 + 5.270463 * K + K * K) * nn);
    b.b1 = b.a1 = static_cast<float>(2 * (K * K - 1) * nn);
    b.b2 = static_cast<float>((1 - 5.270463 * K + K * K) * nn);
    b.a2 = static_cast<float>((1 - K / 6.0 + K * K) * nn);
    if (k == n - 1) {
      // The highest band cuts with a high shelf.
      const double u = 1.0 / (V + 7.9527072159729535 * K + K * K);
      // This shelf leaves the lowest frequencies at gain 1 and brings the top of the range down to
      // 1 / V, about 0.03.
      b.c0 = static_cast<float>((1 + std::sqrt(2.0) * K + K * K) * u);
      b.c1 = static_cast<float>(2 * (K * K - 1) * u);
      b.c2 = static_cast<float>((1 - std::sqrt(2.0) * K + K * K) * u);
      b.d1 = static_cast<float>(2 * (K * K - V) * u);
      b.d2 = static_cast<float>((V - 7.9527072159729535 * K + K * K) * u);
    } else {
      // The inverse of the boost: numerator and denominator exchanged, normalised by a0.
      const double a0 = 1.0 / nn;  // (1 + K/6 + K^2)
      const double n0 = 1 + 5.270463 * K + K * K;
      b.c0 = static_cast<float>(a0 / n0);
      b.c1 = b.d1 = static_cast<float>(2 * (K * K - 1) / n0);
      b.c2 = static_cast<float>((1 - K / 6.0 + K * K) / n0);
      b.d2 = static_cast<float>((1 - 5.270463 * K + K * K) / n0);
    }
  }
}

namespace {

void Resonateur(EffetsCanal* e, int32_t* t, int32_t B) {
  // The peaks are taken before filtering, and ActualiseCanal reads them on a later update, so the
  // wah answers the level of earlier blocks.
  if (e->resWah && !e->resDirect) {
    int32_t pics[2] = {0, 0};
    for (int32_t k = 0; k < B; ++k)
      for (int c = 0; c < 2; ++c) pics[c] = std::max(pics[c], std::abs(t[2 * k + c]));
    e->picsAnneau[e->indexAnneau][0] = pics[0];
    e->picsAnneau[e->indexAnneau][1] = pics[1];
    e->indexAnneau = (e->indexAnneau + 1) % 24;
  }
  const int32_t c0 = e->coupure, c1 = e->coupureCible, r0 = e->resonance, r1 = e->resonanceCible;
  e->coupure = c1;
  e->resonance = r1;
  // Integer division: a change smaller than B gives a step of 0. The block then keeps the old
  // cutoff or resonance, and the next one starts at the new value.
  const int32_t dc = (c1 - c0) / B, dr = (r1 - r0) / B;
  auto P = [&](int32_t r) {
    // Output gain falls as resonance rises, to balance the louder peak. At a resonator gain of
    // 100, a resonance of 48000 gives 69683, just above 1 after the division by 65536, and 64384
    // gives 10700, about 0.16. The arithmetic is in 32 bits, so a much lower r would overflow the
    // product.
    return static_cast<double>(e->resGain * ((((65536 - r) * 58983) >> 14) + 6553) / 100);
  };
  const double p0 = P(r0), p1 = P(r1);
  for (int32_t k = 0; k < B; ++k) {
    const double c = c0 + static_cast<double>(dc) * k;
    const double r = r0 + static_cast<double>(dr) * k;
    const double gain = p0 + (p1 - p0) * k / B;
    for (int s = 0; s < 2; ++s) {
      float* st = e->resEtats[s];
      const float x = static_cast<float>(t[2 * k + s]);
      // The memory holds the previous input, the filter's position and its velocity. The velocity
      // gains the input's change plus a pull towards the input, sized by the cutoff coefficient
      // over 8192.
      const float v = static_cast<float>((x - st[1]) * c * 0.0001220703125 + (st[2] + (x - st[0])));
      // The 255/256 factor slowly drains the position towards zero, so that a steady offset does
      // not stay in the output.
      st[1] = st[1] * 0.99609375f + (std::clamp(st[1] + v, -33554432.0f, 33554432.0f) - st[1]) * 0.5f;
      // Resonance decides how much velocity survives to the next sample: 48000 keeps about 87
      // percent, 65536 would keep all of it.
      st[2] = static_cast<float>(v * (r / 65536.0 + 1) * 0.5);
      t[2 * k + s] = static_cast<int32_t>(std::clamp(gain / 65536.0 * st[1], -262144.0, 262144.0));
      st[0] = x;
    }
  }
}

void Distorsion(EffetsCanal* e, int32_t* t, int32_t B) {
  const int32_t T = e->distSeuil;
  for (int32_t k = 0; k < B; ++k) {
    for (int s = 0; s < 2; ++s) {
      int64_t x = t[2 * k + s];
      if (e->distPli) {
        // The excess folds back once: with a threshold of 100, 130 becomes 70. The 64-bit type
        // leaves room for twice the threshold.
        if (x > T) x = 2LL * T - x;
        else if (x < -T) x = -2LL * T - x;
      } else {
        x = std::clamp<int64_t>(x, -T, T);
      }
      float& st = e->distEtats[s];
      // A one-pole low-pass after the gain. At a tone of 256 the output equals the amplified
      // input; lower tones follow it more slowly and sound duller.
      st += (static_cast<float>(x) * e->distGain / 256.0f - st) * e->distTon / 256.0f;
      t[2 * k + s] = SatEffets(st);
    }
  }
}

void Flanger(EffetsCanal* e, int32_t* t, int32_t B) {
  if (e->flaLigne == nullptr) return;
  int32_t* l = e->flaLigne;
  // The whole block is written before any of it is read, so that short delays can reach samples of
  // this same block. The line must hold more than the longest delay plus B frames, or the new
  // frames would overwrite old ones still to be read.
  for (int32_t k = 0; k < B; ++k) {
    const int32_t w = (e->flaEcriture + k) % kLigneFlanger;
    l[2 * w] = t[2 * k];
    l[2 * w + 1] = t[2 * k + 1];
  }
  double d = e->flaAvant / 65536.0;
  const double pas = (static_cast<double>(e->flaNouveau) - e->flaAvant) / (static_cast<double>(B) * 65536.0);
  const float mix = e->flaMix / 256.0f;
  for (int32_t k = 0; k < B; ++k, d += pas) {
    const double fl = std::floor(d);
    const double phi = d - fl;
    // The line holds the dry input, so there is no feedback. The whole part of the delay picks the
    // frame and the fraction mixes in the one before it: 44.1 samples takes 90 percent of the
    // frame 44 back and 10 percent of the frame 45 back.
    int32_t i = (e->flaEcriture + k - static_cast<int32_t>(fl)) % kLigneFlanger;
    if (i < 0) i += kLigneFlanger;
    const int32_t i1 = i == 0 ? kLigneFlanger - 1 : i - 1;
    for (int s = 0; s < 2; ++s) {
      const double retard = l[2 * i + s] * (1 - phi) + l[2 * i1 + s] * phi;
      t[2 * k + s] = SatEffets(t[2 * k + s] + retard * mix);
    }
  }
  e->flaEcriture = (e->flaEcriture + B) % kLigneFlanger;
  e->flaAvant = e->flaNouveau;
}

void DeuxBandes(EffetsCanal* e, int32_t* t, int32_t B) {
  const int32_t v0 = e->niveau, a0 = e->grave, b0 = e->aigu;
  const double dv = static_cast<double>(e->niveauCible - v0) / B, da = static_cast<double>(e->graveCible - a0) / B,
               db = static_cast<double>(e->aiguCible - b0) / B;
  const double L = e->limite;
  // With flat bass and treble that are not moving, only the level and the limit matter, and the
  // filters are skipped with their memories left as they are.
  if (a0 == 0 && b0 == 0 && da == 0 && db == 0) {
    for (int32_t k = 0; k < B; ++k) {
      const double v = v0 + dv * k;
      for (int s = 0; s < 2; ++s) t[2 * k + s] = static_cast<int32_t>(std::clamp(t[2 * k + s] * v / 256.0, -L, L));
    }
  } else {
    for (int32_t k = 0; k < B; ++k) {
      const double v = v0 + dv * k, a = a0 + da * k, b = b0 + db * k;
      for (int s = 0; s < 2; ++s) {
        float* st = e->eqEtats[s];  // lp, dc, hp, previous input
        const double x = t[2 * k + s];
        double grave = 0, aigu = 0;
        if (a != 0) {
          const double q = std::clamp(static_cast<double>(st[0]), -7.629 * 131072, 7.629 * 131072);
          // The slow average follows the low-pass and is subtracted from it, so that the bass
          // boost does not raise a constant offset. It must use the low-pass value from before
          // this sample's update.
          st[1] = static_cast<float>((st[1] * 999 + q) * 0.001);
          st[0] = static_cast<float>((4 * x - q) * 0.02 + q);
          grave = a / 256.0 * (st[0] - st[1]);
        }
        if (b != 0) {
          st[2] = static_cast<float>(st[2] * 0.375 + (x - st[3]));
          aigu = b * 0.015625 * st[2];
        }
        // The direct signal gives way as the boosts grow: with a and b both at 128 its share is
        // (512 - 256) / 512, one half. The limit is a hard clip applied after the level.
        t[2 * k + s] = static_cast<int32_t>(
            std::clamp(v / 256.0 * ((512 - a - b) * x * 0.001953125 + grave + aigu), -L, L));
        st[3] = static_cast<float>(x);
      }
    }
  }
  // The targets become the current values, which is where the next block's glide starts and what
  // ActualiseCanal holds when there is no ramp.
  e->niveau = e->niveauCible;
  e->grave = e->graveCible;
  e->aigu = e->aiguCible;
}

void Multibande(EffetsCanal* e, int32_t* t, int32_t B) {
  const double plein = std::pow(10.0, 24.0 / 20.0) - 1;
  for (int16_t k = 0; k < e->nbBandes; ++k) {
    BandeEgaliseur& b = e->bandes[k];
    // Gains are rounded to 0.01 dB, so that a tiny remainder counts as zero and the band is
    // bypassed. The blend reaches 1 at 24 dB; 6 dB gives 0.995 / 14.85, about 0.067.
    const float g = std::round(b.gain * 100.0f) / 100.0f;
    b.genre = g > 0 ? 1 : g < 0 ? -1 : 0;
    b.melange = static_cast<float>((std::pow(10.0, std::fabs(g) / 20.0) - 1) / plein);
  }
  const double gain = std::pow(10.0, std::round(e->mbGain * 100.0f) / 100.0 / 20.0);
  for (int32_t i = 0; i < B; ++i) {
    for (int s = 0; s < 2; ++s) {
      double x = t[2 * i + s];
      for (int16_t k = 0; k < e->nbBandes; ++k) {
        BandeEgaliseur& b = e->bandes[k];
        // A bypassed band still shifts its memory out, so after two frames it is empty and the
        // band can return without replaying old signal.
        if (b.genre == 0) {
          b.s1[s] = b.s2[s];
          b.s2[s] = 0;
          continue;
        }
        const bool coupe = b.genre < 0;
        const double n0 = coupe ? b.c0 : b.b0, n1 = coupe ? b.c1 : b.b1, n2 = coupe ? b.c2 : b.b2;
        const double m1 = coupe ? b.d1 : b.a1, m2 = coupe ? b.d2 : b.a2;
        const double y = n0 * x + b.s1[s];
        b.s1[s] = static_cast<float>(b.s2[s] + n1 * x - m1 * y);
        b.s2[s] = static_cast<float>(n2 * x - m2 * y);
        // The bands run in series, each one taking the blended output of the band before it.
        x = x + b.melange * (y - x);
      }
      t[2 * i + s] = SatEffets(x * gain);
    }
  }
}

void Panoramique(EffetsCanal* e, int32_t* t, int32_t B) {
  const int32_t h = e->panBase;
  // Each side stays at full gain until the position passes the centre, 16384, towards the other
  // side. At 8192 the left gain is 1 and the right gain is 0.5.
  auto gains = [](double G, double* l, double* r) {
    *l = std::min((32768 - G) / 16384, 1.0);
    *r = std::min(G / 16384, 1.0);
  };
  double g0, g1;
  if (!e->panOn && !e->panDirect) {
    // With panning off, panBase alone places the channel, as an offset from the centre.
    g0 = g1 = h + 16384;
  } else {
    g0 = std::clamp(h + e->position, 0, 32767);
    g1 = std::clamp(h + e->positionCible, 0, 32767);
    e->position = e->positionCible;
    e->fading = e->fadingCible;
  }
  double l0, r0, l1, r1;
  gains(g0, &l0, &r0);
  gains(g1, &l1, &r1);
  for (int32_t k = 0; k < B; ++k) {
    const double l = l0 + (l1 - l0) * k / B, r = r0 + (r1 - r0) * k / B;
    const double L = t[2 * k], R = t[2 * k + 1];
    // What one side loses is added to the other, so nothing drops out of the mix. At 8192 the left
    // output is L + 0.5 R and the right one is 0.5 R.
    t[2 * k] = SatEffets(L * l + R * (1 - r));
    t[2 * k + 1] = SatEffets(R * r + L * (1 - l));
  }
  e->panDirect = 0;
}

}  // namespace

// Processes one block of B stereo frames in place, in a fixed order: resonator, distortion,
// flanger, equalizer, panning, then the send, which thus receives the fully treated signal.
void TraiteCanalEffets(CanalSynthe* canal, int32_t B) {
  if (canal == nullptr || canal->effets == nullptr || canal->tampon == nullptr || B <= 0) return;
  EffetsCanal* e = canal->effets;
  int32_t* t = canal->tampon;
  // The buffer must hold 2B frames here. Halving in place works because frame k is written only
  // after frames 2k and 2k + 1 of the same side have been read.
  if (IsQualiteSurechantillonnee(GetEtatSynthe().reglages.Qualite)) {
    // The voices rendered 2B frames at twice the rate.
    for (int s = 0; s < 2; ++s) {
      float& s1 = e->decimation[s][0];
      float& s2 = e->decimation[s][1];
      for (int32_t k = 0; k < B; ++k) {
        double somme = 0;
        for (int32_t j = 0; j < 2; ++j) {
          const float x = static_cast<float>(t[2 * (2 * k + j) + s]);
          // A low-pass with gain 1 for a constant signal and a zero at the top of the doubled
          // range; each pair of its outputs is then averaged into one frame.
          const float y = s1 + x * 0.33333333333333326f;
          s1 = x * 0.6666666666666665f + s2 + y * 1.4802973661668753e-16f;
          s2 = (x - y) * 0.33333333333333326f;
          somme += y;
        }
        t[2 * k + s] = SatEffets(somme * 0.5);
      }
    }
  }
  // This test comes after the halving, so the low-pass memory keeps following the buffer even when
  // the channel wrote nothing. The effects and the send are skipped, and glides wait for the next
  // written block.
  if (!canal->ecrit) return;
  if (e->resOn || e->resDirect) Resonateur(e, t, B);
  if (e->distOn || e->distDirect) Distorsion(e, t, B);
  if (e->flaOn || e->flaDirect) Flanger(e, t, B);
  // Live bass and treble need the two-band stage only when the equalizer is off; in multiband mode
  // ActualiseCanal has already put them into the bands.
  if (e->eqMode == 1 || (e->eqMode == 0 && e->eqDirect)) DeuxBandes(e, t, B);
  else if (e->eqMode == 2) Multibande(e, t, B);
  Panoramique(e, t, B);
  // The unit for a live reverb level is used only while it has a tail left; otherwise the
  // setting's own unit receives the send.
  const int32_t unite = GetQueueEffet(e->uniteReverbDirecte) > 0 ? e->uniteReverbDirecte : e->uniteReverb;
  if (unite >= 0) EnvoieVersEffet(unite, t, e->gainEnvoi, B);
}

// Reads every fourth frame, which is enough for a meter but can miss a very short peak. The shift
// by 9 turns 65536 into 128, and 131072 gives 256, held to 255. A null block reads as silence.
void NiveauCanal(const int32_t* bloc, int32_t frames, int32_t* gauche, int32_t* droite) {
  int32_t l = 0, r = 0;
  for (int32_t k = 0; bloc != nullptr && k < frames; k += 4) {
    l = std::max(l, std::abs(bloc[2 * k]));
    r = std::max(r, std::abs(bloc[2 * k + 1]));
  }
  if (gauche != nullptr) *gauche = std::min(l >> 9, 255);
  if (droite != nullptr) *droite = std::min(r >> 9, 255);
}
