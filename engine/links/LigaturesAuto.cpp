#include "engine/links/LigaturesAuto.h"

#include "engine/stafftypes/StaffTypes.h"
#include "engine/stafftypes/Ligatures.h"

void LigatureAutoPorteeSure(PorteeHandle staff) {
  if (staff == nullptr) return;
  // Beams by the beat groups, then one stem direction a beamed group; not on plainchant.
  if ((*staff)->kind != TypePorteePlainChant && (*staff)->eventCount > 0)
    LigatureAutoPlage(staff, 0, (*staff)->eventCount, true, true, true);
  HampesAutoPortee(staff);
}
