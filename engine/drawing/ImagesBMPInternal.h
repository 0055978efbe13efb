// Not for use outside engine/drawing/: the pieces of the BMP reader and writer.
#pragma once

#include <cstdint>
#include <cstdio>

#include "engine/drawing/ImagesBMP.h"
#include "toolkit/drawing/IxelPorts.h"

// The process-wide reading cursor over a locked handle.
struct CurseurLectureBMP {
  const uint8_t* next;
  int64_t left;
};
extern CurseurLectureBMP gCurseurBMP;

bool LitEnteteBMP(EnteteBMP* header);
// header is followed by its colour table of colourCount entries (blue, green, red, 0).
bool DessineDIB(const EnteteBMP* header, int32_t colourCount, const uint8_t* pixels,
                int64_t pixelBytes, const Rect* dest, int16_t foreColourIndex, char* errorText,
                bool blendMode);
bool EcritEnteteBMP(FILE* file, const EnteteBMP* header);
// The 8-bit port's pixels as a bottom-up RLE8 BMP.
bool EcritBMPRLE8(PortRecord* port, int16_t width, int16_t height, int16_t dpi, FILE* file);
