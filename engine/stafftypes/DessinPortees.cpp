#include "engine/stafftypes/DessinPortees.h"

#include "engine/score/Portee.h"
#include "toolkit/drawing/IxelDrawLog.h"

// Least form: the staff drawing is recorded.
void DessinePortee(PorteeHandle staff, const Rect* area) {
  if (staff == nullptr || area == nullptr) return;
  IxelDrawLogAppend("DessinePortee %d %d %d %d", area->left, area->top, area->right, area->bottom);
}

void SetLigneVisiblePortee(PorteeHandle staff, int16_t line, bool visible) {
  if (staff == nullptr || line < -5 || line > 10) return;
  (*staff)->lineVisible[line + 5] = visible ? 1 : 0;
}
