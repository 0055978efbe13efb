// Chord diagrams of a staff as free-standing objects: their rectangles in the view, their
// deletion and editor, and the names of the loaded chord table.
#pragma once

#include <cstdint>

#include "engine/score/LongRect.h"
#include "engine/score/PorteeOps.h"

// Ticks across, points from the staff frame's top down; empty outside the list.
void GetRectDiagramme(DocumentPartition* doc, PorteeHandle staff, int16_t n, LongRect* out);
void SetRectDiagramme(PorteeHandle staff, int16_t n, const LongRect* rect);
// Removes diagram n from the staff's list; the list freed when it empties.
void DeleteDiagramme(PorteeHandle staff, int16_t n);
// Diagram n in the diagram dialog, with an undo step when accepted; true when accepted.
bool EditeDiagrammeAccord(PartitionHandle score, PorteeHandle staff, int16_t n);

// Index of the chord with that key in the loaded chord table, -1 when none; its name
// (buffer of 256 characters).
int32_t GetIndexAccord(int32_t key);
void NomDiagrammeAccord(int32_t index, char* buffer);
