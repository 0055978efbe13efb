// MPEG audio decoded into a sample stream.
#pragma once

#include <cstdint>

// Decodes byteCount bytes of the current input stream of the file layer into the sample
// stream at its position, its first channel: the first `drop` samples go, the next 104 fade in
// from 0, and exactly `expected` samples are written (silence past what the data gave); 0 on
// success, -1 on failure. DecodeMpegFluxMemoire does the same from bytes in memory.
int32_t DecodeMpegFlux(int16_t stream, int32_t byteCount, int32_t expected, int32_t drop);
int32_t DecodeMpegFluxMemoire(int16_t stream, const uint8_t* data, int32_t length, int32_t expected, int32_t drop);
