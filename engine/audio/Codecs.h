// The MPEG and Ogg Vorbis codecs of 16-bit samples held in memory.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// Receives each decoded block: values 16-bit samples (interleaved when stereo).
typedef void (*BlocMp3Decode)(const int16_t* samples, int32_t values, void* user);

// Decodes an MPEG audio stream, handing each block of 576 sample frames to block; 0 on
// success, sets the rate in hertz and the stereo flag. The whole stream is decoded, with the
// coder's lead-in kept.
int32_t DecodeMp3Memoire(const uint8_t* data, int32_t length, BlocMp3Decode block, void* user, int32_t* rate,
                         bool* stereo);
// The MPEG stream of byteCount bytes of 16-bit mono samples at the rate; quality 0 to 4 (the
// export setting); null on failure.
Handle EncodeMp3Memoire(const int16_t* samples, int32_t byteCount, int32_t rate, int32_t quality);
// At most maximumBytes of the decoded 16-bit samples (interleaved when stereo) of an Ogg
// Vorbis stream; null when the data is not such a stream.
Handle DecodeOggMemoire(const uint8_t* data, int32_t length, int32_t maximumBytes, int32_t* rate, bool* stereo);
// The Ogg Vorbis stream of byteCount bytes of 16-bit samples (interleaved when two channels);
// null on failure.
Handle EncodeOggMemoire(const int16_t* samples, int32_t byteCount, int32_t channels, int32_t rate, int32_t quality);
