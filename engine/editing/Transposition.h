// Transposing a whole score, changing the concert key over a range of measures (the chord
// grid and chord symbols follow) and shifting the instruments' transposition.
#pragma once

#include <cstdint>
#include "toolkit/core/IxelTypes.h"
#include "engine/score/Armure.h"
#include "engine/score/PorteeOps.h"

void ChangeArmurePlagePartition(PartitionHandle score, const ArmureRecord* reference,
                                const ArmureRecord* requested, int16_t mode, int32_t flagBits,
                                int32_t parameterBits);
void ChangeArmureConcertPlage(PartitionHandle score, const ArmureRecord* reference,
                              const ArmureRecord* requested, int16_t first, int16_t end,
                              int16_t mode, Boolean firstRun);
void ChangeArmureConcertPlageMode(PartitionHandle score, const ArmureRecord* reference,
                                  const ArmureRecord* requested, int16_t first, int16_t end,
                                  int16_t mode, Boolean firstRun);
// Moves every note of staves first..last by n semitones over the whole score.
void TransposePortees(PartitionHandle score, int16_t first, int16_t last, int16_t n);
void TransposePartition(DocumentPartition* doc, int16_t n);
void DecaleTranspositionInstruments(DocumentPartition* doc, int16_t n);
