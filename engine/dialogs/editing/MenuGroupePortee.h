// The group popup of a multi-staff group (menu 327): choosing the active members, adding a
// staff, joining the next staves, ungrouping, duplicating and merging the group into one staff.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

// Adds staff `from`'s content into staff `to` through the clipboard and removes `from`; 1 when
// merged, 0 for equal or out-of-range staves.
int16_t FusionnePortees(DocumentPartition* doc, int16_t from, int16_t to);
// Merges every member of the staff's group into its head; 1 when merged.
int16_t FusionneGroupe(DocumentPartition* doc, PorteeHandle staff);
void FusionneGroupeAvecAnnulation(PorteeHandle staff);
// The popup for staff n of the document's current score, at the point of its window.
void MenuGroupePortee(DocumentPartition* doc, Point point, int16_t n);
