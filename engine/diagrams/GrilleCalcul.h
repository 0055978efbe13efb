// The chord grid's automatic naming from the notes of the staves marked for it, its fixed
// slots, its beats per bar and its check.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

// Brings the cell count to the measure count and, when the grid is not up to date, names every
// slot that is not fixed from the pitches sounding in its beat; true when a slot changed.
bool CalculeGrilleAccords(PartitionHandle score);
// The grid's repeat and volta marks from the score's bar actions: start lines (kinds 5, 6 with
// dots) and end lines (7, 8 with dots) at the boxes they border, each ending's passes ("1.",
// "2.") as a text of kind 0 on its first bar. At most kMaxReprisesGrille.
void CalculeReprisesGrille(PartitionHandle score);
// Index of the last bar with a fixed slot among its used slots, 0 when none.
int32_t DerniereMesureGrilleFixee(PartitionHandle score);
// Every used slot fixed (or freed); freeing also resets every cell. The grid is then out of date.
void FixeGrilleAccords(PartitionHandle score, bool fixed);
// Every bar gets n beats (1 to 16), new slots copies of the bar's last used one.
void SetNbTempsGrille(PartitionHandle score, int16_t n);
// The cells of bars first to last reset (bars past the cells ignored).
void EffaceGrilleMesures(PartitionHandle score, int32_t first, int32_t last);
// Every cell's beat count lies in 1..16; a bad one is reported "CheckGrilleAccord". False then.
bool CheckGrilleAccord(PartitionHandle score);
