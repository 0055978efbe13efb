#include "engine/chords/ReglagesGravure.h"

namespace {

constexpr ReglagesGravure kDefaut = {3, 70, 1, 12, 8, 36, 2, 2, 4, 2, 2, 4};
ReglagesGravure gCourants = kDefaut;

}  // namespace

// Least form: scores keep no engraving block; every score gets the same defaults.
ReglagesGravure* GetReglagesGravure() { return &gCourants; }

// Scores keep no engraving block of their own yet: the defaults serve every score.
// Least form: scores keep no engraving block; every score gets the same defaults.
void ActiveReglagesPartition(PartitionHandle) { gCourants = kDefaut; }
