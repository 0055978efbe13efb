// The score's jump targets: named bookmarks on measures, kept in the score's 'cibl' block,
// and their upkeep when measures are inserted, deleted or joined.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "engine/score/ReglagesMarques.h"

// The targets of the score (null without any) and their count.
CibleSaut* CiblesSaut(PartitionHandle score);
int32_t NbCibles(PartitionHandle score);
// The index of the target on the measure, -1 when none.
int32_t IndexCibleMesure(PartitionHandle score, int32_t measure);
// The name of the last target in list order whose measure is at most the given one; out
// empty when none.
void NomCibleMesure(PartitionHandle score, int32_t measure, char* out, int32_t size);
// Appends a target named "<base> #<measure + 1>", unmarked when the automatic marks are off;
// not sorted. The new index, -1 when memory runs out.
int32_t AjouteCible(PartitionHandle score, int16_t measure, const char* base);
// Removes entry index (the block goes with the last one).
void SupprimeCibleIndex(PartitionHandle score, int32_t index);
// By measure, smaller first; equal measures compare equal.
int CompareCibles(const CibleSaut* a, const CibleSaut* b);
// Sorts the list by measure, keeping the order of targets on one measure.
void TrieCibles(PartitionHandle score);
// Recomputes hasTarget of every measure; a target beyond the last measure moves to it.
void MarqueMesuresCibles(PartitionHandle score);
// Measure edits: count measures inserted at first; deleted from first; from first joined
// into one.
void DecaleCiblesInsertion(PartitionHandle score, int16_t first, int16_t count);
void SupprimeMesuresCibles(PartitionHandle score, int16_t first, int16_t count);
void FusionneMesuresCibles(PartitionHandle score, int16_t first, int16_t count);

// Copies a name into a 256-byte target name, cut within 255 bytes at a UTF-8 character
// boundary.
void CopieNomCible(char* name, const char* text);
