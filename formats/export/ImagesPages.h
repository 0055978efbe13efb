// Writers of page pixels (a 32-bit offscreen, stores blue, green, red, alpha): PNG with text
// chunks and GIF with a 256-colour palette.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "toolkit/core/IxelTypes.h"

struct PortRecord;

// The port's pixels as RGB rows, top first; false without 32-bit pixels.
bool PixelsRVB(PortRecord* port, std::vector<uint8_t>* rgb, int32_t* width, int32_t* height);

// The texts of a PNG or a PDF: the page description and the three title texts.
struct TextesPage {
  const char* description;
  const char* titre;
  const char* auteur;
  const char* droits;
};

// A PNG file of the pixels through the toolkit's codec, its resolution (pHYs) at dpi and its texts
// as tEXt chunks; false on failure.
bool EncodePNGPage(PortRecord* port, int16_t dpi, const TextesPage* textes, std::vector<uint8_t>* out);
// A GIF file of the pixels: the exact colours when there are at most 256, else 3-3-2 levels.
bool EncodeGIFPage(PortRecord* port, std::vector<uint8_t>* out);
