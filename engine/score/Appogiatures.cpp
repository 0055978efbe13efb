#include "engine/score/Appogiatures.h"

// Object-slot entries are not filled yet.
int32_t AjouteAppogiature(PorteeHandle, int32_t, bool, int16_t, int16_t, int16_t, int16_t) {
  return -1;
}
