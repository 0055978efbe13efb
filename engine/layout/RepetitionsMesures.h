// Bar repeat symbols: staff events that stand for the one, two or four bars before them.
// The bar a repeated bar shows, and the expansion of a staff's symbols into written notes.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

// Pitch bytes of the symbols (the event lasts the bars it covers and starts at the first).
constexpr int8_t HauteurRepetition1 = -3;
constexpr int8_t HauteurRepetition2 = -4;
constexpr int8_t HauteurRepetition4 = -5;

// Origin tag of the staves written out from a staff's symbols.
constexpr int32_t OriginePorteeDeveloppee = 6;

// Bars a symbol of this pitch covers: 1, 2 or 4; 0 for any other event.
int32_t MesuresRepetition(int8_t pitch);
// The bar whose notes bar n shows (n itself when no symbol covers it); bars 0 and below
// come back as they are.
int32_t MesureSourceRepetition(PorteeHandle staff, int32_t bar);
// Writes the staff's symbols out into a new staff. Hidden: the new staff (origin tag 6,
// for playback) is added after the others and the old one is no longer played; otherwise
// the new staff takes the old one's place. Hidden, a staff with a microtonal copy (origin 8)
// is left to its copy, which is written out in its place. False when the new staff cannot be made.
bool DeveloppeRepetitionsPortee(PartitionHandle score, PorteeHandle staff, bool hidden);
// Hidden play copies of every staff; stops at the first failure.
bool DeveloppeRepetitionsPartition(PartitionHandle score);
// Deletes the play copies.
void SupprimePorteesDeveloppees(PartitionHandle score);
