// Beam counts of durations, measure-rest upkeep and the extent of the range lists.
#pragma once

#include <cstdint>

#include "engine/score/EvenementRecord.h"
#include "engine/score/PorteeOps.h"

// Number of beams of a duration; the ratio byte (low 4 bits actual count, high
// 4 bits normal count) scales it when the actual count exceeds 1 and the byte is at least 32.
int32_t NbLigaturesDuree(int32_t duree, uint8_t ratio);

// Every measure rest gets the time left up to the next measure start. Returns
// the index of the first event changed (-1 none) and copies it into `premier`.
int32_t AjusteSilencesMesure(PorteeHandle staff, EvenementRecord* premier);

// Last measure covered by the score's first and second range lists, 0 without one.
int32_t GetDerniereMesurePlages1(PartitionHandle score);
int32_t GetDerniereMesurePlages2(PartitionHandle score);
