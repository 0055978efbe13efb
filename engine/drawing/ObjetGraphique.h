// Graphic objects placed on a staff.
#pragma once

#include <cstdint>
#include "toolkit/core/IxelTypes.h"

#pragma pack(push, 1)
struct ObjetGraphique {
  Handle donnees;       // owned data
  void* dessinCache;    // cached drawing, never shared by a copy
  uint8_t reglages[206];
};
#pragma pack(pop)
static_assert(sizeof(ObjetGraphique) == 222);

// Frees the first count objects' data and the list.
void LibereObjetsGraphiquesListe(Handle list, int16_t count);
