// Chord-symbol settings and the chord grid: cells in use, strum parts and transposition.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "engine/score/ValeursAccords.h"

void ActiveReglagesAccordsPartition(PartitionHandle score);
// Cell i of the grid, null outside it.
CaseGrille* GetCaseGrille(PartitionHandle score, int32_t i);
// The empty chord of a grid slot ("...").
void InitAccordGrille(PartieAccord* slot);
bool MemeAccordGrille(const PartieAccord* a, const PartieAccord* b);
// Index of the last chord-grid cell in use, 0 when none.
int32_t DerniereCelluleGrille(PartitionHandle score);

struct ArmureRecord;
// One chord value moved by n semitones: root spelt by the key (the octave carried), a slash bass
// written in its name moved and respelt; false without a root.
bool TransposeDefAccord(const ArmureRecord* key, PartieAccord* chord, int16_t n);
// The fixed slots' names made again from their fields in each bar's key, the typed bass kept
// with keepBass.
void RenommeCasesGrilleFixees(PartitionHandle score, bool keepBass);
// After a score is read: the fixed slots' root names in the current note-name language (a
// typed "Dom" becomes "Cm" under letter names); nothing when the grid names degrees.
void ConvertitNomsNotesGrille(PartitionHandle score);
// Chord-grid entries of measures first to last moved by n semitones, spelt for the key (the
// first bar's without one); the fixed slots renamed, their basses kept.
void TransposeGrilleAccords(PartitionHandle score, int16_t first, int16_t last, int16_t n,
                            const ArmureRecord* key);
// Chord symbols of staves 0 to lastStaff between the two ticks moved by n semitones.
void TransposeAccordsTemps(PartitionHandle score, int32_t start, int32_t zero, int32_t end,
                           int16_t lastStaff, int16_t n, const ArmureRecord* key);
