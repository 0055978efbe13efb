// An Ogg Vorbis file decoded into a temporary file of 16-bit samples, with a progress
// indicator that follows the file's reading (a stop asked there ends the decoding).
#pragma once

#include <cstdint>
#include <cstdio>

constexpr int32_t kProprietaireProgressionOgg = 42;

// Decodes the open file (size bytes, read from its current position) into a new temporary
// file named after `name`, under the progress indicator of `owner`; the slot, or 0 when the
// decoding failed or was stopped (no temporary file is left then). The outs are the decoder's.
int16_t DecodeOggFichier(FILE* f, int64_t size, int32_t owner, const char* name, int32_t* rate, bool* stereo,
                                int16_t* bits, bool* sign);
// The file at path, when its name ends with ".ogg" in any case, decoded as above under
// owner 42 into a temporary file named "Ogg"; the slot, or 0.
int16_t ChargeFichierOgg(const char* path, int32_t* rate, bool* stereo, int16_t* bits, bool* sign);
