// The marker of an effect object in a range band.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

struct ObjetFX;

// Draws the effect object's marker in the rectangle of the current port: its icon, or a framed
// white disc when it has none.
void DessineEffet(const ObjetFX* effect, const Rect* rect);

// Colour icon id as an indexed image: the palette (256 entries of red, green, blue high bytes and
// a filled byte) and at most width x height pixel indices, rows width apart, from icons of 1, 2,
// 4 or 8 bits; false when the icon is missing or has another depth.
bool IconeIndexeeDepuisCicn(int16_t id, int16_t width, int16_t height, uint8_t* palette, uint8_t* pixels);
// Clears the record's colours and pixels and loads colour icon id into them (32 x 32).
bool InitIconeObjet(int16_t id, ObjetFX* fx);
// The same load under the name the script objects use.
inline bool ChargeIconeFX(int16_t id, ObjetFX* fx) {
  return InitIconeObjet(id, fx);
}
// The record's indexed 32 x 32 icon drawn into the rectangle at full opacity.
void DessineIconeObjet(const ObjetFX* fx, const Rect* rect);
