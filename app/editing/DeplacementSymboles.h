// Dragging a note or rest of a staff with the mouse: a pitch (or rest offset) change while it
// stays in its band, a sideways chord shift with Option, else a move in time or to another
// staff, each as one undoable step.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

// The gesture on symbol `index` of the staff pressed at `point`, the score point of the click
// on the staff (h the score x, v the staff's y in the stack of staves); itemRect is the pressed
// item's rectangle in the same units (its vertical centre gives the grip); useStaffKind hands
// the gesture to the staff kind's own edit action when it has one. `position` (the layout
// entry) and `reserved` are not read. The mouse is then tracked in window coordinates.
void DeplaceSymboleSouris(DocumentPartition* doc, int16_t position, PorteeHandle staff, int32_t index, Point point,
                          int32_t reserved, const LongRect* itemRect, bool useStaffKind);
// The drag pictures of the score's individually selected symbols: earlier ones freed, then for
// each staff a picture of its selected symbols drawn where they stand (from the click at
// point, in window coordinates), kept until the drag ends.
void PrepareImagesSelection(PartitionHandle score, Point point);
// Per-symbol procedure of PrepareImagesSelection: symbol n drawn into its staff's picture.
int32_t EnregistreImageSymbole(PorteeHandle staff, int32_t n, void* value, uint8_t* changed);
// The sideways-shift gauge: a line from left to right at y with arrow heads, and a tick at
// the shift `current` (-100 to 100) placed between the ends.
void DessineJaugeDecalage(DocumentPartition* doc, int32_t y, int32_t left, int32_t right, int32_t current);
// Per-symbol procedures for ForEachSelectedSymbol: the rest offset set to *(int8_t*) value;
// a note moved by *(int32_t*) value staff positions.
int32_t SetDecalageSilence(PorteeHandle staff, int32_t n, void* value, uint8_t* changed);
int32_t DecaleHauteurSymbole(PorteeHandle staff, int32_t n, void* value, uint8_t* changed);
