// The lead of early notes (notes with a negative timing offset sound before their written
// place), the notes a staff holds until the play clock reaches them, and the snapshots of
// where every staff stands at a measure start.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

// The score's lead in 5 ms units; 0 for a null score.
void SetScoreTimeScale(PartitionHandle score, int32_t lead);
int32_t GetScoreTimeScale(PartitionHandle score);
// The largest lead of the notes from tick `from` on (staves of kind 4 left out).
int32_t CalculeAvanceMax(PartitionHandle score, int32_t from);
// The ticks the lead spans after (forward) or before the tick, through the tempo.
int32_t TempoScaledDuration(PartitionHandle score, int32_t tick, bool forward);
// Hands the scheduled entries of the staves' played-note tables whose start the clock has
// reached to their staff's output; they sound until JoueFinsDeNotes ends them.
void JoueNotesEnAttente();
// Appends a snapshot of where every staff stands at the start of the measure; false without
// a block.
bool AjouteEtatMesure(PartitionHandle score, int16_t measure);
// The snapshot of the measure for the staff: its event index and that event's start; false
// when none.
bool TrouveEtatMesure(PartitionHandle score, int32_t measure, int16_t staff, int32_t* index, int32_t* start);
