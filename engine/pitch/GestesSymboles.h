// The values that the stem, accidental, dot and grace-note gestures store, the stem-direction
// command on the selection and the accidental menu's choices.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

// A dragged signed stem length (positive down) as a stem height and direction: 128 or more
// stem down 127, below -127 stem up 127, 0 stem down 1.
void HampeDepuisLongueur(int32_t length, uint8_t* height, bool* down);
// The gestures' ranges: accidental shift -20..20, dot offsets -32..32, grace shift -100..100.
int8_t BorneDecalageAlteration(int32_t v);
int8_t BorneDecalagePoint(int32_t v);
int16_t BorneDecalageAppoggiatures(int32_t v);

// Per-symbol procedures for the selection walk; value points to the value stored (an int32
// stem height, an int32 accidental shift, two int32 dot offsets, an int16 stem type).
int32_t SetHauteurHampe(PorteeHandle staff, int32_t n, void* value, uint8_t* changed);
int32_t SetDecalageAlterationSymbole(PorteeHandle staff, int32_t n, void* value, uint8_t* changed);
int32_t SetDecalagePoints(PorteeHandle staff, int32_t n, void* value, uint8_t* changed);
int32_t SetTypeHampe(PorteeHandle staff, int32_t n, void* value, uint8_t* changed);
// Stem type of every selected symbol (2, 0 or 1; a non-zero type also sets the direction and
// turns the leaving tie or slur the same way), one undo step.
void ChangeTypeHampeSelection(DocumentPartition* doc, int16_t type);
// Every tie or slur that starts and ends on selected symbols turned above (or below), as one
// undo step.
void ChangeSensLiaisonsSelection(DocumentPartition* doc, bool dessus);

// The gestures on a part of symbol index, pressed at point: each records its undo step, follows
// the mouse while the button is down and redraws the score area.
void TireHampe(DocumentPartition* doc, PorteeHandle staff, int32_t index, Point point);
// The beam of symbols first..last: the stems that point as the first one's follow.
void TireLigature(DocumentPartition* doc, PorteeHandle staff, int32_t first, int32_t last, Point point);
void TireDecalageAlteration(DocumentPartition* doc, PorteeHandle staff, int32_t index, Point point);
void TireDecalagePoint(DocumentPartition* doc, PorteeHandle staff, int32_t index, Point point);
// Grace note `entry` of the symbol's slot; the last pitch computed, -1 when the entry is not
// in use or the symbol has no slot.
int32_t TireAppoggiature(DocumentPartition* doc, PorteeHandle staff, int32_t index, int16_t entry, Point point,
                         bool redrawSymbol, bool withUndo);
// The accidental popup (string list 1112) of a note; the choice (1: the caller opens the
// graphic settings dialog), 0 for none.
int16_t MenuAlteration(DocumentPartition* doc, PorteeHandle staff, int32_t index);

// The accidental menu: the items ticked for an accidental byte (a bit per item 1 to 15), and
// the byte after a choice (3-8 a code, 10-12 toggle the cautionary, parenthesis and hidden bits).
uint16_t ItemsCochesAlteration(uint8_t accidental);
uint8_t AppliqueChoixAlteration(uint8_t accidental, int16_t choice);
