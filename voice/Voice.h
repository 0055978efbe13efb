// The singing engine's voice parameters of staves, its default voice and presets.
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

struct ParamVoixRecord {
  int16_t transposition;  // copy of the instrument transposition
  int16_t nbFragments;
  Handle fragments;       // FragmentVoix entries
};

// The singing engine's global on-switch.
extern uint8_t ChantActif;

Handle DupliqueParamVoixPortee(PorteeHandle staff);
void LibereParamVoixPortee(PorteeHandle staff);

constexpr int32_t kTailleParamVoix = 3518;
// Fills voice parameters with a copy of the current ones.
void CopieParamVoixCourante(Handle params);
bool IsVoixParDefautChargee();
// Loads a voice preset file (path relative to the current folder) into the parameters.
bool ChargeParamVoix(const char* path, Handle params);
// Until the singing engine runs: whether the default voice counts as loaded, and the
// last preset asked for ("" when none).
void SetVoixParDefautChargee(bool loaded);
const char* GetDernierPresetVoix();
