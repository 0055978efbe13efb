// The text tool of the score view: creating, following, dragging, editing and turning
// free texts, their selection by rectangle, and the anchor feedback of placed objects.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

// A click of the text tool at a point of the staff's view; true when handled.
bool ClicOutilTexte(DocumentPartition* doc, PorteeHandle staff, uint16_t modifiers, Point point);
// Drags free text n of the staff from the point (its frame follows the mouse).
void GlisseBlocTexte(DocumentPartition* doc, PorteeHandle staff, int16_t n, Point point);
// Drags the frame of the free text under the point of the staff's view, the staff given by index.
void DeplaceCadreTexte(DocumentPartition* doc, int16_t staffIndex, Point point);
// Lets the user turn the free text under the point with the mouse; true.
bool TourneBlocTexte(DocumentPartition* doc, PorteeHandle staff, Point point);
// Sets the selected byte of the free texts of the staves shown in the view: those meeting
// the selection (with useRect and a selection longer than one tick), else all of them.
void SelectionneTextesZone(DocumentPartition* doc, bool select, bool useRect);
// Dashed line from the point to the anchor of the staff and time under it.
void DessineRepereAncrage(PorteeHandle staff, Point point);
// The drag callback of a free text: the block moves with the mouse.
void DeplaceBlocTexte(void* block, PorteeHandle staff, Point start, Point now);
