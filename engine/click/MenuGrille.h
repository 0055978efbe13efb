// The menu button of the chord grid's band.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

// A click on the band's header column: on the menu button the grid's popup menu (menu 304:
// list 1022, then the search modes of list 1160), the chosen row done; a double click beside
// it opens the chord-grid editor. The row chosen, 0 when none.
int16_t MenuGrilleAccords(DocumentPartition* doc, Point where);
// Dialog 1044: the chords of a bar moved to another bar (counted from 1), empty cells inserted
// before it or the cells between removed, in one undo step. True on OK with a change.
bool DialogueDecalageGrille(DocumentPartition* doc);
// The cells from `from` (0-based) moved to start at `to`: to - from empty cells inserted at
// from, or the from - to cells before it removed. False when nothing moves.
bool DecaleGrilleAccords(PartitionHandle score, int32_t from, int32_t to);

// A press in the band's cells (delete mode: the dispatcher's slot-delete zone): in listen mode
// the slot's chord heard; the second button the slot's menu; a double click the slot's chord
// dialog; else a press within 7 pixels of a slot's edge splits the slot under the release (in
// the same bar) or removes the slot (released elsewhere; in delete mode at once). 1, 0 when
// the point is in no cell.
int16_t CliqueGrilleAccords(DocumentPartition* doc, Point where, bool deleteMode);
// The slot's popup: the chord dialog, back to the automatic name, then every chord the grid
// uses; the chosen one copied into the slot, fixed.
void MenuCaseGrille(DocumentPartition* doc, Point where, int32_t cell, int16_t slot);
// The slot's chord in the chord dialog with its bar's concert key; the slot fixed at once and
// given the chord on OK, with an undo step. True when the slot changed.
bool EditeCaseGrille(DocumentPartition* doc, const Rect* cellRect, int32_t cell, int16_t slot);
