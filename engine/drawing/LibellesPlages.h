// Texts drawn in the cells of the accompaniments matrix.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

// The accompaniment's name and the measure's place in its pattern; empty strings when
// the score has no accompaniment. name holds at least 65 bytes, position 16.
void LibelleCaseAccompagnement(PartitionHandle score, Handle list, int32_t range, int32_t measure,
                                char* name, char* position);
