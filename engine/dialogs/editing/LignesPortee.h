// The staff lines dialog: shown lines, line markers and appearance settings on a live preview.
#pragma once

#include <cstdint>
#include "toolkit/dialogs/IxelDialogs.h"
#include "engine/score/PorteeOps.h"

// Dialog 1140 for the staff; true when closed with OK.
bool DialogueLignesPortee(PorteeHandle staff);
// Draws the preview in the item's rectangle; also the knobs' action.
void DessineApercuLignes(DialogPtr dialog, int16_t item);
// Geometry of the preview, for the clicks: the toggle of line i (0..15, line i - 5)
// and the zone of the first-line or last-line marker at line n.
void GetRectBoutonLigne(const Rect* item, int16_t base, int16_t spacing, int16_t i, Rect* out);
void GetRectMarqueurLigne(const Rect* item, int16_t base, int16_t spacing, int16_t line, Rect* out);
// The preview score while the dialog is open, else null.
PartitionHandle GetPartitionApercuLignes();
