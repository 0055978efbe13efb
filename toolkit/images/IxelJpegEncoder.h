// Baseline JPEG (JFIF) encoder writing into a caller's buffer, fed in bands of rows.
// Colour with 4:2:0 or 4:4:4 chroma, or grey. Messages go to standard output.
#pragma once

#include <cstdint>

struct JPEGENC;

// Header bytes written by JPEGEncoderCreate.
constexpr int32_t kJPEGColourHeaderBytes = 623;
constexpr int32_t kJPEGGreyHeaderBytes = 328;
constexpr int32_t kJPEGMinCapacity = 1536;

// *count holds the buffer's capacity on entry and the bytes written afterwards (raised by
// every later call). Null on bad input (capacity below 1536) or no memory.
JPEGENC* JPEGEncoderCreate(int32_t width, int32_t height, uint8_t* buffer, int32_t* count,
                           int32_t quality, bool colour, bool subsample);
// Rows top first of bandWidth pixels (RGB in colour, grey otherwise); the rows taken, 0 on
// error (a refused band leaves the encoder as it was).
int32_t JPEGEncodeLines(JPEGENC* encoder, const uint8_t* pixels, int32_t rows, int32_t bandWidth);
// Pads missing rows with white when pad is set, ends the file; true when complete. Always
// frees the encoder.
bool JPEGEncoderFinish(JPEGENC* encoder, bool pad, bool abort);
int32_t JPEGSpaceLeft(const JPEGENC* encoder);

// Inner steps, open for tests: the accurate integer DCT (coefficients 8 times T.81's), in place.
void JPEGForwardDCT(int32_t block[64]);
// Codes 64 quantised coefficients (zig-zag order) of component 0, 1 or 2; the bytes written.
int32_t JPEGEncodeBlock(JPEGENC* encoder, const int16_t coefficients[64], int32_t component);
// Canonical codes from the 16 counts and the symbols; false when the counts pass 256 codes.
bool JPEGBuildDCCodes(const uint8_t counts[16], const uint8_t* symbols, uint8_t lengths[16],
                      uint16_t codes[16]);
bool JPEGBuildACCodes(const uint8_t counts[16], const uint8_t* symbols, uint8_t lengths[256],
                      uint16_t codes[256]);
