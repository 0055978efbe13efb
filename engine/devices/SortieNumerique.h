// The digital output's format settings, the sample-rate codes that carry a rate, and the
// effect records of a staff as the staff popups see them.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

struct ParamEffetRecord;

// Rates below 61440 Hz are coded as rate x 65536, higher ones as 0xF0000000 + rate.
uint32_t EncodeSoundRef(int32_t rate);
// A code up to 0xF0000000 gives code / 65536, a larger one its low 28 bits.
int32_t DecodeSoundRef(uint32_t code);

// The digital output's rate code and sample size in bits.
uint32_t GetFrequenceSortieNumerique();
void SetFrequenceSortieNumerique(uint32_t code);
int16_t GetTailleSortieNumerique();
void SetTailleSortieNumerique(int16_t bits);
void ResetSortieNumerique();

// Effect records of a staff (its effectCurves list): the index of the record of a code, -1
// when none; whether a record is active (not bypassed); the record of the code removed.
int32_t TrouveParamEffetPortee(PorteeHandle staff, OSType code);
bool EstParamEffetActif(const ParamEffetRecord* record);
void SupprimeParamEffet(PorteeHandle staff, OSType code);
// Every record of the staff active (true) or bypassed (false).
void ActiveParamsEffetPortee(PorteeHandle staff, bool active);
// The code of entry n (from 1) of the effect table, 0 when none.
OSType GetCodeEffet(int32_t n);
