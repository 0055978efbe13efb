#include "app/palettes/PalettesSaisie.h"

#include <cstring>

#include "engine/score/EvenementRecord.h"
#include "engine/score/ObjetsPortee.h"

// Least form: no accidental palette; no accidental is chosen.
uint8_t GetAlterationSaisie() { return 2; }

// Least form: no note palettes; the event keeps its defaults, no mark, automatic stem.
bool AppliqueReglagesPaletteNote(PorteeHandle, EvenementRecord*, int32_t, MarqueRecord* marks) {
  if (marks != nullptr) std::memset(marks, 0, 4 * sizeof(MarqueRecord));
  return true;
}

// Least form: no Enregistre palette; keyboard recording is off.
bool EnregistreClavier() { return false; }

// Least form: no Edite palette; the mode is note input.
int16_t GetModeEditionCourant() { return 1; }
