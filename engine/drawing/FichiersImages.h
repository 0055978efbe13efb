// Picture files and small helpers beside the score drawing: ports and pictures written as
// PNG files, old-style palette buttons, interval overlap.
#pragma once

#include <cstdint>
#include <cstdio>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelPictures.h"

struct PortRecord;

bool EcritPortPNG(PortRecord* port, FILE* file, const char* const texts[4]);
bool EcritPicturePNG(PicHandle picture, const Rect* rect, FILE* file, int16_t page, const char* const texts[4]);
// The picture drawn on white in a new 32-bit offscreen of the rect's size; null when it
// cannot be made. The caller disposes it.
PortRecord* PictureVersOffscreen(PicHandle picture, const Rect* rect);
void EcritPortCourantPNG(const char* path);
// Asks for a picture file and loads it; false when none was chosen or it cannot be read.
bool ChoisitImageFichier(PicHandle* out);

bool RectCoinItemPalette(DialogPtr palette, int16_t paletteId, int16_t item, Rect* out);
void DessineFondItemPalette(DialogPtr dialog, int16_t paletteId, int16_t item);
void DessineCoinItemPalette(DialogPtr dialog, int16_t paletteId, int16_t item, bool pressed);
void DessineItemPalette(DialogPtr dialog, int16_t paletteId, int16_t item);
void DessineItemPaletteTexte(DialogPtr dialog, int16_t paletteId, int16_t item, const char* text);

bool IntervallesSeChevauchent(int32_t a1, int32_t a2, int32_t b1, int32_t b2);
