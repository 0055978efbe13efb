// PNG file images: 32-bit ports encoded as grey, palette, RGB or RGBA PNG with filtered rows
// and text chunks, and PNG bytes decoded into 32-bit offscreens with an alpha channel.
// Every block made here is a 'data' handle owned by the caller.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

struct PortRecord;

// Size of the message buffer the chunk reader writes into.
constexpr int32_t kPNGMessageSize = 256;

// Pixels the encoder reads: blue, green, red (and alpha or unused) bytes, step bytes (3 or
// 4) a pixel, rows rowBytes apart; alpha, when not null, points at the first alpha byte.
struct PNGPixels {
  const uint8_t* base;
  int32_t rowBytes;
  int32_t step;
  int32_t width;
  int32_t height;
  const uint8_t* alpha;
};

// The whole PNG file of the port's device pixels; withAlpha writes the alpha channel (opaque
// for a port without one), fullColour forbids grey and palette forms; empty texts are left
// out. Null when a block cannot be allocated or the image data cannot be compressed.
Handle PNGHandleFromPort(PortRecord* port, Boolean withAlpha, Boolean fullColour,
                         const char* comment, const char* title, const char* author,
                         const char* description);
// The same from a pixel view (the screen buffer, a worker's frame).
Handle PNGHandleFromPixels(const PNGPixels* pixels, Boolean withAlpha, Boolean fullColour,
                           const char* comment, const char* title, const char* author,
                           const char* description);
// The current port as a PNG file (no alpha, no texts); nothing is reported on failure.
void SavePortAsPNGFile(const char* path);

// A new 32-bit offscreen with an alpha channel of the PNG bytes (the handle stays the
// caller's), or null; the reason is left for PNGLastError. Bit depth 1 is reported to the
// user through IxelErreur.
PortRecord* PortFromPNGHandle(Handle png);
// The last message of PortFromPNGHandle on this thread, or null when there is none.
const char* PNGLastError();

// The image as blue, green, red, alpha bytes without row gaps (IxelNewPtr, the caller
// frees it with IxelDisposePtr), or null with the reason in message (kPNGMessageSize).
Ptr PNGDecodeBGRA(Handle png, int32_t* outWidth, int32_t* outHeight, char* message);

// The IDAT data joined in file order, or null with a message: rect gets 0, 0, height,
// width (cut to 16 bits); the palette block (PLTE bytes), when one was read, is the caller's.
Handle PNGReadChunks(Handle png, Rect* outRect, int32_t* outColourType, int16_t* outBitDepth,
                     Handle* outPalette, char* message);
// height rows of width x bytes-per-pixel bytes of 8-bit inflated image data, or null when a
// row's filter type is above 4; rows the data does not reach stay 0.
Handle PNGUnfilter(Handle inflated, int32_t width, int32_t height, int32_t colourType);
// Splits 4-byte pixels into a block of their first three bytes and one of their fourth.
void PNGSplitAlpha(const uint8_t* pixels, int32_t width, int32_t height, Handle* outColour,
                   Handle* outAlpha);

// Width and height from IHDR (rect 0, 0, height, width); false for no PNG or no IHDR.
Boolean GetPNGHandleSize(Handle png, Rect* outRect);
Boolean GetPNGFileSize(const char* path, Rect* outRect);
Boolean IsPNGHandle(Handle h);

// Appends one chunk (length, type, data, CRC) to png; a null data block writes nothing.
void PNGWriteChunk(Handle png, Handle data, const char* type, Boolean freeData);
// One row through filter type 0 to 4 (another type copies the row); prior may be null.
void PNGFilterRow(int32_t filterType, const uint8_t* prior, const uint8_t* row, uint8_t* out,
                  int32_t length, int32_t bytesPerPixel);
// The data of a tEXt chunk: the keyword, a zero byte, the UTF-8 text in Windows code page
// 1252 ('?' where it has none); null when memory is short.
Handle PNGTextData(const char* keyword, const char* text);
// The standard CRC-32 of the bytes, continuing crc (0 to start).
uint32_t PNGCrc(uint32_t crc, const uint8_t* bytes, size_t count);
