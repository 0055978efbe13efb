#include "engine/links/LigaturesAuto.h"

#include "engine/stafftypes/Ligatures.h"
#include "engine/score/Portee.h"

namespace {
int32_t gNb = 0;
}

// Least form: ranges are recorded; no beaming is worked out.
void LigatureAutoPorteeSure(PorteeHandle staff) {
  if (staff == nullptr) return;
  gNb++;
  LigatureAutoPlage(staff, 0, (*staff)->eventCount, true, true, 0);
}

int32_t GetNbReligaturesPortees() { return gNb; }
