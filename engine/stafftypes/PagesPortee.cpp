#include "engine/stafftypes/PagesPortee.h"

bool PreparePorteePourMesure(PorteeHandle, int32_t, int32_t, int32_t* offset) {
  if (offset) *offset = 0;
  return false;
}
