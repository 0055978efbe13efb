// Voice parameters of a sung staff: the record, its fragments, copy and freeing.
#pragma once

#include <cstdint>
#include "toolkit/core/IxelTypes.h"
#include "engine/score/PorteeOps.h"

// One fragment of a staff's voice parameters, owning its sample buffer.
struct FragmentVoix {
  Handle echantillons;
  int32_t debut;
  int32_t longueur;
};

// Bytes of a staff's voice parameter block.
constexpr int32_t kTailleParamVoix = 3518;

struct ParamVoixRecord {
  int16_t transposition;  // copy of the instrument transposition
  int16_t nbFragments;
  Handle fragments;       // FragmentVoix entries
  int16_t octave;         // octaves the voice sings away from the written notes
  int16_t demiTon;        // semitones added to that (-11 to 11)
  // What shapes the sung sound: timing, jitter and drift of the fundamental and the formants,
  // volume envelope, vibrato, singing formant, formant ratios and choir.
  float timeShift, pitchAttack, velocityRatio;
  float jitterF0Max, jitterF0Speed, jitterF1Max, jitterF1Speed, jitterF2Max, jitterF2Speed;
  float jitterMax, jitterSpeed;
  float driftF0Up, driftF0Down, driftF0MaxTime, driftF0MinTime;
  float envVowelMax, envConsonantEnd, envVowelSustain, envMin, envConsonantAttack, envVowelAttack, envVowelDecay,
      envRelease;
  float vibratoMinFrequency, vibratoFrequencyRatio, vibratoDelay, vibratoRise, vibratoPower, vibratoPowerFrequencyRatio;
  int16_t formantRise, formantSharpness, formantPower;
  float amplification;
  float formantRatio[5];  // formants 1 to 4, then 5 and 6
  float trebleBass, glottalOpen, glottalSaturation;
  int16_t minimalRest;
  int8_t choirSize, choirDetuning;
  char defaultFragments[200];
};
static_assert(sizeof(ParamVoixRecord) <= kTailleParamVoix);

// The singing engine's global on-switch.
extern uint8_t ChantActif;

Handle DupliqueParamVoixPortee(PorteeHandle staff);
// The staff's voice replaced by a copy of the source's (none when the source has none); false
// when memory ran out (the target then has none).
bool CopieVoixPortee(PorteeHandle source, PorteeHandle target);

// Singing languages: the codes "fre-0" 1, "fre-1" 2, "eng-0" 3, "enu-0" 4, "lat-0" 5,
// "spa-0" 6, "ita-0" 7, "fin-0" 8, "jpn-0" 9, "ger-0" 10, "oci-0" 11; another five-letter code
// c0 c1 c2 x d gives ((c0 - 'a') * 676 + (c1 - 'a') * 26 + (c2 - 'a')) * 3 + (d - '0') in
// unsigned 16-bit arithmetic; anything else 0.
uint16_t LanguageNumberFromCode(const char* code);
// The code of a number, in 6 bytes: the table's for 1 to 11, else three letters and a digit
// from the formula (0 gives "aaa-0").
void LanguageCodeFromNumber(uint16_t number, char* code);
// The number when a loaded singing language has it, else 0: the table's languages.
uint16_t ValidateVoiceLanguage(uint16_t number);
// The staff can be sung: plainchant always; notation, tablature and piano-roll staves with
// lyrics or sung lyric lines; kind 3 with lyrics.
bool IsPorteeChantable(PorteeHandle staff);
// The fragment list as text ("FragmentListStart", one "Fragment start length" line each,
// "FragmentListEnd"), a new handle; empty for no fragment.
Handle FragmentListToText(Handle fragments, int16_t count);
// The fragments of every list section of the text (their samples empty); *count their number.
Handle FragmentListFromText(const char* text, int32_t length, int16_t* count);
void LibereParamVoixPortee(PorteeHandle staff);
