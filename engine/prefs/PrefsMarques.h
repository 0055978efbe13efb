// User settings for marks and grace notes.
#pragma once

#include <cstdint>

struct ObjetPortee;

// Applies the user's saved settings for a mark kind to the slot.
void AppliqueReglagesMarqueUtilisateur(ObjetPortee* o, int16_t kind);
// Copies the user's grace-note preferences into the slot.
void CopiePreferencesAppogiatures(ObjetPortee* o);
