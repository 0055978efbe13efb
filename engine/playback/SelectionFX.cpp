#include "engine/playback/SelectionFX.h"

// Effect objects keep no selection flag yet: nothing is added.
void UnionSelectionFX(PartitionHandle, LongRect*) {}
