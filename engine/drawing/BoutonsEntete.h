// The header column of a staff in the scrolled view: the icons that mark the bands a staff
// carries and the column of buttons whose clicks the staff header dispatches.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"

// The pictures of the staff's header buttons, top to bottom, by its kind, switches and
// header-button level; their number (at most max).
int16_t GetBoutonsEntete(PorteeHandle staff, int16_t* ids, int16_t max);

// The band icons of the staff (staff, tablature, bar numbers, then lyrics and chord names)
// at the right edge of its header column, when its header-icons switch is on.
void DessineIconesEntete(PorteeHandle staff, int16_t viewIndex);
// The lyrics and chord-name band icons; nothing for the head of a group.
void DessineIconeChantEntete(PorteeHandle staff, int16_t viewIndex);
// The button column of the staff's header; tint 0 draws plain buttons.
void DessineBoutonsEntete(DocumentPartition* doc, PorteeHandle staff, int16_t viewIndex, uint16_t tint);
// That column redrawn at once in the document's window (nothing in the page views or while
// the score hides its control handles).
void RedessineBoutonsEntete(DocumentPartition* doc, PorteeHandle staff);
