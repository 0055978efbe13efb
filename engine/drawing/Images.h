// Writing pictures as image files.
#pragma once

#include <cstdint>
#include <cstdio>
#include "toolkit/core/IxelTypes.h"
#include "toolkit/drawing/IxelPictures.h"

// Writes the picture, scaled from its frame into dst, as a 24-bit BMP file at the
// resolution (dots per inch) into the open file; false on failure.
bool EcritPictureBMP(PicHandle picture, const Rect* src, const Rect* dst, int16_t resolution,
                     FILE* file, int16_t flag);
