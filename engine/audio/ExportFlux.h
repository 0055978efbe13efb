// Sample streams written into an audio file: one stream (mono) or two (left and right).
#pragma once

#include <cstdint>

inline constexpr const char* kMessageExportInterrompu = "Abort while file saving, perhaps the file is corrupted.";

// Samples first..last (excluded) of the streams into a file of the kind (WAV, AIFF, raw, and
// MP3 or Ogg Vorbis for 16-bit streams) at the streams' rate and width, stereo frames left
// then right. stop (null: none) is polled with the bytes written and answers true to stop.
// False, after the warning above, when a write failed or the export was stopped.
bool ExporteFluxAudio(int16_t left, int16_t right, int32_t first, int32_t last, const char* path, int32_t kind,
                      bool (*stop)(int64_t written));
