// The parameter rows of each effect unit and variant that the effects editor shows: label,
// unit, range, the setting and its ramp flag, and how the graph draws and follows them.
#include <cstddef>

#include "engine/playback/EditeurEffets.h"
#include "engine/playback/ReglagesFx.h"

namespace {

// Rows hold byte offsets into ParamFx rather than pointers, so one constant table serves any
// settings record.
#define CHAMP(f) static_cast<int16_t>(offsetof(ParamFx, f))
// Offset 0 is a valid place in the record, so a missing field is marked with -1.
constexpr int16_t kSans = -1;

// The columns are label, unit, lowest and highest value, offset of the value, offset of its ramp
// flag, drawing, the way the graph follows, and a last number that is 1 in a single row of
// kEgaliseur3. The closing row has a negative label, which is what ends the count in
// NbLignesTableFx, so each table needs one.
const LigneParametreFx kResonateur2[] = {
    {1, 30, 50, 4000, CHAMP(FixedResonatorFrequency), CHAMP(FixedResonatorFrequencyFlag), kGrapheStereoBas, kSuiviHorizontal, 0},
    {2, 31, 0, 100, CHAMP(FixedResonatorResonance), CHAMP(FixedResonatorResonanceFlag), kGrapheCurseurGauche, kSuiviVertical, 0},
    {3, 31, 0, 200, CHAMP(FixedResonatorGain), kSans, kGrapheCurseurDroite, kSuiviVertical, 0},
    {-1, -1, 0, 0, kSans, kSans, kGrapheAucun, kSuiviAucun, 0}};
// The closing row is not empty here: under label -2 it carries the offset of the direction setting
// in the flag column. NbLignesTableFx gives 6 for this table, so that row is at index 6.
const LigneParametreFx kResonateur3[] = {
    {4, 30, 50, 4000, CHAMP(LFOResonatorStartFrequency), kSans, kGrapheLfoResonateur, kSuiviLfoCentre, 0},
    {5, 30, 50, 4000, CHAMP(LFOResonatorMinFrequency), kSans, kGrapheLfoResonateur, kSuiviLfoMin, 0},
    {6, 30, 50, 4000, CHAMP(LFOResonatorMaxFrequency), kSans, kGrapheLfoResonateur, kSuiviLfoMax, 0},
    {7, 32, 1, 5000, CHAMP(LFOResonatorPeriod), kSans, kGrapheLfoResonateur, kSuiviLfoPeriode, 0},
    {2, 31, 0, 100, CHAMP(LFOResonatorResonance), CHAMP(LFOResonatorResonanceFlag), kGrapheCurseurGauche, kSuiviVertical, 0},
    {3, 31, 0, 200, CHAMP(LFOResonatorGain), kSans, kGrapheCurseurDroite, kSuiviVertical, 0},
    {-2, -1, 0, 0, kSans, CHAMP(LFOResonatorDirection), kGrapheAucun, kSuiviAucun, 0}};
// The first four rows share one drawing and one way of following, so the two frequencies and the
// two volumes belong to the same graph.
const LigneParametreFx kResonateur4[] = {
    {5, 30, 50, 4000, CHAMP(WahResonatorMinFrequency), kSans, kGrapheWah, kSuiviWah, 0},
    {6, 30, 50, 4000, CHAMP(WahResonatorMaxFrequency), kSans, kGrapheWah, kSuiviWah, 0},
    {8, -1, 0, 100, CHAMP(WahResonatorMinVolume), kSans, kGrapheWah, kSuiviWah, 0},
    {9, -1, 0, 100, CHAMP(WahResonatorMaxVolume), kSans, kGrapheWah, kSuiviWah, 0},
    {2, 31, 0, 100, CHAMP(WahResonatorResonance), CHAMP(WahResonatorResonanceFlag), kGrapheCurseurGauche, kSuiviVertical, 0},
    {3, 31, 0, 200, CHAMP(WahResonatorGain), kSans, kGrapheCurseurDroite, kSuiviVertical, 0},
    {-1, -1, 0, 0, kSans, kSans, kGrapheAucun, kSuiviAucun, 0}};
// Tone and power share one graph that follows on two axes, while the gain has a slider of its own,
// up to 100 here against 200 for the resonators.
const LigneParametreFx kDistorsion2[] = {
    {11, -1, 0, 100, CHAMP(DistortionTone), kSans, kGrapheTimbre, kSuiviDeuxAxes, 0},
    {19, 31, 0, 100, CHAMP(DistortionPower), kSans, kGrapheTimbre, kSuiviDeuxAxes, 0},
    {3, 31, 0, 100, CHAMP(DistortionGain), kSans, kGrapheCurseurDroite, kSuiviVertical, 0},
    {-1, -1, 0, 0, kSans, kSans, kGrapheAucun, kSuiviAucun, 0}};
// Same rows as kDistorsion2 on separate Overdrive fields, so each variant keeps its own values.
const LigneParametreFx kDistorsion3[] = {
    {11, -1, 0, 100, CHAMP(OverdriveTone), kSans, kGrapheTimbre, kSuiviDeuxAxes, 0},
    {19, 31, 0, 100, CHAMP(OverdrivePower), kSans, kGrapheTimbre, kSuiviDeuxAxes, 0},
    {3, 31, 0, 100, CHAMP(OverdriveGain), kSans, kGrapheCurseurDroite, kSuiviVertical, 0},
    {-1, -1, 0, 0, kSans, kSans, kGrapheAucun, kSuiviAucun, 0}};
// These rows use the same four fields as kFlanger3, so a change made in one variant shows in the
// other.
const LigneParametreFx kFlanger2[] = {
    {12, 33, 0, 11000, CHAMP(FlangerMinDelay), kSans, kGrapheFlanger, kSuiviLfoMin, 0},
    {13, 33, 0, 11000, CHAMP(FlangerMaxDelay), kSans, kGrapheFlanger, kSuiviLfoMax, 0},
    {7, 32, 0, 5000, CHAMP(FlangerPeriod), kSans, kGrapheFlanger, kSuiviLfoPeriode, 0},
    {19, 31, 0, 100, CHAMP(FlangerPower), kSans, kGrapheCurseurGauche, kSuiviVertical, 0},
    {-1, -1, 0, 0, kSans, kSans, kGrapheAucun, kSuiviAucun, 0}};
// Differs from kFlanger2 in the top of the period, 200 instead of 5000. As the field is shared, a
// period of 3000 set there lies outside this range.
const LigneParametreFx kFlanger3[] = {
    {12, 33, 0, 11000, CHAMP(FlangerMinDelay), kSans, kGrapheFlanger, kSuiviLfoMin, 0},
    {13, 33, 0, 11000, CHAMP(FlangerMaxDelay), kSans, kGrapheFlanger, kSuiviLfoMax, 0},
    {7, 32, 0, 200, CHAMP(FlangerPeriod), kSans, kGrapheFlanger, kSuiviLfoPeriode, 0},
    {19, 31, 0, 100, CHAMP(FlangerPower), kSans, kGrapheCurseurGauche, kSuiviVertical, 0},
    {-1, -1, 0, 0, kSans, kSans, kGrapheAucun, kSuiviAucun, 0}};
// One smoothing flag stands for bass and treble together; it is attached to the bass row, and the
// treble row has none.
const LigneParametreFx kEgaliseur2[] = {
    {22, 31, 0, 100, CHAMP(EqualizerBass), CHAMP(EqualizerBassTrebleSmooth), kGrapheGravesAigus, kSuiviDeuxAxes, 0},
    {23, 31, 0, 100, CHAMP(EqualizerTreble), kSans, kGrapheGravesAigus, kSuiviDeuxAxes, 0},
    {3, 31, 0, 200, CHAMP(EqualizerGain), CHAMP(EqualizerGainSmooth), kGrapheCurseurExtreme, kSuiviVertical, 0},
    {24, 31, 0, 200, CHAMP(EqualizerLimiter), kSans, kGrapheCurseurDroite, kSuiviVertical, 0},
    {-1, -1, 0, 0, kSans, kSans, kGrapheAucun, kSuiviAucun, 0}};
// The gain row uses the same smoothing flag as the gain in kEgaliseur2. Both rows carry label 10,
// so a label does not identify a row within this table.
const LigneParametreFx kEgaliseur3[] = {
    {10, -1, -48, 48, CHAMP(MultibandEQGain), CHAMP(EqualizerGainSmooth), kGrapheCurseurGauche, kSuiviVertical, 0},
    {10, -1, -24, 24, CHAMP(MultibandEQLevels), kSans, kGrapheMultibande, kSuiviBandes, 1},
    {-1, -1, 0, 0, kSans, kSans, kGrapheAucun, kSuiviAucun, 0}};
// Values are signed, with 0 in the middle of -100 to 100.
const LigneParametreFx kPanoramique2[] = {
    {14, -1, -100, 100, CHAMP(FixedPanningValue), CHAMP(FixedPanningSmooth), kGrapheStereoHaut, kSuiviHorizontal, 0},
    {-1, -1, 0, 0, kSans, kSans, kGrapheAucun, kSuiviAucun, 0}};
// Built like kResonateur3, with start, lowest, highest and period on one graph, and the direction
// setting in the closing row.
const LigneParametreFx kPanoramique3[] = {
    {15, -1, -100, 100, CHAMP(LFOPanningStartValue), kSans, kGrapheLfoPanoramique, kSuiviLfoCentre, 0},
    {16, -1, -100, 100, CHAMP(LFOPanningMinValue), kSans, kGrapheLfoPanoramique, kSuiviLfoMin, 0},
    {17, -1, -100, 100, CHAMP(LFOPanningMaxValue), kSans, kGrapheLfoPanoramique, kSuiviLfoMax, 0},
    {7, 32, 1, 5000, CHAMP(LFOPanningPeriod), kSans, kGrapheLfoPanoramique, kSuiviLfoPeriode, 0},
    {-2, -1, 0, 0, kSans, CHAMP(LFOPanningDirection), kGrapheAucun, kSuiviAucun, 0}};
// The closing row, label -3, carries the ping-pong setting in its flag column. With two rows
// counted, it is at index 2, as in the two tables below.
const LigneParametreFx kReverb2[] = {
    {18, 32, 10, 500, CHAMP(DelayTime), kSans, kGrapheEcho, kSuiviDeuxAxes, 0},
    {19, 31, 0, 100, CHAMP(DelayPower), kSans, kGrapheEcho, kSuiviDeuxAxes, 0},
    {-3, -1, 0, 0, kSans, CHAMP(DelayPingPong), kGrapheAucun, kSuiviAucun, 0}};
// Same ranges as kReverb2, but on its own fields and with another drawing.
const LigneParametreFx kReverb3[] = {
    {18, 32, 10, 500, CHAMP(MultipleDelayTime), kSans, kGrapheEchos, kSuiviDeuxAxes, 0},
    {19, 31, 0, 100, CHAMP(MultipleDelayPower), kSans, kGrapheEchos, kSuiviDeuxAxes, 0},
    {-3, -1, 0, 0, kSans, CHAMP(MultipleDelayPingPong), kGrapheAucun, kSuiviAucun, 0}};
// The time runs from 200 to 5000 here, against 10 to 500 in the two tables above.
const LigneParametreFx kReverb4[] = {
    {18, 32, 200, 5000, CHAMP(ReverbTime), kSans, kGrapheReverb, kSuiviReverb, 0},
    {19, 31, 0, 100, CHAMP(ReverbPower), kSans, kGrapheReverb, kSuiviReverb, 0},
    {-3, -1, 0, 0, kSans, CHAMP(ReverbPingPong), kGrapheAucun, kSuiviAucun, 0}};
#undef CHAMP

}  // namespace

