#include "engine/score/ReglagesMesures.h"

#include "engine/score/Portee.h"
#include "engine/score/TimeModel.h"

int32_t GetFlagsPortee(PorteeHandle staff, int32_t n) {
  if (staff == nullptr || (*staff)->score == nullptr) return 0;
  return EstSignatureAfficheeMesure((*staff)->score, n) ? 4 : 0;
}

int32_t GetDerniereMesureReglages(PorteeHandle) { return 0; }
