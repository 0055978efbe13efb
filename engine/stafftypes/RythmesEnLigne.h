// A small rhythm drawn inline in a text: notes, rests, ties, beams and tuplet signs left to
// right from the pen, with no staff under them.
#pragma once

#include <cstdint>

#include "toolkit/core/IxelTypes.h"

// Draws the n symbols (EvenementRecord) of the handle from the pen, which is left after the
// last one on its starting line. thickness and gap: the beams in document units at scale 100;
// strokeFlags draws flags as short strokes. Returns the tallest stem drawn, 0 for none.
int32_t DessineRythmeEnLigne(Handle symbols, int32_t n, int16_t thickness, int16_t gap, bool strokeFlags);
// One character of the plain music font at size points from the pen.
void DessineSigneEnLigne(int16_t code, int16_t size);
