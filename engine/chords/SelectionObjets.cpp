#include "engine/chords/SelectionObjets.h"

// Dynamics and diagrams have no record layout with a selection flag yet: nothing is added.
void UnionSelectionNuances(PartitionHandle, LongRect*) {}
void UnionSelectionDiagrammes(PartitionHandle, LongRect*) {}
