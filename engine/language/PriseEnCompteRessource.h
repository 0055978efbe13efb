// A resource file the user opens or drops, taken into the user's resources.
#pragma once

#include <cstdint>

// Takes in a resource file the user opened or dropped (a path, or a name with its folder):
// once the user agrees and its 'Rver' 128 is the application's, copies it into the user's
// versioned resource folder and opens the language files again. True when done.
bool PriseEnCompteFichierRessource(const char* path, const char* name, int16_t volume, int32_t folder);
