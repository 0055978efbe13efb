#include "engine/EngineGlobals.h"

#include "engine/files/ChampsFlux.h"
#include "engine/files/EnregistrementsNatifs.h"
#include "engine/files/FichiersTemporaires.h"
#include "engine/files/FluxMemoire.h"

int32_t ResetEngineGlobals() {
  ResetEtatChamps();
  ResetFlux();
  SetLectureEndommagee(false);
  ResetFichiersTemporaires();
  return 0;
}
