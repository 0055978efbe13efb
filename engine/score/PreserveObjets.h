// Placed objects (chord diagrams, graphic objects, text blocks, dynamics, effects and
// staff texts) keep their places across edits that move music in time or change
// measure widths: their positions become anchors before the edit and positions again
// after it.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

// Process-wide switch (initially 1); at 0 the full save and restore do nothing.
void SetPreserveObjetsActif(uint8_t v);
uint8_t GetPreserveObjetsActif();
// Sets the switch and returns its previous value.
bool SetPreservationObjets(bool on);

// Full save around edits that move music in time: objects are tied to events. Pairs
// nest; only the outermost pair works. Every open must be closed on the same path.
void PreserveObjetsPartitionAvantChangement(PartitionHandle score);
void RestaureObjetsPartitionApresChangement(PartitionHandle score);
// Depth of the open full saves.
int32_t GetNiveauPreserveObjets();

// Light save around width changes: chord diagrams and graphic objects are tied to a
// place inside their measure.
void SauveAncresObjets(PartitionHandle score);
void RestaureAncresObjets(PartitionHandle score);
