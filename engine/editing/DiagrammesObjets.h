// Chord diagrams of a staff seen by the generic object routines: count, selection, anchor
// point and feedback, sort order.
#pragma once

#include <cstdint>

#include "engine/chords/Chords.h"
#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

struct DiagrammePortee;

// The diagram count (`NbDiagrammes`) is the chords module's.
void SetDiagrammeSelectionne(PorteeHandle staff, int16_t n, bool selected);
// False (kind -1, not selected) outside the list. A diagram of kind 1 is never selected;
// without its own flag a diagram is selected when it overlaps the score's range selection.
bool EstDiagrammeSelectionne(PorteeHandle staff, int16_t n, bool* selected, int16_t* kind);
// The diagram's point in the zoomed view; false outside the list.
bool GetPointDiagramme(PorteeHandle staff, int16_t n, Point* out);
// The feedback while a diagram is placed: the anchor line.
void DessineAncrageDiagramme(PorteeHandle staff, void* context, Point point);
// One finger dot of the diagram at the fret and string (strings counted from the other side),
// coloured by its chord component; nothing when the diagram's chord is not in the loaded table.
void DessineDoigtDiagramme(const DiagrammePortee* diagram, int32_t fret, int32_t string, bool framed,
                           const Rect* rect);
// qsort order: AreaLeft, then AreaTop, then AreaBottom, ascending.
int CompareDiagrammes(const void* a, const void* b);
