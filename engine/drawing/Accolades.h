// Signs joining the staves of a group (curly brace, group bracket, square bracket) and the
// symbol of a note value.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

#include "toolkit/core/IxelTypes.h"

// Line thickness (1/4 point) and dot spacing (1/6 unit) of the engraving settings in force
// while a score's staves are drawn.
void SetTraitsGravure(int16_t lineThickness, int16_t dotSpacing);
int16_t GetEpaisseurTraitGravure();
int16_t GetEspacementPointsGravure();

void DessineAccolade(const Rect* r, int16_t size, int16_t bulge);
void DessineAccoladeDroite(const Rect* r, int16_t size, int16_t bulge);
// The brace of a page graphic object, tip in the middle of the left side; size: the stroke
// width in the middle.
void DessineAccoladeVerticale(const Rect* r, int16_t size);
void DessineAccoladeGroupe(const Rect* r, bool topHook, bool bottomHook, int16_t scale, int16_t hook);
void DessineCrochetGroupeDroite(const Rect* r, bool topHook, bool bottomHook, int16_t scale, int16_t hook);
void DessineCrochetDroit(const Rect* r);
void DessineValeurNote(int16_t x, int16_t y, int32_t duration, int16_t size);
// The span `duree` from `debut` written as rests, one group per piece of its cut at the beat
// groups of each measure, the first at x, each at its own time's x after it, at the staff's
// line spacing; the text state and colour the caller had for each. Nothing without a document.
void DessineSilencesDuree(PorteeHandle staff, int32_t debut, int16_t x, int16_t y, int32_t duree);
void DessineCrochetsCourts(int32_t duration);
// The bar of a group bracket as drawn (its rectangle), for the bracket's geometry.
Rect BarreAccoladeGroupe(const Rect* r, bool topHook, bool bottomHook, int16_t scale);

// Horizontal braces of the page graphic objects (tip in the middle of the long side): a
// curve pair with the pen colour; size: the stroke width in the middle.
void DessineAccoladeHorizontale(const Rect* r, int16_t size);
void DessineAccoladeGroupeHorizontale(const Rect* r, int16_t a, int16_t b, int16_t thickness, int16_t size);
