// Editing multi-staff groups: leaving and joining groups, grouping the selected staves and
// the selection kept across a group change.
#pragma once

#include <cstdint>
#include "toolkit/core/IxelTypes.h"
#include "engine/score/PorteeOps.h"

int16_t SortPorteeDuGroupe(PorteeHandle staff);
// Deletes the staff once the user confirms (when it is not empty), with an undo step; the
// group's head position becomes the active member. 1 when deleted.
int16_t SupprimePorteeConfirmee(PorteeHandle staff);
PorteeHandle AjoutePorteeAuGroupe(DocumentPartition* doc, PorteeHandle staff, bool withUndo);
// Staves first+1 to last take staff first's settings (clef, key, time signature, per measure),
// a piano-roll staff its kind too: the members of a group are drawn under its first staff's.
void DonneReglagesPremierePortee(PartitionHandle score, int16_t first, int16_t last);
void GroupePorteesSelection(DocumentPartition* doc, bool withUndo);
void DegroupePortees(DocumentPartition* doc, int16_t n, int16_t m, bool withUndo);
void MemoriseSelectionCentre(DocumentPartition* doc);
void RestaureSelectionCentre(DocumentPartition* doc);
// Plain text of a staff's name, at most 255 characters.
void NomSimple(PorteeHandle staff, char* out);
// Item text of a member: its plain name on one line, or message 546 with the head's name and
// the member's number in its group (the head 1) for an empty name.
void TexteItemMembre(PorteeHandle member, const char* headName, int16_t number, char* out);
