#include "engine/chords/SelectionObjets.h"

// Dynamics and diagrams have no record layout with a selection flag yet: nothing is added.
// Least form: add nothing (dynamics and diagrams keep no selection flag yet).
void UnionSelectionNuances(PartitionHandle, LongRect*) {}
// Least form: add nothing (dynamics and diagrams keep no selection flag yet).
void UnionSelectionDiagrammes(PartitionHandle, LongRect*) {}
