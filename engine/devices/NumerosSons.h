// Sound numbers of General MIDI programs and drum kits.
#pragma once

#include <cstdint>

// 20000 + 125 x kit + drum note.
int32_t NumeroInstrumentPercussion(int16_t kit, int16_t note);
// Sound number of a program (0..127) in a 14-bit bank.
int32_t SonDepuisProgramme(int16_t program, int16_t bank);