const LigneParametreFx* TableParametresFx(int16_t unite, int32_t activite) {
  // Unit and variant are packed into one key: unit 5, variant 4 gives 84. The variant has to stay
  // between 0 and 15, or it runs into the next unit: 0 with 18 would give the key of unit 1,
  // variant 2.
  switch (unite * 16 + activite) {
    case 0 * 16 + 2: return kResonateur2;
    case 0 * 16 + 3: return kResonateur3;
    case 0 * 16 + 4: return kResonateur4;
    case 1 * 16 + 2: return kDistorsion2;
    case 1 * 16 + 3: return kDistorsion3;
    case 2 * 16 + 2: return kFlanger2;
    case 2 * 16 + 3: return kFlanger3;
    case 3 * 16 + 2: return kEgaliseur2;
    case 3 * 16 + 3: return kEgaliseur3;
    case 4 * 16 + 2: return kPanoramique2;
    case 4 * 16 + 3: return kPanoramique3;
    case 5 * 16 + 2: return kReverb2;
    case 5 * 16 + 3: return kReverb3;
    case 5 * 16 + 4: return kReverb4;
    // Variants 0 and 1 have no table in any unit. NbLignesTableFx accepts the null and counts 0
    // rows.
    default: return nullptr;
  }
}

// Counts up to the first label that is not positive, so closing rows labelled -1, -2 or -3 are
// left out: kEgaliseur3 gives 2.
int16_t NbLignesTableFx(const LigneParametreFx* table) {
  int16_t n = 0;
  while (table != nullptr && table[n].label > 0) ++n;
  return n;
}

// Returns a pointer into the caller's record, so a write through it changes the settings and it
// lasts no longer than they do. Units are numbered as in TableParametresFx.
int32_t* ActiviteUniteFx(ParamFx* p, int16_t unite) {
  switch (unite) {
    case 0: return &p->ResonatorType;
    case 1: return &p->DistortionType;
    case 2: return &p->FlangerType;
    case 3: return &p->EqualizerType;
    case 4: return &p->PanningType;
    // Unit 5 ends here, and so does any number outside 0 to 4.
    default: return &p->ReverbType;
  }
}
