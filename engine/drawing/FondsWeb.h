// Background pictures of the web pages made by the web export.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// Size of a background picture file: a PNG's size, an SVG's viewBox (left x, top y,
// right width, bottom height), or the bounds of any other picture rendered. 1 on
// success, 0 when the file cannot be opened or the size is not found.
int32_t TailleFondWeb(const char* path, Rect* out);
// The picture file rendered and encoded as PNG with the options and four text chunks; its
// bounds go to `out`. Null when the file cannot be read or rendered.
Handle ConvertitFondWeb(const char* path, Rect* out, bool alpha, bool grey, const char* const texts[4]);
