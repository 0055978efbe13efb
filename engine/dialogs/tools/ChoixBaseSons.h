// The score's sampled instruments and the sound bank they play from: sound numbers from 20000
// are 20000 + bank x 125 + program.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

// Every instrument in use that plays a sampled sound moves to the bank (its program kept), or
// to the nearest sound the bank has; its MIDI program follows and its sound is loaded again.
void AppliqueBaseSons(PartitionHandle score, int16_t bank);
// An instrument other than the metronome's click and bell plays a sampled sound.
bool UtiliseSonsDigitaux(PartitionHandle score);
