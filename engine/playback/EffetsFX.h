// Effect objects placed at time positions on a staff or in a range list's rows.
#pragma once

#include <cstdint>

#include "engine/text/TextStyleRecord.h"
#include "engine/score/LongRect.h"
#include "engine/score/PorteeOps.h"
#include "toolkit/core/IxelTypes.h"

struct ObjetFX {
  int32_t debut;   // start tick
  int32_t fin;     // end tick
  int32_t ligne;   // row in which it is shown
  int32_t ligne2;  // copy of the row
  char nom[256];
  char texte[256];
  TextStyleRecord style;
  uint8_t option;
  int16_t valeurA, valeurB;
  LongRect zone;
  uint8_t blocA[1024];
  uint8_t blocB[1024];
  uint8_t parametres[44];  // the effect's parameter block
};
static_assert(sizeof(ObjetFX) == 2656);

// The effect processor an instrument may carry.
struct ProcesseurFX {
  int32_t kind;
  int16_t valeurs[16];
};

// An instrument's effect-processor record on the current stream.
void WriteProcesseurFX(const ProcesseurFX* record);
void ReadProcesseurFX(ProcesseurFX* record);

// Index of a new effect object with defaults appended to the staff's list, negative on failure.
int16_t AjouteFX(PorteeHandle staff);
int16_t AjouteFXListe(int16_t* count, Handle* list);
// One effect object on the current stream / read back into a cleared entry.
void WriteObjetFX(const ObjetFX* fx);
bool ReadObjetFX(ObjetFX* fx);
