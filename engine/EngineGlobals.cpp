#include "engine/EngineGlobals.h"

#include "engine/files/ChampsFlux.h"
#include "engine/files/FluxMemoire.h"

int32_t ResetEngineGlobals() {
  ResetEtatChamps();
  ResetFlux();
  return 0;
}
