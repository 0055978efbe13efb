// The records of effect objects: the settings of their effect sections and the object placed
// at a time position on a staff or in a range list's row.
#pragma once

#include <cstdint>
#include <type_traits>

#include "engine/score/TextStyleRecord.h"

// The settings of the six effect units (resonator, distortion, flanger, equalizer, panning,
// reverb). An activity of 0 leaves the unit out, 1 puts it in neutral, 2 and above choose its
// variant. The flag bytes are the editor's check boxes.
struct ParamFx {
  int32_t ResonatorType;
  int16_t FixedResonatorFrequency;
  uint8_t FixedResonatorFrequencyFlag, reserve1;
  int16_t FixedResonatorResonance;
  uint8_t FixedResonatorResonanceFlag, reserve2;
  int16_t FixedResonatorGain;
  int16_t LFOResonatorStartFrequency, LFOResonatorMinFrequency, LFOResonatorMaxFrequency;
  int16_t LFOResonatorResonance;
  uint8_t LFOResonatorResonanceFlag, reserve3;
  int16_t LFOResonatorGain, LFOResonatorPeriod;
  uint8_t LFOResonatorDirection, reserve4;
  int16_t WahResonatorMinFrequency, WahResonatorMaxFrequency, WahResonatorMinVolume, WahResonatorMaxVolume;
  int16_t WahResonatorResonance;
  uint8_t WahResonatorResonanceFlag, reserve5;
  int16_t WahResonatorGain;
  int32_t DistortionType;
  int16_t DistortionPower, DistortionGain, DistortionTone;
  int16_t OverdrivePower, OverdriveGain, OverdriveTone;
  int32_t FlangerType;
  int16_t FlangerMinDelay, FlangerMaxDelay, FlangerPeriod, FlangerPower;
  int32_t EqualizerType;
  uint8_t EqualizerBassTrebleSmooth, EqualizerGainSmooth;
  int16_t EqualizerGain, EqualizerBass, EqualizerTreble, EqualizerLimiter;
  int16_t MultibandEQGain;
  int16_t MultibandEQLevels[11];
  int16_t reserve6;
  int32_t PanningType;
  int16_t FixedPanningValue, FixedFadingValue;
  uint8_t FixedPanningSmooth, reserve7;
  int16_t LFOPanningStartValue, LFOPanningMinValue, LFOPanningMaxValue;
  int16_t LFOFaderMinValue, LFOFaderMaxValue, LFOPanningPeriod;
  uint8_t LFOPanningDirection, reserve8;
  int32_t ReverbType;
  int16_t DelayTime, DelayPower;
  uint8_t DelayPingPong, reserve9;
  int16_t MultipleDelayTime, MultipleDelayPower;
  uint8_t MultipleDelayPingPong, reserve10;
  int16_t ReverbTime, ReverbPower;
  uint8_t ReverbPingPong, reserve11[3];
};
// No padding: records compare byte for byte (the reserve bytes stay 0).
static_assert(std::has_unique_object_representations_v<ParamFx>);

enum : int32_t { kLongueurNomFX = 200, kTailleIconeFX = 1024 };

struct ObjetFX {
  char Title[kLongueurNomFX];
  char Comments[kLongueurNomFX];
  TextStyleRecord style;      // of the title (Font, Face, Size)
  int32_t AreaLeft;           // written time span, ticks
  int32_t AreaRight;
  int32_t AreaTop;            // on a staff: points from its top; in a range list: the row
  int32_t AreaBottom;
  int16_t decalageGauche;     // display offsets in points of the rectangle's left and right edges
  int16_t decalageDroite;
  uint8_t shown;              // shows its name and icon; the hit test finds shown objects only
  uint8_t iconeCouleurs[kTailleIconeFX];  // the icon's 256 colours: red, green, blue, used
  uint8_t iconePixels[kTailleIconeFX];    // 32 x 32 indexes into the colours, row by row
  ParamFx paramFx;
  uint8_t IsSelected;
  int32_t ancrage;            // measure anchor and its offset while bars are edited
  int32_t decalageAncrage;
};
