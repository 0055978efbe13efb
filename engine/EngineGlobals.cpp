#include "engine/EngineGlobals.h"

#include "engine/files/ChampsFlux.h"
#include "engine/files/EnregistrementsNatifs.h"
#include "engine/files/FichiersTemporaires.h"
#include "engine/files/FluxMemoire.h"

// Least form: resets the stream versions, the memory streams, the damaged-read flag and the
//   temporary files; most engine modules keep their globals without a reset.
int32_t ResetEngineGlobals() {
  ResetEtatChamps();
  ResetFlux();
  SetLectureEndommagee(false);
  ResetFichiersTemporaires();
  return 0;
}
