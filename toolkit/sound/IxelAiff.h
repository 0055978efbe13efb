// Import of AIFF and uncompressed AIFC sound files into PCM sample handles.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// Returns a handle (tag 'aiff') of samples in host byte order, or null. The
// outputs are set from the "COMM" chunk; a depth above 16 bits is reported
// as 16 while the handle keeps the file's sample width.
Handle IxelDoImportAiff(const char* path, int32_t* sampleRateOut, Boolean* stereoOut, int16_t* bitsOut,
                        int16_t* foundOut);
