#include "engine/links/LigaturesAuto.h"

#include "engine/stafftypes/StaffTypes.h"

void LigatureAutoPorteeSure(PorteeHandle staff) {
  if (staff == nullptr) return;
  HampesAutoPortee(staff);
}
