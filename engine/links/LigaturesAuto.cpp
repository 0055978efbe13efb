#include "engine/links/LigaturesAuto.h"

#include "engine/stafftypes/StaffTypes.h"
#include "engine/stafftypes/Ligatures.h"

void LigatureAutoPorteeSure(PorteeHandle staff) {
  if (staff == nullptr) return;
  HampesAutoPortee(staff);
}
