// The staves-group block of native score files and of their views.
#pragma once

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

// Writes the groups of a block (null: none) to the current stream.
void EcritGroupesPortees(Handle block);
// Reads a block written by EcritGroupesPortees: a new block ('grou'), null when it holds no
// group or is damaged (the load's damaged flag is then set). With a score, both ends of
// every group are kept within its staff list and the groups left over fewer than two
// staves are dropped unless they allow a single staff.
Handle LitGroupesPortees(PartitionHandle score);
