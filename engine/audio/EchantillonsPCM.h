// PCM samples: single samples to and from the common 32-bit form, and resampling.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// Widths of 8, 16, 24 and 32 bits.
bool LargeurEchantillonConnue(int16_t width);
// The value kept within the 32-bit range.
int32_t SatureEchantillon(int64_t v);

// Samples in a 5 ms block at a rate in Hz, rounded to nearest (220 at 44100 Hz).
int32_t EchantillonsParBloc(int32_t rate);

// Byte order of 16-bit samples: negative host order, positive big-endian, 0 little-endian.
int32_t LitEchantillon32(const void* p, int16_t width, int16_t byteOrder);
void EcritEchantillon32(int32_t value, int16_t width, void* p, int16_t byteOrder);

// A new block (tag 'nopd') of the samples at the output rate and width; null when it cannot
// be allocated (outCount is set in every case).
Ptr ReechantillonneSon(const void* data, int32_t count, int32_t inRate, int16_t inWidth,
                       bool isSigned, int32_t outRate, int16_t outWidth, int32_t* outCount);
