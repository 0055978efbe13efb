// Sample conversion of streams: resampled writes, audio-track format changes and the
// karaoke mix, and the size of the sound work buffers.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

// Converts the data to the stream's rate and width and appends it.
bool EcritSonReechantillonne(const void* data, int32_t count, int32_t inRate, int16_t inWidth,
                             bool isSigned, int16_t stream);
// Rate or width 0 keeps the current value; false leaves the staff unchanged.
bool ChangeFormatPisteAudio(PorteeHandle staff, int32_t rate, int16_t width);
// Mono stream "Karaoke": B - A in mode 2, else the mean; 0 when cancelled or out of memory.
int16_t CreeFluxKaraoke(int16_t streamA, int16_t streamB, int16_t mode);

// Size of the sound work buffers in bytes (0x100000 by default).
int32_t GetTailleTamponSon();
void SetTailleTamponSon(int32_t bytes);
