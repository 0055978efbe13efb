// BMP images: measuring, decoding and drawing a BMP file held in a handle, and writing a
// picture as an 8-bit RLE8 BMP file.
#pragma once

#include <cstdint>
#include <cstdio>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/drawing/IxelPictures.h"

// The information header, fields in file order.
struct EnteteBMP {
  int32_t size;
  int32_t width;
  int32_t height;  // positive: rows stored bottom-up; negative: top-down
  int16_t planes;
  int16_t bitsPerPixel;
  int32_t compression;  // 1 RLE8, 2 RLE4, anything else uncompressed
  int32_t imageSize;
  int32_t xPixelsPerMeter;
  int32_t yPixelsPerMeter;
  int32_t colorsUsed;
  int32_t importantColors;
};
static_assert(sizeof(EnteteBMP) == 40);

constexpr int32_t kTailleErreurBMP = 256;  // least size of the callers' error buffers

// True when the handle holds a file header, a whole information header and "BM"; rect gets
// (0, 0, width, |height|); resolution (when given) the horizontal pixels per metre when above 10.
bool GetTailleBMP(Handle bmp, Rect* rect, int16_t* resolution);
// Draws the BMP scaled into dest of the current port; false with a message in errorText.
bool DessineBMPHandle(Handle bmp, const Rect* dest, int16_t foreColourIndex, char* errorText,
                      bool blendMode);
// Renders the picture into drawRect of a frame-sized image written as an 8-bit RLE8 BMP.
bool EcritBMPPicture(PicHandle picture, const Rect* frame, const Rect* drawRect, int16_t dpi,
                     FILE* file);
