// Sample files: WAV files read into and written from sample handles (a 22-byte header, then
// the samples: 8-bit unsigned, 16-bit signed in host order).
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// 1 when a PCM WAV file was read into the handle (resized), else 0 with a warning; several
// channels are mixed as their mean, 24 and 32 bits become 16. The handle's recorded and top
// pitches stay as they were.
int16_t LitFichierWav(const char* path, Handle sample);
// frames 0: up to the end. Loop points are carried relative to the range. 1, or 0 with a
// warning when the file cannot be written.
int16_t EcritFichierWav(const char* path, Handle sample, int32_t first, int32_t frames);
// The rate code of a sample header (16.16 below 61440 Hz, else the hertz under the top 4 bits).
uint32_t CodeFrequenceEchantillon(int32_t hertz);
int32_t HertzFrequenceEchantillon(uint32_t code);
