// WAV images in memory: reading the header of one and making the header of a new one.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// True when the bytes are a PCM WAV image (plain or extensible) with 1 to 8 channels, 8, 16,
// 24 or 32 bits and a rate of 1 to 768000 Hz; *data then points at the samples and *dataSize
// gives their bytes (whole frames, within length). The reader of FichiersWav.h.
bool ParseWavHeader(const uint8_t** data, int32_t length, int32_t* dataSize, int32_t* rate,
                    int16_t* bits, int16_t* channels);
// A new handle (tag 'wavh') holding the header of frames frames as ConstruitEnteteWav writes
// it (44 bytes; the 68-byte extensible form above 44100 Hz, 16 bits or 2 channels; cue and
// sampler chunks for a loop); *dataLength gets the bytes of sample data that follow it. Null
// for a format ParseWavHeader would refuse. The layout and flags are not written.
Handle MakeWavHeader(int32_t rate, int16_t bits, int16_t channels, int16_t layout, int32_t frames,
                     int32_t loopStart, int32_t loopEnd, int32_t flags, int32_t* dataLength);
