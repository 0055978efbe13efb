// Braces of the score drawing: vertical and horizontal braces and the staves-group brace.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// A brace along the rectangle with the pen colour; size: the stroke width in its middle.
void DessineAccoladeVerticale(const Rect* r, int16_t size);
void DessineAccoladeHorizontale(const Rect* r, int16_t size);
// The staves-group brace (curved form) along the rectangle.
void DessineAccoladeGroupe(const Rect* r, int16_t a, int16_t b, int16_t thickness, int16_t size);
void DessineAccoladeGroupeHorizontale(const Rect* r, int16_t a, int16_t b, int16_t thickness, int16_t size);
