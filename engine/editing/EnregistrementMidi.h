// Recorded MIDI events appended to the recording's track file, and the recording lamp.
#pragma once

#include <cstdint>

struct DocumentPartition;

enum : int32_t { kTailleEnteteEnregistrementMidi = 22 };

// Creates the track file (a new private temporary file: header, one track of length 0) and
// sets the recording state for `doc`; false when the file cannot be made.
bool CommenceFichierEnregistrementMidi(DocumentPartition* doc);
// Writes `value` as a MIDI variable-length number into `out` (5 bytes); the byte count.
int32_t CodeLongueurVariable(uint32_t value, uint8_t out[5]);
// Appends every pending recorded event to the track file and blinks the lamp.
void EcritEvenementsEnregistres();
// From the periodic audio service: appends while recording runs.
void ServiceEnregistrementMidi();
// Draws the recording lamp of the play palette in state 1 or 0.
void ClignoteVoyantEnregistrement(int16_t state);
