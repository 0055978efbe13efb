// Picture files and small helpers beside the score drawing: ports and pictures written as
// PNG files, old-style palette buttons, interval overlap.
#pragma once

#include <cstdint>
#include <cstdio>

#include "toolkit/core/IxelTypes.h"
#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelPictures.h"

struct PortRecord;

// The port's pixels encoded as PNG with four text chunks (null: empty ones); null when no
// encoder is installed.
Handle PortVersPNG(PortRecord* port, bool alpha, bool grey, const char* const texts[4]);
bool EcritPortPNG(PortRecord* port, FILE* file, const char* const texts[4]);
bool EcritPicturePNG(PicHandle picture, const Rect* rect, FILE* file, int16_t page, const char* const texts[4]);
// The picture drawn on white in a new 32-bit offscreen of the rect's size; null when it
// cannot be made. The caller disposes it.
PortRecord* PictureVersOffscreen(PicHandle picture, const Rect* rect);
void EcritPortCourantPNG(const char* path);
struct ObjetGraphique;

// The picture kind a file's extension gives (case ignored): "bmp" 2, "png" 3, "jpg" and
// "jpeg" 4, "gif" 5, "fpct" 7; 1 for any other name (read by the picture-file reader).
int32_t GenreImageFichier(const char* path);
// Reads the file into the record's picture: the kinds 2 to 7 of the extension whole, when
// their bytes start as that format does; any other file through the picture-file reader as
// kind 1. The record's previous data and image are freed first, and only on success. True
// when read.
bool LitImageFichier(const char* path, ObjetGraphique* record);
// The open dialog over "bmp,pct,fpct,png,jpg,gif,tif", the chosen file read into the record
// (the current folder kept); a file that cannot be read warns "Can't read this file format."
// and leaves the record as it was. True when a picture was read.
bool ChoisitImageFichier(ObjetGraphique* record);
// The same for callers that draw a vector picture: the chosen picture's data when it is of
// kind 1 or 7; false for none or another kind.
bool ChoisitImageFichier(PicHandle* out);

bool RectCoinItemPalette(DialogPtr palette, int16_t paletteId, int16_t item, Rect* out);
void DessineFondItemPalette(DialogPtr dialog, int16_t paletteId, int16_t item);
void DessineCoinItemPalette(DialogPtr dialog, int16_t paletteId, int16_t item, bool pressed);
void DessineItemPalette(DialogPtr dialog, int16_t paletteId, int16_t item);
void DessineItemPaletteTexte(DialogPtr dialog, int16_t paletteId, int16_t item, const char* text);

bool IntervallesSeChevauchent(int32_t a1, int32_t a2, int32_t b1, int32_t b2);
