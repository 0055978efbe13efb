// The sample recording dialog (1067): a new sample recorded from the sound input into a
// buffer whose length a knob sets, with the input's level shown while it waits.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// A new sample (header and data) recorded at the rate of `sample` (at most 44100 Hz) and its
// size (16 bits when forced); null on Cancel, on OK with nothing recorded, or when no buffer
// could be made (message 200).
Handle DialogueEnregistrementSample(Handle sample, bool force16Bits);
// The dialog's buffer made again, silent, at the asked length, halved while it cannot be
// made down to 4096 bytes; true when one exists.
bool AlloueTamponSample(uint32_t rateCode, int16_t bits, int8_t recordedPitch, int8_t highestPitch);
// The length asked for the next buffer, in bytes: kept within 4096 and what the capture holds.
void SetLongueurTamponSample(int32_t bytes);
int32_t GetLongueurTamponSample();
// The dialog's buffer (null when none), and its release.
Handle GetTamponSample();
void LibereTamponSample();
