// A recoloured copy of a recorded picture, so that a graphic object of the score draws in one
// colour: classic pictures (standard version 2, version 1 made version 2, or the toolkit's
// native form), float pictures and SVG data, each copied into the same form.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// The copy (tag 'T055', an SVG copy 'SVGd'), owned by the caller: without a forced colour the
// classic colour opcodes 0x000E and 0x000F are dropped and the RGB ones kept; with one, every
// colour gives way to it; pixel images take the transfer mode. Null for an empty frame, a
// failed allocation, or a classic picture of unknown version ("PICT 2: Bad version" reported).
Handle CopiePictureCouleur(Handle picture, int16_t mode, const RGBColor* forced);
// The picture player's element callback of the copy: appends the opcode (classic pictures) or
// the element (float pictures) to the copy `ref` describes, changed as above.
struct PictPlayState;
void RecopieElementPicture(void* ref, int16_t kind, uint8_t flags, const PictPlayState* before,
                           const PictPlayState* after, const uint8_t* data, int32_t length);

// Draws a recoloured copy of the picture data in r: every colour becomes `colour` (null: the
// current foreground colour). A classic picture is drawn as it is into r, a float or SVG one
// turned by `angle` degrees; the copy is then disposed. Nothing when no copy can be made.
void DessinePictureCouleur(Handle picture, const Rect* r, const RGBColor* colour, float angle);
// The same with a classic colour constant (the foreground it gives is the colour, the previous
// foreground comes back before the drawing); 0 keeps the picture's own colours.
void DessinePictureIndexCouleur(Handle picture, const Rect* r, int32_t colourConstant, float angle);
