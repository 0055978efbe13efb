// Sound numbers of General MIDI drum kits.
#pragma once

#include <cstdint>

// 20000 + 125 x kit + drum note.
int32_t NumeroInstrumentPercussion(int16_t kit, int16_t note);
