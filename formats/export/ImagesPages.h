// Writers of page pixels (a 32-bit offscreen, stores blue, green, red, alpha): PNG with text
// chunks, GIF with a 256-colour palette, and the EPS document of the export.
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
// The EPS document of the export: the pages as PostScript images after the prologue file.
void DebutEPS();
bool EPSOuvert();
bool AjoutePagePortEPS(PortRecord* port, int16_t dpi);
// The picture drawn over the page rectangle (its pixels), inside the clip rectangle when given,
// into a new 32-bit offscreen port on white; null when the page is empty or memory is short.
PortRecord* DessinePicturePage(Handle picture, const Rect* page, const Rect* clip);
// A page of the picture drawn over the page rectangle (pixels at dpi), inside the clip
// rectangle when given; 0 when no document is open or the page cannot be drawn.
int16_t AjoutePageEPS(Handle picture, const Rect* page, const Rect* clip, int16_t dpi);
// One EPS document of the picture's one page written into the stream; 1 when written.
int16_t EcritPictureEPS(Handle picture, const Rect* page, const Rect* clip, int16_t dpi, FILE* f);
// Writes the document into the stream and ends it: 1 when a page was written, 0 otherwise.
int16_t FinEPS(FILE* f);
