#include "engine/score/ObjetsPortee.h"

#include "engine/score/Portee.h"
#include "toolkit/memory/IxelMemory.h"

Handle DupliqueObjetsPortee(PorteeHandle staff) {
  return staff ? IxelHandToHand((*staff)->objectSlots, FourCC("dpEH")) : nullptr;
}

void LibereObjetsPortee(PorteeHandle staff) {
  if (staff == nullptr) return;
  (*staff)->objectSlots = IxelDisposeHandle((*staff)->objectSlots);
  (*staff)->objectSlotCount = 0;
}

void LibereObjetsPossedes(PorteeHandle staff) { LibereObjetsPortee(staff); }
