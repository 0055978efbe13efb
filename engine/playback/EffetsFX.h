// Effect objects placed at time positions on a staff or in a range list's rows.
#pragma once

#include <cstdint>

#include "engine/score/InstrumentRecord.h"
#include "engine/score/TextStyleRecord.h"
#include "engine/score/LongRect.h"
#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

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

// Every section off, each with its default values.
void InitParamFx(ParamFx* settings);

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

// An instrument's effect-processor record on the current stream.
void WriteProcesseurFX(const ProcesseurFX* record);
void ReadProcesseurFX(ProcesseurFX* record);

// Index of a new cleared effect object appended to the staff's list, negative on failure.
int16_t AjouteFX(PorteeHandle staff);
int16_t AjouteFXListe(int16_t* count, Handle* list);
// One effect object on the current stream / read back into a cleared entry.
void WriteObjetFX(const ObjetFX* fx);
bool ReadObjetFX(ObjetFX* fx);

// The effect objects of a staff: count, entry (null outside the list), removal, selection.
int16_t NbFX(PorteeHandle staff);
ObjetFX* GetFX(PorteeHandle staff, int16_t n);
void DeleteFX(PorteeHandle staff, int16_t n);
void SetEtatSelectFX(PorteeHandle staff, int16_t n, uint8_t state);
// The object's box in score coordinates (x from the score's start, y in the stack of
// staves), and the object moved or sized to a box given so.
void GetRectFX(DocumentPartition* doc, PorteeHandle staff, int16_t n, LongRect* out);
void SetRectFX(PorteeHandle staff, int16_t n, const LongRect* rect);
// The shown object under the score point, -1 when none; part 1 on its corner handle, else 0.
int16_t ChercheFXAuPoint(DocumentPartition* doc, PorteeHandle staff, int32_t x, int32_t y, int16_t* part);
