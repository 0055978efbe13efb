// Tracks of a piano-roll group: adding a track and naming it, and the group's display
// settings dialog.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/dialogs/IxelDialogs.h"

// Adds an empty track to the staff's group after its instrument was chosen: the new
// staff, the only active track, or null (the dialog cancelled, the track removed again).
PorteeHandle AjoutePistePianoRoll(DocumentPartition* doc, PorteeHandle staff);
PorteeHandle AjoutePorteeAuGroupe11(DocumentPartition* doc, PorteeHandle staff);
// Names the new track of a group: `nom`, else "nom-2", "nom-3"... the first that no other
// staff of the group has (case aside); an empty `nom` keeps the staff's name.
void NommePiste(PorteeHandle staff, const char* nom);

// Dialog 1191 on the group head of the staff; true when closed with OK.
bool DialogueReglagesPianoRoll(PorteeHandle staff);
// The dialog's items from the staff's settings, and back.
void InitDialogueReglagesPianoRoll(DialogPtr dialog, PorteeHandle staff);
void LitDialogueReglagesPianoRoll(DialogPtr dialog, PorteeHandle staff);
// A colour item (15, 16, 17, 20): a button of its colour, or its "none" text when off.
void DessineItemCouleurReglages(DialogPtr dialog, int16_t item);
