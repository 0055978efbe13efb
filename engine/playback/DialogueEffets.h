// The effects dialog on an effect object of a range list.
#pragma once

#include <cstdint>

#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

// The dialog on effect object n of the list; true when accepted. Until it is shown,
// DialogHooks stands for the user.
bool DialogueEffetFX(PartitionHandle score, Handle list, int32_t n);
// The dialog on effect object n of the staff; true when changed.
bool DialogueEffets(PartitionHandle score, PorteeHandle staff, int16_t n);

// The editor on entry n of a range list / on effect object n of a staff, its record locked in
// place meanwhile; true when closed with OK.
bool EditeEffetPlage(PartitionHandle score, Handle list, int32_t n);
bool EditeEffetPortee(PartitionHandle score, PorteeHandle staff, int16_t n);

// The language's effects file and the shared effects resource file, opened around the editing
// of effect objects; false (after a warning) when one is missing or their versions differ.
bool OuvreRessourcesEffets();
// The same without a warning: false when a file is missing or the versions differ.
bool OuvreRessourcesEffetsEnSilence();
void FermeRessourcesEffets();
// The shared effects resource file while open, else -1.
int16_t GetFichierRessourcesEffets();
