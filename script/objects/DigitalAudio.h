// What the sound script types share: DigitalData objects on the samples of a digital sound of a
// custom instrument or of an audio-track staff.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "script/engine/ScriptEngine.h"

struct DocumentPartition;

// Pushes the DigitalData object of digital sound `sound` of instrument `instrument` of the
// document's current score, or of an audio-track staff; normalized objects read -1..1.
void ScriptPushSoundData(ScriptState* state, DocumentPartition* doc, int32_t instrument, int32_t sound,
                         bool normalized);
void ScriptPushTrackData(ScriptState* state, PorteeHandle staff, bool normalized);

// The most samples a script may grow one sound to (2^28 by default; 0 restores the default).
void SetScriptSampleLimit(int64_t samples);
int64_t ScriptSampleLimit();
