// User settings for marks and grace notes.
#pragma once

#include <cstdint>

struct MarqueRecord;
struct ObjetPortee;

// Applies the user's saved settings for a mark kind to the slot.
void AppliqueReglagesMarqueUtilisateur(ObjetPortee* o, int16_t kind);
// Copies the user's grace-note preferences into the slot.
void CopiePreferencesAppogiatures(ObjetPortee* o);

// A mark record whose reference byte is 16 or stem byte is 2 takes the preferred reference or
// stem of its mark number (microtonal accidentals: reference 32, offset minus the accidental's
// width, stem 0). Numbers with no preference (not 0 to 112 nor an accidental) stay as they are.
void ResoutPlacementMarque(MarqueRecord* mark);
// The record takes the preferred offsets of its mark number (the low bytes of the table's).
void AppliqueDecalageMarque(MarqueRecord* mark);
