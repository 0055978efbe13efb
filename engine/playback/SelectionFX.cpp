#include "engine/playback/SelectionFX.h"

// Effect objects keep no selection flag yet: nothing is added.
// Least form: adds nothing (effect objects keep no selection flag yet).
void UnionSelectionFX(PartitionHandle, LongRect*) {}
