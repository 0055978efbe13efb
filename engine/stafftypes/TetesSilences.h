// Note heads and rests of standard staves: one head (with its ledger lines, parentheses and
// dot place) or one rest (with its dots) at a given place, the head figure of each head
// shape, ledger lines and the heads of the ambitus column.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "engine/stafftypes/ValeursNotes.h"
#include "toolkit/core/IxelTypes.h"

// Draws the head of a shape for a notated value at (x, y); staff may be null (icons). The pen
// is left after the head (at the right edge of a picture shape).
void DessineSymbolePercussion(PorteeHandle staff, uint8_t shape, int32_t notatedValue, bool flag,
                              int16_t size, int16_t x, int16_t y);

// What DessineNoteOuSilence draws.
struct SymboleDessine {
  int16_t measureIndex;    // the measure that holds the symbol (one-measure repeat sign)
  int16_t x, y;            // the head's left edge and vertical place, screen units
  uint8_t stemSide;        // 2: the head has no stem side
  bool displaced;          // on the other side of the stem
  bool draw;               // false: only the drawn extent widens
  int16_t pitch;           // the pitch byte; negative for rests and signs
  int16_t size;            // Scale, percent
  uint8_t shape;
  bool variantFlag;
  bool invertedDots;
  bool repeatSign;         // the caller draws a measure-repeat symbol
  int16_t dotDx, dotDy;    // OffsetXDot, OffsetYDot (points)
  bool parentheses;
};
// Draws one note head or rest; returns the x of the head (moved by a head width when
// displaced). headXOut (may be null) gets x - head width, or 0 without a stem side.
int16_t DessineNoteOuSilence(PorteeHandle staff, const SymboleDessine& s, ValeurNoteRecord* valeur,
                             int16_t* headXOut);

// A ledger line of the given pen height in the staff's line colour (black when the option is
// off), or in the given colour (the current one when null); the colour is restored.
void DessineLigneSupplementaire(PorteeHandle staff, float x, float length, float y, float thickness);
void DessineLigneSupplementaireCouleur(PorteeHandle staff, float x, float length, const RGBColor* color,
                                       float y, float thickness);

// A quarter head of the pitch at x on its place (slot 3) with its accidental before it;
// the y of the head.
int32_t DessineNoteAmbitus(PorteeHandle staff, int16_t x, int16_t pitch);
