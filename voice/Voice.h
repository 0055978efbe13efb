// Singing-engine services: voice presets and the current voice.
#pragma once

#include <cstdint>
#include "toolkit/core/IxelTypes.h"
#include "engine/score/PorteeOps.h"

// Fills voice parameters with a copy of the current ones.
void CopieParamVoixCourante(Handle params);
bool IsVoixParDefautChargee();
// Loads a voice preset file (path relative to the current folder) into the parameters.
bool ChargeParamVoix(const char* path, Handle params);
// Writes the voice record as a preset file, replacing it whole; false (with the message
// "Can't open %s for writing. File already open?") when it cannot be created.
bool WriteVoicePreset(const char* path, Handle params);
// Until the singing engine runs: whether the default voice counts as loaded, and the
// last preset asked for ("" when none).
void SetVoixParDefautChargee(bool loaded);
const char* GetDernierPresetVoix();

// A staff of the score is in the singing synthesizer's rendering list. The program
// synthesises no singing in its run: always false.
bool PartitionEnRenduChant(PartitionHandle score);
