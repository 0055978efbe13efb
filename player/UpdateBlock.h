// The player's side of the deferred-update blocks (the counter is engine/playback's).
#pragma once

#include <cstdint>
#include "engine/utils/EngineUtils.h"
#include "engine/score/Score.h"

// Recomputes the staves' hidden-in-view flags from their origin tags.
int32_t RecalculePorteesMasquees(PartitionHandle score);
// Releases the sounding notes of every staff of the played score, and sounds them again.
void RelacheNotesPartitionJouee();
void RejoueNotesPartitionJouee();
