// The icon editor: a pixel editor for the program's indexed-colour pictures (the 32 x 32
// icon of an effect, dialog 10002; the 32 x 64 mixer picture of a staff, dialog 10007). The
// picture is W x H colour indexes, one byte a pixel, row by row, with a table of 256
// entries of four bytes (red, green and blue high bytes, used flag).
#pragma once

#include <cstdint>

#include "toolkit/dialogs/IxelDialogs.h"
#include "toolkit/drawing/IxelPictures.h"

constexpr int16_t kDialogueIconeEffet = 10002, kDialogueIconeMixeur = 10007;

// The editor on the caller's picture; true when closed with OK, table and pixels then
// holding the edited picture in palette indexes.
bool EditeIconeIndexee(int16_t dialogId, int16_t width, int16_t height, uint8_t* table, uint8_t* pixels);

// Working pixels of the open editor: each used table entry mapped to the nearest palette
// index; a pixel of an unused entry keeps its value.
void PrepareIconeIndexee(const uint8_t* table, const uint8_t* pixels, int32_t count, uint8_t* work);
// Back to the caller: each pixel's table entry takes the pixel's palette colour.
void RendIconeIndexee(const uint8_t* work, int32_t count, uint8_t* table, uint8_t* pixels);
void RemplitIcone(uint8_t* pixels, int16_t width, int16_t height, uint8_t colour);
// Left-right and top-bottom; an odd middle column or row stays.
void MiroirIcone(uint8_t* pixels, int16_t width, int16_t height);
void RetourneIcone(uint8_t* pixels, int16_t width, int16_t height);
// Rotates by one pixel: dx -1 left, 1 right; dy -1 up, 1 down; 0 keeps that direction.
void DecaleIcone(uint8_t* pixels, int16_t width, int16_t height, int16_t dx, int16_t dy);
// The direction a click (h, v) from the scroll button's top-left corner moves: -1 within
// the first 12 pixels, 1 beyond 20, else 0.
int16_t SensDecalage(int16_t offset);
// The pixel of the enlarged grid under p (7 pixels a cell), -1 outside the picture.
int32_t CelluleGrilleIcone(const Rect* grid, Point p, int16_t width, int16_t height);
// The palette index under p (8 columns of 7 pixels from 3 pixels in), -1 outside.
int16_t CellulePaletteIcone(const Rect* palette, Point p);
// The picture drawn scaled to width x height on white, each pixel the nearest palette index.
bool ImporteImageIcone(PicHandle picture, int16_t width, int16_t height, uint8_t* work);

// Drawing procedures of the open editor's items 3 to 6 and 7 to 11, and one palette cell.
void DessineGrilleIcone(DialogPtr dialog, int16_t item);
void DessinePaletteIcone(DialogPtr dialog, int16_t item);
void DessineCouleurCourante(DialogPtr dialog, int16_t item);
void DessineApercuIcone(DialogPtr dialog, int16_t item);
void DessineCaseIcone(DialogPtr dialog, int16_t item);
void DessineCasePalette(DialogPtr dialog, int16_t index, bool marked);
