#include "engine/stafftypes/PagesPortee.h"

// Least form: false (no page systems).
bool PreparePorteePourMesure(PorteeHandle, int32_t, int32_t, int32_t* offset) {
  if (offset) *offset = 0;
  return false;
}
