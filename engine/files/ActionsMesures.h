// Bar actions kept in line with measure edits and carried through the clipboard ('Rupt').
#pragma once

#include <cstdint>

#include "engine/stream/EnregistrementsNatifs.h"
#include "engine/score/PorteeOps.h"

// Place class of an action: two actions of one measure and one sort replace each other.
int32_t SorteActionMesure(const ActionMesure* action);
// Count of the score's bar actions, bounded by the block's room.
int16_t NbActions(PartitionHandle score);
// The highest bar of the actions (0 when none) into barActionLastMeasure.
void MajDerniereMesure(PartitionHandle score);

// Measures were inserted at `first`: actions there and later move on by n.
void DecaleActionsMesures(PartitionHandle score, int16_t first, int16_t n);
// Measures first..first+n-1 were deleted: their actions go, later ones move back.
void SupprimeActionsMesures(PartitionHandle score, int16_t first, int16_t n);
// Measures first..first+n-1 were merged into first.
void FusionneActionsMesures(PartitionHandle score, int16_t first, int16_t n);
// Deletes the actions that lie inside the selection.
void SupprimeActionsMesureSelection(PartitionHandle score);
// Deletes action i of the table; the last one disposes of the block. With `room`, the room made
// for its barline at its bar is given back. Returns the new highest bar (0 when empty).
int16_t SupprimeActionMesure(PartitionHandle score, int16_t i, bool room);
// Width in points of a barline kind, for the room it takes at its bar.
int32_t LargeurBarreAction(int32_t kind);
// Lays out the measure again for the width its bar actions take.
void AjusteLargeurActionMesure(PartitionHandle score, int16_t measure);
// First index >= from with that bar (any when bar < 0), action code and number (any when
// number < 0); -1.
int32_t ChercheActionMesureGenre(PartitionHandle score, int32_t from, int32_t bar, int32_t action, int32_t number);

// 'Rupt': count (4), selection length (4), version 0x9960 (2), then per action its
// offset from the selection start (4) and the record, its measure relative to the first
// selected measure.
void CopieActionsMesurePressePapiers(PartitionHandle score);
// Selection start + copied length + 1; 0 when the clipboard holds no 'Rupt' data.
int32_t ColleActionsMesure(PartitionHandle score);
