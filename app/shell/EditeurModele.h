// The online template area editor (dialog 1180): the server's preview of a page template with
// its areas, pictures put into picture areas, text styles of text areas, export and import of
// the template, and the changes validated or abandoned on the server.
#pragma once

#include <cstdint>

#include "toolkit/dialogs/IxelDialogs.h"

constexpr int16_t kDialogueModele = 1180;

// True when the user left with OK.
bool EditeModeleServeur(uint8_t connection);
// Sends one area's change (an empty name and no file only fetch) and fetches the preview at
// item 8's size; areas (may be null) are replaced.
void ChargeApercuModele(uint8_t connection, DialogPtr dialog, const char* areaName, const char* picturePath,
                        const struct ZoneModele* styleArea, Handle areas);
// Draws item 8: the preview scaled into it and the areas' frames.
void DessineApercuModele(DialogPtr dialog, int16_t item);
// Moves the items after a resize and fetches a preview of the new size.
void DisposeItemsModele(uint8_t connection, DialogPtr dialog);

// While the editor is open (for inspection): the number of areas and the preview's bytes.
int32_t NbZonesModele();
int32_t TailleApercuModele();
