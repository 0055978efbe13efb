// Written dynamics made from note velocities, and single dynamics objects from two
// levels. The anchors of dynamics across bar edits: PreserveAncragesNuances and
// RestaureAncragesNuances (engine/links/ScoreLinks.h).
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

// Adds fixed marks and hairpins where the loudness departs from the level in force and
// makes the velocities relative to them.
void GenereNuancesDepuisVelocites(PartitionHandle score, PorteeHandle staff);
// Index of the appended object (negative when none): equal levels give the fixed mark of
// that level a quarter note long, others a crescendo or decrescendo from start to end.
int16_t AjouteNuanceNiveaux(PartitionHandle score, PorteeHandle staff, int32_t start, int32_t end,
                            int16_t startLevel, int16_t endLevel);
// Index of a new tempo mark of the tempo on the staff (the score's first staff when null),
// a quarter note long from time; negative on failure.
int16_t AjouteNuanceAuTemps(PartitionHandle score, PorteeHandle staff, int32_t time, float tempo);
