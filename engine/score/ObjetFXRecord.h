// The records of effect objects: the settings of their effect sections and the object placed
// at a time position on a staff or in a range list's row.
#pragma once

#include <cstdint>

#include "engine/score/TextStyleRecord.h"

// The settings of the effect sections of an effect object, a preset or an output.
struct ParamFx {
  int16_t ResonatorType, DistortionType, FlangerType, EqualizerType, PanningType, ReverbType;
  int16_t FixedResonatorFrequency, FixedResonatorResonance, FixedResonatorGain;
  int16_t LFOResonatorStartFrequency, LFOResonatorMinFrequency, LFOResonatorMaxFrequency;
  int16_t LFOResonatorResonance, LFOResonatorGain, LFOResonatorPeriod, LFOResonatorDirection;
  int16_t WahResonatorMinFrequency, WahResonatorMaxFrequency, WahResonatorMinVolume, WahResonatorMaxVolume;
  int16_t WahResonatorResonance, WahResonatorGain;
  int16_t DistortionPower, DistortionGain, DistortionTone;
  int16_t OverdrivePower, OverdriveGain, OverdriveTone;
  int16_t FlangerMinDelay, FlangerMaxDelay, FlangerPeriod, FlangerPower;
  int16_t EqualizerBass, EqualizerTreble, EqualizerGain, EqualizerLimiter;
  int16_t MultibandEQGain;
  int16_t MultibandEQLevels[11];
  int16_t FixedPanningValue, FixedFadingValue, LFOPanningStartValue, LFOPanningMinValue, LFOPanningMaxValue;
  int16_t LFOFaderMinValue, LFOFaderMaxValue, LFOPanningPeriod, LFOPanningDirection;
  int16_t DelayTime, DelayPower, MultipleDelayTime, MultipleDelayPower, ReverbTime, ReverbPower;
};
static_assert(sizeof(ParamFx) == 126);


struct ObjetFX {
  char Title[256];
  char Comments[256];
  TextStyleRecord style;      // of the title (Font, Face, Size)
  int32_t AreaLeft;           // written time span, ticks
  int32_t AreaRight;
  int32_t AreaTop;            // on a staff: points from its top; in a range list: the row
  int32_t AreaBottom;
  uint8_t shown;              // the hit test finds shown objects only
  uint8_t iconeCouleurs[1024];  // the 32 x 32 icon: 256 packed colours, then 1024 indexes
  uint8_t iconePixels[1024];
  ParamFx paramFx;
  uint8_t IsSelected;
  int32_t ancrage;            // measure anchor and its offset while bars are edited
  int32_t decalageAncrage;
  // Kept for the file as read.
  uint8_t option;
  int16_t valeurA, valeurB;
  uint8_t parametres[44];     // the effect's parameter block
};
static_assert(sizeof(ObjetFX) == 2784);
