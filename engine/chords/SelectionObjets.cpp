#include "engine/chords/SelectionObjets.h"

// Least form: add nothing (dynamics keep no selection flag; the diagrams' selected flag of
//   `SetDiagrammeSelectionne` is not read).
void UnionSelectionNuances(PartitionHandle, LongRect*) {}
// Least form: add nothing (dynamics keep no selection flag; the diagrams' selected flag of
//   `SetDiagrammeSelectionne` is not read).
void UnionSelectionDiagrammes(PartitionHandle, LongRect*) {}
